// The wizard's page-count step and the custom photo-book page's page types, on the sample library.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include "wizardfixture.h"
#include "workflows/dlgnewdsgbase.h"

namespace {

using namespace wiztest;

class PageCount : public SampleLibraryTest {
protected:
    // Each call rebuilds the wizard through OpenWizard at 1000 x 700, so a test can call Open
    // again to start over from a fresh wizard.
    void Open(int mode, const QString& kind = QString()) { OpenWizard(wizard, mode, kind, {1000, 700}); }
    // Step 1 with the category of this row, step 2 with the first template, on to step 3.
    void ToStep3(int category)
    {
        ClickRow(&wizard->m_dlgSelDsg.m_listCategory, category);
        ClickButton(wizard->GetDlgItem(1265));
        // The wait of up to 10 s lets the thumbnail loading end first, so the template count read
        // on the next line is settled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
        if (wizard->m_dlgLeibie.m_listTemplates->count())
            ClickRow(wizard->m_dlgLeibie.m_listTemplates, 0);
        else
            wizard->m_dlgLeibie.m_listTemplates->addItem(
                QStringLiteral("stand-in")); // a kind without templates
        wizard->m_dlgLeibie.m_listTemplates->item(0)->setSelected(true);
        ClickButton(wizard->GetDlgItem(1265));
        // An ASSERT in this helper only leaves the helper on failure; the calling test keeps
        // running after it.
        ASSERT_EQ(wizard->m_nStep, 3);
    }
    void Back() { ClickButton(wizard->GetDlgItem(1266)); }
    void Next() { ClickButton(wizard->GetDlgItem(1265)); }
    static QStringList Entries(QComboBox* combo)
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }
    CChildDlgNewDsgAlbumSelParam& page() { return wizard->m_dlgAlbumSelParam; }
    // Returns one character per widget, in the order album combo, album box, photobook combo,
    // photobook box: '1' when visible, '0' when not. For example, "1100" means only the album pair
    // is visible.
    QString Shown() const
    {
        const CChildDlgNewDsgAlbumSelParam& p = wizard->m_dlgAlbumSelParam;
        QString s;
        for (QWidget* w :
             {static_cast<QWidget*>(p.m_comboAlbumPages), static_cast<QWidget*>(p.m_boxAlbumPages),
              static_cast<QWidget*>(p.m_comboPhotobookPages), static_cast<QWidget*>(p.m_boxPhotobookPages)})
            s += w->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    // Records every message box the wizard raises; the tests check it stays empty where no prompt
    // is expected.
    ScriptedPrompts prompts;
    std::unique_ptr<CDlgNewDsgBase> wizard;
};

TEST_F(PageCount, AlbumCountsAndTypedText)
{
    Open(0);
    ToStep3(0); // 影楼相册
    EXPECT_EQ(Shown(), QStringLiteral("1100"));
    EXPECT_EQ(Entries(page().m_comboAlbumPages),
              QStringList({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                           QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_EQ(page().m_strPageCount, QStringLiteral("8"));
    EXPECT_EQ(page().m_boxAlbumPages->title(), QStringLiteral("请选择影楼相册跨页数量（不包含封面封底）"));

    // Typed text is handed on as it is, read on Next even while the combo box has the focus.
    for (const char* typed : {"15", "abc"}) {
        QLineEdit* edit = page().m_comboAlbumPages->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        ASSERT_TRUE(edit->hasFocus());
        // OnNext is called directly rather than clicking the button, so the line edit keeps its
        // focus, as the check just above requires.
        wizard->OnNext();
        EXPECT_EQ(wizard->m_strPageCount, QString::fromLatin1(typed));
        // Going back to step 3 must not refill the album combo, which the two checks below depend
        // on.
        Back();
        // The album combo is not refilled: the typed count stays.
        EXPECT_EQ(page().m_comboAlbumPages->currentText(), QString::fromLatin1(typed));
        EXPECT_EQ(page().m_strPageCount, QString::fromLatin1(typed));
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(PageCount, PhotobookCountsStartAgainOnEveryVisit)
{
    Open(0);
    ToStep3(1); // 照片书
    EXPECT_EQ(Shown(), QStringLiteral("0011"));
    EXPECT_EQ(
        Entries(page().m_comboPhotobookPages),
        QStringList({QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("24"), QStringLiteral("28"),
                     QStringLiteral("32"), QStringLiteral("36"), QStringLiteral("40")}));
    page().m_comboPhotobookPages->setFocus();
    // From "16", four Down presses walk 20, 24, 28 and land on "32".
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(page().m_comboPhotobookPages, Qt::Key_Down);
    EXPECT_EQ(page().m_comboPhotobookPages->currentText(), QStringLiteral("32"));
    Back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
    // Step 2 has no template selected after Back, so row 0 is clicked again before Next.
    ClickRow(wizard->m_dlgLeibie.m_listTemplates, 0); // step 2 starts over without a template
    Next();
    ASSERT_EQ(wizard->m_nStep, 3);
    // The photobook combo is refilled on this visit, so the "32" chosen earlier is gone and the
    // first entry "16" is selected again.
    EXPECT_EQ(page().m_comboPhotobookPages->currentText(), QStringLiteral("16"));
    EXPECT_EQ(page().m_strPageCount, QStringLiteral("16"));
    Next();
    EXPECT_EQ(wizard->m_strPageCount, QStringLiteral("16"));
}

TEST_F(PageCount, KindDecidesWhatIsShownAndRead)
{
    Open(0);
    ToStep3(0);
    Back();
    Back();
    // The two Backs return to step 1, so ToStep3 picks a new category on the same wizard.
    ToStep3(1); // an album before, a photo book now: only the photo-book pair
    EXPECT_EQ(Shown(), QStringLiteral("0011"));

    // A kind that is neither: step 3 shows what it showed before, and Next reads nothing.
    Open(0);
    // Open rebuilds the wizard, so step 3 has never been configured for a kind and starts with all
    // four widgets visible.
    ToStep3(2); // 台历
    EXPECT_EQ(wizard->m_strDesignKind, QStringLiteral("calendar"));
    EXPECT_EQ(Shown(), QStringLiteral("1111"));
    // The photobook combo was never filled for this kind, which is why it holds no entries.
    EXPECT_EQ(page().m_comboPhotobookPages->count(), 0);
    EXPECT_TRUE(page().m_strPageCount.isEmpty());
    Next();
    EXPECT_TRUE(wizard->m_strPageCount.isEmpty());
}

TEST_F(PageCount, CustomPagesOfferTheirCounts)
{
    Open(2, QStringLiteral("album"));
    CChildDlgNewDsgCustomSizeAlbum& album = wizard->m_dlgCustomAlbum;
    EXPECT_EQ(Entries(album.m_comboPageCount),
              QStringList({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                           QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_TRUE(album.m_comboPageCount->isEditable());
    // The custom album page starts this field at "0".
    EXPECT_EQ(qobject_cast<QLineEdit*>(album.GetDlgItem(1035))->text(), QStringLiteral("0"));

    Open(2, QStringLiteral("photobook"));
    CChildDlgNewDsgCustomSizePhotobook& book = wizard->m_dlgCustomPhotobook;
    EXPECT_FALSE(book.m_comboPageCount->isEditable());
    EXPECT_EQ(Entries(book.m_comboPageCount),
              QStringList({QStringLiteral("8"), QStringLiteral("12"), QStringLiteral("16"),
                           QStringLiteral("20"), QStringLiteral("24"), QStringLiteral("28"),
                           QStringLiteral("32"), QStringLiteral("36"), QStringLiteral("40")}));
    EXPECT_EQ(Entries(book.m_comboPageMode), QStringList({QStringLiteral("对裱"), QStringLiteral("单页")}));
    // Without any change of page type, the tag defaults to "double".
    EXPECT_EQ(book.m_strPageTypeTag, QStringLiteral("double"));
}

TEST_F(PageCount, PhotobookPageTypeFromTheCatalogue)
{
    // Two types with the same text: the later one's tag.
    AddCatalogueEntry(QStringLiteral("tpttype"), QStringLiteral("single2"), {}, QStringLiteral("单页"));
    Open(2, QStringLiteral("photobook"));
    CChildDlgNewDsgCustomSizePhotobook& book = wizard->m_dlgCustomPhotobook;
    // Index 4 selects "24" in the 8 to 40 list, so the reset to "8" checked below is visible.
    book.m_comboPageCount->setCurrentIndex(4);
    book.m_comboPageMode->setFocus();
    // One Down press moves the mode from "对裱" to "单页".
    QTest::keyClick(book.m_comboPageMode, Qt::Key_Down);
    EXPECT_EQ(book.m_strPageMode, QStringLiteral("单页"));
    EXPECT_EQ(book.m_strPageTypeTag, QStringLiteral("single2"));
    // A new type offers the counts again from "8".
    EXPECT_EQ(book.m_comboPageCount->currentText(), QStringLiteral("8"));

    const struct {
        int id;
        const char* text;
    } typed[] = {{1035, "41.5"}, {1036, "20"}, {1033, "20"}, {1034, "20"}};
    for (const auto& t : typed)
        qobject_cast<QLineEdit*>(book.GetDlgItem(t.id))->setText(QString::fromLatin1(t.text));
    Next();
    // Landing on step 2 shows that Next accepted the custom page.
    ASSERT_EQ(wizard->m_nStep, 2);
    EXPECT_EQ(wizard->m_strSizeType, QStringLiteral("single2"));
    EXPECT_EQ(wizard->m_strPageCount, QStringLiteral("8"));

    // Without template types the combo stays empty, the tag "double", and counts are offered.
    AddCatalogueEntry(QStringLiteral("leibie_product"), QStringLiteral("x"), {}, QStringLiteral("x"));
    // Replaces the content document with an empty sizeinfo, so the page finds no template types to
    // offer.
    theApp.m_xmlContent.SetDoc(QStringLiteral("<root><sizeinfo/></root>"));
    Open(2, QStringLiteral("photobook"));
    EXPECT_EQ(wizard->m_dlgCustomPhotobook.m_comboPageMode->count(), 0);
    EXPECT_EQ(wizard->m_dlgCustomPhotobook.m_strPageTypeTag, QStringLiteral("double"));
    // The nine counts from 8 to 40 are still offered even though no page type is listed.
    EXPECT_EQ(wizard->m_dlgCustomPhotobook.m_comboPageCount->count(), 9);
}

} // namespace
