// The page list: its cells, rebuilding and refreshing, showing a page, the page menu and adding
// pages, through the real main window.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "document/designfile.h"
#include "editor/pageview.h"
#include "mainwindowfixture.h"
#include "modaldriver.h"
#include "objects/drawphotoobj.h"
#include "platform/checkedfile.h"
#include "platform/widgetprompts_gui.h"
#include "printing/dlgprintpreview.h"
#include "support/realfiledialogs.h"
#include "support/solidobj.h"
#include "support/userkeys.h"
#include "workflows/dlgnewcover.h"

using namespace mwtest;

namespace {

const QRgb kGrey = 0xFF747474;

QImage solid(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

class PageList : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A 1200 x 800 window gives the list a known height. With it, the nine pages of the
        // long-name test need a vertical scroll bar, and the item rectangles used by the mouse
        // tests lie on screen.
        dlg->resize(1200, 800);
    }

    // The page list is looked up as the dialog control with id 1000; every helper below reads it
    // through this accessor.
    QListWidget* list() { return item<QListWidget>(1000); }
    CAlbumObj* album() { return dlg->m_view.m_pAlbum; }
    CPageObj* current() { return dlg->m_view.m_pPage; }

    /// A design of pages with these names (2000 x 1000), each with a thumbnail of its own colour
    /// and a solid object; the first page is current.
    void OpenPages(const QStringList& names, const QString& kind = QStringLiteral("album"))
    {
        OpenDesign(false);
        // The design's kind tag decides what the add-page command adds. AddInnerPageByDesignKind
        // uses "album", "photobook" and "calendar"; every other test uses the default "album".
        dlg->m_view.m_pDesign->m_dsgtypetag = kind;
        int i = 0;
        for (const QString& name : names) {
            // Every page is 2000 x 1000 units. The export tests rely on this: at 300 dpi, with
            // units of a tenth of a millimetre, that is 2362 x 1181 pixels.
            CPageObj* page = album()->AddPage(name, 2000, 1000);
            // Page i gets a 100 x 50 thumbnail of colour (10·i, 200, 30). For example, page 0 gets
            // (0, 200, 30) and page 1 gets (10, 200, 30), so a test can find any page's cell by
            // colour, in m_imageListPages or on screen.
            page->m_imgListThumb = Image::FromQImage(solid(100, 50, qRgb(10 * i, 200, 30)), 32);
            // The solid object at (100, 100), 400 x 300, counts its loads, frees and renders.
            // Tests read those counters through solidOf to tell whether showing, exporting or
            // deleting a page loaded or freed it.
            page->m_listObjects.append(new SolidObj(Qt::blue, 100, 100, 400, 300));
            ++i;
        }
        // The current page is set before the rebuild because the rebuild draws the current page's
        // thumbnail afresh rather than taking the stored one.
        dlg->m_view.m_pPage = album()->m_listPages.first();
        dlg->RebuildPageList();
    }
    // Maps each row back to its page with PageOfItem, in row order. Comparing the result with
    // m_listPages checks both the order and that no item points to a page the album no longer
    // holds.
    QList<CPageObj*> listedPages()
    {
        QList<CPageObj*> pages;
        for (int i = 0; i < list()->count(); ++i)
            pages.append(CTALVORDlg::PageOfItem(list()->item(i)));
        return pages;
    }
    QStringList labels()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts.append(list()->item(i)->text());
        return texts;
    }
    // Only selects a row. Selection alone does not change the current page (see
    // DoubleClickShowsThePageAndNamesTheDesign), so tests follow it with ShowPageInView or a menu
    // command.
    void SelectRow(int row) { list()->setCurrentRow(row); }
    // Valid only while the page's first object is the SolidObj that OpenPages adds. Tests that
    // replace a page's objects never call it on that page.
    SolidObj* solidOf(CPageObj* page) { return static_cast<SolidObj*>(page->m_listObjects.first()); }
};

} // namespace

// PageCell puts an image at its own size in the middle of a 100 x 100 grey cell. Each case gives
// the image size and its expected top-left corner. For example, 60 x 33 sits at ((100-60)/2,
// (100-33)/2) = (20, 33), with the odd spare pixel falling below.
TEST(PageCell, ThumbnailCentredAtItsOwnSizeOnGrey)
{
    const struct {
        int w, h, x, y;
    } cases[] = {
        {100, 75, 0, 12}, {75, 100, 12, 0}, {100, 100, 0, 0},
        {1, 1, 49, 49},   {60, 33, 20, 33}, {100, 1, 0, 49},
    };
    const QRgb red = 0xFFFF0000;
    // For each case the test checks both opposite corners of the red block and the grey pixel just
    // outside each edge. A grey check is skipped where the image touches the cell's border, so no
    // pixel outside the cell is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const QImage cell = CTALVORDlg::PageCell(solid(c.w, c.h, red));
        ASSERT_EQ(cell.size(), QSize(100, 100));
        EXPECT_EQ(cell.pixel(c.x, c.y), red);
        EXPECT_EQ(cell.pixel(c.x + c.w - 1, c.y + c.h - 1), red);
        if (c.x > 0) {
            EXPECT_EQ(cell.pixel(c.x - 1, c.y), kGrey);
        }
        if (c.y > 0) {
            EXPECT_EQ(cell.pixel(c.x, c.y - 1), kGrey);
        }
        if (c.x + c.w < 100) {
            EXPECT_EQ(cell.pixel(c.x + c.w, c.y), kGrey);
        }
        if (c.y + c.h < 100) {
            EXPECT_EQ(cell.pixel(c.x, c.y + c.h), kGrey);
        }
    }
    // A null image still gives a full cell, grey from corner to corner.
    const QImage empty = CTALVORDlg::PageCell(QImage());
    EXPECT_EQ(empty.pixel(0, 0), kGrey);
    EXPECT_EQ(empty.pixel(99, 99), kGrey);
}

TEST_F(PageList, RebuildListsEveryPageInAlbumOrderWithItsCell)
{
    OpenPages({QStringLiteral("封面"), QStringLiteral("第1页"), QStringLiteral("第2页")});
    EXPECT_EQ(labels(),
              QStringList({QStringLiteral("封面"), QStringLiteral("第1页"), QStringLiteral("第2页")}));
    EXPECT_EQ(listedPages(), album()->m_listPages);
    ASSERT_EQ(dlg->m_imageListPages.size(), 3);
    // Other pages keep their stored thumbnails; the current one was drawn afresh (white page).
    EXPECT_EQ(dlg->m_imageListPages[1],
              CTALVORDlg::PageCell(album()->m_listPages[1]->m_imgListThumb.qimage()));
    // Row 1's cell is page 1's thumbnail centred, so its middle (50, 50) shows that page's colour
    // (10, 200, 30).
    EXPECT_EQ(dlg->m_imageListPages[1].pixel(50, 50), qRgb(10, 200, 30));
    // The current page's fresh thumbnail keeps the page's 2:1 shape at 100 pixels wide: 100 x 50.
    EXPECT_EQ(current()->m_imgListThumb.Width(), 100);
    EXPECT_EQ(current()->m_imgListThumb.Height(), 50);
    // A 100 x 50 thumbnail centred in the cell covers rows 25 to 74. The point (1, 30) therefore
    // lies on it and shows the white of the freshly drawn page, not grey.
    EXPECT_EQ(dlg->m_imageListPages[0].pixel(1, 30), qRgb(255, 255, 255));
    // The item's icon is built from the same cell, so a pixmap of it shows page 1's colour in the
    // middle too.
    EXPECT_EQ(list()
                  ->item(1)
                  ->icon()
                  .pixmap(100, 100)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32)
                  .pixel(50, 50),
              qRgb(10, 200, 30));

    dlg->RebuildPageList(); // again: nothing doubles
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(dlg->m_imageListPages.size(), 3);

    // With no pages and no current page, the rebuild must empty both the list and the cell images.
    album()->DeleteAllPages();
    dlg->m_view.m_pPage = nullptr;
    dlg->RebuildPageList();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(dlg->m_imageListPages.isEmpty());
}

TEST_F(PageList, RebuildFromAnotherThreadFillsTheListOnTheWindowsThread)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    dlg->ClearPageList();
    // The rebuild is started from a worker thread, but the items are expected to be made on the
    // window's thread. This thread therefore keeps processing events until the list fills, and
    // joins the worker only after that.
    std::thread worker([this] { dlg->RebuildPageList(); });
    while (list()->count() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(listedPages(), album()->m_listPages);
}

TEST_F(PageList, RefreshReplacesTheCurrentPagesCellOnly)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Row 1 becomes the current page, so the refresh below concerns the middle of three cells.
    SelectRow(1);
    dlg->ShowPageInView();
    ASSERT_EQ(current(), album()->m_listPages[1]);
    const QList<QImage> before = dlg->m_imageListPages;
    // Recolouring the solid changes how the page renders, so a fresh thumbnail must differ from
    // the stored cell.
    solidOf(current())->m_colour = Qt::red;
    dlg->RefreshPageThumbnail();
    EXPECT_EQ(dlg->m_imageListPages[0], before[0]);
    EXPECT_EQ(dlg->m_imageListPages[2], before[2]);
    EXPECT_NE(dlg->m_imageListPages[1], before[1]);
    EXPECT_EQ(dlg->m_imageListPages[1], CTALVORDlg::PageCell(current()->m_imgListThumb.qimage()));

    // A page without an item: only its thumbnail changes.
    dlg->ClearPageList();
    // With the list cleared, the refresh finds no item for the current page and must not create
    // one: the count stays 0.
    dlg->RefreshPageThumbnail();
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(PageList, MovingAnObjectWithTheMouseRefreshesTheCell)
{
    OpenPages({QStringLiteral("a")});
    dlg->show();
    dlg->m_view.resize(600, 400);
    dlg->m_view.FitPage(1);
    const QImage before = dlg->m_imageListPages[0];
    // (300, 250) from the page origin lies inside the solid object, which spans 100 to 500 by 100
    // to 400. The point is turned from page units into view coordinates for the drag.
    CRect r = CRect::FromSize(current()->m_ptOrigin.x() + 300, current()->m_ptOrigin.y() + 250, 1, 1);
    dlg->m_view.PageToClient(r);
    const QPoint from(r.left, r.top);
    // A drag of 60 x 30 pixels moves the object. The move must also redraw the list cell, not only
    // the page.
    usermouse::Drag(&dlg->m_view, from, from + QPoint(60, 30), Qt::LeftButton, 1);
    EXPECT_NE(solidOf(current())->m_xoffset, 100);
    EXPECT_NE(dlg->m_imageListPages[0], before);
}

// The pages a merge adds are named after the build ("F_LL…", "1_LL…"): their items stay as wide as
// the list, with the thumbnail in the column of the others and the label elided, and the list does
// not scroll sideways.
TEST_F(PageList, LongPageNamesStayInsideTheList)
{
    // The suffix is shared by the long names. With it, each of those names is wider than the list,
    // which the end of the loop confirms.
    const QString build = QStringLiteral("_LL92FF3A1C4B2D4e5fA1B2C3D4E5F6A7B8E13");
    QStringList names = {QStringLiteral("封面"), QStringLiteral("1"), QStringLiteral("F") + build};
    for (int i = 1; i <= 6; ++i)
        names << QString::number(i) + build;
    OpenPages(names);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QWidget* viewport = list()->viewport();
    // The list lays its items out again once it has settled (its scroll bar has come).
    const auto inside = [&] {
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->visualItemRect(list()->item(row)).right() >= viewport->width())
                return false;
        }
        return true;
    };
    // Waits up to five seconds for every item's right edge to lie inside the viewport, because the
    // items are laid out again once the scroll bar appears.
    EXPECT_TRUE(QTest::qWaitFor(inside, 5000));
    EXPECT_TRUE(list()->verticalScrollBar()->isVisible());
    // A maximum of 0 means there is nothing to scroll sideways, whether or not the bar is shown.
    EXPECT_EQ(list()->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(list()->horizontalScrollBar()->isVisible());

    const int iconSize = list()->iconSize().height();
    int column = -1;
    for (int row = 1; row < names.size(); ++row) { // the first page's thumbnail is drawn afresh
        SCOPED_TRACE(names[row].toStdString());
        // Brings the row on screen so that its rectangle and the grab below show it.
        list()->scrollToItem(list()->item(row));
        const QRect rect = list()->visualItemRect(list()->item(row));
        EXPECT_GE(rect.left(), 0);
        EXPECT_LT(rect.right(), viewport->width());
        const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The thumbnail (100 x 50 of the page's colour) whole, where the others are.
        const QRgb colour = qRgb(10 * row, 200, 30);
        // Scans the item's rows for pixels of exactly this page's colour, keeping the leftmost and
        // rightmost column. The grab is converted to RGB32 so the comparison with qRgb is exact.
        int left = shot.width(), right = -1;
        for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), shot.height() - 1); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) == colour) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // A span of 100 columns means the whole 100-pixel-wide thumbnail is shown, neither cut nor
        // scaled.
        EXPECT_EQ(right - left + 1, 100);
        // The first row checked fixes the thumbnail column, and every later row must match it.
        if (column < 0)
            column = left;
        EXPECT_EQ(left, column);

        // The label's text lies inside the item, short of the list's edge: a long one is elided,
        // not cut.
        int textLeft = shot.width(), textRight = -1;
        // The label is looked for below the icon (icon height plus 4 pixels), as any pixel that is
        // not the list's grey.
        for (int y = rect.top() + iconSize + 4; y <= std::min(rect.bottom(), shot.height() - 1); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) != kGrey) {
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
            }
        }
        ASSERT_GE(textRight, 0) << "no label drawn";
        EXPECT_GE(textLeft, rect.left());
        // The text must end before the item's right edge and at least 2 pixels short of the
        // viewport's edge, so elided text never reaches the border.
        EXPECT_LT(textRight, std::min(rect.right(), viewport->width() - 2));
        // For the long names, this confirms the full text is really wider than the viewport. The
        // checks above then prove elision rather than a name that happened to fit.
        if (names[row].size() > 10) { // too wide for the list whole
            EXPECT_GT(list()->fontMetrics().horizontalAdvance(names[row]), viewport->width());
        }
    }
}

TEST_F(PageList, ItemTextFollowsThePage)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    // Renames only the item whose PageOfItem is page 1.
    dlg->SetPageItemText(album()->m_listPages[1], QStringLiteral("新名"));
    EXPECT_EQ(labels(), QStringList({QStringLiteral("a"), QStringLiteral("新名")}));
    // A page that is not in the album has no item, so setting its text must leave every row as it
    // was.
    CPageObj stranger;
    dlg->SetPageItemText(&stranger, QStringLiteral("x"));
    EXPECT_EQ(labels(), QStringList({QStringLiteral("a"), QStringLiteral("新名")}));
}

TEST_F(PageList, DoubleClickShowsThePageAndNamesTheDesign)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    dlg->show();
    CPageObj* first = current();
    CPageObj* third = album()->m_listPages[2];
    // A dummy redo entry lets the test see that showing another page empties the redo list.
    dlg->m_view.m_undo.m_redoList.push_back(std::make_unique<CUndoEntry>());
    const QRect rect = list()->visualItemRect(list()->item(2));
    usermouse::DoubleClick(list()->viewport(), rect.center());
    EXPECT_EQ(current(), third);
    // The page shown before is freed once, and the double-clicked page is loaded once and rendered
    // at least once.
    EXPECT_EQ(solidOf(first)->freed, 1);
    EXPECT_EQ(solidOf(third)->loaded, 1);
    EXPECT_GE(solidOf(third)->rendered, 1);
    // Showing a page also sets the window title from the design.
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Quillary 当前产品-[测试设计]"));
    EXPECT_TRUE(dlg->m_view.m_undo.m_redoList.empty());

    // Selecting alone changes nothing.
    SelectRow(1);
    EXPECT_EQ(current(), third);
    // The menu's show command does what the double click does.
    dlg->RunCommand(32786, true);
    EXPECT_EQ(current(), album()->m_listPages[1]);
}

TEST_F(PageList, RightButtonReleaseOpensThePageMenuOnlyOverASelection)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    dlg->show();
    // Menu 147 is the page menu that a right-button release over a selected item opens.
    QMenu* menu = dlg->Menu(147);
    ASSERT_NE(menu, nullptr);
    list()->clearSelection();
    // A point 5 pixels from the viewport's bottom-right corner lies below both items, so pressing
    // there selects nothing.
    const QPoint empty(list()->viewport()->width() - 5, list()->viewport()->height() - 5);
    usermouse::Send(usermouse::Action::Press, list()->viewport(), empty, Qt::RightButton);
    usermouse::Send(usermouse::Action::Release, list()->viewport(), empty, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());

    const QPoint onItem = list()->visualItemRect(list()->item(1)).center();
    usermouse::Send(usermouse::Action::Press, list()->viewport(), onItem, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible()); // not on the press
    usermouse::Send(usermouse::Action::Release, list()->viewport(), onItem, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    // After the release, row 1 is the selected item, and the menu's commands act on it.
    EXPECT_EQ(dlg->SelectedPageItem(), list()->item(1));
    QStringList captions;
    // Separators are recorded as "-", so the whole layout of the menu is compared as one list.
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions,
              QStringList({QStringLiteral("显   示"), QStringLiteral("-"), QStringLiteral("属   性"),
                           QStringLiteral("-"), QStringLiteral("导   出"), QStringLiteral("打   印"),
                           QStringLiteral("-"), QStringLiteral("删   除")}));
    // Closes the menu so it cannot stay open into the tests that follow.
    menu->close();
}

TEST_F(PageList, MenuCommandsWithoutASelectionDoNothing)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    list()->clearSelection();
    CPageObj* before = current();
    // Runs the show, properties, export and delete commands (the ids the other tests use for
    // them). Without a selected row, each must return without changing a page and without any
    // message or file request.
    for (int id : {32786, 32775, 32777, 32773})
        dlg->RunCommand(id, true);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(album()->m_listPages.size(), 2);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(prompts.fileRequests.isEmpty());
}

TEST_F(PageList, DeletingTheLastPageIsRefused)
{
    OpenPages({QStringLiteral("only")});
    SelectRow(0);
    // With a single page, the delete command refuses with a message instead of asking for
    // confirmation.
    dlg->RunCommand(32773, true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("不能删除最后一页!"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
    EXPECT_EQ(album()->m_listPages.size(), 1);
    EXPECT_EQ(list()->count(), 1);
}

TEST_F(PageList, CancellingTheDeleteQuestionChangesNothing)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    SelectRow(1);
    // The scripted prompts answer the confirmation with cancel.
    prompts.answers = {prompts::IdCancel};
    dlg->RunCommand(32773, true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("您确定删除页面[b]吗?"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
    EXPECT_EQ(prompts.messages[0].buttons, prompts::OkCancel);
    EXPECT_EQ(prompts.messages[0].icon, prompts::Question);
    EXPECT_EQ(album()->m_listPages.size(), 2);
    EXPECT_EQ(list()->count(), 2);
    // The current page is still the first one and keeps its loaded images (freed stays 0).
    EXPECT_EQ(current(), album()->m_listPages[0]);
    EXPECT_EQ(solidOf(current())->freed, 0); // still shown with all its images
}

TEST_F(PageList, DeletingAPageShowsTheFirstPage)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Page c becomes current first, so the delete that follows removes a page that is not the
    // current one.
    SelectRow(2);
    dlg->ShowPageInView();
    CPageObj* a = album()->m_listPages[0];
    CPageObj* b = album()->m_listPages[1];
    // Deleting a page that is not the current one still makes the first page current.
    SelectRow(1);
    dlg->RunCommand(32773, true);
    // After deleting b, the album holds a and c, in that order.
    EXPECT_EQ(album()->m_listPages, QList<CPageObj*>({a, album()->m_listPages[1]}));
    EXPECT_FALSE(album()->m_listPages.contains(b));
    EXPECT_EQ(current(), a);
    EXPECT_EQ(listedPages(), album()->m_listPages);
    EXPECT_EQ(dlg->m_imageListPages.size(), 2);
    EXPECT_EQ(labels(), QStringList({QStringLiteral("a"), QStringLiteral("c")}));

    // The current page itself.
    SelectRow(0);
    // Deleting the current page a leaves c as the only page, and it becomes current.
    dlg->RunCommand(32773, true);
    EXPECT_EQ(album()->m_listPages.size(), 1);
    EXPECT_EQ(current(), album()->m_listPages[0]);
    EXPECT_EQ(listedPages(), album()->m_listPages);
    EXPECT_EQ(labels(), QStringList({QStringLiteral("c")}));
}

TEST_F(PageList, PropertiesResizeRescalesTheObjects)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    // A 200 x 100 page gets two objects of identical geometry, one a photo and one a solid, so the
    // two kinds' rescaling can be compared when the width doubles.
    CPageObj* page = album()->m_listPages[1];
    page->m_wi = 200;
    page->m_hei = 100;
    qDeleteAll(page->m_listObjects); // the solid object is replaced by the cases below
    page->m_listObjects.clear();
    auto* photo = new CDrawPhotoObj;
    auto* other = new SolidObj(Qt::red, 0, 0, 0, 0);
    for (CDrawObj* o : {static_cast<CDrawObj*>(photo), static_cast<CDrawObj*>(other)}) {
        o->m_xoffset = 10;
        o->m_yoffset = 20;
        o->m_pxoffset = 5;
        o->m_pyoffset = 7;
        o->m_wi = 50;
        o->m_hei = 40;
        o->m_pwi = 60;
        o->m_phei = 45;
        o->m_swi = 33;
        o->m_shei = 44;
        o->m_sxoffset = 3;
        o->m_syoffset = 4;
        page->m_listObjects.append(o);
    }
    // The background's geometry is set too, so its rescaling can be checked along with the
    // objects.
    page->m_backObj.m_xoffset = 1;
    page->m_backObj.m_wi = 200;
    page->m_backObj.m_pwi = 200;
    page->m_backObj.m_hei = 100;
    page->m_backObj.m_phei = 100;

    SelectRow(1);
    // The dialog opens with the page's size in centimetres: 200 units show as "2" and 100 as "1".
    // It then gets a new name and a width of 4 cm, which is 400 units, a factor of 2 in x.
    auto answer = AnswerModal<CDlgNewCover>([](CDlgNewCover* d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1033))->text(), QStringLiteral("2"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1034))->text(), QStringLiteral("1"));
        EXPECT_EQ(qobject_cast<QPushButton*>(d->GetDlgItem(1))->text(), QStringLiteral("保存"));
        FillPageDialog(d, QStringLiteral("宽页"), QStringLiteral("4"), QString());
    });
    dlg->RunCommand(32775, true);
    ASSERT_TRUE(answer->answered);
    EXPECT_EQ(page->m_wi, 400);
    EXPECT_EQ(page->m_hei, 100);
    EXPECT_EQ(page->m_name, QStringLiteral("宽页"));
    EXPECT_EQ(labels(), QStringList({QStringLiteral("a"), QStringLiteral("宽页")}));

    // Each x value and width doubles (10→20, 5→10, 50→100, 60→120), while y values and heights
    // stay. The photo's picture keeps its shape, so its height also doubles (45→90); the solid's
    // stays 45.
    const struct {
        CDrawObj* o;
        int pwi, phei;
    } expected[] = {{photo, 120, 90}, {other, 120, 45}};
    for (const auto& e : expected) {
        EXPECT_EQ(e.o->m_xoffset, 20);
        EXPECT_EQ(e.o->m_yoffset, 20);
        EXPECT_EQ(e.o->m_pxoffset, 10);
        EXPECT_EQ(e.o->m_pyoffset, 7);
        EXPECT_EQ(e.o->m_wi, 100);
        EXPECT_EQ(e.o->m_hei, 40);
        EXPECT_EQ(e.o->m_pwi, e.pwi);
        EXPECT_EQ(e.o->m_phei, e.phei);
        EXPECT_EQ(e.o->m_swi, 33); // the shown rectangle follows at the next rendering
        EXPECT_EQ(e.o->m_sxoffset, 3);
    }
    // The background is rescaled in the same way: offset 1→2 and widths 200→400, with the height
    // unchanged.
    EXPECT_EQ(page->m_backObj.m_xoffset, 2);
    EXPECT_EQ(page->m_backObj.m_wi, 400);
    EXPECT_EQ(page->m_backObj.m_pwi, 400);
    EXPECT_EQ(page->m_backObj.m_hei, 100);
}

// 62 cm made 30: each product of a stored length and the factor 3000 / 6200 is rounded to single
// precision before it is cut, so the background keeps the page's whole width (in double 6200 times
// the factor falls just short of 3000) and the objects their widths.
TEST_F(PageList, PropertiesNarrowerPageKeepsTheBackgroundToTheEdge)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    CPageObj* page = album()->m_listPages[1];
    page->m_wi = 6200;
    page->m_hei = 2400;
    qDeleteAll(page->m_listObjects); // the solid object is replaced by the frames below
    page->m_listObjects.clear();
    // Two frames, 2480 units wide, at x = 372 and x = 3348 on a page 6200 units wide.
    for (int x : {372, 3348}) {
        CDrawObj* o = new SolidObj(Qt::red, 0, 0, 0, 0);
        o->m_xoffset = o->m_pxoffset = x;
        o->m_wi = o->m_pwi = 2480;
        o->m_hei = o->m_phei = 1920;
        page->m_listObjects.append(o);
    }
    page->m_backObj.m_wi = page->m_backObj.m_pwi = 6200;
    page->m_backObj.m_hei = page->m_backObj.m_phei = 2400;

    SelectRow(1);
    auto answer = AnswerModal<CDlgNewCover>(
        [](CDlgNewCover* d) { FillPageDialog(d, QString(), QStringLiteral("30"), QString()); });
    // 30 cm is 3000 units, so the factor is 3000 / 6200 ≈ 0.48387.
    dlg->RunCommand(32775, true);
    ASSERT_TRUE(answer->answered);
    ASSERT_EQ(page->m_wi, 3000);
    EXPECT_EQ(page->m_backObj.m_wi, 3000);
    EXPECT_EQ(page->m_backObj.m_pwi, 3000);
    EXPECT_EQ(page->m_backObj.m_hei, 2400);
    QList<QList<int>> frames;
    for (const CDrawObj* o : page->m_listObjects)
        frames.append({o->m_xoffset, o->m_wi, o->m_pxoffset, o->m_pwi});
    // With that factor, 372 becomes 180, 3348 becomes 1620 and 2480 becomes 1200. Each result is
    // exact once the product is rounded to single precision before it is cut.
    EXPECT_EQ(frames, (QList<QList<int>>{{180, 1200, 180, 1200}, {1620, 1200, 1620, 1200}}));
}

TEST_F(PageList, PropertiesOfTheCurrentPageRenameAtOnceAndCancelChangesNothing)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    CPageObj* page = current();
    // Only the left cut line is set (30 units shows as "0.3" in edit 1363), along with a spine of
    // 150 (shows as "1.5"). The cover tag makes the dialog show the spine edit 1366 and hide check
    // box 1296.
    page->m_cutline_l = 30;
    page->m_spine_wi = 150;
    page->m_pagetypetag = QStringLiteral("albumcover");
    page->m_showcenterline = 0;
    SelectRow(0);
    auto answer = AnswerModal<CDlgNewCover>([](CDlgNewCover* d) {
        EXPECT_TRUE(d->GetDlgItem(1366)->isVisible());
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1366))->text(), QStringLiteral("1.5"));
        EXPECT_FALSE(d->GetDlgItem(1296)->isVisible());
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1363))->text(), QStringLiteral("0.3"));
        // Only the name is changed. The size, cut line, spine, centre-line flag and tag must come
        // back as they were.
        FillPageDialog(d, QStringLiteral("封面"), QString(), QString());
    });
    const int rendered = solidOf(page)->rendered;
    dlg->RunCommand(32775, true);
    ASSERT_TRUE(answer->answered);
    // The item's label takes the new name at once.
    EXPECT_EQ(labels().first(), QStringLiteral("封面"));
    EXPECT_EQ(page->m_wi, 2000);
    EXPECT_EQ(page->m_cutline_l, 30);
    EXPECT_EQ(page->m_spine_wi, 150);
    EXPECT_EQ(page->m_showcenterline, 0);
    EXPECT_EQ(page->m_pagetypetag, QStringLiteral("albumcover"));
    EXPECT_GT(solidOf(page)->rendered, rendered); // the current page is rendered again

    // A second run types into the name edit and then clicks button 2 (cancel), so the page keeps
    // the name from the first run.
    auto cancel = AnswerModal<CDlgNewCover>([](CDlgNewCover* d) {
        qobject_cast<QLineEdit*>(d->GetDlgItem(1032))->setText(QStringLiteral("x"));
        qobject_cast<QPushButton*>(d->GetDlgItem(2))->click();
    });
    dlg->RunCommand(32775, true);
    ASSERT_TRUE(cancel->answered);
    EXPECT_EQ(page->m_name, QStringLiteral("封面"));
}

TEST_F(PageList, PropertiesRefuseAZeroWidthAndStayOpen)
{
    OpenPages({QStringLiteral("a")});
    SelectRow(0);
    bool stayedOpen = false;
    auto answer = AnswerModal<CDlgNewCover>([&](CDlgNewCover* d) {
        FillPageDialog(d, QString(), QStringLiteral("0"), QString());
        // Read right after OK inside FillPageDialog: the refused zero width leaves the dialog open
        // until the cancel click below.
        stayedOpen = d->isVisible();
        qobject_cast<QPushButton*>(d->GetDlgItem(2))->click();
    });
    dlg->RunCommand(32775, true);
    ASSERT_TRUE(answer->answered);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("页面的宽度和高度必须大于0!"));
    // The page keeps its width of 2000.
    EXPECT_EQ(current()->m_wi, 2000);
}

namespace {

// Reads a whole file, or returns an empty array when it cannot be opened. A missing export
// therefore compares unequal to any expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(PageList, ExportWritesA300DpiJpegAndKeepsTheCurrentPage)
{
    // The name "a/b" contains a slash, so the file name the export proposes must be made usable
    // (the test expects "a_b").
    OpenPages({QStringLiteral("a/b"), QStringLiteral("c")});
    QTemporaryDir dir;
    SelectRow(1);
    dlg->ShowPageInView(); // c current
    CPageObj* shown = current();
    // The shown page's load count is kept so the test can tell whether exporting another page
    // reloaded it.
    const int loaded = solidOf(shown)->loaded;

    // Each case pairs the name chosen with the file written. A name with no extension gets ".jpg";
    // ".JPG" or ".jpg" is kept as given.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"p1", "p1.jpg"},
        {"p2.JPG", "p2.JPG"},
        {"p3.jpg", "p3.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        SelectRow(0);
        prompts.files = {{dir.filePath(QString::fromLatin1(c.chosen))}};
        dlg->RunCommand(32777, true);
        const QByteArray bytes = readAll(dir.filePath(QString::fromLatin1(c.written)));
        // In the JFIF APP0 segment, byte 13 is the density unit (1 = dots per inch) and bytes 14
        // to 17 are the two densities, 0x012c = 300 each. The file therefore needs at least 18
        // bytes.
        ASSERT_GE(bytes.size(), 18);
        EXPECT_EQ(bytes.mid(13, 5), QByteArray::fromHex("012c012c").prepend('\x01'));
        QImageReader reader(dir.filePath(QString::fromLatin1(c.written)));
        const QImage img = reader.read();
        // 2000 units is 200 mm, or 7.874 in; times 300 that is 2362.2, truncated to 2362. 1000
        // units gives 1181 in the same way.
        EXPECT_EQ(img.size(), QSize(2362, 1181)); // 2000 x 1000 units at 300 dpi
        EXPECT_EQ(prompts.messages.last().text, QStringLiteral("导出完成!"));
        EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Quillary"));
        EXPECT_EQ(prompts.messages.last().icon, prompts::Information);
    }
    EXPECT_EQ(current(), shown);
    EXPECT_EQ(solidOf(shown)->loaded, loaded); // another page was exported: the shown one stays
    ASSERT_FALSE(prompts.fileRequests.isEmpty());
    const prompts::FileRequest& request = prompts.fileRequests.last();
    EXPECT_EQ(request.fileName, QStringLiteral("a_b")); // the page name made safe
    EXPECT_EQ(request.filter, QStringLiteral("(*.JPG)"));
    // The chosen file's folder, with a trailing slash, is proposed with the next request and
    // stored in the application.
    EXPECT_EQ(request.folder, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(theApp.m_strLastExportFolder, dir.path() + QLatin1Char('/'));

    // The current page exported: reloaded and rendered afterwards.
    SelectRow(1);
    prompts.files = {{dir.filePath(QStringLiteral("cur"))}};
    dlg->RunCommand(32777, true);
    // Exporting the current page reloads it exactly once, and it stays current.
    EXPECT_EQ(solidOf(shown)->loaded, loaded + 1);
    EXPECT_EQ(current(), shown);
}

namespace {

// The program's real file dialogs; message boxes stay scripted.
class RealFileDialogs : public prompts::Answerer {
public:
    // Installs itself as the prompts' answerer for its lifetime and puts the scripted one back on
    // destruction. It must therefore be created after the scripted prompts and outlive every
    // dialog the test drives.
    explicit RealFileDialogs(ScriptedPrompts& scripted) : m_scripted(scripted) { prompts::setAnswerer(this); }
    ~RealFileDialogs() override { prompts::setAnswerer(&m_scripted); }
    int messageBox(QWidget* parent, const prompts::Message& message) override
    {
        return m_scripted.messageBox(parent, message);
    }
    // Only file requests reach the program's real widget dialogs. Message boxes and colours still
    // go to the scripted prompts, so the tests can go on checking prompts.messages.
    QStringList file(QWidget* parent, const prompts::FileRequest& request) override
    {
        return m_real.file(parent, request);
    }
    QColor color(QWidget* parent, const QColor& initial) override
    {
        return m_scripted.color(parent, initial);
    }

private:
    ScriptedPrompts& m_scripted;
    WidgetPrompts m_real;
};

// Types text into a widget key by key, as the keyboard gives it (letters of any script).
void typeKeys(QWidget* w, const QString& text)
{
    // Sends each character as a key click carrying its text, so any script arrives as typed text.
    // ASCII characters also carry a key code, while others carry Key_unknown.
    for (const QChar c : text) {
        // Qt's key codes of the printable ASCII characters are their upper-case codes.
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

} // namespace

// The name typed into the export's save dialog keeps a JPEG extension in any letter case; any other
// name gets ".jpg".
TEST_F(PageList, ExportKeepsTheJpegExtensionTypedInTheDialog)
{
    OpenPages({QStringLiteral("a")});
    dlg->show();
    QTemporaryDir dir;
    // The save dialog opens in the last export folder, so every file a case writes lands in this
    // temporary folder.
    theApp.m_strLastExportFolder = dir.path() + QLatin1Char('/'); // where the last export went
    RealFileDialogs dialogs(prompts);
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"单页 测试.JPG", "单页 测试.JPG"}, {"封面.jpeg", "封面.jpeg"},
        {"内页.JpEg", "内页.JpEg"},         {"第二页.Jpg", "第二页.Jpg"},
        {"无扩展名", "无扩展名.jpg"},       {"备份.jpg.bak", "备份.jpg.bak.jpg"},
    };
    QStringList written;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString());
        SelectRow(0);
        auto answer = AnswerModal<QFileDialog>([&](QFileDialog* d) {
            // The name field is found by its object name in the non-native dialog. If it is
            // missing, the dialog stays visible and is rejected below.
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name) {
                EXPECT_EQ(name->text(), QStringLiteral("a")); // the page's name proposed
                // Selects all first, so the typed name replaces the page name that was proposed.
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                typeKeys(name, typed);
                EXPECT_EQ(name->text(), typed);
                QTest::keyClick(name, Qt::Key_Return);
            }
            // Still visible after Return means the name was not taken. Rejecting the dialog keeps
            // the command from waiting on it forever.
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog did not take a typed name";
                d->reject();
            }
        });
        // Picks the export command from page 0's menu, as a user would.
        ChoosePageMenu(*dlg, 0, 32777);
        ASSERT_TRUE(answer->answered);
        EXPECT_EQ(prompts.messages.last().text.toStdString(), "导出完成!");
        written << QString::fromUtf8(c.written);
        const QString path = dir.filePath(written.last());
        // The same 300-dpi JFIF density bytes as in the scripted export test.
        EXPECT_EQ(readAll(path).mid(13, 5), QByteArray::fromHex("01012c012c"));
        EXPECT_EQ(QImageReader(path).size(), QSize(2362, 1181));
    }
    // Nothing else was written (no name with ".jpg" added after a typed extension).
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    written.sort();
    // Compared as joined strings, so a mismatch prints both lists in full.
    EXPECT_EQ(files.join(QLatin1Char('|')).toStdString(), written.join(QLatin1Char('|')).toStdString());
}

// Exporting onto a picture that is there already asks first, about the file the export writes:
// the name as typed or as suggested, with ".jpg" added. 否 keeps the picture and the dialog; 是
// replaces it. What is not a regular file is not exported over, and the dialog says why.
TEST_F(PageList, ExportAsksAboutTheFileThatIsWritten)
{
    OpenPages({QStringLiteral("覆盖 测试"), QStringLiteral("第二页")});
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QTemporaryDir dir;
    theApp.m_strLastExportFolder = dir.path() + QLatin1Char('/');
    RealFileDialogs dialogs(prompts);
    const QString file = dir.filePath(QStringLiteral("覆盖 测试.jpg"));
    // Exports page `row` through the page menu: `typed` into the real dialog's name field (none:
    // its suggestion taken with Enter); a box over the dialog answered with `button`.
    const auto exportPage = [&](int row, const QString& typed, const QString& button = QString()) {
        // A button to press means a question box is expected over the file dialog, and it is
        // answered with that button.
        const auto box = button.isNull() ? nullptr : realdialogs::AnswerBoxOverFileDialog(button);
        const auto dialog = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView*, QLineEdit* name) {
            if (!typed.isEmpty()) {
                usermouse::Click(name);
                QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                realdialogs::TypeKeys(name, typed);
            }
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        });
        ChoosePageMenu(*dlg, row, 32777);
        EXPECT_TRUE(dialog->answered);
        if (box) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return box->answer->answered; }, 5000));
        }
        return box;
    };

    exportPage(0, QString()); // the page's name suggested
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("导出完成!"));
    const QByteArray first = readAll(file);
    ASSERT_FALSE(first.isEmpty());
    // The second page, 2000 x 1000 as well but red all over, under the first one's name.
    album()->m_listPages.at(1)->m_listObjects.append(new SolidObj(Qt::red, 0, 0, 2000, 1000));
    // Whether typed bare or with ".jpg", the name leads to the same file, and the question must
    // name that file.
    for (const QString& typed : {QStringLiteral("覆盖 测试"), QStringLiteral("覆盖 测试.jpg")}) {
        SCOPED_TRACE(typed.toStdString());
        const auto kept = exportPage(1, typed, QStringLiteral("否"));
        EXPECT_TRUE(kept->text.startsWith(QStringLiteral("覆盖 测试.jpg"))) << kept->text.toStdString();
        EXPECT_TRUE(kept->dialogStayed);
        // After the answer that keeps the picture, the old file stays byte for byte and no
        // completion message is added.
        EXPECT_EQ(readAll(file), first);
        EXPECT_EQ(prompts.messages.size(), 1); // nothing was exported
    }
    // The first page again, its name suggested.
    const auto askedAgain = exportPage(0, QString(), QStringLiteral("否"));
    EXPECT_TRUE(askedAgain->text.startsWith(QStringLiteral("覆盖 测试.jpg")));
    EXPECT_EQ(prompts.messages.size(), 1);

    // This time the answer replaces the file. The new export is the red page, so the file changes
    // and its middle pixel is red.
    const auto replaced = exportPage(1, QStringLiteral("覆盖 测试"), QStringLiteral("是"));
    EXPECT_FALSE(replaced->dialogStayed);
    EXPECT_EQ(prompts.messages.size(), 2);
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("导出完成!"));
    EXPECT_NE(readAll(file), first);
    const QRgb middle = QImageReader(file).read().pixel(1000, 500);
    // Loose bounds per channel, because JPEG does not keep exact colours.
    EXPECT_TRUE(qRed(middle) > 240 && qGreen(middle) < 16 && qBlue(middle) < 16) << std::hex << middle;

    // A FIFO of the name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("管道.jpg"))).constData(), 0644), 0);
    const auto refused = exportPage(1, QStringLiteral("管道"), QStringLiteral("确定"));
    EXPECT_EQ(refused->text, QStringLiteral("管道.jpg\n") + CheckedFile::NotAFileMessage());
    EXPECT_TRUE(refused->dialogStayed);
    EXPECT_EQ(refused->fieldAfter, QStringLiteral("管道"));
    EXPECT_EQ(prompts.messages.size(), 2);
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(dir.filePath(QStringLiteral("管道.jpg"))).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A folder's path typed or pasted into the export's name field + Enter is entered, and the field
// gets back the page's name, all of it selected: the name typed next is exported into that folder.
TEST_F(PageList, AFolderTypedIntoTheExportDialogTakesTheNextNameThere)
{
    OpenPages({QStringLiteral("台历封面")});
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("导出")));
    const QString folder = root.filePath(QStringLiteral("导出"));
    RealFileDialogs dialogs(prompts);
    // The folder's path is given twice: once typed key by key and once pasted from the clipboard.
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "pasted" : "typed");
        // Reset on each pass, so both passes start their dialog in the temporary root.
        theApp.m_strLastExportFolder = dir.path() + QLatin1Char('/');
        QString fieldThere;
        bool allSelected = false;
        const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView*, QLineEdit* name) {
            usermouse::Click(name);
            QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            if (paste) {
                QApplication::clipboard()->setText(folder);
                QTest::keyClick(d->windowHandle(), Qt::Key_V, Qt::ControlModifier);
            } else {
                realdialogs::TypeKeys(name, folder);
            }
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
            // Waits up to 20 seconds for the dialog to enter the folder that was given.
            EXPECT_TRUE(QTest::qWaitFor([&] { return d->directory().absolutePath() == folder; }, 20000));
            // The field must hold the page's name again with all of it selected, so the name typed
            // next replaces it.
            fieldThere = name->text();
            allSelected = name->selectedText() == name->text();
            realdialogs::TypeKeys(name, QStringLiteral("导出 台历封面 测试"));
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        });
        ChoosePageMenu(*dlg, 0, 32777);
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(fieldThere.toStdString(), "台历封面");
        EXPECT_TRUE(allSelected);
        EXPECT_EQ(prompts.messages.last().text.toStdString(), "导出完成!");
        // The export lands inside the folder and nothing is written in the root.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("导出 台历封面 测试.jpg")});
        EXPECT_TRUE(root.entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Removed so the second pass starts with an empty folder.
        ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("导出 台历封面 测试.jpg"))));
    }
}

TEST_F(PageList, ExportFailureIsReported)
{
    OpenPages({QStringLiteral("a")});
    QTemporaryDir dir;
    SelectRow(0);
    // The folders on this path do not exist, so the write fails and its reason is reported below
    // the path.
    const QString path = dir.filePath(QStringLiteral("missing/folder/x.jpg"));
    prompts.files = {{path}};
    dlg->RunCommand(32777, true);
    ASSERT_EQ(prompts.messages.size(), 1);
    // The writer's reason below the path.
    EXPECT_EQ(prompts.messages[0].text.toStdString(),
              (QStringLiteral("导出失败!\n") + path + QStringLiteral("\n无法为此文件创建临时文件 ") + path +
               QStringLiteral(": 文件夹不存在"))
                  .toStdString());
    EXPECT_EQ(prompts.messages[0].icon, prompts::Error);

    prompts.files = {}; // cancelled: nothing at all
    dlg->RunCommand(32777, true);
    EXPECT_EQ(prompts.messages.size(), 1);
}

TEST_F(PageList, ExportOverAReadOnlyFileIsRefusedAndTheFileStays)
{
    OpenPages({QStringLiteral("a")});
    QTemporaryDir dir;
    SelectRow(0);
    const QString path = dir.filePath(QStringLiteral("kept.jpg"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older export");
    }
    // The file is made read-only. The export must refuse it, keep its content and leave no
    // temporary file beside it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    prompts.files = {{path}};
    dlg->RunCommand(32777, true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("导出失败!\n") + path + QStringLiteral("\n文件为只读，不能覆盖!"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
    EXPECT_EQ(readAll(path), QByteArray("an older export"));
    // Only the original file is in the folder; a temporary file left by a failed write would show
    // up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.jpg")});
}

TEST_F(PageList, PrintCommandRunsTheLayoutPrint)
{
    OpenPages({QStringLiteral("a")});
    SelectRow(0);
    // The layout print starts with the sheet composer; cancelled, nothing is printed.
    auto composer = AnswerModal<CDlgPrintPreview>(
        [](CDlgPrintPreview* c) { qobject_cast<QPushButton*>(c->GetDlgItem(2))->click(); });
    // The print command reports that it ran. Its sheet composer is answered with button 2
    // (cancel), so no sheet items are collected.
    EXPECT_TRUE(dlg->RunCommand(32779, true));
    EXPECT_TRUE(composer->answered);
    EXPECT_TRUE(dlg->m_listSheetItems.isEmpty());
}

TEST_F(PageList, AddInnerPageNeedsADesign)
{
    // No design is open here, so adding a page answers with a message only.
    dlg->RunCommand(1303, false);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("无法执行指定操作!"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
}

TEST_F(PageList, AddInnerPageStartsFromTheCurrentPage)
{
    OpenPages({QStringLiteral("a")});
    // A page of 2100 x 2970 units, with all four cut lines at 30 units, should appear in the
    // dialog as 21, 29.7 and 0.3 cm.
    current()->m_wi = 2100;
    current()->m_hei = 2970;
    current()->m_cutline_l = current()->m_cutline_t = current()->m_cutline_r = current()->m_cutline_b = 30;
    auto answer = AnswerModal<CDlgNewCover>([](CDlgNewCover* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("增加内页"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1033))->text(), QStringLiteral("21"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1034))->text(), QStringLiteral("29.7"));
        for (int id : {1363, 1218, 1217, 1219})
            EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(id))->text(), QStringLiteral("0.3")) << id;
        EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1032))->text(), QString());
        EXPECT_EQ(qobject_cast<QPushButton*>(d->GetDlgItem(1))->text(), QStringLiteral("新建"));
        EXPECT_FALSE(d->GetDlgItem(1366)->isVisible());
        EXPECT_TRUE(d->GetDlgItem(1296)->isVisible());
        // Edit 1219 holds the bottom cut line: 0.5 cm becomes 50. Clearing box 1296 gives
        // m_showcenterline 0.
        qobject_cast<QLineEdit*>(d->GetDlgItem(1219))->setText(QStringLiteral("0.5"));
        qobject_cast<QCheckBox*>(d->GetDlgItem(1296))->setChecked(false);
        FillPageDialog(d, QStringLiteral("新页"), QString(), QString());
    });
    CPageObj* before = current();
    dlg->RunCommand(1303, false);
    ASSERT_TRUE(answer->answered);
    ASSERT_EQ(album()->m_listPages.size(), 2);
    CPageObj* added = album()->m_listPages[1];
    EXPECT_EQ(current(), added);
    EXPECT_EQ(added->m_name, QStringLiteral("新页"));
    EXPECT_EQ(added->m_wi, 2100);
    EXPECT_EQ(added->m_hei, 2970);
    EXPECT_EQ(added->m_cutline_l, 30);
    EXPECT_EQ(added->m_cutline_t, 30);
    EXPECT_EQ(added->m_cutline_r, 30);
    EXPECT_EQ(added->m_cutline_b, 50);
    EXPECT_EQ(added->m_showcenterline, 0);
    // The added page is tagged "albumpage" and sits after the current page.
    EXPECT_EQ(added->m_pagetypetag, QStringLiteral("albumpage"));
    EXPECT_EQ(listedPages(), album()->m_listPages);
    EXPECT_EQ(solidOf(before)->freed, 0); // the previous page keeps its images
}

TEST_F(PageList, AddInnerPageByDesignKind)
{
    TempInstall install;
    // The catalogue gives size tag pbs the type "single" and pbd the type "double".
    install.setCatalogue(QStringLiteral("<root><sizeinfo><pbs m_type=\"single\"/><pbd m_type=\"double\"/>"
                                        "</sizeinfo></root>"));
    const struct {
        const char* kind;
        const char* albumTag;
        const char* designTag;
        int added;
        bool defaultsOnLastTwo;
    } cases[] = {
        {"album", "pbs", "", 1, false},     {"photobook", "pbs", "", 4, true},
        {"photobook", "", "pbs", 4, true}, // an opened design knows its size from its descriptor
        {"photobook", "pbd", "", 2, false}, {"photobook", "nowhere", "", 2, false},
        {"photobook", "", "", 2, false},    {"calendar", "pbs", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.albumTag << " " << c.designTag);
        // A fresh window for each case, so pages from earlier cases do not carry over.
        dlg.reset();
        dlg = std::make_unique<TestDlg>();
        OpenPages({QStringLiteral("a")}, QString::fromLatin1(c.kind));
        album()->m_strSizeInfoTag = QString::fromLatin1(c.albumTag);
        dlg->m_view.m_pDesign->m_sizeinfotag = QString::fromLatin1(c.designTag);
        current()->m_cutline_l = 40;
        auto answer = AnswerModal<CDlgNewCover>([](CDlgNewCover* d) {
            qobject_cast<QCheckBox*>(d->GetDlgItem(1296))->setChecked(false);
            FillPageDialog(d, QStringLiteral("内页"), QString(), QString());
        });
        dlg->RunCommand(1303, false);
        ASSERT_TRUE(answer->answered);
        ASSERT_EQ(album()->m_listPages.size(), 1 + c.added);
        EXPECT_EQ(listedPages(), album()->m_listPages);
        if (c.added) {
            EXPECT_EQ(current(), album()->m_listPages.last());
        }
        for (int i = 1; i <= c.added; ++i) {
            const CPageObj* p = album()->m_listPages[i];
            // With four pages added, pages 3 and 4 (i > 2) carry the defaults and the first two
            // carry the dialog's values.
            const bool defaults = c.defaultsOnLastTwo && i > 2;
            EXPECT_EQ(p->m_name, QStringLiteral("内页"));
            EXPECT_EQ(p->m_wi, 2000);
            EXPECT_EQ(p->m_cutline_l, defaults ? 0 : 40) << i;
            EXPECT_EQ(p->m_showcenterline, defaults ? 1 : 0) << i;
        }
    }
}

TEST_F(PageList, CancellingTheAddPageDialogAddsNothing)
{
    OpenPages({QStringLiteral("a")});
    auto answer = AnswerModal<CDlgNewCover>(
        [](CDlgNewCover* d) { qobject_cast<QPushButton*>(d->GetDlgItem(2))->click(); });
    dlg->RunCommand(1303, false);
    ASSERT_TRUE(answer->answered);
    // Cancelling leaves the single page and adds nothing.
    EXPECT_EQ(album()->m_listPages.size(), 1);
}

TEST_F(PageList, NoItemOutlivesItsPage)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    QTemporaryDir dir;
    // A failed open keeps the design and its list.
    const QString bad = dir.filePath(QStringLiteral("bad.lkc"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Content that is not a design makes the open fail.
    f.write("not a design");
    f.close();
    prompts.answers = {prompts::IdCancel};
    prompts.files = {{bad}};
    dlg->OnOpenDesign();
    // After the failed open, the list still matches the album item for item.
    EXPECT_EQ(listedPages(), album()->m_listPages);

    // A good open replaces it with the new album's pages.
    const QString good = dir.filePath(QStringLiteral("good.lkc"));
    {
        // Builds and saves a three-page design to a file. Its pages are deleted after saving,
        // because the album lives on the stack.
        CDesignObj design;
        CAlbumObj other;
        design.m_pAlbum = &other;
        other.AddPage(QStringLiteral("x"), 1000, 1000);
        other.AddPage(QStringLiteral("y"), 1000, 1000);
        other.AddPage(QStringLiteral("z"), 1000, 1000);
        ASSERT_TRUE(SaveDesignFile(good, design));
        other.DeleteAllPages();
    }
    prompts.answers = {prompts::IdCancel};
    prompts.files = {{good}};
    dlg->OnOpenDesign();
    // The good open replaces every row with the new album's pages.
    EXPECT_EQ(labels(), QStringList({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(listedPages(), album()->m_listPages);
}

namespace {

// An object whose loader asks the user something, from whichever thread loads it.
class AskingObj : public SolidObj {
public:
    AskingObj() : SolidObj(Qt::green, 0, 0, 10, 10) {}
    void LoadResources() override
    {
        SolidObj::LoadResources();
        // Asks through prompts from whichever thread LoadResources runs on. The answer is kept so
        // the test can see the question came back.
        answer = prompts::messageBox(QStringLiteral("?"), QStringLiteral("loader"));
    }
    int answer = 0;
};

} // namespace

TEST_F(PageList, ShowingAPageLoadsEveryObjectOnceEvenWhenALoaderAsks)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    CPageObj* b = album()->m_listPages[1];
    QList<SolidObj*> solids;
    // Forty objects, of which those at i = 3, 13, 23 and 33 ask a question, so four questions are
    // expected.
    for (int i = 0; i < 40; ++i) {
        auto* o = i % 10 == 3 ? new AskingObj : new SolidObj(Qt::red, i * 10, 0, 10, 10);
        solids.append(o);
        b->m_listObjects.append(o);
    }
    SelectRow(1);
    dlg->ShowPageInView();
    EXPECT_EQ(current(), b);
    // Each object is loaded exactly once, including those whose loader asked.
    for (SolidObj* o : solids)
        EXPECT_EQ(o->loaded, 1);
    int asked = 0;
    for (const prompts::Message& m : prompts.messages)
        asked += m.caption == QStringLiteral("loader");
    EXPECT_EQ(asked, 4);
    // The asking object gets the answer IdOk back.
    EXPECT_EQ(static_cast<AskingObj*>(solids[3])->answer, prompts::IdOk);
}

// ---- Page sizes: no larger than a 300-dpi export and print can make

namespace {

// The refusal for a side longer than 554.57 cm, the largest a 65500-pixel side at 300 dpi allows.
const QString kSideTooLong =
    QStringLiteral("页面的宽度和高度不能超过554.57厘米!\n按300dpi导出和打印时，页面的每一边最多65500像素。");
// The refusal for a page whose 300-dpi picture would exceed 268435456 (2^28) pixels.
const QString kTooLarge =
    QStringLiteral("页面太大!\n按300dpi导出和打印时，页面最多268435456像素（宽×高），例如138.72×138.72厘米。");
// The refusal for a cut line or spine outside ±554.57 cm.
const QString kLengthTooLong = QStringLiteral("出血线距离和书脊厚度必须在-554.57到554.57厘米之间!");
const QString kNotPositive = QStringLiteral("页面的宽度和高度必须大于0!");

// An edit's id and the text typed into it.
struct Typed {
    int id;
    const char* text;
};

/// Types each value into its edit of the page dialog and clicks its OK button, as a user does.
void TypeAndOk(CDlgNewCover* d, const std::vector<Typed>& typed)
{
    for (const Typed& t : typed)
        userkeys::Retype(qobject_cast<QLineEdit*>(d->GetDlgItem(t.id)), QString::fromLatin1(t.text));
    usermouse::Click(d->GetDlgItem(1));
}

/// Everything the page commands may change of a page, as text.
QString PageState(const CPageObj* p)
{
    QString s = QStringLiteral("%1 %2x%3 cut %4,%5,%6,%7 spine %8 centre %9")
                    .arg(p->m_name)
                    .arg(p->m_wi)
                    .arg(p->m_hei)
                    .arg(p->m_cutline_l)
                    .arg(p->m_cutline_t)
                    .arg(p->m_cutline_r)
                    .arg(p->m_cutline_b)
                    .arg(p->m_spine_wi)
                    .arg(p->m_showcenterline);
    for (const CDrawObj* o : p->m_listObjects)
        s += QStringLiteral(" | %1,%2 %3x%4 p %5,%6 %7x%8")
                 .arg(o->m_xoffset)
                 .arg(o->m_yoffset)
                 .arg(o->m_wi)
                 .arg(o->m_hei)
                 .arg(o->m_pxoffset)
                 .arg(o->m_pyoffset)
                 .arg(o->m_pwi)
                 .arg(o->m_phei);
    return s;
}

// JPEG does not keep colours exactly, so a pixel counts as matching when each channel is within 24
// of the wanted one.
bool near(QRgb pixel, QRgb wanted)
{
    return std::abs(qRed(pixel) - qRed(wanted)) < 24 && std::abs(qGreen(pixel) - qGreen(wanted)) < 24 &&
           std::abs(qBlue(pixel) - qBlue(wanted)) < 24;
}

} // namespace

// The longest side a page may have is the one whose 300-dpi picture is 65500 pixels (554.57 cm):
// the JPEG writer refuses more, for an export as for the picture a print job embeds. The largest
// picture is 2^28 pixels (138.72 cm square; 250 x 76.97 cm is 29527 x 9090 pixels, 76.98 cm would
// be 9092). One unit beyond either is refused, the dialog stays open with the refused edit in
// focus, and the page keeps what it was. (Typed centimetres become tenths of a millimetre as a
// float times 100, truncated: 138.73 is 138.729996 as a float and gives 13872, so the edges are
// tested where one unit more is typed exactly.)
TEST_F(PageList, PropertiesKeepPageSizesWithinWhatExportAndPrintCanMake)
{
    // Each case lists what is typed, the message expected (empty when taken), the edit that must
    // have focus after a refusal, and what is stored when taken. For example, 250 x 76.97 cm gives
    // 29527 x 9090 pixels, under 2^28, and is taken.
    const struct {
        const char* name;
        const char* type;
        std::vector<Typed> typed;
        QString message; // empty: taken
        int focus;       // the edit in focus after a refusal
        std::array<int32_t, 5> stored; // taken: width, height, top and bottom cut line, spine
    } cases[] = {
        {"a width no page can hold", "albumpage", {{1033, "99999999"}}, kSideTooLong, 1033, {}},
        {"one unit over the longest width", "albumpage", {{1033, "554.58"}}, kSideTooLong, 1033, {}},
        {"one unit over the longest height", "albumpage", {{1034, "554.58"}}, kSideTooLong, 1034, {}},
        {"less than a tenth of a millimetre", "albumpage", {{1033, "0.001"}}, kNotPositive, 1033, {}},
        {"one unit over the largest picture", "albumpage", {{1033, "250"}, {1034, "76.98"}}, kTooLarge, 1033,
         {}},
        {"a cut line one unit over", "albumpage", {{1363, "554.58"}}, kLengthTooLong, 1363, {}},
        {"a cut line one unit under", "albumpage", {{1219, "-554.58"}}, kLengthTooLong, 1219, {}},
        {"a cut line no page can hold", "albumpage", {{1217, "1e30"}}, kLengthTooLong, 1217, {}},
        {"a spine one unit over", "albumcover", {{1366, "554.58"}}, kLengthTooLong, 1366, {}},
        {"the largest square picture", "albumpage", {{1033, "138.72"}, {1034, "138.72"}}, {}, 0,
         {13872, 13872, 0, 0, 0}},
        {"the largest picture", "albumpage", {{1033, "250"}, {1034, "76.97"}}, {}, 0, {25000, 7697, 0, 0, 0}},
        {"the longest cut lines", "albumpage", {{1218, "-554.57"}, {1219, "554.57"}}, {}, 0,
         {2000, 1000, -55457, 55457, 0}},
        {"the longest spine", "albumcover", {{1366, "554.57"}}, {}, 0, {2000, 1000, 0, 0, 55457}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so every case starts from page b at 2000 x 1000.
        dlg.reset();
        dlg = std::make_unique<TestDlg>();
        dlg->resize(1200, 800);
        OpenPages({QStringLiteral("a"), QStringLiteral("b")});
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        CPageObj* page = album()->m_listPages[1];
        // The cover tag makes the dialog show the spine edit 1366 that the spine cases type into.
        page->m_pagetypetag = QString::fromLatin1(c.type);
        const QString before = PageState(page);
        const qsizetype messages = prompts.messages.size();

        bool stayedOpen = false;
        QString focus; // the dialog is gone when the command returns
        auto answer = AnswerModal<CDlgNewCover>([&](CDlgNewCover* d) {
            TypeAndOk(d, c.typed);
            stayedOpen = d->isVisible();
            if (d->focusWidget())
                focus = d->focusWidget()->objectName();
            if (stayedOpen)
                usermouse::Click(d->GetDlgItem(2)); // 取消
        });
        // Opens the properties of page 1 through its menu, as a user would.
        ChoosePageMenu(*dlg, 1, 32775);
        ASSERT_TRUE(answer->answered);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(prompts.messages.size(), messages);
            EXPECT_EQ((std::array<int32_t, 5>{page->m_wi, page->m_hei, page->m_cutline_t, page->m_cutline_b,
                                              page->m_spine_wi}),
                      c.stored);
            continue;
        }
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(prompts.messages.size(), messages + 1);
        EXPECT_EQ(prompts.messages.last().text, c.message);
        EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Information!"));
        EXPECT_EQ(prompts.messages.last().icon, prompts::Information);
        // The edits' object names are their ids, so the focused edit is compared by number.
        EXPECT_EQ(focus, QString::number(c.focus));
        // A refusal must leave everything PageState records exactly as it was.
        EXPECT_EQ(PageState(page).toStdString(), before.toStdString());
    }
}

// The longest page taken exports whole: 554.57 x 1 cm is 65500 x 118 pixels, drawn to its far end.
TEST_F(PageList, TheLongestPageTakenExports)
{
    OpenPages({QStringLiteral("a"), QStringLiteral("b")});
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    CPageObj* page = album()->m_listPages[1];
    // Red from pixel 64960 to beyond the longest page's end (its shown rectangle is not rescaled).
    page->m_listObjects.append(new SolidObj(Qt::red, 55000, 0, 600, 100));
    auto answer = AnswerModal<CDlgNewCover>(
        [](CDlgNewCover* d) { TypeAndOk(d, {{1033, "554.57"}, {1034, "1"}}); });
    ChoosePageMenu(*dlg, 1, 32775);
    ASSERT_TRUE(answer->answered);
    // 554.57 cm is 55457 units; times 300 / 254 that is 65500.4, so 65500 pixels. 1 cm is 100
    // units, or 118 pixels.
    ASSERT_EQ(page->m_wi, 55457);
    ASSERT_EQ(page->m_hei, 100);
    EXPECT_TRUE(prompts.messages.isEmpty());

    QTemporaryDir dir;
    prompts.files = {{dir.filePath(QStringLiteral("longest"))}};
    ChoosePageMenu(*dlg, 1, 32777);
    ASSERT_FALSE(prompts.messages.isEmpty());
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("导出完成!"));
    const QImage img = QImageReader(dir.filePath(QStringLiteral("longest.jpg"))).read();
    ASSERT_EQ(img.size(), QSize(65500, 118));
    // The last column is red, so the page is drawn to its far end. Column 64950, just before the
    // red starts at 64960, is still white.
    EXPECT_TRUE(near(img.pixel(65499, 59), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(img.pixel(64950, 59), qRgb(255, 255, 255)));
}

// The add-page dialog takes the same sizes: the tallest page is added and exports, one unit more
// (or a picture too large, or a cut line too long) adds nothing.
TEST_F(PageList, AddInnerPageKeepsPageSizesWithinWhatExportAndPrintCanMake)
{
    // Each case lists what is typed and the message expected, with an empty message meaning the
    // page is added.
    const struct {
        const char* name;
        std::vector<Typed> typed;
        QString message; // empty: added
    } cases[] = {
        {"one unit over the longest width", {{1033, "554.58"}}, kSideTooLong},
        {"a height no page can hold", {{1034, "99999999"}}, kSideTooLong},
        {"one unit over the largest picture", {{1033, "76.98"}, {1034, "250"}}, kTooLarge},
        {"a cut line one unit under", {{1363, "-554.58"}}, kLengthTooLong},
        {"the tallest page", {{1033, "1"}, {1034, "554.57"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.reset();
        dlg = std::make_unique<TestDlg>();
        dlg->resize(1200, 800);
        OpenPages({QStringLiteral("a")});
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->UpdateDialogControls(); // the idle update enables the button once a design is open
        const qsizetype messages = prompts.messages.size();
        bool stayedOpen = false;
        auto answer = AnswerModal<CDlgNewCover>([&](CDlgNewCover* d) {
            TypeAndOk(d, c.typed);
            stayedOpen = d->isVisible();
            if (stayedOpen)
                usermouse::Click(d->GetDlgItem(2)); // 取消
        });
        // Adds the page through the button with id 1303, as a user would.
        usermouse::Click(item<QPushButton>(1303));
        ASSERT_TRUE(answer->answered);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(prompts.messages.size(), messages + 1);
            EXPECT_EQ(prompts.messages.last().text, c.message);
            EXPECT_EQ(album()->m_listPages.size(), 1);
            EXPECT_EQ(list()->count(), 1);
            continue;
        }
        EXPECT_FALSE(stayedOpen);
        ASSERT_EQ(album()->m_listPages.size(), 2);
        CPageObj* added = album()->m_listPages[1];
        // 1 x 554.57 cm is stored as 100 x 55457 units, which exports as 118 x 65500 pixels.
        EXPECT_EQ(added->m_wi, 100);
        EXPECT_EQ(added->m_hei, 55457);

        // Exported in bands of rows, joined into one file 65500 rows tall.
        QTemporaryDir dir;
        prompts.files = {{dir.filePath(QStringLiteral("tallest"))}};
        ChoosePageMenu(*dlg, 1, 32777);
        EXPECT_EQ(prompts.messages.last().text, QStringLiteral("导出完成!"));
        const QImage img = QImageReader(dir.filePath(QStringLiteral("tallest.jpg"))).read();
        ASSERT_EQ(img.size(), QSize(118, 65500));
        // The bottom row of the joined file is present and white, so the bands reach the page's
        // end.
        EXPECT_TRUE(near(img.pixel(59, 65499), qRgb(255, 255, 255)));
    }
}
