/*
 * Reads, edits and writes back one template index through a single XmlDoc. Load must come first,
 * since it records the path that Save writes to and reports the file's state; SetRecord then
 * updates or appends one element under the root.
 */
#include "workflows/templateindex.h"

#include <QFileInfo>

#include "platform/fspath.h"

CTemplateIndex::State CTemplateIndex::Load(const QString& path)
{
    m_strPath = path;
    const QString fsPath = fspath::toFs(path);
    if (!QFileInfo::exists(fsPath))
        return Missing;
    if (!m_xml.Load(fsPath, xmllimits::kTemplateIndexBytes))
        return m_xml.TooLarge() ? TooLarge : Damaged;
    if (!m_xml.IsWellFormed())
        return Damaged;
    return Loaded;
}

bool CTemplateIndex::SetRecord(const QString& fileName, const QString& categoryId, int photoCount)
{
    m_xml.ResetPos();
    if (!m_xml.FindElem(QStringLiteral("template")))
        return false;
    m_xml.IntoElem();
    if (!m_xml.FindElem(fileName)) {
        m_xml.ResetMainPos();
        m_xml.AddElem(fileName);
    }
    // The same two attributes are set whether the element was found or just added.
    m_xml.SetAttrib(QStringLiteral("m_leibie"), categoryId);
    m_xml.SetAttrib(QStringLiteral("m_photocount"), QString::number(photoCount));
    return true;
}

bool CTemplateIndex::Save() const
{
    return m_xml.Save(fspath::toFs(m_strPath));
}
