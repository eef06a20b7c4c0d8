/*
 * TempInstall points the application's executable path into a temporary folder, so the program
 * looks for its install files there, and it undoes that on destruction. ScriptedPrompts registers
 * itself as the prompts answerer for its lifetime. Each answer method records the request and pops
 * the front of its queue, or gives a fixed default when the queue is empty.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/talvorapp.h"

TempInstall::TempInstall()
{
    // m_dir already exists here, so its path is valid; the install root is that folder.
    CTALVORApp::SetExecutablePathForTesting(m_dir.path() + QStringLiteral("/rondix"));
}

TempInstall::~TempInstall()
{
    // An empty path ends the override, and the catalogue is reset so the next test does not
    // inherit it.
    CTALVORApp::SetExecutablePathForTesting(QString());
    theApp.m_xmlContent = XmlDoc();
}

QString TempInstall::root() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempInstall::path(const QString& rel) const
{
    QString r = rel;
    // Backslashes become slashes, so "a\\b.lkm" and "a/b.lkm" name the same file.
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return root() + r;
}

void TempInstall::write(const QString& rel, const QByteArray& bytes) const
{
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void TempInstall::setCatalogue(const QString& xml) const
{
    write(QStringLiteral("language/2052/content.xml"), xml.toUtf8());
    // The file must be written before loading, because it is read from the install folder.
    theApp.LoadContentXml();
}

ScriptedPrompts::ScriptedPrompts()
{
    prompts::setAnswerer(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    prompts::setAnswerer(nullptr);
}

int ScriptedPrompts::messageBox(QWidget*, const prompts::Message& message)
{
    messages.append(message);
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // By default, yes/no dialogs get Yes and all other dialogs get OK.
    return (message.buttons == prompts::YesNo || message.buttons == prompts::YesNoCancel) ? prompts::IdYes
                                                                                          : prompts::IdOk;
}

QStringList ScriptedPrompts::file(QWidget*, const prompts::FileRequest& request)
{
    fileRequests.append(request);
    // An empty queue stands for a cancelled dialog.
    if (files.empty())
        return {};
    QStringList f = files.front();
    files.pop_front();
    return f;
}

QColor ScriptedPrompts::color(QWidget*, const QColor&)
{
    // An invalid colour stands for a cancelled colour dialog.
    if (colors.empty())
        return QColor();
    QColor c = colors.front();
    colors.pop_front();
    return c;
}

bool ScriptedPrompts::print(QWidget*, QPrinter& printer, bool properties)
{
    printRequests.append(properties);
    // An empty queue means cancelled; otherwise the answer function may change the printer, and
    // its result is returned.
    if (printAnswers.empty())
        return false;
    auto answer = printAnswers.front();
    printAnswers.pop_front();
    return answer(printer);
}
