/*
 * Drives the main window's design commands through the fixture's `dlg`, both by calling its
 * handlers directly and through RunCommand, and checks zoom limits, tool switching, deletion,
 * drawing order, removal of masks, borders and backgrounds, help, and the opening and saving of
 * design files. Most tests script the fixture's `prompts`: `answers` and `files` are read by
 * question boxes and file dialogs, while `messages` and `fileRequests` record what was shown, so a
 * test can check both the outcome and its wording. The last four tests install
 * realdialogs::RealPrompts instead. They drive the real Qt file dialog with keys and the
 * clipboard, then check the box shown over it and that nothing stray was written on disk.
 */
#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "document/designfile.h"
#include "document/orgphotoobj.h"
#include "editor/pageview.h"
#include "mainwindow/shellopen.h"
#include "mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "platform/checkedfile.h"
#include "support/realfiledialogs.h"

using namespace mwtest;

namespace {

class DesignCommands : public MainWindowTest {
protected:
    // Tests call this only once a design is open, since the page belongs to the open design.
    CPageObj* page() { return dlg->m_view.m_pPage; }
};

} // namespace

TEST_F(DesignCommands, ZoomStepsAndTheirLimits)
{
    OpenDesign();
    // Each case sets the view zoom, runs one step and expects the result. Zoom in multiplies by
    // 1.5 (0.5 to 0.75, 0.75 to 1.125), and zoom out halves (0.1 to 0.05). A start at or past the
    // limit leaves the value as it was.
    struct Case {
        float start;
        bool in;
        float expected;
    } cases[] = {
        {0.5f, true, 0.75f},       {0.75f, true, 1.125f}, {1.125f, true, 1.125f}, // refused at 1.0 or more
        {0.1f, false, 0.05f},      {0.05f, false, 0.05f},                         // refused at 0.0625 or less
        {0.0625f, false, 0.0625f},
    };
    for (const Case& c : cases) {
        // The start is written straight into the view, so no case depends on the result of the one
        // before it.
        dlg->m_view.m_fZoom = c.start;
        if (c.in)
            dlg->OnZoomIn();
        else
            dlg->OnZoomOut();
        EXPECT_FLOAT_EQ(dlg->m_view.m_fZoom, c.expected) << c.start << (c.in ? " in" : " out");
    }
    // The application zoom is set to a value of its own, so a zoom-in that wrote to it would show
    // up.
    theApp.m_fZoom = 0.3f;
    dlg->OnZoomIn();
    EXPECT_EQ(theApp.m_fZoom, 0.3f); // zoom commands never touch the application zoom
}

TEST_F(DesignCommands, ZoomNeedsAnOpenDesign)
{
    // No OpenDesign here: with no design open, both handlers must leave the view zoom at the value
    // set.
    dlg->m_view.m_fZoom = 0.5f;
    dlg->OnZoomIn();
    dlg->OnZoomOut();
    EXPECT_EQ(dlg->m_view.m_fZoom, 0.5f);
}

TEST_F(DesignCommands, ToolCommands)
{
    // The hand tool sets m_nTool to 1 and the move tool sets it back to 0, so each handler sets
    // its own value rather than toggling.
    dlg->OnHandTool();
    EXPECT_EQ(dlg->m_view.m_nTool, 1);
    dlg->OnMoveTool();
    EXPECT_EQ(dlg->m_view.m_nTool, 0);
}

TEST_F(DesignCommands, DeleteSelectionAsksAndDeletes)
{
    OpenDesign();
    // `keep` is on the page but never selected, so it must survive. `a` and `b` form the
    // selection, one plain object and one photo.
    CDrawObj* keep = MakeOther();
    page()->m_listObjects.append(keep);
    CDrawObj* a = MakeOther();
    CDrawObj* b = MakePhoto();
    Select({a, b});

    // The first confirmation is answered Cancel and nothing is deleted. The second call finds no
    // scripted answer left, and the expected list shows that the deletion then goes through.
    prompts.answers = {prompts::IdCancel};
    dlg->OnDeleteSelection();
    EXPECT_EQ(page()->m_listObjects.size(), 3);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("您确定删除当前选择的对象吗?"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Question);

    dlg->OnDeleteSelection();
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({keep}));
    EXPECT_TRUE(page()->m_listSelected.isEmpty());

    // With the selection now empty, the command reports that instead of asking.
    dlg->OnDeleteSelection();
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("当前没有选择对象!"));
    EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Information!"));
}

TEST_F(DesignCommands, BringForwardAndSendBackward)
{
    OpenDesign();
    CDrawObj* a = MakeOther();
    CDrawObj* b = MakeOther();
    CDrawObj* c = MakeOther();
    CDrawObj* top = MakeOther();
    // `top` is locked on top, which the second step relies on.
    top->m_locktop = 1;
    page()->m_listObjects = {a, b, c, top};
    page()->m_listSelected = {a};
    // Moving forward swaps the selected object with the one after it: `a` goes past `b`, giving
    // {b, a, c, top}.
    dlg->OnBringForward();
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, a, c, top}));
    // `c` sits just below the locked object, and the expected list shows that it ends where it
    // began.
    page()->m_listSelected = {c};
    dlg->OnBringForward(); // passes the top-locked object, which then returns to the end
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, a, c, top}));
    page()->m_listSelected = {b};
    dlg->OnSendBackward(); // already first
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, a, c, top}));
    page()->m_listSelected = {c};
    // Moving backward, `c` goes one place toward the front, past `a`.
    dlg->OnSendBackward();
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, c, a, top}));
    // An empty selection makes the command show a prompt instead of reordering.
    page()->m_listSelected.clear();
    dlg->OnBringForward();
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("请选择对象!"));
}

TEST_F(DesignCommands, ToggleCenterLine)
{
    dlg->OnToggleCenterLine(); // no page: nothing
    OpenDesign();
    // A freshly opened design starts with the centre line shown, so one toggle turns it off.
    EXPECT_EQ(page()->m_showcenterline, 1);
    dlg->OnToggleCenterLine();
    EXPECT_EQ(page()->m_showcenterline, 0);
}

TEST_F(DesignCommands, OpenDesignShowsItsFirstPage)
{
    // The design is written with SaveDesignFile and read back by the menu handler, so the test
    // covers the file format as well as the command.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.lkc"));
    {
        // The design, album and pages are locals in this block, and the design points at the album
        // only for the save.
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        design.m_name = QStringLiteral("旅行");
        CPageObj* p1 = album.AddPage(QStringLiteral("一"), 3000, 2000);
        CDrawObj* o = new CDrawObj;
        o->m_wi = o->m_swi = 100;
        o->m_hei = o->m_shei = 100;
        p1->m_listObjects.append(o);
        album.AddPage(QStringLiteral("二"), 3000, 2000);
        ASSERT_TRUE(SaveDesignFile(path, design));
        // The pages are cleared before the locals go out of scope.
        album.DeleteAllPages();
    }
    dlg->resize(1200, 800);
    // The scripted file dialog returns this one path. The single fileRequests entry then shows
    // that the dialog was offered `*.lkc` as its file name.
    prompts.files = {{path}};
    dlg->OnOpenDesign();
    ASSERT_NE(dlg->m_view.m_pDesign, nullptr);
    EXPECT_EQ(dlg->m_view.m_pDesign->m_name, QStringLiteral("旅行"));
    ASSERT_NE(dlg->m_view.m_pAlbum, nullptr);
    EXPECT_EQ(dlg->m_view.m_pAlbum->m_listPages.size(), 2);
    // The first page is the one shown, not the last one added.
    EXPECT_EQ(dlg->m_view.m_pPage, dlg->m_view.m_pAlbum->m_listPages.first());
    EXPECT_EQ(dlg->m_view.m_pPage->m_listObjects.size(), 1);
    // A design opened from a file is marked with the source "system".
    EXPECT_EQ(theApp.m_strDesignSource, QStringLiteral("system"));
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_EQ(prompts.fileRequests[0].fileName, QStringLiteral("*.lkc"));
}

TEST_F(DesignCommands, OpeningADamagedFileKeepsTheOpenDesign)
{
    OpenDesign();
    CDesignObj* before = dlg->m_view.m_pDesign;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.lkc"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A short hex byte string is written as the whole file, and the test expects opening it to
    // fail.
    f.write(QByteArray::fromHex("fffeff20"));
    f.close();
    prompts.answers = {prompts::IdCancel}; // do not save the open design first
    prompts.files = {{path}};
    dlg->OnOpenDesign();
    // The view still holds the same design object, and the failure is shown with the Error icon.
    EXPECT_EQ(dlg->m_view.m_pDesign, before);
    EXPECT_EQ(prompts.messages.last().icon, prompts::Error);
}

TEST_F(DesignCommands, FailedSaveBeforeOpeningKeepsTheDesign)
{
    OpenDesign();
    CDesignObj* before = dlg->m_view.m_pDesign;
    prompts.answers = {prompts::IdOk}; // save first
    prompts.files = {};                // ... but the save dialog is cancelled
    dlg->OnOpenDesign();
    // Abandoning the save abandons the open as well, so the same design object stays shown.
    EXPECT_EQ(dlg->m_view.m_pDesign, before);
    EXPECT_EQ(prompts.fileRequests.size(), 1); // only the save dialog was shown
}

TEST_F(DesignCommands, CommandsThatNeedADesignSaySoWithoutOne)
{
    // With no design open, each listed id run from the window (second argument false) must show
    // exactly one information box with the same refusal text. Messages are cleared for each id so
    // that counts do not add up.
    const int ids[] = {32839, 32840, 32841, 32842, 32843, 32844, 1097, 1114,
                       1115,  1116,  1162,  1173,  1021,  1022,  1023};
    for (int id : ids) {
        SCOPED_TRACE(id);
        prompts.messages.clear();
        dlg->RunCommand(id, false);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("无法执行指定操作!"));
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
        EXPECT_EQ(prompts.messages[0].icon, prompts::Information);
    }
    // From the canvas menu they run as well: the menu does not disable them.
    prompts.messages.clear();
    // Run as if from the canvas menu, the command still reports that it ran, and it shows the same
    // single message.
    EXPECT_TRUE(dlg->RunCommand(32839, true));
    EXPECT_EQ(prompts.messages.size(), 1);
}

TEST_F(DesignCommands, DrawingOrderWorkedCases)
{
    OpenDesign();
    CDrawObj* a = MakeOther();
    CDrawObj* b = MakeOther();
    CDrawObj* c = MakeOther();
    using L = QList<CDrawObj*>;
    // Each case starts from {a, b, c} and moves every selected object one place, in the order it
    // was selected, so a later move can undo an earlier one. For {a, b} forward, `a` passes `b`
    // giving {b, a, c}, then `b` passes `a` giving back {a, b, c}. For {b, a} backward, `b` passes
    // `a`, then `a` passes `b` again.
    const struct {
        const char* name;
        L selection;
        bool forward;
        L expected;
    } cases[] = {
        {"C forward", {c}, true, {a, b, c}},
        {"C backward", {c}, false, {a, c, b}},
        {"A, B forward", {a, b}, true, {a, b, c}},
        {"A, B backward", {a, b}, false, {b, a, c}}, // A is first and stays; B passes it
        {"B, A backward", {b, a}, false, {a, b, c}},
        {"A forward", {a}, true, {b, a, c}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        page()->m_listObjects = {a, b, c};
        page()->m_listSelected = k.selection;
        // 32843 moves forward and 32844 moves backward, both run as if from the canvas menu.
        if (k.forward)
            dlg->RunCommand(32843, true);
        else
            dlg->RunCommand(32844, true);
        EXPECT_EQ(page()->m_listObjects, k.expected);
    }
    // No case has an empty selection, so no prompt may appear at all.
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(DesignCommands, DeleteFromTheMenuAsksLikeTheKey)
{
    OpenDesign();
    CDrawObj* photo = MakePhoto();
    CDrawObj* other = MakeOther();
    Select({photo, other});
    // Cancel is scripted for the first run only, so nothing goes. The second run has no answer
    // left and deletes both objects. Both recorded messages are confirmations with the same text
    // the Delete handler uses.
    prompts.answers = {prompts::IdCancel};
    dlg->RunCommand(32842, true);
    EXPECT_EQ(page()->m_listObjects.size(), 2);
    dlg->RunCommand(32842, true);
    EXPECT_TRUE(page()->m_listObjects.isEmpty());
    EXPECT_TRUE(page()->m_listSelected.isEmpty());
    ASSERT_EQ(prompts.messages.size(), 2);
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("您确定删除当前选择的对象吗?"));
}

TEST_F(DesignCommands, RemovingMaskBorderAndBackground)
{
    OpenDesign();
    auto* photo = new CDrawPhotoObj;
    // Paths and previews are both filled, so each removal can be checked twice: the path is
    // cleared and the preview becomes invalid.
    photo->maskpath = QStringLiteral("masks\\m.lkk");
    photo->borderpath = QStringLiteral("borders\\b.lkk");
    photo->m_border.m_imgOverlayPreview.Create(4, 4, 32);
    photo->m_mask.m_imgPreview.Create(4, 4, 8);
    CDrawObj* other = MakeOther();
    Select({other, photo}); // every selected photo counts, not only the first object
    page()->m_backObj.m_strFilePath = QStringLiteral("back\\sky.lkk");
    page()->m_backObj.m_imgPreview.Create(4, 4, 32);

    // 1021 removes the mask and leaves the border, 1022 then removes the border, and 1023 clears
    // the page background. None of them shows a message.
    dlg->RunCommand(1021, false);
    EXPECT_TRUE(photo->maskpath.isEmpty());
    EXPECT_FALSE(photo->m_mask.m_imgPreview.IsValid());
    EXPECT_FALSE(photo->borderpath.isEmpty());
    dlg->RunCommand(1022, false);
    EXPECT_TRUE(photo->borderpath.isEmpty());
    EXPECT_FALSE(photo->m_border.m_imgOverlayPreview.IsValid());
    dlg->RunCommand(1023, false);
    EXPECT_TRUE(page()->m_backObj.m_strFilePath.isEmpty());
    EXPECT_FALSE(page()->m_backObj.m_imgPreview.IsValid());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(DesignCommands, HelpOpensTheHelpFileBesideTheProgram)
{
    // TempInstall supplies the install root that the help path is built from.
    TempInstall install;
    QList<QUrl> opened;
    // The opener records the URL instead of launching anything, and reports success.
    shell::setOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    dlg->RunCommand(1163, false);
    // The opener is cleared before any ASSERT can return early, so the lambda holding a reference
    // to the local list is not left installed.
    shell::setOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    // The help file is expected directly under the install root.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(install.root() + QStringLiteral("talvor_help.chm")));
}

TEST_F(DesignCommands, OpeningAFileThatIsNotADesignKeepsTheOpenOne)
{
    OpenDesign();
    // The design and page pointers are kept to show that every failed open leaves the view on the
    // same design and page.
    CDesignObj* design = dlg->m_view.m_pDesign;
    CPageObj* shown = page();
    QTemporaryDir dir;
    // The file is named `.lkc` but holds a JPEG, so the extension alone must not make it a design.
    const QString jpeg = dir.filePath(QStringLiteral("photo.lkc"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(jpeg, "JPG"));
    const QString empty = dir.filePath(QStringLiteral("empty.lkc"));
    {
        CDesignObj d;
        CAlbumObj a;
        d.m_pAlbum = &a;
        ASSERT_TRUE(SaveDesignFile(empty, d)); // an album without a page
    }
    // A design whose first page lost the root of its record.
    const QString damaged = dir.filePath(QStringLiteral("damaged.lkc"));
    {
        CDesignObj d;
        CAlbumObj a;
        d.m_pAlbum = &a;
        a.AddPage(QStringLiteral("p"), 1000, 1000);
        ASSERT_TRUE(SaveDesignFile(damaged, d));
        a.DeleteAllPages();
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // The root tag is searched for as UTF-16 code units in host byte order, so it matches only
        // where the saved bytes hold the tag in that form. Swapping one letter keeps the file the
        // same length.
        const QString root = QStringLiteral("<PageObj>");
        const QByteArray from(reinterpret_cast<const char*>(root.utf16()), root.size() * 2);
        const QString broken = QStringLiteral("<PageObX>");
        bytes.replace(from, QByteArray(reinterpret_cast<const char*>(broken.utf16()), broken.size() * 2));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The reason under the path is said in Chinese, as the rest of the message.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {jpeg, QStringLiteral("文件已损坏，无法读取: 长度超出了文件末尾")},
        {empty, QStringLiteral("设计中没有页面")},
        {damaged, QStringLiteral("文件已损坏: 记录缺少根元素")},
    };
    // Each case answers Cancel to the save-first question, which is the first of the two messages.
    // The second is the error, naming the path and then the Chinese reason on lines of their own.
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        prompts.messages.clear();
        prompts.answers = {prompts::IdCancel};
        prompts.files = {{path}};
        dlg->RunCommand(32854, true);
        EXPECT_EQ(dlg->m_view.m_pDesign, design);
        EXPECT_EQ(page(), shown);
        ASSERT_EQ(prompts.messages.size(), 2);
        EXPECT_EQ(prompts.messages[1].text,
                  QStringLiteral("无法打开设计文件!\n") + path + QLatin1Char('\n') + reason);
        EXPECT_EQ(prompts.messages[1].caption, QStringLiteral("错误!"));
        EXPECT_EQ(theApp.m_strDesignSource, QStringLiteral("system"));
    }
    EXPECT_TRUE(item(1326)->isEnabled());
}

TEST_F(DesignCommands, SavingAppendsTheExtensionAndReportsAFailure)
{
    OpenDesign();
    dlg->m_view.m_pDesign->m_name = QStringLiteral("我的相册");
    QTemporaryDir dir;
    // Worked cases: a bare name `a` becomes `a.lkc`; `b.LKC` gets another `.lkc`, because the
    // check is case-sensitive; `c.lkc` is written as chosen.
    const struct {
        QString chosen;
        QString written;
    } cases[] = {
        {dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("a.lkc"))},
        {dir.filePath(QStringLiteral("b.LKC")), dir.filePath(QStringLiteral("b.LKC.lkc"))},
        {dir.filePath(QStringLiteral("c.lkc")), dir.filePath(QStringLiteral("c.lkc"))},
    };
    // `x.lkc` is made a folder so that a path through it can be saved. `a.lkc` becomes a file in
    // the first case, which the blocked path below relies on.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x.lkc")));
    for (const auto& c : cases) {
        prompts.files = {{c.chosen}};
        dlg->RunCommand(32855, true);
        EXPECT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
    }
    // A folder name holding ".lkc" is enough: nothing is appended.
    prompts.files = {{dir.filePath(QStringLiteral("x.lkc/d"))}};
    dlg->RunCommand(32855, true);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("x.lkc/d"))));
    EXPECT_TRUE(prompts.messages.isEmpty());
    // The save dialog was offered the design's name as its file name, together with the design
    // filter.
    EXPECT_EQ(prompts.fileRequests.last().fileName, QStringLiteral("我的相册"));
    EXPECT_EQ(prompts.fileRequests.last().filter, QStringLiteral("设计文件(*.lkc)"));

    // A path that cannot be written: said so, and the old file there stays.
    const QString blocked = dir.filePath(QStringLiteral("a.lkc/inside.lkc"));
    // `a.lkc` is a regular file, so nothing can be created inside it. Its bytes are read first
    // (empty if unreadable) to prove that the failed save left it alone.
    const QByteArray before = [&] {
        QFile f(dir.filePath(QStringLiteral("a.lkc")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    prompts.files = {{blocked}};
    dlg->RunCommand(32855, true);
    ASSERT_EQ(prompts.messages.size(), 1);
    // Only the start of the text is fixed: the heading and then the path. Whatever follows them is
    // not checked.
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("设计保存失败!\n") + blocked));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("错误!"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
    QFile f(dir.filePath(QStringLiteral("a.lkc")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(DesignCommands, SavingOverAReadOnlyDesignIsRefusedAndTheFileStays)
{
    OpenDesign();
    QTemporaryDir dir;
    // The folder may be written, the file not: the rename would replace it all the same. Root
    // may write anything, so the mode bits decide, not access().
    const QString path = dir.filePath(QStringLiteral("kept.lkc"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own design");
    }
    // If this chmod failed, the rest of the test would prove nothing, hence the ASSERT.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    prompts.files = {{path}};
    dlg->RunCommand(32855, true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("设计保存失败!\n") + path + QStringLiteral("\n文件为只读，不能覆盖!"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("错误!"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's own design"));
    struct stat st;
    // The mode bits are unchanged and the folder holds only `kept.lkc`, so no temporary or hidden
    // file was left beside it.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.lkc")});

    // Write permission given back: the same save goes through.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The same path after restoring 0644 gets no new message, and its content changes.
    prompts.files = {{path}};
    dlg->RunCommand(32855, true);
    EXPECT_EQ(prompts.messages.size(), 1);
    // `f` was left at its end by the earlier read. Closing and reopening it reads the file again
    // from the start.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NE(f.readAll(), QByteArray("the user's own design"));
}

TEST_F(DesignCommands, SavingWithoutADesignIsRefused)
{
    // With no design open, the save is refused before any file dialog is requested.
    dlg->RunCommand(32855, true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("当前不存在可保存设计！"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("错误!"));
    EXPECT_TRUE(prompts.fileRequests.isEmpty());
}

TEST_F(DesignCommands, OpenAndSaveDialogsStartInTheFolderLastChosen)
{
    OpenDesign();
    // The name holds a slash, which the suggestion replaces with an underscore.
    dlg->m_view.m_pDesign->m_name = QStringLiteral("旅行/2024");
    QTemporaryDir dir;
    prompts.files = {{dir.filePath(QStringLiteral("t"))}};
    dlg->RunCommand(32855, true);
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_EQ(prompts.fileRequests[0].fileName, QStringLiteral("旅行_2024")); // never a path of its own
    // The first save has no earlier folder to start in.
    EXPECT_TRUE(prompts.fileRequests[0].folder.isEmpty());

    // Cancel answers the save-first question, and the empty files list cancels the open dialog.
    // That dialog's start folder is then checked against the folder the save chose.
    prompts.answers = {prompts::IdCancel};
    prompts.files = {}; // the open dialog is cancelled
    dlg->RunCommand(32854, true);
    ASSERT_EQ(prompts.fileRequests.size(), 2);
    EXPECT_EQ(prompts.fileRequests[1].folder, dir.path());
}

TEST_F(DesignCommands, OnlyTheMenuDeleteGivesPhotoUsesBack)
{
    OpenDesign();
    QTemporaryDir dir;
    QStringList paths;
    // Each picture is a real JPEG on disk with an album record counting two uses, so giving one
    // use back shows as 1.
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(path, "JPG"));
        paths << path;
        auto* record = new COrgPhotoObj;
        record->m_strPath = path;
        record->m_nUseCount = 2;
        dlg->m_view.m_pAlbum->m_listPhotos.append(record);
    }
    // The photo panel is refreshed after the records are added.
    dlg->m_dlgPhoto.RefreshPhotoList();
    auto uses = [&] {
        QList<int> counts;
        for (const COrgPhotoObj* r : dlg->m_view.m_pAlbum->m_listPhotos)
            counts << r->m_nUseCount;
        return counts;
    };
    // Makes one photo object per path and selects it through the fixture's Select.
    auto selectTwoPhotos = [&] {
        for (const QString& path : paths) {
            auto* photo = new CDrawPhotoObj;
            photo->photopath = path;
            Select({photo});
        }
    };

    selectTwoPhotos();
    dlg->m_view.setFocus();
    QTest::keyClick(&dlg->m_view, Qt::Key_Delete); // the canvas's Delete key
    EXPECT_TRUE(page()->m_listObjects.isEmpty());
    // The Delete key removes the objects but leaves both counts at 2.
    EXPECT_EQ(uses(), QList<int>({2, 2}));

    selectTwoPhotos();
    dlg->RunCommand(32842, true); // the canvas menu's delete
    EXPECT_TRUE(page()->m_listObjects.isEmpty());
    // The menu delete gives one use back to each record.
    EXPECT_EQ(uses(), QList<int>({1, 1}));
}

// Saving onto a design that is there already asks first, about the file the save writes: the name
// as typed or as suggested, with ".lkc" added. 否 keeps the file and the dialog; 是 replaces it.
// What is not a regular file is not saved over, and the dialog says why.
TEST_F(DesignCommands, SavingOverAFileAsksAboutTheFileThatIsWritten)
{
    OpenDesign();
    // The window is shown and exposed before the real dialogs are driven over it.
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->m_view.m_pDesign->m_name = QStringLiteral("我的 台历 一");
    QTemporaryDir dir;
    // The save dialog starts in the temporary folder, so the suggested name resolves to `file`.
    dlg->m_strLastDesignFolder = dir.path();
    realdialogs::RealPrompts real;
    const QString file = dir.filePath(QStringLiteral("我的 台历 一.lkc"));
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Loads a saved file into local objects and returns its page count, or -1 when loading fails.
    // DeleteAll runs before the locals go out of scope.
    const auto pagesIn = [](const QString& path) {
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        const qsizetype pages = LoadDesignFile(path, design) ? album.m_listPages.size() : -1;
        album.DeleteAll();
        return pages;
    };
    // Saves through the menu: `typed` into the real dialog's name field (none: its suggestion
    // taken with Enter); a box over the dialog answered with `button`.
    const auto save = [&](const QString& typed, const QString& button = QString()) {
        // The box handler is armed before the command runs, because the question appears while the
        // save dialog is still up. No handler is armed when no button is given.
        const auto box = button.isNull() ? nullptr : realdialogs::AnswerBoxOverFileDialog(button);
        QString suggested;
        // The callback records the suggestion, then either replaces the whole field (Ctrl+A, then
        // the typed keys) or keeps it, and presses Enter.
        const auto dialog = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView*, QLineEdit* name) {
            suggested = name->text();
            if (!typed.isEmpty()) {
                usermouse::Click(name);
                QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                realdialogs::TypeKeys(name, typed);
            }
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        });
        ChooseOpenSaveCommand(*dlg, 32855);
        EXPECT_TRUE(dialog->answered);
        // Every save must be offered the design's name without its extension.
        EXPECT_EQ(suggested, QStringLiteral("我的 台历 一"));
        if (box) {
            // Waits up to five seconds for the box to be answered.
            EXPECT_TRUE(QTest::qWaitFor([&] { return box->answer->answered; }, 5000));
        }
        return box;
    };

    // The first save creates the file with one page.
    save(QStringLiteral("我的 台历 一"));
    ASSERT_EQ(pagesIn(file), 1);
    const QByteArray first = bytes(file);
    // A second page is added after that save, so pagesIn can tell a replaced file (2 pages) from
    // the kept one (1 page).
    dlg->m_view.m_pAlbum->AddPage(QStringLiteral("二"), 2000, 1000);

    // Typed without its extension, as suggested, or with it: each time the question names the
    // file that would be replaced.
    for (const QString& typed :
         {QStringLiteral("我的 台历 一"), QString(), QStringLiteral("我的 台历 一.lkc")}) {
        SCOPED_TRACE(typed.toStdString());
        // 否 must keep both the file's bytes and the dialog. Whatever form was typed, the question
        // starts with the full file name, `.lkc` included.
        const auto kept = save(typed, QStringLiteral("否"));
        EXPECT_TRUE(kept->text.startsWith(QStringLiteral("我的 台历 一.lkc"))) << kept->text.toStdString();
        EXPECT_TRUE(kept->dialogStayed);
        EXPECT_EQ(bytes(file), first);
    }
    // Enter keeps it too: 否 is the question's default.
    const auto entered = save(QStringLiteral("我的 台历 一"), QStringLiteral(""));
    EXPECT_TRUE(entered->text.startsWith(QStringLiteral("我的 台历 一.lkc"))) << entered->text.toStdString();
    EXPECT_TRUE(entered->dialogStayed);
    EXPECT_EQ(bytes(file), first);
    // 是 replaces the file: it now holds two pages, the dialog closes, and the folder holds only
    // that one file.
    const auto replaced = save(QStringLiteral("我的 台历 一"), QStringLiteral("是"));
    EXPECT_FALSE(replaced->dialogStayed);
    EXPECT_EQ(pagesIn(file), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(file).fileName()});

    // A FIFO, a copy of the null device where one can be made (as root), and a design made
    // read-only: each refused by the dialog, which stays up with the name, and left as it was.
    const auto at = [&](const QString& name) { return QFile::encodeName(dir.filePath(name + QStringLiteral(".lkc"))); };
    // The FIFO is required. The device node joins the list only if mknod succeeds.
    ASSERT_EQ(::mkfifo(at(QStringLiteral("管道")).constData(), 0644), 0);
    QStringList specials = {QStringLiteral("管道")};
    if (::mknod(at(QStringLiteral("空设备")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        specials << QStringLiteral("空设备");
    // The copy is a regular design file, and 0444 makes it read-only.
    ASSERT_TRUE(QFile::copy(file, dir.filePath(QStringLiteral("只读.lkc"))));
    ASSERT_EQ(::chmod(at(QStringLiteral("只读")).constData(), 0444), 0);
    specials << QStringLiteral("只读");
    for (const QString& special : specials) {
        SCOPED_TRACE(special.toStdString());
        struct stat before, after;
        // lstat examines each special file itself, before and after the save. Its mode, mtime
        // nanoseconds and inode are compared to prove it was neither written nor replaced.
        ASSERT_EQ(::lstat(at(special).constData(), &before), 0);
        const auto refused = save(special, QStringLiteral("确定"));
        // The expected reason depends on the kind of file: the read-only copy is regular and gets
        // the read-only message, while the FIFO and the device get the not-a-file message.
        const QString why =
            S_ISREG(before.st_mode) ? CheckedFile::ReadOnlyMessage() : CheckedFile::NotAFileMessage();
        EXPECT_EQ(refused->text, special + QStringLiteral(".lkc\n") + why);
        EXPECT_TRUE(refused->dialogStayed);
        // The field keeps the name as typed, without `.lkc`.
        EXPECT_EQ(refused->fieldAfter, special);
        ASSERT_EQ(::lstat(at(special).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// A folder typed or pasted into the save dialog's name field + Enter is entered, and the field gets
// back the suggested name, all of it selected: the next name typed replaces it and is saved in that
// folder. A folder whose name ends in ".lkc" is a folder like any other, and ".." goes up.
TEST_F(DesignCommands, AFolderTypedIntoTheSaveDialogTakesTheNextNameThere)
{
    OpenDesign();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->m_view.m_pDesign->m_name = QStringLiteral("我的 台历 一");
    QTemporaryDir dir;
    const QDir root(dir.path());
    // Three folders: one nested inside another, and one whose name ends in `.lkc`.
    for (const char* folder : {"设计", "文件夹 设计.lkc", "设计/下层"})
        ASSERT_TRUE(root.mkdir(QString::fromUtf8(folder)));
    realdialogs::RealPrompts real;
    const struct {
        QString start;     // the folder the dialog opens in
        QString typed;     // typed or pasted + Enter ...
        QString entered;   // ... enters this folder
        QString nextName;  // then typed + Enter (none: Enter on the suggestion)
        QString saved;     // the file written
    } cases[] = {
        {root.path(), root.filePath(QStringLiteral("设计")), root.filePath(QStringLiteral("设计")),
         QStringLiteral("我的 相册"), root.filePath(QStringLiteral("设计/我的 相册.lkc"))},
        {root.path(), QStringLiteral("设计"), root.filePath(QStringLiteral("设计")), QStringLiteral("第二本"),
         root.filePath(QStringLiteral("设计/第二本.lkc"))},
        // (A path that holds ".lkc" anywhere gets no extension added, as the program has always
        // completed design names.)
        {root.path(), QStringLiteral("文件夹 设计.lkc"), root.filePath(QStringLiteral("文件夹 设计.lkc")), QString(),
         root.filePath(QStringLiteral("文件夹 设计.lkc/我的 台历 一"))},
        {root.filePath(QStringLiteral("设计/下层")), QStringLiteral(".."), root.filePath(QStringLiteral("设计")),
         QStringLiteral("上层"), root.filePath(QStringLiteral("设计/上层.lkc"))},
    };
    for (const auto& c : cases) {
        for (const bool paste : {false, true}) {
            SCOPED_TRACE(c.typed.toStdString() + (paste ? " (pasted)" : " (typed)"));
            // The dialog opens in the case's start folder, taken from m_strLastDesignFolder.
            dlg->m_strLastDesignFolder = c.start;
            QString fieldThere;
            bool allSelected = false;
            const auto dialog = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit* name) {
                usermouse::Click(name);
                QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                // Pasting goes through the system clipboard, with Ctrl+V over the fully selected
                // field.
                if (paste) {
                    QApplication::clipboard()->setText(c.typed);
                    QTest::keyClick(d->windowHandle(), Qt::Key_V, Qt::ControlModifier);
                } else {
                    realdialogs::TypeKeys(name, c.typed);
                }
                QTest::keyClick(d->windowHandle(), Qt::Key_Return);
                // Waits up to 20 seconds for the dialog to enter the folder, which must still be
                // visible rather than closed by a save.
                EXPECT_TRUE(QTest::qWaitFor([&] { return d->directory().absolutePath() == c.entered; }, 20000))
                    << d->directory().absolutePath().toStdString();
                EXPECT_TRUE(d->isVisible());
                Q_UNUSED(list);
                // The field text, and whether all of it is selected, are recorded before the next
                // name is typed. An empty nextName types nothing, so Enter accepts the suggestion.
                fieldThere = name->text();
                allSelected = name->selectedText() == name->text();
                realdialogs::TypeKeys(name, c.nextName);
                QTest::keyClick(d->windowHandle(), Qt::Key_Return);
            });
            ChooseOpenSaveCommand(*dlg, 32855);
            EXPECT_TRUE(dialog->answered);
            // The field held the suggestion, fully selected, so the next name typed replaced it.
            EXPECT_EQ(fieldThere.toStdString(), "我的 台历 一");
            EXPECT_TRUE(allSelected);
            EXPECT_TRUE(QFileInfo(c.saved).isFile()) << c.saved.toStdString();
            // The saved file is removed so the scan below finds nothing, and so the pasted run
            // starts from the same tree.
            ASSERT_TRUE(QFile::remove(c.saved));
            // Nothing else was written anywhere.
            QStringList files;
            // Walks the whole tree, hidden files included.
            QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A folder that is not there typed or pasted into the save dialog's name field + Enter, with its
// '/' or a name after it, by its whole path or in the folder shown, or a path through a design as
// if it were a folder: the dialog refuses it naming what was typed, in the words of Qt's folder chooser for a
// missing folder, and stays up with the name in its field. Nothing is written anywhere.
TEST_F(DesignCommands, AMissingFolderTypedIntoTheSaveDialogIsRefusedThere)
{
    OpenDesign();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->m_view.m_pDesign->m_name = QStringLiteral("我的 台历 一");
    QTemporaryDir dir;
    const QDir root(dir.path());
    // An existing design file gives the last typed form a file to go through as if it were a
    // folder.
    const QString design = root.filePath(QStringLiteral("旧设计.lkc"));
    {
        QFile f(design);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own design");
    }
    dlg->m_strLastDesignFolder = dir.path();
    realdialogs::RealPrompts real;
    // The Chinese Qt translation must be installed, because the expected refusal is Qt's
    // missing-folder text in Chinese.
    const realdialogs::ChineseQt chinese;
    ASSERT_TRUE(chinese.installed());
    const QString missing = root.filePath(QStringLiteral("不存在"));
    // Five forms: a whole path ending in a slash or with a name after it, the same two relative to
    // the shown folder, and one through the existing design.
    for (const QString& typed : {missing + QLatin1Char('/'), missing + QStringLiteral("/设计"), QStringLiteral("不存在/"),
                                 QStringLiteral("不存在/设计"), QStringLiteral("旧设计.lkc/设计")}) {
        for (const bool paste : {false, true}) {
            SCOPED_TRACE(typed.toStdString() + (paste ? " (pasted)" : " (typed)"));
            // The box handler is armed before the dialog opens, and answers 确定.
            const auto refused = realdialogs::AnswerBoxOverFileDialog(QStringLiteral("确定"));
            const auto dialog = realdialogs::AnswerFileDialogByName(typed, paste);
            ChooseOpenSaveCommand(*dlg, 32855);
            EXPECT_TRUE(dialog->answered);
            EXPECT_TRUE(refused->answer->answered);
            // The refusal repeats what was typed, followed by the folder-not-found lines.
            EXPECT_EQ(refused->text.toStdString(),
                      (typed + QStringLiteral("\n目录未找到。\n请检查指定的目录名是否正确。")).toStdString());
            EXPECT_TRUE(refused->dialogStayed);
            EXPECT_EQ(refused->fieldAfter, typed);
            QStringList entries;
            // The tree must hold only the old design, so no folder was made for the missing path.
            QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                entries << it.next();
            EXPECT_EQ(entries, QStringList{design});
        }
    }
}

// 打开 of what is not a regular file named like a design (a FIFO), typed or pasted: the dialog
// refuses it saying why, and stays up. A missing design typed with a path is refused naming that
// path.
TEST_F(DesignCommands, OpeningWhatIsNotADesignFileIsRefusedInTheDialog)
{
    // No design is opened, so the open command asks no save question and m_pDesign should stay
    // null throughout.
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("别处")));
    // A FIFO with a design's name sits in the start folder, while `别处` exists but holds no design.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath(QStringLiteral("管道 设计.lkc"))).constData(), 0644), 0);
    dlg->m_strLastDesignFolder = dir.path();
    realdialogs::RealPrompts real;
    const QString missing = root.filePath(QStringLiteral("别处/旅行 设计 97.lkc"));
    // The FIFO is refused in the program's own words. The missing file, typed with its whole path,
    // gets the English file-not-found text naming that path, since no Chinese translation is
    // installed in this test.
    const struct {
        QString typed;
        QString refusal;
    } cases[] = {
        {QStringLiteral("管道 设计.lkc"), QStringLiteral("管道 设计.lkc\n不是普通文件，不能打开!")},
        {missing, missing + QStringLiteral("\nFile not found.\nPlease verify the correct file name was given.")},
    };
    for (const auto& c : cases) {
        for (const bool paste : {false, true}) {
            SCOPED_TRACE(c.typed.toStdString() + (paste ? " (pasted)" : " (typed)"));
            const auto refused = realdialogs::AnswerBoxOverFileDialog(QStringLiteral("确定"));
            const auto dialog = realdialogs::AnswerFileDialogByName(c.typed, paste);
            ChooseOpenSaveCommand(*dlg, 32854);
            EXPECT_TRUE(dialog->answered);
            // Waits up to 20 seconds for the refusal box to be answered.
            EXPECT_TRUE(QTest::qWaitFor([&] { return refused->answer->answered; }, 20000));
            EXPECT_EQ(refused->text.toStdString(), c.refusal.toStdString());
            EXPECT_TRUE(refused->dialogStayed);
            EXPECT_EQ(refused->fieldAfter, c.typed);
            EXPECT_EQ(dlg->m_view.m_pDesign, nullptr);
        }
    }
}
