// The text panel driven through the main window as a user drives it: add a text, type Chinese,
// change face, size, style and fill, and check the stored fields and the pixels on the canvas and
// at 300 dpi; the size list's exact match, a face that is not installed, a cancelled fill dialog;
// a long text at the largest size on the sample photo book's cover, saved, exported and printed.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include "mainwindowfixture.h"
#include "modaldriver.h"
#include "objects/drawtextobj.h"
#include "objects/materialimages.h"
#include "panels/dlgfullstyle.h"
#include "panels/fontpreviewcombo.h"
#include "printing/cupsfixture.h"
#include "printing/dlgprintpreview.h"
#include "support/samplelibrary.h"

using namespace mwtest;

namespace {

class CountingDlg : public TestDlg {
public:
    int refreshes = 0;
    void RefreshPageThumbnail() override { ++refreshes; }
};

// Pixels of `picture` within `tolerance` of `colour` in every channel.
int pixelsNear(const QImage& picture, QColor colour, int tolerance = 3)
{
    int n = 0;
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) == 255 && std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                ++n;
    }
    return n;
}

// The colour of the text layer, averaged over its fully covered pixels in rows [from, to).
QColor layerColour(const CDrawTextObj& text, int from, int to)
{
    const QImage& img = text.m_layer.m_image.qimage();
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = std::max(0, from); y < std::min(to, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) < 255)
                continue;
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

class TextPanel : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The install folder first: the panel names its texture below it.
        QDir().mkpath(install.path(QStringLiteral("pattern")));
        MainWindowTest::SetUp();
        dlg.reset();
        dlg = std::make_unique<CountingDlg>();
        OpenDesign();
        dlg->resize(1018, 538);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->m_view.FitPage(1);
        dlg->OnTabText();
    }
    void TearDown() override
    {
        CDlgFullStyle::SetModalRunner({});
        MainWindowTest::TearDown();
    }

    int refreshes() const { return static_cast<CountingDlg*>(dlg.get())->refreshes; }
    CDlgChildText& panel() { return dlg->m_dlgText; }
    CPageObj* page() { return dlg->m_view.m_pPage; }
    template <class T> T* control(int id) { return qobject_cast<T*>(panel().GetDlgItem(id)); }
    QPlainTextEdit* edit() { return control<QPlainTextEdit>(1083); }
    QComboBox* styles() { return control<QComboBox>(1082); }
    QComboBox* sizes() { return control<QComboBox>(1080); }
    CFontPreviewCombo* faces() { return control<CFontPreviewCombo>(1079); }

    /// Clicks "添加" and returns the new text object.
    CDrawTextObj* add()
    {
        control<QPushButton>(1084)->click();
        return page()->m_listSelected.isEmpty() ? nullptr
                                                : dynamic_cast<CDrawTextObj*>(page()->m_listSelected.first());
    }
    /// Types committed text as an input method hands it over (how Chinese is typed).
    void typeCommitted(const QString& text)
    {
        edit()->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit(), &event);
    }
    void choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    /// A text object on the page, selected as a click on the canvas selects it.
    CDrawTextObj* selectText(const QString& face, int size, int bold = 0, int italic = 0)
    {
        auto* text = new CDrawTextObj;
        text->m_font = face;
        text->m_fontsize = size;
        text->m_bold = bold;
        text->m_italic = italic;
        text->m_text = QStringLiteral("Abc");
        text->m_xoffset = text->m_sxoffset = text->m_pxoffset = 100;
        text->m_yoffset = text->m_syoffset = text->m_pyoffset = 100;
        text->BuildTextImage();
        text->FitToLayer();
        text->RenderImage();
        page()->m_listObjects.append(text);
        page()->SelectObject(text);
        return text;
    }
    QImage canvas() { return dlg->m_view.grab().toImage(); }

    TempInstall install;
};

} // namespace

TEST_F(TextPanel, StartsAsTheProgramDoes)
{
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(control<QLabel>(1297)->text(), QStringLiteral("字体"));
    EXPECT_EQ(control<QPushButton>(1084)->text(), QStringLiteral("添加"));
    EXPECT_EQ(control<QPushButton>(1030)->text(), QStringLiteral("填充类型"));

    const QStringList styleNames = {QStringLiteral("普通"), QStringLiteral("粗体"), QStringLiteral("斜体"),
                                    QStringLiteral("粗斜体")};
    ASSERT_EQ(styles()->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(styles()->itemText(i), styleNames[i]);
    EXPECT_EQ(styles()->currentText(), QStringLiteral("普通"));

    const int sizeList[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96, 128, 256};
    ASSERT_EQ(sizes()->count(), 19);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(sizes()->itemText(i), QString::number(sizeList[i]));
    EXPECT_EQ(sizes()->currentText(), QStringLiteral("36"));

    EXPECT_EQ(faces()->m_nStyle, CFontPreviewCombo::NAME_ONLY);
    EXPECT_EQ(faces()->currentIndex(), faces()->count() - 1);
    EXPECT_TRUE(edit()->toPlainText().isEmpty());

    EXPECT_EQ(panel().m_strStyle, QStringLiteral("Regular")); // until the controls are read
    EXPECT_TRUE(panel().m_strFace.isEmpty());
    EXPECT_EQ(panel().m_strPatternPath, theApp.GetPatternFolder() + QStringLiteral("1.ll"));
}

TEST_F(TextPanel, FirstAddUsesTheDefaults)
{
    auto* top = new CDrawObj;
    top->m_locktop = 1;
    page()->m_listObjects.append(top);
    const int before = refreshes();

    CDrawTextObj* text = add();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(page()->m_listSelected.size(), 1);
    EXPECT_EQ(page()->m_listObjects.last(), top); // top-locked objects stay last
    EXPECT_EQ(page()->m_listObjects.size(), 2);
    EXPECT_EQ(text->m_bold, 0);
    EXPECT_EQ(text->m_italic, 0);
    EXPECT_EQ(text->m_fontsize, 36);
    EXPECT_EQ(text->m_font, faces()->itemText(faces()->count() - 1));
    EXPECT_EQ(panel().m_strStyle, QStringLiteral("普通"));
    EXPECT_EQ(text->m_fillstyle, 0);
    EXPECT_EQ(std::tie(text->m_fr, text->m_fg, text->m_fb), std::make_tuple(64, 128, 128));
    EXPECT_EQ(std::tie(text->m_sr, text->m_sg, text->m_sb), std::make_tuple(64, 128, 128));
    EXPECT_EQ(std::tie(text->m_er, text->m_eg, text->m_eb), std::make_tuple(255, 255, 255));
    EXPECT_EQ(text->m_gradientstyle, 0);
    EXPECT_EQ(text->m_patternpath, theApp.GetPatternFolder() + QStringLiteral("1.ll"));
    EXPECT_GT(refreshes(), before); // the page list shows the new text
}

TEST_F(TextPanel, TypedChineseIsDrawnInTheDefaultFace)
{
    typeCommitted(QStringLiteral("你好")); // no text selected yet: only the panel keeps it
    CDrawTextObj* text = add();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, QStringLiteral("你好"));
    // Centred on the page.
    EXPECT_EQ(text->m_xoffset, page()->m_wi / 2 - text->m_wi / 2);
    EXPECT_EQ(text->m_yoffset, page()->m_hei / 2 - text->m_hei / 2);
    const int x = text->m_xoffset, y = text->m_yoffset, w = text->m_wi;
    const QImage two = text->m_layer.m_image.qimage().copy();

    const int before = refreshes();
    edit()->moveCursor(QTextCursor::End);
    typeCommitted(QStringLiteral("世界，美好的一天从这里开始"));
    EXPECT_EQ(text->m_text, QStringLiteral("你好世界，美好的一天从这里开始"));
    EXPECT_EQ(refreshes(), before + 1);
    // The text grows to the right from its top-left corner.
    EXPECT_EQ(text->m_xoffset, x);
    EXPECT_EQ(text->m_yoffset, y);
    EXPECT_GT(text->m_wi, 5 * w);
    EXPECT_EQ(text->m_swi, text->m_wi);
    EXPECT_EQ(text->m_pwi, text->m_wi);

    // Real glyphs: two different characters look different (no empty boxes).
    panel().m_strText = QStringLiteral("世界");
    panel().ApplyToSelection();
    EXPECT_NE(text->m_layer.m_image.qimage(), two);
    panel().m_strText = QStringLiteral("你好世界，美好的一天从这里开始");
    panel().ApplyToSelection();

    // On the canvas in the text colour ...
    QApplication::processEvents();
    const QImage onCanvas = canvas();
    EXPECT_GT(pixelsNear(onCanvas, QColor(64, 128, 128)), 300);
    const QString keep = qEnvironmentVariable("RONDIX_SCREENSHOT_DIR");
    if (!keep.isEmpty()) {
        dlg->grab().save(QDir(keep).filePath(QStringLiteral("textpanel.png")));
        faces()->showPopup();
        faces()->view()->window()->grab().save(QDir(keep).filePath(QStringLiteral("facelist.png")));
        faces()->hidePopup();
    }
    // ... and at 300 dpi.
    const int pw = static_cast<int>(page()->m_wi / 254.0 * 300),
              ph = static_cast<int>(page()->m_hei / 254.0 * 300);
    QImage print(pw, ph, QImage::Format_ARGB32);
    print.fill(Qt::white);
    {
        QPainter painter(&print);
        text->DrawForPrint(painter, 0, 0);
    }
    EXPECT_GT(pixelsNear(print, QColor(64, 128, 128)), 5000);
}

TEST_F(TextPanel, EnterStartsANewLineKeptAsCrLf)
{
    CDrawTextObj* text = add();
    ASSERT_NE(text, nullptr);
    edit()->setFocus();
    QTest::keyClicks(edit(), QStringLiteral("ab"));
    const int oneLine = text->m_layer.m_image.Height();
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClicks(edit(), QStringLiteral("cd"));
    EXPECT_EQ(text->m_text, QStringLiteral("ab\r\ncd"));
    EXPECT_GT(text->m_layer.m_image.Height(), oneLine * 3 / 2);
    EXPECT_TRUE(panel().isVisible()); // Enter did not close anything

    // Loading the object back shows the lines.
    panel().m_strText.clear();
    page()->SelectObject(text);
    EXPECT_EQ(edit()->toPlainText(), QStringLiteral("ab\ncd"));
}

TEST_F(TextPanel, FaceSizeAndStyleChangeTheSelectedText)
{
    typeCommitted(QStringLiteral("Text 文字"));
    CDrawTextObj* text = add();
    ASSERT_NE(text, nullptr);
    const int height36 = text->m_hei;

    // The style list by keyboard: three steps down reach "粗斜体".
    styles()->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(styles(), Qt::Key_Down);
    EXPECT_EQ(styles()->currentText(), QStringLiteral("粗斜体"));
    EXPECT_EQ(text->m_bold, 1);
    EXPECT_EQ(text->m_italic, 1);
    choose(styles(), QStringLiteral("斜体"));
    EXPECT_EQ(std::tie(text->m_bold, text->m_italic), std::make_tuple(0, 1));
    choose(styles(), QStringLiteral("粗体"));
    EXPECT_EQ(std::tie(text->m_bold, text->m_italic), std::make_tuple(1, 0));
    choose(styles(), QStringLiteral("普通"));
    EXPECT_EQ(std::tie(text->m_bold, text->m_italic), std::make_tuple(0, 0));

    choose(sizes(), QStringLiteral("72"));
    EXPECT_EQ(text->m_fontsize, 72);
    EXPECT_GT(text->m_hei, height36 * 3 / 2);

    const QImage before = text->m_layer.m_image.qimage().copy();
    choose(faces(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(text->m_font, QStringLiteral("DejaVu Serif"));
    EXPECT_NE(text->m_layer.m_image.qimage(), before);
    EXPECT_GT(pixelsNear(text->m_imgDisplay.qimage(), QColor(64, 128, 128)), 50);

    // Selecting the object fills the panel from it.
    panel().m_strFace.clear();
    page()->SelectObject(nullptr);
    page()->SelectObject(text);
    EXPECT_EQ(faces()->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(sizes()->currentText(), QStringLiteral("72"));
    EXPECT_EQ(styles()->currentText(), QStringLiteral("普通"));
}

TEST_F(TextPanel, SizesComeFromTheListOnly)
{
    const QStringList listed = {
        QStringLiteral("8"),  QStringLiteral("9"),   QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("12"), QStringLiteral("14"),  QStringLiteral("16"), QStringLiteral("18"),
        QStringLiteral("20"), QStringLiteral("22"),  QStringLiteral("24"), QStringLiteral("26"),
        QStringLiteral("28"), QStringLiteral("36"),  QStringLiteral("48"), QStringLiteral("72"),
        QStringLiteral("96"), QStringLiteral("128"), QStringLiteral("256")};
    // A drop-down list: there is no field to type a size into.
    EXPECT_FALSE(sizes()->isEditable());
    EXPECT_EQ(sizes()->lineEdit(), nullptr);

    // A listed size loaded from a text selects its entry exactly.
    CDrawTextObj* listed20 = selectText(QStringLiteral("DejaVu Sans"), 20);
    EXPECT_EQ(sizes()->currentText(), QStringLiteral("20"));
    EXPECT_EQ(listed20->m_fontsize, 20);

    // Sizes the list lacks (from files) leave the list's selection as it was; the next change
    // takes the selection's size: 2 does not become 20 by its first digit, 30 and 2000 become 20.
    for (int loaded : {2, 30, 2000}) {
        SCOPED_TRACE(loaded);
        CDrawTextObj* text = selectText(QStringLiteral("DejaVu Sans"), loaded);
        EXPECT_EQ(sizes()->currentText(), QStringLiteral("20"));
        EXPECT_EQ(text->m_fontsize, loaded); // selecting applies nothing
        choose(styles(), QStringLiteral("粗体"));
        EXPECT_EQ(text->m_bold, 1);
        EXPECT_EQ(text->m_fontsize, 20);
        choose(styles(), QStringLiteral("普通"));
    }

    // Digits typed at the list, as a user who means to type 999: the list's keyboard search picks
    // entries, and the text takes a listed size.
    usermouse::Click(sizes());
    QWidget* popup = sizes()->view();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClicks(popup, QStringLiteral("999"));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(listed.contains(sizes()->currentText())) << sizes()->currentText().toStdString();
    EXPECT_EQ(listed20->m_fontsize, 20); // not selected any more
    CDrawTextObj* last = static_cast<CDrawTextObj*>(page()->m_listSelected.first());
    EXPECT_EQ(QString::number(last->m_fontsize), sizes()->currentText());
}

TEST_F(TextPanel, SizeAndStyleTexts)
{
    const struct {
        const char* text;
        int size;
    } sizesRead[] = {
        {"36", 36}, {"8", 8}, {"12pt", 12}, {"", 0}, {"x3", 0}, {"0", 0}, {"99999999999", 2147483647}};
    for (const auto& c : sizesRead)
        EXPECT_EQ(CDlgChildText::SizeOf(QString::fromUtf8(c.text)), c.size) << c.text;
    EXPECT_EQ(CDlgChildText::StyleOf(1, 1), QStringLiteral("粗斜体"));
    EXPECT_EQ(CDlgChildText::StyleOf(2, 0), QStringLiteral("粗体")); // any non-zero flag counts
    EXPECT_EQ(CDlgChildText::StyleOf(0, 1), QStringLiteral("斜体"));
    EXPECT_EQ(CDlgChildText::StyleOf(0, 0), QStringLiteral("普通"));
    EXPECT_EQ(CDlgChildText::BoldOf(QStringLiteral("Regular")), 0);
    EXPECT_EQ(CDlgChildText::ItalicOf(QStringLiteral("粗斜体")), 1);
}

TEST_F(TextPanel, AFaceThatIsNotInstalledKeepsItsName)
{
    const int before = refreshes();
    CDrawTextObj* song = selectText(QStringLiteral("宋体"), 30, 1, 0);
    // Selecting applies nothing: every field stays as stored.
    EXPECT_EQ(refreshes(), before);
    EXPECT_EQ(song->m_font, QStringLiteral("宋体"));
    EXPECT_EQ(song->m_fontsize, 30);
    EXPECT_EQ(faces()->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(styles()->currentText(), QStringLiteral("粗体"));

    // A change of size keeps the stored face, which still draws (with the face standing in).
    choose(sizes(), QStringLiteral("48"));
    EXPECT_EQ(song->m_font, QStringLiteral("宋体"));
    EXPECT_EQ(song->m_fontsize, 48);
    EXPECT_GT(song->m_layer.m_image.Width(), 10);

    // A face nothing stands in for keeps its name too.
    CDrawTextObj* unknown = selectText(QStringLiteral("Quite Unknown Face"), 24);
    EXPECT_EQ(faces()->currentText(), QStringLiteral("Quite Unknown Face"));
    choose(styles(), QStringLiteral("斜体"));
    EXPECT_EQ(unknown->m_font, QStringLiteral("Quite Unknown Face"));
    EXPECT_EQ(unknown->m_italic, 1);
    // Choosing an installed face replaces it.
    choose(faces(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(unknown->m_font, QStringLiteral("DejaVu Sans"));
}

TEST_F(TextPanel, FillsFromTheFillTypeDialog)
{
    // A texture of one colour as the default "1.ll".
    QImage wood(64, 64, QImage::Format_ARGB32);
    wood.fill(QColor(150, 90, 30));
    ASSERT_TRUE(material::WriteMaterialSet(theApp.GetPatternFolder() + QStringLiteral("1.ll"),
                                           QStringLiteral(".jpg"), Image::FromQImage(wood, 32)));
    typeCommitted(QStringLiteral("渐变文字"));
    CDrawTextObj* text = add();
    ASSERT_NE(text, nullptr);

    // Cancelled: nothing changes.
    CDlgFullStyle::SetModalRunner([](CDlgFullStyle& d) {
        d.m_nMode = 1;
        d.OnColorChangedFinally(0x0000ff, 1095);
        return int(QDialog::Rejected);
    });
    control<QPushButton>(1030)->click();
    EXPECT_EQ(text->m_fillstyle, 0);
    EXPECT_EQ(text->m_fr, 64);
    EXPECT_EQ(panel().m_nFillMode, 0);

    // Solid colour.
    CDlgFullStyle::SetModalRunner([](CDlgFullStyle& d) {
        EXPECT_EQ(d.m_nR, 64);
        d.OnColorChangedFinally(0x0000ff, 1095); // red
        qobject_cast<QPushButton*>(d.GetDlgItem(1))->click();
        return d.result();
    });
    control<QPushButton>(1030)->click();
    EXPECT_EQ(std::tie(text->m_fr, text->m_fg, text->m_fb), std::make_tuple(255, 0, 0));
    EXPECT_EQ(layerColour(*text, 0, 10000), QColor(255, 0, 0));
    QApplication::processEvents();
    EXPECT_GT(pixelsNear(canvas(), QColor(255, 0, 0)), 100);

    // Gradient, top to bottom from blue to yellow.
    CDlgFullStyle::SetModalRunner([](CDlgFullStyle& d) {
        qobject_cast<QAbstractButton*>(d.GetDlgItem(1187))->click();
        d.OnColorChangedFinally(0xff0000, 1096);
        d.OnColorChangedFinally(0x00ffff, 1097);
        qobject_cast<QComboBox*>(d.GetDlgItem(1189))->setCurrentIndex(0);
        qobject_cast<QPushButton*>(d.GetDlgItem(1))->click();
        return d.result();
    });
    control<QPushButton>(1030)->click();
    EXPECT_EQ(text->m_fillstyle, 1);
    EXPECT_EQ(std::tie(text->m_sr, text->m_sg, text->m_sb), std::make_tuple(0, 0, 255));
    EXPECT_EQ(std::tie(text->m_er, text->m_eg, text->m_eb), std::make_tuple(255, 255, 0));
    EXPECT_EQ(text->m_gradientstyle, 0);
    const int h = text->m_layer.m_image.Height();
    const QColor top = layerColour(*text, 0, h / 3), bottom = layerColour(*text, 2 * h / 3, h);
    EXPECT_GT(top.blue(), top.red());
    EXPECT_GT(bottom.red(), bottom.blue());

    // Texture: the default pattern's colour.
    CDlgFullStyle::SetModalRunner([](CDlgFullStyle& d) {
        qobject_cast<QAbstractButton*>(d.GetDlgItem(1188))->click();
        qobject_cast<QPushButton*>(d.GetDlgItem(1))->click();
        return d.result();
    });
    control<QPushButton>(1030)->click();
    EXPECT_EQ(text->m_fillstyle, 2);
    EXPECT_EQ(text->m_patternpath, theApp.GetPatternFolder() + QStringLiteral("1.ll"));
    const QColor textured = layerColour(*text, 0, h);
    EXPECT_NEAR(textured.red(), 150, 6);
    EXPECT_NEAR(textured.green(), 90, 6);
    EXPECT_NEAR(textured.blue(), 30, 6);
}

TEST_F(TextPanel, ATextNoObjectCanHoldKeepsItsTextSizeAndPlace)
{
    // A page of 2^31 - 1 units from a file, fitted: a client pixel is millions of page units,
    // and the text at 256 points would measure more than an object's int can hold. Typing on
    // changes nothing of the text, its size or its place, and each refused change says so.
    CDrawTextObj* text = selectText(QStringLiteral("DejaVu Sans"), 256);
    page()->m_wi = page()->m_hei = INT_MAX;
    dlg->m_view.FitPage(1);
    EXPECT_FALSE(text->FitToLayer());
    text->RenderImage();
    const QRect before(text->m_xoffset, text->m_yoffset, text->m_wi, text->m_hei);
    const QString words = text->m_text;
    prompts.messages.clear();
    edit()->setFocus();
    edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit(), QStringLiteral(" and a great many more words"));
    ASSERT_FALSE(prompts.messages.isEmpty());
    for (const prompts::Message& m : prompts.messages)
        EXPECT_EQ(m.text, QStringLiteral("文字过大，无法生成图像!"));
    // What was refused is not in the text; its place and a size an object holds stay.
    EXPECT_EQ(prompts.messages.size(), 28);
    EXPECT_EQ(text->m_text, words);
    EXPECT_EQ(QRect(text->m_xoffset, text->m_yoffset, text->m_wi, text->m_hei), before);
    EXPECT_GT(text->m_layer.m_image.Width(), 1);
}

TEST_F(TextPanel, ChangesReachEverySelectedTextOnly)
{
    CDrawTextObj* a = selectText(QStringLiteral("DejaVu Sans"), 24);
    CDrawTextObj* b = selectText(QStringLiteral("DejaVu Serif"), 24);
    CDrawObj* other = MakeOther();
    page()->m_listObjects.append(other);
    page()->m_listSelected = {a, b, other};
    const int before = refreshes();
    choose(sizes(), QStringLiteral("48"));
    EXPECT_EQ(a->m_fontsize, 48);
    EXPECT_EQ(b->m_fontsize, 48);
    EXPECT_EQ(a->m_font, QStringLiteral("DejaVu Serif")); // the panel's face goes to every text
    EXPECT_EQ(refreshes(), before + 1);

    // Without a selected text the panel keeps its values; the thumbnail refresh still runs.
    page()->m_listSelected.clear();
    choose(sizes(), QStringLiteral("72"));
    EXPECT_EQ(a->m_fontsize, 48);
    EXPECT_EQ(panel().m_strSize, QStringLiteral("72"));
    EXPECT_EQ(refreshes(), before + 2);
}

namespace {

// The sample photo book opened through the open/save button, its cover on the canvas.
class TextPanelOnTheSampleBook : public MainWindowTest {
protected:
    void SetUp() override
    {
        cupstest::UseScheduler();
        m_install = std::make_unique<SampleInstall>();
        ASSERT_TRUE(m_install->ok());
        MainWindowTest::SetUp();
        dlg->resize(1400, 900);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        prompts.files = {{m_install->path(QStringLiteral("product/pb2020.lkks"))}};
        MenuButton(1325, 32854);
        ASSERT_NE(page(), nullptr);
        ASSERT_EQ(page(), dlg->m_view.m_pAlbum->m_listPages.first());
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        m_install.reset();
    }

    CPageObj* page() { return dlg->m_view.m_pPage; }
    CDlgChildText& panel() { return dlg->m_dlgText; }
    template <class T> T* control(int id) { return qobject_cast<T*>(panel().GetDlgItem(id)); }

    /// Chooses an item of a menu button's menu with the mouse.
    void MenuButton(int button, int command) { ChooseFromMenuButton(*dlg, button, command); }
    /// Right-clicks the first page of the page list and chooses a command of its menu.
    void CoverMenu(int command)
    {
        auto* list = item<QListWidget>(1000);
        const QPoint at = list->visualItemRect(list->item(0)).center();
        usermouse::Send(usermouse::Action::Press, list->viewport(), at, Qt::RightButton);
        usermouse::Send(usermouse::Action::Release, list->viewport(), at, Qt::RightButton);
        QMenu* menu = dlg->Menu(147);
        ASSERT_TRUE(menu->isVisible());
        for (QAction* action : menu->actions())
            if (action->data().toInt() == command) {
                usermouse::Click(menu, action);
                return;
            }
        FAIL() << "no page menu item " << command;
    }
    /// The text objects of the current page.
    QList<CDrawTextObj*> texts()
    {
        QList<CDrawTextObj*> out;
        for (CDrawObj* o : page()->m_listObjects)
            if (auto* t = dynamic_cast<CDrawTextObj*>(o))
                out.append(t);
        return out;
    }
    /// The canvas pixels within the page's rectangle on it.
    QImage pageOnCanvas()
    {
        QApplication::processEvents();
        CRect r =
            CRect::FromSize(page()->m_ptOrigin.x(), page()->m_ptOrigin.y(), page()->m_wi, page()->m_hei);
        dlg->m_view.PageToClient(r);
        return dlg->m_view.grab().toImage().copy(r.toQRect());
    }

    std::unique_ptr<SampleInstall> m_install;
};

// The text colour (64, 128, 128), as it survives JPEG and the print system's rasterising.
int textPixels(const QImage& picture)
{
    return pixelsNear(picture, QColor(64, 128, 128), 12);
}

} // namespace

TEST_F(TextPanelOnTheSampleBook, TheLargestSizeWithALongTextKeepsItsObjectShowsSavesExportsAndPrints)
{
    usermouse::Click(item(1078)); // the text tab
    ASSERT_TRUE(panel().isVisible());
    QComboBox* sizes = control<QComboBox>(1080);
    ASSERT_TRUE(usermouse::Choose(sizes, sizes->findText(QStringLiteral("256"))));
    // Typed as Chinese is typed, through the input method: one line far longer than the cover.
    QPlainTextEdit* edit = control<QPlainTextEdit>(1083);
    usermouse::Click(edit);
    QInputMethodEvent typed;
    typed.setCommitString(
        QStringLiteral("你好 Hello 世界 ABC 中文 再见 再见 再见 再见 你好 Hello 世界 ABC 中文 再见 再见"
                       " 再见 再见 你好 Hello 世界 ABC 中文"));
    QApplication::sendEvent(edit, &typed);
    const qsizetype before = texts().size();      // the cover's own titles
    usermouse::Click(control<QPushButton>(1084)); // 添加
    ASSERT_EQ(texts().size(), before + 1);
    CDrawTextObj* text = dynamic_cast<CDrawTextObj*>(page()->m_listSelected.value(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_fontsize, 256);
    // More than any layer may hold, and the object as large as the text measures.
    ASSERT_GT(text->m_layer.m_size.width(), 16384);
    const double zoom = dlg->m_view.m_fZoom;
    EXPECT_NEAR(text->m_wi * zoom, text->m_layer.m_size.width(), 2);
    EXPECT_NEAR(text->m_hei * zoom, text->m_layer.m_size.height(), 2);

    // Typed on at the end: the text grows from its top-left corner and stays on the canvas.
    const QRect placed(text->m_xoffset, text->m_yoffset, text->m_wi, text->m_hei);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" ABC"));
    EXPECT_TRUE(text->m_text.endsWith(QStringLiteral("中文 ABC")));
    EXPECT_EQ(QPoint(text->m_xoffset, text->m_yoffset), placed.topLeft());
    EXPECT_GT(text->m_wi, placed.width());
    EXPECT_EQ(text->m_hei, placed.height());
    EXPECT_GT(textPixels(pageOnCanvas()), 20000);

    // Dragged far to the left with the mouse: the part that comes onto the page shows too, up to
    // the page's right edge.
    CRect shown =
        CRect::FromSize(page()->m_ptOrigin.x(), page()->m_ptOrigin.y(), page()->m_wi, page()->m_hei);
    dlg->m_view.PageToClient(shown);
    const QPoint middle((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    const int leftwards = shown.Width() * 3 / 4;
    const int x = text->m_xoffset;
    usermouse::Drag(&dlg->m_view, middle, middle - QPoint(leftwards, 0));
    EXPECT_LT(text->m_xoffset, x - leftwards);
    const QImage moved = pageOnCanvas();
    EXPECT_GT(textPixels(moved.copy(moved.width() - shown.Width() / 8, 0, shown.Width() / 8, moved.height())),
              300);
    const QRect sized(text->m_xoffset, text->m_yoffset, text->m_wi, text->m_hei);
    const QString words = text->m_text;

    // Saved and opened again: the same text at its size and place, selected by a click on it.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("大字.lkc"));
    prompts.files = {{file}};
    MenuButton(1325, 32855);
    ASSERT_TRUE(QFileInfo::exists(file));
    prompts.answers = {prompts::IdCancel};
    prompts.files = {{file}};
    MenuButton(1325, 32854);
    ASSERT_EQ(texts().size(), before + 1);
    text = nullptr;
    for (CDrawTextObj* t : texts())
        if (t->m_text == words)
            text = t;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_fontsize, 256);
    EXPECT_EQ(QRect(text->m_xoffset, text->m_yoffset, text->m_wi, text->m_hei), sized);
    EXPECT_GT(textPixels(pageOnCanvas()), 20000);
    ASSERT_TRUE(page()->m_listSelected.isEmpty());
    CRect onPage =
        CRect::FromSize(page()->m_ptOrigin.x(), page()->m_ptOrigin.y(), page()->m_wi, page()->m_hei);
    dlg->m_view.PageToClient(onPage);
    usermouse::Click(&dlg->m_view,
                     QPoint((onPage.left + onPage.right) / 2, (onPage.top + onPage.bottom) / 2));
    EXPECT_EQ(page()->m_listSelected.value(0), text);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("256"));

    // The cover exported at 300 dpi holds the glyphs.
    prompts.messages.clear();
    prompts.files = {{out.filePath(QStringLiteral("封面"))}};
    CoverMenu(32777);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("导出完成!"));
    const QImage exported(out.filePath(QStringLiteral("封面.jpg")));
    ASSERT_EQ(exported.size(), page()->PrintSize());
    EXPECT_GT(textPixels(exported), 500000);

    // And printed: the cover on one sheet of the composer, read back from the queue.
    prompts.messages.clear();
    auto composer = AnswerModal<CDlgPrintPreview>([](CDlgPrintPreview* c) {
        QListWidget* thumbs = c->m_listThumbs;
        usermouse::DoubleClick(thumbs->viewport(), thumbs->visualItemRect(thumbs->item(0)).center());
        usermouse::Click(c->GetDlgItem(1));
    });
    MenuButton(1326, 32858);
    ASSERT_TRUE(composer->answered);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    ASSERT_TRUE(cupstest::SharedScheduler().waitForJob());
    const QImage sheet = cupstest::RenderPdfPage(cupstest::SharedScheduler().jobFile(), 1, 50);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GT(textPixels(sheet), 3000);
}
