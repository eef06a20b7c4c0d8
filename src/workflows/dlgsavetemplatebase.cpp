#include "workflows/dlgsavetemplatebase.h"

#include <QDir>
#include <QPushButton>

#include "app/talvorapp.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/fspath.h"
#include "platform/prompts.h"
#include "res/dialogresource.h"
#include "workflows/dlgadditemleibie.h"

namespace {

std::function<int(CDlgSaveTemplateBase&)>& modalRunner()
{
    static std::function<int(CDlgSaveTemplateBase&)> runner;
    return runner;
}

const QString kInformation = QStringLiteral("Information!");

// Enters the catalogue's entry of a size under "sizeinfo" (main position on it); false when there
// is none. An empty tag would match any element.
bool findSizeEntry(const QString& sizeTag)
{
    return !sizeTag.isEmpty() && theApp.EnterContentSection(QStringLiteral("sizeinfo")) &&
           theApp.m_xmlContent.FindElem(sizeTag);
}

} // namespace

CDlgSaveTemplateBase::CDlgSaveTemplateBase(int idd, QWidget* parent)
    : QDialog(parent), m_listCategory(this), m_nIDD(idd)
{
    if (const res::DialogResource* resource = res::dialog(idd))
        m_pTemplate = new DialogTemplate(*resource, this);
    m_listCategory.SubclassDlgItem(1007, m_pTemplate);
    connect(&m_listCategory, &CListBoxCustomPainted::selchange, this,
            &CDlgSaveTemplateBase::OnSelectCategory);
    auto button = [this](int id) { return qobject_cast<QPushButton*>(GetDlgItem(id)); };
    if (QPushButton* ok = button(IDOK))
        connect(ok, &QPushButton::clicked, this, &CDlgSaveTemplateBase::OnOK);
    if (QPushButton* cancel = button(IDCANCEL))
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (QPushButton* add = button(1203))
        connect(add, &QPushButton::clicked, this, &CDlgSaveTemplateBase::OnAddCategory);
    if (QPushButton* remove = button(1030))
        connect(remove, &QPushButton::clicked, this, &CDlgSaveTemplateBase::OnDeleteCategory);
}

CDlgSaveTemplateBase::~CDlgSaveTemplateBase()
{
    m_listCategory.ResetContent();
}

void CDlgSaveTemplateBase::SetModalRunner(std::function<int(CDlgSaveTemplateBase&)> runner)
{
    modalRunner() = std::move(runner);
}

QWidget* CDlgSaveTemplateBase::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

bool CDlgSaveTemplateBase::CheckCatalogueWritable(QWidget* parent)
{
    if (theApp.m_xmlContent.IsWellFormed())
        return true;
    // Writing back what could be read of it would cut off the rest of the user's library.
    prompts::messageBox(QStringLiteral("模板库目录文件已损坏，无法写入!\n") + theApp.GetContentXmlPath(),
                        QStringLiteral("错误!"), prompts::Ok, prompts::Error, parent);
    return false;
}

int CDlgSaveTemplateBase::DoModal()
{
    OnInitDialog();
    const int result = modalRunner() ? modalRunner()(*this) : exec();
    return result == IDOK ? IDOK : IDCANCEL;
}

void CDlgSaveTemplateBase::OnInitDialog()
{
    m_iconCategory = res::icon(231).pixmap(32, 32);
    m_listCategory.ResetContent();
    XmlDoc& xml = theApp.m_xmlContent;
    if (findSizeEntry(m_strSizeTag)) {
        xml.IntoElem();
        while (xml.FindElem())
            m_listCategory.AddItem(m_iconCategory, xml.GetData(), m_nIDD);
    }
    if (m_listCategory.GetCount() > 0)
        m_listCategory.SetCurSel(0);
    OnSelectCategory();
}

void CDlgSaveTemplateBase::OnSelectCategory()
{
    const int index = m_listCategory.GetCurSel();
    if (index < 0)
        return;
    m_strCategoryName = m_listCategory.GetText(index);
    XmlDoc& xml = theApp.m_xmlContent;
    if (!findSizeEntry(m_strSizeTag))
        return;
    xml.IntoElem();
    // Two categories of one name: the first in the catalogue wins.
    while (xml.FindElem()) {
        if (xml.GetData() == m_strCategoryName) {
            m_strCategoryId = xml.GetTagName();
            return;
        }
    }
}

void CDlgSaveTemplateBase::OnAddCategory()
{
    CDlgAddItemLeibie dlg(this);
    dlg.m_nMode = CDlgAddItemLeibie::kTemplateCategory;
    dlg.m_strSubFolder = m_strSizeFolder;
    if (dlg.DoModal() != CDlgAddItemLeibie::IDOK)
        return;

    // A size the catalogue does not list cannot hold the category: it would be shown here but
    // stored nowhere, and a template saved under it would go to another category.
    if (!findSizeEntry(m_strSizeTag) || !fspath::isSafeComponent(m_strSizeTag)) {
        prompts::messageBox(QStringLiteral("无法执行指定操作!"), kInformation, prompts::Ok,
                            prompts::Information, this);
        return;
    }
    if (!CheckCatalogueWritable(this))
        return;

    const QString id = theApp.NewGuidName();
    const QString folder = theApp.GetTemplateFolder() + m_strSizeTag + QLatin1Char('\\') + id;
    if (fspath::exists(folder))
        return; // a name already taken is left alone
    // The folder first: when the catalogue cannot be written it goes again, so that a category is
    // either complete or not there at all.
    const QString fsFolder = fspath::toFs(folder);
    if (!QDir().mkpath(fsFolder)) {
        prompts::messageBox(QStringLiteral("无法创建模板类别文件夹!\n") + folder, QStringLiteral("错误!"),
                            prompts::Ok, prompts::Error, this);
        return;
    }
    XmlDoc& xml = theApp.m_xmlContent;
    findSizeEntry(m_strSizeTag);
    xml.IntoElem();
    xml.AddElem(id, dlg.m_strName); // after the size's last category
    if (!theApp.SaveContentXml()) {
        xml.RemoveElem();
        QDir().rmdir(fsFolder);
        prompts::messageBox(QStringLiteral("模板库目录文件写入失败!\n") + theApp.GetContentXmlPath(),
                            QStringLiteral("错误!"), prompts::Ok, prompts::Error, this);
        return;
    }
    // Not selected: the category chosen before stays chosen.
    m_listCategory.AddItem(m_iconCategory, dlg.m_strName, m_nIDD);
}

void CDlgSaveTemplateBase::OnDeleteCategory() {}

void CDlgSaveTemplateBase::OnOK()
{
    if (m_listCategory.GetCurSel() < 0) {
        prompts::messageBox(QStringLiteral("请选择要保存的类别!"), kInformation, prompts::Ok,
                            prompts::Information, this);
        return;
    }
    done(IDOK);
}
