// Designs whose photos are crafted pictures (support/craftedpictures.h), opened, shown and exported
// through the real main window as a user does it: each costs the process little memory and reading,
// and its frames show and export as those of a missing photo, its placeholder.
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/designfile.h"
#include "editor/pageview.h"
#include "mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "objects/effectchain.h"
#include "support/craftedpictures.h"
#include "support/notpictures.h"
#include "support/paintwatch.h"
#include "support/processcost.h"

using namespace mwtest;

namespace {

// The placeholders of the install, each of one colour: h.jpg for frames at least as wide as high,
// v.jpg for the others.
const QRgb kLandscapePlaceholder = qRgb(40, 160, 90);
const QRgb kPortraitPlaceholder = qRgb(150, 60, 200);
// What the placeholders' and the export's JPEG coding leave of a colour, in each channel.
constexpr int kTolerance = 6;

// Page 1 (2000 x 1000 units): a landscape frame and a portrait frame, both naming the same photo.
const QRect kLandscapeFrame(100, 100, 800, 500);
const QRect kPortraitFrame(1100, 100, 500, 800);

// A photo object whose frame, shown and photo rectangles are all `frame`.
CDrawPhotoObj* framedPhoto(const QRect& frame, const QString& path)
{
    auto* photo = new CDrawPhotoObj;
    photo->m_xoffset = photo->m_sxoffset = photo->m_pxoffset = frame.x();
    photo->m_yoffset = photo->m_syoffset = photo->m_pyoffset = frame.y();
    photo->m_wi = photo->m_swi = photo->m_pwi = frame.width();
    photo->m_hei = photo->m_shei = photo->m_phei = frame.height();
    photo->m_photo_scale = float(frame.width()) / float(frame.height());
    photo->photopath = path;
    return photo;
}

// A photo named by the design: a crafted picture, or (the reference) a file that is not there.
struct NamedPhoto {
    const char* name;
    const char* fileName;
    bool (*write)(const QString& path); // null: the file is missing
};

void PrintTo(const NamedPhoto& photo, std::ostream* os)
{
    *os << photo.name;
}

std::vector<NamedPhoto> namedPhotos()
{
    std::vector<NamedPhoto> all{{"MissingPhoto", "gone.jpg", nullptr}};
    for (const crafted::Picture& p : crafted::All())
        all.push_back({p.name, p.fileName, p.write});
    return all;
}

class CraftedPhotoDesign : public MainWindowTest, public testing::WithParamInterface<NamedPhoto> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        install.write(QStringLiteral("photo/h.jpg"),
                      notpictures::Encoded(400, 300, kLandscapePlaceholder, "JPEG"));
        install.write(QStringLiteral("photo/v.jpg"),
                      notpictures::Encoded(300, 400, kPortraitPlaceholder, "JPEG"));
        dlg->resize(1200, 800);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    /// A design of two pages whose first holds the two frames naming `photo`, written by the
    /// program's writer as the window's save writes it (photos by their whole paths).
    QString WriteDesign(const QString& photo)
    {
        const QString path = dir.filePath(QStringLiteral("照片.lkc"));
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        design.m_name = QStringLiteral("照片");
        CPageObj* first = album.AddPage(QStringLiteral("第1页"), 2000, 1000);
        first->m_listObjects.append(framedPhoto(kLandscapeFrame, photo));
        first->m_listObjects.append(framedPhoto(kPortraitFrame, photo));
        album.AddPage(QStringLiteral("第2页"), 2000, 1000);
        theApp.m_strDesignSource = QStringLiteral("client");
        QString error;
        EXPECT_TRUE(SaveDesignFile(path, design, &error)) << error.toStdString();
        theApp.m_strDesignSource = QStringLiteral("system");
        album.DeleteAllPages();
        return path;
    }

    /// Where a point of the current page lies on the canvas.
    QPoint OnCanvas(QPoint pagePoint) const { return PagePointOnCanvas(dlg->m_view, pagePoint); }

    TempInstall install;
    QTemporaryDir dir;
};

} // namespace

// Open, page 1 shown on the canvas and in the page list, page 1 exported at 300 dpi from the page
// menu (which decodes the photos for print): less than 300 MB of memory above what the process held
// before, less than 64 MiB read, and both frames show their placeholder wherever the page is seen.
TEST_P(CraftedPhotoDesign, OpensShowsAndExportsAsAMissingPhotoAtLittleCost)
{
    const NamedPhoto& named = GetParam();
    const QString photo = dir.filePath(QString::fromLatin1(named.fileName));
    if (named.write) {
        ASSERT_TRUE(named.write(photo));
    }
    const QString design = WriteDesign(photo);
    const QString exported = dir.filePath(QStringLiteral("第1页.jpg"));
    auto* list = item<QListWidget>(1000);

    QImage canvas, cell;
    QSize thumb;
    const processcost::Cost cost = processcost::Of([&] {
        prompts.files = {{design}};
        dlg->OnOpenDesign();
        ASSERT_NE(dlg->m_view.m_pPage, nullptr) << prompts.messages.value(0).text.toStdString();
        {
            PaintWatch painted({&dlg->m_view, list->viewport()});
            ASSERT_TRUE(QTest::qWaitFor([&] { return painted.AllPainted(); }, 10000));
        }
        canvas = dlg->m_view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        cell = dlg->m_imageListPages.value(0);
        thumb = dlg->m_view.m_pPage->m_imgListThumb.qimage().size();
        usermouse::Click(list->viewport(), list->visualItemRect(list->item(0)).center());
        prompts.files = {{exported}};
        ChoosePageMenu(*dlg, 0, 32777);
    });
    if (HasFatalFailure())
        return;
    std::printf(
        "[ cost     ] %s (%lld bytes): peak %.1f MB above the resident size before, %lld bytes read\n",
        named.name, static_cast<long long>(QFileInfo(photo).size()), double(cost.peak) / processcost::kMB,
        static_cast<long long>(cost.read));
    RecordProperty("peak_bytes_above_start", std::to_string(cost.peak));
    RecordProperty("bytes_read", std::to_string(cost.read));
    EXPECT_GE(cost.peak, 0) << "the peak resident memory cannot be reset here";
    EXPECT_LT(cost.peak, processcost::ResidentAllowance(300 * processcost::kMB));
    EXPECT_LT(cost.read, 64 * processcost::kMiB);

    CPageObj* page = dlg->m_view.m_pPage;
    ASSERT_EQ(page, dlg->m_view.m_pAlbum->m_listPages.value(0));
    ASSERT_EQ(page->m_listObjects.size(), 2);
    for (CDrawObj* o : page->m_listObjects)
        EXPECT_EQ(static_cast<CDrawPhotoObj*>(o)->photopath, photo) << "the design keeps naming it";
    EXPECT_EQ(prompts.messages.value(0).text.toStdString(), "导出完成!");
    EXPECT_EQ(prompts.messages.size(), 1);

    const QImage printed = QImageReader(exported).read();
    EXPECT_EQ(printed.size(), QSize(2362, 1181));
    const struct {
        const char* frame;
        QRect rect;
        QRgb placeholder;
    } frames[] = {{"landscape", kLandscapeFrame, kLandscapePlaceholder},
                  {"portrait", kPortraitFrame, kPortraitPlaceholder}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        const QPoint centre = f.rect.center();
        EXPECT_TRUE(notpictures::IsNear(canvas.pixel(OnCanvas(centre)), f.placeholder, kTolerance))
            << "on the canvas";
        // The cell shows the page's list thumbnail centred in its 100 x 100 pixels.
        const QPoint inCell(int(50 - thumb.width() * 0.5) + centre.x() * thumb.width() / page->m_wi,
                            int(50 - thumb.height() * 0.5) + centre.y() * thumb.height() / page->m_hei);
        EXPECT_TRUE(notpictures::IsNear(cell.pixel(inCell), f.placeholder, kTolerance)) << "in the page list";
        if (!printed.isNull()) {
            EXPECT_TRUE(
                notpictures::IsNear(printed.pixel(ToPrintPixels(centre.x()), ToPrintPixels(centre.y())),
                                    f.placeholder, kTolerance))
                << "exported";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Photos, CraftedPhotoDesign, testing::ValuesIn(namedPhotos()),
                         [](const testing::TestParamInfo<NamedPhoto>& info) {
                             return std::string(info.param.name);
                         });
