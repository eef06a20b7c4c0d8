#pragma once
// File writing for the sample-library generator: every path is relative to the install folder,
// which is the current folder while the generator runs (the program's own folder getters then give
// relative paths).

#include <QImage>
#include <QList>
#include <QString>

#include "catalogue.h"

class LibraryWriter {
public:
    /// Makes `rel` (with '/' or '\') and its parents.
    bool MakeFolder(const QString& rel);
    bool WriteText(const QString& rel, const QString& text);
    /// Saves through the program's image writer; JPEG at quality 100.
    bool WriteImage(const QString& rel, const QImage& image);
    bool Fail(const QString& message);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    /// Material kinds and their items, collected by the steps and written into the catalogue.
    QList<MaterialKind> m_materials;
    MaterialKind& Kind(const QString& element);

private:
    QString m_error;
};
