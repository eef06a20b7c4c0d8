#pragma once
// Shared test fixtures: a temporary install folder, a scripted prompts answerer.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

#include "platform/prompts.h"

/// A temporary install folder: while it lives, the program believes it runs as `<folder>/rondix`.
class TempInstall {
public:
    TempInstall();
    ~TempInstall();
    TempInstall(const TempInstall&) = delete;
    TempInstall& operator=(const TempInstall&) = delete;

    /// The folder with a trailing '/'.
    QString root() const;
    /// File-system path of a file below the folder ('\' or '/').
    QString path(const QString& rel) const;
    /// Writes a file below the folder, making its folders.
    void write(const QString& rel, const QByteArray& bytes) const;
    /// Writes the catalogue and loads it into the application object.
    void setCatalogue(const QString& xml) const;

private:
    QTemporaryDir m_dir;
};

/// Records every prompt and answers from a script (default: first button, dialogs cancelled).
class ScriptedPrompts : public prompts::Answerer {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    int messageBox(QWidget* parent, const prompts::Message& message) override;
    QStringList file(QWidget* parent, const prompts::FileRequest& request) override;
    QColor color(QWidget* parent, const QColor& initial) override;
    bool print(QWidget* parent, QPrinter& printer, bool properties) override;

    QList<prompts::Message> messages;
    QList<prompts::FileRequest> fileRequests;
    std::deque<int> answers;          // next message answers
    std::deque<QStringList> files;    // next file dialog results
    std::deque<QColor> colors;        // next colour dialog results
    // Next answers of the print and printer-settings dialogs (default: cancelled); a function may
    // change the printer before the answer is given.
    std::deque<std::function<bool(QPrinter&)>> printAnswers;
    QList<bool> printRequests; // one entry per dialog shown: true for the printer-settings dialog
};
