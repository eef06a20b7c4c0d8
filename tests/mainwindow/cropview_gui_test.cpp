// What crop mode shows in the real main window: the whole photo being cropped, also when it reaches
// beyond the page at the page's edge; 适合屏幕 fits that view; 完成裁剪 brings the page's view back.
#include <QMenu>
#include <QTest>

#include "editor/pageview.h"
#include "mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "support/usermouse.h"

using namespace mwtest;

namespace {

const QRgb kBlue = qRgb(20, 60, 230);

class CropView : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenDesign(); // one 2000 x 1000 page
        // The frame at the page's right edge; the picture behind it reaches 300 units beyond the
        // page on the right.
        edgePhoto = AddPhoto(CRect::FromSize(1500, 300, 500, 400), CRect::FromSize(1100, 100, 1200, 800));
        // One in the middle whose picture is its frame.
        middlePhoto = AddPhoto(CRect::FromSize(600, 300, 500, 400), CRect::FromSize(600, 300, 500, 400));
        dlg->resize(1100, 700);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->RunCommand(32841, true); // fitted, as a design is shown when it opens
    }

    CDrawPhotoObj* AddPhoto(const CRect& frame, const CRect& picture)
    {
        auto* p = new CDrawPhotoObj;
        p->m_xoffset = p->m_sxoffset = frame.left;
        p->m_yoffset = p->m_syoffset = frame.top;
        p->m_wi = p->m_swi = frame.Width();
        p->m_hei = p->m_shei = frame.Height();
        p->m_pxoffset = picture.left;
        p->m_pyoffset = picture.top;
        p->m_pwi = picture.Width();
        p->m_phei = picture.Height();
        p->m_imgPreview.Create(picture.Width() / 10, picture.Height() / 10, 32);
        p->m_imgPreview.qimage().fill(kBlue);
        dlg->m_view.m_pPage->m_listObjects.append(p);
        p->RenderImage();
        return p;
    }

    CPageView& view() { return dlg->m_view; }
    QPoint origin() { return view().m_pPage->m_ptOrigin; }

    /// A rectangle in page units from the page's corner, on the canvas in pixels.
    CRect OnCanvas(const CRect& pageRect)
    {
        CRect r = pageRect;
        r.OffsetRect(origin().x(), origin().y());
        view().PageToClient(r);
        return r;
    }
    CRect FrameOnCanvas(const CDrawObj* o)
    {
        return OnCanvas(CRect::FromSize(o->m_sxoffset, o->m_syoffset, o->m_swi, o->m_shei));
    }
    /// The whole photo as crop mode shows it.
    CRect CropBoundsOnCanvas()
    {
        const CSizedRect& b = view().m_cropObj.m_rcBounds;
        return OnCanvas(CRect::FromSize(b.x, b.y, b.width, b.height));
    }

    void CanvasMenu(int command)
    {
        ASSERT_TRUE(usermouse::ChooseFromContextMenu(&view(), QPoint(3, 3), QString::number(command)));
    }

    /// Clicks the photo on the canvas, then the crop button.
    void Crop(CDrawPhotoObj* photo)
    {
        const CRect frame = FrameOnCanvas(photo);
        usermouse::Click(&view(), QPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
        QCoreApplication::processEvents(); // the idle update enables the crop button
        ASSERT_EQ(view().m_pPage->m_listSelected.size(), 1);
        ASSERT_EQ(view().m_pPage->m_listSelected.first(), photo);
        usermouse::Click(item(1100));
        QCoreApplication::processEvents();
        ASSERT_EQ(theApp.m_bCropMode, 1);
    }
    void FinishCrop()
    {
        usermouse::Click(item(1100)); // 完成裁剪
        QCoreApplication::processEvents();
        ASSERT_EQ(theApp.m_bCropMode, 0);
    }

    /// The photo lies on the canvas, with its four corner handles in the mouse's reach; the photo at
    /// the page's edge is drawn out to its far ends, where no frame lies over it.
    void ExpectCropViewOnCanvas()
    {
        const CRect bounds = CropBoundsOnCanvas();
        EXPECT_GE(bounds.left, 0);
        EXPECT_GE(bounds.top, 0);
        EXPECT_LE(bounds.right, view().width());
        EXPECT_LE(bounds.bottom, view().height());
        for (int handle : {1, 3, 5, 7}) {
            SCOPED_TRACE(handle);
            const CRect r = view().m_cropObj.GetHandleRect(handle);
            const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            EXPECT_TRUE(view().rect().contains(centre));
            EXPECT_TRUE(usermouse::Reaches(&view(), centre));
        }
        if (view().m_pPage->m_listSelected.first() != edgePhoto)
            return;
        const QImage shown = view().grab().toImage();
        const int midY = (bounds.top + bounds.bottom) / 2;
        EXPECT_EQ(shown.pixel(bounds.right - 3, midY), kBlue);
        EXPECT_EQ(shown.pixel(bounds.left + 3, midY), kBlue);
    }

    /// Crop view fills the canvas less the handles' room on one axis and lies within it.
    void ExpectCropViewFitted()
    {
        ExpectCropViewOnCanvas();
        const CRect bounds = CropBoundsOnCanvas();
        const CRect frame = FrameOnCanvas(edgePhoto);
        const int w = std::max(bounds.right, frame.right) - std::min(bounds.left, frame.left);
        const int h = std::max(bounds.bottom, frame.bottom) - std::min(bounds.top, frame.top);
        EXPECT_TRUE(w >= view().width() - 22 || h >= view().height() - 22)
            << w << " x " << h << " in " << view().width() << " x " << view().height();
    }

    /// The page lies on the canvas and fills it on one axis; its objects are drawn for that zoom.
    void ExpectPageFitted()
    {
        const CPageObj* page = view().m_pPage;
        const CRect r = OnCanvas(CRect::FromSize(0, 0, page->m_wi, page->m_hei));
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, view().width());
        EXPECT_LE(r.bottom, view().height());
        EXPECT_TRUE(r.Width() >= view().width() - 1 || r.Height() >= view().height() - 1);
        EXPECT_EQ(edgePhoto->m_imgDisplay.Width(), FrameOnCanvas(edgePhoto).Width());
        EXPECT_EQ(middlePhoto->m_imgDisplay.Width(), FrameOnCanvas(middlePhoto).Width());
    }

    CDrawPhotoObj* edgePhoto = nullptr;
    CDrawPhotoObj* middlePhoto = nullptr;
};

} // namespace

TEST_F(CropView, APhotoAtThePageEdgeIsCroppedInSightAndThePageComesBackFitted)
{
    ASSERT_GT(FrameOnCanvas(edgePhoto).right + 300 * view().m_fZoom, view().width()); // it would run off
    Crop(edgePhoto);
    ExpectCropViewOnCanvas();

    // Its far corner can be taken by the mouse: dragging it in makes the photo smaller.
    const CRect handle = view().m_cropObj.GetHandleRect(5);
    const QPoint corner((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2);
    usermouse::Drag(&view(), corner, corner - QPoint(40, 0));
    EXPECT_LT(view().m_cropObj.m_rcPhoto.width, 1200);
    EXPECT_GT(view().m_cropObj.m_rcPhoto.width, 0);

    // Zoomed in until the photo runs off, 适合屏幕 brings it back whole.
    CanvasMenu(32839);
    CanvasMenu(32839);
    CanvasMenu(32841);
    ExpectCropViewFitted();

    // A larger window fits it again.
    dlg->resize(1500, 950);
    QCoreApplication::processEvents();
    ExpectCropViewFitted();

    FinishCrop();
    ExpectPageFitted();
    EXPECT_EQ(edgePhoto->m_pwi, view().m_cropObj.m_rcPhoto.width);
}

TEST_F(CropView, AZoomedPageViewComesBackAsItWas)
{
    CanvasMenu(32839); // 放大工具
    // Pan with the hand tool (space bar held) until the photo at the right edge is in sight.
    view().setFocus();
    QTest::keyPress(&view(), Qt::Key_Space);
    const int drags = (FrameOnCanvas(edgePhoto).right - (view().width() - 10)) / 200 + 1;
    for (int i = 0; i < drags; ++i)
        usermouse::Drag(&view(), QPoint(view().width() - 5, 100), QPoint(view().width() - 205, 100));
    ASSERT_LE(FrameOnCanvas(edgePhoto).right, view().width());
    QTest::keyRelease(&view(), Qt::Key_Space);
    const float zoom = view().m_fZoom;
    const int scrollX = view().m_nScrollX, scrollY = view().m_nScrollY;
    const QPoint pageOrigin = origin();
    ASSERT_GT(scrollX, 0);

    Crop(edgePhoto);
    ExpectCropViewOnCanvas();
    CanvasMenu(32841);
    ExpectCropViewFitted();
    EXPECT_NE(view().m_fZoom, zoom);

    FinishCrop();
    EXPECT_EQ(view().m_fZoom, zoom);
    EXPECT_EQ(view().m_nScrollX, scrollX);
    EXPECT_EQ(view().m_nScrollY, scrollY);
    EXPECT_EQ(origin(), pageOrigin);
    EXPECT_EQ(edgePhoto->m_imgDisplay.Width(), FrameOnCanvas(edgePhoto).Width());
}

TEST_F(CropView, APhotoAlreadyInSightKeepsTheView)
{
    const float zoom = view().m_fZoom;
    const QPoint pageOrigin = origin();
    Crop(middlePhoto);
    EXPECT_EQ(view().m_fZoom, zoom);
    EXPECT_EQ(origin(), pageOrigin);
    ExpectCropViewOnCanvas();
    FinishCrop();
    EXPECT_EQ(view().m_fZoom, zoom);
    EXPECT_EQ(origin(), pageOrigin);
    ExpectPageFitted();
}
