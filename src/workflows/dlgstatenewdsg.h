#pragma once
// The build progress dialog ("正在导入照片，请稍后......"): holds the build request that the new-design
// wizard filled, runs the design builder of the request's mode on a worker thread and closes when the
// builder reports its end. Esc and Cancel do nothing while it is up.
//
// The worker builds new design objects only. On its end (the build-done event, posted exactly once on
// every path) the dialog, on the window's thread, installs the result on the canvas (the open
// design is freed only then, or keeps its pages and gets the new ones when merging), clears the undo
// and redo lists, shows page 1 fitted, rebuilds the page list and refreshes the photo pool; a failed
// build leaves the open design as it was and shows one message.

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QString>

#include <memory>
#include <thread>

class CDesignBuilder;
class CNewDesignResult;
class COrgPhotoObj;
class CTALVORDlg;
class DialogTemplate;

class CDlgStateNewDsg : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    /// The builder's end, posted to the dialog by the worker as its last action.
    static constexpr QEvent::Type kBuildDoneEvent = static_cast<QEvent::Type>(QEvent::User + 51);

    explicit CDlgStateNewDsg(CTALVORDlg* owner, QWidget* parent = nullptr);
    /// Waits for the worker when it still runs.
    ~CDlgStateNewDsg() override;

    /// Runs the build modally; returns IDOK when the build's design was installed, IDCANCEL when
    /// the build failed (its message was shown and the open design is unchanged). Either way the
    /// photo lists are empty afterwards: their records went to the album's photo pool or, when the
    /// build failed, were deleted.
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

    /// The dialog's control with this id (the label 1122), or null.
    QWidget* GetDlgItem(int id) const;

public slots:
    /// Cancel and Esc are ignored.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend unsigned BuildCatalogueDesignThread(CDlgStateNewDsg* dialog);
    friend unsigned BuildCustomDesignThread(CDlgStateNewDsg* dialog);

    /// Takes the request over into a builder and starts the worker of the mode.
    void OnInitDialog();
    /// The builder's end: installs the result or reports its error, then ends the dialog.
    void OnBuildDone();
    /// Puts the built design (or the new pages) on the canvas and runs the finishing steps.
    void InstallResult(CNewDesignResult& result);
    void JoinWorker();

    CTALVORDlg* m_pOwner;
    DialogTemplate* m_pTemplate = nullptr;
    std::unique_ptr<CDesignBuilder> m_pBuilder;
    // Written by the worker before it posts its end; read on the window's thread after that.
    std::unique_ptr<CNewDesignResult> m_pResult;
    std::thread m_worker;
    bool m_bDone = false;
};

/// The catalogue builder's worker: builds from the dialog's request and posts the build-done event
/// to the dialog exactly once, as its last action. Returns 0.
unsigned BuildCatalogueDesignThread(CDlgStateNewDsg* dialog);
/// The custom-size builder's worker, likewise.
unsigned BuildCustomDesignThread(CDlgStateNewDsg* dialog);
