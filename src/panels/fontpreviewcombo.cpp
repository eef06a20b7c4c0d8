/*
 * Fills, sorts, measures and paints a font combo box whose entries are the installed TrueType
 * faces, drawn in their own faces. FillFontList takes the faces from fontfiles and marks signed
 * files. AddFace puts each face at its SortedPosition and has MeasureItem record the widest name
 * and sample and the row height. The dropped list (through PreviewDelegate) and the closed box
 * (through paintEvent) both draw with DrawItem, which takes fonts from PreviewFont and text
 * bitmaps from TextPicture; both caches last as long as the combo box. SelectFace may add a marked
 * foreign entry, which the next call removes.
 */
#include "panels/fontpreviewcombo.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QFontMetricsF>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <cmath>

#include "objects/fontmap.h"
#include "panels/fontfiles.h"

namespace {

// Draws the entries of the dropped list through the combo box's own item drawing.
class PreviewDelegate : public QStyledItemDelegate {
public:
    // The combo box is also the delegate's QObject parent, so the pointer stays valid for the
    // delegate's whole life.
    explicit PreviewDelegate(CFontPreviewCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Every row goes through DrawItem with editPart false, so the sample column lines up on
        // the widest width measured over the list rather than on this row's own text.
        m_combo->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected,
                          option.state & QStyle::State_HasFocus, false);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // MeasureItem stores a size only for faces with a preview font; other rows have no
        // SizeHintRole and take the default height.
        const QVariant measured = index.data(Qt::SizeHintRole);
        return measured.isValid() ? measured.toSize() : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    CFontPreviewCombo* m_combo;
};

// The list sorts as a Chinese Windows desktop sorts names: Latin names first without regard to
// case, then the Chinese ones by their reading.
int compareNames(const QString& a, const QString& b)
{
    // Built on first use and shared by every later comparison.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // Only the first character decides the group, so a Latin-led name that holds Han characters
    // later still sorts with the Latin names.
    const auto han = [](const QString& s) { return !s.isEmpty() && s.at(0).script() == QChar::Script_Han; };
    // Different groups: the Han-led name sorts after, so a Latin name against a Han-led one gives
    // -1 without asking the collator.
    if (han(a) != han(b))
        return han(a) ? 1 : -1;
    return collator.compare(a, b);
}

// A glyph cell of the program's two glyph pictures: drawn on pure green, which is then made
// transparent, as the picture's mask colour.
QImage glyphCell(bool signedFont)
{
    // The cell is kGlyphWidth (15) by 13 pixels; DrawItem places it 5 pixels in and 1 pixel down
    // in the glyph column.
    QImage cell(CFontPreviewCombo::kGlyphWidth, 13, QImage::Format_ARGB32);
    cell.fill(QColor(0, 255, 0));
    {
        QPainter p(&cell);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(10);
        f.setBold(true);
        // Without antialiasing, every pixel is either a pen colour or untouched green, so the
        // keying loop below leaves no green-tinted edge pixels.
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        // Two overlapping T's, grey behind and dark blue in front; a signed font has a red seal.
        p.setPen(QColor(128, 128, 128));
        p.drawText(QRect(0, 0, 10, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("T"));
        p.setPen(QColor(0, 0, 160));
        p.drawText(QRect(4, 2, 10, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("T"));
        if (signedFont) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 0, 0));
            p.drawRect(10, 8, 4, 4);
        }
    }
    // Keys out the background: each pixel whose colour is exactly pure green becomes fully
    // transparent (0); the pen colours never match, so the T's and the seal stay opaque.
    for (int y = 0; y < cell.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < cell.width(); ++x)
            if ((line[x] & 0xffffff) == 0x00ff00)
                line[x] = 0;
    }
    return cell;
}

} // namespace

CFontPreviewCombo::CFontPreviewCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new PreviewDelegate(this));
}

CFontPreviewCombo::~CFontPreviewCombo() = default;

void CFontPreviewCombo::FillFontList()
{
    // The glyph cells are rebuilt on every fill, before any entry can be painted with them.
    m_imgTrueType = glyphCell(false);
    m_imgSigned = glyphCell(true);
    // Blocks the combo box's signals while the list is cleared and refilled, so listeners see no
    // index changes for the intermediate states.
    const QSignalBlocker block(this);
    clear();
    for (const fontfiles::Face& face : fontfiles::InstalledFaces()) {
        if (face.name.contains(QLatin1Char('@')))
            continue; // vertical-writing faces
        // A face with no sfnt file among its styles is not listed.
        if (!(face.flags & kTrueTypeFlag))
            continue;
        int flags = face.flags;
        QString display, file;
        // Only a face whose file is found is checked for a signature; otherwise it keeps its
        // enumerated flags.
        if (fontfiles::FindFontFileInRegistry(face.name, &display, &file)) {
            const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
            const bool bitmapFont =
                dot >= 0 && file.mid(dot).compare(QLatin1String(".fon"), Qt::CaseInsensitive) == 0;
            // A file with no extension, or a .fon file, is never opened; a face found at a .ttf
            // path gets kSignedFlag when its table directory holds a DSIG entry inside the file.
            if (dot >= 0 && !bitmapFont && fontfiles::FontFileHasDsigTable(file))
                flags |= kSignedFlag;
        }
        AddFace(face.name, flags);
    }
    // -1 leaves the box showing nothing when no face qualified.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

int CFontPreviewCombo::SortedPosition(const QString& face) const
{
    // After every entry that sorts before or equal to the face, as a sorted list inserts.
    int lo = 0, hi = count();
    // Binary search for the upper bound, which relies on the entries already being in compareNames
    // order. For entries A, B, B, C and face B, mid 2 (B) moves lo to 3 and mid 3 (C) moves hi to
    // 3, so the new B goes at 3, after the equal one.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareNames(itemText(mid), face) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int CFontPreviewCombo::AddFace(const QString& face, int flags)
{
    const int index = SortedPosition(face);
    insertItem(index, face, flags);
    // Measured after insertion because MeasureItem reads the text back from its index.
    MeasureItem(index);
    return index;
}

void CFontPreviewCombo::SelectFace(const QString& face)
{
    const QSignalBlocker block(this);
    // Walks backwards so that removing an entry does not shift the indexes still to visit; a
    // foreign entry already holding `face` is kept, and findText below reuses it.
    for (int i = count() - 1; i >= 0; --i)
        if (itemData(i, kForeignRole).toBool() && itemText(i) != face)
            removeItem(i);
    int index = findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        // Another name of an installed face shows that face's marks; a face that is not installed
        // has none.
        int flags = 0;
        // Matches on the resolved family, so another name of a listed face copies that face's
        // glyph marks; foreign entries never lend theirs.
        if (FontMap::IsInstalled(face)) {
            const QString family = FontMap::Resolve(face);
            for (int i = 0; i < count(); ++i)
                if (!itemData(i, kForeignRole).toBool() && FontMap::Resolve(itemText(i)) == family) {
                    flags = itemData(i, kFlagsRole).toInt();
                    break;
                }
        }
        index = AddFace(face, flags);
        // Marks the entry so that the next SelectFace for another face removes it.
        setItemData(index, true, kForeignRole);
    }
    setCurrentIndex(index);
}

std::optional<QFont> CFontPreviewCombo::PreviewFont(const QString& face)
{
    // Results are cached per face name, the empty result included, so each face is resolved and
    // sized once for the combo box's life.
    const auto cached = m_fonts.constFind(face);
    if (cached != m_fonts.constEnd())
        return cached.value();
    std::optional<QFont> result;
    const QString family = FontMap::Resolve(face);
    if (!family.isEmpty()) {
        QFont f(family);
        f.setWeight(QFont::Normal);
        f.setItalic(false);
        f.setStyleStrategy(QFont::PreferAntialias);
        // The font height counts the whole line (ascent and descent), as the item height does.
        f.setPixelSize(m_nFontHeight);
        const qreal line = QFontMetricsF(f).height();
        // Shrinks the size so the whole line fits the row height: with m_nFontHeight 16 and a line
        // of 19, 256 / 19 truncates to 13. The size never goes below 1.
        if (line > m_nFontHeight)
            f.setPixelSize(std::max(1, static_cast<int>(m_nFontHeight * m_nFontHeight / line)));
        result = f;
    }
    m_fonts.insert(face, result);
    return result;
}

void CFontPreviewCombo::MeasureItem(int index)
{
    const QString face = itemText(index);
    // PreviewFont returns nothing only when Resolve is empty, so past this check the dereference
    // below has a font.
    if (FontMap::Resolve(face).isEmpty())
        return; // no preview font: the entry keeps the default height
    // Only the two styles that draw both columns keep these running maxima, which this method
    // never lowers.
    if (m_nStyle == NAME_THEN_SAMPLE || m_nStyle == SAMPLE_THEN_NAME) {
        const int name = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(face)));
        const int sample =
            static_cast<int>(std::ceil(QFontMetricsF(*PreviewFont(face)).horizontalAdvance(m_strSample)));
        m_nMaxNameWidth = std::max(m_nMaxNameWidth, name);
        m_nMaxSampleWidth = std::max(m_nMaxSampleWidth, sample);
    } else {
        m_nMaxNameWidth = 0;
        m_nMaxSampleWidth = 0;
    }
    // Only the height, m_nFontHeight, is set here; the width stays 0.
    setItemData(index, QSize(0, m_nFontHeight), Qt::SizeHintRole);
}

int CFontPreviewCombo::DroppedWidth() const
{
    // With a 16-pixel scroll bar in NAME_THEN_SAMPLE, a widest name of 80 and a widest sample of
    // 70 give 16 + 15 + (70 + 80 + 20) + 16 = 217.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int text = 0;
    switch (m_nStyle) {
    case NAME_ONLY:
    case NAME_GUI_FONT:
        text = m_nMaxNameWidth;
        break;
    case NAME_THEN_SAMPLE:
    case SAMPLE_THEN_NAME:
        text = m_nMaxSampleWidth + m_nMaxNameWidth + 20;
        break;
    case SAMPLE_ONLY:
        text = m_nMaxSampleWidth;
        break;
    default:
        break;
    }
    return scrollBar + kGlyphWidth + text + scrollBar;
}

void CFontPreviewCombo::showPopup()
{
    const int dropped = DroppedWidth();
    QComboBox::showPopup();
    // A dropped width below the box's own width leaves the list as wide as the box.
    QWidget* popup = view()->window();
    // Only when the list has its own popup window; it is widened, never narrowed.
    if (popup != window() && popup->width() < dropped)
        popup->resize(dropped, popup->height());
}

const QPixmap& CFontPreviewCombo::TextPicture(const QString& text, const QFont& font, const QColor& colour)
{
    // The 0x1f separators keep the parts apart so that different splits of text and font key
    // cannot give the same key; the colour includes its alpha.
    const QString key = text + QChar(0x1f) + font.key() + QChar(0x1f) + colour.name(QColor::HexArgb);
    auto found = m_pictures.find(key);
    if (found != m_pictures.end())
        return found.value();
    const QFontMetricsF metrics(font);
    // A little room on the right for italic overhangs.
    const int w = std::max(1, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2);
    // The full line height (ascent plus descent), so the baseline at ascent leaves room for the
    // descenders.
    const int h = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    QPixmap picture(w, h);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QPointF(0, metrics.ascent()), text);
    }
    return m_pictures.insert(key, picture).value();
}

void CFontPreviewCombo::DrawItem(QPainter& painter, QRect rect, int index, bool selected, bool focus,
                                 bool editPart)
{
    // The focus frame comes first, even for index -1, so an empty closed box still shows focus.
    if (focus) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    if (index < 0 || index >= count())
        return;
    painter.save();
    const QPalette& pal = palette();
    const QColor text = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor sample = selected ? text : m_clrSample;
    painter.fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));

    const int flags = itemData(index, kFlagsRole).toInt();
    // A signed face shows the sealed glyph even when its TrueType bit is also set; with neither
    // bit, no glyph is drawn.
    const QImage* glyph =
        (flags & kSignedFlag) ? &m_imgSigned : ((flags & kTrueTypeFlag) ? &m_imgTrueType : nullptr);
    if (glyph && !glyph->isNull())
        painter.drawImage(rect.left() + 5, rect.top() + 1, *glyph);
    rect.setLeft(rect.left() + kGlyphWidth);

    const auto draw = [&](const QString& s, const QFont& f, const QColor& c, int x) {
        const QPixmap& picture = TextPicture(s, f, c);
        // Centres the picture in the row: a 19-pixel picture in a 16-pixel row starts at (16 - 19)
        // / 2, which truncates to -1, one pixel above the row.
        painter.drawPixmap(x, rect.top() + (rect.height() - picture.height()) / 2, picture);
    };
    const QString name = itemText(index);
    const int x = rect.left();
    std::optional<QFont> preview;
    // NAME_GUI_FONT never uses the preview font, so it skips both the lookup and the missing-font
    // branch.
    if (m_nStyle != NAME_GUI_FONT)
        preview = PreviewFont(name);
    if (m_nStyle != NAME_GUI_FONT && !preview) {
        // A face with no font to draw with (a stored name that nothing here stands in for) still
        // shows its name, in the control's font.
        draw(name, font(), text, x + 10);
        painter.restore();
        return;
    }
    switch (m_nStyle) {
    case NAME_ONLY:
        draw(name, *preview, text, x + 10);
        break;
    case NAME_GUI_FONT:
        draw(name, font(), text, x + 10);
        break;
    case NAME_THEN_SAMPLE: {
        // The list aligns samples on the widest name, while the closed box uses this name's own
        // width: its picture width less the 2 pixels of padding. With x at 15 and a widest name of
        // 80, the sample starts at 115.
        const int w = editPart ? TextPicture(name, font(), text).width() - 2 : m_nMaxNameWidth;
        draw(name, font(), text, x + 10);
        draw(m_strSample, *preview, sample, x + w + 20);
        break;
    }
    case SAMPLE_THEN_NAME: {
        const int w = editPart ? TextPicture(m_strSample, *preview, sample).width() - 2 : m_nMaxSampleWidth;
        draw(m_strSample, *preview, sample, x + 10);
        draw(name, font(), text, x + w + 20);
        break;
    }
    case SAMPLE_ONLY:
        draw(m_strSample, *preview, text, x + 10);
        break;
    default:
        break;
    }
    painter.restore();
}

void CFontPreviewCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text and icon cleared, the style draws only the frame and arrow; DrawItem draws the
    // current entry.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect edit =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Focus stands in for selection, so the closed box shows the highlight while it has focus.
    DrawItem(painter, edit, currentIndex(), hasFocus(), hasFocus(), true);
}
