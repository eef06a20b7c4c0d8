#pragma once
// The mask panel: mask materials by category; a double click puts the chosen mask on the selected photos.

#include "panels/materiallistpanel.h"

class CDlgChildMasks : public CMaterialListPanel {
    Q_OBJECT
public:
    explicit CDlgChildMasks(QWidget* parent = nullptr);

    /// The thumbnail block of a mask file.
    static Image ReadThumbnail(const QString& path);

public slots:
    void OnItemListDblClk() override;

protected:
    QString Section() const override;
    QString Folder() const override;
    ThumbnailReader Reader() const override { return &ReadThumbnail; }
};
