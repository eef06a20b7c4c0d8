#pragma once
// The fill type dialog of the text panel: one colour, a two-colour gradient of one of four shapes,
// or a texture picture chosen in the texture picker.

#include <QDialog>
#include <QImage>
#include <QRadioButton>
#include <QString>

#include <functional>

class DialogTemplate;

class CDlgFullStyle : public QDialog {
    Q_OBJECT
public:
    // A radio button that can draw its glyph from a strip of 13-pixel cells (magenta transparent);
    // with strip 0 it is drawn as every radio button.
    class CSkinRadioButton : public QRadioButton {
    public:
        CSkinRadioButton(int stripId, const QString& caption, QWidget* parent = nullptr);

        /// The cell of the strip for a box state code: the states unchecked, checked and
        /// indeterminate, in that order, for a normal (0-2), pressed (3-5), hovered (6-8) and
        /// disabled (9-11) button. Codes without a cell give cell 0.
        static int CellOfBoxState(int state);
        /// The box state code of the button as it is now.
        int BoxState() const;
        /// The strip picture of bitmap resource `id`; null when the program has none.
        static QImage LoadGlyphStrip(int id);

        int m_nStripId = 0;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    enum { IDD = 144 };

    explicit CDlgFullStyle(QWidget* parent = nullptr);
    ~CDlgFullStyle() override;

    /// Shows the values in the controls (the colour buttons, the gradient shapes, the mode), then
    /// runs the dialog modally. Returns QDialog::Accepted after OK.
    int DoModal();
    /// Replaces the modal loop (tests): the runner gets the initialised dialog and returns the
    /// result. An empty function restores the loop.
    static void SetModalRunner(std::function<int(CDlgFullStyle&)> runner);

    /// Dialog data exchange: `save` reads the mode and the gradient style from the controls,
    /// otherwise writes them.
    void UpdateData(bool save);
    QWidget* GetDlgItem(int id) const;

    int m_nMode = 0; // 0 solid colour, 1 gradient, 2 texture
    QString m_strPatternPath;
    int m_nR = 0, m_nG = 0, m_nB = 0;
    int m_nStartR = 0, m_nStartG = 0, m_nStartB = 0;
    int m_nEndR = 0, m_nEndG = 0, m_nEndB = 0;
    int m_nGradientStyle = 0; // 0 vertical, 1 horizontal, 2 rectangle, 3 ellipse

public slots:
    void OnInitDialog();
    void OnSolid();
    void OnGradient();
    void OnTexture();
    /// Runs the texture picker; after OK its file becomes the pattern path.
    void OnChooseTexture();
    /// A colour button's final choice: `colorRef` red in the low byte, `cookie` the button's id
    /// (1095 solid, 1096 gradient start, 1097 gradient end; others ignored).
    void OnColorChangedFinally(unsigned colorRef, int cookie);
    void OnOK();

private:
    DialogTemplate* m_pTemplate = nullptr;
};
