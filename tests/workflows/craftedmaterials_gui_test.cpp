// Material sets whose pictures are crafted (support/craftedpictures.h), met as a user meets them: the
// sample photo book built through the wizard on a fresh copy of the sample library whose paper
// background (back\paper.lkk) and star seal (seal\star.lkk) name GIF pictures, page 1 shown, and the
// seal and background panels opened on the lists that show those materials' thumbnails. Crafted
// pictures cost the process little memory and reading and show as missing ones do, empty; a sound
// GIF is read and drawn.
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "document/designobj.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawsealobj.h"
#include "objects/materialimages.h"
#include "panels/dlgchildback.h"
#include "panels/dlgchildseal.h"
#include "platform/fspath.h"
#include "support/archivebytes.h"
#include "support/craftedpictures.h"
#include "support/notpictures.h"
#include "support/paintwatch.h"
#include "support/processcost.h"
#include "support/windowsandbox.h"
#include "wizardfixture.h"
#include "workflows/dlgnewdsgbase.h"

namespace {

using namespace wiztest;

// The sound GIFs: their left half one colour, their right half another (no black, which the
// material lists show as their ground).
const QRgb kLeft = qRgb(220, 60, 40);
const QRgb kRight = qRgb(40, 90, 200);
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// What smooth resizing leaves of a colour, in each channel.
constexpr int kTolerance = 8;

// Opaque, or with its bottom-right corner of 4 x 4 pixels transparent, as seals' pictures are
// around their figure.
QByteArray twoColourGif(bool transparentCorner)
{
    return picturebytes::colourGif(
        kWidth, kHeight, {kLeft, kRight, qRgb(255, 255, 255), kRight},
        [transparentCorner](int x, int y) {
            if (transparentCorner && x >= kWidth - 4 && y >= kHeight - 4)
                return 2;
            return x < kWidth / 2 ? 0 : 1;
        },
        transparentCorner ? 2 : -1);
}

// Makes the material file at `path` (stored form) name `ext`, as the program's material writer
// stores an extension, and writes its thumbnail, preview and full picture with `write`.
bool writePictureSet(const QString& path, const QString& ext,
                     const std::function<bool(const QString&)>& write)
{
    return crafted::writeFile(fspath::toFs(path), StoreBytes([&](Archive& ar) { ar.WriteString(ext); })) &&
           write(fspath::toFs(material::ThumbnailPath(path, ext))) &&
           write(fspath::toFs(material::PreviewPath(path, ext))) &&
           write(fspath::toFs(material::FullImagePath(path, ext)));
}

struct MaterialPictures {
    const char* name;
    std::function<bool(const QString& materialPath)> writeSet;
    bool sound; // pictures the program reads
    // Pictures read with an alpha channel: seals show only pictures that keep 32 bits (as the
    // generated library's test of its material sets says); an opaque one is read but not drawn.
    bool alpha;
};

void PrintTo(const MaterialPictures& pictures, std::ostream* os)
{
    *os << pictures.name;
}

std::vector<MaterialPictures> materialPictures()
{
    const QString gif = QStringLiteral(".gif");
    std::vector<MaterialPictures> all;
    for (const crafted::Picture& p : crafted::All())
        all.push_back({p.name, [gif, p](const QString& set) { return writePictureSet(set, gif, p.write); },
                       false, false});
    for (const bool corner : {false, true})
        all.push_back({corner ? "GifWithTransparentCorner" : "OpaqueGif",
                       [gif, corner](const QString& set) {
                           return writePictureSet(set, gif, [corner](const QString& path) {
                               return crafted::writeFile(path, twoColourGif(corner));
                           });
                       },
                       true, corner});
    return all;
}

// The tile of the list item `text`, or a null image.
QImage tileOf(const CMaterialListPanel& panel, const QString& text)
{
    for (int i = 0; i < panel.m_listItems->count(); ++i)
        if (panel.m_listItems->item(i)->text() == text)
            return panel.m_imageList.value(i);
    return QImage();
}

class CraftedMaterials : public testing::TestWithParam<MaterialPictures> {
protected:
    void SetUp() override
    {
        install.emplace();
        ASSERT_TRUE(install->ok());
    }
    void TearDown() override { dlg.reset(); }

    /// Clicks a button of the window once the idle update has enabled it, as a user does.
    void ClickWhenEnabled(int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(dlg->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 10000)) << id;
        ClickButton(button);
    }

    /// A point of page 1 (page units) in its left or right half that no object covers, nor lies near
    /// its edges, its middle or an object: where only the background shows.
    std::optional<QPoint> BackgroundOnly(const CPageObj& page, bool left) const
    {
        const int margin = 150;
        for (int y = margin; y < page.m_hei - margin; y += 25) {
            for (int x = left ? margin : page.m_wi / 2 + margin;
                 x < (left ? page.m_wi / 2 - margin : page.m_wi - margin); x += 25) {
                bool free = true;
                for (const CDrawObj* o : page.m_listObjects) {
                    const QRect r = QRect(o->m_sxoffset, o->m_syoffset, o->m_swi, o->m_shei).normalized();
                    free = free && !r.adjusted(-margin, -margin, margin, margin).contains(x, y);
                }
                if (free)
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

    /// Where a point of the current page lies on the canvas.
    QPoint OnCanvas(QPoint pagePoint) const { return PagePointOnCanvas(dlg->m_view, pagePoint); }

    WindowSandbox m_sandbox;
    ScriptedPrompts prompts;
    std::optional<SampleInstall> install;
    std::unique_ptr<CTALVORDlg> dlg;
};

} // namespace

// From the window's first showing to the panels' lists: less than 300 MB of memory above what the
// process held before, and less than 64 MiB read.
TEST_P(CraftedMaterials, ThePhotoBookAndThePanelsShowThemAtLittleCost)
{
    const MaterialPictures& pictures = GetParam();
    const QString paper = theApp.GetBackFolder() + QStringLiteral("paper.lkk");
    const QString star = theApp.GetSealFolder() + QStringLiteral("star.lkk");
    for (const QString& set : {paper, star})
        ASSERT_TRUE(pictures.writeSet(set)) << set.toStdString();

    QImage canvas;
    const processcost::Cost cost = processcost::Of([&] {
        dlg = std::make_unique<CTALVORDlg>();
        dlg->resize(1200, 800);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        auto* pages = qobject_cast<QListWidget*>(dlg->GetDlgItem(1000));
        // The photo book of 16 pages: the cover and 7 spreads.
        CatalogueRunFrom([this] { ClickButton(dlg->GetDlgItem(1264)); }, prompts, SamplePhotos(*install), 1,
                         SampleTemplate(QStringLiteral("pb2020d"), QStringLiteral("c2020b")),
                         &CChildDlgNewDsgAlbumSelParam::m_comboPhotobookPages, 0);
        ASSERT_NE(dlg->m_view.m_pAlbum, nullptr);
        ASSERT_NE(dlg->m_view.m_pPage, nullptr);
        {
            PaintWatch painted({&dlg->m_view, pages->viewport()});
            ASSERT_TRUE(QTest::qWaitFor([&] { return painted.AllPainted(); }, 10000));
        }
        canvas = dlg->m_view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ClickWhenEnabled(1027); // 装饰: the seals' first category lists the star
        ASSERT_EQ(dlg->ShownPanel(), &dlg->m_dlgSeal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->m_dlgSeal.IsFilling(); }, 20000));
        ClickWhenEnabled(1028); // 背景, its category 简约 chosen: the paper
        ASSERT_EQ(dlg->ShownPanel(), &dlg->m_dlgBack);
        QComboBox* categories = dlg->m_dlgBack.m_comboCategory;
        ASSERT_TRUE(usermouse::Choose(categories, categories->findText(QStringLiteral("简约"))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->m_dlgBack.IsFilling(); }, 20000));
    });
    if (HasFatalFailure())
        return;
    std::printf("[ cost     ] %s: peak %.1f MB above the resident size before, %lld bytes read\n",
                pictures.name, double(cost.peak) / processcost::kMB, static_cast<long long>(cost.read));
    RecordProperty("peak_bytes_above_start", std::to_string(cost.peak));
    RecordProperty("bytes_read", std::to_string(cost.read));
    EXPECT_GE(cost.peak, 0) << "the peak resident memory cannot be reset here";
    EXPECT_LT(cost.peak, processcost::ResidentAllowance(300 * processcost::kMB));
    EXPECT_LT(cost.read, 64 * processcost::kMiB);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();

    // Page 1 (the cover) lies on the paper and carries the star in its corner.
    CPageObj* page = dlg->m_view.m_pPage;
    ASSERT_EQ(page, dlg->m_view.m_pAlbum->m_listPages.first());
    EXPECT_EQ(page->m_backObj.m_strFilePath, paper);
    EXPECT_EQ(page->m_backObj.m_extname, QStringLiteral(".gif"));
    QList<const CDrawSealObj*> stars;
    for (const CDrawObj* o : page->m_listObjects)
        if (o->IsKindOf(RUNTIME_CLASS(CDrawSealObj)) &&
            static_cast<const CDrawSealObj*>(o)->m_strFilePath == star)
            stars << static_cast<const CDrawSealObj*>(o);
    ASSERT_FALSE(stars.isEmpty());
    const std::optional<QPoint> left = BackgroundOnly(*page, true);
    const std::optional<QPoint> right = BackgroundOnly(*page, false);
    ASSERT_TRUE(left && right);
    const QImage sealTile = tileOf(dlg->m_dlgSeal, QStringLiteral("star.lkk"));
    const QImage backTile = tileOf(dlg->m_dlgBack, QStringLiteral("paper.lkk"));
    ASSERT_FALSE(sealTile.isNull());
    ASSERT_FALSE(backTile.isNull());
    const QImage plain = CMaterialListPanel::PlainTile(CMaterialListPanel::kMaterialGround);

    if (!pictures.sound) {
        EXPECT_FALSE(page->m_backObj.m_imgPreview.IsValid());
        for (const CDrawSealObj* s : stars) {
            EXPECT_FALSE(s->m_imgThumb.IsValid());
            EXPECT_FALSE(s->m_imgPreview.IsValid());
        }
        // Where only the background would show, the page's own colour.
        const QRgb pageColour = qRgb(page->m_br, page->m_bg, page->m_bb);
        EXPECT_TRUE(notpictures::IsNear(canvas.pixel(OnCanvas(*left)), pageColour, kTolerance));
        EXPECT_TRUE(notpictures::IsNear(canvas.pixel(OnCanvas(*right)), pageColour, kTolerance));
        EXPECT_EQ(sealTile, plain);
        EXPECT_EQ(backTile, plain);
        return;
    }
    // Each picture shows its two halves, whatever size it comes in.
    const auto halves = [](const QImage& img) -> testing::AssertionResult {
        if (img.isNull())
            return testing::AssertionFailure() << "no picture";
        const testing::AssertionResult left =
            notpictures::IsNear(img.pixel(img.width() / 4, img.height() / 2), kLeft, kTolerance);
        return left
                   ? notpictures::IsNear(img.pixel(img.width() * 3 / 4, img.height() / 2), kRight, kTolerance)
                   : left;
    };
    EXPECT_TRUE(halves(page->m_backObj.m_imgPreview.qimage())) << "the background's preview";
    EXPECT_TRUE(notpictures::IsNear(canvas.pixel(OnCanvas(*left)), kLeft, kTolerance))
        << "the background drawn on the canvas";
    EXPECT_TRUE(notpictures::IsNear(canvas.pixel(OnCanvas(*right)), kRight, kTolerance));
    for (const CDrawSealObj* s : stars) {
        EXPECT_TRUE(halves(s->m_imgPreview.qimage())) << "the seal's preview";
        if (pictures.alpha) {
            EXPECT_TRUE(halves(s->m_imgDisplay.qimage())) << "the seal drawn";
            const QPoint quarter(s->m_sxoffset + s->m_swi / 4, s->m_syoffset + s->m_shei / 2);
            EXPECT_TRUE(notpictures::IsNear(canvas.pixel(OnCanvas(quarter)), kLeft, kTolerance))
                << "the seal on the canvas";
        }
    }
    const Image thumb = CDlgChildSeal::ReadThumbnail(star);
    EXPECT_TRUE(halves(thumb.qimage())) << "the seal's thumbnail";
    EXPECT_EQ(sealTile, CMaterialListPanel::MakeMaterialTile(thumb));
    EXPECT_EQ(backTile, CMaterialListPanel::MakeMaterialTile(CDlgChildBack::ReadThumbnail(paper)));
    EXPECT_NE(sealTile, plain);
    EXPECT_NE(backTile, plain);
}

INSTANTIATE_TEST_SUITE_P(MaterialSets, CraftedMaterials, testing::ValuesIn(materialPictures()),
                         [](const testing::TestParamInfo<MaterialPictures>& info) {
                             return std::string(info.param.name);
                         });
