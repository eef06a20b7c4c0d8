#pragma once
// What the two save-as-template dialogs share: the template categories of the design's size from
// the catalogue, one of which the user chooses (the dialogs call it a style), and adding a new one,
// which goes into the catalogue and gets its folder below the template folder at once.

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <functional>

#include "panels/listboxmenulike.h"

class DialogTemplate;

class CDlgSaveTemplateBase : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    ~CDlgSaveTemplateBase() override;

    /// Initialises the dialog and runs it modally; IDOK once a category was chosen, else IDCANCEL.
    int DoModal();
    /// Replaces the modal loop of both dialogs (tests): the runner gets the initialised dialog and
    /// returns the result. An empty function restores the loop.
    static void SetModalRunner(std::function<int(CDlgSaveTemplateBase&)> runner);

    /// The dialog resource the window was built from.
    int DialogId() const { return m_nIDD; }
    QWidget* GetDlgItem(int id) const;
    /// True when the catalogue parsed whole and so may be written back; otherwise says so.
    static bool CheckCatalogueWritable(QWidget* parent);

    // Set by the caller; the last two are read back after OK.
    QString m_strSizeFolder;   // handed to the add dialog as its sub-folder
    QString m_strCategoryName; // then the text of the selected category
    QString m_strSizeTag;      // the design's size-info tag
    QString m_strCategoryId;   // then the element name of the selected category
    QPixmap m_iconCategory;
    CListBoxMenuLike m_listCategory; // 1007

public slots:
    /// Lists the size's categories in catalogue order and selects the first.
    void OnInitDialog();
    /// Takes the selected category's text and, from the catalogue, its id.
    void OnSelectCategory();
    /// Asks for a name and adds the category to the catalogue, its folder and the list.
    void OnAddCategory();
    /// The delete button does nothing.
    void OnDeleteCategory();
    /// Closes with OK when a category is selected.
    void OnOK();

protected:
    /// Builds the window from dialog resource `idd`.
    CDlgSaveTemplateBase(int idd, QWidget* parent);

    DialogTemplate* m_pTemplate = nullptr;

private:
    int m_nIDD;
};
