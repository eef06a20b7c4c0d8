#pragma once
// A canvas without a window: a chosen zoom, scroll and client size, and counters for the requests
// the document makes of it. While it lives it is the application's canvas.

#include "app/talvorapp.h"
#include "objects/canvas.h"

class FakeCanvas : public CCanvas {
public:
    explicit FakeCanvas(float zoom = 1.0f, int scrollX = 0, int scrollY = 0)
    {
        m_fZoom = zoom;
        m_nScrollX = scrollX;
        m_nScrollY = scrollY;
        m_previous = theApp.m_pView;
        theApp.m_pView = this;
    }
    ~FakeCanvas() override { theApp.m_pView = m_previous; }

    CRect GetClientRect() const override { return m_client; }
    void Invalidate() override { ++invalidated; }
    void SyncPanelsToObject(CDrawObj* object) override { synced.append(object); }
    void ClearPhotoPool() override { ++photoPoolCleared; }

    CRect m_client{0, 0, 800, 600};
    int invalidated = 0;
    int photoPoolCleared = 0;
    QList<CDrawObj*> synced;

private:
    CCanvas* m_previous = nullptr;
};
