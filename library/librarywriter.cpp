/*
 * Writes files relative to the current folder, converting each path with fspath::toFs first.
 * MakeFolder, WriteText and WriteImage report trouble through Fail, which keeps only the first
 * message, so once anything fails ok() stays false and every later step can test it. Kind finds or
 * creates the material-kind entry that the catalogue is later built from.
 */
#include "librarywriter.h"

#include <QDir>
#include <QFileInfo>

#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/image.h"

bool LibraryWriter::Fail(const QString& message)
{
    // A later failure never replaces the first message, so the error reported is always the step
    // that went wrong first.
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool LibraryWriter::MakeFolder(const QString& rel)
{
    const QString fs = fspath::toFs(rel);
    if (!QDir().mkpath(fs))
        return Fail(QStringLiteral("cannot make folder ") + fs);
    return true;
}

bool LibraryWriter::WriteText(const QString& rel, const QString& text)
{
    const QString fs = fspath::toFs(rel);
    if (!MakeFolder(QFileInfo(fs).path()))
        return false;
    QString error;
    if (!WriteFile(fs, text.toUtf8(), &error))
        return Fail(QStringLiteral("cannot write ") + fs + QStringLiteral(": ") + error);
    return true;
}

bool LibraryWriter::WriteImage(const QString& rel, const QImage& image)
{
    const QString fs = fspath::toFs(rel);
    if (!MakeFolder(QFileInfo(fs).path()))
        return false;
    const Image img = Image::FromQImage(image);
    if (!img.Save(fs, 100))
        return Fail(QStringLiteral("cannot write image ") + fs);
    return true;
}

MaterialKind& LibraryWriter::Kind(const QString& element)
{
    for (MaterialKind& k : m_materials) {
        if (k.element == element)
            return k;
    }
    // An unknown element is appended with no categories or items; the returned reference points
    // into m_materials and is only good until the list changes again.
    m_materials.append(MaterialKind{element, {}, {}});
    return m_materials.last();
}
