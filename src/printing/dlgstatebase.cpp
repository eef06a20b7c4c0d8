/*
 * Runs a worker thread behind a frameless modal dialog and ends the dialog once the worker
 * finishes. DoModal starts the thread and then enters the event loop. The thread calls Run, sets
 * the done flag and emits workerEnded, which a queued connection delivers to OnWorkerEnd on the
 * dialog's thread. Progress from the worker reaches the wait label through queued calls. Esc,
 * Enter, reject and closing are all swallowed until the flag is set.
 */
#include "printing/dlgstatebase.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"

namespace {
constexpr int kWaitLabel = 1105;
}

CDlgStateBase::CDlgStateBase(int templateId, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    if (const res::DialogResource* r = res::dialog(templateId))
        m_pTemplate = new DialogTemplate(*r, this);
    if (auto* label = m_pTemplate ? m_pTemplate->control<QLabel>(kWaitLabel) : nullptr)
        m_strWait = label->text();
    // Queued, so done() runs on the dialog's thread even though the signal is emitted from the
    // worker.
    connect(this, &CDlgStateBase::workerEnded, this, &CDlgStateBase::OnWorkerEnd, Qt::QueuedConnection);
}

CDlgStateBase::~CDlgStateBase()
{
    if (m_thread.joinable())
        m_thread.join();
}

int CDlgStateBase::DoModal()
{
    m_bDone = false;
    m_thread = std::thread([this] {
        try {
            Run();
        } catch (...) {
            // The dialog must end whatever happened to the worker.
        }
        m_bDone = true;
        emit workerEnded();
    });
    exec();
    // Joining here leaves the thread unjoinable, so the destructor's join is skipped after a
    // completed run.
    m_thread.join();
    return IDOK;
}

void CDlgStateBase::ReportProgress(int done, int total)
{
    const QString text = m_strWait + QStringLiteral(" %1/%2").arg(done).arg(total);
    // The guard drops the label update if the dialog is destroyed before the queued call runs.
    QPointer<CDlgStateBase> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, text] {
            if (!self || !self->m_pTemplate)
                return;
            if (auto* label = self->m_pTemplate->control<QLabel>(kWaitLabel))
                label->setText(text);
        },
        Qt::QueuedConnection);
}

void CDlgStateBase::OnWorkerEnd()
{
    done(IDOK);
}

void CDlgStateBase::reject()
{
    // Esc and the close button do nothing while the worker runs.
}

void CDlgStateBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgStateBase::closeEvent(QCloseEvent* event)
{
    if (!m_bDone)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
