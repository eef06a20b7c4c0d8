/*
 * Routes every prompt through the installed Answerer, or a built-in default when none is set,
 * always running the answerer's call through runOnGuiThread and carrying its result back in a
 * captured local. The file helpers copy the request, set its kind and reduce the returned list to
 * one path where only one is wanted; the save helper also applies the request's completion
 * function. The installed answerer is an atomic pointer, so a worker thread reads a whole pointer.
 */
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace prompts {

namespace {

// Used when nothing is installed (window-free tools, tests that do not care): every message is
// answered with its first button, every dialog is cancelled.
class DefaultAnswerer : public Answerer {
public:
    int messageBox(QWidget*, const Message& message) override
    {
        // YesNo and YesNoCancel start with Yes; Ok and OkCancel start with OK, so each box is
        // answered with its first button.
        return (message.buttons == YesNo || message.buttons == YesNoCancel) ? IdYes : IdOk;
    }
    QStringList file(QWidget*, const FileRequest&) override { return {}; }
    QColor color(QWidget*, const QColor&) override { return QColor(); }
};

DefaultAnswerer g_default;
// Not owned; null means the default answers.
std::atomic<Answerer*> g_answerer{nullptr};

QStringList askFile(const FileRequest& request, QWidget* parent)
{
    QStringList result;
    // The lambda writes result by reference, which works because the call below returns only after
    // it has run.
    runOnGuiThread([&] { result = answerer()->file(parent, request); });
    return result;
}

} // namespace

void setAnswerer(Answerer* a)
{
    g_answerer.store(a);
}

Answerer* answerer()
{
    Answerer* a = g_answerer.load();
    return a ? a : &g_default;
}

void runOnGuiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // Blocks the worker until fn has run on the GUI thread, so references captured by the caller's
    // lambda stay valid.
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

int messageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon, QWidget* parent)
{
    return messageBox(Message{text, caption, buttons, icon}, parent);
}

int messageBox(const Message& message, QWidget* parent)
{
    int answer = IdCancel;
    runOnGuiThread([&] { answer = answerer()->messageBox(parent, message); });
    return answer;
}

QString getOpenFileName(const FileRequest& request, QWidget* parent)
{
    FileRequest r = request;
    r.kind = FileRequest::Open;
    const QStringList files = askFile(r, parent);
    return files.isEmpty() ? QString() : files.first();
}

QStringList getOpenFileNames(const FileRequest& request, QWidget* parent)
{
    FileRequest r = request;
    r.kind = FileRequest::OpenMany;
    return askFile(r, parent);
}

QString getSaveFileName(const FileRequest& request, QWidget* parent)
{
    FileRequest r = request;
    r.kind = FileRequest::Save;
    const QStringList files = askFile(r, parent);
    // An empty first path counts as cancelled, so the completion function never receives an empty
    // path.
    if (files.isEmpty() || files.first().isEmpty())
        return QString();
    return r.complete ? r.complete(files.first()) : files.first();
}

QString getExistingDirectory(const FileRequest& request, QWidget* parent)
{
    FileRequest r = request;
    r.kind = FileRequest::Folder;
    const QStringList files = askFile(r, parent);
    return files.isEmpty() ? QString() : files.first();
}

bool Answerer::print(QWidget*, QPrinter&, bool)
{
    return false;
}

bool printDialog(QPrinter& printer, QWidget* parent)
{
    bool result = false;
    runOnGuiThread([&] { result = answerer()->print(parent, printer, false); });
    return result;
}

bool printerProperties(QPrinter& printer, QWidget* parent)
{
    bool result = false;
    runOnGuiThread([&] { result = answerer()->print(parent, printer, true); });
    return result;
}

QColor getColor(const QColor& initial, QWidget* parent)
{
    QColor result;
    runOnGuiThread([&] { result = answerer()->color(parent, initial); });
    return result;
}

} // namespace prompts
