#pragma once
// The wait cursor shown for the time of one step that reads files or rebuilds images (the
// framework's CWaitCursor). Only on the GUI thread.

#include <QCursor>
#include <QGuiApplication>

class CWaitCursor {
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { Restore(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    /// Ends the wait cursor early (before a closing message).
    void Restore()
    {
        if (m_bActive)
            QGuiApplication::restoreOverrideCursor();
        m_bActive = false;
    }

private:
    bool m_bActive = true;
};
