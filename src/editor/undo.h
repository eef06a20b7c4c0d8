#pragma once
// The canvas's page-snapshot store: an undo list and a redo list of pages as the page serialises
// itself. No editing operation records a snapshot (the checkpoint is empty), so both lists stay
// empty and the undo and redo commands stay disabled; the moving and restoring of snapshots is kept
// complete for the commands that would use it.

#include <QBuffer>
#include <QString>

#include <list>
#include <memory>

class QIODevice;

// One snapshot: a seekable file holding one page written by the page's Serialize.
class CUndoEntry {
public:
    virtual ~CUndoEntry() = default;
    QBuffer m_file;
};

class CUndo {
public:
    CUndo() = default;
    ~CUndo();
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;

    std::list<std::unique_ptr<CUndoEntry>> m_undoList; // newest first; the head is the page as it is
    std::list<std::unique_ptr<CUndoEntry>> m_redoList; // newest first
    int m_nLevels = 10;

    /// Called at the end of every editing operation; records nothing.
    void Checkpoint(QString description);
    void ClearRedoList();
    void ClearUndoList();
    /// With more than one entry: moves the head to the redo list and restores the current page from
    /// the new head. Returns whether anything moved.
    bool Undo();
    /// Moves the newest redo entry back to the undo list (dropping the oldest undo entry when more
    /// than m_nLevels are held) and restores the current page from it.
    void Redo();
    /// Empties the application canvas's current page and reads it back from the file (nothing is read
    /// from an empty file). Archive errors propagate; the page is then already empty.
    static void RestorePage(QIODevice& file);

    /// Undo is enabled with more than one entry, redo with at least one.
    bool CanUndo() const { return m_undoList.size() > 1; }
    bool CanRedo() const { return !m_redoList.empty(); }
};
