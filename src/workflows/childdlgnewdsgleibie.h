#pragma once
// The wizard's template step: the template categories of the design's size ("全部" first), the
// 200 x 200 thumbnails of the selected category's templates, and the pages of the chosen template.
// It keeps the size tag, the template category id, the template's name and the size's page type
// for the wizard to copy on Next. A selected template is the chosen one, however it was selected.

#include <QPixmap>
#include <QString>

#include "panels/listboxmenulike.h"
#include "panels/pagebase.h"
#include "workflows/tileloader.h"

class CDlgNewDsgBase;
class QListWidget;

class CChildDlgNewDsgLeibie : public CPageBase {
    Q_OBJECT
public:
    explicit CChildDlgNewDsgLeibie(QWidget* parent = nullptr);
    ~CChildDlgNewDsgLeibie() override;

    /// Sets up the two thumbnail lists; fills nothing.
    void OnInitDialog();
    /// Refills the categories for the wizard's size and selects "全部"; run on every visit.
    void FillCategoryList();
    /// True while template thumbnails are still being read.
    bool IsLoadingThumbnails() const { return m_loader.IsRunning(); }
    /// The number of templates whose thumbnails the current category asked for.
    int RequestedTemplateCount() const { return m_requested.size(); }

    CDlgNewDsgBase* m_pWizard = nullptr; // not owned
    QPixmap m_iconCategory;
    QString m_strSizeInfoTag;                // the size whose categories and templates are shown
    QString m_strCategoryName;               // text of the selected category; "全部": all of the size
    QString m_strTemplateCategory;           // category id (element name under "leibie_sizeinfo")
    QString m_strTemplatePath;               // the chosen template, relative to the template folder
    QString m_strSizeType;                   // "m_type" of the size
    CListBoxMenuLike m_listCategory;         // 1269
    QListWidget* m_listTemplates = nullptr;  // 1268
    QListWidget* m_listInnerPages = nullptr; // 1335

    static const QString kAll; // "全部"

signals:
    /// The last thumbnail of the category's templates has been shown.
    void thumbnailsLoaded();

public slots:
    void OnSelchangeCategory();
    /// The template selection changed (mouse or keyboard).
    void OnClickTemplate();

private:
    /// Reads the thumbnails of the templates (names relative to the template folder) on workers.
    void AddTemplateThumbnails(const QStringList& names);
    /// Lists the pages of the template with their thumbnails.
    void ShowInnerPages(const QString& name);

    CTileLoader m_loader;
    QStringList m_requested; // template names of the current thumbnail run, in order
    bool m_bFilling = false;
};
