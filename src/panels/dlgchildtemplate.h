#pragma once
// The template panel: the library pages of the templates that fit the current page's size, by
// template category; a double click swaps the current page for the chosen library page, rescaled
// to the current page's size. The canvas refills the panel at every fit of the page.
//
// The page entries of the catalogue file are parsed once and kept until the file changes, and the
// tiles of the library pages are kept while their files stay the same, so that a zoom step (which
// refits) lists the pages again without reading anything.

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include "panels/materiallistpanel.h"

class CDrawObj;

class CDlgChildTemplate : public CMaterialListPanel {
    Q_OBJECT
public:
    explicit CDlgChildTemplate(QWidget* parent = nullptr);
    ~CDlgChildTemplate() override;

    QString m_strCategory; // key of the template category found last for the combo box's text

    /// The template categories of the current page's size in the combo box, the first one chosen and
    /// its pages listed. The canvas calls it at the end of every fit.
    void RefillCategories();
    /// Lists the library pages of the templates of category `category` and the current page's size.
    void FillTemplateList(const QString& category);

    /// The thumbnail block at the head of a library page file.
    static Image ReadThumbnail(const QString& path);

public slots:
    void OnCategorySelChange() override;
    void OnItemListDblClk() override;

private:
    /// The library pages of each template ("root"/"page" of the catalogue file by their "template"
    /// attribute, in document order), parsed again only when the file has changed.
    const QHash<QString, QStringList>& PagesByTemplate();
    /// Reads the library page, rescales it to the current page and puts it in its place.
    void ReplaceCurrentPage(const QString& pageFile);

    struct PageIndex {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QHash<QString, QStringList> pagesByTemplate;
    };
    PageIndex m_pageIndex;
    bool m_bRefillPending = false; // a refill waits for the canvas to stop being busy
    struct TileCache;
    std::shared_ptr<TileCache> m_tileCache;
};
