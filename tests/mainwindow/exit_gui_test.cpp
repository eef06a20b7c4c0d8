// Leaving the main window: the questions, the save offered on close, and keys that end it or not.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindowfixture.h"

using namespace mwtest;

namespace {

const QString kQuit = QStringLiteral("您确定退出?");
const QString kSave = QStringLiteral("是否保存当前设计?");

// Collects the texts of the shown messages in order, so a test can compare the whole sequence of
// questions at once.
QStringList texts(const QList<prompts::Message>& messages)
{
    QStringList t;
    for (const prompts::Message& m : messages)
        t << m.text;
    return t;
}

} // namespace

using ExitTest = MainWindowTest;

TEST_F(ExitTest, EnterAsksToQuitAndEndsWithoutOfferingToSave)
{
    OpenDesign();
    // Answers are used one per message, in order.
    prompts.answers = {prompts::IdCancel};
    dlg->OnOK();
    // Cancelling the quit question leaves result 0, so the window stays open.
    EXPECT_EQ(dlg->result(), 0);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, kQuit);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Quillary"));
    EXPECT_EQ(prompts.messages[0].buttons, prompts::OkCancel);
    EXPECT_EQ(prompts.messages[0].icon, prompts::Question);

    prompts.answers = {prompts::IdOk};
    dlg->OnOK();
    EXPECT_EQ(dlg->result(), CTALVORDlg::IDOK);
    EXPECT_EQ(texts(prompts.messages), QStringList({kQuit, kQuit}));
    // Even with a design open, OK ends the window without asking to save or opening a file
    // chooser.
    EXPECT_TRUE(prompts.fileRequests.isEmpty());
}

TEST_F(ExitTest, CloseQuestions)
{
    const struct {
        const char* name;
        bool design;
        std::deque<int> answers;
        QStringList asked;
        int result; // 0: still open
        bool designKept;
    } cases[] = {
        {"no design, quit", false, {prompts::IdOk}, {kQuit}, CTALVORDlg::IDCANCEL, false},
        {"no design, stay", false, {prompts::IdCancel}, {kQuit}, 0, false},
        {"design, stay", true, {prompts::IdCancel}, {kQuit}, 0, true},
        {"design, quit without saving",
         true,
         {prompts::IdOk, prompts::IdCancel},
         {kQuit, kSave},
         CTALVORDlg::IDCANCEL,
         false},
        // The save's file chooser cancelled: the design must not be thrown away.
        {"design, save cancelled", true, {prompts::IdOk, prompts::IdOk}, {kQuit, kSave}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window is destroyed before a new one is made. The shared prompts are cleared and
        // refilled, so messages from one case do not carry into the next.
        dlg.reset();
        dlg = std::make_unique<TestDlg>();
        prompts.messages.clear();
        prompts.answers = c.answers;
        if (c.design)
            OpenDesign();
        // Cancel asks to quit. With a design open, a second question offers to save. In the last
        // case no file is queued, so the file chooser counts as cancelled and the window stays
        // open.
        dlg->OnCancel();
        EXPECT_EQ(texts(prompts.messages), c.asked);
        EXPECT_EQ(dlg->result(), c.result);
        // Quitting without saving clears both the album and the design pointer; staying keeps
        // both.
        EXPECT_EQ(dlg->m_view.m_pAlbum != nullptr, c.designKept);
        EXPECT_EQ(dlg->m_view.m_pDesign != nullptr, c.designKept);
    }
}

TEST_F(ExitTest, SavingOnCloseWritesTheDesignThenEnds)
{
    QTemporaryDir dir;
    OpenDesign();
    prompts.answers = {prompts::IdOk, prompts::IdOk};
    // The queued path is what the file chooser returns.
    prompts.files.push_back({dir.filePath(QStringLiteral("mine"))});
    dlg->OnCancel();
    EXPECT_EQ(dlg->result(), CTALVORDlg::IDCANCEL);
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_EQ(prompts.fileRequests[0].kind, prompts::FileRequest::Save);
    // The chooser is offered the design's name as its default file name.
    EXPECT_EQ(prompts.fileRequests[0].fileName, QStringLiteral("测试设计"));
    // ".lkc" is added when missing.
    QFile saved(dir.filePath(QStringLiteral("mine.lkc")));
    ASSERT_TRUE(saved.exists());
    EXPECT_GT(saved.size(), 0);
    EXPECT_EQ(theApp.m_strDesignSource, QStringLiteral("system"));
    EXPECT_EQ(theApp.m_nSerializeMode, 2);
    EXPECT_EQ(dlg->m_view.m_pAlbum, nullptr); // emptied and freed on the way out
}

// The folder does not exist, so writing fails. The messages are, in order, the quit question, the
// save question and the error.
TEST_F(ExitTest, FailedSaveIsReportedAndKeepsTheDesignOpen)
{
    QTemporaryDir dir;
    OpenDesign();
    prompts.answers = {prompts::IdOk, prompts::IdOk};
    prompts.files.push_back({dir.filePath(QStringLiteral("missing-folder/mine.lkc"))});
    dlg->OnCancel();
    EXPECT_EQ(dlg->result(), 0);
    ASSERT_EQ(prompts.messages.size(), 3);
    // Only the start of the error text is fixed.
    EXPECT_TRUE(prompts.messages[2].text.startsWith(QStringLiteral("设计保存失败!")));
    EXPECT_EQ(prompts.messages[2].caption, QStringLiteral("错误!"));
    EXPECT_EQ(prompts.messages[2].icon, prompts::Error);
    EXPECT_NE(dlg->m_view.m_pAlbum, nullptr);
    EXPECT_NE(dlg->m_view.m_pPage, nullptr);
    EXPECT_EQ(theApp.m_strDesignSource, QStringLiteral("system"));
}

TEST_F(ExitTest, SaveCommandPathRules)
{
    QTemporaryDir dir;
    // This folder must exist so that the path in the last case can be written. That case shows
    // ".lkc" is matched anywhere in the chosen path, not only at its end.
    QDir().mkpath(dir.filePath(QStringLiteral("a.lkc.d")));
    const struct {
        QString chosen;
        QString written;
    } cases[] = {
        {dir.filePath(QStringLiteral("x")), dir.filePath(QStringLiteral("x.lkc"))},
        {dir.filePath(QStringLiteral("y.lkc")), dir.filePath(QStringLiteral("y.lkc"))},
        // Upper case is not the extension; the test has always been case-sensitive.
        {dir.filePath(QStringLiteral("z.LKC")), dir.filePath(QStringLiteral("z.LKC.lkc"))},
        // A folder named with ".lkc" counts as having it.
        {dir.filePath(QStringLiteral("a.lkc.d/w")), dir.filePath(QStringLiteral("a.lkc.d/w"))},
    };
    // One design is saved once per case, and each save takes the next queued path.
    OpenDesign();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        prompts.files.push_back({c.chosen});
        EXPECT_EQ(dlg->SaveDesign(), CTALVORDlg::SaveResult::Saved);
        EXPECT_TRUE(QFile::exists(c.written));
    }
    // Freeing the album by hand leaves no design to save, which gives NothingToSave and a single
    // message.
    dlg->m_view.m_pAlbum->DeleteAll();
    delete dlg->m_view.m_pAlbum;
    dlg->m_view.m_pAlbum = nullptr;
    prompts.messages.clear();
    EXPECT_EQ(dlg->SaveDesign(), CTALVORDlg::SaveResult::NothingToSave);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("当前不存在可保存设计！"));
}

TEST_F(ExitTest, KeysAndTheCloseBox)
{
    // Enter with no push button focused is the dialog's OK; Esc and the close box its Cancel.
    prompts.answers = {prompts::IdCancel, prompts::IdCancel, prompts::IdCancel};
    QTest::keyClick(item(1000), Qt::Key_Return);
    QTest::keyClick(item(1000), Qt::Key_Escape);
    dlg->close();
    EXPECT_EQ(texts(prompts.messages), QStringList({kQuit, kQuit, kQuit}));
    EXPECT_EQ(dlg->result(), 0);

    prompts.messages.clear();
    prompts.answers = {prompts::IdOk};
    // With OK answered, closing ends the window with IDCANCEL and hides it.
    dlg->show();
    dlg->close();
    EXPECT_EQ(dlg->result(), CTALVORDlg::IDCANCEL);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ExitTest, EnterOnAFocusedButtonRunsTheButton)
{
    QSignalSpy ran(dlg.get(), &CTALVORDlg::commandRun);
    // Return on focused button 1010 runs that button's command (commandRun carries its id) and
    // asks nothing.
    QTest::keyClick(item(1010), Qt::Key_Return);
    EXPECT_TRUE(prompts.messages.isEmpty());
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran[0][0].toInt(), 1010);
}

TEST_F(ExitTest, EnterAndEscInASidePanelStayThere)
{
    // The edit is placed inside the side panel m_dlgAdjust.
    auto* edit = new QLineEdit(&dlg->m_dlgAdjust);
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(edit, key);
    // Return and Enter each fire returnPressed; Escape fires nothing and does not reach the main
    // window's Cancel.
    EXPECT_EQ(returned.size(), 2); // the panel's own edit still sees Enter
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(dlg->result(), 0);
}
