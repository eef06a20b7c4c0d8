#pragma once
// The backgrounds panel: background materials by category; a double click makes the chosen one the
// background of the current page.

#include "panels/materiallistpanel.h"

class CDlgChildBack : public CMaterialListPanel {
    Q_OBJECT
public:
    explicit CDlgChildBack(QWidget* parent = nullptr);

    /// The thumbnail beside a background material file.
    static Image ReadThumbnail(const QString& path);

public slots:
    void OnItemListDblClk() override;

protected:
    QString Section() const override;
    QString Folder() const override;
    ThumbnailReader Reader() const override { return &ReadThumbnail; }
};
