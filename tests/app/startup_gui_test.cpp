/*
 * Tests the application's start-up (InitInstance) with the main dialog and the GUI session check
 * replaced by hooks, so that the state before and after the dialog can be inspected. Each test
 * writes its settings into a temporary profile folder. The last two tests check Qt's Chinese
 * dialog texts and the default locale.
 */
#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/startuphooks_gui.h"
#include "app/talvorapp.h"
#include "platform/profile.h"
#include "support/testsupport.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global profile folder is saved and pointed at the temporary folder, so the settings
        // that start-up writes land there and vanish with it.
        m_savedProfile = profile::baseFolder();
        profile::setBaseFolder(m_profile.path());
    }
    void TearDown() override
    {
        // Both hooks are cleared so that later tests get the default dialog and session check.
        // ExitInstance releases what InitInstance set up.
        startup::SetMainDialogRunner(nullptr);
        startup::SetGuiSessionCheck(nullptr);
        profile::setBaseFolder(m_savedProfile);
        theApp.ExitInstance();
    }
    QString setupPathValue()
    {
        auto s = profile::open(QStringLiteral("Veltrane\\TALVOR_ZY\\") + QCoreApplication::applicationName());
        return s->value(QStringLiteral("AppParam/setuppath"), QStringLiteral("<none>")).toString();
    }
    bool themeSaved()
    {
        // The theme lives under the fixed "Quillary" profile, whatever the application name is.
        auto s = profile::open(QStringLiteral("Veltrane\\TALVOR_ZY\\Quillary"));
        return s->contains(QStringLiteral("Theme/PaintManager"));
    }

    QTemporaryDir m_profile;
    QString m_savedProfile;
};

} // namespace

TEST_F(StartupTest, StepsBeforeTheDialogHaveRun)
{
    TempInstall install;
    install.setCatalogue(QStringLiteral("<root><sizeinfo/></root>"));
    theApp.m_xmlContent = XmlDoc(); // start-up must load it itself
    bool ran = false;
    // The runner's checks run at the moment the dialog would show, so they test only the steps
    // taken before it; the theme is saved only after it.
    startup::SetMainDialogRunner([&](const QString&) {
        ran = true;
        EXPECT_EQ(setupPathValue(), install.root()); // written before the dialog
        EXPECT_NE(theApp.m_pExternalDispatch, nullptr);
        EXPECT_NE(theApp.m_gdiplusToken, 0u);
        EXPECT_EQ(startup::ProfileName(), QStringLiteral("Quillary"));
        EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        EXPECT_FALSE(theApp.m_xmlContent.IsEmpty()); // catalogue loaded
        EXPECT_FALSE(themeSaved());
        return 1;
    });
    // InitInstance returns false after the dialog closes, yet the steps after the dialog, such as
    // saving the theme, have run.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(themeSaved());
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_EQ(theApp.m_pExternalDispatch, nullptr);
}

TEST_F(StartupTest, ACatalogueTooLargeToBeOneIsSaidAndNeverWrittenOver)
{
    TempInstall install;
    // Well formed, padded with blanks past the limit.
    QByteArray catalogue = "<root><sizeinfo/></root>";
    // The blanks go in after "<root>". The 24-byte document then grows to kCatalogueBytes + 1
    // bytes, one byte past the limit, and stays well formed.
    catalogue.insert(6, QByteArray(xmllimits::kCatalogueBytes + 1 - catalogue.size(), ' '));
    install.write(QStringLiteral("language/2052/content.xml"), catalogue);
    ScriptedPrompts prompts;
    int messagesBeforeTheDialog = -1;
    startup::SetMainDialogRunner([&](const QString&) {
        // Counting the messages when the dialog opens proves that the error was shown before it,
        // and only once.
        messagesBeforeTheDialog = prompts.messages.size();
        return 1;
    });
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(messagesBeforeTheDialog, 1);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("目录文件过大，无法读取!\n") + theApp.GetContentXmlPath());
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("错误!"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
    EXPECT_TRUE(theApp.m_xmlContent.IsEmpty());
    // What the program would add to it is not written over the user's file.
    EXPECT_FALSE(theApp.SaveContentXml());
    QFile f(install.path(QStringLiteral("language/2052/content.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), catalogue.size());
    EXPECT_TRUE(f.readAll() == catalogue);
    // The emptied catalogue would otherwise stay in theApp for later tests.
    theApp.m_xmlContent = XmlDoc();
}

TEST_F(StartupTest, CancelDoesNotSaveTheTheme)
{
    // A result of 2 makes start-up skip the theme save.
    startup::SetMainDialogRunner([](const QString&) { return 2; });
    theApp.InitInstance();
    EXPECT_FALSE(themeSaved());
}

TEST_F(StartupTest, EmptyInstallPathIsWrittenToo)
{
    // A file name other than the program's gives an empty setup path, and that empty value must
    // still be written.
    CTALVORApp::SetExecutablePathForTesting(QStringLiteral("/somewhere/test-runner"));
    startup::SetMainDialogRunner([](const QString&) { return 1; });
    theApp.InitInstance();
    EXPECT_EQ(setupPathValue(), QString());
    CTALVORApp::SetExecutablePathForTesting(QString());
}

TEST_F(StartupTest, NoGuiSessionShowsOnlyTheMessage)
{
    ScriptedPrompts prompts;
    bool ran = false;
    // Without a GUI session, start-up stops after the message: no dialog, no setup path and no
    // theme.
    startup::SetGuiSessionCheck([] { return false; });
    startup::SetMainDialogRunner([&](const QString&) {
        ran = true;
        return 1;
    });
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_FALSE(ran);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("OLE初始化出错!"));
    EXPECT_EQ(prompts.messages[0].buttons, prompts::Ok);
    EXPECT_EQ(setupPathValue(), QStringLiteral("<none>")); // nothing written
    EXPECT_FALSE(themeSaved());
}

TEST(QtTranslations, QtsOwnDialogTextsAreChinese)
{
    startup::QtTranslator translator;
    // The translator is installed into the application and removed at the end, so that other tests
    // see Qt's untranslated texts.
    ASSERT_TRUE(startup::InstallQtTranslations(translator));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    // Here the text only has to differ from the English one.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // The type column of the file dialogs: texts whose context Qt renamed after its Chinese file.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("文件夹"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Drive"), QStringLiteral("驱动器"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(QtTranslations, TheDefaultLocaleIsChineseWithPlainNumbers)
{
    const QLocale saved;
    // A Chinese locale groups digits by default, so the two number checks below hold only if the
    // group separator is both left out and rejected.
    startup::InstallChineseLocale();
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
    EXPECT_EQ(QLocale().toString(1234567), QStringLiteral("1234567"));
    bool ok = true;
    QLocale().toInt(QStringLiteral("1,234"), &ok);
    EXPECT_FALSE(ok);
    // The saved default is restored so that the locale does not leak into other tests.
    QLocale::setDefault(saved);
}
