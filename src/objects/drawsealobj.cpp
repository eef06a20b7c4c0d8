/*
 * Saves and restores which seal-kind material a picture shows, writing its path relative to the
 * kind's folder and rebuilding it on reading. A path read under a kind outside 0..3 is kept whole
 * and flagged, and the flag then stops the material from being opened. Rendering for a print sheet
 * and drawing on it are handed to the shared sheet pipeline and picture helpers.
 */
#include "objects/drawsealobj.h"

#include <QFile>

#include <algorithm>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/effectchain.h"
#include "objects/materialimages.h"
#include "objects/pictureobject.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"

IMPLEMENT_SERIAL(CDrawSealObj, CDrawObj)

CDrawSealObj::CDrawSealObj()
{
    m_bSheetCenterLine = 0;
}

CDrawSealObj::~CDrawSealObj() = default;

QString CDrawSealObj::FolderOfKind(int typemask)
{
    switch (typemask) {
    case 0:
        return theApp.GetSealFolder();
    case 1:
        return theApp.GetMonthsFolder();
    case 2:
        return theApp.GetYearsFolder();
    case 3:
        return theApp.GetMonthsBackFolder();
    default:
        return QString();
    }
}

void CDrawSealObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("SealObj");
    if (ar.IsStoring()) {
        const QString folder = FolderOfKind(m_typemask);
        DescriptorWriter w(root);
        // Drops as many leading characters as the kind's folder has: a 20-character path under a
        // 12-character folder keeps its last 8. A kind without a folder keeps the whole path.
        w.Add("sealpath", m_strFilePath.right(std::max<qsizetype>(0, m_strFilePath.size() - folder.size())));
        w.Add("m_typemask", m_typemask);
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    QString name = r.String("sealpath");
    m_typemask = r.Int("m_typemask", 0);
    const QString folder = FolderOfKind(m_typemask);
    if (m_typemask >= 0 && m_typemask <= 3) {
        // A name read from a file stays inside its kind's folder.
        if (!fspath::isSafeRelative(name))
            name.clear();
        m_strFilePath = folder + name;
        m_bForeignPath = false;
    } else {
        m_strFilePath = name;
        m_bForeignPath = true;
    }
}

void CDrawSealObj::LoadMaterialFile(const QString& path)
{
    // A material chosen through the program is opened again, even when this object was read with a
    // foreign path.
    m_bForeignPath = false;
    CMaterialPictureObj::LoadMaterialFile(path);
}

void CDrawSealObj::CopyTo(CDrawSealObj& t) const
{
    CopyMaterialTo(t);
    // The flag travels with the kind, so a copy of a foreign path stays closed too.
    t.m_bForeignPath = m_bForeignPath;
    t.m_typemask = m_typemask;
}

void CDrawSealObj::RenderForView(CSheetView* view)
{
    if (view)
        RenderSheetPipeline(*this, m_imgPreview, m_imgDisplay, *view, theApp.m_pView);
}

void CDrawSealObj::DrawOnSheet(QPainter& painter, QPoint origin, CSheetView* view)
{
    pictureobject::OnSheet(*this, m_imgDisplay, painter, origin, view);
}

void CDrawSealObj::FreeResources()
{
    m_imgDisplay.Destroy();
    m_imgPrint.Destroy();
    m_imgPreview.Destroy();
    m_imgThumb.Destroy();
    m_imgFull.Destroy();
}
