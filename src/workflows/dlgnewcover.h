#pragma once
// The page dialog ("增加内页"): a page's name, width and height, the four bleed (cut-line)
// distances, the spine width and the centre-line flag, every length in centimetres. It only
// collects the values; the add-page and page-properties commands apply them to pages (cm x 100 =
// 0.1 mm).

#include <QDialog>
#include <QString>

class CPageObj;
class DialogTemplate;

class CDlgNewCover : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CDlgNewCover(QWidget* parent = nullptr);
    ~CDlgNewCover() override;

    QString m_strPageName;
    float m_fHeight = 0.0f; // cm
    float m_fWidth = 0.0f;
    /// 1: size and bleeds come from the canvas's current page (OK reads "新建"); 0: the caller
    /// filled every field (OK reads "保存").
    int m_nInitMode = 0;
    CPageObj* m_pPage = nullptr; // the page whose properties are shown; the dialog does not use it
    float m_fBleedLeft = 0.0f;   // cm, the page's cut lines
    float m_fBleedTop = 0.0f;
    float m_fBleedRight = 0.0f;
    float m_fBleedBottom = 0.0f;
    float m_fSpine = 0.0f; // cm
    // New pages show their centre line unless the user says otherwise, as the page model does.
    int m_bShowCenterLine = 1;
    QString m_strPageType = QStringLiteral("albumpage");

    /// Runs the dialog modally; IDOK once the values were taken from the controls, else IDCANCEL.
    int DoModal();
    QWidget* GetDlgItem(int id) const;

    /// Moves the values between the fields and the controls (`save`: controls to fields). On text
    /// that is not a number, a width or height not above 0 or beyond what the program can export
    /// and print (pagesizelimit.h), or a cut line or shown spine beyond the longest side, the user
    /// is told, that control gets the focus and false is returned; fields before it have been
    /// taken. A page too large in area is refused after all fields were taken, at the width.
    bool UpdateData(bool save);

    /// Reads a length as the dialog accepts it: optional blanks, a decimal number, optional blanks;
    /// false for anything else (empty text included).
    static bool ParseFloat(const QString& text, float& value);
    /// A float as the dialog shows it: up to six significant digits ("21", "29.7", "0.3").
    static QString FormatFloat(float value);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    DialogTemplate* m_pTemplate = nullptr;
    bool m_bInitialised = false;
};
