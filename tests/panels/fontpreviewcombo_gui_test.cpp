// The font preview combo box: the list of installed faces, its marks, item heights, the dropped
// width, faces asked for by a name the list lacks, and what an entry looks like.
#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "objects/fontmap.h"
#include "panels/fontfiles.h"
#include "panels/fontpreviewcombo.h"

namespace {

bool isHan(const QString& s)
{
    return !s.isEmpty() && s.at(0).unicode() >= 0x4e00 && s.at(0).unicode() <= 0x9fff;
}

// Entry `index` drawn on a 300 x 16 picture.
QImage drawEntry(CFontPreviewCombo& combo, int index, bool selected = false, bool editPart = false)
{
    QImage picture(300, 16, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QPainter p(&picture);
    combo.DrawItem(p, picture.rect(), index, selected, false, editPart);
    return picture;
}

// Columns [from, to) of a picture that hold a pixel other than the background at (from - 1, ...).
int inkColumns(const QImage& picture, int from, int to, QRgb background)
{
    int columns = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != background) {
                ++columns;
                break;
            }
    return columns;
}

} // namespace

TEST(FontPreviewCombo, ListsTheInstalledTrueTypeFacesSorted)
{
    CFontPreviewCombo combo;
    EXPECT_EQ(combo.m_strSample, QStringLiteral("abcdeABCDE"));
    EXPECT_EQ(combo.m_clrSample, QColor(60, 0, 0));
    EXPECT_EQ(combo.m_nStyle, CFontPreviewCombo::NAME_THEN_SAMPLE);
    EXPECT_EQ(combo.m_nFontHeight, 16);
    combo.m_nStyle = CFontPreviewCombo::NAME_ONLY;
    combo.FillFontList();

    int expected = 0;
    for (const fontfiles::Face& f : fontfiles::InstalledFaces())
        if ((f.flags & fontfiles::kTrueTypeFont) && !f.name.contains(QLatin1Char('@')))
            ++expected;
    ASSERT_GT(expected, 3);
    ASSERT_EQ(combo.count(), expected);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_GE(combo.findText(QStringLiteral("DejaVu Sans")), 0);
    EXPECT_GE(combo.findText(QStringLiteral("文泉驿微米黑")), 0);
    // Latin names first in letter order without case, then the Chinese ones: the last entry, where
    // the text panel starts, is a Chinese face.
    bool inChinese = false;
    for (int i = 0; i < combo.count(); ++i) {
        const QString name = combo.itemText(i);
        if (isHan(name)) {
            inChinese = true;
        } else {
            EXPECT_FALSE(inChinese) << name.toStdString() << " after a Chinese name";
        }
        if (i > 0 && !inChinese) {
            EXPECT_LE(combo.itemText(i - 1).compare(name, Qt::CaseInsensitive), 0) << name.toStdString();
        }
        EXPECT_TRUE(combo.itemData(i, CFontPreviewCombo::kFlagsRole).toInt() &
                    CFontPreviewCombo::kTrueTypeFlag);
    }
    EXPECT_TRUE(isHan(combo.itemText(combo.count() - 1)));
    // An OpenType font with a signature table but PostScript outlines gets no signed mark.
    const int cff = combo.findText(QStringLiteral("D050000L"));
    ASSERT_GE(cff, 0);
    EXPECT_EQ(combo.itemData(cff, CFontPreviewCombo::kFlagsRole).toInt(), CFontPreviewCombo::kTrueTypeFlag);
}

TEST(FontPreviewCombo, ItemHeightsAndGlyphs)
{
    CFontPreviewCombo combo;
    combo.m_nStyle = CFontPreviewCombo::NAME_ONLY;
    combo.FillFontList();
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.view()->sizeHintForRow(i), 16) << combo.itemText(i).toStdString();
    // Glyph cells are 15 pixels wide with a transparent (pure green) background.
    for (const QImage* glyph : {&combo.m_imgTrueType, &combo.m_imgSigned}) {
        EXPECT_EQ(glyph->width(), CFontPreviewCombo::kGlyphWidth);
        EXPECT_EQ(qAlpha(glyph->pixel(0, glyph->height() - 1)), 0);
    }
    EXPECT_NE(combo.m_imgTrueType, combo.m_imgSigned);

    // Entries with each mark and without: the glyph sits at x 5..19, the name starts at 25.
    combo.AddFace(QStringLiteral("Unmarked Face"), 0);
    combo.AddFace(QStringLiteral("Signed DejaVu Serif"), 0x14);
    const int plain = combo.findText(QStringLiteral("Unmarked Face"));
    const int tt = combo.findText(QStringLiteral("DejaVu Sans"));
    const int signedFace = combo.findText(QStringLiteral("Signed DejaVu Serif"));
    const QRgb base = combo.palette().color(QPalette::Base).rgb();
    const QImage none = drawEntry(combo, plain);
    const QImage trueType = drawEntry(combo, tt);
    const QImage signedGlyph = drawEntry(combo, signedFace);
    EXPECT_EQ(inkColumns(none, 0, 25, base), 0);
    EXPECT_GT(inkColumns(trueType, 5, 20, base), 5);
    EXPECT_EQ(inkColumns(trueType, 0, 5, base), 0);
    EXPECT_EQ(inkColumns(trueType, 20, 25, base), 0);
    EXPECT_NE(signedGlyph.copy(0, 0, 25, 16), trueType.copy(0, 0, 25, 16));
    EXPECT_GT(inkColumns(trueType, 25, 300, base), 20);
    // A selected entry is drawn on the highlight colour.
    EXPECT_EQ(drawEntry(combo, tt, true).pixel(299, 8), combo.palette().color(QPalette::Highlight).rgb());
}

TEST(FontPreviewCombo, EachNameInItsOwnFace)
{
    CFontPreviewCombo combo;
    combo.m_nStyle = CFontPreviewCombo::NAME_ONLY;
    combo.FillFontList();
    const std::optional<QFont> sans = combo.PreviewFont(QStringLiteral("DejaVu Sans"));
    const std::optional<QFont> chinese = combo.PreviewFont(QStringLiteral("文泉驿微米黑"));
    ASSERT_TRUE(sans && chinese);
    EXPECT_EQ(sans->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(chinese->family(), FontMap::Resolve(QStringLiteral("文泉驿微米黑")));
    // The preview font's line fits the 16-pixel item.
    EXPECT_LE(QFontMetrics(*sans).height(), 16);
    EXPECT_LE(QFontMetrics(*chinese).height(), 16);
    EXPECT_FALSE(combo.PreviewFont(QStringLiteral("No Such Face 42")));

    // Same text, two faces: the drawings differ.
    const int a = combo.AddFace(QStringLiteral("Sample"), 4);
    const QImage inDefault = drawEntry(combo, a);
    EXPECT_GT(inkColumns(inDefault, 25, 300, combo.palette().color(QPalette::Base).rgb()), 10);
    const int b = combo.findText(QStringLiteral("DejaVu Serif"));
    const int c = combo.findText(QStringLiteral("DejaVu Sans Mono"));
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_NE(drawEntry(combo, b).copy(25, 0, 275, 16), drawEntry(combo, c).copy(25, 0, 275, 16));
}

TEST(FontPreviewCombo, AFaceTheListLacksKeepsItsName)
{
    CFontPreviewCombo combo;
    combo.m_nStyle = CFontPreviewCombo::NAME_ONLY;
    combo.FillFontList();
    const int installed = combo.count();
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });

    combo.SelectFace(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(combo.count(), installed);

    // A Windows face that is not installed: its own entry, no marks, still drawn (with the face
    // that stands in for it).
    combo.SelectFace(QStringLiteral("宋体"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(combo.count(), installed + 1);
    EXPECT_EQ(combo.currentData(CFontPreviewCombo::kFlagsRole).toInt(), 0);
    const QRgb base = combo.palette().color(QPalette::Base).rgb();
    EXPECT_GT(inkColumns(drawEntry(combo, combo.currentIndex()), 25, 300, base), 5);

    // An unknown face still shows its name.
    combo.SelectFace(QStringLiteral("Quite Unknown Face"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Quite Unknown Face"));
    EXPECT_EQ(combo.count(), installed + 1); // the earlier stand-in entry is gone
    EXPECT_EQ(combo.findText(QStringLiteral("宋体")), -1);
    EXPECT_GT(inkColumns(drawEntry(combo, combo.currentIndex()), 25, 300, base), 20);

    // Another name of an installed face shows that face's mark.
    combo.SelectFace(QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(combo.currentData(CFontPreviewCombo::kFlagsRole).toInt(), CFontPreviewCombo::kTrueTypeFlag);

    combo.SelectFace(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(combo.count(), installed);
    EXPECT_EQ(changes, 0); // selecting by name is no user change
}

TEST(FontPreviewCombo, DroppedWidth)
{
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    CFontPreviewCombo names;
    names.m_nStyle = CFontPreviewCombo::NAME_ONLY;
    names.FillFontList();
    EXPECT_EQ(names.m_nMaxNameWidth, 0);
    EXPECT_EQ(names.DroppedWidth(), scrollBar + 15 + scrollBar);
    names.resize(200, 28);
    names.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&names));
    names.showPopup();
    // Narrower than the box: the list stays as wide as the box.
    EXPECT_GE(names.view()->window()->width(), 200);
    names.hidePopup();

    CFontPreviewCombo samples; // style 2: name, then the sample
    samples.FillFontList();
    const int name = QFontMetrics(samples.font()).horizontalAdvance(QStringLiteral("DejaVu Sans Mono"));
    EXPECT_GE(samples.m_nMaxNameWidth, name);
    EXPECT_GT(samples.m_nMaxSampleWidth, 40);
    const int dropped = scrollBar + 15 + samples.m_nMaxSampleWidth + samples.m_nMaxNameWidth + 20 + scrollBar;
    EXPECT_EQ(samples.DroppedWidth(), dropped);
    samples.resize(120, 28);
    samples.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&samples));
    samples.showPopup();
    EXPECT_EQ(samples.view()->window()->width(), dropped);
    samples.hidePopup();
}

TEST(FontPreviewCombo, SampleStyles)
{
    CFontPreviewCombo combo;
    combo.FillFontList(); // style 2
    const int i = combo.findText(QStringLiteral("DejaVu Sans"));
    const QImage list = drawEntry(combo, i);
    const QRgb base = combo.palette().color(QPalette::Base).rgb();
    // In the list the sample starts after the widest name; in the box after the entry's own name.
    const int sampleX = 15 + combo.m_nMaxNameWidth + 20;
    ASSERT_LT(sampleX, 290);
    const int ownSampleX =
        15 + QFontMetrics(combo.font()).horizontalAdvance(QStringLiteral("DejaVu Sans")) + 20;
    EXPECT_EQ(inkColumns(list, sampleX - 8, sampleX, base), 0);
    EXPECT_GT(inkColumns(list, sampleX, 300, base), 10);
    const QImage box = drawEntry(combo, i, false, true);
    EXPECT_GT(inkColumns(box, ownSampleX, ownSampleX + 20, base), 3);
    // The sample is drawn in the sample colour; the name in the text colour.
    bool sampleColour = false;
    for (int x = sampleX; x < 300 && !sampleColour; ++x)
        for (int y = 0; y < 16 && !sampleColour; ++y)
            sampleColour = list.pixel(x, y) == combo.m_clrSample.rgb();
    EXPECT_TRUE(sampleColour);
}
