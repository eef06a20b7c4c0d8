#pragma once
// The wizard's product step: product categories on the left, the products of the selected category
// on the right, both from the catalogue in document order. It keeps the chosen product's tags,
// design kind and size tag for the wizard to copy on Next.

#include <QPixmap>
#include <QString>

#include "panels/listboxmenulike.h"
#include "panels/pagebase.h"

class CDlgNewDsgBase;

class CChildDlgNewDsgSelDsg : public CPageBase {
    Q_OBJECT
public:
    explicit CChildDlgNewDsgSelDsg(QWidget* parent = nullptr);
    ~CChildDlgNewDsgSelDsg() override;

    /// Loads the icons and fills the category list; selects the first category and its first product.
    void OnInitDialog();

    QPixmap m_iconCategory; // 32 x 32
    QPixmap m_iconProduct;
    QString m_strCategoryName;           // text of the selected category
    QString m_strProductCategory;        // its element name under "leibie_product"
    QString m_strProductTitle;           // display name of the selected product
    QString m_strProductName;            // its element name under "product" (the product file's name)
    QString m_strDesignKind;             // "m_dsgtype": "album", "photobook", ...
    QString m_strProductSizeTag;         // "m_sizeinfotag"
    CDlgNewDsgBase* m_pWizard = nullptr; // not owned
    CListBoxMenuLike m_listCategory;     // 1273
    CListBoxMenuLike m_listProduct;      // 1270

public slots:
    void OnSelchangeCategory();
    void OnSelchangeProduct();
};
