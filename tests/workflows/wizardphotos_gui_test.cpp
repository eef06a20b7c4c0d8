// The wizard's photos page: adding, removing, thumbnails made by workers and measured ratios, and
// workers waiting for memory behind a huge decode.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include "document/orgphotoobj.h"
#include "panels/photothumb.h"
#include "platform/decodebudget.h"
#include "support/heldbudget.h"
#include "support/messageboxes.h"
#include "support/notpictures.h"
#include "support/realfiledialogs.h"
#include "wizardfixture.h"
#include "workflows/childdlgnewdsgaddphoto.h"
#include "workflows/wizardtiles.h"

namespace {

using namespace wiztest;

class PhotosPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = std::make_unique<CChildDlgNewDsgAddPhoto>();
        page->OnInitDialog();
        page->resize(900, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        theApp.m_strLastPhotoFolder.clear();
    }
    QString Photo(const QString& name, int w, int h, QColor colour = QColor(200, 40, 40))
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(WritePhoto(path, w, h, colour));
        return path;
    }
    void Add(const QStringList& paths)
    {
        prompts.files.push_back(paths);
        ClickButton(page->GetDlgItem(1022));
    }
    void Wait()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsLoadingThumbnails(); }, 20000));
    }
    QStringList Listed() const
    {
        QStringList texts;
        for (int i = 0; i < page->m_listCtrl->count(); ++i)
            texts << page->m_listCtrl->item(i)->text();
        return texts;
    }
    QStringList Records() const
    {
        QStringList paths;
        for (const COrgPhotoObj* p : page->m_listPhotos)
            paths << p->m_strPath;
        return paths;
    }
    QImage Tile(int row) const { return page->m_listCtrl->item(row)->icon().pixmap(150, 150).toImage(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<CChildDlgNewDsgAddPhoto> page;
};

TEST_F(PhotosPage, AddingSkipsListedPathsAndRebuildsAllThumbnails)
{
    const QString a = Photo(QStringLiteral("a.png"), 40, 30);
    const QString b = Photo(QStringLiteral("b.png"), 30, 40);
    const QString c = Photo(QStringLiteral("c.png"), 30, 30);
    const QString upper = Photo(QStringLiteral("B.png"), 30, 40);
    Add({a, b});
    Wait();
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    const prompts::FileRequest& request = prompts.fileRequests[0];
    EXPECT_EQ(request.kind, prompts::FileRequest::OpenMany);
    EXPECT_TRUE(request.folder.isEmpty());
    EXPECT_EQ(request.filter, QStringLiteral("图像文件(*.jpeg *.jpg *.bmp *.png)"));
    EXPECT_EQ(theApp.m_strLastPhotoFolder, dir.path() + QLatin1Char('/'));

    Add({c, b, upper});                      // b is listed; B differs in case only and is another path
    EXPECT_EQ(page->m_listCtrl->count(), 0); // every thumbnail is made anew
    Wait();
    EXPECT_EQ(prompts.fileRequests[1].folder, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(Records(), QStringList({a, b, c, upper}));
    EXPECT_EQ(Listed(), Records());
    EXPECT_TRUE(page->IsPhotoListed(upper));
    EXPECT_FALSE(page->IsPhotoListed(dir.path() + QStringLiteral("/./a.png")));

    // Cancelling the dialog adds nothing.
    Add({});
    EXPECT_EQ(page->m_listPhotos.size(), 4);
    EXPECT_EQ(page->m_listCtrl->count(), 4);
}

TEST_F(PhotosPage, SeveralPhotosTypedIntoTheRealFileDialogAreAllListed)
{
    const QStringList photos = {
        Photo(QStringLiteral("landscape.jpg"), 80, 60),
        Photo(QStringLiteral("portrait.jpg"), 60, 80),
        Photo(QStringLiteral("square.jpg"), 60, 60),
        Photo(QStringLiteral("wide.jpg"), 160, 60),
    };
    // More in a folder the user goes into by typing its name, then pastes their names at once.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("旅行")));
    QString pasted;
    QStringList tripPhotos;
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("旅行 照片 %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        tripPhotos << Photo(QStringLiteral("旅行/") + name, 60 + 10 * i, 60);
        pasted += QStringLiteral("\"%1\" ").arg(name);
    }
    theApp.m_strLastPhotoFolder = dir.path() + QLatin1Char('/');
    {
        realdialogs::RealPrompts real;
        auto answer = realdialogs::AnswerFileDialogByName(
            QStringLiteral("\"landscape.jpg\" \"portrait.jpg\" \"square.jpg\" \"wide.jpg\""));
        ClickButton(page->GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
        Wait();
        answer = realdialogs::AnswerFileDialogByName(pasted.trimmed(), true, QStringLiteral("旅行"));
        ClickButton(page->GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
    }
    Wait();
    EXPECT_EQ(Records(), photos + tripPhotos);
    EXPECT_EQ(Listed(), photos + tripPhotos);
    EXPECT_TRUE(prompts.fileRequests.isEmpty()); // the real dialog answered, not the script
}

// Every photo of a folder chosen in the real file dialog with the mouse and Ctrl+A is listed,
// however many they are: more names than Qt's name field holds.
TEST_F(PhotosPage, EveryPhotoSelectedInTheRealFileDialogIsListed)
{
    const QByteArray jpeg = notpictures::Encoded(32, 48, qRgb(200, 120, 60), "JPEG");
    const QString folder = dir.path() + QStringLiteral("/DCIM");
    ASSERT_TRUE(QDir().mkdir(folder));
    QStringList photos;
    for (int i = 1; i <= 1300; ++i) {
        photos << folder + QStringLiteral("/IMG_20261213_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        notpictures::WriteBytes(photos.back(), jpeg);
    }
    theApp.m_strLastPhotoFolder = dir.path() + QLatin1Char('/');
    {
        realdialogs::RealPrompts real;
        const auto answer = realdialogs::AnswerFileDialogBySelectingAll(folder, int(photos.size()));
        ClickButton(page->GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
    }
    Wait();
    EXPECT_EQ(Records().size(), photos.size());
    EXPECT_TRUE(Records() == photos) << "not every selected photo was listed in the list's order";
    EXPECT_EQ(page->m_listCtrl->count(), photos.size());
}

// Photos and a sub-folder selected with a click on the sub-folder and Ctrl+A, the list then sorted
// the other way with a click on its 名称 heading, then 打开 or Enter: every photo is listed, names
// with quotes included, and the sub-folder is left out (the dialog does not go into it).
TEST_F(PhotosPage, PhotosSelectedBesideASubFolderAndSortedAgainAreAllListed)
{
    const QByteArray jpeg = notpictures::Encoded(32, 48, qRgb(200, 120, 60), "JPEG");
    theApp.m_strLastPhotoFolder = dir.path() + QLatin1Char('/');
    using realdialogs::AcceptBy;
    const struct {
        const char* folder; // a folder of its own: photos listed once are not listed again
        bool sortAgain;
        AcceptBy accept;
    } cases[] = {
        {"混合", false, AcceptBy::Button},
        {"再排序", true, AcceptBy::Button},
        {"混合 回车", false, AcceptBy::Enter},
        {"再排序 回车", true, AcceptBy::Enter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = dir.path() + QLatin1Char('/') + QString::fromUtf8(c.folder);
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("/子 文件夹")));
        QStringList photos;
        for (const QString& name :
             {QStringLiteral("qa.jpg"), QStringLiteral("say \"hi\".jpg"), QStringLiteral("qb.jpg"),
              QStringLiteral("照片 1.jpg"), QStringLiteral("照片 2.jpg"), QStringLiteral("照片 3.jpg")})
            photos << notpictures::WriteBytes(folder + QLatin1Char('/') + name, jpeg);
        const QStringList before = Records();
        {
            realdialogs::RealPrompts real;
            const auto answer = realdialogs::AnswerFileDialogBySelectingAll(folder, int(photos.size()) + 1, c.sortAgain,
                                                                            c.accept, QStringLiteral("子 文件夹"));
            ClickButton(page->GetDlgItem(1022));
            EXPECT_TRUE(answer->answered);
        }
        Wait();
        QStringList added = Records().mid(before.size());
        added.sort();
        photos.sort();
        EXPECT_EQ(added.join(QLatin1Char('\n')).toStdString(), photos.join(QLatin1Char('\n')).toStdString());
    }
}

// Files typed, then pasted, into the real file dialog of the add button, pictures and files that are
// not pictures mixed: the pictures are listed in their order, and one message for each choice
// names exactly the files left out (of many, the first ten and how many in all). A JPEG file cut in
// its pixel data is a picture: it is listed, with the part that is there.
TEST_F(PhotosPage, FilesThatAreNotPicturesAreLeftOutWithOneMessage)
{
    const QString folder = dir.path() + QLatin1Char('/');
    const notpictures::Files bad = notpictures::Write(folder);
    const QString landscape = Photo(QStringLiteral("landscape.jpg"), 80, 60);
    const QString portrait = Photo(QStringLiteral("portrait.png"), 60, 80);
    const QString square = Photo(QStringLiteral("square.bmp"), 60, 60);
    const QString half = notpictures::WriteCutInItsPixels(folder + QStringLiteral("half.jpg"));

    // Many, in a folder the user goes into by typing its name, then pastes their names at once.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("很多")));
    const notpictures::Many many = notpictures::WriteMany(
        folder + QStringLiteral("很多/"), [](const QString& path, int i) { EXPECT_TRUE(WritePhoto(path, 40 + i, 30)); });

    theApp.m_strLastPhotoFolder = folder;
    realdialogs::MessageBoxes boxes;
    {
        realdialogs::RealPrompts real;
        auto answer = realdialogs::AnswerFileDialogByName(notpictures::TypedNames());
        ClickButton(page->GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
        ASSERT_EQ(boxes.shown().size(), 1);
        Wait();
        answer = realdialogs::AnswerFileDialogByName(many.pasted, true, QStringLiteral("很多"));
        ClickButton(page->GetDlgItem(1022));
        EXPECT_TRUE(answer->answered);
    }
    Wait();

    notpictures::ExpectRefusals(boxes, bad, many.refused);
    const QStringList pictures = QStringList{landscape, portrait, half, square} + many.photos;
    EXPECT_EQ(Records().join(QLatin1Char('\n')).toStdString(),
              pictures.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(Listed(), Records());
    EXPECT_FLOAT_EQ(page->m_listPhotos[1]->m_fAspect, 0.75f);

    // The cut photo (400 x 288: a 150 x 108 area from y 21): its top rows as they were, the rest
    // grey as the decoder leaves it.
    EXPECT_FLOAT_EQ(page->m_listPhotos[2]->m_fAspect, 400.0f / 288.0f);
    const QImage tile = Tile(2);
    EXPECT_EQ(tile.pixel(75, 20), 0xFF747474u);
    EXPECT_TRUE(notpictures::Near(tile.pixel(75, 22), qRgb(200, 40, 40))) << std::hex << tile.pixel(75, 22);
    EXPECT_TRUE(notpictures::Near(tile.pixel(75, 120), qRgb(128, 128, 128)))
        << std::hex << tile.pixel(75, 120);
}

TEST_F(PhotosPage, TilesAndRatios)
{
    const QString portrait = Photo(QStringLiteral("portrait.png"), 800, 1200, QColor(10, 200, 30));
    const QString landscape = Photo(QStringLiteral("landscape.png"), 1200, 800, QColor(10, 30, 200));
    const QString jpeg = Photo(QStringLiteral("wide.jpg"), 1600, 900);
    const QString broken = Photo(QStringLiteral("broken.jpg"), 40, 30);
    Add({portrait, landscape, jpeg, broken});
    Wait();
    // Damaged once it is listed: its tile is made again when more photos are added.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8 not a photo");
    f.close();
    Add({Photo(QStringLiteral("more.png"), 40, 30)});
    Wait();
    ASSERT_EQ(page->m_listCtrl->count(), 5);
    EXPECT_TRUE(prompts.messages.isEmpty());
    const QRgb grey = 0xFF747474;

    // 800 x 1200: a 100 x 150 area from x 25.
    QImage tile = Tile(0);
    ASSERT_EQ(tile.size(), QSize(150, 150));
    EXPECT_EQ(tile.pixel(24, 75), grey);
    EXPECT_EQ(tile.pixel(25, 75), qRgb(10, 200, 30));
    EXPECT_EQ(tile.pixel(124, 0), qRgb(10, 200, 30));
    EXPECT_EQ(tile.pixel(125, 75), grey);
    EXPECT_FLOAT_EQ(page->m_listPhotos[0]->m_fAspect, 800.0f / 1200.0f);

    // 1200 x 800: a 150 x 100 area from y 25.
    tile = Tile(1);
    EXPECT_EQ(tile.pixel(75, 24), grey);
    EXPECT_EQ(tile.pixel(75, 25), qRgb(10, 30, 200));
    EXPECT_EQ(tile.pixel(0, 124), qRgb(10, 30, 200));
    EXPECT_EQ(tile.pixel(75, 125), grey);
    EXPECT_FLOAT_EQ(page->m_listPhotos[1]->m_fAspect, 1.5f);

    EXPECT_FLOAT_EQ(page->m_listPhotos[2]->m_fAspect, 1600.0f / 900.0f);

    // No longer decodable: listed with a plain tile and the ratio 1.0, not a ratio that is not a
    // number.
    tile = Tile(3);
    EXPECT_EQ(tile.pixel(75, 75), grey);
    EXPECT_EQ(tile.pixel(0, 0), grey);
    EXPECT_EQ(page->m_listPhotos[3]->m_fAspect, 1.0f);
    EXPECT_EQ(page->m_listCtrl->item(3)->text(), broken);
}

TEST_F(PhotosPage, FitRule)
{
    const struct {
        int w, h;
        QSize fitted;
    } rows[] = {
        {800, 1200, {100, 150}}, {1200, 800, {150, 100}}, {1000, 1000, {150, 150}},
        {3, 1000, {0, 150}},     {1000, 3, {150, 0}},     {4000, 3000, {150, 112}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(photothumb::Fit(r.w, r.h, 150), r.fitted) << r.w << "x" << r.h;
}

TEST_F(PhotosPage, RemoveSelectedAsksWithThePath)
{
    const QString a = Photo(QStringLiteral("a.png"), 40, 30);
    const QString b = Photo(QStringLiteral("b.png"), 30, 40);
    Add({a, b});
    Wait();
    // Nothing selected: nothing asked.
    ClickButton(page->GetDlgItem(1206));
    EXPECT_TRUE(prompts.messages.isEmpty());

    ClickRow(page->m_listCtrl, 1);
    prompts.answers.push_back(prompts::IdCancel);
    ClickButton(page->GetDlgItem(1206));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("您确定移除选择的照片[%1]吗?").arg(b));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
    EXPECT_EQ(prompts.messages[0].buttons, prompts::OkCancel);
    EXPECT_EQ(prompts.messages[0].icon, prompts::Question);
    EXPECT_EQ(Records(), QStringList({a, b}));

    ClickButton(page->GetDlgItem(1206));
    EXPECT_EQ(Records(), QStringList({a}));
    EXPECT_EQ(Listed(), QStringList({a}));
}

TEST_F(PhotosPage, RemoveAllAsksFirst)
{
    Add({Photo(QStringLiteral("a.png"), 40, 30), Photo(QStringLiteral("b.png"), 30, 40)});
    Wait();
    prompts.answers.push_back(prompts::IdCancel);
    ClickButton(page->GetDlgItem(1275));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("您确定移除所有照片吗?"));
    EXPECT_EQ(prompts.messages[0].buttons, prompts::OkCancel);
    EXPECT_EQ(page->m_listPhotos.size(), 2);
    EXPECT_EQ(page->m_listCtrl->count(), 2);
    ClickButton(page->GetDlgItem(1275));
    EXPECT_TRUE(page->m_listPhotos.isEmpty());
    EXPECT_EQ(page->m_listCtrl->count(), 0);
}

// Photos large enough that the workers are still busy when the user acts.
class PhotosWhileLoading : public PhotosPage {
protected:
    QStringList ManyPhotos(int count)
    {
        const QString first = Photo(QStringLiteral("p0.jpg"), 2400, 3200);
        QStringList paths{first};
        for (int i = 1; i < count; ++i) {
            const QString path = dir.path() + QStringLiteral("/p%1.jpg").arg(i);
            EXPECT_TRUE(QFile::copy(first, path));
            paths << path;
        }
        return paths;
    }
};

TEST_F(PhotosWhileLoading, FinishRightAfterAddingKeepsUnmeasuredRatios)
{
    Add(ManyPhotos(6));
    const QList<COrgPhotoObj*> taken = page->TakePhotos();
    QTest::qWait(100); // results still on their way must not reach the handed-over records
    ASSERT_EQ(taken.size(), 6);
    for (const COrgPhotoObj* photo : taken)
        EXPECT_EQ(photo->m_fAspect, 1.0f);
    EXPECT_TRUE(page->m_listPhotos.isEmpty());
    EXPECT_EQ(page->m_listCtrl->count(), 0);
    EXPECT_FALSE(page->IsLoadingThumbnails());
    qDeleteAll(taken);
}

TEST_F(PhotosWhileLoading, RemovedRecordsAreNeverTouched)
{
    const QStringList paths = ManyPhotos(64);
    Add(paths);
    // Act as soon as the first thumbnail is listed.
    QElapsedTimer clock;
    clock.start();
    while (page->m_listCtrl->count() == 0 && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    ASSERT_TRUE(page->IsLoadingThumbnails());
    ClickRow(page->m_listCtrl, 0);
    ClickButton(page->GetDlgItem(1206)); // OK: removed while the others load
    const QString removed = paths[0];
    EXPECT_FALSE(Records().contains(removed));
    Wait();
    EXPECT_EQ(page->m_listPhotos.size(), 63);
    EXPECT_EQ(Listed(), Records());
    for (const COrgPhotoObj* photo : page->m_listPhotos)
        EXPECT_FLOAT_EQ(photo->m_fAspect, 0.75f);

    // Remove all while a new run loads; nothing comes back.
    Add({Photo(QStringLiteral("late.png"), 10, 20)});
    prompts.answers.push_back(prompts::IdOk);
    ClickButton(page->GetDlgItem(1275));
    QTest::qWait(100);
    EXPECT_EQ(page->m_listCtrl->count(), 0);
    EXPECT_TRUE(page->m_listPhotos.isEmpty());
}

// While a huge photo's decode holds more than the whole decode budget (the test holds it), adding
// photos again, finishing and closing the page stop the thumbnails still waiting for memory
// instead of waiting for them.
TEST_F(PhotosPage, AHugeDecodeHoldsUpNeitherAddingAgainNorFinishingNorClosing)
{
    HeldBudget hold;
    // BMP photos are decoded whole: at this size each waits for its share of the memory.
    const auto addWhole = [&](const QString& name) {
        QStringList whole;
        for (int i = 0; i < 6; ++i)
            whole << Photo(QStringLiteral("%1%2.bmp").arg(name).arg(i), 1200, 900);
        Add(whole);
        return QTest::qWaitFor([] { return decodebudget::WaitingForTesting() > 0; }, 20000);
    };
    ASSERT_TRUE(addWhole(QStringLiteral("a")));
    Add({Photo(QStringLiteral("late.jpg"), 300, 400)});
    EXPECT_EQ(Records().size(), 7);
    EXPECT_TRUE(hold.StillHeld());

    ASSERT_TRUE(QTest::qWaitFor([] { return decodebudget::WaitingForTesting() > 0; }, 20000));
    const QList<COrgPhotoObj*> taken = page->TakePhotos();
    EXPECT_EQ(taken.size(), 7);
    qDeleteAll(taken);
    EXPECT_EQ(decodebudget::WaitingForTesting(), 0);
    EXPECT_TRUE(hold.StillHeld());

    ASSERT_TRUE(addWhole(QStringLiteral("b")));
    page.reset();
    EXPECT_EQ(decodebudget::WaitingForTesting(), 0);
    EXPECT_TRUE(hold.StillHeld());
}

TEST_F(PhotosWhileLoading, ClosingThePageStopsTheWorkers)
{
    Add(ManyPhotos(12));
    page.reset(); // waits for the running jobs; their results are dropped
    QTest::qWait(50);
    SUCCEED();
}

} // namespace
