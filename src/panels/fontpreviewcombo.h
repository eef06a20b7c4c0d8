#pragma once
// The font face list of the text panel: a sorted drop-down list of the installed TrueType faces,
// each entry drawn with a glyph that marks a signed font file and its name (optionally with a
// sample text) in its own face.

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>

#include <optional>

class CFontPreviewCombo : public QComboBox {
    Q_OBJECT
public:
    // How an entry is laid out after the glyph column.
    enum PreviewStyle {
        NAME_ONLY = 0,        // the name in its own face
        NAME_GUI_FONT = 1,    // the name in the control's font
        NAME_THEN_SAMPLE = 2, // the name in the control's font, then the sample in the face
        SAMPLE_THEN_NAME = 3, // the sample in the face, then the name in the control's font
        SAMPLE_ONLY = 4,      // the sample in the face
    };
    static constexpr int kGlyphWidth = 15; // pixels, the glyph column and each glyph cell
    static constexpr int kTrueTypeFlag = 4;
    static constexpr int kSignedFlag = 0x10;
    // Item data roles: the font type flags, and whether an entry stands for a face that was asked
    // for by name but is not among the installed ones.
    static constexpr int kFlagsRole = Qt::UserRole;
    static constexpr int kForeignRole = Qt::UserRole + 1;

    explicit CFontPreviewCombo(QWidget* parent = nullptr);
    ~CFontPreviewCombo() override;

    /// Makes the two glyph images, lists every installed TrueType face in sorted order (vertical
    /// faces, whose names hold '@', left out) with its font type flags as item data, measures each
    /// entry and selects entry 0.
    void FillFontList();
    /// Adds one face at its sorted place with its flags and measures it; returns its index.
    int AddFace(const QString& face, int flags);
    /// Selects the entry named `face` (exact text). A face that the list lacks gets one entry of
    /// its own, so that the name shows and reads back unchanged; a later call for another face
    /// removes it. Emits no change signal.
    void SelectFace(const QString& face);

    /// The width of the dropped list: scroll-bar width + glyph column + the widest text of the
    /// style + scroll-bar width.
    int DroppedWidth() const;
    /// Measures entry `index`: keeps the widest name and sample (styles 2 and 3) and stores the
    /// item height, the font height when the entry's preview font exists.
    void MeasureItem(int index);
    /// Draws entry `index` (-1: none) into `rect`; `editPart` when drawing the closed combo box.
    void DrawItem(QPainter& painter, QRect rect, int index, bool selected, bool focus, bool editPart);

    /// The preview font of a face at the font height, or nothing when the face has no installed
    /// font to draw with.
    std::optional<QFont> PreviewFont(const QString& face);

    QString m_strSample = QStringLiteral("abcdeABCDE");
    QColor m_clrSample = QColor(60, 0, 0);
    int m_nStyle = NAME_THEN_SAMPLE;
    int m_nFontHeight = 16; // pixels, the height of the preview font and of an item
    QImage m_imgTrueType;   // glyph cell of a TrueType face
    QImage m_imgSigned;     // glyph cell of a face whose file carries a digital signature
    int m_nMaxNameWidth = 0;
    int m_nMaxSampleWidth = 0;

    /// Sets the dropped width (the list's drop-down notification), then drops the list.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The text drawn in a font and colour, kept so that later paints only copy it.
    const QPixmap& TextPicture(const QString& text, const QFont& font, const QColor& colour);
    int SortedPosition(const QString& face) const;

    QHash<QString, std::optional<QFont>> m_fonts;
    QHash<QString, QPixmap> m_pictures;
};
