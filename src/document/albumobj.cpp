/*
 * Writes and reads the album body and manages its pages and photo pool. Storing fits the
 * thumbnail, then writes the thumbnail block, the origin tag, a descriptor with m_filename and the
 * pages; loading reads them in the same order and refuses the archive on a wrong tag. The album
 * frees its pages only through DeleteAllPages or DeleteAll.
 */
#include "document/albumobj.h"

#include <QImage>

#include "app/talvorapp.h"
#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/lzmablock.h"
#include "platform/prompts.h"

const QString CAlbumObj::kOriginTag = QStringLiteral("RondixAlb");

CAlbumObj::~CAlbumObj()
{
    qDeleteAll(m_listPhotos);
}

void CAlbumObj::SerializeThumbnail(Archive& ar)
{
    if (ar.IsStoring())
        WriteImageBlock(ar, m_imgThumb);
    else
        ReadImageBlock(ar, m_imgThumb, blockside::kThumbnail, BlockZero::BlankImage);
}

void CAlbumObj::FitThumbnail()
{
    m_imgThumb = FittedThumbnail();
}

Image CAlbumObj::FittedThumbnail() const
{
    Image thumb = m_imgThumb;
    const int w = thumb.Width();
    const int h = thumb.Height();
    // An empty image comes back as it is, so the aspect ratio below never divides by a zero
    // height.
    if (w <= 0 || h <= 0)
        return thumb;
    const float r = static_cast<float>(w) / static_cast<float>(h);
    int nw, nh;
    // The longer side becomes 200: 400 x 300 gives r = 1.33 and 200 x 150, while 300 x 400 gives r
    // = 0.75 and 150 x 200.
    if (w >= h) {
        nw = 200;
        nh = static_cast<int>(200 / static_cast<double>(r));
    } else {
        nw = static_cast<int>(static_cast<double>(r) * 200);
        nh = 200;
    }
    thumb.SmoothStretch(std::max(1, nw), std::max(1, nh));
    thumb.ConvertTo32Bit();
    return thumb;
}

void CAlbumObj::Serialize(Archive& ar)
{
    const QString root = QStringLiteral("AlbumObj");
    if (ar.IsStoring()) {
        // The album's own thumbnail in memory is replaced by the fitted one before it is written.
        FitThumbnail();
        SerializeThumbnail(ar);
        ar.WriteString(kOriginTag);
        DescriptorWriter w(root);
        w.Add("m_filename", m_filename);
        w.Write(ar);
        ar.WriteObjectList(m_listPages);
        return;
    }
    SerializeThumbnail(ar);
    if (ar.ReadString() != kOriginTag) {
        prompts::messageBox(QStringLiteral("出错，检测到非法模板！"), QStringLiteral("错误！"), prompts::Ok,
                            prompts::Error);
        // Once the archive is marked refused, the loader does not report leftover bytes, and
        // nothing after the tag is read.
        ar.SetRefused();
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    m_filename = r.String("m_filename");
    ar.ReadOwnedObjectList(m_listPages, RUNTIME_CLASS(CPageObj));
}

void CAlbumObj::SerializeAsTemplate(Archive& ar)
{
    // The mode is still 1 after the call returns.
    theApp.m_nSerializeMode = 1;
    Serialize(ar);
}

CPageObj* CAlbumObj::AddPage(const QString& name, int width, int height)
{
    auto* page = new CPageObj;
    page->m_name = name;
    page->m_wi = width;
    page->m_hei = height;
    page->m_dpi = 300;
    page->m_sizeinfotag = m_strSizeInfoTag;
    page->m_strPageFile = theApp.NewGuidName() + QStringLiteral(".lkkp");
    m_listPages.append(page);
    return page;
}

CPageObj* CAlbumObj::AddTypedPage(const QString& name, int width, int height, const QString& pageType)
{
    CPageObj* page = AddPage(name, width, height);
    page->m_pagetypetag = pageType;
    return page;
}

void CAlbumObj::DeleteAllPages()
{
    for (CPageObj* page : m_listPages) {
        page->DeleteAllObjects();
        delete page;
    }
    m_listPages.clear();
}

void CAlbumObj::DeleteAll()
{
    DeleteAllPages();
    qDeleteAll(m_listPhotos);
    m_listPhotos.clear();
    if (CCanvas* view = theApp.m_pView) {
        view->ClearPhotoPool();
        // Without this, the canvas would keep a pointer to a page that DeleteAllPages has just
        // freed.
        view->m_pPage = nullptr;
    }
}

int CAlbumObj::CountPhotoObjects() const
{
    int count = 0;
    for (const CPageObj* page : m_listPages)
        count += page->CountPhotos();
    return count;
}
