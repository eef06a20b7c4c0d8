#pragma once
// Every message box and every file, folder, colour and print dialog of the program goes through
// this layer. The program installs the real dialogs at start-up; tests install a scripted answerer
// so that no test waits on a modal window. Calls from a worker thread are carried out on the GUI
// thread (blocking until answered).

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace prompts {

// Button sets and answers use the Windows numbering, which the program's logic compares against.
enum Buttons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum Icon { NoIcon = 0, Error = 0x10, Question = 0x20, Warning = 0x30, Information = 0x40 };
enum Answer { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

struct Message {
    QString text;
    QString caption;
    Buttons buttons = Ok;
    Icon icon = NoIcon;
    /// The answer whose button Enter presses; unset, the box's own choice (commonly its first
    /// button). A question whose first answer loses the user's work names the safe one here.
    std::optional<Answer> defaultAnswer = std::nullopt;
};

struct FileRequest {
    enum Kind { Open, OpenMany, Save, Folder } kind = Open;
    QString caption;
    QString folder;   // initial folder
    QString fileName; // proposed name (save)
    QString filter;   // Qt filter text, e.g. "设计文件 (*.lkc)"
    QString defaultSuffix;
    /// Save: the path that is written for a path chosen (an extension added, say); unset, the path
    /// itself. The dialog asks before replacing what is at the completed path, and the chosen path
    /// comes back completed.
    std::function<QString(const QString&)> complete;
};

class Answerer {
public:
    virtual ~Answerer() = default;
    virtual int messageBox(QWidget* parent, const Message& message) = 0;
    /// Chosen paths; empty when cancelled.
    virtual QStringList file(QWidget* parent, const FileRequest& request) = 0;
    /// Chosen colour; invalid when cancelled.
    virtual QColor color(QWidget* parent, const QColor& initial) = 0;
    /// The print dialog (`properties` false) or the printer's own settings dialog (true) on
    /// `printer`, which it may change; true when accepted. The default cancels.
    virtual bool print(QWidget* parent, QPrinter& printer, bool properties);
};

/// Installs the answerer (not owned); null restores the default, which answers every message with
/// its first button (OK / Yes) and cancels every dialog.
void setAnswerer(Answerer* answerer);
Answerer* answerer();

/// Shows a message box and returns the answer (IdOk, IdCancel, IdYes, IdNo).
int messageBox(const QString& text, const QString& caption, Buttons buttons = Ok, Icon icon = NoIcon,
               QWidget* parent = nullptr);
/// The same for a message given whole (with a default answer, say).
int messageBox(const Message& message, QWidget* parent = nullptr);
QString getOpenFileName(const FileRequest& request, QWidget* parent = nullptr);
QStringList getOpenFileNames(const FileRequest& request, QWidget* parent = nullptr);
/// The path chosen in a save dialog, completed as the request says; empty when cancelled.
QString getSaveFileName(const FileRequest& request, QWidget* parent = nullptr);
QString getExistingDirectory(const FileRequest& request, QWidget* parent = nullptr);
QColor getColor(const QColor& initial, QWidget* parent = nullptr);
/// The print dialog on `printer`; true when the user chose to print.
bool printDialog(QPrinter& printer, QWidget* parent = nullptr);
/// The printer's own settings dialog on `printer`; true when accepted.
bool printerProperties(QPrinter& printer, QWidget* parent = nullptr);

/// Runs `fn` on the GUI thread: directly when already there (or when no application exists),
/// otherwise through a blocking queued call.
void runOnGuiThread(const std::function<void()>& fn);

} // namespace prompts
