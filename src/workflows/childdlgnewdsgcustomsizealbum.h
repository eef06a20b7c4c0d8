#pragma once
// The first step of the custom-size wizard for a studio album: cover and inner spread sizes, their
// bleeds, and a page count ("8".."12" offered, any typed text taken).

#include "workflows/childdlgnewdsgcustomsize.h"

class CChildDlgNewDsgCustomSizeAlbum : public CChildDlgNewDsgCustomSize {
    Q_OBJECT
public:
    explicit CChildDlgNewDsgCustomSizeAlbum(QWidget* parent = nullptr);
    ~CChildDlgNewDsgCustomSizeAlbum() override;

    /// Shows the sizes (all 0) and offers the album counts with "8" chosen.
    void OnInitDialog();

protected:
    bool DoDataExchange(bool save) override;
};
