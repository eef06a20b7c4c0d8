// Start-up and shutdown of the application object: the steps that bring up the GUI session, the
// profile, the look, the catalogue and the main dialog.
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>

#include <unistd.h>

#include "app/startuphooks_gui.h"
#include "app/talvorapp.h"
#include "mainwindow/talvordlg.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/widgetprompts_gui.h"

namespace {

std::function<int(const QString&)> g_dialogRunner;
std::function<bool()> g_sessionCheck;
QString g_profileName;
QString g_commandLine;

constexpr int IDCANCEL = 2;

int runMainDialog(const QString& commandLine)
{
    CTALVORDlg dlg;
    dlg.m_strCmdLine = commandLine;
    return dlg.DoModal();
}

// The GUI session stands where the original initialised OLE: the program needs a widget application
// on the calling thread before it can show anything.
bool guiSessionAvailable()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("rondix") : name;
}

} // namespace

namespace startup {

void SetMainDialogRunner(std::function<int(const QString&)> runner)
{
    g_dialogRunner = std::move(runner);
}
void SetGuiSessionCheck(std::function<bool()> check)
{
    g_sessionCheck = std::move(check);
}
QString RegistryKey()
{
    return QStringLiteral("Veltrane\\TALVOR_ZY");
}
QString ProfileName()
{
    return g_profileName;
}

void InstallTheme()
{
    // A dark theme in place of the original's black office look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(0x3b, 0x3b, 0x3b), base(0x2a, 0x2a, 0x2a), text(0xe8, 0xe8, 0xe8);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x46, 0x46, 0x46));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7e, 0xc6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(p);
}

QString QtTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                int n) const
{
    const QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty() || qstrcmp(context, "QAbstractFileIconProvider") != 0)
        return text;
    // Without the disambiguation the lookup also takes the old entry, which has none.
    return QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
}

bool InstallQtTranslations(QtTranslator& translator)
{
    // The interface is Chinese: Qt's own dialogs and buttons speak it too.
    if (!translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

void InstallChineseLocale()
{
    QLocale chinese(QLocale::Chinese, QLocale::China);
    chinese.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(chinese);
}

} // namespace startup

bool CTALVORApp::InitInstance()
{
    // 1. The GUI session; without it only the message is shown.
    const bool session = g_sessionCheck ? g_sessionCheck() : guiSessionAvailable();
    if (!session) {
        prompts::messageBox(QStringLiteral("OLE初始化出错!"), applicationName(), prompts::Ok);
        return false;
    }
    // 2, 3. Common controls and the framework's own start-up have nothing to register under Qt.

    // 4. The object handed to the embedded browser as its external object.
    delete m_pExternalDispatch;
    m_pExternalDispatch = new QObject;
    m_pExternalDispatch->setObjectName(QStringLiteral("external"));

    // 5, 6. The profile below the registry key, and the install path written on every start.
    {
        auto settings = profile::open(startup::RegistryKey() + QLatin1Char('\\') + applicationName());
        settings->setValue(QStringLiteral("AppParam/setuppath"), GetSetupPath());
        settings->sync();
    }

    // 7. The imaging start-up: Qt's image readers need no token; the token marks the step as done.
    m_gdiplusToken = 1;

    // 8. The profile name becomes the product tag.
    g_profileName = m_strProductTag;

    // 9. The look.
    startup::InstallTheme();

    // 10. The catalogue; a missing file leaves an empty document. One too large to be a catalogue
    // leaves an empty document too, which is never written over it.
    LoadContentXml();
    if (m_xmlContent.TooLarge())
        prompts::messageBox(QStringLiteral("目录文件过大，无法读取!\n") + GetContentXmlPath(),
                            QStringLiteral("错误!"), prompts::Ok, prompts::Error);

    // 11. The main dialog, modally.
    const int result = g_dialogRunner ? g_dialogRunner(g_commandLine) : runMainDialog(g_commandLine);

    // 12. The theme state is kept unless the dialog ended with Cancel.
    if (result != IDCANCEL) {
        auto settings = profile::open(startup::RegistryKey() + QLatin1Char('\\') + g_profileName);
        settings->setValue(QStringLiteral("Theme/PaintManager"), QStringLiteral("Fusion-dark"));
        settings->setValue(QStringLiteral("Theme/Style"), QApplication::style()->name());
        settings->sync();
    }
    // 13.
    return false;
}

int CTALVORApp::ExitInstance()
{
    m_gdiplusToken = 0;
    delete m_pExternalDispatch;
    m_pExternalDispatch = nullptr;
    return 0;
}

int RunApplication(int argc, char** argv)
{
    // The embedded browser refuses to start as root inside its sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    startup::QtTranslator qtTranslator;
    startup::InstallQtTranslations(qtTranslator);
    startup::InstallChineseLocale();

    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    g_commandLine = args.join(QLatin1Char(' '));

    WidgetPrompts answerer;
    prompts::setAnswerer(&answerer);
    theApp.InitInstance();
    const int code = theApp.ExitInstance();
    prompts::setAnswerer(nullptr);
    return code;
}
