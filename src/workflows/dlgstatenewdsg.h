#pragma once
// The build progress dialog ("正在导入照片，请稍后......"): holds the build request that the new-design
// wizard filled, runs the design builder of the request's mode on a worker thread and closes when the
// builder reports its end. Esc and Cancel do nothing while it is up.

#include <QDialog>
#include <QList>
#include <QString>

class COrgPhotoObj;
class CTALVORDlg;

class CDlgStateNewDsg : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CDlgStateNewDsg(CTALVORDlg* owner, QWidget* parent = nullptr);
    ~CDlgStateNewDsg() override;

    /// Runs the build modally; returns IDOK when the dialog ended after the builder's end.
    int DoModal();

    // The build request. The photo lists do not own their records.
    QList<COrgPhotoObj*> m_listPortrait;
    QList<COrgPhotoObj*> m_listLandscape;
    QString m_strProductCategory;
    QString m_strProductName;
    QString m_strSizeInfoTag;
    QString m_strTemplateCategory;
    QString m_strTemplatePath;
    QString m_strDesignKind;
    // Custom lengths, 0.1 mm (custom-size mode only).
    int m_nInnerWidth = 0;
    int m_nInnerHeight = 0;
    int m_nCoverWidth = 0;
    int m_nCoverHeight = 0;
    int m_nInnerCutL = 0;
    int m_nInnerCutT = 0;
    int m_nInnerCutR = 0;
    int m_nInnerCutB = 0;
    int m_nCoverCutL = 0;
    int m_nCoverCutT = 0;
    int m_nCoverCutR = 0;
    int m_nCoverCutB = 0;
    int m_nSpineWidth = 0;
    QString m_strPageCount;
    int m_nMode = 0; // 0 catalogue, 2 custom size
    int m_bMerge = 0;

private:
    CTALVORDlg* m_pOwner;
};
