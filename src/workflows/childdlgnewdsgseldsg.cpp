/*
 * Shows the product categories from the application's catalogue and the products of the selected
 * category. Choosing a category resolves its element name, refills the product list and selects
 * its first product. Choosing a product records its element name, design kind and size tag. Both
 * handlers enter catalogue sections through theApp and scan them with FindElem, so they share
 * theApp's XML cursor.
 */
#include "workflows/childdlgnewdsgseldsg.h"

#include "app/talvorapp.h"
#include "res/dialogresource.h"

CChildDlgNewDsgSelDsg::CChildDlgNewDsgSelDsg(QWidget* parent)
    : CPageBase(247, parent), m_listCategory(this), m_listProduct(this)
{
    m_listCategory.SubclassDlgItem(1273, m_pTemplate);
    m_listProduct.SubclassDlgItem(1270, m_pTemplate);
    connect(&m_listCategory, &CListBoxCustomPainted::selchange, this,
            &CChildDlgNewDsgSelDsg::OnSelchangeCategory);
    connect(&m_listProduct, &CListBoxCustomPainted::selchange, this,
            &CChildDlgNewDsgSelDsg::OnSelchangeProduct);
}

CChildDlgNewDsgSelDsg::~CChildDlgNewDsgSelDsg()
{
    m_listCategory.ResetContent();
    m_listProduct.ResetContent();
}

void CChildDlgNewDsgSelDsg::OnInitDialog()
{
    m_iconCategory = res::icon(231).pixmap(32, 32);
    m_iconProduct = res::icon(237).pixmap(32, 32);

    if (theApp.EnterContentSection(QStringLiteral("leibie_product"))) {
        XmlDoc& xml = theApp.m_xmlContent;
        while (xml.FindElem())
            m_listCategory.AddItem(m_iconCategory, xml.GetData(), TemplateId());
    }
    // Selects the first category and fills its products; the handler below also handles the case
    // where nothing is selected.
    m_listCategory.SetCurSel(0);
    OnSelchangeCategory();
}

void CChildDlgNewDsgSelDsg::OnSelchangeCategory()
{
    m_listProduct.ResetContent();
    const int index = m_listCategory.GetCurSel();
    // With no category the product list stays empty, and the product fields keep their values
    // because OnSelchangeProduct is not reached.
    if (index < 0) {
        m_strCategoryName.clear();
        m_strProductCategory.clear();
        return;
    }
    m_strCategoryName = m_listCategory.GetText(index);

    XmlDoc& xml = theApp.m_xmlContent;
    if (theApp.EnterContentSection(QStringLiteral("leibie_product"))) {
        // The first category of that name in document order.
        while (xml.FindElem()) {
            if (xml.GetData() == m_strCategoryName) {
                m_strProductCategory = xml.GetTagName();
                break;
            }
        }
    }
    // If no category element matched, m_strProductCategory keeps its former id, and the products
    // of that id are listed.
    if (theApp.EnterContentSection(QStringLiteral("product"))) {
        while (xml.FindElem()) {
            if (xml.GetAttrib(QStringLiteral("m_leibietag")) == m_strProductCategory)
                m_listProduct.AddItem(m_iconProduct, xml.GetAttrib(QStringLiteral("m_name")), TemplateId());
        }
    }
    m_listProduct.SetCurSel(0);
    OnSelchangeProduct();
}

void CChildDlgNewDsgSelDsg::OnSelchangeProduct()
{
    const int index = m_listProduct.GetCurSel();
    // Clears the title and name only; m_strDesignKind and m_strProductSizeTag keep their previous
    // values.
    if (index < 0) {
        m_strProductTitle.clear();
        m_strProductName.clear();
        return;
    }
    m_strProductTitle = m_listProduct.GetText(index);
    if (!theApp.EnterContentSection(QStringLiteral("product")))
        return;
    XmlDoc& xml = theApp.m_xmlContent;
    // The first product of that name over all categories.
    while (xml.FindElem()) {
        if (xml.GetAttrib(QStringLiteral("m_name")) != m_strProductTitle)
            continue;
        // If no product has this title, every field except the title keeps its previous value.
        m_strProductName = xml.GetTagName();
        m_strDesignKind = xml.GetAttrib(QStringLiteral("m_dsgtype"));
        m_strProductSizeTag = xml.GetAttrib(QStringLiteral("m_sizeinfotag"));
        return;
    }
}
