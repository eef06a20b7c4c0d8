// The fill type dialog and the texture picker: what they show, what the user's choices set, and
// how the picker lists the pattern folder (bad files, sub-folders, thumbnail tiles).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "objects/materialimages.h"
#include "panels/colorpickbutton.h"
#include "panels/dlgfullstyle.h"
#include "panels/dlgpattern.h"
#include "platform/image.h"
#include "support/testsupport.h"

namespace {

// Fills every pixel with the one colour, so any pixel a test reads back from a tile made from it
// must be exactly that colour.
Image solid(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return Image::FromQImage(img, 32);
}

// A texture file of the pattern folder whose thumbnail is a w x h picture of one colour.
void writeTexture(const QString& name, int w, int h, QColor colour)
{
    const QString path = theApp.GetPatternFolder() + name;
    // The material picture is always 400 x 300 and differs from the thumbnail, so the tile checks
    // below, which follow w x h, show that a tile is drawn from the thumbnail alone.
    ASSERT_TRUE(material::WriteMaterialSet(path, QStringLiteral(".png"), solid(400, 300, colour)));
    ASSERT_TRUE(SaveImageFile(material::ThumbnailPath(path, QStringLiteral(".png")), solid(w, h, colour)));
}

QImage tileOf(QListWidgetItem* item)
{
    // Asks for 200 x 200, the list's icon size, and converts to ARGB32 so that pixel() gives
    // values comparable with qRgb and qAlpha.
    return item->icon().pixmap(200, 200).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Each test gets a temporary install with an empty pattern folder and scripted answers for colour
// prompts, taken from prompts.colors. TearDown clears both static modal runners, since a runner
// set in one test would otherwise stay in place for later tests.
class FillPickers : public ::testing::Test {
protected:
    // writeTexture and the picker both need the pattern folder to exist before they write to it or
    // list it.
    void SetUp() override { QDir().mkpath(install.path(QStringLiteral("pattern"))); }
    void TearDown() override
    {
        CDlgPattern::SetModalRunner({});
        CDlgFullStyle::SetModalRunner({});
    }
    TempInstall install;
    ScriptedPrompts prompts;
};

// Puts the dialog in gradient mode with gradient style 2 and three distinct colour triples, so
// each button check can tell which triple it shows. The pattern path 1.ll is the value later tests
// expect to survive a cancel. Returns d so a call can chain into OnInitDialog.
CDlgFullStyle& filled(CDlgFullStyle& d)
{
    d.m_nMode = 1;
    d.m_strPatternPath = theApp.GetPatternFolder() + QStringLiteral("1.ll");
    d.m_nR = 10, d.m_nG = 20, d.m_nB = 30;
    d.m_nStartR = 40, d.m_nStartG = 50, d.m_nStartB = 60;
    d.m_nEndR = 70, d.m_nEndG = 80, d.m_nEndB = 90;
    d.m_nGradientStyle = 2;
    return d;
}

} // namespace

TEST_F(FillPickers, FillTypeDialogShowsItsValues)
{
    CDlgFullStyle d;
    filled(d);
    int ran = 0;
    // The runner stands in for the modal loop: DoModal returns whatever it returns, and ran counts
    // the calls. Mode 1 must check the second radio (1187), and gradient style 2 must select combo
    // index 2.
    CDlgFullStyle::SetModalRunner([&](CDlgFullStyle& dialog) {
        ++ran;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("`填充类型"));
        auto* shapes = qobject_cast<QComboBox*>(dialog.GetDlgItem(1189));
        EXPECT_EQ(shapes->count(), 4);
        const char16_t* names[] = {u"垂直方向填充", u"水平方向填充", u"矩形填充", u"椭圆形填充"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shapes->itemText(i), QString::fromUtf16(names[i]));
        EXPECT_EQ(shapes->currentIndex(), 2);
        EXPECT_EQ(qobject_cast<CColorPickButton*>(dialog.GetDlgItem(1095))->Color(), QColor(10, 20, 30));
        EXPECT_EQ(qobject_cast<CColorPickButton*>(dialog.GetDlgItem(1096))->Color(), QColor(40, 50, 60));
        EXPECT_EQ(qobject_cast<CColorPickButton*>(dialog.GetDlgItem(1097))->Color(), QColor(70, 80, 90));
        const int radios[] = {1186, 1187, 1188};
        const char16_t* captions[] = {u"纯色", u"渐变色", u"纹理"};
        for (int i = 0; i < 3; ++i) {
            auto* radio = qobject_cast<QRadioButton*>(dialog.GetDlgItem(radios[i]));
            EXPECT_EQ(radio->text(), QString::fromUtf16(captions[i]));
            EXPECT_EQ(radio->isChecked(), i == 1);
        }
        return int(QDialog::Rejected);
    });
    // ran being 1 shows that DoModal called the runner exactly once.
    EXPECT_EQ(d.DoModal(), QDialog::Rejected);
    EXPECT_EQ(ran, 1);
}

TEST_F(FillPickers, ColourChoicesGoToTheirOwnValues)
{
    CDlgFullStyle d;
    // Runs OnInitDialog directly, without DoModal, so the test can call the handlers and click the
    // buttons itself.
    filled(d).OnInitDialog();
    // The choice arrives as a Windows colour value (red low) with the button's id.
    d.OnColorChangedFinally(0x00332211, 1096);
    EXPECT_EQ(std::tie(d.m_nStartR, d.m_nStartG, d.m_nStartB), std::make_tuple(0x11, 0x22, 0x33));
    d.OnColorChangedFinally(0x00ccbbaa, 1097);
    EXPECT_EQ(std::tie(d.m_nEndR, d.m_nEndG, d.m_nEndB), std::make_tuple(0xaa, 0xbb, 0xcc));
    // 1098 opens the texture picker, so this call must leave all three triples as they were; the
    // solid colour is checked here.
    d.OnColorChangedFinally(0x00ffffff, 1098); // not a colour button
    EXPECT_EQ(std::tie(d.m_nR, d.m_nG, d.m_nB), std::make_tuple(10, 20, 30));

    // The solid-colour button in gradient mode changes only the solid colour.
    prompts.colors = {QColor(200, 100, 50)};
    // The click takes its colour from the scripted prompt, (200, 100, 50), and must leave m_nMode
    // at 1.
    qobject_cast<QPushButton*>(d.GetDlgItem(1095))->click();
    EXPECT_EQ(std::tie(d.m_nR, d.m_nG, d.m_nB), std::make_tuple(200, 100, 50));
    EXPECT_EQ(std::tie(d.m_nStartR, d.m_nStartG, d.m_nStartB), std::make_tuple(0x11, 0x22, 0x33));
    EXPECT_EQ(d.m_nMode, 1);
    EXPECT_EQ(qobject_cast<CColorPickButton*>(d.GetDlgItem(1095))->Color(), QColor(200, 100, 50));
    // A cancelled colour dialog changes nothing.
    qobject_cast<QPushButton*>(d.GetDlgItem(1096))->click();
    EXPECT_EQ(std::tie(d.m_nStartR, d.m_nStartG, d.m_nStartB), std::make_tuple(0x11, 0x22, 0x33));
}

TEST_F(FillPickers, ModeAndShapeReadOnOk)
{
    CDlgFullStyle d;
    filled(d);
    // The runner clicks the texture radio, which sets m_nMode to 2 at once. It then picks shape 3
    // and clicks OK (id 1), and returns the result that OK left on the dialog.
    CDlgFullStyle::SetModalRunner([](CDlgFullStyle& dialog) {
        qobject_cast<QRadioButton*>(dialog.GetDlgItem(1188))->click();
        EXPECT_EQ(dialog.m_nMode, 2);
        qobject_cast<QComboBox*>(dialog.GetDlgItem(1189))->setCurrentIndex(3);
        qobject_cast<QPushButton*>(dialog.GetDlgItem(1))->click();
        return dialog.result();
    });
    EXPECT_EQ(d.DoModal(), QDialog::Accepted);
    EXPECT_EQ(d.m_nMode, 2);
    EXPECT_EQ(d.m_nGradientStyle, 3);
    // Texture mode without choosing a file keeps the path it had.
    EXPECT_EQ(d.m_strPatternPath, theApp.GetPatternFolder() + QStringLiteral("1.ll"));
}

TEST_F(FillPickers, ChoosingATexture)
{
    writeTexture(QStringLiteral("wood.lk"), 100, 50, Qt::red);
    CDlgFullStyle d;
    filled(d).OnInitDialog();
    // The first picker run is cancelled, so the path stays 1.ll. The second run picks row 0, the
    // only texture, and the path becomes the folder plus that item's text.
    CDlgPattern::SetModalRunner([](CDlgPattern&) { return int(QDialog::Rejected); });
    qobject_cast<QPushButton*>(d.GetDlgItem(1098))->click();
    EXPECT_EQ(d.m_strPatternPath, theApp.GetPatternFolder() + QStringLiteral("1.ll"));

    CDlgPattern::SetModalRunner([](CDlgPattern& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("选择纹理"));
        EXPECT_TRUE(picker.windowState() & Qt::WindowMaximized);
        picker.m_list->setCurrentRow(0);
        picker.OnOK();
        return picker.result();
    });
    qobject_cast<QPushButton*>(d.GetDlgItem(1098))->click();
    EXPECT_EQ(d.m_strPatternPath, theApp.GetPatternFolder() + QStringLiteral("wood.lk"));
}

TEST_F(FillPickers, SkinRadioButtonCells)
{
    // Cell of each of the 13 box states; states 0, 2, 5, 8, 11 and 12, and -1 outside the range,
    // all give cell 0.
    const int expected[] = {0, 1, 0, 2, 3, 0, 4, 5, 0, 6, 7, 0, 0};
    for (int state = 0; state < 13; ++state)
        EXPECT_EQ(CDlgFullStyle::CSkinRadioButton::CellOfBoxState(state), expected[state]) << state;
    EXPECT_EQ(CDlgFullStyle::CSkinRadioButton::CellOfBoxState(-1), 0);
    CDlgFullStyle::CSkinRadioButton radio(0, QStringLiteral("纯色"));
    // Unchecked and enabled is state 0, checked is 1, and checked but disabled is 10.
    EXPECT_EQ(radio.BoxState(), 0);
    radio.setChecked(true);
    EXPECT_EQ(radio.BoxState(), 1);
    radio.setEnabled(false);
    EXPECT_EQ(radio.BoxState(), 10);
}

TEST_F(FillPickers, TexturePickerListsThePatternFolder)
{
    // Of the .lk files written here, only the three readable ones at the top of the folder are
    // listed. The copy in sub, 1.ll, and the broken and empty files are all left out.
    writeTexture(QStringLiteral("b_small.lk"), 100, 50, Qt::red);
    writeTexture(QStringLiteral("c_large.lk"), 300, 260, Qt::blue);
    {
        // Only the folder itself counts, not its sub-folders.
        QFile texture(install.path(QStringLiteral("pattern/b_small.lk")));
        ASSERT_TRUE(texture.open(QIODevice::ReadOnly));
        install.write(QStringLiteral("pattern/sub/d.lk"), texture.readAll());
    }
    writeTexture(QStringLiteral("1.ll"), 100, 100, Qt::green); // not a texture of the list
    install.write(QStringLiteral("pattern/a_broken.lk"), QByteArray("\xff\xff\xff\xff\x7f garbage", 12));
    install.write(QStringLiteral("pattern/a_empty.lk"), QByteArray());
    // A texture whose thumbnail is black in its left half.
    {
        // Left half black, right half white, so one tile shows both black and ordinary pixels.
        const QString path = theApp.GetPatternFolder() + QStringLiteral("e_black.lk");
        ASSERT_TRUE(material::WriteMaterialSet(path, QStringLiteral(".png"), solid(100, 100, Qt::white)));
        QImage thumb(100, 100, QImage::Format_ARGB32);
        thumb.fill(Qt::white);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 50; ++x)
                thumb.setPixel(x, y, qRgb(0, 0, 0));
        ASSERT_TRUE(SaveImageFile(material::ThumbnailPath(path, QStringLiteral(".png")),
                                  Image::FromQImage(thumb, 32)));
    }

    CDlgPattern picker;
    picker.OnInitDialog();
    QListWidget* list = picker.m_list;
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("b_small.lk"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("c_large.lk"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("e_black.lk"));
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0x74, 0x74, 0x74));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0xdc, 0xdc, 0xdc));
    EXPECT_EQ(list->iconSize(), QSize(200, 200));

    // A small thumbnail sits centred on grey at its own size.
    const QImage small = tileOf(list->item(0));
    ASSERT_EQ(small.size(), QSize(200, 200));
    // A 100 x 50 thumbnail centred in 200 x 200 covers x 50 to 149 and y 75 to 124. These pixels
    // probe the centre and both corners, and then the first grey pixel just outside each edge.
    EXPECT_EQ(small.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(small.pixel(50, 75), qRgb(255, 0, 0));
    EXPECT_EQ(small.pixel(149, 124), qRgb(255, 0, 0));
    EXPECT_EQ(small.pixel(49, 100), qRgb(0x74, 0x74, 0x74));
    EXPECT_EQ(small.pixel(100, 74), qRgb(0x74, 0x74, 0x74));
    EXPECT_EQ(small.pixel(150, 125), qRgb(0x74, 0x74, 0x74));
    // A large one is cropped by the tile.
    const QImage large = tileOf(list->item(1));
    // At 300 x 260 the thumbnail is larger than the tile, so both corners of the tile are blue.
    EXPECT_EQ(large.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(large.pixel(199, 199), qRgb(0, 0, 255));
    // Pure black shows the list's background.
    const QImage black = tileOf(list->item(2));
    // Tile x 60 is thumbnail x 10, in the black half, and comes out fully transparent. Tile x 140
    // is thumbnail x 90, which stays white.
    EXPECT_EQ(qAlpha(black.pixel(60, 100)), 0);
    EXPECT_EQ(black.pixel(140, 100), qRgb(255, 255, 255));
}

TEST_F(FillPickers, TexturePickerChoosing)
{
    writeTexture(QStringLiteral("marble.lk"), 100, 100, Qt::gray);
    writeTexture(QStringLiteral("wood.lk"), 100, 100, Qt::darkYellow);
    CDlgPattern picker;
    picker.OnInitDialog();
    ASSERT_EQ(picker.m_list->count(), 2);
    // OK without a selection leaves the picker open.
    picker.m_list->clearSelection();
    // With nothing selected, OK neither accepts nor sets a path.
    picker.OnOK();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.m_strPath.isEmpty());
    // A double click chooses the item.
    QListWidgetItem* wood = picker.m_list->item(1);
    wood->setSelected(true);
    // Emitting the signal directly stands in for a real double click on the selected item.
    emit picker.m_list->itemDoubleClicked(wood);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.m_strPath, theApp.GetPatternFolder() + QStringLiteral("wood.lk"));

    // An empty folder gives an empty list.
    CDlgPattern empty;
    // The folder in this mask does not exist, so nothing matches and the list stays empty. OK on
    // the empty list then leaves the picker rejected.
    empty.LoadPatterns(theApp.GetPatternFolder() + QStringLiteral("nothing\\*.lk"));
    EXPECT_EQ(empty.m_list->count(), 0);
    empty.OnOK();
    EXPECT_EQ(empty.result(), QDialog::Rejected);
}
