// Design, template and library files that were damaged or made to harm: names that would break the
// catalogue, pages without their root, bytes after the end, bodies that fail half way, FIFOs named
// as photos, thumbnail blocks that ask for gigabytes.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/drawobj.h"
#include "objects/drawphotoobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/lzmablock.h"
#include "support/archivebytes.h"
#include "support/fakecanvas.h"
#include "support/testsupport.h"

namespace {

const char* kCatalogue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n<page/>\r\n</root>\r\n";

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray utf16(const char* ascii)
{
    QByteArray out;
    for (const char* p = ascii; *p; ++p) {
        out.append(*p);
        out.append('\0');
    }
    return out;
}

struct Design {
    CDesignObj design;
    CAlbumObj album;
    Design() { design.m_pAlbum = &album; }
    ~Design() { album.DeleteAll(); }
};

CDrawObj* addObject(CPageObj& page, int x, int w)
{
    auto* o = new CDrawObj;
    o->m_xoffset = o->m_sxoffset = o->m_pxoffset = x;
    o->m_wi = o->m_swi = o->m_pwi = w;
    o->m_hei = o->m_shei = o->m_phei = 100;
    page.m_listObjects.append(o);
    return o;
}

// A design of `pages` pages, each with one object whose alpha is the page number.
void buildPages(Design& d, int pages)
{
    d.design.m_name = QStringLiteral("d");
    for (int i = 1; i <= pages; ++i)
        addObject(*d.album.AddPage(QStringLiteral("p%1").arg(i), 2000, 1000), i * 10, 100)->m_alpha = i;
}

// An object that counts its living instances, so that a test sees whether a failed read leaves
// any behind.
class CountedObj : public CDrawObj {
    DECLARE_SERIAL(CountedObj)
public:
    CountedObj() { ++s_alive; }
    ~CountedObj() override { --s_alive; }
    static inline int s_alive = 0;
};
IMPLEMENT_SERIAL(CountedObj, CDrawObj)
[[maybe_unused]] const bool kRegistered = [] {
    RuntimeClass::Register(RUNTIME_CLASS(CountedObj));
    return true;
}();

} // namespace

// ------------------------------------------------------------------------------------------------
// Names that become element names of the catalogue.

TEST(HostileFiles, PageNamesFromATemplateThatTheCatalogueCannotHoldAreRefused)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    QDir().mkpath(install.path(QStringLiteral("templet")));
    FakeCanvas canvas;
    ScriptedPrompts prompts;
    const QByteArray catalogueBefore = readAll(install.path(QStringLiteral("language/2052/content.xml")));

    for (const char* name : {"a b.lkkp", "a<b>.lkkp", "<x>", "a=\"1\".lkkp", "!x.lkkp"}) {
        // A template album as another program might have written it: the page list names the page
        // library file.
        CAlbumObj album;
        canvas.m_pAlbum = &album;
        CPageObj* page = album.AddPage(QStringLiteral("p"), 1000, 1000);
        page->m_strPageFile = QString::fromUtf8(name);
        const QString path = install.path(QStringLiteral("templet/t.lkm"));
        QString error;
        EXPECT_FALSE(SaveTemplateFile(path, album, &error)) << name;
        EXPECT_TRUE(error.contains(QStringLiteral("页面库文件名无效"))) << name << " " << error.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << name;
        EXPECT_FALSE(SavePageLibraryFile(*page, &error)) << name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(name))) << name;

        // Nothing was written, and the catalogue stays well formed: the next page saves.
        EXPECT_EQ(readAll(install.path(QStringLiteral("language/2052/content.xml"))), catalogueBefore)
            << name;
        EXPECT_TRUE(theApp.m_xmlContent.IsWellFormed()) << name;
        CPageObj good;
        good.m_strPageFile = QStringLiteral("LLGOOD.lkkp");
        EXPECT_TRUE(SavePageLibraryFile(good, &error)) << name << " " << error.toStdString();
        install.setCatalogue(QString::fromUtf8(kCatalogue));
        album.DeleteAllPages();
        canvas.m_pAlbum = nullptr;
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST(HostileFiles, TemplateWithAnUnusablePageNameReadsTheOthers)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    // The page list of the template names "a b.lkkp" (which exists) and a good page.
    install.write(QStringLiteral("page/a b.lkkp"), QByteArray(64, '\0'));
    FakeCanvas canvas;
    Design source;
    buildPages(source, 2);
    canvas.m_pAlbum = &source.album;
    const QString path = install.path(QStringLiteral("t.lkm"));
    ASSERT_TRUE(SaveTemplateFile(path, source.album));
    QByteArray bytes = readAll(path);
    const QByteArray first = utf16(source.album.m_listPages[0]->m_strPageFile.toLatin1().constData());
    ASSERT_EQ(first.size(), 2 * 39); // "LL" + 32 digits + ".lkkp"
    // The same length, so that the archive string's prefix still fits: "a b.lkkp" and spaces.
    QByteArray name = utf16("a b.lkkp");
    while (name.size() < first.size())
        name += utf16(" ");
    ASSERT_TRUE(bytes.contains(first));
    bytes.replace(first, name);
    writeAll(path, bytes);

    CAlbumObj back;
    ASSERT_TRUE(LoadTemplateFile(path, back));
    ASSERT_EQ(back.m_listPages.size(), 2);
    EXPECT_EQ(back.m_listPages[0]->m_wi, 0) << "refused like a missing file";
    EXPECT_EQ(back.m_listPages[1]->m_listObjects.size(), 1);
    back.DeleteAllPages();
}

// ------------------------------------------------------------------------------------------------
// Library pages without their root.

TEST(HostileFiles, ALibraryPageWithoutItsRootEndsThatPageOnly)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    FakeCanvas canvas;
    Design source;
    buildPages(source, 3);
    canvas.m_pAlbum = &source.album;
    const QString path = install.path(QStringLiteral("t.lkm"));
    ASSERT_TRUE(SaveTemplateFile(path, source.album));

    // The middle page's file: its thumbnail block and a descriptor without the root, and nothing
    // after it (the file ends there).
    const QString broken = install.path(QStringLiteral("page/") + source.album.m_listPages[1]->m_strPageFile);
    writeAll(broken, StoreBytes([](Archive& ar) {
                 ar.WriteInt(0);
                 ar.WriteInt(0);
                 DescriptorWriter w(QStringLiteral("OtherObj"));
                 w.Add("m_wi", 5);
                 w.Write(ar);
             }));

    CAlbumObj back;
    QString error;
    ASSERT_TRUE(LoadTemplateFile(path, back, &error)) << error.toStdString();
    ASSERT_EQ(back.m_listPages.size(), 3);
    EXPECT_EQ(back.m_listPages[0]->m_listObjects.size(), 1);
    EXPECT_EQ(back.m_listPages[1]->m_wi, 0);
    EXPECT_TRUE(back.m_listPages[1]->m_listObjects.isEmpty());
    ASSERT_EQ(back.m_listPages[2]->m_listObjects.size(), 1);
    EXPECT_EQ(back.m_listPages[2]->m_listObjects[0]->m_alpha, 3);
    back.DeleteAllPages();

    // Read on its own, the broken page reports the damage.
    CPageObj page;
    page.m_strPageFile = source.album.m_listPages[1]->m_strPageFile;
    EXPECT_FALSE(LoadPageLibraryFile(page, &error));
    EXPECT_EQ(error, QStringLiteral("文件已损坏: 记录缺少根元素"));
}

// ------------------------------------------------------------------------------------------------
// Damaged counts and descriptors, bytes after the end.

TEST(HostileFiles, DamagedCountsDescriptorsAndTrailingBytesAreReported)
{
    QTemporaryDir dir;
    Design a;
    buildPages(a, 5);
    const QString path = dir.filePath(QStringLiteral("a.lkc"));
    ASSERT_TRUE(SaveDesignFile(path, a.design));
    const QByteArray good = readAll(path);
    {
        Design b;
        QString error;
        ASSERT_TRUE(LoadDesignFile(path, b.design, &error)) << error.toStdString();
        EXPECT_EQ(b.album.m_listPages.size(), 5);
    }

    // The album's page count is the WORD after the "AlbumObj" string: 5 -> 2.
    const QByteArray albumRoot = utf16("</AlbumObj>");
    const qsizetype at = good.indexOf(albumRoot);
    ASSERT_GT(at, 0);
    qsizetype count = good.indexOf(QByteArray("\x05\x00", 2), at);
    ASSERT_GT(count, at);
    // What the user reads below "无法打开设计文件!" and the path: the damage, in Chinese.
    const qsizetype firstPageEnds = good.indexOf(utf16("</PageObj>"), good.indexOf(utf16("</PageObj>")) + 1);
    struct Case {
        const char* what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"bytes after the album", good + QByteArray(100, 'x'),
         QStringLiteral("文件已损坏: 末尾多出 100 个字节")},
        {"a page without its root", QByteArray(good).replace(utf16("<PageObj>"), utf16("<PageObX>")),
         QStringLiteral("文件已损坏: 记录缺少根元素")},
        {"a descriptor that is not well formed", QByteArray(good).replace(utf16("</m_wi>"), utf16("</m_wj>")),
         QStringLiteral("文件已损坏: 记录的格式不正确")},
        {"cut inside a page", good.left(firstPageEnds),
         QStringLiteral("文件已损坏，无法读取: 长度超出了文件末尾")},
        {"cut inside the page count", good.left(count + 1),
         QStringLiteral("文件已损坏，无法读取: 文件意外结束")},
    };
    for (const Case& c : cases) {
        writeAll(path, c.bytes);
        Design b;
        QString error;
        EXPECT_FALSE(LoadDesignFile(path, b.design, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what << ": " << error.toStdString();
    }
    // Fewer pages than stored leave the rest of the file behind them.
    writeAll(path, QByteArray(good).replace(count, 1, "\x02", 1));
    Design b;
    QString error;
    EXPECT_FALSE(LoadDesignFile(path, b.design, &error));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^文件已损坏: 末尾多出 [1-9][0-9]* 个字节$"))
                    .match(error)
                    .hasMatch())
        << error.toStdString();
}

TEST(HostileFiles, ADescriptorLargerThanAnyTheProgramWritesIsRefusedBeforeItIsParsed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.lkc"));
    // The design descriptor carries the design's name: its length decides the descriptor's.
    const struct {
        qint64 nameChars;
        bool read;
    } cases[] = {
        {xmllimits::kDescriptorChars - 4096, true}, // the descriptor's fields fit in the rest
        {xmllimits::kDescriptorChars + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameChars);
        Design a;
        buildPages(a, 1);
        a.design.m_name = QString(c.nameChars, QLatin1Char('n'));
        ASSERT_TRUE(SaveDesignFile(path, a.design));
        Design b;
        QString error;
        EXPECT_EQ(LoadDesignFile(path, b.design, &error), c.read) << error.toStdString();
        if (c.read) {
            EXPECT_EQ(b.design.m_name.size(), c.nameChars);
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("文件已损坏，无法读取: 文件中的记录过大(")))
                << error.toStdString();
            EXPECT_TRUE(error.endsWith(QStringLiteral(" 个字符，最多 1048576 个)"))) << error.toStdString();
            EXPECT_TRUE(b.album.m_listPages.isEmpty());
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Nothing read is left unowned when a body fails.

TEST(HostileFiles, APageWhoseBodyFailsLeavesNoObjectBehind)
{
    CPageObj page;
    for (int i = 0; i < 3; ++i) {
        auto* o = new CountedObj;
        o->m_alpha = i;
        page.m_listObjects.append(o);
    }
    theApp.m_nSerializeMode = 2;
    const QByteArray bytes = StoreBytes([&](Archive& ar) { ar.WriteObject(&page); });
    page.DeleteAllObjects();
    ASSERT_EQ(CountedObj::s_alive, 0);

    // Cut inside the third object: the page reader fails after reading two.
    const QByteArray third = StoreBytes([](Archive& ar) {
        CountedObj o;
        o.SerializeDrawObj(ar);
    });
    for (qsizetype cut = bytes.size() - third.size() / 2; cut > bytes.size() - 2 * third.size(); cut -= 7) {
        LoadArchive la(bytes.left(cut));
        EXPECT_THROW(la.ar().ReadObject(RUNTIME_CLASS(CPageObj)), ArchiveException) << cut;
        EXPECT_EQ(CountedObj::s_alive, 0) << cut;
    }

    // A design whose last page fails: the pages read before stay with the album, whose owner frees
    // them; nothing else lives on.
    {
        Design d;
        d.album.AddPage(QStringLiteral("p"), 10, 10)->m_listObjects.append(new CountedObj);
        d.album.AddPage(QStringLiteral("q"), 10, 10)->m_listObjects.append(new CountedObj);
        const QByteArray design = StoreBytes([&](Archive& ar) { d.design.Serialize(ar); });
        Design r;
        LoadArchive la(design.left(design.size() - 10));
        EXPECT_THROW(r.design.Serialize(la.ar()), ArchiveException);
        EXPECT_EQ(r.album.m_listPages.size(), 1);
    }
    EXPECT_EQ(CountedObj::s_alive, 0);
}

// ------------------------------------------------------------------------------------------------
// FIFOs and other files that are not regular files.

TEST(HostileFiles, AFifoNamedAsAPhotoOrFileNeverBlocksTheReader)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    QDir().mkpath(install.path(QStringLiteral("masks")));
    const QString fifo = install.path(QStringLiteral("photo2/pipe.jpg"));
    QDir().mkpath(install.path(QStringLiteral("photo2")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const char* rel : {"masks/pipe.lkk", "page/LLPIPE.lkkp", "pipe.lkc"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(install.path(QString::fromLatin1(rel))).constData(), 0600), 0);

    // Each read runs on its own thread: a read that blocked on the FIFO would never return. If one
    // does, a writer is opened so that it can end, and the test fails.
    auto mustReturn = [&](const char* what, auto read) {
        auto done = std::async(std::launch::async, read);
        if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
            return;
        ADD_FAILURE() << what << " blocked on a FIFO";
        for (const char* rel : {"photo2/pipe.jpg", "masks/pipe.lkk", "page/LLPIPE.lkkp", "pipe.lkc"}) {
            const int fd = ::open(QFile::encodeName(install.path(QString::fromLatin1(rel))).constData(),
                                  O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        done.wait();
    };
    mustReturn("photo", [&] {
        CDrawPhotoObj photo;
        photo.m_wi = 100;
        photo.m_hei = 200;
        photo.photopath = theApp.GetPhoto2Folder() + QStringLiteral("pipe.jpg");
        photo.maskpath = theApp.GetMaskFolder() + QStringLiteral("pipe.lkk");
        photo.LoadResources();
        EXPECT_EQ(photo.photopath, theApp.GetPhoto2Folder() + QStringLiteral("pipe.jpg"));
    });
    mustReturn("image", [&] {
        Image img;
        EXPECT_FALSE(img.Load(fifo));
    });
    mustReturn("library page", [&] {
        CPageObj page;
        page.m_strPageFile = QStringLiteral("LLPIPE.lkkp");
        EXPECT_FALSE(LoadPageLibraryFile(page));
    });
    mustReturn("design", [&] {
        Design d;
        EXPECT_FALSE(LoadDesignFile(install.path(QStringLiteral("pipe.lkc")), d.design));
    });
}

// ------------------------------------------------------------------------------------------------
// Blocks that ask for far more than their role.

TEST(HostileFiles, ThumbnailBlocksBeyondTheirRoleAreRefusedBeforeDecoding)
{
    struct Case {
        int w, h, limit;
        bool read;
    } cases[] = {
        {1024, 16, blockside::kThumbnail, true},  {1025, 16, blockside::kThumbnail, false},
        {16, 1025, blockside::kThumbnail, false}, {4096, 2, blockside::kPreview, true},
        {4097, 2, blockside::kPreview, false},    {5000, 2, blockside::kFull, true},
    };
    for (const Case& c : cases) {
        const QByteArray block = StoreBytes([&](Archive& ar) { WriteImageBlock(ar, Image(c.w, c.h, 32)); });
        LoadArchive la(block);
        Image img;
        const int code = ReadImageBlock(la.ar(), img, c.limit);
        EXPECT_EQ(code == lzma::SZ_OK, c.read) << c.w << "x" << c.h;
        EXPECT_EQ(img.IsValid(), c.read) << c.w << "x" << c.h;
        EXPECT_EQ(la.pos(), block.size()) << "the block is always read whole";
    }

    // A design whose page thumbnail declares 1500 x 1500 pixels: the thumbnail is refused, the
    // page and its objects read.
    QTemporaryDir dir;
    Design a;
    buildPages(a, 1);
    a.album.m_listPages[0]->m_imgListThumb = Image(1500, 1500, 32);
    const QString path = dir.filePath(QStringLiteral("a.lkc"));
    ASSERT_TRUE(SaveDesignFile(path, a.design));
    Design b;
    ASSERT_TRUE(LoadDesignFile(path, b.design));
    ASSERT_EQ(b.album.m_listPages.size(), 1);
    EXPECT_FALSE(b.album.m_listPages[0]->m_imgListThumb.IsValid());
    EXPECT_EQ(b.album.m_listPages[0]->m_listObjects.size(), 1);
}
