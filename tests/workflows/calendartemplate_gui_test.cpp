// A calendar from the sample library, built through the wizard in the real main window, whose
// pages are changed to other library pages through the template panel: each page keeps its month,
// in the design just built as in one saved and opened again.
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "document/designfile.h"
#include "document/designobj.h"
#include "mainwindow/mainwindowfixture.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawsealobj.h"
#include "panels/dlgchildtemplate.h"
#include "panels/listboxmenulike.h"
#include "support/usermouse.h"
#include "support/windowsandbox.h"
#include "wizardfixture.h"
#include "workflows/dlgnewdsgbase.h"

namespace {

using namespace wiztest;

class CalendarTemplate : public SampleLibrarySuite<> {
protected:
    void SetUp() override
    {
        SampleLibrarySuite::SetUp();
        if (HasFatalFailure())
            return;
        dlg = std::make_unique<CTALVORDlg>();
        dlg->resize(1400, 900);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    void TearDown() override { dlg.reset(); }

    /// Lets the window's idle update run, as it does between two actions of the user.
    static void Idle() { QTest::qWait(20); }

    static void DoubleClickRow(QListWidget* list, int row)
    {
        ASSERT_LT(row, list->count());
        list->doItemsLayout();
        list->scrollToItem(list->item(row));
        usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());
        Idle();
    }

    /// The wizard from the window's button: the calendar category, its first template, two of the
    /// sample photos. The wizard is only the way to the calendar here; it is driven as the wizard's
    /// own tests drive it.
    void BuildCalendar()
    {
        ModalWatchdog watchdog(60000);
        ModalScript<CDlgNewDsgBase> script([&](CDlgNewDsgBase* w) {
            CListBoxMenuLike* products = &w->m_dlgSelDsg.m_listCategory;
            int calendar = -1;
            for (int i = 0; i < products->count(); ++i)
                calendar = products->GetText(i) == QStringLiteral("台历") ? i : calendar;
            ASSERT_GE(calendar, 0);
            wiztest::ClickRow(products, calendar);
            ClickButton(w->GetDlgItem(1265));
            ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
            wiztest::ClickRow(w->m_dlgLeibie.m_listTemplates, 0);
            ClickButton(w->GetDlgItem(1265));
            ClickButton(w->GetDlgItem(1265));
            QStringList photos;
            for (const char* name : {"portrait.jpg", "landscape.jpg"})
                photos << s_install->path(QStringLiteral("sample/") + QLatin1String(name));
            prompts.files.push_back(photos);
            ClickButton(w->m_dlgAddPhoto.GetDlgItem(1022));
            ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgAddPhoto.IsLoadingThumbnails(); }, 10000));
            ClickButton(w->GetDlgItem(1));
        });
        Idle();
        usermouse::Click(dlg->GetDlgItem(1264));
        ASSERT_TRUE(script.ran());
        ASSERT_NE(dlg->m_view.m_pDesign, nullptr);
        ASSERT_EQ(dlg->m_view.m_pDesign->m_dsgtypetag, QStringLiteral("calendar"));
    }

    /// The month parts of a page: the material file of each month block.
    static QStringList Months(const CPageObj* page)
    {
        QStringList months;
        for (const CDrawObj* o : page->m_listObjects) {
            const auto* seal = dynamic_cast<const CDrawSealObj*>(o);
            if (seal && seal->m_typemask == 1)
                months << seal->m_strFilePath;
        }
        return months;
    }
    static int CountOfKind(const CPageObj* page, int typemask)
    {
        int n = 0;
        for (const CDrawObj* o : page->m_listObjects) {
            const auto* seal = dynamic_cast<const CDrawSealObj*>(o);
            n += seal && seal->m_typemask == typemask ? 1 : 0;
        }
        return n;
    }

    /// Shows page `row` of the page list, then swaps it, through the template tab, for library page
    /// `libraryRow` of the first category. Returns the library page's file name.
    QString SwapPage(int row, int libraryRow)
    {
        auto* pages = qobject_cast<QListWidget*>(dlg->GetDlgItem(1000));
        EXPECT_NE(pages, nullptr);
        if (!pages)
            return {};
        DoubleClickRow(pages, row);
        CDlgChildTemplate& panel = dlg->m_dlgTemplate;
        usermouse::Click(dlg->GetDlgItem(1296));
        Idle();
        EXPECT_EQ(dlg->ShownPanel(), &panel);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.IsFilling(); }, 20000));
        QListWidget* list = panel.m_listItems;
        EXPECT_GT(list->count(), libraryRow);
        if (list->count() <= libraryRow)
            return {};
        const QString chosen = list->item(libraryRow)->text();
        DoubleClickRow(list, libraryRow);
        return chosen;
    }

    /// A calendar part as a design file keeps it: kind, material and both rectangles.
    struct Part {
        int kind;
        QString path;
        QList<int> rects; // object rectangle x, y, w, h, then picture rectangle x, y, w, h
        bool operator==(const Part&) const = default;
        friend void PrintTo(const Part& p, std::ostream* os)
        {
            *os << p.kind << ' ' << p.path.toStdString();
            for (int v : p.rects)
                *os << ' ' << v;
        }
    };
    static Part PartOf(const CDrawSealObj& o)
    {
        return {o.m_typemask,
                o.m_strFilePath,
                {o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei, o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei}};
    }
    /// The page's calendar parts in their order on the page.
    static QList<Part> CalendarParts(const CPageObj* page)
    {
        QList<Part> parts;
        for (const CDrawObj* o : page->m_listObjects) {
            const auto* seal = dynamic_cast<const CDrawSealObj*>(o);
            if (seal && seal->m_typemask >= 1 && seal->m_typemask <= 3)
                parts.append(PartOf(*seal));
        }
        return parts;
    }

    WindowSandbox m_sandbox;
    ScriptedPrompts prompts;
    std::unique_ptr<CTALVORDlg> dlg;
};

} // namespace

TEST_F(CalendarTemplate, ChangingThePageTemplateKeepsTheMonth)
{
    BuildCalendar();
    CAlbumObj* album = dlg->m_view.m_pAlbum;
    ASSERT_EQ(album->m_listPages.size(), 12);
    auto* pages = qobject_cast<QListWidget*>(dlg->GetDlgItem(1000));
    ASSERT_NE(pages, nullptr);
    CDlgChildTemplate& panel = dlg->m_dlgTemplate;

    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        DoubleClickRow(pages, row);
        CPageObj* before = dlg->m_view.m_pPage;
        ASSERT_EQ(before, album->m_listPages[row]);
        const QStringList months = Months(before);
        ASSERT_EQ(months.size(), 1);
        EXPECT_TRUE(
            months.first().endsWith(QStringLiteral("month%1.lkk").arg(row + 1, 2, 10, QLatin1Char('0'))))
            << months.first().toStdString();

        // The template tab, then a library page of the calendar's size (another one each time).
        usermouse::Click(dlg->GetDlgItem(1296));
        Idle();
        ASSERT_EQ(dlg->ShownPanel(), &panel);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.IsFilling(); }, 20000));
        QListWidget* list = panel.m_listItems;
        ASSERT_GT(list->count(), 1);
        const QString chosen = list->item(row % list->count())->text();
        DoubleClickRow(list, row % list->count());

        CPageObj* after = dlg->m_view.m_pPage;
        ASSERT_NE(after, before);
        EXPECT_EQ(after->m_strPageFile, chosen);
        EXPECT_EQ(album->m_listPages[row], after);
        // The page shows the month it showed, once, with its year and month background.
        EXPECT_EQ(Months(after), months);
        EXPECT_EQ(CountOfKind(after, 2), 1);
        EXPECT_EQ(CountOfKind(after, 3), 1);
        EXPECT_EQ(after->m_name, QStringLiteral("第%1页").arg(row + 1));
        // The library page's photos beside the month and the year, not under them.
        for (const CDrawObj* photo : after->m_listObjects) {
            if (!photo->IsPhotoObject())
                continue;
            const QRect frame(photo->m_xoffset, photo->m_yoffset, photo->m_wi, photo->m_hei);
            for (const CDrawObj* o : after->m_listObjects) {
                const auto* seal = dynamic_cast<const CDrawSealObj*>(o);
                if (seal && (seal->m_typemask == 1 || seal->m_typemask == 2)) {
                    EXPECT_FALSE(frame.intersects(QRect(o->m_xoffset, o->m_yoffset, o->m_wi, o->m_hei)));
                }
            }
        }
    }
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
}

// The mark of the product's decorations is not kept in the file: after the design is opened again,
// the month, the year and the month background still move to the new page, by their kind, after
// the library page's objects and where they were, as the marked ones do in the design just built.
TEST_F(CalendarTemplate, AReopenedCalendarKeepsItsMonthOnAPageSwap)
{
    BuildCalendar();
    QTemporaryDir out;
    const QString built = out.filePath(QStringLiteral("台历.lkc"));
    prompts.files = {{built}};
    mwtest::ChooseOpenSaveCommand(*dlg, 32855);
    ASSERT_TRUE(QFile::exists(built));

    // The design just built: its parts are marked and move once each.
    const int row = 2;
    const int libraryRow = 1;
    const QList<Part> parts = CalendarParts(dlg->m_view.m_pAlbum->m_listPages[row]);
    ASSERT_EQ(parts.size(), 3);
    const QString chosen = SwapPage(row, libraryRow);
    ASSERT_FALSE(chosen.isEmpty());
    const QList<Part> marked = CalendarParts(dlg->m_view.m_pPage);
    EXPECT_EQ(marked, parts);

    // The same swap on the design opened from its file.
    prompts.answers = {prompts::IdCancel}; // the built design is not saved first
    prompts.files = {{built}};
    mwtest::ChooseOpenSaveCommand(*dlg, 32854);
    CAlbumObj* album = dlg->m_view.m_pAlbum;
    ASSERT_EQ(album->m_listPages.size(), 12);
    const CPageObj* opened = album->m_listPages[row];
    ASSERT_EQ(CalendarParts(opened), parts);
    for (const CDrawObj* o : opened->m_listObjects)
        ASSERT_EQ(o->m_bFromProduct, 0);
    EXPECT_EQ(SwapPage(row, libraryRow), chosen);
    ASSERT_NE(dlg->m_view.m_pPage, opened);
    EXPECT_EQ(dlg->m_view.m_pPage->m_strPageFile, chosen);

    const QString swapped = out.filePath(QStringLiteral("换页.lkc"));
    prompts.files = {{swapped}};
    mwtest::ChooseOpenSaveCommand(*dlg, 32855);
    CDesignObj design;
    CAlbumObj read;
    design.m_pAlbum = &read;
    QString error;
    ASSERT_TRUE(LoadDesignFile(swapped, design, &error)) << error.toStdString();
    ASSERT_EQ(read.m_listPages.size(), 12);
    const CPageObj* page = read.m_listPages[row];
    EXPECT_EQ(page->m_name, QStringLiteral("第%1页").arg(row + 1));
    EXPECT_EQ(CalendarParts(page), marked);
    // Last on the page, in their order: drawn above the library page's objects.
    const qsizetype count = page->m_listObjects.size();
    ASSERT_GE(count, 3);
    QList<Part> last;
    for (qsizetype i = count - 3; i < count; ++i) {
        const auto* seal = dynamic_cast<const CDrawSealObj*>(page->m_listObjects[i]);
        ASSERT_NE(seal, nullptr);
        last.append(PartOf(*seal));
    }
    EXPECT_EQ(last, parts);
    read.DeleteAllPages();
    ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.last().text.toStdString();
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("是否保存当前设计?"));
}
