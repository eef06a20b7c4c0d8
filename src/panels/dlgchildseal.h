#pragma once
// The decorations panel: seals, or in its other modes calendar parts (month, year and month
// background art), by category; a double click adds the chosen one to the current page as a new
// seal object of the panel's kind and selects it.

#include "panels/materiallistpanel.h"

class CDlgChildSeal : public CMaterialListPanel {
    Q_OBJECT
public:
    /// `mode`: 0 seals, 1 month art, 2 year art, 3 month backgrounds. It is fixed for the panel's
    /// life: the panel fills itself from that mode's catalogue section and folder here.
    explicit CDlgChildSeal(QWidget* parent = nullptr, int mode = 0);

    const int m_nMode; // also the kind (m_typemask) given to new objects

    /// The catalogue section of a mode; empty for other values.
    static QString SectionOfMode(int mode);
    /// The thumbnail beside a seal or calendar-part material file.
    static Image ReadThumbnail(const QString& path);

public slots:
    void OnItemListDblClk() override;

protected:
    QString Section() const override;
    QString Folder() const override;
    ThumbnailReader Reader() const override { return &ReadThumbnail; }
};
