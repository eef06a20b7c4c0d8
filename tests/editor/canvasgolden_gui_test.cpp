// Output identity of the canvas: what a repaint of a page with twenty real photo objects shows
// (SHA-1 of the pixels; the figures follow the photos' previews, which are decoded at a reduced
// scale), and that a damaged part repaints as the whole does.
//
// The figures are exact on every x86-64 processor: the display images are the image kit's own
// arithmetic, and Qt blends them at their own size in integer arithmetic that is alike on every
// processor (scripts/test-processors.sh runs this check on emulated processors). They were recorded
// again when the display images stopped depending on the processor.
#include <QImage>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "objects/drawphotoobj.h"
#include "support/golden.h"
#include "support/samplepage.h"
#include "support/testsupport.h"

using samplepage::PixelHash;

namespace {

// A 420 x 297 mm spread with 20 photos in a 5 x 4 grid, every fourth turned, every third masked and
// bordered, on a 1920 x 1080 canvas.
class CanvasGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        samplepage::Options o;
        o.photoWidth = 900;
        o.photoHeight = 600;
        o.materialWidth = 150;
        o.materialHeight = 200;
        const samplepage::Files files = samplepage::WriteFiles(install.root(), o);
        view.resize(1920, 1080);
        theApp.m_pView = &view;
        page = album.AddPage(QStringLiteral("1"), 4200, 2970);
        page->m_pagetypetag = QStringLiteral("albumpage");
        for (int i = 0; i < 20; ++i) {
            auto* p = new CDrawPhotoObj;
            p->photopath = files.photos[i % 4];
            p->m_xoffset = p->m_pxoffset = 100 + (i % 5) * 800;
            p->m_yoffset = p->m_pyoffset = 100 + (i / 5) * 700;
            p->m_wi = p->m_pwi = 760;
            p->m_hei = p->m_phei = 640;
            if (i % 3 == 0) {
                p->maskpath = files.mask;
                p->borderpath = files.border;
            }
            if (i % 4 == 1)
                p->m_rotate = 10 * i;
            if (i % 5 == 2) {
                p->m_shadow_offset = 30;
                p->m_shadow_smooth = 20;
            }
            page->m_listObjects.append(p);
        }
        view.m_pAlbum = &album;
        view.m_pPage = page;
        view.FitPage(1);
        page->LoadResources();
        page->RenderAllObjects();
        page->m_listSelected = {page->m_listObjects.at(3), page->m_listObjects.at(7)};
    }
    void TearDown() override
    {
        theApp.m_bCropMode = 0;
        view.m_pPage = nullptr;
        view.m_pAlbum = nullptr;
        album.DeleteAllPages();
        theApp.m_pView = nullptr;
    }

    QImage paint(const QRegion& region = QRegion())
    {
        QImage target(view.size(), QImage::Format_RGB32);
        target.fill(Qt::black);
        // The region's top-left corner lands at the target offset: keep it where it is on the canvas.
        const QRegion source = region.isEmpty() ? QRegion(view.rect()) : region;
        view.render(&target, source.boundingRect().topLeft(), source);
        return target;
    }

    TempInstall install;
    CPageView view;
    CAlbumObj album;
    CPageObj* page = nullptr;
};

} // namespace

TEST_F(CanvasGolden, RepaintOfTwentyPhotos)
{
    const QImage canvas = paint();
    dumpGolden(QStringLiteral("canvas"), canvas);
    checkGolden("canvas", PixelHash(canvas), "05b0ca295eae935a");
    theApp.m_bCropMode = 1;
    const QImage crop = paint();
    dumpGolden(QStringLiteral("canvas-crop"), crop);
    checkGolden("canvas-crop", PixelHash(crop), "14a5fb625b398975");
}

// A repaint of a damaged part shows there exactly what a whole repaint shows.
TEST_F(CanvasGolden, DamagedPartShowsWhatTheWholeRepaintShows)
{
    const QImage whole = paint();
    const QRect damaged(333, 217, 611, 401);
    const QImage part = paint(QRegion(damaged));
    const QImage a = part.copy(damaged), b = whole.copy(damaged);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (differing < 5)
                    ADD_FAILURE() << "(" << x + damaged.x() << ", " << y + damaged.y() << ") " << std::hex
                                  << a.pixel(x, y) << " != " << b.pixel(x, y);
                ++differing;
            }
    EXPECT_EQ(differing, 0);
}
