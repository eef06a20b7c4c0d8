#pragma once
// The text panel: adds text objects and edits their text, face, size, style and fill. Every change
// in the panel is applied at once to each selected text object; selecting a text object fills the
// panel from it.

#include <QString>

#include "editor/canvasowner.h"
#include "panels/pagebase.h"

class CDrawTextObj;
class CFontPreviewCombo;
class QComboBox;
class QPlainTextEdit;

class CDlgChildText : public CPageBase, public CObjectPanel {
    Q_OBJECT
public:
    enum { IDD = 140 };

    explicit CDlgChildText(QWidget* parent = nullptr);
    ~CDlgChildText() override;

    /// Takes the text object's face, text, style, size and fill into the panel and shows them;
    /// other objects change nothing. Applies nothing to the object.
    void FillFromObject(CDrawObj* object) override;

    /// Dialog data exchange: `save` reads face, style, size and text from the controls, otherwise
    /// shows them. A size that the list lacks leaves the list's selection, which the next reading
    /// takes back; a face that the list lacks gets an entry of its own (see
    /// CFontPreviewCombo::SelectFace).
    void UpdateData(bool save);

    /// The flags of a style name: bold for "粗体" and "粗斜体", italic for "斜体" and "粗斜体".
    static int BoldOf(const QString& style);
    static int ItalicOf(const QString& style);
    /// The style name of the flags.
    static QString StyleOf(int bold, int italic);
    /// A size text as points: its leading decimal digits, 0 when there are none.
    static int SizeOf(const QString& size);

    // The panel's values, as the controls last showed or gave them.
    QString m_strFace;
    CFontPreviewCombo* m_comboFont = nullptr;
    QComboBox* m_comboStyle = nullptr;
    QString m_strStyle = QStringLiteral("Regular");
    QComboBox* m_comboSize = nullptr;
    QString m_strText; // line breaks as CR LF
    QString m_strSize = QStringLiteral("36");
    int m_nFillMode = 0; // 0 solid colour, 1 gradient, 2 texture
    int m_nFillR = 64, m_nFillG = 128, m_nFillB = 128;
    QString m_strPatternPath; // texture file, stored form
    int m_nStartR = 64, m_nStartG = 128, m_nStartB = 128;
    int m_nEndR = 255, m_nEndG = 255, m_nEndB = 255;
    int m_nGradientStyle = 0; // 0 vertical, 1 horizontal, 2 rectangle, 3 ellipse

    QPlainTextEdit* TextEdit() const { return m_editText; }

public slots:
    /// Adds a text object with the panel's values to the current page, centred and selected; none
    /// (with a message) when no picture of the text can be made.
    void OnAdd();
    /// Runs the fill type dialog; after OK its values become the panel's and are applied.
    void OnFillType();
    /// Reads the controls and applies them to the selection.
    void OnChange();
    /// Applies the panel's values to every selected text object (each re-rendered at its layer's
    /// size, its top-left corner kept), then repaints, refreshes the page thumbnail and records the
    /// undo checkpoint. A text of which no picture can be made keeps its text, size and place, and
    /// a message says so.
    void ApplyToSelection();

private:
    void SetFields(CDrawTextObj& text) const;
    void EndEdit();
    /// Says that no picture of the text can be made.
    void RefuseTooLarge();

    QPlainTextEdit* m_editText = nullptr;
};
