#pragma once
// The border panel: border materials by category; a double click puts the chosen border on the selected
// photos.

#include "panels/materiallistpanel.h"

class CDlgChildBorder : public CMaterialListPanel {
    Q_OBJECT
public:
    explicit CDlgChildBorder(QWidget* parent = nullptr);

    /// The thumbnail block of a border file.
    static Image ReadThumbnail(const QString& path);

public slots:
    void OnItemListDblClk() override;

protected:
    QString Section() const override;
    QString Folder() const override;
    ThumbnailReader Reader() const override { return &ReadThumbnail; }
};
