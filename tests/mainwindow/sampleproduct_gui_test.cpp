// A new user's first session with the sample library: open a product through the open/save button,
// page through it, add, rename, resize and delete pages, export one, save under a new name and open
// that file again. Set RONDIX_GRAB_DIR to keep a picture of the window.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "document/designfile.h"
#include "editor/pageview.h"
#include "mainwindowfixture.h"
#include "modaldriver.h"
#include "objects/drawphotoobj.h"
#include "workflows/dlgnewcover.h"
#include "workflows/samplelibraryfixture.h"

using namespace mwtest;

namespace {

class SampleProduct : public MainWindowTest {
protected:
    void SetUp() override
    {
        m_install = std::make_unique<SampleInstall>();
        MainWindowTest::SetUp();
        dlg->resize(1400, 900);
        dlg->show();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        m_install.reset();
    }

    QListWidget* list() { return item<QListWidget>(1000); }
    CAlbumObj* album() { return dlg->m_view.m_pAlbum; }
    CPageObj* current() { return dlg->m_view.m_pPage; }
    QString product(const char* tag)
    {
        return m_install->path(QStringLiteral("product/") + QString::fromLatin1(tag) +
                               QStringLiteral(".lkks"));
    }

    /// Chooses a command of the open/save button's menu, as a click on the button and the item does.
    void OpenSaveMenu(int command) { ChooseOpenSaveCommand(*dlg, command); }
    /// Right-clicks a page in the list and chooses a command of the page menu.
    void PageMenu(int row, int command) { ChoosePageMenu(*dlg, row, command); }
    void DoubleClickPage(int row)
    {
        list()->scrollToItem(list()->item(row)); // scrolled into view first, as the user does
        usermouse::DoubleClick(list()->viewport(), list()->visualItemRect(list()->item(row)).center());
    }
    QStringList labels()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    /// Everything a design file keeps of the album, as text. Material paths as files keep them:
    /// below their folder (the bare folder and an empty path both mean none).
    QString Dump()
    {
        auto below = [](const QString& path, const QString& folder) {
            return path.startsWith(folder) ? path.mid(folder.size()) : path;
        };
        QString out;
        QTextStream s(&out);
        s << dlg->m_view.m_pDesign->m_name << '|' << dlg->m_view.m_pDesign->m_dsgtypetag << '\n';
        for (const CPageObj* p : album()->m_listPages) {
            s << p->m_name << ' ' << p->m_pagetypetag << ' ' << p->m_wi << 'x' << p->m_hei << " cut "
              << p->m_cutline_l << ',' << p->m_cutline_t << ',' << p->m_cutline_r << ',' << p->m_cutline_b
              << " spine " << p->m_spine_wi << " centre " << p->m_showcenterline << " back "
              << below(p->m_backObj.m_strFilePath, theApp.GetBackFolder()) << '\n';
            for (const CDrawObj* o : p->m_listObjects) {
                s << "  " << o->GetRuntimeClass()->m_lpszClassName << ' ' << o->m_xoffset << ','
                  << o->m_yoffset << ' ' << o->m_wi << 'x' << o->m_hei << " p " << o->m_pxoffset << ','
                  << o->m_pyoffset << ' ' << o->m_pwi << 'x' << o->m_phei << " a " << o->m_angle;
                if (o->IsPhotoObject()) {
                    const auto* photo = static_cast<const CDrawPhotoObj*>(o);
                    s << ' ' << photo->photopath << ' ' << below(photo->maskpath, theApp.GetMaskFolder())
                      << ' ' << below(photo->borderpath, theApp.GetBorderFolder());
                }
                s << '\n';
            }
        }
        return out;
    }
    void Grab(const QString& name)
    {
        const QString dir = qEnvironmentVariable("RONDIX_GRAB_DIR");
        if (!dir.isEmpty())
            dlg->grab().save(QDir(dir).filePath(name));
    }

    std::unique_ptr<SampleInstall> m_install;
};

} // namespace

TEST_F(SampleProduct, EveryProductOpensAndPagesThrough)
{
    for (const char* tag : {"xc3024", "pb2020", "tl2115"}) {
        SCOPED_TRACE(tag);
        prompts.answers = {prompts::IdCancel}; // keep nothing of the previous product
        prompts.files = {{product(tag)}};
        OpenSaveMenu(32854);
        ASSERT_NE(album(), nullptr);
        ASSERT_GE(album()->m_listPages.size(), 2);
        EXPECT_EQ(current(), album()->m_listPages.first());
        ASSERT_EQ(list()->count(), album()->m_listPages.size());
        for (int row = 0; row < list()->count(); ++row) {
            DoubleClickPage(row);
            ASSERT_EQ(current(), album()->m_listPages[row]);
            // Each page shown has its objects rendered at the canvas's zoom.
            for (const CDrawObj* o : current()->m_listObjects) {
                if (o->IsPhotoObject()) {
                    EXPECT_TRUE(static_cast<const CDrawPhotoObj*>(o)->m_imgDisplay.IsValid());
                }
            }
        }
        EXPECT_EQ(dlg->windowTitle(),
                  QStringLiteral("Quillary 当前产品-[") + dlg->m_view.m_pDesign->m_name + QLatin1Char(']'));
        Grab(QStringLiteral("%1.png").arg(QString::fromLatin1(tag)));
    }
    EXPECT_EQ(prompts.messages.size(), 2); // only the two save questions
}

TEST_F(SampleProduct, EditSaveAndOpenAgainUnchanged)
{
    QTemporaryDir out;
    prompts.files = {{product("xc3024")}};
    OpenSaveMenu(32854);
    ASSERT_NE(album(), nullptr);
    const int pages = static_cast<int>(album()->m_listPages.size());
    DoubleClickPage(2);

    // Add an inner page (an album adds one).
    auto add =
        AnswerModal<CDlgNewCover>([](CDlgNewCover* d) { FillPageDialog(d, QStringLiteral("加页"), {}, {}); });
    usermouse::Click(item<QPushButton>(1303));
    ASSERT_TRUE(add->answered);
    ASSERT_EQ(album()->m_listPages.size(), pages + 1);
    EXPECT_EQ(labels().last(), QStringLiteral("加页"));
    EXPECT_EQ(current(), album()->m_listPages.last());

    // Rename and resize the third page through its properties.
    CPageObj* third = album()->m_listPages[2];
    const int width = third->m_wi;
    auto props = AnswerModal<CDlgNewCover>(
        [&](CDlgNewCover* d) { FillPageDialog(d, QStringLiteral("改名"), QString::number(width / 50), {}); });
    PageMenu(2, 32775);
    ASSERT_TRUE(props->answered);
    EXPECT_EQ(third->m_name, QStringLiteral("改名"));
    EXPECT_EQ(third->m_wi, width * 2);
    EXPECT_EQ(labels()[2], QStringLiteral("改名"));

    // Delete the second page.
    CPageObj* second = album()->m_listPages[1];
    const QString secondName = second->m_name;
    PageMenu(1, 32773);
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("您确定删除页面[%1]吗?").arg(secondName));
    ASSERT_EQ(album()->m_listPages.size(), pages);
    EXPECT_FALSE(labels().contains(secondName));
    EXPECT_EQ(current(), album()->m_listPages.first());

    // Export the renamed page.
    prompts.files = {{out.filePath(QStringLiteral("page"))}};
    PageMenu(1, 32777);
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("导出完成!"));
    QFile jpeg(out.filePath(QStringLiteral("page.jpg")));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    EXPECT_EQ(jpeg.read(18).mid(13), QByteArray::fromHex("01012c012c"));
    jpeg.close();
    EXPECT_EQ(QImageReader(jpeg.fileName()).size(), third->PrintSize());
    Grab(QStringLiteral("edited.png"));

    // Save under a new name, open it again: the same design.
    const QString before = Dump();
    prompts.files = {{out.filePath(QStringLiteral("我的相册"))}};
    OpenSaveMenu(32855);
    const QString saved = out.filePath(QStringLiteral("我的相册.lkc"));
    ASSERT_TRUE(QFile::exists(saved));
    const int messages = static_cast<int>(prompts.messages.size());
    prompts.answers = {prompts::IdCancel}; // no save first
    prompts.files = {{saved}};
    OpenSaveMenu(32854);
    EXPECT_EQ(prompts.messages.size(), messages + 1);
    EXPECT_EQ(Dump().toStdString(), before.toStdString());
    EXPECT_EQ(list()->count(), pages);
    EXPECT_EQ(labels()[1], QStringLiteral("改名"));
}
