#pragma once
// The word-art panel: word-art materials by category; a double click adds the chosen one to the
// current page as a new word-art object and selects it.

#include "panels/materiallistpanel.h"

class CDlgChildFont : public CMaterialListPanel {
    Q_OBJECT
public:
    explicit CDlgChildFont(QWidget* parent = nullptr);

    /// The thumbnail beside a word-art material file.
    static Image ReadThumbnail(const QString& path);

public slots:
    void OnItemListDblClk() override;

protected:
    QString Section() const override;
    QString Folder() const override;
    ThumbnailReader Reader() const override { return &ReadThumbnail; }
};
