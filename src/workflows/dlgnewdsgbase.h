#pragma once
// The new-design wizard ("设计向导"): a host with Back, Next and Finish that shows one page at a
// time. Mode 0 asks for a catalogue product, a template, a page count and photos; mode 2 for custom
// sizes (album or photo book), a template and photos. Next checks and copies the values of its
// step; the caller reads the members after the wizard ended with IDOK.

#include <QDialog>
#include <QString>

#include "workflows/childdlgnewdsgaddphoto.h"
#include "workflows/childdlgnewdsgalbumselparam.h"
#include "workflows/childdlgnewdsgcustomsizealbum.h"
#include "workflows/childdlgnewdsgcustomsizephotobook.h"
#include "workflows/childdlgnewdsgleibie.h"
#include "workflows/childdlgnewdsgseldsg.h"

class DialogTemplate;

class CDlgNewDsgBase : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CDlgNewDsgBase(QWidget* parent = nullptr);
    ~CDlgNewDsgBase() override;

    /// Creates the pages of the mode and shows the first step; the caller sets the mode (and in
    /// mode 2 the kind) before. Runs once.
    void OnInitDialog();
    /// OnInitDialog, then the wizard maximised and modal; returns IDOK (Finish) or IDCANCEL.
    int DoModal();

    /// The window's control with this id, or null.
    QWidget* GetDlgItem(int id) const;
    /// The page shown on the current step, or null.
    CPageBase* CurrentPage() const;

    // The pages; only those of the mode are set up and shown.
    CChildDlgNewDsgSelDsg m_dlgSelDsg;                       // product (mode 0)
    CChildDlgNewDsgLeibie m_dlgLeibie;                       // template
    CChildDlgNewDsgAddPhoto m_dlgAddPhoto;                   // photos
    CChildDlgNewDsgAlbumSelParam m_dlgAlbumSelParam;         // page count (mode 0)
    CChildDlgNewDsgCustomSizeAlbum m_dlgCustomAlbum;         // custom album (mode 2)
    CChildDlgNewDsgCustomSizePhotobook m_dlgCustomPhotobook; // custom photo book (mode 2)

    int m_nMode = 0; // 0 catalogue, 2 custom size
    int m_nStep = 1;
    int m_bMerge = 0;
    QString m_strDesignKind;
    QString m_strProductCategory;
    QString m_strProductName;
    QString m_strProductSizeTag;
    QString m_strSizeInfoTag;
    QString m_strTemplateCategory;
    QString m_strTemplatePath;
    QString m_strPageCount;
    QString m_strSizeType;
    // Custom lengths, 0.1 mm; set by Next on the custom-size step.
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

    /// The custom kind ("album" or "photobook") chosen after "自定义产品"; the wizard then ended
    /// with IDCANCEL, and its caller runs the custom-size wizard for this kind.
    QString m_strChosenCustomKind;

    /// Centimetres as typed (a float) to tenths of a millimetre: value x 100, truncated toward zero.
    static int CentimetresToUnits(float centimetres);

public slots:
    void OnNext();
    void OnBack();
    void OnFinish();
    void OnCustomProduct();
    /// Ends the wizard with IDCANCEL.
    void OnCloseRequest();
    /// Esc and the close box end the wizard with IDCANCEL.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutStep();
    void PlaceCurrentPage();
    /// Checks and copies the custom-size step: sizes above 0 and within what export and print can
    /// make, cut lines and the spine (the page's member, cm, null for none) within the longest side
    /// (pagesizelimit.h); false when Next is refused, nothing copied.
    bool TakeCustomSizes(CChildDlgNewDsgCustomSize& page, const float* spineWidth);
    void Refuse(const QString& text);
    QList<CPageBase*> Pages();

    DialogTemplate* m_pTemplate = nullptr;
    bool m_bInitialised = false;
};
