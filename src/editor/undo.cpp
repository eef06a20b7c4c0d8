/*
 * Moves page snapshots between the undo and redo lists and rebuilds the application canvas's
 * current page from the chosen one.
 */
#include "editor/undo.h"

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "objects/canvas.h"
#include "platform/archive.h"

CUndo::~CUndo()
{
    ClearUndoList();
    ClearRedoList();
}

void CUndo::Checkpoint(QString) {}

void CUndo::ClearRedoList()
{
    m_redoList.clear();
}

void CUndo::ClearUndoList()
{
    m_undoList.clear();
}

bool CUndo::Undo()
{
    CWaitCursor wait;
    // The head is the page as it stands now, so at least two entries are needed to go back.
    if (m_undoList.size() <= 1)
        return false;
    m_redoList.push_front(std::move(m_undoList.front()));
    m_undoList.pop_front();
    RestorePage(m_undoList.front()->m_file);
    return true;
}

void CUndo::Redo()
{
    CWaitCursor wait;
    if (m_redoList.empty())
        return;
    std::unique_ptr<CUndoEntry> entry = std::move(m_redoList.front());
    m_redoList.pop_front();
    // With 10 levels and 11 entries the oldest is dropped before the push, so the list holds at
    // most m_nLevels + 1 entries.
    if (static_cast<int>(m_undoList.size()) > m_nLevels)
        m_undoList.pop_back();
    m_undoList.push_front(std::move(entry));
    RestorePage(m_undoList.front()->m_file);
}

void CUndo::RestorePage(QIODevice& file)
{
    CCanvas* view = theApp.m_pView;
    CPageObj* page = view ? view->m_pPage : nullptr;
    if (!page)
        return;
    page->ResetContent();
    if (!file.isOpen())
        file.open(QIODevice::ReadOnly);
    // Rewinding lets the same snapshot be read again on a later undo or redo.
    file.seek(0);
    Archive ar(&file, Archive::Load);
    if (file.size() != 0)
        page->Serialize(ar);
}
