// Saving the open design as a template through the main window's command on the generated sample
// library, with the category dialogs answered by scripts: the template album and its library pages
// as the wizard reads them, the size's index, the catalogue's categories, and what is refused.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <map>

#include "document/designobj.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawphotoobj.h"
#include "platform/archive.h"
#include "support/accessiblenames.h"
#include "platform/checkedfile.h"
#include "support/windowsandbox.h"
#include "wizardfixture.h"
#include "workflows/childdlgnewdsgleibie.h"
#include "workflows/dlgadditemleibie.h"
#include "workflows/dlgsavetemplatebase.h"
#include "workflows/dlgtemplateopen.h"

namespace {

using namespace wiztest;

const QString kSize = QStringLiteral("xc3024d"); // inner pages of the sample album product
// The index of a size with no templates, byte for byte with CRLF line ends. SetUp writes it before
// every test, and tests compare whole index files either with it or with it plus records placed
// before the closing tag.
const QByteArray kEmptyIndex = "<template>\r\n</template>\r\n";
// The refusal text that several paths report under an "Information!" caption: a window with no
// design, adding a category for a size the catalogue lacks, and a category id that cannot be used.
const QString kCannot = QStringLiteral("无法执行指定操作!");

// A name made by the program: "LL" and a GUID's 32 hexadecimal digits, the third group lower case.
bool IsGuidName(const QString& name, const QString& suffix = QString())
{
    // Static, so the pattern is compiled once. Twelve upper-case, four lower-case and sixteen
    // upper-case digits make the 32, and the anchors reject any extra prefix or tail.
    static const QRegularExpression re(QStringLiteral("^LL[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}$"));
    // The suffix must be present before the pattern sees the rest. A name ending in ".lkm" checked
    // with suffix ".lkm" loses four characters before matching, while an empty suffix accepts
    // every name and chops nothing.
    return name.endsWith(suffix) && re.match(name.chopped(suffix.size())).hasMatch();
}

QByteArray ReadFile(const QString& fsPath)
{
    QFile f(fsPath);
    // A file that cannot be opened reads as empty bytes, so a missing index and an empty one look
    // alike here. Tests that need to tell them apart also call QFile::exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsPhoto(const CDrawObj* o)
{
    // The runtime class name must match exactly. Only objects reporting "CDrawPhotoObj" count as
    // photo frames; a plain CDrawObj, reporting its own name, never does.
    return qstrcmp(o->GetRuntimeClass()->m_lpszClassName, "CDrawPhotoObj") == 0;
}

int PhotosOn(const CPageObj* page)
{
    // Counts photo frames among the page's objects; a page without any gives 0.
    return static_cast<int>(std::count_if(page->m_listObjects.begin(), page->m_listObjects.end(), IsPhoto));
}

QStringList Texts(const CListBoxMenuLike& list)
{
    QStringList texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts << list.GetText(i);
    return texts;
}

using Pairs = QList<QPair<QString, QString>>;

// Each test runs against the sample library install shared by the suite. SetUp restores its
// generated catalogue and an empty template folder, then opens a fresh main window showing the
// sample design.
class SaveTemplate : public SampleLibrarySuite<> {
protected:
    static void SetUpTestSuite()
    {
        SampleLibrarySuite::SetUpTestSuite();
        ASSERT_TRUE(s_install->ok());
        // Both are captured once, before any test changes them. SetUp can then put the catalogue
        // back, and the first test can check the generated index.
        s_catalogue = ReadFile(s_install->path(QStringLiteral("language/2052/content.xml")));
        s_generatedIndex = ReadFile(IndexPath());
    }
    void SetUp() override
    {
        SampleLibrarySuite::SetUp();
        // If the base setup failed fatally, the install may be unusable, so the rest of this setup
        // is skipped.
        if (HasFatalFailure())
            return;
        // Every test starts from the generated catalogue and template folder.
        s_install->write(QStringLiteral("language/2052/content.xml"), s_catalogue);
        // The catalogue is reloaded after being rewritten so that the application's in-memory copy
        // matches the file; several tests compare both.
        ASSERT_EQ(theApp.LoadContentXml(), 1);
        // Removing the whole template folder drops any template saved by an earlier test. Writing
        // the index afterwards leaves the folder holding only the size's folder, which the
        // unknown-size and add-dialog tests check.
        QDir(s_install->path(QStringLiteral("templet"))).removeRecursively();
        s_install->write(IndexRel(), kEmptyIndex);

        // The window must exist before the design is installed in its view.
        NewWindow();
        OpenSampleDesign();
    }
    void TearDown() override
    {
        // A value of -1 lifts the simulated disk space limit that the write-fault test sets.
        CheckedFile::SetSpaceForTesting(-1);
        // The runners capture this fixture, so they are cleared before it goes away. A later test
        // then gets the real modal dialogs unless it scripts them again.
        CDlgSaveTemplateBase::SetModalRunner(nullptr);
        CDlgAddItemLeibie::SetModalRunner(nullptr);
        dlg.reset();
    }

    void NewWindow()
    {
        // The old window is destroyed first, so only one main window exists at a time.
        dlg.reset();
        dlg = std::make_unique<CTALVORDlg>();
        dlg->resize(1100, 800);
        dlg->show();
        // Clicks and exposure waits in the dialogs opened from this window need the window shown
        // and mapped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    /// Puts a design on the canvas as the open command does, page 2 current.
    void Install(CDesignObj* design, CAlbumObj* album)
    {
        dlg->m_view.m_pDesign = design;
        dlg->m_view.m_pAlbum = album;
        // value(1) gives null for an album with fewer than two pages, and the loading and
        // rendering block is then skipped.
        dlg->m_view.m_pPage = album->m_listPages.value(1);
        if (CPageObj* page = dlg->m_view.m_pPage) {
            page->LoadResources();
            dlg->m_view.FitPage(1);
            page->RenderAllObjects();
        }
        // The page list is rebuilt only after the view's design, album and current page are set.
        dlg->RebuildPageList();
    }

    /// The sample album product as a design built from the catalogue for its inner size.
    void OpenSampleDesign()
    {
        auto* design = new CDesignObj;
        auto* album = new CAlbumObj;
        design->m_pAlbum = album;
        QString error;
        // LoadDesignFile reports its reason through error, which is printed only if the load
        // fails.
        ASSERT_TRUE(LoadDesignFile(s_install->path(QStringLiteral("product/xc3024.lkks")), *design, &error))
            << error.toStdString();
        // Set after loading because design files do not keep the album's size. The template
        // category is set to the size's second category.
        album->m_strSizeInfoTag = kSize;
        album->m_strTemplateCategory = QStringLiteral("c3024b");
        Install(design, album);
        // Mode 0 brings up the plain category dialog. Mode 2 brings up the one with a name field,
        // and mode 1 makes the command do nothing, as the tests below check.
        dlg->m_nNewDesignMode = 0;
        // Install makes the second page current, so the sample design must have at least two
        // pages.
        ASSERT_GE(album->m_listPages.size(), 2);
    }

    CAlbumObj* Album() const { return dlg->m_view.m_pAlbum; }

    static QString IndexRel() { return QStringLiteral("templet/") + kSize + QStringLiteral("/tptinfo.xml"); }
    static QString IndexPath() { return s_install->path(IndexRel()); }
    static QString CataloguePath() { return s_install->path(QStringLiteral("language/2052/content.xml")); }
    /// The template album files below the template folder, relative to it with '/'.
    static QStringList TemplateFiles()
    {
        // The root ends with '/', so mid(root.size()) yields paths such as "xc3024d/c3024a/"
        // followed by the file name, with no leading separator.
        const QString root = s_install->path(QStringLiteral("templet/"));
        QStringList files;
        QDirIterator it(root, {QStringLiteral("*.lkm")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(root.size());
        // Sorting makes comparisons independent of the directory iteration order.
        files.sort();
        return files;
    }

    /// The category dialog plays `act` as the user once it is up; it returns what the dialog ended
    /// with (Cancel while it is still open).
    void ScriptCategoryDialog(std::function<void(CDlgSaveTemplateBase&)> act)
    {
        // categoryRuns counts every run of the dialog, so a test can prove the command stopped
        // before showing it.
        CDlgSaveTemplateBase::SetModalRunner([this, act](CDlgSaveTemplateBase& d) {
            ++categoryRuns;
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            act(d);
            // A script that leaves the dialog open yields Cancel instead of blocking the command.
            // The dialog is hidden before the result is returned.
            const int result = d.isVisible() ? CDlgSaveTemplateBase::IDCANCEL : d.result();
            d.hide();
            return result;
        });
    }
    /// Chooses category `row` and saves.
    void ScriptChoose(int row)
    {
        ScriptCategoryDialog([row](CDlgSaveTemplateBase& d) {
            ClickRow(&d.m_listCategory, row);
            // Button 1 is the dialog's OK button.
            ClickButton(d.GetDlgItem(1));
        });
    }
    /// The add dialog types the next name of `names` and presses OK.
    void ScriptAddDialog(QStringList names)
    {
        // mutable lets takeFirst consume the list across runs, so a second add in one test types
        // the next name. An exhausted list presses OK with the field left empty.
        CDlgAddItemLeibie::SetModalRunner([this, names](CDlgAddItemLeibie& d) mutable {
            addTitle = d.windowTitle();
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(1032));
            // The name field must start empty every time the dialog opens.
            EXPECT_TRUE(edit && edit->text().isEmpty());
            if (edit && !names.isEmpty())
                edit->setText(names.takeFirst());
            ClickButton(d.GetDlgItem(1));
            const int result = d.isVisible() ? CDlgAddItemLeibie::IDCANCEL : d.result();
            d.hide();
            return result;
        });
    }

    /// The categories of the size in the catalogue file: (id, name) in document order.
    static Pairs CategoriesOnDisk()
    {
        XmlDoc xml;
        // Reads the file rather than the in-memory catalogue, so the result shows what was
        // actually written; the same byte limit applies.
        EXPECT_TRUE(xml.Load(CataloguePath(), xmllimits::kCatalogueBytes));
        Pairs out;
        xml.FindElem(QStringLiteral("root"));
        xml.IntoElem();
        xml.FindElem(QStringLiteral("sizeinfo"));
        xml.IntoElem();
        // A size missing from the catalogue gives an empty list rather than a failure.
        if (!xml.FindElem(kSize))
            return out;
        xml.IntoElem();
        // Each child's tag is a category id and its text the name, for example ("c3024a", "简约").
        while (xml.FindElem())
            out.append({xml.GetTagName(), xml.GetData()});
        return out;
    }

    /// Reads the template back as the wizard does (page-library mode) and compares it with the
    /// album that was saved.
    static void ExpectReadsBack(const QString& rel, const CAlbumObj& saved)
    {
        CAlbumObj back;
        QString error;
        ASSERT_TRUE(LoadTemplateFile(s_install->path(rel), back, &error)) << error.toStdString();
        // Page-library mode is 1. SavesTheDesignInANewCategory sets 2 beforehand, so this check
        // cannot pass on a value left over from earlier.
        EXPECT_EQ(theApp.m_nSerializeMode, 1);
        // section(-1) takes the last path segment, the bare template file name.
        EXPECT_EQ(back.m_filename, rel.section(QLatin1Char('/'), -1));
        // The thumbnail's longer side must be 200 pixels, whatever the album's aspect.
        EXPECT_EQ(std::max(back.m_imgThumb.Width(), back.m_imgThumb.Height()), 200);

        XmlDoc catalogue;
        ASSERT_TRUE(catalogue.Load(CataloguePath(), xmllimits::kCatalogueBytes));
        ASSERT_EQ(back.m_listPages.size(), saved.m_listPages.size());
        for (qsizetype i = 0; i < back.m_listPages.size(); ++i) {
            SCOPED_TRACE(i);
            const CPageObj* b = back.m_listPages[i];
            const CPageObj* s = saved.m_listPages[i];
            EXPECT_EQ(b->m_strPageFile, s->m_strPageFile);
            EXPECT_TRUE(IsGuidName(b->m_strPageFile, QStringLiteral(".lkkp")));
            EXPECT_EQ(b->m_name, s->m_name);
            EXPECT_EQ(b->m_wi, s->m_wi);
            EXPECT_EQ(b->m_hei, s->m_hei);
            EXPECT_EQ(b->m_pagetypetag, s->m_pagetypetag);
            EXPECT_TRUE(b->m_imgListThumb.IsValid());
            // An assertion here keeps the inner loop from indexing past the shorter of the two
            // object lists.
            ASSERT_EQ(b->m_listObjects.size(), s->m_listObjects.size());
            for (qsizetype k = 0; k < b->m_listObjects.size(); ++k)
                EXPECT_STREQ(b->m_listObjects[k]->GetRuntimeClass()->m_lpszClassName,
                             s->m_listObjects[k]->GetRuntimeClass()->m_lpszClassName);

            // Each page's entry in the catalogue file names the template.
            catalogue.ResetPos();
            // Navigation restarts from the document top for every page. FindElem searches forward
            // from the current position, so an entry earlier than the last one found would
            // otherwise be missed.
            catalogue.FindElem(QStringLiteral("root"));
            catalogue.IntoElem();
            catalogue.FindElem(QStringLiteral("page"));
            catalogue.IntoElem();
            ASSERT_TRUE(catalogue.FindElem(s->m_strPageFile));
            EXPECT_EQ(catalogue.GetAttrib(QStringLiteral("template")), back.m_filename);
            EXPECT_EQ(catalogue.GetAttrib(QStringLiteral("sizeinfo")), kSize);
            // The entry's photo count is per page, taken from the saved page, while the index
            // record holds the album's total.
            EXPECT_EQ(catalogue.GetAttrib(QStringLiteral("m_photocount")), QString::number(PhotosOn(s)));
        }
        // The pages loaded into back are deleted before it leaves scope.
        back.DeleteAllPages();
    }

    static QByteArray Record(const QString& file, const QString& category, int photos)
    {
        // Two arg calls fill the placeholders: the first fills %1 and %2 with strings, the second
        // fills %3 with the count. Record("LLA.lkm", "c3024a", 2) gives <LLA.lkm m_leibie="c3024a"
        // m_photocount="2"/> followed by CRLF.
        return QStringLiteral("<%1 m_leibie=\"%2\" m_photocount=\"%3\"/>\r\n")
            .arg(file, category)
            .arg(photos)
            .toUtf8();
    }
    int PhotosOfAlbum() const
    {
        int n = 0;
        // Sums over every page, as the index records the count for the whole album.
        for (const CPageObj* page : std::as_const(Album()->m_listPages))
            n += PhotosOn(page);
        return n;
    }
    void ExpectMessage(const QString& textStart, const QString& caption, prompts::Icon icon)
    {
        // Exactly one message must have been shown. Its text is matched by prefix because some
        // messages append a path or an exception's text.
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(textStart)) << prompts.messages[0].text.toStdString();
        EXPECT_EQ(prompts.messages[0].caption, caption);
        EXPECT_EQ(prompts.messages[0].icon, icon);
    }

    static QByteArray s_catalogue;
    static QByteArray s_generatedIndex; // the sample library's index of the size

    WindowSandbox m_sandbox;
    // Messages shown by the code under test are collected here for ExpectMessage; scripts clear it
    // between checks.
    ScriptedPrompts prompts;
    ModalWatchdog watchdog;
    std::unique_ptr<CTALVORDlg> dlg;
    // Incremented by the runner that ScriptCategoryDialog installs.
    int categoryRuns = 0;
    // The title of the last add dialog the scripted runner saw.
    QString addTitle;
};
QByteArray SaveTemplate::s_catalogue;
QByteArray SaveTemplate::s_generatedIndex;

TEST_F(SaveTemplate, TheSampleLibraryHasAnEmptyIndexForTheSize)
{
    // Confirms that SetUp's reset to kEmptyIndex matches the library's generated state, so nothing
    // is lost by it.
    EXPECT_EQ(s_generatedIndex, kEmptyIndex);
}

TEST_F(SaveTemplate, SavesTheDesignInANewCategory)
{
    QString newId;
    // The add dialog is scripted before the category dialog because it opens from within it.
    ScriptAddDialog({QStringLiteral("我的风格")});
    ScriptCategoryDialog([&](CDlgSaveTemplateBase& d) {
        EXPECT_EQ(d.DialogId(), 235);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("保存您的设计"));
        EXPECT_EQ(d.m_strSizeTag, kSize);
        EXPECT_EQ(Texts(d.m_listCategory), QStringList({QStringLiteral("简约"), QStringLiteral("婚纱")}));
        // The first category is chosen at the start.
        EXPECT_EQ(d.m_listCategory.GetCurSel(), 0);
        EXPECT_EQ(d.m_strCategoryName, QStringLiteral("简约"));
        EXPECT_EQ(d.m_strCategoryId, QStringLiteral("c3024a"));
        // Button 1203 opens the add dialog, whose script types the new name and presses OK.
        ClickButton(d.GetDlgItem(1203));
        EXPECT_EQ(Texts(d.m_listCategory),
                  QStringList({QStringLiteral("简约"), QStringLiteral("婚纱"), QStringLiteral("我的风格")}));
        // A screen reader reads every category, the added one too.
        EXPECT_EQ(AccessibleNames(&d.m_listCategory), Texts(d.m_listCategory));
        EXPECT_EQ(d.m_listCategory.GetCurSel(), 0) << "the new category is not selected";
        EXPECT_EQ(d.m_strCategoryId, QStringLiteral("c3024a"));
        // Choosing the added row sets its generated id, which is read next and used for the checks
        // after saving.
        ClickRow(&d.m_listCategory, 2);
        newId = d.m_strCategoryId;
        ClickButton(d.GetDlgItem(1));
    });
    theApp.m_nSerializeMode = 2; // as opening a design file leaves it
    dlg->OnSaveAsTemplate();

    EXPECT_EQ(categoryRuns, 1);
    EXPECT_EQ(addTitle, QStringLiteral("添加模板类别"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    // The new category's id is generated in the same LL form as the file names.
    ASSERT_TRUE(IsGuidName(newId)) << newId.toStdString();

    // The category: in the catalogue file after the size's others, with its folder.
    EXPECT_EQ(CategoriesOnDisk(), Pairs({{QStringLiteral("c3024a"), QStringLiteral("简约")},
                                         {QStringLiteral("c3024b"), QStringLiteral("婚纱")},
                                         {newId, QStringLiteral("我的风格")}}));
    // The template album in it, named as the album now is.
    const QStringList files = TemplateFiles();
    ASSERT_EQ(files.size(), 1);
    const QString file = Album()->m_filename;
    EXPECT_TRUE(IsGuidName(file, QStringLiteral(".lkm"))) << file.toStdString();
    // The category id names the folder below the size: the size, then the id, then the album file.
    EXPECT_EQ(files[0], kSize + QLatin1Char('/') + newId + QLatin1Char('/') + file);

    // The index holds exactly its record.
    const int photos = PhotosOfAlbum();
    EXPECT_GT(photos, 0);
    // The record goes inside the previously empty index, with the album's total photo count.
    EXPECT_EQ(ReadFile(IndexPath()), "<template>\r\n" + Record(file, newId, photos) + "</template>\r\n");

    ExpectReadsBack(QStringLiteral("templet/") + files[0], *Album());
}

TEST_F(SaveTemplate, TheWizardListsTheSavedTemplateWithItsPages)
{
    // Row 0 of the save dialog is the category c3024a.
    ScriptChoose(0);
    dlg->OnSaveAsTemplate();
    ASSERT_EQ(TemplateFiles().size(), 1);
    // Saving does not list the template for the wizard; a library maintainer would add it, by its
    // path below the template folder.
    const QString name = kSize + QStringLiteral("\\c3024a\\") + Album()->m_filename;
    AddCatalogueEntry(
        QStringLiteral("template"), name,
        {{QStringLiteral("m_leibie"), QStringLiteral("c3024a")}, {QStringLiteral("sizeinfo"), kSize}});

    CChildDlgNewDsgLeibie page;
    page.OnInitDialog();
    page.resize(900, 540);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.m_strSizeInfoTag = kSize;
    page.FillCategoryList();
    // In the wizard's list, the size's first category sits at row 1, whereas the save dialog
    // showed it at row 0.
    ASSERT_EQ(page.m_listCategory.GetText(1), QStringLiteral("简约"));
    ClickRow(&page.m_listCategory, 1);
    // Thumbnails load while the page is shown; the template list is searched only once loading has
    // ended, within ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsLoadingThumbnails(); }, 10000));
    const int row = RowOf(page.m_listTemplates, name);
    ASSERT_GE(row, 0);
    ClickRow(page.m_listTemplates, row);
    EXPECT_EQ(page.m_strTemplatePath, name);
    EXPECT_EQ(page.m_strTemplateCategory, QStringLiteral("c3024a"));
    // The wizard lists the template's inner pages by page file, in album order, one row per page.
    ASSERT_EQ(page.m_listInnerPages->count(), Album()->m_listPages.size());
    for (int i = 0; i < page.m_listInnerPages->count(); ++i)
        EXPECT_EQ(page.m_listInnerPages->item(i)->text(), Album()->m_listPages[i]->m_strPageFile);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(SaveTemplate, SavingTwiceGivesTwoTemplatesWithPagesOfTheirOwn)
{
    ScriptChoose(1);
    dlg->OnSaveAsTemplate();
    const QString first = Album()->m_filename;
    QStringList firstPages;
    for (const CPageObj* p : std::as_const(Album()->m_listPages))
        firstPages << p->m_strPageFile;
    // The second save runs on the album as the first save left it, renamed, and must give it
    // another name and new page files.
    dlg->OnSaveAsTemplate();
    const QString second = Album()->m_filename;

    EXPECT_NE(first, second);
    QStringList expected = {kSize + QStringLiteral("/c3024b/") + first,
                            kSize + QStringLiteral("/c3024b/") + second};
    expected.sort();
    EXPECT_EQ(TemplateFiles(), expected);
    const int photos = PhotosOfAlbum();
    // Records follow in saving order, each carrying the album's total, which is the same for both
    // saves.
    EXPECT_EQ(ReadFile(IndexPath()), "<template>\r\n" + Record(first, QStringLiteral("c3024b"), photos) +
                                         Record(second, QStringLiteral("c3024b"), photos) +
                                         "</template>\r\n");
    // Every page received a new file name at the second save, so the two templates share no page
    // file.
    for (const CPageObj* p : std::as_const(Album()->m_listPages))
        EXPECT_FALSE(firstPages.contains(p->m_strPageFile));

    // The first template still has its own pages.
    CAlbumObj back;
    ASSERT_TRUE(LoadTemplateFile(
        s_install->path(QStringLiteral("templet/") + kSize + QStringLiteral("/c3024b/") + first), back));
    QStringList backPages;
    for (const CPageObj* p : std::as_const(back.m_listPages))
        backPages << p->m_strPageFile;
    back.DeleteAllPages();
    EXPECT_EQ(backPages, firstPages);
    // The first template's page files remain in the page library after the second save.
    for (const QString& f : std::as_const(firstPages))
        EXPECT_TRUE(QFile::exists(s_install->path(QStringLiteral("page/") + f)));
}

TEST_F(SaveTemplate, ADesignBuiltFromATemplateLeavesThatTemplateAlone)
{
    ScriptChoose(0);
    dlg->OnSaveAsTemplate();
    const QString sourceRel =
        QStringLiteral("templet/") + kSize + QStringLiteral("/c3024a/") + Album()->m_filename;
    const QString source = Album()->m_filename;

    // A design built from it carries its pages, library file names and all.
    NewWindow();
    auto* design = new CDesignObj;
    auto* album = new CAlbumObj;
    design->m_pAlbum = album;
    design->m_sizeinfotag = kSize;
    // Loading keeps the pages' library file names, so a save that reused them would write over the
    // source's files.
    ASSERT_TRUE(LoadTemplateFile(s_install->path(sourceRel), *album));
    album->m_strSizeInfoTag = kSize;
    album->m_strTemplateCategory = QStringLiteral("c3024a");
    QMap<QString, QByteArray> sourcePages;
    // The source's page bytes and album bytes are kept for comparison after the second save.
    for (const CPageObj* p : std::as_const(album->m_listPages))
        sourcePages.insert(p->m_strPageFile,
                           ReadFile(s_install->path(QStringLiteral("page/") + p->m_strPageFile)));
    const QByteArray sourceAlbum = ReadFile(s_install->path(sourceRel));
    Install(design, album);
    // Renaming the second page makes the new save's bytes differ from the source's, so any
    // overwrite would show in the comparison.
    album->m_listPages[1]->m_name = QStringLiteral("改过的页");

    ScriptChoose(1);
    dlg->OnSaveAsTemplate();
    ASSERT_EQ(TemplateFiles().size(), 2);
    EXPECT_TRUE(prompts.messages.isEmpty());

    // The source template's album file must be byte for byte as before.
    EXPECT_EQ(ReadFile(s_install->path(sourceRel)), sourceAlbum);
    XmlDoc catalogue;
    ASSERT_TRUE(catalogue.Load(CataloguePath(), xmllimits::kCatalogueBytes));
    for (auto it = sourcePages.cbegin(); it != sourcePages.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(ReadFile(s_install->path(QStringLiteral("page/") + it.key())), it.value());
        catalogue.ResetPos();
        catalogue.FindElem(QStringLiteral("root"));
        catalogue.IntoElem();
        catalogue.FindElem(QStringLiteral("page"));
        catalogue.IntoElem();
        ASSERT_TRUE(catalogue.FindElem(it.key()));
        // The source's catalogue entries must still name the source template, not the new one.
        EXPECT_EQ(catalogue.GetAttrib(QStringLiteral("template")), source);
        // The new album's first page must have a file name not among the source's pages.
        EXPECT_FALSE(sourcePages.contains(album->m_listPages.value(0)->m_strPageFile));
    }
    ExpectReadsBack(QStringLiteral("templet/") + kSize + QStringLiteral("/c3024b/") + album->m_filename,
                    *album);
}

TEST_F(SaveTemplate, ACustomSizeDesignUsesTheDialogWithTheNameField)
{
    // Mode 2 switches the command to the dialog with a name field.
    dlg->m_nNewDesignMode = 2;
    const QString before = Album()->m_filename;
    ScriptCategoryDialog([](CDlgSaveTemplateBase& d) {
        EXPECT_EQ(d.DialogId(), 262);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("保存您的设计"));
        auto* name = qobject_cast<QLineEdit*>(d.GetDlgItem(1032));
        ASSERT_TRUE(name);
        EXPECT_TRUE(name->text().isEmpty());
        EXPECT_EQ(Texts(d.m_listCategory), QStringList({QStringLiteral("简约"), QStringLiteral("婚纱")}));
        ClickButton(d.GetDlgItem(1030)); // delete does nothing
        EXPECT_EQ(d.m_listCategory.GetCount(), 2);
        // Button 2 is Cancel. Nothing may be written, and the album keeps its file name.
        ClickButton(d.GetDlgItem(2));
    });
    dlg->OnSaveAsTemplate();
    EXPECT_EQ(categoryRuns, 1);
    EXPECT_TRUE(TemplateFiles().isEmpty());
    EXPECT_EQ(ReadFile(IndexPath()), kEmptyIndex);
    EXPECT_EQ(ReadFile(CataloguePath()), s_catalogue);
    EXPECT_EQ(Album()->m_filename, before);
}

TEST_F(SaveTemplate, ThePhotoCountAddsUpEveryPage)
{
    // Three photo frames on one page and two on another record 5.
    NewWindow();
    auto* design = new CDesignObj;
    auto* album = new CAlbumObj;
    design->m_pAlbum = album;
    album->m_strSizeInfoTag = kSize;
    // Each page also gets one plain CDrawObj, which must not count. The pages hold 3, 0 and 2
    // frames, so the record must say 3 + 0 + 2 = 5.
    for (int photos : {3, 0, 2}) {
        CPageObj* page = album->AddPage(QStringLiteral("p"), 6000, 2400);
        for (int i = 0; i < photos; ++i)
            page->m_listObjects.append(new CDrawPhotoObj);
        page->m_listObjects.append(new CDrawObj);
    }
    // Install makes the middle page, the one without frames, current; the count still covers every
    // page.
    Install(design, album);
    ScriptChoose(1);
    dlg->OnSaveAsTemplate();
    ASSERT_EQ(TemplateFiles().size(), 1);
    EXPECT_EQ(ReadFile(IndexPath()),
              "<template>\r\n" + Record(album->m_filename, QStringLiteral("c3024b"), 5) + "</template>\r\n");
}

TEST_F(SaveTemplate, CommandButtonStaysHiddenAndRunsTheCommand)
{
    // Control visibility is refreshed before the button is checked.
    dlg->UpdateDialogControls();
    QWidget* button = dlg->GetDlgItem(1020);
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isVisible());
    ScriptCategoryDialog([](CDlgSaveTemplateBase& d) { ClickButton(d.GetDlgItem(2)); });
    // The hidden button's command still runs when invoked by its id, and running it does not show
    // the button.
    EXPECT_TRUE(dlg->RunCommand(1020, false));
    EXPECT_EQ(categoryRuns, 1);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(SaveTemplate, WithoutADesignTheCommandRefuses)
{
    // A fresh window has no design, so the command must refuse before any dialog opens.
    NewWindow();
    ScriptCategoryDialog([](CDlgSaveTemplateBase&) {});
    dlg->OnSaveAsTemplate();
    ExpectMessage(kCannot, QStringLiteral("Information!"), prompts::Information);
    EXPECT_EQ(categoryRuns, 0);
}

TEST_F(SaveTemplate, AnUnknownBuildModeDoesNothing)
{
    // Mode 1 must return without a dialog and without a message.
    dlg->m_nNewDesignMode = 1;
    ScriptCategoryDialog([](CDlgSaveTemplateBase&) {});
    dlg->OnSaveAsTemplate();
    EXPECT_EQ(categoryRuns, 0);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(SaveTemplate, ADesignOpenedFromAFileTakesItsSizeFromTheDesign)
{
    // Design files do not keep the album's size; the descriptor has it.
    Album()->m_strSizeInfoTag.clear();
    // The descriptor's size tag supplies the folder name in place of the cleared album tag.
    dlg->m_view.m_pDesign->m_sizeinfotag = kSize;
    ScriptChoose(0);
    dlg->OnSaveAsTemplate();
    ASSERT_EQ(TemplateFiles().size(), 1);
    EXPECT_EQ(TemplateFiles()[0], kSize + QStringLiteral("/c3024a/") + Album()->m_filename);
}

TEST_F(SaveTemplate, ASizeWithoutCategoriesOffersNothingToSaveIn)
{
    // "zz9999" is a size the catalogue does not list, so it has no categories.
    Album()->m_strSizeInfoTag = QStringLiteral("zz9999");
    dlg->m_view.m_pDesign->m_sizeinfotag = QStringLiteral("zz9999");
    ScriptAddDialog({QStringLiteral("新风格")});
    ScriptCategoryDialog([this](CDlgSaveTemplateBase& d) {
        EXPECT_EQ(d.m_listCategory.GetCount(), 0);
        ClickButton(d.GetDlgItem(1));
        // OK with nothing selected shows a prompt and leaves the dialog open.
        ExpectMessage(QStringLiteral("请选择要保存的类别!"), QStringLiteral("Information!"),
                      prompts::Information);
        EXPECT_TRUE(d.isVisible());
        // Cleared so the next ExpectMessage sees only the add refusal.
        prompts.messages.clear();
        // A category for a size the catalogue does not know would be stored nowhere.
        ClickButton(d.GetDlgItem(1203));
        ExpectMessage(kCannot, QStringLiteral("Information!"), prompts::Information);
        EXPECT_EQ(d.m_listCategory.GetCount(), 0);
        ClickButton(d.GetDlgItem(2));
    });
    dlg->OnSaveAsTemplate();
    EXPECT_EQ(ReadFile(CataloguePath()), s_catalogue);
    // No folder is created for the unknown size; only the size's folder from SetUp remains.
    EXPECT_EQ(
        QDir(s_install->path(QStringLiteral("templet"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({kSize}));
    EXPECT_TRUE(TemplateFiles().isEmpty());
}

TEST_F(SaveTemplate, AMissingIndexIsNotCreatedAndOneWithoutItsRootIsLeftAsItIs)
{
    struct Case {
        const char* name;
        bool present;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"missing", false, {}},
        {"other root", true, "<templates>\r\n<x/>\r\n</templates>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without an index, and the second writes one whose root is not
        // <template>.
        QFile::remove(IndexPath());
        if (c.present)
            s_install->write(IndexRel(), c.bytes);
        const int before = TemplateFiles().size();
        ScriptChoose(0);
        dlg->OnSaveAsTemplate();
        // The template itself is saved in both cases without a message; only the index is left as
        // it was.
        EXPECT_EQ(TemplateFiles().size(), before + 1);
        EXPECT_EQ(QFile::exists(IndexPath()), c.present);
        // A missing file reads as empty bytes, matching that case's empty bytes.
        EXPECT_EQ(ReadFile(IndexPath()), c.bytes);
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}

TEST_F(SaveTemplate, ADamagedIndexIsLeftUntouched)
{
    const QByteArray damaged =
        "<template>\r\n<LLA.lkm m_leibie=\"c3024a\" m_photocount=\"2\"/>\r\n<LLB.lkm m_lei";
    s_install->write(IndexRel(), damaged);
    const QString before = Album()->m_filename;
    ScriptChoose(0);
    dlg->OnSaveAsTemplate();
    ExpectMessage(QStringLiteral("模板索引文件已损坏，无法写入!"), QStringLiteral("错误!"), prompts::Error);
    EXPECT_EQ(ReadFile(IndexPath()), damaged);
    // Nothing is saved at all, which shows the index is checked before the album is written.
    EXPECT_TRUE(TemplateFiles().isEmpty());
    EXPECT_EQ(ReadFile(CataloguePath()), s_catalogue);
    EXPECT_EQ(Album()->m_filename, before);
}

TEST_F(SaveTemplate, AnIndexLargerThanAnyRealOneIsRefusedBeforeItIsRead)
{
    // Well formed, but larger than any index: its records padded with blanks.
    const auto padded = [](qint64 size) {
        QByteArray bytes = kEmptyIndex;
        // kEmptyIndex is 25 bytes, 12 for the opening line and 13 for the closing one. A size of
        // 30 therefore inserts 5 blanks at offset 12, giving exactly 30 bytes.
        bytes.insert(kEmptyIndex.indexOf("</template>"), QByteArray(size - kEmptyIndex.size(), ' '));
        return bytes;
    };
    const struct {
        qint64 size;
        bool saved;
    } cases[] = {{xmllimits::kTemplateIndexBytes, true}, {xmllimits::kTemplateIndexBytes + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray index = padded(c.size);
        // Each case writes its own index. The record saved at the limit is overwritten by the next
        // case.
        s_install->write(IndexRel(), index);
        prompts.messages.clear();
        const QStringList before = TemplateFiles();
        const QByteArray catalogue = ReadFile(CataloguePath());
        ScriptChoose(0);
        dlg->OnSaveAsTemplate();
        if (c.saved) {
            EXPECT_TRUE(prompts.messages.isEmpty());
            EXPECT_EQ(TemplateFiles().size(), before.size() + 1);
            continue;
        }
        // ASSERT_NO_FATAL_FAILURE stops before messages[0] is indexed if ExpectMessage found no
        // single message.
        ASSERT_NO_FATAL_FAILURE(ExpectMessage(QStringLiteral("模板索引文件过大，无法读取!\n"),
                                              QStringLiteral("错误!"), prompts::Error));
        // After the newline, the message ends with the index's path.
        EXPECT_TRUE(prompts.messages[0].text.endsWith(QStringLiteral("tptinfo.xml")));
        EXPECT_EQ(ReadFile(IndexPath()), index);
        EXPECT_EQ(TemplateFiles(), before);
        EXPECT_TRUE(ReadFile(CataloguePath()) == catalogue);
    }
}

TEST_F(SaveTemplate, ADamagedCatalogueIsLeftUntouched)
{
    // Cut off in the product section: the sizes and their categories still read.
    const QByteArray damaged = s_catalogue.left(s_catalogue.indexOf("<product>") + 30);
    s_install->write(QStringLiteral("language/2052/content.xml"), damaged);
    // Loading still reports 1 on the cut file; only IsWellFormed tells it apart.
    ASSERT_EQ(theApp.LoadContentXml(), 1);
    ASSERT_FALSE(theApp.m_xmlContent.IsWellFormed());

    ScriptAddDialog({QStringLiteral("新风格")});
    ScriptCategoryDialog([this](CDlgSaveTemplateBase& d) {
        EXPECT_EQ(Texts(d.m_listCategory), QStringList({QStringLiteral("简约"), QStringLiteral("婚纱")}));
        // Adding a category needs the catalogue written, so it is refused and the list keeps its
        // two rows.
        ClickButton(d.GetDlgItem(1203));
        ExpectMessage(QStringLiteral("模板库目录文件已损坏，无法写入!"), QStringLiteral("错误!"),
                      prompts::Error);
        EXPECT_EQ(d.m_listCategory.GetCount(), 2);
        prompts.messages.clear();
        // OK then tries to save, which is refused again after the dialog closes.
        ClickButton(d.GetDlgItem(1));
    });
    dlg->OnSaveAsTemplate();
    ExpectMessage(QStringLiteral("模板库目录文件已损坏，无法写入!"), QStringLiteral("错误!"), prompts::Error);
    EXPECT_EQ(ReadFile(CataloguePath()), damaged);
    EXPECT_EQ(ReadFile(IndexPath()), kEmptyIndex);
    EXPECT_TRUE(TemplateFiles().isEmpty());
    // Only the index is in the size's folder; no category folder was created.
    EXPECT_EQ(QDir(s_install->path(QStringLiteral("templet/") + kSize))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("tptinfo.xml")}));
}

TEST_F(SaveTemplate, ATemplateThatCannotBeWrittenIsReportedAndNotRecorded)
{
    // The page library cannot take the pages: a file stands where its folder should be.
    const QString pages = s_install->path(QStringLiteral("page"));
    const QString moved = s_install->path(QStringLiteral("page.moved"));
    // The page folder is renamed aside, and a plain file is written in its place.
    ASSERT_TRUE(QDir().rename(pages, moved));
    s_install->write(QStringLiteral("page"), "not a folder");
    QStringList names;
    for (const CPageObj* p : std::as_const(Album()->m_listPages))
        names << p->m_strPageFile;
    const QString before = Album()->m_filename;

    ScriptChoose(0);
    dlg->OnSaveAsTemplate();

    // The folder is restored before any assertion, so a fatal failure cannot leave the page
    // library broken for later tests.
    QFile::remove(pages);
    ASSERT_TRUE(QDir().rename(moved, pages));
    ExpectMessage(QStringLiteral("模板保存失败!"), QStringLiteral("错误!"), prompts::Error);
    EXPECT_TRUE(TemplateFiles().isEmpty());
    EXPECT_EQ(ReadFile(IndexPath()), kEmptyIndex);
    EXPECT_EQ(ReadFile(CataloguePath()), s_catalogue);
    EXPECT_EQ(Album()->m_filename, before);
    QStringList after;
    for (const CPageObj* p : std::as_const(Album()->m_listPages))
        after << p->m_strPageFile;
    // A failed save must not rename the album's pages.
    EXPECT_EQ(after, names);
}

// An object whose data cannot be stored, as on a full disk.
class UnwritableObj : public CDrawObj {
public:
    // Only storing throws; loading goes through the base class unchanged.
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            throw ArchiveException(ArchiveException::Generic, "no space left on the device");
        CDrawObj::Serialize(ar);
    }
};

TEST_F(SaveTemplate, AFailureAfterSomePagesTakesTheirFilesAndEntriesBack)
{
    // Added to the second page, so the first page is written before the throw.
    Album()->m_listPages[1]->m_listObjects.append(new UnwritableObj);
    const QStringList pagesBefore = QDir(s_install->path(QStringLiteral("page"))).entryList(QDir::Files);
    ScriptChoose(0);
    dlg->OnSaveAsTemplate();

    ExpectMessage(QStringLiteral("模板保存失败!"), QStringLiteral("错误!"), prompts::Error);
    // The exception's text is carried into the failure message.
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("no space left on the device")));
    // The page file written for the first page must have been removed again.
    EXPECT_EQ(QDir(s_install->path(QStringLiteral("page"))).entryList(QDir::Files), pagesBefore);
    EXPECT_EQ(ReadFile(CataloguePath()), s_catalogue);
    // The in-memory catalogue must also be back to the bytes of the file.
    EXPECT_EQ(theApp.m_xmlContent.GetDoc().toUtf8(), s_catalogue);
    EXPECT_TRUE(TemplateFiles().isEmpty());
    EXPECT_EQ(ReadFile(IndexPath()), kEmptyIndex);
}

// Every file the command may change, with a digest of its bytes: the catalogue, the page library
// and the template folder (the size's index among it).
static std::map<std::string, std::string> LibraryFiles(const TempInstall& install)
{
    // Keys are paths relative to the install root, and values are SHA-1 hex digests of the
    // contents. A std::map orders the keys, so equality compares the whole set regardless of
    // iteration order.
    std::map<std::string, std::string> files;
    for (const char* folder : {"language", "page", "templet"}) {
        // Hidden and system files are included, so a stray temporary file also makes the maps
        // differ.
        QDirIterator it(install.path(QString::fromLatin1(folder)), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path.mid(install.root().size()).toStdString()] =
                QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha1).toHex().toStdString();
        }
    }
    return files;
}

TEST_F(SaveTemplate, AWriteFaultAtAnyStepLeavesEveryFileAsItWas)
{
    // The disk fills up after a number of bytes, swept from nothing to all the save writes: the
    // template and its pages first, the catalogue with the pages' entries, the size's index last.
    const auto before = LibraryFiles(*s_install);
    // Kept to check that every failed save also restores the in-memory catalogue.
    const QString catalogueInMemory = theApp.m_xmlContent.GetDoc();
    // Deletes every file absent from the starting set, rewrites the catalogue and index, and
    // reloads the catalogue, returning the library to its starting state.
    const auto restore = [&] {
        for (const auto& [rel, bytes] : LibraryFiles(*s_install))
            if (before.count(rel) == 0)
                QFile::remove(s_install->path(QString::fromStdString(rel)));
        s_install->write(QStringLiteral("language/2052/content.xml"), s_catalogue);
        s_install->write(IndexRel(), kEmptyIndex);
        ASSERT_EQ(theApp.LoadContentXml(), 1);
    };
    // 2^40 bytes is far more than a save writes, so this first run only measures the bytes
    // written.
    const int64_t unlimited = int64_t(1) << 40;
    CheckedFile::SetSpaceForTesting(unlimited);
    ScriptChoose(0);
    dlg->OnSaveAsTemplate();
    // SpaceForTesting reports the space remaining, so the difference is the byte count of the
    // whole save.
    const int64_t written = unlimited - CheckedFile::SpaceForTesting();
    CheckedFile::SetSpaceForTesting(-1);
    ASSERT_TRUE(prompts.messages.isEmpty());
    ASSERT_EQ(TemplateFiles().size(), 1);
    const int64_t indexBytes = ReadFile(IndexPath()).size();
    // The index grew by its record; its size sets the budgets that leave only the index short.
    ASSERT_GT(indexBytes, kEmptyIndex.size());
    restore();
    // Confirms that restore undoes a complete save before the sweep relies on it.
    ASSERT_EQ(LibraryFiles(*s_install), before);

    std::vector<int64_t> budgets;
    for (int k = 0; k < 64; ++k)
        budgets.push_back(written * k / 64);
    // Everything but the index fits: the case in which taking the other files back failed too.
    for (const int64_t short_ : {indexBytes, indexBytes / 2, int64_t(1)})
        budgets.push_back(written - short_);
    for (const int64_t budget : budgets) {
        SCOPED_TRACE(budget);
        prompts.messages.clear();
        const QString nameBefore = Album()->m_filename;
        CheckedFile::SetSpaceForTesting(budget);
        ScriptChoose(0);
        dlg->OnSaveAsTemplate();
        CheckedFile::SetSpaceForTesting(-1);
        ExpectMessage(QStringLiteral("模板保存失败!"), QStringLiteral("错误!"), prompts::Error);
        EXPECT_EQ(LibraryFiles(*s_install), before);
        EXPECT_EQ(theApp.m_xmlContent.GetDoc(), catalogueInMemory);
        // A failed save must leave the album's file name unchanged.
        EXPECT_EQ(Album()->m_filename, nameBefore);
        restore();
    }

    // With room for all of it, the same save goes through whole.
    prompts.messages.clear();
    // Exactly the measured byte count suffices, which shows the measurement covers every write.
    CheckedFile::SetSpaceForTesting(written);
    ScriptChoose(0);
    dlg->OnSaveAsTemplate();
    CheckedFile::SetSpaceForTesting(-1);
    EXPECT_TRUE(prompts.messages.isEmpty());
    ASSERT_EQ(TemplateFiles().size(), 1);
    // The index must contain the saved file's name.
    EXPECT_TRUE(ReadFile(IndexPath()).contains(TemplateFiles()[0].section(QLatin1Char('/'), -1).toUtf8()));
    ExpectReadsBack(QStringLiteral("templet/") + TemplateFiles()[0], *Album());
}

TEST_F(SaveTemplate, AHostileCategoryIdFromTheCatalogueIsRefused)
{
    // A category whose element name would lead out of the size's folder.
    XmlDoc& xml = theApp.m_xmlContent;
    // The odd category is added to the in-memory catalogue under the size and then written to the
    // file.
    ASSERT_TRUE(theApp.EnterContentSection(QStringLiteral("sizeinfo")));
    ASSERT_TRUE(xml.FindElem(kSize));
    xml.IntoElem();
    // An id made of backslash separators and parent steps.
    ASSERT_TRUE(xml.AddElem(QStringLiteral("x\\..\\..\\evil"), QStringLiteral("坏")));
    ASSERT_TRUE(theApp.SaveContentXml());
    const QByteArray catalogue = ReadFile(CataloguePath());

    ScriptCategoryDialog([](CDlgSaveTemplateBase& d) {
        ASSERT_EQ(d.m_listCategory.GetCount(), 3);
        ClickRow(&d.m_listCategory, 2);
        // The dialog passes the id through unchanged; it is the command that refuses it.
        EXPECT_EQ(d.m_strCategoryId, QStringLiteral("x\\..\\..\\evil"));
        ClickButton(d.GetDlgItem(1));
    });
    dlg->OnSaveAsTemplate();
    ExpectMessage(kCannot, QStringLiteral("Information!"), prompts::Information);
    EXPECT_TRUE(TemplateFiles().isEmpty());
    // The whole install is searched for any album file or any entry named "evil", including places
    // outside the template folder.
    QDirIterator all(s_install->root(), {QStringLiteral("*.lkm"), QStringLiteral("evil*")},
                     QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // all.next() is evaluated only when the expectation fails and the message is printed.
    EXPECT_FALSE(all.hasNext()) << all.next().toStdString();
    EXPECT_EQ(ReadFile(CataloguePath()), catalogue);
    EXPECT_EQ(ReadFile(IndexPath()), kEmptyIndex);
}

// The add dialog on its own: what it takes and what it refuses, and that it creates nothing.
TEST_F(SaveTemplate, TheAddDialogRefusesNamesThatCannotNameACategory)
{
    // Expected prompt for names containing a separator, a colon or a control character.
    const QString separators = QStringLiteral("类别名称中不能包含 \\ / : 或控制字符,请修改类别名称");
    // Expected prompt for names that are empty, dot names or already used as a folder.
    const QString taken = QStringLiteral("该类别已存在,请修改类别名称");
    struct Case {
        QString name;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {QStringLiteral("新风格"), {}},
        {QStringLiteral("Summer 2024"), {}},
        {QStringLiteral("a\\b"), separators},
        {QStringLiteral("a/b"), separators},
        {QStringLiteral("../../etc"), separators},
        {QStringLiteral("c:evil"), separators},
        {QStringLiteral("tab\there"), separators},
        {QString(), taken},
        {QStringLiteral("."), taken},
        {QStringLiteral(".."), taken},
        {kSize, taken}, // a folder of that name in the template folder
    };
    const QByteArray catalogue = ReadFile(CataloguePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        prompts.messages.clear();
        // Each case uses a fresh dialog. m_nMode is set before OnInitDialog, whose title is
        // checked next.
        CDlgAddItemLeibie add;
        add.m_nMode = CDlgAddItemLeibie::kTemplateCategory;
        add.OnInitDialog();
        EXPECT_EQ(add.windowTitle(), QStringLiteral("添加模板类别"));
        add.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&add));
        auto* edit = qobject_cast<QLineEdit*>(add.GetDlgItem(1032));
        ASSERT_TRUE(edit);
        edit->setText(c.name);
        ClickButton(add.GetDlgItem(1));
        // An accepted name closes the dialog with IDOK and keeps the name as typed.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.messages.isEmpty());
            EXPECT_FALSE(add.isVisible());
            EXPECT_EQ(add.result(), CDlgAddItemLeibie::IDOK);
            EXPECT_EQ(add.m_strName, c.name);
        } else {
            ExpectMessage(c.message, QStringLiteral("提示"), prompts::Information);
            EXPECT_TRUE(add.isVisible());
        }
    }
    // The dialog by itself writes nothing: the catalogue and the template folder stay as they
    // were.
    EXPECT_EQ(ReadFile(CataloguePath()), catalogue);
    EXPECT_EQ(
        QDir(s_install->path(QStringLiteral("templet"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({kSize}));
}

TEST_F(SaveTemplate, TheDialogsRunModallyWithEnterAndEsc)
{
    // Both runners are cleared, so the dialogs run in real modal loops driven by keys.
    CDlgSaveTemplateBase::SetModalRunner(nullptr);
    CDlgAddItemLeibie::SetModalRunner(nullptr);
    // Esc closes the add dialog without adding anything.
    ModalScript<CDlgAddItemLeibie> add([](CDlgAddItemLeibie* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // In mode 0 the category dialog is scripted as CDlgTemplateOpen. Button 1203 opens the add
    // dialog, which Esc cancels; row 1 is then chosen and Return accepts it.
    ModalScript<CDlgTemplateOpen> save([](CDlgTemplateOpen* d) {
        ClickButton(d->GetDlgItem(1203));
        ClickRow(&d->m_listCategory, 1);
        QTest::keyClick(&d->m_listCategory, Qt::Key_Return);
    });
    dlg->OnSaveAsTemplate();
    EXPECT_TRUE(add.ran());
    EXPECT_TRUE(save.ran());
    EXPECT_EQ(TemplateFiles(), QStringList({kSize + QStringLiteral("/c3024b/") + Album()->m_filename}));
    EXPECT_EQ(CategoriesOnDisk().size(), 2) << "Esc in the add dialog adds nothing";
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(SaveTemplate, TwoCategoriesOfOneNameGiveTheFirstId)
{
    XmlDoc& xml = theApp.m_xmlContent;
    ASSERT_TRUE(theApp.EnterContentSection(QStringLiteral("sizeinfo")));
    ASSERT_TRUE(xml.FindElem(kSize));
    xml.IntoElem();
    // Added only in memory, with a name the size already uses.
    xml.AddElem(QStringLiteral("c3024z"), QStringLiteral("简约"));
    ScriptCategoryDialog([](CDlgSaveTemplateBase& d) {
        ASSERT_EQ(d.m_listCategory.GetCount(), 3);
        ClickRow(&d.m_listCategory, 2);
        EXPECT_EQ(d.m_strCategoryName, QStringLiteral("简约"));
        // Choosing the third row gives the id of the first category with that name, not c3024z.
        EXPECT_EQ(d.m_strCategoryId, QStringLiteral("c3024a"));
        ClickRow(&d.m_listCategory, 1);
        EXPECT_EQ(d.m_strCategoryId, QStringLiteral("c3024b"));
        ClickButton(d.GetDlgItem(2));
    });
    dlg->OnSaveAsTemplate();
    EXPECT_EQ(categoryRuns, 1);
}

} // namespace
