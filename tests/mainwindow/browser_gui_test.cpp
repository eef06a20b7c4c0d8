// The embedded browsers without their engine: where they may go, the `window.external` object, the
// start page address, the banner address, the start window and the information box.
#include <QEventLoop>
#include <QJSEngine>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include "mainwindow/browserpolicy.h"
#include "mainwindow/dlgabout.h"
#include "mainwindow/dlgfirstwindow.h"
#include "mainwindow/impidispatch.h"
#include "mainwindow/shellopen.h"
#include "mainwindow/vendorsite.h"
#include "mainwindowfixture.h"
#include "support/samplelibrary.h"

using namespace mwtest;

namespace {

// Writes one value into the AppParam group of the profile named after the application, then calls
// sync right away so that code opening the profile again reads the new value.
void setProfileValue(const QString& key, const QString& value)
{
    auto s = profile::open(QStringLiteral("Veltrane\\TALVOR_ZY\\") + QCoreApplication::applicationName());
    s->setValue(QStringLiteral("AppParam/") + key, value);
    s->sync();
}

// Matches an id of "LL" followed by 32 hex digits, in either case. Both the start page address and
// the banner address must carry such an id.
const QRegularExpression kId(QStringLiteral("^LL[0-9A-Fa-f]{32}$"));

} // namespace

// A web page may navigate without a click only to its own scheme, host (in any case) and port,
// where 80 counts as http's default, and to about:blank. A host that only begins with the page's
// host is refused. Clicked http, https and mailto links open externally, even on the same origin,
// while javascript: and ftp: links are refused. A local page allows files under its own folder,
// clicked or not, but refuses paths that climb out with ".." and a sibling folder sharing the
// name's prefix. A policy with no page refuses everything.
TEST(BrowserPolicy, WebPageStaysOnItsOriginAndClickedLinksLeave)
{
    const BrowserPolicy web(
        QUrl(QStringLiteral("http://vendor.example/ds/kvopShow/web_zovikfree.htm?id=LL1")));
    const BrowserPolicy local(QUrl::fromLocalFile(QStringLiteral("/inst/html/index.htm")));
    const BrowserPolicy none;
    const struct {
        const BrowserPolicy* policy;
        const char* target;
        bool click;
        BrowserPolicy::Decision want;
    } cases[] = {
        {&web, "http://vendor.example/other.htm", false, BrowserPolicy::Allow},
        {&web, "http://VENDOR.example:80/a", false, BrowserPolicy::Allow},
        {&web, "http://vendor.example:8080/a", false, BrowserPolicy::Refuse},
        {&web, "https://vendor.example/a", false, BrowserPolicy::Refuse},
        {&web, "http://evil.example/", false, BrowserPolicy::Refuse},
        {&web, "http://vendor.example.evil.example/", false, BrowserPolicy::Refuse},
        {&web, "file:///etc/passwd", false, BrowserPolicy::Refuse},
        {&web, "about:blank", false, BrowserPolicy::Allow},
        {&web, "http://evil.example/", true, BrowserPolicy::OpenExternally},
        {&web, "http://vendor.example/a", true, BrowserPolicy::OpenExternally},
        {&web, "mailto:someone@vendor.example", true, BrowserPolicy::OpenExternally},
        {&web, "javascript:alert(1)", true, BrowserPolicy::Refuse},
        {&web, "ftp://vendor.example/", true, BrowserPolicy::Refuse},
        {&local, "file:///inst/html/page2.htm", false, BrowserPolicy::Allow},
        {&local, "file:///inst/html/sub/a.htm", true, BrowserPolicy::Allow},
        {&local, "file:///inst/html/../secret.txt", false, BrowserPolicy::Refuse},
        {&local, "file:///inst/htmlother/a.htm", false, BrowserPolicy::Refuse},
        {&local, "file:///etc/passwd", true, BrowserPolicy::Refuse},
        {&local, "http://vendor.example/", false, BrowserPolicy::Refuse},
        {&local, "https://vendor.example/", true, BrowserPolicy::OpenExternally},
        {&none, "http://vendor.example/", false, BrowserPolicy::Refuse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // navigation takes the target and whether a user click started it.
        EXPECT_EQ(c.policy->navigation(QUrl(QString::fromLatin1(c.target)), c.click), c.want);
    }
}

TEST(ImpIDispatch, ThePropertyByItsFirstThreeLetters)
{
    // The property name and the answer are both six characters long.
    EXPECT_EQ(CImpIDispatch::PropertyName().size(), 6);
    EXPECT_EQ(CImpIDispatch::Answer().size(), 6);

    QJSEngine engine;
    // The global object is aliased as `window`, so the script's assignment to window.external
    // lands on the global object this engine evaluates against.
    engine.globalObject().setProperty(QStringLiteral("window"), engine.globalObject());
    const QJSValue installed = engine.evaluate(CImpIDispatch::Script());
    ASSERT_FALSE(installed.isError()) << installed.toString().toStdString();

    const QString name = CImpIDispatch::PropertyName();
    // Full-width forms of the first three letters count as the letters.
    QString wide;
    // Adding 0xFEE0 moves a printable ASCII character to its full-width form, so 'A' (0x41)
    // becomes U+FF21.
    for (QChar c : name.left(3))
        wide += QChar(c.unicode() + 0xFEE0);
    const struct {
        QString expression;
        bool answers;
    } cases[] = {
        {QStringLiteral("window.external.") + name, true},
        {QStringLiteral("window.external['") + name.left(3) + QStringLiteral("xyz']"), true},
        {QStringLiteral("window.external['") + wide + name.mid(3) + QStringLiteral("']"), true},
        {QStringLiteral("window.external['") + name.left(2) + QStringLiteral("']"), false},
        {QStringLiteral("window.external['") + name.left(2).toUpper() + name.mid(2) + QStringLiteral("']"),
         false},
        {QStringLiteral("window.external.AddFavorite"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        const QJSValue v = engine.evaluate(c.expression);
        if (c.answers) {
            ASSERT_FALSE(v.isError());
            EXPECT_EQ(v.toString(), CImpIDispatch::Answer());
        } else {
            EXPECT_TRUE(v.isError());
        }
    }
}

// StartPageUrl points at html/index.htm inside the temporary install. Its query holds only the id,
// and each call draws a new id.
TEST(StartWindow, StartPageUnderTheInstallFolderWithANewIdEachTime)
{
    TempInstall install;
    const QUrl first = CDlgFirstWindow::StartPageUrl();
    const QUrl second = CDlgFirstWindow::StartPageUrl();
    ASSERT_TRUE(first.isLocalFile());
    EXPECT_EQ(first.toLocalFile(), install.path(QStringLiteral("html/index.htm")));
    const QString id1 = QUrlQuery(first).queryItemValue(QStringLiteral("id"));
    const QString id2 = QUrlQuery(second).queryItemValue(QStringLiteral("id"));
    EXPECT_TRUE(kId.match(id1).hasMatch()) << id1.toStdString();
    EXPECT_NE(id1, id2);
    EXPECT_EQ(first.query(), QStringLiteral("id=") + id1);
}

TEST(VendorSite, BannerAddressOnlyFromAUsableServer)
{
    QTemporaryDir dir;
    const QString saved = profile::baseFolder();
    // The profile base folder is moved to a temporary directory so that the writes below stay
    // there. The folder is restored at the end; only EXPECTs run in between, so the restore always
    // happens.
    profile::setBaseFolder(dir.path());
    const struct {
        const char* server;
        const char* url;
    } cases[] = {
        {"", ""},
        {"ftp://banner.example", ""},
        {"not a server", ""},
        {"file:///tmp", ""},
        {"https://banner.example", "https://banner.example/ds/kvopShow/web_zovikfree.htm?id=LLX"},
        {"http://banner.example:8080//", "http://banner.example:8080/ds/kvopShow/web_zovikfree.htm?id=LLX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        setProfileValue(QStringLiteral("bannerserver"), QString::fromLatin1(c.server));
        EXPECT_EQ(vendor::bannerUrl(QStringLiteral("LLX")).toString(), QString::fromLatin1(c.url));
    }
    profile::setBaseFolder(saved);
}

using BannerTest = MainWindowTest;

TEST_F(BannerTest, EmptyByDefaultSoNoRequestIsMade)
{
    // With no bannerserver in the profile the address is empty, and showing the dialog creates no
    // engine.
    EXPECT_TRUE(dlg->m_browser.LocationURL().isEmpty());
    dlg->show();
    EXPECT_FALSE(dlg->m_browser.HasEngine());
}

TEST_F(BannerTest, VendorServerFromTheProfile)
{
    setProfileValue(QStringLiteral("bannerserver"), QStringLiteral("https://banner.example"));
    // The dialog is rebuilt because it reads the banner address only when it is constructed.
    dlg.reset();
    dlg = std::make_unique<TestDlg>();
    const QUrl url = dlg->m_browser.LocationURL();
    EXPECT_EQ(url.toString(QUrl::RemoveQuery),
              QStringLiteral("https://banner.example/ds/kvopShow/web_zovikfree.htm"));
    EXPECT_TRUE(kId.match(QUrlQuery(url).queryItemValue(QStringLiteral("id"))).hasMatch());
    EXPECT_FALSE(dlg->m_browser.HasEngine()); // not shown yet, and engines are off in tests
}

TEST_F(BannerTest, BannerReloadsAfterTheStartWindowCloses)
{
    QSignalSpy refreshed(&dlg->m_browser, &CWebBrowser2::refreshRequested);
    int refreshesWhileOpen = -1;
    QWidget* shownOver = nullptr;
    // The replaced runner stands in for the start window. It records which widget the window was
    // shown over and how many refreshes had happened by then, which lets the test show the refresh
    // comes only after the runner returns.
    CTALVORDlg::SetStartWindowRunner([&](QWidget* parent) {
        shownOver = parent;
        refreshesWhileOpen = static_cast<int>(refreshed.size());
    });
    dlg->RunStartWindow();
    // The runner is reset so that later tests get the real start window.
    CTALVORDlg::SetStartWindowRunner(nullptr);
    EXPECT_EQ(shownOver, dlg.get());
    EXPECT_EQ(refreshesWhileOpen, 0);
    EXPECT_EQ(refreshed.size(), 1);
}

TEST_F(BannerTest, DoModalRunsMaximisedWithTheStartWindowOverIt)
{
    bool maximised = false;
    bool visible = false;
    QRect frame, panel;
    CTALVORDlg::SetStartWindowRunner([&](QWidget* parent) {
        // Pending events are processed first so that the show, maximise and layout requested by
        // DoModal have taken effect before their state is read.
        QCoreApplication::processEvents();
        maximised = parent->windowState() & Qt::WindowMaximized;
        visible = parent->isVisible();
        frame = dlg->GetDlgItem(1026)->geometry();
        panel = dlg->m_dlgPhoto.geometry();
        // done(IDOK) ends the modal loop that DoModal runs, and DoModal returns that code.
        static_cast<QDialog*>(parent)->done(CTALVORDlg::IDOK);
    });
    const int result = dlg->DoModal();
    CTALVORDlg::SetStartWindowRunner(nullptr);
    EXPECT_EQ(result, CTALVORDlg::IDOK);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(visible);
    // The first panel sits over the frame of the maximised window, not of the template's size.
    EXPECT_NE(frame, QRect(682, 64, 194, 468));
    EXPECT_EQ(panel, frame);
}

TEST_F(BannerTest, StartWindowShowsTheStartPageAndTheSiteLink)
{
    TempInstall install;
    {
        // The first block runs with no website in the profile, so the site link is hidden.
        // Clicking the button with id 2 rejects the dialog and hides it.
        CDlgFirstWindow start;
        EXPECT_EQ(start.windowTitle(), QStringLiteral("Quillary"));
        EXPECT_EQ(start.size(), QSize(618, 170));
        const QUrl url = start.Browser()->LocationURL();
        EXPECT_EQ(url.toLocalFile(), install.path(QStringLiteral("html/index.htm")));
        auto* link = qobject_cast<QPushButton*>(start.GetDlgItem(1369));
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->isHidden()); // no site set
        EXPECT_EQ(link->toolTip(), QStringLiteral("前往官方网站查看软件介绍"));
        EXPECT_EQ(start.GetDlgItem(1154)->geometry(), QRect(0, 0, 618, 130));
        start.show();
        EXPECT_FALSE(start.Browser()->HasEngine());
        qobject_cast<QPushButton*>(start.GetDlgItem(2))->click();
        EXPECT_EQ(start.result(), QDialog::Rejected);
        EXPECT_FALSE(start.isVisible());
    }
    setProfileValue(QStringLiteral("website"), QStringLiteral("https://www.vendor.example"));
    QList<QUrl> opened;
    // The opener is replaced so that the link's click is recorded here instead of launching
    // anything. It is reset to null once the dialog is gone.
    shell::setOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    {
        CDlgFirstWindow start;
        auto* link = qobject_cast<QPushButton*>(start.GetDlgItem(1369));
        EXPECT_FALSE(link->isHidden());
        EXPECT_EQ(link->text(), QStringLiteral("https://www.vendor.example"));
        // The click passes the website address to the shell opener once.
        link->click();
    }
    shell::setOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.vendor.example")));
}

TEST_F(BannerTest, InformationBox)
{
    // The website is written before the box is built, because the box shows it on the button with
    // id 1177.
    setProfileValue(QStringLiteral("website"), QStringLiteral("https://www.vendor.example"));
    CDlgAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("软件信息......"));
    EXPECT_EQ(about.size(), QSize(362, 116));
    EXPECT_EQ(qobject_cast<QLabel*>(about.GetDlgItem(1174))->text(),
              QStringLiteral("Quillary building 20170612"));
    EXPECT_FALSE(qobject_cast<QLabel*>(about.GetDlgItem(1175))->text().isEmpty());
    EXPECT_EQ(qobject_cast<QPushButton*>(about.GetDlgItem(1177))->text(),
              QStringLiteral("https://www.vendor.example"));
    auto* ok = qobject_cast<QPushButton*>(about.GetDlgItem(1));
    EXPECT_EQ(ok->text(), QStringLiteral("确定"));
    EXPECT_TRUE(ok->isHidden());
    EXPECT_FALSE(qobject_cast<QLabel*>(about.GetDlgItem(-1))->pixmap().isNull());
}

// The start page of the installed library as the start window shows it, in the real web engine:
// the title and the line under it lie wholly inside the browser's rectangle (618 x 130 pixels, the
// template's 309 x 65 dialog units), with the text as the installation writes it.
TEST(StartWindow, TheStartPageFitsTheBrowser)
{
    // SampleInstall provides the installed library's start page, and ok() must hold before the
    // page can be loaded.
    SampleInstall install;
    ASSERT_TRUE(install.ok());
    // The engine refuses to start as root inside its sandbox, as the program knows at start-up.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // The engine is switched on here because the other tests leave engines off.
    CWebBrowser2::SetEngineEnabled(true);
    CDlgFirstWindow start;
    start.show();
    ASSERT_TRUE(start.Browser()->HasEngine());
    auto* view = start.Browser()->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    // Waits up to 60 seconds for loadFinished. Its first argument tells whether the load
    // succeeded.
    ASSERT_TRUE(loaded.wait(60000));
    ASSERT_TRUE(loaded.first().first().toBool());

    QVariantList layout;
    bool answered = false;
    QEventLoop wait;
    // The timer ends the wait after 60 seconds so that a script that never answers cannot hang the
    // test.
    QTimer::singleShot(60000, &wait, &QEventLoop::quit);
    view->page()->runJavaScript(
        QStringLiteral("(function() {"
                       "  const box = e => { const r = e.getBoundingClientRect();"
                       "                     return [r.left, r.top, r.right, r.bottom, e.textContent]; };"
                       "  return [innerWidth, innerHeight].concat(box(document.querySelector('h1')),"
                       "                                          box(document.querySelector('p')));"
                       "})()"),
        [&](const QVariant& result) {
            layout = result.toList();
            answered = true;
            wait.quit();
        });
    // The callback may already have run before this point, so the loop is entered only while no
    // answer has come.
    if (!answered)
        wait.exec();
    ASSERT_TRUE(answered);
    ASSERT_EQ(layout.size(), 12);
    const int width = layout[0].toInt(), height = layout[1].toInt();
    EXPECT_EQ(QSize(width, height), QSize(618, 130));
    struct Block {
        const char* what;
        int at;
        QString text;
    } blocks[] = {{"title", 2, QStringLiteral("欢迎使用照片设计软件")},
                  {"subtitle", 7, QStringLiteral("从产品目录或自定义尺寸开始新的设计。")}};
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.what);
        // Each block's four edges are read from its offset and must lie inside 0..width and
        // 0..height of the viewport.
        const double left = layout[b.at].toDouble(), top = layout[b.at + 1].toDouble();
        const double right = layout[b.at + 2].toDouble(), bottom = layout[b.at + 3].toDouble();
        EXPECT_EQ(layout[b.at + 4].toString(), b.text);
        EXPECT_GE(left, 0.0);
        EXPECT_GE(top, 0.0);
        EXPECT_LE(right, width);
        EXPECT_LE(bottom, height);
    }
    start.close();
}
