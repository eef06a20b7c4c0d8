// The printing and export commands through the real main window, offscreen, against a private CUPS
// scheduler: a composed sheet and all pages printed and read back from the queue's PDF, all pages
// exported into a folder, and what happens without any printer.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

#include <sys/stat.h>

#include "document/designfile.h"
#include "mainwindow/mainwindowfixture.h"
#include "mainwindow/modaldriver.h"
#include "objects/drawphotoobj.h"
#include "objects/drawtextobj.h"
#include "objects/effectchain.h"
#include "objects/photofixtures.h"
#include "platform/checkedfile.h"
#include "platform/widgetprompts_gui.h"
#include "printing/cupsfixture.h"
#include "printing/dlgprintpreview.h"
#include "printing/dlgprintset.h"
#include "printing/dlgstatebase.h"
#include "printing/dlgstateexport.h"
#include "printing/dlgstateprint.h"
#include "printing/dlgstateprintall.h"
#include "printing/printersettings.h"
#include "support/controlreach.h"
#include "support/realfiledialogs.h"
#include "support/samplelibrary.h"
#include "support/solidobj.h"
#include "support/userkeys.h"
#include "support/usermouse.h"
#include "workflows/pagesizelimit.h"

namespace {

// Runs `fn` on the modal dialog of type T as soon as it is up.
template <class T> void OnModal(std::function<void(T&)> fn)
{
    QTimer::singleShot(0, [fn] {
        T* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        fn(*dlg);
    });
}

bool near(QRgb c, QColor want)
{
    return std::abs(qRed(c) - want.red()) < 40 && std::abs(qGreen(c) - want.green()) < 40 &&
           std::abs(qBlue(c) - want.blue()) < 40;
}

// A design of two pages: "红" 1000 x 1000 all red, "蓝" 3000 x 2000 all blue.
class PrintFixture : public mwtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetSelectedPrinter();
        OpenDesign(false);
        CAlbumObj* album = dlg->m_view.m_pAlbum;
        red = album->AddPage(QStringLiteral("红"), 1000, 1000);
        red->m_listObjects.append(new SolidObj(Qt::red, 0, 0, 1000, 1000));
        blue = album->AddPage(QStringLiteral("蓝"), 3000, 2000);
        blue->m_listObjects.append(new SolidObj(Qt::blue, 0, 0, 3000, 2000));
        dlg->m_view.m_pPage = red;
        dlg->m_view.resize(400, 400);
        dlg->m_view.FitPage(1);
    }
    void TearDown() override
    {
        ResetSelectedPrinter();
        MainWindowTest::TearDown();
    }
    CPageObj* red = nullptr;
    CPageObj* blue = nullptr;
};

class PrintCommandsTest : public PrintFixture {
protected:
    void SetUp() override
    {
        cupstest::UseScheduler();
        PrintFixture::SetUp();
    }
    cupstest::Scheduler* const s_scheduler = &cupstest::SharedScheduler();

    /// Runs `print` on an empty queue: true once its job has arrived; a message shown meanwhile is
    /// a failure.
    bool PrintsWithoutAWord(const std::function<void()>& print)
    {
        s_scheduler->clearOutput();
        prompts.messages.clear();
        print();
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
        return s_scheduler->waitForJob();
    }
};

} // namespace

TEST_F(PrintCommandsTest, AComposedSheetIsPrintedWhereTheComposerShowsIt)
{
    OnModal<CDlgPrintPreview>([](CDlgPrintPreview& c) {
        EXPECT_EQ(c.m_comboPrinter->currentText(), QString::fromLatin1(cupstest::kQueue));
        EXPECT_EQ(qobject_cast<QLabel*>(c.GetDlgItem(1251))->text(),
                  QStringLiteral("21.00 厘米 × 29.70 厘米"));
        ASSERT_EQ(c.m_listThumbs->count(), 2);
        EXPECT_TRUE(c.GetDlgItem(1308)->isHidden()); // no item yet
        // The 3000 x 2000 page, double clicked.
        c.m_listThumbs->setCurrentRow(1);
        c.OnThumbDblClk();
        CDrawObj* wide = c.CurrentItem();
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(QPoint(wide->m_xoffset, wide->m_yoffset), QPoint(-450, 485));
        EXPECT_EQ(qobject_cast<QLineEdit*>(c.GetDlgItem(1304))->text(), QStringLiteral("-4.5"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(c.GetDlgItem(1306))->text(), QStringLiteral("4.85"));
        c.OnUpdateItemControls();
        EXPECT_FALSE(c.GetDlgItem(1308)->isHidden());
        // Turns: 90 three times, then 180 from -90; back to 0.
        auto* plus90 = qobject_cast<QPushButton*>(c.GetDlgItem(1041));
        EXPECT_EQ(plus90->text(), QStringLiteral("90\u00BA"));
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            plus90->click();
            seen.append(wide->m_rotate);
        }
        EXPECT_EQ(seen, QList<int>({90, 180, -90}));
        qobject_cast<QPushButton*>(c.GetDlgItem(1040))->click();
        EXPECT_EQ(wide->m_rotate, 90);
        qobject_cast<QPushButton*>(c.GetDlgItem(1039))->click();
        EXPECT_EQ(wide->m_rotate, 0);

        // The red page, typed to 1.5 cm from the top and 2 cm from the left, with a centre line.
        c.m_listThumbs->setCurrentRow(0);
        c.OnThumbDblClk();
        CDrawObj* square = c.CurrentItem();
        ASSERT_NE(square, wide);
        auto* top = qobject_cast<QLineEdit*>(c.GetDlgItem(1306));
        top->selectAll();
        QTest::keyClicks(top, QStringLiteral("1.5"));
        EXPECT_EQ(square->m_yoffset, 150);
        EXPECT_EQ(square->m_syoffset, 150);
        auto* left = qobject_cast<QLineEdit*>(c.GetDlgItem(1304));
        left->selectAll();
        QTest::keyClicks(left, QStringLiteral("2"));
        EXPECT_EQ(square->m_sxoffset, 200);
        qobject_cast<QCheckBox*>(c.GetDlgItem(1148))->click();
        EXPECT_EQ(square->m_bSheetCenterLine, 1);
        qobject_cast<QPushButton*>(c.GetDlgItem(1))->click();
    });
    dlg->OnLayoutPrint();

    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    EXPECT_TRUE(dlg->m_listSheetItems.isEmpty());
    ASSERT_TRUE(s_scheduler->waitForJob());
    EXPECT_EQ(s_scheduler->lastJobTitle(), QStringLiteral("%1 测试设计").arg(theApp.m_strProductTag));
    const cupstest::PdfInfo info = cupstest::ReadPdfInfo(s_scheduler->jobFile());
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595.3, 1.0);
    EXPECT_NEAR(info.height, 841.9, 1.0);
    // At 127 dpi one pixel is 0.2 mm: sheet units / 2.
    const QImage sheet = cupstest::RenderPdfPage(s_scheduler->jobFile(), 1, 127);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(near(sheet.pixel(350 - 20, 325), Qt::red)); // the square: 200..1200 x 150..1150
    EXPECT_TRUE(near(sheet.pixel(1000, 1000), Qt::blue));   // the wide page: -450..2550 x 485..2485
    EXPECT_TRUE(near(sheet.pixel(1045, 1450), Qt::white));  // below both
    EXPECT_TRUE(near(sheet.pixel(90, 50), Qt::white));      // above the square
    // The current page is shown again.
    EXPECT_FALSE(dlg->m_view.IsBusy());
}

TEST_F(PrintCommandsTest, CancellingTheComposerPrintsNothing)
{
    OnModal<CDlgPrintPreview>([](CDlgPrintPreview& c) {
        c.m_listThumbs->setCurrentRow(0);
        c.OnThumbDblClk();
        c.OnThumbDblClk(); // the same page twice
        EXPECT_EQ(c.m_view.m_listItems.size(), 2);
        qobject_cast<QPushButton*>(c.GetDlgItem(2))->click();
        EXPECT_TRUE(c.m_view.m_listItems.isEmpty());
    });
    dlg->OnLayoutPrint();
    EXPECT_TRUE(dlg->m_listSheetItems.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(s_scheduler->jobFile()));
}

TEST_F(PrintCommandsTest, TheComposerListsThePagesInThePageListsCells)
{
    CDlgPrintPreview c(&dlg->m_view, dlg.get());
    c.OnInitDialog();
    ASSERT_EQ(c.m_listThumbs->count(), 2);
    for (int i = 0; i < 2; ++i) {
        const CPageObj* page = dlg->m_view.m_pAlbum->m_listPages[i];
        ASSERT_TRUE(page->m_imgListThumb.IsValid());
        const QImage shown =
            c.m_listThumbs->item(i)->icon().pixmap(100, 100).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, CTALVORDlg::PageCell(page->m_imgListThumb.qimage())) << i;
    }
}

TEST_F(PrintCommandsTest, ThePrinterSetupButtonStoresThePrintersDefaults)
{
    CDlgPrintPreview c(&dlg->m_view, dlg.get());
    c.OnInitDialog();
    EXPECT_TRUE(c.GetDlgItem(1307)->isHidden()); // created hidden
    // Cancelling the printer's settings dialog changes nothing.
    c.OnPrinterSetup();
    EXPECT_EQ(qobject_cast<QLabel*>(c.GetDlgItem(1251))->text(), QStringLiteral("21.00 厘米 × 29.70 厘米"));
    // Accepted with landscape paper: stored for the printer, and the sheet turns.
    prompts.printAnswers.push_back([](QPrinter& printer) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    c.OnPrinterSetup();
    EXPECT_EQ(prompts.printRequests, QList<bool>({true, true}));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    EXPECT_EQ(qobject_cast<QLabel*>(c.GetDlgItem(1251))->text(), QStringLiteral("29.70 厘米 × 21.00 厘米"));
    EXPECT_EQ(QSize(c.m_view.m_nSheetWidth, c.m_view.m_nSheetHeight), QSize(2970, 2100));
    CPrinterSettings stored;
    ASSERT_TRUE(GetPrinterDevModeAndNames(QString::fromLatin1(cupstest::kQueue), stored));
    EXPECT_EQ(stored.m_nOrientation, 2);
    // Back to portrait for the other tests of this process.
    stored.m_nOrientation = 1;
    EXPECT_TRUE(SetPrinterDevMode(QString::fromLatin1(cupstest::kQueue), stored));
}

TEST_F(PrintCommandsTest, TheMouseReachesEveryControlOfThePrintWindows)
{
    CDlgPrintPreview composer(&dlg->m_view, dlg.get());
    composer.OnInitDialog();
    composer.PlacePage(red); // the item controls come alive with a placed page
    CDlgPrintSet options(dlg.get());
    CDlgStatePrint print(dlg.get());
    CDlgStatePrintAll printAll(dlg.get());
    CDlgStateExport exportAll(dlg.get());
    for (QDialog* window :
         std::initializer_list<QDialog*>{&composer, &options, &print, &printAll, &exportAll}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents(); // the composer's deferred update of its item controls
        EXPECT_EQ(usermouse::UnreachedControls(window), QStringList());
        window->hide();
    }
}

TEST_F(PrintCommandsTest, AnEmptySheetIsNotPrintedAndTheComposerStaysOpen)
{
    bool stayedOpen = false;
    OnModal<CDlgPrintPreview>([&](CDlgPrintPreview& c) {
        auto* print = qobject_cast<QPushButton*>(c.GetDlgItem(1));
        ASSERT_EQ(print->text(), QStringLiteral("打印"));
        usermouse::Click(print);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("排版区域内没有页面，没有打印!"));
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
        EXPECT_EQ(prompts.messages[0].icon, prompts::Information);
        stayedOpen = c.isVisible() && c.result() == 0;
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(QFile::exists(s_scheduler->jobFile()));
        // The user goes on: a page placed with a double click, and printed.
        QListWidget* list = c.m_listThumbs;
        usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
        ASSERT_EQ(c.m_view.m_listItems.size(), 1);
        usermouse::Click(print);
    });
    dlg->OnLayoutPrint();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(dlg->m_listSheetItems.isEmpty());
    ASSERT_TRUE(s_scheduler->waitForJob());
    EXPECT_EQ(cupstest::ReadPdfInfo(s_scheduler->jobFile()).pages, 1);
}

TEST_F(PrintCommandsTest, TheSizeFieldsShowAndAnnounceThatTheyAreReadOnly)
{
    CDlgPrintPreview c(&dlg->m_view, dlg.get());
    c.OnInitDialog();
    c.show();
    QListWidget* list = c.m_listThumbs;
    usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(c.m_view.m_listItems.size(), 1);
    c.OnUpdateItemControls();
    QApplication::processEvents();

    const QColor window = c.palette().color(QPalette::Window);
    const struct {
        int id;
        const char* text;
        bool readOnly;
    } fields[] = {{1033, "30", true}, {1034, "20", true}, {1306, "4.85", false}, {1304, "-4.5", false}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.id);
        auto* edit = qobject_cast<QLineEdit*>(c.GetDlgItem(f.id));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), QString::fromLatin1(f.text));
        EXPECT_EQ(edit->isReadOnly(), f.readOnly);
        // What a screen reader is told.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::EditableText);
        EXPECT_EQ(bool(a->state().readOnly), f.readOnly);
        EXPECT_EQ(bool(a->state().editable), !f.readOnly);
        EXPECT_EQ(a->text(QAccessible::Value), QString::fromLatin1(f.text));
        ASSERT_NE(a->textInterface(), nullptr);
        EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()),
                  QString::fromLatin1(f.text));
        // What the eye sees: the inside of a read-only field has the window's colour, the inside of
        // a field that takes typing the white of an edit.
        const QImage shown = edit->grab().toImage();
        const QColor inside = shown.pixelColor(shown.width() - 5, shown.height() / 2);
        if (f.readOnly)
            EXPECT_EQ(inside.rgb(), window.rgb()) << inside.name().toStdString();
        else
            EXPECT_EQ(inside.rgb(), edit->palette().color(QPalette::Base).rgb())
                << inside.name().toStdString();
        EXPECT_NE(window.rgb(), QApplication::palette().color(QPalette::Base).rgb());
    }
}

TEST_F(PrintCommandsTest, PrintAllPrintsEveryPageTurnedToTheSheet)
{
    OnModal<CDlgPrintSet>([](CDlgPrintSet& s) {
        // Every option starts off, landscape.
        EXPECT_TRUE(qobject_cast<QRadioButton*>(s.GetDlgItem(1151))->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(s.GetDlgItem(1148))->isChecked());
        qobject_cast<QRadioButton*>(s.GetDlgItem(1152))->click(); // portrait sheets
        qobject_cast<QPushButton*>(s.GetDlgItem(1))->click();
    });
    QString chosenPrinter;
    prompts.printAnswers.push_back([&](QPrinter& printer) {
        chosenPrinter = printer.printerName();
        return true;
    });
    dlg->OnPrintAll();
    EXPECT_EQ(dlg->m_nPrintOrientation, 1);
    EXPECT_EQ(chosenPrinter, QString::fromLatin1(cupstest::kQueue));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    ASSERT_TRUE(s_scheduler->waitForJob());
    const cupstest::PdfInfo info = cupstest::ReadPdfInfo(s_scheduler->jobFile());
    EXPECT_EQ(info.pages, 2);
    // Page 1: the red square at the corner, 100 x 100 mm.
    const QImage first = cupstest::RenderPdfPage(s_scheduler->jobFile(), 1, 127);
    EXPECT_TRUE(near(first.pixel(450, 450), Qt::red));
    EXPECT_TRUE(near(first.pixel(550, 550), Qt::white));
    // Page 2: the landscape page turned upright: 200 mm wide, 300 mm high.
    const QImage second = cupstest::RenderPdfPage(s_scheduler->jobFile(), 2, 127);
    EXPECT_TRUE(near(second.pixel(950, 1400), Qt::blue));
    EXPECT_TRUE(near(second.pixel(1020, 500), Qt::white));
}

namespace {

// The printer that keeps its paper's edges free, at the resolution its jobs are drawn at.
int MarginsQueueDpi()
{
    CPrinterSettings s;
    return GetPrinterDevModeAndNames(QString::fromLatin1(cupstest::kMarginsQueue), s) ? s.m_nPrintQuality : 0;
}

// Ticks a check box as a user does: a click on its box (a click beside its text does nothing).
void Tick(QWidget* box)
{
    ASSERT_NE(qobject_cast<QCheckBox*>(box), nullptr);
    QStyleOptionButton option;
    option.initFrom(box);
    usermouse::Click(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(box)->isChecked()) << usermouse::Describe(box);
}

// Print all through the options dialog, with the option boxes `checks` ticked, on the printer
// chosen in the print dialog.
void PrintAllOn(CTALVORDlg& window, ScriptedPrompts& prompts, const char* queue, QList<int> checks)
{
    OnModal<CDlgPrintSet>([checks](CDlgPrintSet& s) {
        for (int id : checks)
            Tick(s.GetDlgItem(id));
        usermouse::Click(s.GetDlgItem(1));
    });
    prompts.printAnswers.push_back([queue](QPrinter& printer) {
        printer.setPrinterName(QString::fromLatin1(queue));
        return true;
    });
    window.OnPrintAll();
}

// Layout print of the first page on the printer `queue`, placed at the sheet's corner (上边距 and
// 左边距 typed as 0), turned by the buttons `turns`, with its centre line when `centreLine`.
void ComposeCornerSheet(CTALVORDlg& window, const char* queue, QList<int> turns, bool centreLine)
{
    OnModal<CDlgPrintPreview>([=](CDlgPrintPreview& c) {
        ASSERT_TRUE(
            usermouse::Choose(c.m_comboPrinter, c.m_comboPrinter->findText(QString::fromLatin1(queue))));
        QListWidget* list = c.m_listThumbs;
        usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
        QApplication::processEvents(); // the item controls come up
        userkeys::Retype(qobject_cast<QLineEdit*>(c.GetDlgItem(1306)), QStringLiteral("0"));
        userkeys::Retype(qobject_cast<QLineEdit*>(c.GetDlgItem(1304)), QStringLiteral("0"));
        for (int id : turns)
            usermouse::Click(c.GetDlgItem(id));
        if (centreLine)
            Tick(c.GetDlgItem(1148));
        ASSERT_NE(c.CurrentItem(), nullptr);
        EXPECT_EQ(QPoint(c.CurrentItem()->m_sxoffset, c.CurrentItem()->m_syoffset), QPoint(0, 0));
        usermouse::Click(c.GetDlgItem(1));
    });
    window.OnLayoutPrint();
}

// The first pixel of `colour` along row `y` (from the left) and along column `x` (from the top),
// in an image whose top-left pixel is `origin` on the page; -1 when there is none.
QPoint FirstInk(const QImage& image, QPoint origin, int x, int y, QColor colour)
{
    QPoint first(-1, -1);
    for (int i = 0; i < image.width() && first.x() < 0; ++i)
        if (near(image.pixel(i, y - origin.y()), colour))
            first.setX(origin.x() + i);
    for (int i = 0; i < image.height() && first.y() < 0; ++i)
        if (near(image.pixel(x - origin.x(), i), colour))
            first.setY(origin.y() + i);
    return first;
}

} // namespace

// The test printer cannot print the outer 10 points of its A4 paper's (595 x 842 points) left,
// right and bottom edges nor the outer 20 points of its top edge: at its 1200 dpi the printable
// area begins at the first whole pixels inside, column ceil(166.67) = 167 and row
// ceil(333.33) = 334, and ends at the last, floor(585 x 1200 / 72) = 9750 and
// floor(832 x 1200 / 72) = 13866: 9583 x 13532 pixels.
TEST_F(PrintCommandsTest, PrintsArePlacedFromThePrintableAreasCorner)
{
    ASSERT_EQ(MarginsQueueDpi(), 1200);
    // A 1000-unit page is 1000 x 1200 / 254 = 4724.41 pixels; centred it starts at
    // 167 + trunc((9583 - 4724.41) / 2) = 2596 and 334 + trunc((13532 - 4724.41) / 2) = 4737.
    const struct {
        const char* what;
        std::function<void()> print;
        int page;
        QColor colour;
        QPoint corner;
    } cases[] = {
        {"print all, not centred, first page",
         [&] { PrintAllOn(*dlg, prompts, cupstest::kMarginsQueue, {}); },
         1,
         Qt::red,
         {167, 334}},
        {"print all, not centred, second page",
         [&] { PrintAllOn(*dlg, prompts, cupstest::kMarginsQueue, {}); },
         2,
         Qt::blue,
         {167, 334}},
        {"print all, centred both ways",
         [&] {
             PrintAllOn(*dlg, prompts, cupstest::kMarginsQueue, {1149, 1150});
         },
         1,
         Qt::red,
         {2596, 4737}},
        {"layout print at the sheet's corner",
         [&] { ComposeCornerSheet(*dlg, cupstest::kMarginsQueue, {}, false); },
         1,
         Qt::red,
         {167, 334}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PrintsWithoutAWord(c.print));
        // The corner and 60 pixels around it, at the printer's own resolution.
        const QPoint origin = c.corner - QPoint(60, 60);
        const QImage corner =
            cupstest::RenderPdfArea(s_scheduler->jobFile(), c.page, 1200, QRect(origin, QSize(120, 120)));
        ASSERT_EQ(corner.size(), QSize(120, 120));
        const QPoint first = FirstInk(corner, origin, c.corner.x() + 30, c.corner.y() + 30, c.colour);
        EXPECT_EQ(first, c.corner) << "first ink at " << first.x() << "," << first.y();
        // Nothing at all above and left of the picture.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_TRUE(near(corner.pixel(x, y), Qt::white)) << x << "," << y;
    }
}

// The printed centre line is what the sheet view draws: one pixel wide, runs of 3 pixels that
// invert what they cross and 3 that leave it, from the line's start; on the red page the dots are
// cyan.
TEST_F(PrintCommandsTest, CentreLinesPrintDottedLikeThePreview)
{
    ASSERT_EQ(MarginsQueueDpi(), 1200);
    // The red page, 4724 pixels square from the printable area's corner (167, 334): print all
    // (landscape sheets) crosses it with a vertical line at x = 2362, a sheet item turned by 90
    // degrees with a horizontal one at y = 2362.
    const struct {
        const char* what;
        std::function<void()> print;
        QPoint start; // the line's first pixel on the page
        bool vertical;
    } cases[] = {
        {"print all",
         [&] { PrintAllOn(*dlg, prompts, cupstest::kMarginsQueue, {1148}); },
         {167 + 2362, 334},
         true},
        {"a turned sheet item",
         [&] { ComposeCornerSheet(*dlg, cupstest::kMarginsQueue, {1041}, true); },
         {167, 334 + 2362},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PrintsWithoutAWord(c.print));
        // 60 pixels of the line from its start, and one pixel on each side of it.
        const QPoint origin = c.vertical ? c.start - QPoint(1, 0) : c.start - QPoint(0, 1);
        const QSize size = c.vertical ? QSize(3, 60) : QSize(60, 3);
        const QImage strip = cupstest::RenderPdfArea(s_scheduler->jobFile(), 1, 1200, QRect(origin, size));
        ASSERT_EQ(strip.size(), size);
        QString seen, wanted;
        for (int i = 0; i < 60; ++i) {
            const QPoint on = c.vertical ? QPoint(1, i) : QPoint(i, 1);
            const QRgb p = strip.pixel(on);
            seen += QColor(p) == QColor(Qt::cyan) ? QLatin1Char('c')
                    : near(p, Qt::red)            ? QLatin1Char('r')
                                                  : QLatin1Char('?');
            wanted += i % 6 < 3 ? QLatin1Char('c') : QLatin1Char('r');
            for (const QPoint side :
                 {on - QPoint(c.vertical, !c.vertical), on + QPoint(c.vertical, !c.vertical)})
                EXPECT_TRUE(near(strip.pixel(side), Qt::red)) << i;
        }
        EXPECT_EQ(seen.toStdString(), wanted.toStdString());
    }
}

// Print all prints every page, so its print dialog offers no page range, no current page and no
// selection: the user cannot choose pages 2 to 3 and find all pages printed. The composer prints
// its one sheet without asking at all.
TEST_F(PrintCommandsTest, ThePrintDialogOffersNoPageRange)
{
    QStringList offered;
    prompts.printAnswers.push_back([&](QPrinter& printer) {
        // The program's own print dialog, as the program shows it.
        auto answer = mwtest::AnswerModal<QPrintDialog>([&](QPrintDialog* d) {
            QPushButton* more = nullptr;
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text().contains(QLatin1String("Options")))
                    more = b;
            ASSERT_NE(more, nullptr);
            usermouse::Click(more);
            QApplication::processEvents();
            // Every way to choose pages that Qt's dialog has: what of it can a user reach? Asked for
            // the printer the dialog opens with and again after the user chose another one.
            auto reachable = [d] {
                QStringList found;
                for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit",
                                         "printCurrentPage", "printSelection", "pageSetCombo"}) {
                    QWidget* w = d->findChild<QWidget*>(QLatin1String(name));
                    if (!w)
                        ADD_FAILURE() << name << " is not in the print dialog";
                    else if (w->isVisible() && w->isEnabled())
                        found << QLatin1String(name);
                }
                return found;
            };
            offered << reachable();
            auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            ASSERT_TRUE(usermouse::Choose(printers,
                                          printers->findText(QString::fromLatin1(cupstest::kMarginsQueue))));
            QApplication::processEvents();
            offered << reachable();
            // A user's click on "Pages from" leaves every page chosen.
            auto* range = d->findChild<QRadioButton*>(QStringLiteral("printRange"));
            if (range->isVisible())
                usermouse::Click(range);
            EXPECT_FALSE(range->isChecked());
            EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("printAll"))->isChecked());
            usermouse::Click(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        });
        const bool accepted = WidgetPrompts().print(dlg.get(), printer, false);
        EXPECT_TRUE(answer->answered);
        return accepted;
    });
    OnModal<CDlgPrintSet>([](CDlgPrintSet& s) { usermouse::Click(s.GetDlgItem(1)); });
    dlg->OnPrintAll();
    EXPECT_EQ(offered.join(QLatin1Char(',')).toStdString(), "");
    ASSERT_TRUE(s_scheduler->waitForJob());
    EXPECT_EQ(cupstest::ReadPdfInfo(s_scheduler->jobFile()).pages, 2);

    s_scheduler->clearOutput();
    ComposeCornerSheet(*dlg, cupstest::kQueue, {}, false);
    EXPECT_EQ(prompts.printRequests, QList<bool>({false})); // only print all's dialog was shown
    ASSERT_TRUE(s_scheduler->waitForJob());
    EXPECT_EQ(cupstest::ReadPdfInfo(s_scheduler->jobFile()).pages, 1);
}

// A queue without a driver declares nothing about colour (Qt then calls it greyscale, and the
// print system gives it "monochrome" as its default): the composer prints its pictures in colour
// there, as print all does. A printer that prints grey only, and a colour printer that this user
// set to monochrome, still get grey pictures from the composer.
TEST_F(PrintCommandsTest, PicturesPrintInColourUnlessThePrinterOrTheUserChoseGrey)
{
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // The user starts by clicking the red page in the page list.
    dlg->RebuildPageList();
    auto* pageList = qobject_cast<QListWidget*>(dlg->GetDlgItem(1000));
    usermouse::Click(pageList->viewport(), pageList->visualItemRect(pageList->item(0)).center());
    // The red page composed from the menu onto a sheet of `queue`, with the mouse.
    const auto composeOn = [&](const char* queue) {
        const auto composer = mwtest::AnswerModal<CDlgPrintPreview>([queue](CDlgPrintPreview* c) {
            ASSERT_TRUE(usermouse::Choose(c->m_comboPrinter,
                                          c->m_comboPrinter->findText(QString::fromLatin1(queue))));
            QListWidget* list = c->m_listThumbs;
            usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
            QApplication::processEvents();
            EXPECT_NE(c->CurrentItem(), nullptr);
            usermouse::Click(c->GetDlgItem(1)); // 打印
        });
        mwtest::ChooseFromMenuButton(*dlg, 1326, 32858); // 排版打印
        EXPECT_TRUE(composer->answered);
    };
    const auto printAllOn = [&](const char* queue) {
        const auto options =
            mwtest::AnswerModal<CDlgPrintSet>([](CDlgPrintSet* s) { usermouse::Click(s->GetDlgItem(1)); });
        prompts.printAnswers.push_back([queue](QPrinter& printer) {
            printer.setPrinterName(QString::fromLatin1(queue));
            return true;
        });
        mwtest::ChooseFromMenuButton(*dlg, 1326, 32861); // 全部打印
        EXPECT_TRUE(options->answered);
    };
    // This user's colour mode for a printer, stored as `lpoptions` stores it.
    const auto storeColourMode = [](const char* queue, const char* mode) {
        return QProcess::execute(QStringLiteral("lpoptions"),
                                 {QStringLiteral("-p"), QString::fromLatin1(queue), QStringLiteral("-o"),
                                  QStringLiteral("print-color-mode=%1").arg(QLatin1String(mode))}) == 0;
    };
    // The colour printer as it was, for the other tests of this process.
    const auto restore = qScopeGuard([&] { storeColourMode(cupstest::kQueue, "color"); });

    const struct {
        const char* what;
        std::function<void()> print;
        int sheets;
        const char* colour; // of every picture, as pdfimages names it
    } cases[] = {
        {"print all on the queue without a driver", [&] { printAllOn(cupstest::kRawQueue); }, 2, "rgb"},
        {"the composer on the queue without a driver", [&] { composeOn(cupstest::kRawQueue); }, 1, "rgb"},
        // The composer made it the program's printer: print all starts from its settings.
        {"print all on the queue without a driver, the program's printer",
         [&] { printAllOn(cupstest::kRawQueue); }, 2, "rgb"},
        {"the composer on a colour printer", [&] { composeOn(cupstest::kQueue); }, 1, "rgb"},
        {"the composer on a grey-only printer", [&] { composeOn(cupstest::kGreyQueue); }, 1, "gray"},
        {"print all on a grey-only printer", [&] { printAllOn(cupstest::kGreyQueue); }, 2, "gray"},
        {"the composer on a colour printer set to monochrome",
         [&] {
             ASSERT_TRUE(storeColourMode(cupstest::kQueue, "monochrome"));
             composeOn(cupstest::kQueue);
         },
         1, "gray"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PrintsWithoutAWord(c.print));
        EXPECT_EQ(cupstest::ReadPdfInfo(s_scheduler->jobFile()).pages, c.sheets);
        const QList<cupstest::PdfImage> images = cupstest::ListPdfImages(s_scheduler->jobFile());
        EXPECT_GE(images.size(), c.sheets);
        for (const cupstest::PdfImage& image : images)
            EXPECT_EQ(image.colour.toStdString(), c.colour)
                << image.width << " x " << image.height << " on sheet " << image.page;
    }
}

TEST_F(PrintCommandsTest, ExportAllWritesOneJpegPerPageWithUniqueSafeNames)
{
    CAlbumObj* album = dlg->m_view.m_pAlbum;
    CPageObj* twin = album->AddPage(QStringLiteral("红"), 500, 500);
    twin->m_listObjects.append(new SolidObj(Qt::green, 0, 0, 500, 500));
    CPageObj* slash = album->AddPage(QStringLiteral("../外"), 254, 254);
    Q_UNUSED(slash);
    QTemporaryDir out;
    prompts.files.push_back({out.path()});
    dlg->OnExportAll();
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_EQ(prompts.fileRequests[0].caption, QStringLiteral("请选择导出文件所在的文件夹:"));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("导出完成!"));

    struct Want {
        QString name;
        QSize size;
    };
    const Want wants[] = {{QStringLiteral("红.jpg"), QSize(1181, 1181)},
                          {QStringLiteral("蓝.jpg"), QSize(3543, 2362)},
                          {QStringLiteral("红 (2).jpg"), QSize(590, 590)},
                          {QStringLiteral("_外.jpg"), QSize(300, 300)}};
    const QStringList written = QDir(out.path()).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 4) << written.join(QLatin1Char(',')).toStdString();
    for (const Want& w : wants) {
        const QString path = QDir(out.path()).filePath(w.name);
        QImageReader reader(path);
        EXPECT_EQ(reader.size(), w.size)
            << w.name.toStdString() << " in " << written.join(QLatin1Char(',')).toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << w.name.toStdString();
        EXPECT_EQ(f.read(18).mid(13, 5), QByteArray("\x01\x01\x2C\x01\x2C", 5));
    }
    EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("../外.jpg"))));
    // A second export into a folder that is gone says so.
    const QString gone = out.path() + QStringLiteral("/gone");
    prompts.messages.clear();
    prompts.files.push_back({gone});
    dlg->OnExportAll();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("导出失败")))
        << prompts.messages[0].text.toStdString();
}

// A page renamed to 110 Chinese characters (330 bytes, where a file name holds 255): export all
// writes it, and a page of the same name, under the name cut by whole characters; the single-page
// export suggests the cut name and writes it, and refuses the whole name typed over it, saying why.
TEST_F(PrintCommandsTest, APageNameTooLongForAFileIsExportedUnderTheNameCut)
{
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->RebuildPageList();
    const QString trip = QStringLiteral("我们的旅行相册第一页"); // 10 characters
    const QString longName = trip.repeated(11);
    auto renamed = mwtest::AnswerModal<CDlgNewCover>([&](CDlgNewCover* d) {
        auto* name = qobject_cast<QLineEdit*>(d->GetDlgItem(1032));
        usermouse::Click(name);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        realdialogs::TypeKeys(name, longName);
        EXPECT_EQ(name->text(), longName);
        usermouse::Click(d->GetDlgItem(1)); // 保存
    });
    mwtest::ChoosePageMenu(*dlg, 1, 32775); // 属性
    ASSERT_TRUE(renamed->answered);
    ASSERT_EQ(blue->m_name, longName);
    CPageObj* twin = dlg->m_view.m_pAlbum->AddPage(longName, 254, 254);
    twin->m_listObjects.append(new SolidObj(Qt::green, 0, 0, 254, 254));
    dlg->RebuildPageList();

    // 83 characters and ".jpg" are 253 bytes; the second of the name is one character shorter.
    const QString cut = trip.repeated(8) + trip.left(3);
    QTemporaryDir out;
    prompts.files.push_back({out.path()});
    mwtest::ChooseFromMenuButton(*dlg, 1326, 32859); // 全部导出
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("导出完成!"));
    const QDir folder(out.path());
    EXPECT_EQ(QImageReader(folder.filePath(cut + QStringLiteral(".jpg"))).size(), QSize(3543, 2362));
    EXPECT_EQ(QImageReader(folder.filePath(cut.chopped(1) + QStringLiteral(" (2).jpg"))).size(),
              QSize(300, 300));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 3)
        << folder.entryList(QDir::Files).join(u',').toStdString();

    // The page's own export, through the real save dialog: the name it suggests, taken with Enter.
    const QString single = out.filePath(QStringLiteral("单页"));
    ASSERT_TRUE(QDir().mkdir(single));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("红.jpg")), single + QStringLiteral("/红.jpg")));
    theApp.m_strLastExportFolder = single + QLatin1Char('/');
    const auto exportPage = [&](const std::function<void(QFileDialog*)>& answer) {
        realdialogs::RealPrompts real;
        QString shown;
        const auto box = mwtest::AnswerModal<QMessageBox>([&](QMessageBox* b) {
            shown = b->text();
            QTest::keyClick(b->windowHandle(), Qt::Key_Return);
        });
        const auto dialog = mwtest::AnswerModal<QFileDialog>(answer);
        mwtest::ChoosePageMenu(*dlg, 1, 32777); // 导出
        EXPECT_TRUE(dialog->answered);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->answered; }, 5000));
        return shown;
    };
    QString suggested;
    EXPECT_EQ(exportPage([&](QFileDialog* d) {
                  auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                  EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() == cut; }, 5000));
                  suggested = name->text();
                  QTest::keyClick(d->windowHandle(), Qt::Key_Return);
              }).toStdString(),
              "导出完成!");
    EXPECT_EQ(suggested.toStdString(), cut.toStdString());
    EXPECT_EQ(QImageReader(single + QLatin1Char('/') + cut + QStringLiteral(".jpg")).size(),
              QSize(3543, 2362));

    // The whole name typed over the suggestion: no file can have it. The dialog says so and stays
    // up with the name, as after a name that is not there; the user gives up with Esc.
    QString fieldAfter;
    bool stayed = false;
    const QString refused = exportPage([&](QFileDialog* d) {
        d->activateWindow(); // the window system gives a new dialog the keyboard
        EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 5000));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        usermouse::Click(name);
        QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        realdialogs::TypeKeys(name, longName);
        EXPECT_EQ(name->text(), longName);
        QTimer::singleShot(0, d, [&, d, name] {
            // Once the refusal is answered.
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeModalWidget() == d; }, 5000));
            stayed = d->isVisible();
            fieldAfter = name->text();
            QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
        });
        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
    });
    EXPECT_EQ(refused.toStdString(), (longName + QStringLiteral(".jpg\n文件名过长")).toStdString());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(fieldAfter, longName);
    EXPECT_EQ(QDir(single).entryList(QDir::Files).size(), 2);
}

namespace {

// A message box as the user saw it: its text, caption, icon and button texts, and where it lay:
// its frame, the part of its screen that windows may take, and the button it was answered with
// (global coordinates).
struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QRect frame;
    QRect screen;
    QRect answered;
};

// The answer that presses Enter in a message box instead of clicking one of its buttons.
const QString kEnter = QStringLiteral("<Enter>");

// While it lives, every message box that comes up is recorded and answered with a click on the
// button captioned `answer` (or on its only button), or with Enter when `answer` is kEnter.
class MessageBoxes {
public:
    explicit MessageBoxes(const QString& answer = QString())
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == m_last)
                return;
            m_last = box;
            SeenBox seen{box->text(), box->windowTitle(), box->icon(), {}, box->frameGeometry(),
                         box->screen()->availableGeometry(), {}};
            QAbstractButton* chosen = box->buttons().size() == 1 ? box->buttons().first() : nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text();
                if (b->text() == answer)
                    chosen = b;
            }
            if (answer == kEnter) {
                this->seen.append(seen);
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
                return;
            }
            if (chosen)
                seen.answered = QRect(chosen->mapToGlobal(QPoint(0, 0)), chosen->size());
            this->seen.append(seen);
            if (!chosen) {
                ADD_FAILURE() << "no button " << answer.toStdString() << " on " << seen.text.toStdString();
                box->reject();
                return;
            }
            usermouse::Click(chosen);
        });
        m_timer.start();
    }
    QStringList texts() const
    {
        QStringList all;
        for (const SeenBox& b : seen)
            all << b.text;
        return all;
    }
    QList<SeenBox> seen;

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// The fixture's window shown, its page list filled, and a page clicked, as a user starts.
void ShowWindow(CTALVORDlg& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.RebuildPageList();
    auto* pages = qobject_cast<QListWidget*>(window.GetDlgItem(1000));
    usermouse::Click(pages->viewport(), pages->visualItemRect(pages->item(0)).center());
}

// 全部导出 from the menu into `folder`, its path typed into the program's real folder dialog; the
// message boxes that follow are answered with `answer`. Returns what they said.
QList<SeenBox> ExportAllInto(CTALVORDlg& window, const QString& folder, const QString& answer = QString())
{
    realdialogs::RealPrompts real;
    MessageBoxes boxes(answer);
    const auto dialog = realdialogs::AnswerFileDialogByName(folder);
    mwtest::ChooseFromMenuButton(window, 1326, 32859);
    EXPECT_TRUE(dialog->answered);
    return boxes.seen;
}

// The page list's 导出 for page `row`, the name typed into the program's real save dialog (in the
// folder it opens with). Returns the name the dialog suggested and what the message said.
std::pair<QString, QString> ExportPageAs(CTALVORDlg& window, int row, const QString& name)
{
    realdialogs::RealPrompts real;
    MessageBoxes boxes;
    QString suggested;
    const auto dialog = mwtest::AnswerModal<QFileDialog>([&](QFileDialog* d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 5000));
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The suggested name comes once the dialog shows its folder (none is an empty field).
        (void)QTest::qWaitFor([field] { return !field->text().isEmpty(); }, 2000);
        suggested = field->text();
        usermouse::Click(field);
        QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        realdialogs::TypeKeys(field, name);
        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
    });
    mwtest::ChoosePageMenu(window, row, 32777); // 导出
    EXPECT_TRUE(dialog->answered);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.isEmpty(); }, 5000));
    return {suggested, boxes.texts().join(u'|')};
}

} // namespace

// A page name whose first character is longer than a file name may be (a letter with 125 accents,
// 252 bytes): nothing of it is left for the file's name. Export all names such pages "page.jpg"
// and "page (2).jpg", and the page's own export suggests "page", never a hidden ".jpg" or a name
// beginning with a blank.
TEST_F(PrintCommandsTest, APageNameWithNothingLeftForAFileNameIsExportedAsPage)
{
    const QString accented = QStringLiteral("\u00E9") + QStringLiteral("\u0301").repeated(125);
    red->m_name = accented;
    blue->m_name = accented + QStringLiteral("蓝");
    ShowWindow(*dlg);
    QTemporaryDir out;
    const QList<SeenBox> said = ExportAllInto(*dlg, out.path());
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].text, QStringLiteral("导出完成!"));
    const QDir folder(out.path());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(), "page (2).jpg|page.jpg");
    EXPECT_EQ(QImageReader(folder.filePath(QStringLiteral("page.jpg"))).size(), QSize(1181, 1181));
    EXPECT_EQ(QImageReader(folder.filePath(QStringLiteral("page (2).jpg"))).size(), QSize(3543, 2362));

    const QString single = out.filePath(QStringLiteral("单页"));
    ASSERT_TRUE(QDir().mkdir(single));
    theApp.m_strLastExportFolder = single + QLatin1Char('/');
    const auto [suggested, message] = ExportPageAs(*dlg, 1, QStringLiteral("第二页"));
    EXPECT_EQ(suggested.toStdString(), "page");
    EXPECT_EQ(message.toStdString(), "导出完成!");
}

// A page that is not written is reported with why, as the page dialogs and the writer say it: a
// side beyond 65500 pixels, a file that is read-only, a folder or a pipe of the page's name, a full
// disk. Export all adds a line for each page not written; the page's own export adds the reason
// below the path.
TEST_F(PrintCommandsTest, AnExportThatWritesNothingSaysWhy)
{
    ShowWindow(*dlg);
    const auto notWritten = [](int written, const QString& page, const QString& reason) {
        return QStringLiteral("导出未完成: 已导出 %1 页，共 2 页。未能导出: %2\n%2: %3")
            .arg(written)
            .arg(page, reason);
    };
    QTemporaryDir root;
    int n = 0;
    const struct {
        const char* what;
        std::function<void(const QDir&)> prepare; // the folder before the export
        int32_t blueWidth;
        QString reason;
    } cases[] = {
        {"a page wider than 65500 pixels", [](const QDir&) {}, 55458, pagesizelimit::SideRefusal()},
        {"a read-only file of the page's name",
         [](const QDir& d) {
             QFile old(d.filePath(QStringLiteral("蓝.jpg")));
             ASSERT_TRUE(old.open(QIODevice::WriteOnly));
             old.write("old");
             old.close();
             ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
         },
         3000, CheckedFile::ReadOnlyMessage()},
        {"a folder of the page's name", [](const QDir& d) { ASSERT_TRUE(d.mkdir(QStringLiteral("蓝.jpg"))); },
         3000, CheckedFile::NotAFileMessage()},
        {"a pipe of the page's name",
         [](const QDir& d) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("蓝.jpg"))).constData(), 0600),
                       0);
         },
         3000, CheckedFile::NotAFileMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QDir folder(root.filePath(QString::number(++n)));
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        c.prepare(folder);
        blue->m_wi = c.blueWidth;
        const QFileInfo before(folder.filePath(QStringLiteral("蓝.jpg")));
        const QList<SeenBox> said = ExportAllInto(*dlg, folder.path(), QStringLiteral("是"));
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last().text.toStdString(),
                  notWritten(1, QStringLiteral("蓝"), c.reason).toStdString());
        EXPECT_EQ(QImageReader(folder.filePath(QStringLiteral("红.jpg"))).size(), QSize(1181, 1181));
        // What had the page's name is still there as it was.
        const QFileInfo after(folder.filePath(QStringLiteral("蓝.jpg")));
        EXPECT_EQ(after.exists(), before.exists());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
    }
    blue->m_wi = 3000;

    // A full disk: neither page is written, each says so in the writer's words.
    {
        const QDir folder(root.filePath(QStringLiteral("满")));
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        CheckedFile::SetSpaceForTesting(0);
        const QList<SeenBox> said = ExportAllInto(*dlg, folder.path());
        CheckedFile::SetSpaceForTesting(-1);
        ASSERT_EQ(said.size(), 1);
        const auto full = [&](const char* file) {
            return QStringLiteral("无法写入 %1: 磁盘空间不足").arg(folder.filePath(QString::fromUtf8(file)));
        };
        EXPECT_EQ(said[0].text.toStdString(),
                  (QStringLiteral("导出未完成: 已导出 0 页，共 2 页。未能导出: 红、蓝\n红: ") +
                   full("红.jpg") + QStringLiteral("\n蓝: ") + full("蓝.jpg"))
                      .toStdString());
        EXPECT_TRUE(folder.entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The page's own export: the same reasons below the path.
    const QString single = root.filePath(QStringLiteral("单页"));
    ASSERT_TRUE(QDir().mkdir(single));
    theApp.m_strLastExportFolder = single + QLatin1Char('/');
    const QString path = single + QStringLiteral("/宽.jpg");
    blue->m_wi = 55458;
    EXPECT_EQ(ExportPageAs(*dlg, 1, QStringLiteral("宽")).second.toStdString(),
              (QStringLiteral("导出失败!\n") + path + QLatin1Char('\n') + pagesizelimit::SideRefusal())
                  .toStdString());
    blue->m_wi = 3000;
    CheckedFile::SetSpaceForTesting(0);
    const QString full = ExportPageAs(*dlg, 1, QStringLiteral("宽")).second;
    CheckedFile::SetSpaceForTesting(-1);
    EXPECT_EQ(full.toStdString(), (QStringLiteral("导出失败!\n") + path + QStringLiteral("\n无法写入 ") +
                                   path + QStringLiteral(": 磁盘空间不足"))
                                      .toStdString());
    EXPECT_FALSE(QFile::exists(path));
}

// Files of the names export all is about to write are replaced only when the user says so, asked
// once before anything is rendered: the product tag as caption, a question with 是 and 否, the
// names (the first ten and how many in all when there are more). 否 writes nothing.
TEST_F(PrintCommandsTest, ExportAllAsksOnceBeforeReplacingFiles)
{
    ShowWindow(*dlg);
    QTemporaryDir out;
    const QDir folder(out.path());
    const auto writeOld = [&](const QString& name) {
        QFile old(folder.filePath(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    };
    writeOld(QStringLiteral("红.jpg"));
    writeOld(QStringLiteral("Other.jpg"));
    // A name that differs only in case is another file: not asked about, not replaced.
    writeOld(QStringLiteral("蓝.JPG"));

    int drawn = 0;
    auto* counted = new SolidObj(Qt::green, 0, 0, 10, 10);
    counted->onPrint = [&drawn] { ++drawn; };
    red->m_listObjects.append(counted);
    QList<SeenBox> said = ExportAllInto(*dlg, out.path(), QStringLiteral("否"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].text.toStdString(), "文件夹中已有以下文件，要替换它们吗?\n红.jpg");
    EXPECT_EQ(said[0].caption, theApp.m_strProductTag);
    EXPECT_EQ(said[0].icon, QMessageBox::Question);
    EXPECT_EQ(said[0].buttons, QStringList({QStringLiteral("是"), QStringLiteral("否")}));
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(),
              "Other.jpg|红.jpg|蓝.JPG");
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("红.jpg"))).size(), 3);

    said = ExportAllInto(*dlg, out.path(), QStringLiteral("是"));
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1].text, QStringLiteral("导出完成!"));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(QImageReader(folder.filePath(QStringLiteral("红.jpg"))).size(), QSize(1181, 1181));
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("蓝.JPG"))).size(), 3);

    // Twelve pages whose files are all there: the first ten are named, and how many in all.
    for (int i = 1; i <= 10; ++i)
        dlg->m_view.m_pAlbum->AddPage(QStringLiteral("第%1页").arg(i), 100, 100);
    for (int i = 1; i <= 10; ++i)
        writeOld(QStringLiteral("第%1页.jpg").arg(i));
    said = ExportAllInto(*dlg, out.path(), QStringLiteral("否"));
    ASSERT_EQ(said.size(), 1);
    QStringList listed = {QStringLiteral("红.jpg"), QStringLiteral("蓝.jpg")};
    for (int i = 1; i <= 8; ++i)
        listed << QStringLiteral("第%1页.jpg").arg(i);
    EXPECT_EQ(said[0].text.toStdString(), (QStringLiteral("文件夹中已有以下文件，要替换它们吗?\n") +
                                           listed.join(u'\n') + QStringLiteral("\n……共 12 个文件"))
                                              .toStdString());
    EXPECT_EQ(drawn, 1);
}

// Enter on the question before files are replaced keeps them, as Enter on the save dialog's own
// question does: nothing is rendered, no file changes and none is added.
TEST_F(PrintCommandsTest, EnterOnTheReplaceQuestionKeepsEveryFile)
{
    ShowWindow(*dlg);
    dlg->m_view.m_pAlbum->AddPage(QStringLiteral("绿"), 100, 100); // no file of its name yet
    QTemporaryDir out;
    const QDir folder(out.path());
    const QList<std::pair<QString, QByteArray>> old = {{QStringLiteral("红.jpg"), QByteArray("old red")},
                                                       {QStringLiteral("蓝.jpg"), QByteArray("old blue")}};
    for (const auto& [name, bytes] : old) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    int drawn = 0;
    auto* counted = new SolidObj(Qt::green, 0, 0, 10, 10);
    counted->onPrint = [&drawn] { ++drawn; };
    red->m_listObjects.append(counted);

    const QList<SeenBox> said = ExportAllInto(*dlg, out.path(), kEnter);
    ASSERT_EQ(said.size(), 1) << said.value(1).text.toStdString(); // what came after
    EXPECT_EQ(said[0].text.toStdString(), "文件夹中已有以下文件，要替换它们吗?\n红.jpg\n蓝.jpg");
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(), "红.jpg|蓝.jpg");
    for (const auto& [name, bytes] : old) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << name.toStdString();
    }
}

// Pages too wide to be written, besides the two that are: the report names the first ten of them
// with why, and how many there are when there are more, in a box that fits on the screen with its
// button where the user can click it.
TEST_F(PrintCommandsTest, AReportOfManyPagesNotWrittenFitsOnTheScreen)
{
    ShowWindow(*dlg);
    const struct {
        int wide; // pages not written
        bool counted;
    } cases[] = {{10, false}, {11, true}, {30, true}};
    QTemporaryDir root;
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wide);
        for (; added < c.wide; ++added)
            dlg->m_view.m_pAlbum->AddPage(QStringLiteral("宽%1").arg(added + 1), 100, 100)->m_wi = 55458;
        const QDir folder(root.filePath(QString::number(c.wide)));
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        const QList<SeenBox> said = ExportAllInto(*dlg, folder.path());
        ASSERT_EQ(said.size(), 1);

        QStringList names, reasons;
        for (int i = 1; i <= std::min(c.wide, 10); ++i) {
            names << QStringLiteral("宽%1").arg(i);
            reasons << QStringLiteral("宽%1: ").arg(i) + pagesizelimit::SideRefusal();
        }
        QString want = QStringLiteral("导出未完成: 已导出 2 页，共 %1 页。未能导出: %2")
                           .arg(c.wide + 2)
                           .arg(names.join(QStringLiteral("、")));
        if (c.counted)
            want += QStringLiteral("……");
        want += QLatin1Char('\n') + reasons.join(u'\n');
        if (c.counted)
            want += QStringLiteral("\n……共 %1 页").arg(c.wide);
        EXPECT_EQ(said[0].text.toStdString(), want.toStdString());
        EXPECT_EQ(folder.entryList(QDir::Files).join(u'|').toStdString(), "红.jpg|蓝.jpg");

        EXPECT_LE(said[0].frame.height(), said[0].screen.height())
            << "a box " << said[0].frame.height() << " pixels high";
        EXPECT_TRUE(said[0].screen.contains(said[0].answered))
            << "its button at " << said[0].answered.y() << " of a screen " << said[0].screen.height()
            << " pixels high";
    }
}

// A design file whose page 2 is 55458 units wide: 65501 pixels at 300 dpi, one more than a picture
// in a print job may have on a side (a foreign or damaged file; the page dialogs refuse it). Print
// all and the sheet composer print what lands on the paper, with ink and without a word; no
// picture of the job is empty. Export refuses the page and names it.
TEST_F(PrintCommandsTest, APageTooWideForAPrintPictureFromAFilePrintsWhatLandsOnThePaper)
{
    SampleInstall library;
    ASSERT_TRUE(library.ok());
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("宽页.lkc"));
    {
        // The sample photo book, its page 2 widened and given a background, which covers a page
        // whatever its size.
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        ASSERT_TRUE(LoadDesignFile(library.path(QStringLiteral("product/pb2020.lkks")), design));
        ASSERT_GE(album.m_listPages.size(), 2);
        CPageObj* wide = album.m_listPages[1];
        wide->m_wi = 55458;
        const QStringList backs =
            QDir(library.path(QStringLiteral("back"))).entryList({QStringLiteral("*.lkk")});
        ASSERT_FALSE(backs.isEmpty());
        wide->m_backObj.LoadMaterialFile(theApp.GetBackFolder() + backs.first());
        ASSERT_TRUE(SaveDesignFile(file, design));
        album.DeleteAllPages();
    }
    prompts.answers = {prompts::IdCancel}; // the fixture's design is not saved
    prompts.files.push_back({file});
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    mwtest::ChooseFromMenuButton(*dlg, 1325, 32854); // 打开
    ASSERT_GE(dlg->m_view.m_pAlbum->m_listPages.size(), 2);
    CPageObj* wide = dlg->m_view.m_pAlbum->m_listPages[1];
    ASSERT_EQ(wide->PrintSize(), QSize(65501, 2362));
    const int pages = static_cast<int>(dlg->m_view.m_pAlbum->m_listPages.size());

    const struct {
        const char* what;
        std::function<void()> print;
        int page; // the wide page's sheet in the job
        int sheets;
    } cases[] = {
        {"print all",
         [&] {
             const auto options = mwtest::AnswerModal<CDlgPrintSet>(
                 [](CDlgPrintSet* s) { usermouse::Click(s->GetDlgItem(1)); });
             prompts.printAnswers.push_back([](QPrinter&) { return true; });
             mwtest::ChooseFromMenuButton(*dlg, 1326, 32861); // 全部打印
             EXPECT_TRUE(options->answered);
         },
         2, pages},
        {"the sheet composer",
         [&] {
             const auto composer = mwtest::AnswerModal<CDlgPrintPreview>([](CDlgPrintPreview* c) {
                 QListWidget* list = c->m_listThumbs;
                 usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
                 QApplication::processEvents();
                 EXPECT_NE(c->CurrentItem(), nullptr);
                 usermouse::Click(c->GetDlgItem(1));
             });
             mwtest::ChooseFromMenuButton(*dlg, 1326, 32858); // 排版打印
             EXPECT_TRUE(composer->answered);
         },
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PrintsWithoutAWord(c.print));
        EXPECT_EQ(cupstest::ReadPdfInfo(s_scheduler->jobFile()).pages, c.sheets);
        const QList<cupstest::PdfImage> images = cupstest::ListPdfImages(s_scheduler->jobFile());
        int onTheSheet = 0;
        for (const cupstest::PdfImage& image : images) {
            EXPECT_GT(image.bytes, 0) << image.width << " x " << image.height << " on sheet " << image.page;
            EXPECT_LE(std::max(image.width, image.height), 65500);
            onTheSheet += image.page == c.page;
        }
        EXPECT_GE(onTheSheet, 1);
        // The background covers the sheet: ink on most of it.
        const QImage sheet = cupstest::RenderPdfPage(s_scheduler->jobFile(), c.page, 20);
        ASSERT_FALSE(sheet.isNull());
        int ink = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                ink += !near(sheet.pixel(x, y), Qt::white);
        EXPECT_GT(ink, sheet.width() * sheet.height() / 20)
            << ink << " of " << sheet.width() * sheet.height();
    }

    // Export: that page is not written, and the message names it and says why.
    QTemporaryDir exported;
    prompts.messages.clear();
    prompts.files.push_back({exported.path()});
    mwtest::ChooseFromMenuButton(*dlg, 1326, 32859); // 全部导出
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].text.endsWith(
        QStringLiteral("未能导出: %1\n%1: %2").arg(wide->m_name, pagesizelimit::SideRefusal())))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(QDir(exported.path()).entryList(QDir::Files).size(), pages - 1);
}

TEST_F(PrintCommandsTest, APageWhosePictureCannotBeMadeIsReportedByPrintAndExport)
{
    // On the blue page a text from a file two billion units square, turned by 45 degrees: no
    // picture of it can be made. Printing prints what there is and says which page is incomplete;
    // exporting does not write that page and says so.
    auto* text = new CDrawTextObj;
    text->m_text = QStringLiteral("Ab");
    text->m_font = QStringLiteral("DejaVu Sans");
    text->m_fontsize = 24;
    text->m_xoffset = text->m_pxoffset = text->m_yoffset = text->m_pyoffset = -1000000000;
    text->m_wi = text->m_pwi = text->m_hei = text->m_phei = 2000000000;
    text->m_rotate = 45;
    blue->m_listObjects.append(text);

    OnModal<CDlgPrintSet>([](CDlgPrintSet& s) { qobject_cast<QPushButton*>(s.GetDlgItem(1))->click(); });
    prompts.printAnswers.push_back([](QPrinter&) { return true; });
    dlg->OnPrintAll();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("打印未完成: 以下页面未能完整打印: 蓝"));
    ASSERT_TRUE(s_scheduler->waitForJob());
    EXPECT_EQ(cupstest::ReadPdfInfo(s_scheduler->jobFile()).pages, 2);

    QTemporaryDir out;
    prompts.messages.clear();
    prompts.files.push_back({out.path()});
    dlg->OnExportAll();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text.toStdString(),
              "导出未完成: 已导出 1 页，共 2 页。未能导出: 蓝\n蓝: 页面上有对象的图片无法生成!");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("红.jpg")});
}

TEST_F(PrintCommandsTest, APhotoFrameDraggedFarBeyondItsPageExportsAndPrintsThePartOnThePage)
{
    // On the red page a photo with a mask, its frame dragged with the mouse, at the smallest zoom,
    // by its corner handles to the window's far corners: the frame becomes many times the page and
    // its 300-dpi picture far larger than any image may be. The canvas, the exported page and the
    // printed page show the photo where the frame lies on the page, cut by the mask, and the red
    // square where it does not.
    TempInstall install;
    // The photo: its left 12 columns green, the rest yellow; the mask black in its first 10 of 480
    // columns.
    const QString photoPath = install.path(QStringLiteral("pics/photo.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(photoPath).path()));
    QImage picture(300, 400, QImage::Format_RGB32);
    picture.fill(qRgb(240, 220, 0));
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 12; ++x)
            picture.setPixel(x, y, qRgb(0, 160, 0));
    ASSERT_TRUE(picture.save(photoPath));
    photofix::writeMask(install.path(QStringLiteral("masks/m.lkk")),
                        photofix::greySplit(480, 640, 10, 0, 255));

    dlg->resize(1400, 900);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    CPageView& view = dlg->m_view;
    view.FitPage(1);
    auto* photo = new CDrawPhotoObj;
    red->m_listObjects.append(photo);
    photo->LoadPhotoFile(photoPath);
    photo->LoadMaskFile(theApp.GetMaskFolder() + QStringLiteral("m.lkk"));
    photo->RenderImage();

    const auto onCanvas = [&](QPoint pagePoint) {
        QPoint p = pagePoint;
        view.PageToClientPoint(p);
        return p;
    };
    const auto centre = [&] {
        return onCanvas(QPoint(view.PageOrigin().x() + photo->m_xoffset + photo->m_wi / 2,
                               view.PageOrigin().y() + photo->m_yoffset + photo->m_hei / 2));
    };
    // Zoomed out as far as the canvas goes (缩小工具 of its menu), then the photo clicked.
    while (view.m_fZoom > 0.0625f)
        ASSERT_TRUE(usermouse::ChooseFromContextMenu(&view, QPoint(3, 3), QStringLiteral("32840")));
    usermouse::Click(&view, centre());
    ASSERT_EQ(red->m_listSelected.value(0), photo);
    // The bottom-right handle to the window's bottom-right corner.
    QWidget* window = dlg.get();
    usermouse::Drag(&view, onCanvas(photo->GetHandle(&view, 5)),
                    view.mapFrom(window, QPoint(window->width() - 4, window->height() - 4)));
    ASSERT_GT(int64_t(ToPrintPixels(photo->m_wi)) * ToPrintPixels(photo->m_hei), Image::kMaxPixels)
        << photo->m_wi << " x " << photo->m_hei;
    // The frame reaches beyond the page on every side but the top left, where the red shows.
    ASSERT_GT(photo->m_xoffset, 50);
    ASSERT_GT(photo->m_yoffset, 50);
    ASSERT_GT(int64_t(photo->m_xoffset) + photo->m_wi, 1000);
    ASSERT_GT(int64_t(photo->m_yoffset) + photo->m_hei, 1000);

    // What a point of the page (units) should show, or nothing near an edge (of the frame, the
    // mask's black column, the photo's green columns, smoothed over a photo pixel, or where the
    // canvas draws the page's centre line).
    enum Shows { Red, Green, Yellow, Unsure };
    const double unit = double(photo->m_pwi) / 300; // a photo pixel
    const double maskEdge = photo->m_xoffset + double(photo->m_wi) * 10 / 480;
    const double greenEdge = photo->m_pxoffset + 12 * unit;
    const auto shows = [&](double x, double y, double margin) {
        for (const double edge : {double(photo->m_xoffset), maskEdge, greenEdge, 500.0})
            if (std::abs(x - edge) < margin + (edge == greenEdge ? unit : 0.0))
                return Unsure;
        if (std::abs(y - photo->m_yoffset) < margin)
            return Unsure;
        if (x < maskEdge || y < photo->m_yoffset)
            return Red;
        return x < greenEdge ? Green : Yellow;
    };
    const QColor colours[] = {Qt::red, QColor(0, 160, 0), QColor(240, 220, 0)};
    // Checks `image`, whose pixels are `perUnit` pixels a page unit from (0, 0), over the page.
    const auto check = [&](const QImage& image, double perUnit, double margin, const char* what) {
        int seen[3] = {0, 0, 0};
        for (int y = 5; y < 1000; y += 10)
            for (int x = 5; x < 1000; x += 10) {
                const Shows want = shows(x, y, margin);
                if (want == Unsure)
                    continue;
                const QPoint at(int(x * perUnit), int(y * perUnit));
                EXPECT_TRUE(near(image.pixel(at), colours[want]))
                    << what << " at " << x << "," << y << ": "
                    << QColor(image.pixel(at)).name().toStdString();
                ++seen[want];
            }
        EXPECT_GT(seen[Red], 10) << what;
        EXPECT_GT(seen[Green], 10) << what;
        EXPECT_GT(seen[Yellow], 10) << what;
    };

    // On the canvas fitted again (适合屏幕): the page's pixels, the display image rendered smaller
    // (by m_fDisplayScale) and drawn stretched.
    ASSERT_TRUE(usermouse::ChooseFromContextMenu(&view, QPoint(3, 3), QStringLiteral("32841")));
    QApplication::processEvents();
    CRect page = CRect::FromSize(red->m_ptOrigin.x(), red->m_ptOrigin.y(), red->m_wi, red->m_hei);
    view.PageToClient(page);
    const double perUnit = page.Width() / 1000.0;
    check(view.grab().toImage().copy(page.toQRect()), perUnit, 5 / (perUnit * photo->m_fDisplayScale),
          "canvas");

    // Exported at 300 dpi.
    QTemporaryDir out;
    prompts.files.push_back({out.path()});
    mwtest::ChooseFromMenuButton(*dlg, 1326, 32859);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("导出完成!"));
    const QImage exported(QDir(out.path()).filePath(QStringLiteral("红.jpg")));
    ASSERT_EQ(exported.size(), QSize(1181, 1181));
    check(exported, 300 / 254.0, 4, "export");

    // Printed: the page at the sheet's corner, read back at 127 dpi.
    prompts.messages.clear();
    s_scheduler->clearOutput();
    const auto options =
        mwtest::AnswerModal<CDlgPrintSet>([](CDlgPrintSet* s) { usermouse::Click(s->GetDlgItem(1)); });
    prompts.printAnswers.push_back([](QPrinter&) { return true; });
    mwtest::ChooseFromMenuButton(*dlg, 1326, 32861);
    EXPECT_TRUE(options->answered);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    ASSERT_TRUE(s_scheduler->waitForJob());
    check(cupstest::RenderPdfPage(s_scheduler->jobFile(), 1, 127), 0.5, 8, "print");
}

namespace {
class NoPrinterCommandsTest : public PrintFixture {
protected:
    void SetUp() override
    {
        m_none.SetUp();
        PrintFixture::SetUp();
    }
    class None : public cupstest::NoPrinterTest {
    public:
        using cupstest::NoPrinterTest::SetUp;
        void TestBody() override {}
    } m_none;
};
} // namespace

TEST_F(NoPrinterCommandsTest, WithoutAPrinterNothingIsPrintedAndTheUserIsTold)
{
    EXPECT_EQ(GetDefaultPrinterName(), QStringLiteral("Failed"));
    OnModal<CDlgPrintPreview>([](CDlgPrintPreview& c) {
        EXPECT_EQ(c.m_comboPrinter->count(), 0);
        EXPECT_EQ(qobject_cast<QLabel*>(c.GetDlgItem(1251))->text(), QStringLiteral("Static"));
        c.m_listThumbs->setCurrentRow(0);
        c.OnThumbDblClk(); // a sheet of size 0: placed without dividing by zero
        c.OnOK();
    });
    dlg->OnLayoutPrint();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("获得打印机设置失败!"));
    EXPECT_TRUE(dlg->m_listSheetItems.isEmpty());

    prompts.messages.clear();
    OnModal<CDlgPrintSet>([](CDlgPrintSet& s) { s.OnOK(); });
    dlg->OnPrintAll();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("获得打印机设置失败!"));
    EXPECT_TRUE(prompts.printRequests.isEmpty());
}

namespace {
class WaitingDialog : public CDlgStateBase {
public:
    WaitingDialog() : CDlgStateBase(214, nullptr) {}
    std::atomic<bool> release{false};

protected:
    void Run() override
    {
        while (!release)
            QThread::msleep(5);
    }
};
} // namespace

TEST(ProgressDialog, EscAndClosingDoNothingWhileTheWorkerRuns)
{
    WaitingDialog d;
    bool stillUp = false;
    QTimer::singleShot(0, [&] {
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        QApplication::processEvents();
        stillUp = d.isVisible();
        d.release = true;
    });
    EXPECT_EQ(d.DoModal(), CDlgStateBase::IDOK);
    EXPECT_TRUE(stillUp);
    EXPECT_TRUE(d.WorkerDone());
}
