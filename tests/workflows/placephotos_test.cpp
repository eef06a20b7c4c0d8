// Photo placement: which frame receives which photo, cycles, use counts, fill flags, and the
// photo rectangle that covers each frame.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "workflows/buildcanvas.h"
#include "workflows/placephotos.h"
#include "workflows/samplelibraryfixture.h"

namespace {

using namespace buildtest;

class PlacePhotosTest : public ::testing::Test {
protected:
    ~PlacePhotosTest() override
    {
        for (CPageObj* page : m_pages) {
            page->DeleteAllObjects();
            delete page;
        }
        qDeleteAll(m_records);
    }

    // A page holding one frame per size (width x height, 0.1 mm).
    CPageObj* Page(const QList<QSize>& frames)
    {
        auto* page = new CPageObj;
        page->m_wi = 6000;
        page->m_hei = 3000;
        int x = 0;
        for (const QSize& s : frames) {
            auto* frame = new CDrawPhotoObj;
            frame->m_xoffset = x;
            frame->m_yoffset = 100;
            frame->m_wi = s.width();
            frame->m_hei = s.height();
            frame->photopath = QStringLiteral("template.jpg");
            page->m_listObjects.append(frame);
            x += s.width();
        }
        m_pages.append(page);
        return page;
    }
    // A chosen photo: its name, and its file of that orientation.
    COrgPhotoObj* Photo(const QString& name, bool landscape)
    {
        const QString path =
            WritePhoto(m_dir.path(), name + QStringLiteral(".jpg"), landscape ? 60 : 40, landscape ? 40 : 60);
        COrgPhotoObj* record = PhotoRecord(path, landscape ? 1.5f : 0.667f);
        m_records.append(record);
        (landscape ? m_landscape : m_portrait).append(record);
        return record;
    }
    void Place()
    {
        CBuildCanvas canvas(QSize(800, 600));
        CRenderCanvasScope scope(&canvas);
        PlacePhotos(m_pages, m_portrait, m_landscape, canvas);
    }
    // The photo names the frames show, page after page, in drawing order.
    QStringList Shown() const
    {
        QStringList names;
        for (const CPageObj* page : m_pages) {
            for (const CDrawObj* o : page->m_listObjects)
                names << QFileInfo(static_cast<const CDrawPhotoObj*>(o)->photopath).completeBaseName();
        }
        return names;
    }

    QTemporaryDir m_dir;
    QList<CPageObj*> m_pages;
    QList<COrgPhotoObj*> m_records;
    QList<COrgPhotoObj*> m_portrait;
    QList<COrgPhotoObj*> m_landscape;
};

const QSize kLandscape(1200, 800);
const QSize kPortrait(800, 1200);
const QSize kSquare(900, 900);

struct OrderCase {
    const char* name;
    QList<QList<QSize>> pages;
    QList<QPair<QString, bool>> photos; // name, landscape; in the order chosen
    QStringList shown;
};

class PlacementOrder : public PlacePhotosTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PlacementOrder, FramesTakeTheirOrientationFirstThenTheOtherThenStartOver)
{
    const OrderCase& c = GetParam();
    for (const QList<QSize>& frames : c.pages)
        Page(frames);
    for (const auto& [name, landscape] : c.photos)
        Photo(name, landscape);
    Place();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_TRUE(m_portrait.isEmpty());
    EXPECT_TRUE(m_landscape.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementOrder,
    ::testing::Values(
        // Photos chosen P1, L1, P2 for landscape frames: L1, then the portraits; the fourth frame
        // starts a new cycle.
        OrderCase{"landscape_frames",
                  {{kLandscape, kLandscape}, {kLandscape, kLandscape}},
                  {{"P1", false}, {"L1", true}, {"P2", false}},
                  {"L1", "P1", "P2", "L1"}},
        // Portrait frames with landscape photos only: L1, L2; L3 is left for the next frame of either
        // orientation.
        OrderCase{"portrait_frames_landscape_photos",
                  {{kPortrait, kPortrait}, {kLandscape}},
                  {{"L1", true}, {"L2", true}, {"L3", true}},
                  {"L1", "L2", "L3"}},
        // A square frame is a landscape frame.
        OrderCase{"square_is_landscape", {{kSquare, kPortrait}}, {{"P1", false}, {"L1", true}}, {"L1", "P1"}},
        // A new cycle starts only when both lists are used up.
        OrderCase{"cycle_after_both_used",
                  {{kPortrait, kPortrait, kPortrait, kLandscape, kPortrait}},
                  {{"P1", false}, {"L1", true}},
                  {"P1", "L1", "P1", "L1", "P1"}},
        OrderCase{"no_photos", {{kLandscape, kPortrait}}, {}, {"template", "template"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(PlacePhotosTest, UseCountsSayHowManyFramesReceivedEachPhoto)
{
    Page({kLandscape, kLandscape, kLandscape});
    Page({kPortrait, kLandscape});
    COrgPhotoObj* p1 = Photo(QStringLiteral("P1"), false);
    COrgPhotoObj* l1 = Photo(QStringLiteral("L1"), true);
    COrgPhotoObj* l2 = Photo(QStringLiteral("L2"), true);
    p1->m_nUseCount = 3; // counts already held are added to
    Place();
    EXPECT_EQ(Shown(), (QStringList{"L1", "L2", "P1", "P1", "L1"}));
    EXPECT_EQ(p1->m_nUseCount, 5);
    EXPECT_EQ(l1->m_nUseCount, 2);
    EXPECT_EQ(l2->m_nUseCount, 1);
}

TEST_F(PlacePhotosTest, OnlyFlaggedPagesAreFilledAndEveryVisitedPageIsUnflagged)
{
    CPageObj* filled = Page({kLandscape});
    CPageObj* kept = Page({kLandscape});
    CPageObj* last = Page({kLandscape});
    kept->m_bFillPhotos = 0;
    Photo(QStringLiteral("L1"), true);
    Photo(QStringLiteral("L2"), true);
    Place();
    EXPECT_EQ(Shown(), (QStringList{"L1", "template", "L2"}));
    for (const CPageObj* page : {filled, kept, last})
        EXPECT_EQ(page->m_bFillPhotos, 0);
    // Visited pages got their list thumbnail and hold no images any more; the skipped one has none.
    EXPECT_TRUE(filled->m_imgListThumb.IsValid());
    EXPECT_FALSE(kept->m_imgListThumb.IsValid());
    const auto* frame = static_cast<const CDrawPhotoObj*>(filled->m_listObjects.first());
    EXPECT_FALSE(frame->m_imgPreview.IsValid());
    EXPECT_FALSE(frame->m_imgDisplay.IsValid());
}

TEST_F(PlacePhotosTest, PhotoCoversItsFrameCentredAndKeepsTheTemplatesSettings)
{
    CPageObj* page = Page({QSize(1000, 500)});
    auto* frame = static_cast<CDrawPhotoObj*>(page->m_listObjects.first());
    frame->m_xoffset = 100;
    frame->m_yoffset = 100;
    frame->m_angle = 5;
    frame->m_brightness = 120;
    frame->maskpath = QStringLiteral("masks\\round.lkk");
    // 800 x 600: narrower than the 2:1 frame, so the frame's width decides; the height is
    // 1000 / 1.3333334f = 749.99997, truncated.
    const QString path = WritePhoto(m_dir.path(), QStringLiteral("photo.jpg"), 800, 600);
    m_landscape.append(PhotoRecord(path, 800.0f / 600.0f));
    m_records.append(m_landscape.first());
    Place();
    EXPECT_EQ(frame->photopath, path);
    EXPECT_FLOAT_EQ(frame->m_photo_scale, 800.0f / 600.0f);
    EXPECT_EQ((QList<int>{frame->m_pwi, frame->m_phei, frame->m_pxoffset, frame->m_pyoffset}),
              (QList<int>{1000, 749, 100, -24}));
    EXPECT_EQ(frame->m_angle, 5);
    EXPECT_EQ(frame->m_brightness, 120);
    EXPECT_EQ(frame->maskpath, QStringLiteral("masks\\round.lkk"));
}

TEST_F(PlacePhotosTest, PhotoThatIsGoneKeepsOnlyItsPathAndCountsAsUsed)
{
    CPageObj* page = Page({kLandscape});
    auto* frame = static_cast<CDrawPhotoObj*>(page->m_listObjects.first());
    frame->m_pwi = 1234;
    COrgPhotoObj* gone = PhotoRecord(m_dir.path() + QStringLiteral("/gone.jpg"), 1.5f);
    m_records.append(gone);
    m_landscape.append(gone);
    Place();
    EXPECT_EQ(frame->photopath, gone->m_strPath);
    EXPECT_EQ(frame->m_pwi, 1234);
    EXPECT_EQ(gone->m_nUseCount, 1);
}

} // namespace
