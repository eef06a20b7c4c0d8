// The photo pool panel: cell geometry, thumbnails made by the workers, adding and removing photos,
// double-clicking a photo into a frame with the use counts and marks, workers that outlive their
// list, and workers waiting for memory behind a huge decode.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "document/designfile.h"
#include "document/orgphotoobj.h"
#include "mainwindow/mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "platform/decodebudget.h"
#include "platform/threadpool.h"
#include "support/heldbudget.h"
#include "support/messageboxes.h"
#include "support/notpictures.h"
#include "support/pngfiles.h"
#include "support/realfiledialogs.h"

using namespace mwtest;

namespace {

constexpr QRgb kGrey = 0xFF747474;
constexpr QRgb kMarkColour = 0xFF00FF00;

QString writePicture(const QString& path, int w, int h, QRgb colour, const char* format = nullptr)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    EXPECT_TRUE(img.save(path, format, 95)) << path.toStdString();
    return path;
}

class PhotoPool : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The used mark: plain green, so that it is found in the cells.
        QImage mark(24, 24, QImage::Format_ARGB32);
        mark.fill(kMarkColour);
        ASSERT_TRUE(mark.save(install.path(QStringLiteral("arrow.png"))));
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    CDlgChildPhoto& pool() { return dlg->m_dlgPhoto; }
    QListWidget* list() { return pool().List(); }
    QString photoPath(const QString& name) const { return m_photos.path() + QLatin1Char('/') + name; }

    /// Adds photos through the add button and its (scripted) file dialog, then waits for the cells.
    void add(const QStringList& paths)
    {
        startAdding(paths);
        waitForCells();
    }
    void startAdding(const QStringList& paths)
    {
        prompts.files.push_back(paths);
        qobject_cast<QAbstractButton*>(pool().GetDlgItem(1022))->click();
    }
    /// More photos decoded whole (BMP) than the panel has workers, added while a huge decode holds
    /// the memory: returns once every worker waits for its share.
    QStringList addWhileMemoryIsHeld()
    {
        const int workers = threads::PoolSize();
        QStringList paths;
        // BMP photos are decoded whole: at this size each waits for its share of the memory.
        for (int i = 0; i < workers + 2; ++i)
            paths << writePicture(photoPath(QStringLiteral("whole%1.bmp").arg(i)), 1200, 900, qRgb(20, 200, 20),
                                  "BMP");
        startAdding(paths);
        EXPECT_EQ(list()->count(), paths.size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return decodebudget::WaitingForTesting() == workers; }, 20000));
        return paths;
    }
    // QtTest's own checks do not fail a GoogleTest test: the wait's outcome is checked here.
    void waitForCells()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return pool().PendingThumbnails() == 0; }, 20000));
    }

    /// The paths of the pool's photos, in the pool's order.
    QStringList pooledPaths() const
    {
        QStringList paths;
        for (const COrgPhotoObj* r : dlg->m_view.m_pAlbum->m_listPhotos)
            paths << r->m_strPath;
        return paths;
    }

    COrgPhotoObj* record(const QString& path) const
    {
        for (COrgPhotoObj* r : dlg->m_view.m_pAlbum->m_listPhotos)
            if (r->m_strPath == path)
                return r;
        return nullptr;
    }
    QListWidgetItem* itemOf(const QString& path)
    {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text() == path)
                return list()->item(i);
        return nullptr;
    }
    QImage cellOf(const QString& path)
    {
        return itemOf(path)->icon().pixmap(100, 100).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    void doubleClick(const QString& path)
    {
        QListWidgetItem* item = itemOf(path);
        ASSERT_NE(item, nullptr);
        list()->scrollToItem(item);
        usermouse::DoubleClick(list()->viewport(), list()->visualItemRect(item).center());
    }
    void closeDesign()
    {
        CAlbumObj* album = dlg->m_view.m_pAlbum;
        album->DeleteAll();
        delete album;
        delete dlg->m_view.m_pDesign;
        dlg->m_view.m_pAlbum = nullptr;
        dlg->m_view.m_pDesign = nullptr;
    }

    TempInstall install;
    QTemporaryDir m_photos;
};

} // namespace

TEST(PhotoPoolCell, Geometry)
{
    const struct {
        int w, h;
        int fw, fh, x, y, markX, markY;
    } cases[] = {
        {4000, 3000, 100, 74, 0, 13, 80, 67}, {3000, 4000, 75, 100, 12, 0, 67, 80},
        {500, 500, 100, 100, 0, 0, 80, 80},   {1, 1, 100, 100, 0, 0, 80, 80},
        {2000, 1000, 100, 50, 0, 25, 80, 55}, {1, 10000, 0, 100, 50, 0, 30, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const CDlgChildPhoto::CellGeometry g = CDlgChildPhoto::FitPhotoCell(c.w, c.h);
        EXPECT_FLOAT_EQ(g.aspect, static_cast<float>(c.w) / c.h);
        EXPECT_EQ(g.width, c.fw);
        EXPECT_EQ(g.height, c.fh);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.markX, c.markX);
        EXPECT_EQ(g.markY, c.markY);
    }
    // Not measured: a full grey cell with aspect 1.0, never NaN.
    const CDlgChildPhoto::CellGeometry none = CDlgChildPhoto::FitPhotoCell(0, 0);
    EXPECT_EQ(none.aspect, 1.0f);
    EXPECT_EQ(none.markX, 80);
    EXPECT_EQ(none.markY, 80);
}

TEST(PhotoPoolCell, PictureOfAPhotoFile)
{
    QTemporaryDir dir;
    // A 12-megapixel JPEG decodes at the cell's size; the cell is grey around the fitted photo.
    const QString jpeg = writePicture(dir.filePath(QStringLiteral("big.jpg")), 4000, 3000, qRgb(220, 30, 30));
    QImage cell;
    CDlgChildPhoto::CellGeometry g;
    ASSERT_TRUE(CDlgChildPhoto::MakePhotoCell(jpeg, cell, g));
    EXPECT_EQ(cell.size(), QSize(100, 100));
    EXPECT_FLOAT_EQ(g.aspect, 4000.0f / 3000.0f);
    EXPECT_EQ(cell.pixel(50, 12), kGrey);
    EXPECT_EQ(cell.pixel(50, 87), kGrey);
    for (QPoint p : {QPoint(50, 13), QPoint(0, 50), QPoint(99, 86)}) {
        const QRgb c = cell.pixel(p);
        EXPECT_GT(qRed(c), 180) << p.x() << "," << p.y();
        EXPECT_LT(qGreen(c), 70) << p.x() << "," << p.y();
    }

    const QString portrait =
        writePicture(dir.filePath(QStringLiteral("tall.png")), 300, 400, qRgb(0, 0, 255));
    ASSERT_TRUE(CDlgChildPhoto::MakePhotoCell(portrait, cell, g));
    EXPECT_EQ(cell.pixel(11, 50), kGrey);
    EXPECT_EQ(cell.pixel(12, 50), qRgb(0, 0, 255));
    EXPECT_EQ(cell.pixel(86, 50), qRgb(0, 0, 255));
    EXPECT_EQ(cell.pixel(87, 50), kGrey);

    // A file that does not decode: a grey cell and aspect 1.0.
    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    broken.close();
    EXPECT_FALSE(CDlgChildPhoto::MakePhotoCell(broken.fileName(), cell, g));
    EXPECT_EQ(g.aspect, 1.0f);
    EXPECT_EQ(cell.pixel(50, 50), kGrey);
    EXPECT_FALSE(CDlgChildPhoto::MakePhotoCell(dir.filePath(QStringLiteral("missing.jpg")), cell, g));
}

TEST_F(PhotoPool, AddPhotosFillsTheListInTheirOrder)
{
    OpenDesign();
    const QString wide = writePicture(photoPath(QStringLiteral("wide.jpg")), 800, 600, qRgb(200, 40, 40));
    const QString tall = writePicture(photoPath(QStringLiteral("tall.png")), 300, 400, qRgb(40, 40, 200));
    const QString bmp = writePicture(photoPath(QStringLiteral("sq.bmp")), 50, 50, qRgb(40, 200, 40));
    QFile broken(photoPath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xff\xd8 truncated");
    broken.close();

    add({wide, tall, bmp, broken.fileName()});
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    const prompts::FileRequest& request = prompts.fileRequests[0];
    EXPECT_EQ(request.kind, prompts::FileRequest::OpenMany);
    EXPECT_EQ(request.fileName, QStringLiteral("*.jpeg;*.jpg;*.bmp;*.png"));
    EXPECT_TRUE(request.filter.contains(QStringLiteral("*.jpeg")));
    EXPECT_EQ(theApp.m_strLastPhotoFolder, m_photos.path() + QLatin1Char('/'));

    // The file that is not a picture is left out, and the user is told.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("以下文件不是图片，未添加:\n") + broken.fileName());
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
    EXPECT_EQ(prompts.messages[0].buttons, prompts::Ok);
    EXPECT_EQ(prompts.messages[0].icon, prompts::Information);
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(0)->text(), wide);
    EXPECT_EQ(list()->item(2)->text(), bmp);
    EXPECT_EQ(record(broken.fileName()), nullptr);
    EXPECT_FLOAT_EQ(record(wide)->m_fAspect, 800.0f / 600.0f);
    EXPECT_FLOAT_EQ(record(tall)->m_fAspect, 0.75f);
    EXPECT_EQ(record(wide)->m_nUseCount, 0);
    EXPECT_EQ(qRed(cellOf(wide).pixel(50, 50)) > 150, true);

    // A photo whose file is damaged once it is in the pool: a grey cell and the aspect 1.0 when the
    // list is made again.
    QFile damaged(tall);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xff\xd8 truncated");
    damaged.close();

    // The same path again adds nothing; the same file written with other letter case is another photo.
    const QString otherCase = photoPath(QStringLiteral("WIDE.jpg"));
    add({wide, otherCase});
    ASSERT_EQ(dlg->m_view.m_pAlbum->m_listPhotos.size(), 4);
    EXPECT_EQ(list()->count(), 4);
    EXPECT_EQ(list()->item(3)->text(), otherCase);
    EXPECT_FLOAT_EQ(record(tall)->m_fAspect, 1.0f);
    EXPECT_EQ(cellOf(tall).pixel(50, 50), kGrey);
    EXPECT_EQ(cellOf(tall).pixel(0, 0), kGrey);

    // A cancelled dialog changes nothing.
    qobject_cast<QAbstractButton*>(pool().GetDlgItem(1022))->click();
    EXPECT_EQ(list()->count(), 4);
    EXPECT_EQ(prompts.messages.size(), 1);
}

TEST_F(PhotoPool, SeveralPhotosTypedIntoTheRealFileDialogAllReachThePool)
{
    OpenDesign();
    const QStringList photos = {
        writePicture(photoPath(QStringLiteral("landscape.jpg")), 80, 60, qRgb(200, 40, 40)),
        writePicture(photoPath(QStringLiteral("portrait.jpg")), 60, 80, qRgb(40, 200, 40)),
        writePicture(photoPath(QStringLiteral("square.jpg")), 60, 60, qRgb(40, 40, 200)),
        writePicture(photoPath(QStringLiteral("wide.jpg")), 160, 60, qRgb(200, 200, 40)),
    };
    // More in a folder the user goes into by typing its path, then pastes their names at once.
    const QString trip = photoPath(QStringLiteral("旅行"));
    ASSERT_TRUE(QDir().mkdir(trip));
    QString pasted;
    QStringList tripPhotos;
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("旅行 照片 %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        tripPhotos << writePicture(trip + QLatin1Char('/') + name, 60 + 10 * i, 60, qRgb(20 * i, 90, 160));
        pasted += QStringLiteral("\"%1\" ").arg(name);
    }
    const QString savedFolder = theApp.m_strLastPhotoFolder;
    theApp.m_strLastPhotoFolder = m_photos.path() + QLatin1Char('/');
    {
        realdialogs::RealPrompts real;
        auto answer = realdialogs::AnswerFileDialogByName(
            QStringLiteral("\"landscape.jpg\" \"portrait.jpg\" \"square.jpg\" \"wide.jpg\""));
        usermouse::Click(pool().GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
        answer = realdialogs::AnswerFileDialogByName(pasted.trimmed(), true, trip);
        usermouse::Click(pool().GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
    }
    theApp.m_strLastPhotoFolder = savedFolder;
    waitForCells();
    const QStringList pooled = pooledPaths();
    QStringList listed;
    for (int i = 0; i < list()->count(); ++i)
        listed << list()->item(i)->text();
    EXPECT_EQ(pooled.join(QLatin1Char('\n')).toStdString(),
              (photos + tripPhotos).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(listed, pooled);
    EXPECT_TRUE(prompts.fileRequests.isEmpty()); // the real dialog answered, not the script
}

// Every photo of a folder chosen in the real file dialog with the mouse and Ctrl+A reaches the
// pool, however many they are and however long their names: more than Qt's name field holds.
TEST_F(PhotoPool, EveryPhotoSelectedInTheRealFileDialogReachesThePool)
{
    OpenDesign();
    const QByteArray jpeg = notpictures::Encoded(48, 32, qRgb(60, 120, 200), "JPEG");
    const QString folder = photoPath(QStringLiteral("春节"));
    ASSERT_TRUE(QDir().mkdir(folder));
    QStringList photos;
    for (int i = 1; i <= 600; ++i) {
        // 61 characters each.
        photos << folder + QStringLiteral("/2026年春节全家福在外婆家门口拍的照片第%1张_原图_高清_未修改版本_"
                                          "备份_来自妈妈的手机相册_已整理完毕.jpg")
                               .arg(i, 4, 10, QLatin1Char('0'));
        notpictures::WriteBytes(photos.back(), jpeg);
    }
    ASSERT_EQ(QFileInfo(photos.back()).fileName().size(), 61);
    {
        realdialogs::RealPrompts real;
        const auto answer = realdialogs::AnswerFileDialogBySelectingAll(folder, int(photos.size()));
        usermouse::Click(pool().GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
    }
    waitForCells();
    const QStringList pooled = pooledPaths();
    EXPECT_EQ(pooled.size(), photos.size());
    EXPECT_TRUE(pooled == photos) << "not every selected photo reached the pool in the list's order";
    EXPECT_EQ(list()->count(), photos.size());
}

// Photos and a sub-folder selected with a click on the sub-folder and Ctrl+A, the list then sorted
// the other way with a click on its 名称 heading, then 打开 or Enter: every photo reaches the pool,
// names with quotes included, and the sub-folder is left out (the dialog does not go into it).
TEST_F(PhotoPool, PhotosSelectedBesideASubFolderAndSortedAgainAllReachThePool)
{
    OpenDesign();
    const QByteArray jpeg = notpictures::Encoded(48, 32, qRgb(60, 120, 200), "JPEG");
    const QString folder = photoPath(QStringLiteral("混合"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("/子 文件夹")));
    QStringList photos;
    for (const QString& name : {QStringLiteral("qa.jpg"), QStringLiteral("say \"hi\".jpg"), QStringLiteral("qb.jpg"),
                                QStringLiteral("照片 1.jpg"), QStringLiteral("照片 2.jpg"), QStringLiteral("照片 3.jpg")})
        photos << notpictures::WriteBytes(folder + QLatin1Char('/') + name, jpeg);
    using realdialogs::AcceptBy;
    const struct {
        bool sortAgain;
        AcceptBy accept;
    } cases[] = {{false, AcceptBy::Button}, {true, AcceptBy::Button}, {false, AcceptBy::Enter}, {true, AcceptBy::Enter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sortAgain ? "sorted again, " : "") + (c.accept == AcceptBy::Enter ? "Enter" : "打开"));
        {
            realdialogs::RealPrompts real;
            const auto answer = realdialogs::AnswerFileDialogBySelectingAll(folder, int(photos.size()) + 1, c.sortAgain,
                                                                            c.accept, QStringLiteral("子 文件夹"));
            usermouse::Click(pool().GetDlgItem(1022));
            EXPECT_TRUE(answer->answered);
        }
        waitForCells();
        QStringList pooled = pooledPaths();
        pooled.sort();
        QStringList expected = photos;
        expected.sort();
        EXPECT_EQ(pooled.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(list()->count(), photos.size());
        // Empty again for the second choice.
        qDeleteAll(dlg->m_view.m_pAlbum->m_listPhotos);
        dlg->m_view.m_pAlbum->m_listPhotos.clear();
    }
}

// Files typed, then pasted, into the real file dialog of the add button, pictures and files that are
// not pictures mixed: the pictures reach the pool in their order, and one message for each choice
// names exactly the files left out (of many, the first ten and how many in all). A JPEG file cut in
// its pixel data is a picture: it is added and shows the part that is there.
TEST_F(PhotoPool, FilesThatAreNotPicturesAreLeftOutWithOneMessage)
{
    OpenDesign();
    const QString folder = m_photos.path() + QLatin1Char('/');
    const notpictures::Files bad = notpictures::Write(folder);
    const QString landscape =
        writePicture(photoPath(QStringLiteral("landscape.jpg")), 80, 60, qRgb(200, 40, 40));
    const QString portrait =
        writePicture(photoPath(QStringLiteral("portrait.png")), 60, 80, qRgb(40, 200, 40), "PNG");
    const QString square =
        writePicture(photoPath(QStringLiteral("square.bmp")), 60, 60, qRgb(40, 40, 200), "BMP");
    const QString half = notpictures::WriteCutInItsPixels(photoPath(QStringLiteral("half.jpg")));

    // Many, in a folder the user goes into by typing its name, then pastes their names at once.
    ASSERT_TRUE(QDir().mkdir(photoPath(QStringLiteral("很多"))));
    const notpictures::Many many =
        notpictures::WriteMany(photoPath(QStringLiteral("很多/")), [](const QString& path, int i) {
            writePicture(path, 40 + i, 30, qRgb(20 * i, 90, 160));
        });

    const QString savedFolder = theApp.m_strLastPhotoFolder;
    theApp.m_strLastPhotoFolder = folder;
    realdialogs::MessageBoxes boxes;
    {
        realdialogs::RealPrompts real;
        auto answer = realdialogs::AnswerFileDialogByName(notpictures::TypedNames());
        usermouse::Click(pool().GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
        ASSERT_EQ(boxes.shown().size(), 1);
        answer = realdialogs::AnswerFileDialogByName(many.pasted, true, QStringLiteral("很多"));
        usermouse::Click(pool().GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
    }
    theApp.m_strLastPhotoFolder = savedFolder;
    waitForCells();

    notpictures::ExpectRefusals(boxes, bad, many.refused);

    const QStringList pooled = pooledPaths();
    QStringList listed;
    for (int i = 0; i < list()->count(); ++i)
        listed << list()->item(i)->text();
    const QStringList pictures = QStringList{landscape, portrait, half, square} + many.photos;
    EXPECT_EQ(pooled.join(QLatin1Char('\n')).toStdString(), pictures.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(listed, pooled);
    EXPECT_FLOAT_EQ(record(portrait)->m_fAspect, 0.75f);

    // The cut photo: its top rows as they were, the rest grey as the decoder leaves it; in a frame
    // the same, not an empty frame.
    const QImage cell = cellOf(half);
    EXPECT_EQ(cell.pixel(50, 13), kGrey); // 100 x 72 at (0, 14)
    EXPECT_TRUE(notpictures::Near(cell.pixel(50, 15), qRgb(200, 40, 40))) << std::hex << cell.pixel(50, 15);
    EXPECT_TRUE(notpictures::Near(cell.pixel(50, 80), qRgb(128, 128, 128))) << std::hex << cell.pixel(50, 80);
    dlg->m_view.m_fZoom = 0.3f;
    auto* frame = new CDrawPhotoObj;
    frame->m_wi = frame->m_pwi = 1000;
    frame->m_hei = frame->m_phei = 720;
    Select({frame});
    doubleClick(half);
    ASSERT_EQ(frame->photopath, half);
    const QImage shown = frame->m_imgDisplay.qimage();
    ASSERT_FALSE(shown.isNull());
    const QRgb top = shown.pixel(shown.width() / 2, 2);
    const QRgb bottom = shown.pixel(shown.width() / 2, shown.height() - 3);
    EXPECT_TRUE(notpictures::Near(top, qRgb(200, 40, 40))) << std::hex << top;
    EXPECT_TRUE(notpictures::Near(bottom, qRgb(128, 128, 128))) << std::hex << bottom;
}

TEST_F(PhotoPool, DoubleClickPutsThePhotoIntoTheFrameAndCountsUses)
{
    OpenDesign();
    dlg->m_view.m_fZoom = 0.3f;
    const QString a = writePicture(photoPath(QStringLiteral("a.jpg")), 400, 300, qRgb(200, 40, 40));
    const QString b = writePicture(photoPath(QStringLiteral("b.jpg")), 300, 400, qRgb(40, 40, 200));
    add({a, b});

    // A frame showing b is selected: it takes a, b loses a use (not below 0), a gains one.
    auto* frame = new CDrawPhotoObj;
    frame->m_xoffset = frame->m_pxoffset = 100;
    frame->m_yoffset = frame->m_pyoffset = 100;
    frame->m_wi = frame->m_pwi = 600;
    frame->m_hei = frame->m_phei = 600;
    frame->photopath = b;
    Select({frame});
    doubleClick(a);
    EXPECT_EQ(frame->photopath, a);
    EXPECT_EQ(frame->m_pwi, 800); // the photo covers the frame
    EXPECT_EQ(record(a)->m_nUseCount, 1);
    EXPECT_EQ(record(b)->m_nUseCount, 0);
    EXPECT_EQ(dlg->m_view.m_pPage->m_listObjects.size(), 1);
    // The used mark in the bottom-right corner inside the photo (100 x 74 at (0, 13): mark at (80, 67)).
    EXPECT_EQ(cellOf(a).pixel(90, 77), kMarkColour);
    EXPECT_NE(cellOf(b).pixel(77, 90), kMarkColour) << "no mark on an unused photo";

    // Its own photo again: one use off, one on.
    doubleClick(a);
    EXPECT_EQ(record(a)->m_nUseCount, 1);

    // Two photos selected: a new photo object is added and becomes the selection.
    auto* second = new CDrawPhotoObj;
    Select({second});
    ASSERT_EQ(dlg->m_view.m_pPage->m_listSelected.size(), 2);
    doubleClick(b);
    CPageObj* page = dlg->m_view.m_pPage;
    ASSERT_EQ(page->m_listObjects.size(), 3);
    auto* added = dynamic_cast<CDrawPhotoObj*>(page->m_listObjects.last());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->photopath, b);
    EXPECT_EQ(page->m_listSelected, QList<CDrawObj*>{added});
    EXPECT_TRUE(added->m_imgDisplay.IsValid());
    EXPECT_EQ(record(b)->m_nUseCount, 1);
    EXPECT_EQ(cellOf(b).pixel(77, 90), kMarkColour);

    // A top-locked object stays last when a photo is added.
    frame->m_locktop = 1;
    page->SelectObject(nullptr);
    doubleClick(b);
    EXPECT_EQ(page->m_listObjects.size(), 4);
    EXPECT_EQ(page->m_listObjects.last(), frame);
    EXPECT_EQ(record(b)->m_nUseCount, 2);

    // Uses taken away by the other commands; never below 0, and the mark goes with the last one.
    for (int i = 0; i < 3; ++i)
        pool().MarkPhotoUsed(b, 0);
    EXPECT_EQ(record(b)->m_nUseCount, 0);
    EXPECT_NE(cellOf(b).pixel(77, 90), kMarkColour);
    pool().MarkPhotoUsed(photoPath(QStringLiteral("A.jpg")), 1); // not in the pool: nothing
    EXPECT_EQ(record(a)->m_nUseCount, 1);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(PhotoPool, TheUsedMarkLetsThePhotoThroughItsTransparentColour)
{
    // A mark of 16 bits per sample with one pixel of its transparent colour.
    {
        QFile mark(install.path(QStringLiteral("arrow.png")));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(pngfiles::keyedSixteenBit(20, 20, kMarkColour, 5, 5));
    }
    OpenDesign();
    dlg->m_view.m_fZoom = 0.3f;
    const QString a = writePicture(photoPath(QStringLiteral("a.png")), 400, 300, qRgb(200, 40, 40), "PNG");
    add({a});
    auto* frame = new CDrawPhotoObj;
    frame->m_wi = frame->m_pwi = 600;
    frame->m_hei = frame->m_phei = 600;
    Select({frame});
    doubleClick(a);
    ASSERT_EQ(record(a)->m_nUseCount, 1);

    // The mark's 20 x 20 pixels at (80, 67) of the cell: the photo shows through the one pixel.
    const QImage cell = cellOf(a);
    int photo = 0, mark = 0;
    for (int y = 67; y < 87; ++y)
        for (int x = 80; x < 100; ++x) {
            photo += cell.pixel(x, y) == qRgb(200, 40, 40);
            mark += cell.pixel(x, y) == kMarkColour;
        }
    EXPECT_EQ(photo, 1);
    EXPECT_EQ(cell.pixel(85, 72), qRgb(200, 40, 40));
    EXPECT_EQ(mark, 20 * 20 - 3) << "two pixels differ from the transparent colour in one byte";
    EXPECT_EQ(cell.pixel(86, 72), qRgb(18, 86, 154));
}

TEST_F(PhotoPool, RemovingPhotos)
{
    OpenDesign();
    const QString a = writePicture(photoPath(QStringLiteral("a.png")), 40, 30, qRgb(1, 2, 3));
    const QString b = writePicture(photoPath(QStringLiteral("b.png")), 40, 30, qRgb(1, 2, 3));
    const QString c = writePicture(photoPath(QStringLiteral("c.png")), 40, 30, qRgb(1, 2, 3));
    add({a, b, c});
    auto* placed = new CDrawPhotoObj;
    placed->photopath = b;
    Select({placed});

    // One photo, from the context menu.
    list()->setCurrentItem(itemOf(b));
    QAction* remove = pool().ContextMenu()->actions().value(0);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("移  除"));
    prompts.answers.push_back(prompts::IdCancel);
    QTimer::singleShot(0, pool().ContextMenu(), [&] {
        remove->trigger();
        pool().ContextMenu()->close();
    });
    pool().OnRClickPhoto(list()->visualItemRect(itemOf(b)).center());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("您确定移除照片[%1]吗?").arg(b));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
    EXPECT_EQ(prompts.messages[0].buttons, prompts::OkCancel);
    EXPECT_EQ(prompts.messages[0].icon, prompts::Question);
    EXPECT_EQ(list()->count(), 3);

    prompts.answers.push_back(prompts::IdOk);
    pool().OnRemovePhoto();
    EXPECT_EQ(list()->count(), 2);
    EXPECT_EQ(record(b), nullptr);
    EXPECT_EQ(placed->photopath, b); // the photo on the page keeps its path

    // Without a selection the right click shows nothing.
    list()->clearSelection();
    pool().OnRClickPhoto(QPoint(1, 1));
    EXPECT_EQ(prompts.messages.size(), 2);

    // All photos.
    prompts.answers.push_back(prompts::IdCancel);
    qobject_cast<QAbstractButton*>(pool().GetDlgItem(1206))->click();
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("您确定移除全部照片吗?"));
    EXPECT_EQ(list()->count(), 2);
    prompts.answers.push_back(prompts::IdOk);
    qobject_cast<QAbstractButton*>(pool().GetDlgItem(1206))->click();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(dlg->m_view.m_pAlbum->m_listPhotos.isEmpty());
    // An empty list asks nothing.
    const qsizetype asked = prompts.messages.size();
    qobject_cast<QAbstractButton*>(pool().GetDlgItem(1206))->click();
    EXPECT_EQ(prompts.messages.size(), asked);
}

// A page deleted through the page list takes its photos' uses with it: afterwards each photo's
// count is the number of its photo objects on the pages left, and only those photos are marked.
TEST_F(PhotoPool, DeletingAPageGivesBackTheUsesOfItsPhotos)
{
    OpenDesign();
    CAlbumObj* album = dlg->m_view.m_pAlbum;
    album->AddPage(QStringLiteral("p2"), 2000, 1000);
    dlg->RebuildPageList();
    auto* pages = qobject_cast<QListWidget*>(dlg->GetDlgItem(1000));
    ASSERT_NE(pages, nullptr);
    // On both pages; twice on the last page only; on the first page only; on no page.
    const QString both = writePicture(photoPath(QStringLiteral("both.jpg")), 400, 300, qRgb(200, 40, 40));
    const QString twice = writePicture(photoPath(QStringLiteral("twice.jpg")), 400, 300, qRgb(40, 200, 40));
    const QString first = writePicture(photoPath(QStringLiteral("first.jpg")), 400, 300, qRgb(40, 40, 200));
    const QString none = writePicture(photoPath(QStringLiteral("none.jpg")), 400, 300, qRgb(200, 200, 40));
    add({both, twice, first, none});

    // Each photo goes onto the page shown as a new photo object: a click beside the photos first
    // leaves nothing selected, so the double click does not replace the photo placed before.
    auto place = [&](const QString& path) {
        CRect corner = CRect::FromSize(dlg->m_view.m_pPage->m_ptOrigin.x() + 30,
                                       dlg->m_view.m_pPage->m_ptOrigin.y() + 30, 1, 1);
        dlg->m_view.PageToClient(corner);
        usermouse::Click(&dlg->m_view, QPoint(corner.left, corner.top));
        ASSERT_TRUE(dlg->m_view.m_pPage->m_listSelected.isEmpty());
        doubleClick(path);
    };
    auto showPage = [&](int row) {
        usermouse::DoubleClick(pages->viewport(), pages->visualItemRect(pages->item(row)).center());
        ASSERT_EQ(dlg->m_view.m_pPage, album->m_listPages[row]);
    };
    showPage(0);
    place(both);
    place(first);
    showPage(1);
    place(both);
    place(twice);
    place(twice);
    ASSERT_EQ(album->m_listPages[1]->m_listObjects.size(), 3);
    ASSERT_EQ(record(both)->m_nUseCount, 2);
    ASSERT_EQ(record(twice)->m_nUseCount, 2);

    ChoosePageMenu(*dlg, 1, 32773);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("您确定删除页面[p2]吗?"));
    ASSERT_EQ(album->m_listPages.size(), 1);

    const struct {
        const QString& path;
        int uses;
    } expected[] = {{both, 1}, {twice, 0}, {first, 1}, {none, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path.toStdString());
        int onPages = 0;
        for (const CPageObj* page : album->m_listPages)
            for (const CDrawObj* o : page->m_listObjects)
                onPages += o->IsPhotoObject() && static_cast<const CDrawPhotoObj*>(o)->photopath == e.path;
        EXPECT_EQ(onPages, e.uses);
        EXPECT_EQ(record(e.path)->m_nUseCount, e.uses);
        // The mark in the bottom-right corner inside the photo (100 x 74 at (0, 13): mark at (80, 67)).
        EXPECT_EQ(cellOf(e.path).pixel(90, 77) == kMarkColour, e.uses > 0);
    }
}

TEST_F(PhotoPool, RefusedWithoutADesign)
{
    pool().RefreshPhotoList();
    qobject_cast<QAbstractButton*>(pool().GetDlgItem(1022))->click();
    qobject_cast<QAbstractButton*>(pool().GetDlgItem(1206))->click();
    ASSERT_EQ(prompts.messages.size(), 3);
    for (const prompts::Message& m : prompts.messages) {
        EXPECT_EQ(m.text, QStringLiteral("无法执行指定操作!"));
        EXPECT_EQ(m.caption, QStringLiteral("Information!"));
        EXPECT_EQ(m.icon, prompts::Information);
    }
    EXPECT_TRUE(prompts.fileRequests.isEmpty());
}

TEST_F(PhotoPool, ARefreshDropsTheResultsOfTheOneBefore)
{
    OpenDesign();
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << writePicture(photoPath(QStringLiteral("p%1.jpg").arg(i)), 1200, 900, qRgb(10 * i, 100, 100));
    for (const QString& p : paths) {
        auto* r = new COrgPhotoObj;
        r->m_strPath = p;
        dlg->m_view.m_pAlbum->m_listPhotos.append(r);
    }
    pool().RefreshPhotoList();
    pool().RefreshPhotoList();
    QSignalSpy added(&pool(), &CDlgChildPhoto::thumbnailAdded);
    waitForCells();
    QTest::qWait(50); // anything of the first refresh still on its way
    EXPECT_EQ(added.size(), paths.size());
    ASSERT_EQ(list()->count(), paths.size());
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(list()->item(i)->text(), paths[i]);
}

TEST_F(PhotoPool, WorkersOutliveAClosedDesignAndTheWindow)
{
    OpenDesign();
    const QString big = writePicture(photoPath(QStringLiteral("big.jpg")), 3000, 2000, qRgb(90, 90, 200));
    for (int i = 0; i < 40; ++i) {
        const QString copy = photoPath(QStringLiteral("c%1.jpg").arg(i));
        ASSERT_TRUE(QFile::copy(big, copy));
        auto* r = new COrgPhotoObj;
        r->m_strPath = copy;
        dlg->m_view.m_pAlbum->m_listPhotos.append(r);
    }
    pool().RefreshPhotoList();
    ASSERT_EQ(list()->count(), 40);
    QTest::qWait(5); // some workers are decoding now
    closeDesign();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(pool().PendingThumbnails(), 0);
    QTest::qWait(300);
    EXPECT_EQ(list()->count(), 0);

    // A new design refilled while old results may still arrive.
    OpenDesign();
    auto* r = new COrgPhotoObj;
    r->m_strPath = big;
    dlg->m_view.m_pAlbum->m_listPhotos.append(r);
    pool().RefreshPhotoList();
    waitForCells();
    EXPECT_EQ(list()->count(), 1);
    EXPECT_FLOAT_EQ(r->m_fAspect, 1.5f);

    // The window goes while its workers run.
    for (int i = 0; i < 40; ++i) {
        auto* copy = new COrgPhotoObj;
        copy->m_strPath = photoPath(QStringLiteral("c%1.jpg").arg(i));
        dlg->m_view.m_pAlbum->m_listPhotos.append(copy);
    }
    pool().RefreshPhotoList();
    QTest::qWait(5);
    dlg.reset();
    QTest::qWait(50);
}

// While a huge photo's decode holds more than the whole decode budget (the test holds it), a
// photo put onto the page, the next design's page and the next design's thumbnails are there
// before it ends; the old design's decodes waiting for memory give up.
TEST_F(PhotoPool, AHugeDecodeHoldsUpNeitherTheWindowNorTheNextDesign)
{
    OpenDesign();
    dlg->m_view.m_fZoom = 0.3f;
    HeldBudget hold;
    const QStringList waiting = addWhileMemoryIsHeld();

    doubleClick(waiting[0]);
    const CPageObj* page = dlg->m_view.m_pPage;
    ASSERT_EQ(page->m_listObjects.size(), 1);
    auto* placed = dynamic_cast<CDrawPhotoObj*>(page->m_listObjects.first());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->m_imgPreview.qimage().size(), QSize(800, 599)); // 800 / (4 / 3), truncated
    EXPECT_TRUE(hold.StillHeld());

    // A design whose first page shows six photos decoded whole, loaded by the window's thread and
    // its helpers.
    const QString designPath = m_photos.path() + QStringLiteral("/next.lkc");
    {
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        CPageObj* first = album.AddPage(QStringLiteral("一"), 3000, 2000);
        for (int i = 0; i < 6; ++i) {
            auto* photo = new CDrawPhotoObj;
            photo->m_xoffset = photo->m_pxoffset = 100 + 950 * (i % 3);
            photo->m_yoffset = photo->m_pyoffset = 100 + 900 * (i / 3);
            photo->m_wi = photo->m_pwi = 900;
            photo->m_hei = photo->m_phei = 600;
            photo->photopath = writePicture(photoPath(QStringLiteral("page%1.bmp").arg(i)), 80, 60,
                                            qRgb(200, 20, 20), "BMP");
            first->m_listObjects.append(photo);
        }
        theApp.m_strDesignSource = QStringLiteral("client"); // whole photo paths
        const bool saved = SaveDesignFile(designPath, design);
        theApp.m_strDesignSource = QStringLiteral("system");
        album.DeleteAllPages();
        ASSERT_TRUE(saved);
    }
    prompts.answers.push_back(prompts::IdCancel); // the open design is not saved
    prompts.files.push_back({designPath});
    dlg->OnOpenDesign();
    page = dlg->m_view.m_pPage;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_listObjects.size(), 6);
    for (CDrawObj* o : page->m_listObjects)
        EXPECT_EQ(static_cast<CDrawPhotoObj*>(o)->m_imgPreview.qimage().size(), QSize(800, 599));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(decodebudget::WaitingForTesting(), 0);
    EXPECT_TRUE(hold.StillHeld());

    // JPEG photos are decoded at the cells' size: their small shares of the memory are taken at once.
    QStringList next;
    for (int i = 0; i < threads::PoolSize() + 2; ++i)
        next << writePicture(photoPath(QStringLiteral("next%1.jpg").arg(i)), 300, 400, qRgb(20, 20, 200));
    add(next);
    ASSERT_EQ(list()->count(), next.size());
    for (const QString& path : next)
        EXPECT_FLOAT_EQ(record(path)->m_fAspect, 0.75f);
    EXPECT_TRUE(hold.StillHeld());
}

TEST_F(PhotoPool, ClosingTheWindowDoesNotWaitForDecodesWaitingForMemory)
{
    OpenDesign();
    HeldBudget hold;
    addWhileMemoryIsHeld();
    prompts.answers = {prompts::IdOk, prompts::IdCancel}; // quit, without saving
    dlg->close();
    EXPECT_EQ(prompts.messages.size(), 2);
    EXPECT_EQ(decodebudget::WaitingForTesting(), 0);
    dlg.reset();
    EXPECT_TRUE(hold.StillHeld());
}
