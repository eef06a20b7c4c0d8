#pragma once
// The photo pool panel: the album's source photos, placed into the selected frame by double click.

#include <QString>

#include "panels/pagebase.h"

class CDlgChildPhoto : public CPageBase {
public:
    explicit CDlgChildPhoto(QWidget* parent = nullptr) : CPageBase(132, parent) {}
    /// Rebuilds the list from the open album's photo pool.
    void RefreshPhotoList() {}
    /// Adds (flag 1) or removes (flag 0) one use of the pool photo with this path and redraws its mark.
    void MarkPhotoUsed(const QString&, int) {}
};
