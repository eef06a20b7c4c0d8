#pragma once
// The small modal progress dialogs of printing and export: a wait text, a worker thread started
// when the dialog runs, and the end of the dialog when the worker reports its end. Neither Esc nor
// closing ends it meanwhile. The worker never touches a window; its progress reaches the label
// through queued calls.

#include <QDialog>
#include <QString>

#include <atomic>
#include <thread>

class DialogTemplate;

class CDlgStateBase : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    ~CDlgStateBase() override;

    /// Runs the worker behind the dialog; returns IDOK once the worker has ended.
    int DoModal();
    /// True once the worker has ended.
    bool WorkerDone() const { return m_bDone.load(); }

signals:
    void workerEnded();

protected:
    CDlgStateBase(int templateId, QWidget* parent);
    /// The worker's body, on its own thread.
    virtual void Run() = 0;
    /// Shows "n / total" after the wait text; callable from the worker.
    void ReportProgress(int done, int total);

    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnWorkerEnd();

private:
    DialogTemplate* m_pTemplate = nullptr;
    QString m_strWait;
    std::thread m_thread;
    std::atomic<bool> m_bDone{false};
};
