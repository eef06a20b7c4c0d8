/*
 * Reads and writes one design page and keeps its object list, selection and photo counts.
 * Serialize branches on the application's serialize mode. In mode 1 the design archive holds only
 * the library file name, and the body goes to that file in the page folder with an entry in the
 * application's content XML. In mode 2 the body sits inline in the design, and any other mode
 * reads and writes nothing. SerializeBody handles the thumbnail, a "PageObj" descriptor, the
 * background and the object list in that order, and reading follows the same order.
 */
#include "document/pageobj.h"

#include <QFile>

#include <algorithm>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/lzmablock.h"

IMPLEMENT_SERIAL(CPageObj, CObject)

CPageObj::~CPageObj() = default;

CCanvas* CPageObj::View()
{
    // The result can be null; SelectObject and UpdateCatalogueEntry test for it before use.
    return theApp.m_pView;
}

void CPageObj::Serialize(Archive& ar)
{
    // Reading must run in the mode that wrote, since each mode leaves a different amount in the
    // stream.
    switch (theApp.m_nSerializeMode) {
    case 1:
        if (ar.IsStoring()) {
            ar.WriteString(m_strPageFile);
            // The name is already in the archive when this throws on a bad name or a failed write.
            WriteLibraryFile();
        } else {
            m_strPageFile = ar.ReadString();
            // With an unusable name or a file that cannot be opened, the page keeps its current
            // values.
            ReadLibraryFile();
        }
        break;
    case 2:
        // Inline form: cut lines, spine width and centre-line flag are included, and a failed
        // descriptor still reads past the background and objects.
        SerializeBody(ar, false);
        break;
    default:
        break;
    }
}

void CPageObj::SerializePageFile(Archive& ar)
{
    if (theApp.m_nSerializeMode != 1)
        return;
    SerializeBody(ar, true);
    // Storing refreshes the catalogue entry from the current objects; loading takes the size-info
    // and page-type tags from the entry, over those the file held.
    if (ar.IsStoring())
        UpdateCatalogueEntry();
    else
        ReadCatalogueEntry();
}

void CPageObj::SerializeThumbnail(Archive& ar)
{
    if (ar.IsStoring())
        WriteImageBlock(ar, m_imgListThumb);
    else
        ReadImageBlock(ar, m_imgListThumb, blockside::kThumbnail, BlockZero::BlankImage);
}

void CPageObj::SerializeBody(Archive& ar, bool libraryForm)
{
    // The thumbnail block comes before the descriptor in both forms, and the reader depends on
    // that order.
    SerializeThumbnail(ar);

    const QString root = QStringLiteral("PageObj");
    if (ar.IsStoring()) {
        // The library form leaves out cut lines, spine width and centre-line flag, so a page read
        // from a library file keeps its own values for them.
        DescriptorWriter w(root);
        w.Add("m_wi", m_wi);
        w.Add("m_hei", m_hei);
        w.Add("m_name", m_name);
        w.Add("m_dpi", m_dpi);
        w.Add("m_br", m_br);
        w.Add("m_bg", m_bg);
        w.Add("m_bb", m_bb);
        w.Add("m_pagetypetag", m_pagetypetag);
        w.Add("m_sizeinfotag", m_sizeinfotag);
        if (!libraryForm) {
            w.Add("m_cutline_l", m_cutline_l);
            w.Add("m_cutline_t", m_cutline_t);
            w.Add("m_cutline_r", m_cutline_r);
            w.Add("m_cutline_b", m_cutline_b);
            w.Add("m_spine_wi", m_spine_wi);
            w.Add("m_showcenterline", m_showcenterline);
        }
        w.Add("m_version", m_version);
        w.Write(ar);
    } else {
        DescriptorReader r;
        if (!r.Read(ar, root)) {
            // Nothing more of this page is taken. Inside a design its background and objects are
            // still read past, so that the pages after it in the same stream read from the right
            // place; a library page has its file to itself, and it simply ends here.
            if (!libraryForm)
                SkipBackgroundAndObjects(ar);
            return;
        }
        // Missing keys take these fallbacks, not the class defaults: a descriptor without "m_br"
        // gives a red of 0, where a new page has 255.
        m_wi = r.Int("m_wi", 0);
        m_hei = r.Int("m_hei", 0);
        m_name = r.String("m_name");
        m_dpi = r.Int("m_dpi", 0);
        m_br = r.Int("m_br", 0);
        m_bg = r.Int("m_bg", 0);
        m_bb = r.Int("m_bb", 0);
        // A missing page type reads as "normal" from a library file and as "albumpage" inside a
        // design.
        m_pagetypetag = r.String("m_pagetypetag", libraryForm ? QStringLiteral("normal") : QStringLiteral("albumpage"));
        m_sizeinfotag = r.String("m_sizeinfotag");
        if (!libraryForm) {
            m_cutline_l = r.Int("m_cutline_l", 0);
            m_cutline_t = r.Int("m_cutline_t", 0);
            m_cutline_r = r.Int("m_cutline_r", 0);
            m_cutline_b = r.Int("m_cutline_b", 0);
            m_spine_wi = r.Int("m_spine_wi", 0);
            m_showcenterline = r.Int("m_showcenterline", 1);
        }
        // A descriptor without "m_version" reads as 1, although a new page starts at 2.
        m_version = r.Int("m_version", 1);
    }

    m_backObj.Serialize(ar);
    // The background always covers its page.
    m_backObj.m_wi = m_wi;
    m_backObj.m_hei = m_hei;

    if (ar.IsStoring()) {
        // Storing ends here; the rest undoes a failed object read.
        ar.WriteObjectList(m_listObjects);
        return;
    }
    // The page does not delete its objects when it is destroyed, and a page whose body fails is
    // destroyed by the reader: the objects this read appended go with it.
    const qsizetype before = m_listObjects.size();
    try {
        ar.ReadOwnedObjectList(m_listObjects, RUNTIME_CLASS(CDrawObj));
    } catch (...) {
        // Only the objects this read appended are dropped from the selection and deleted, and the
        // list is cut back to its earlier length. Example: 3 objects before, 2 appended before the
        // throw, so indices 3 and 4 go and 3 remain.
        for (qsizetype i = before; i < m_listObjects.size(); ++i) {
            m_listSelected.removeAll(m_listObjects[i]);
            delete m_listObjects[i];
        }
        m_listObjects.resize(before);
        // The exception still reaches the caller.
        throw;
    }
}

void CPageObj::SkipBackgroundAndObjects(Archive& ar)
{
    // The background and objects are read into temporaries and deleted, only to move the archive
    // past them.
    CDrawBackObj background;
    background.Serialize(ar);
    QList<CDrawObj*> objects;
    try {
        ar.ReadOwnedObjectList(objects, RUNTIME_CLASS(CDrawObj));
    } catch (...) {
        // Objects read before a throw are deleted before it goes on.
        qDeleteAll(objects);
        throw;
    }
    qDeleteAll(objects);
}

bool CPageObj::IsUsableLibraryName(const QString& name)
{
    // The name must be both one safe path component and a valid XML element name.
    return fspath::isSafeComponent(name) && XmlDoc::IsValidName(name);
}

void CPageObj::WriteLibraryFile()
{
    // The name comes from the program, but a page read from a file may carry any text, and it
    // becomes both a file name and the element name of the catalogue entry.
    if (!IsUsableLibraryName(m_strPageFile))
        throw ArchiveException(ArchiveException::BadData, "页面库文件名无效");
    QString error;
    const bool written = WriteFile(
        fspath::toFs(theApp.GetPageFolder() + m_strPageFile),
        [this](QIODevice& device) {
            Archive page(&device, Archive::Store);
            SerializeBody(page, true);
            return true;
        },
        &error);
    // The catalogue is touched only after the file has been written.
    if (!written)
        throw ArchiveException(ArchiveException::Generic,
                               (QStringLiteral("无法写入页面库文件: ") + error).toUtf8().constData());
    UpdateCatalogueEntry();
}

void CPageObj::ReadLibraryFile()
{
    if (!IsUsableLibraryName(m_strPageFile))
        return; // treated like a missing file: the page keeps its values
    QFile file;
    if (!fspath::openRegular(file, fspath::toFs(theApp.GetPageFolder() + m_strPageFile)))
        return;
    {
        // The block closes the archive before the catalogue is read; an exception from the body
        // read passes out of here.
        Archive page(&file, Archive::Load);
        SerializeBody(page, true);
    }
    ReadCatalogueEntry();
}

void CPageObj::UpdateCatalogueEntry()
{
    // The counts come from the current object list and fill the entry's photo attributes.
    const int photos = CountPhotos();
    const int landscape = CountLandscapePhotos();
    const int portrait = CountPortraitPhotos();

    // Without a "page" section nothing is written and no error is raised.
    if (!theApp.EnterContentSection(QStringLiteral("page")))
        return;
    XmlDoc& xml = theApp.m_xmlContent;
    // Size info and template come from the open album, not the page, and are empty without a
    // canvas or album.
    const CAlbumObj* album = View() ? View()->m_pAlbum : nullptr;
    const QString sizeTag = album ? album->m_strSizeInfoTag : QString();
    const QString templateName = album ? album->m_filename : QString();
    // An element is added only when none by this name exists, so an existing entry is updated in
    // place.
    const bool created = !xml.FindElem(m_strPageFile);
    // A name the catalogue cannot hold as an element name is refused before anything changes.
    if (created && !xml.AddElem(m_strPageFile))
        throw ArchiveException(ArchiveException::BadData, "页面库文件名无效");
    xml.SetAttrib(QStringLiteral("sizeinfo"), sizeTag);
    xml.SetAttrib(QStringLiteral("template"), templateName);
    xml.SetAttrib(QStringLiteral("m_pagetype"), m_pagetypetag);
    xml.SetAttrib(QStringLiteral("m_photocount"), QString::number(photos));
    xml.SetAttrib(QStringLiteral("m_h_count"), QString::number(landscape));
    xml.SetAttrib(QStringLiteral("m_v_count"), QString::number(portrait));
    // "isfree" is set only on a new entry, so a later save keeps whatever value the entry has.
    if (created)
        xml.SetAttrib(QStringLiteral("isfree"), QStringLiteral("yes"));
    xml.SetAttrib(QStringLiteral("m_version"), theApp.m_strVersion);
    xml.SetAttrib(QStringLiteral("m_owner"), theApp.m_strOwner);
    // When the save fails, the in-memory XML already holds the new attributes.
    if (!theApp.SaveContentXml())
        throw ArchiveException(ArchiveException::Generic, "无法写入产品目录文件");
}

void CPageObj::ReadCatalogueEntry()
{
    if (!theApp.EnterContentSection(QStringLiteral("page")))
        return;
    XmlDoc& xml = theApp.m_xmlContent;
    if (!IsUsableLibraryName(m_strPageFile) || !xml.FindElem(m_strPageFile))
        return;
    m_sizeinfotag = xml.GetAttrib(QStringLiteral("sizeinfo"));
    m_pagetypetag = xml.GetAttrib(QStringLiteral("m_pagetype"));
}

void CPageObj::DeleteAllObjects()
{
    // Unlike ResetContent, objects are deleted without FreeResources being called on them first.
    qDeleteAll(m_listObjects);
    m_listObjects.clear();
    // The selection pointed into the deleted objects and is cleared with them.
    m_listSelected.clear();
    m_backObj.FreeResources();
}

void CPageObj::ResetContent()
{
    for (CDrawObj* o : m_listObjects)
        o->FreeResources();
    qDeleteAll(m_listObjects);
    m_listObjects.clear();
    m_listSelected.clear();
    m_backObj.FreeResources();
    m_imgListThumb.Destroy();
}

void CPageObj::SelectObject(CDrawObj* object)
{
    // The selection is cleared first, so a null object leaves nothing selected.
    m_listSelected.clear();
    if (!object)
        return;
    m_listSelected.append(object);
    if (CCanvas* view = View()) {
        view->SyncPanelsToObject(object);
        view->Invalidate();
    }
}

CDrawObj* CPageObj::ObjectAt(QPoint point) const
{
    const CRect probe = CRect::FromSize(point.x(), point.y(), 1, 1);
    // The list is walked from the end, so of two overlapping objects the later one, drawn on top,
    // is returned.
    for (auto it = m_listObjects.crbegin(); it != m_listObjects.crend(); ++it) {
        const CDrawObj* o = *it;
        // Locked and top-locked objects are passed over, so a click reaches the objects beneath
        // them.
        if (o->m_lock == 1 || o->m_locktop == 1)
            continue;
        if (o->IntersectsRect(View(), probe))
            return *it;
    }
    return nullptr;
}

void CPageObj::RenderAllObjects()
{
    for (CDrawObj* o : m_listObjects)
        o->RenderImage();
}

void CPageObj::LoadResources()
{
    for (CDrawObj* o : m_listObjects)
        o->LoadResources();
    m_backObj.LoadResources();
}

void CPageObj::FreeResources()
{
    for (CDrawObj* o : m_listObjects)
        o->FreeResources();
    m_backObj.FreeResources();
}

void CPageObj::KeepTopObjectsLast()
{
    // Objects with m_locktop 0 come first and top-locked ones last, each group in its old order.
    // Example: [T1, A, T2, B] becomes [A, B, T1, T2].
    std::stable_partition(m_listObjects.begin(), m_listObjects.end(),
                          [](const CDrawObj* o) { return o->m_locktop == 0; });
}

int CPageObj::CountPhotos() const
{
    return static_cast<int>(std::count_if(m_listObjects.cbegin(), m_listObjects.cend(),
                                          [](const CDrawObj* o) { return o->IsPhotoObject(); }));
}

int CPageObj::CountLandscapePhotos() const
{
    return static_cast<int>(std::count_if(m_listObjects.cbegin(), m_listObjects.cend(), [](const CDrawObj* o) {
        // Squares count as landscape and the portrait test is strict, so each photo lands in
        // exactly one of the two counts.
        return o->IsPhotoObject() && o->m_swi >= o->m_shei;
    }));
}

int CPageObj::CountPortraitPhotos() const
{
    return static_cast<int>(std::count_if(m_listObjects.cbegin(), m_listObjects.cend(), [](const CDrawObj* o) {
        return o->IsPhotoObject() && o->m_swi < o->m_shei;
    }));
}
