// Saves onto a disk that fills up: every save either writes all its files whole or reports the
// failure and leaves every old file byte-identical, with no temporary file left behind. Tried as
// the fault was found: with the free space set to each of many levels in turn, through the checked
// writer's space limit, and (as root) on a real tmpfs.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/drawobj.h"
#include "objects/materialimages.h"
#include "platform/checkedfile.h"
#include "platform/fileset.h"
#include "platform/image.h"
#include "support/fakecanvas.h"
#include "support/testsupport.h"

namespace {

const char* kCatalogue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n<page/>\r\n</root>\r\n";

// Every file below a folder, hidden ones included, with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

// A picture that does not compress away, so that the files have some size.
Image noise(int w, int h, uint32_t seed)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, seed | 0xFF000000u);
        }
    return Image::FromQImage(img, 32);
}

struct Design {
    CDesignObj design;
    CAlbumObj album;
    Design() { design.m_pAlbum = &album; }
    ~Design() { album.DeleteAll(); }
};

void buildDesign(Design& d, int pages, uint32_t seed)
{
    d.design.m_name = QStringLiteral("design %1").arg(seed);
    for (int i = 0; i < pages; ++i) {
        CPageObj* page = d.album.AddPage(QStringLiteral("p%1").arg(i), 2000, 1000);
        page->m_imgListThumb = noise(100, 50, seed + i);
        auto* o = new CDrawObj;
        o->m_wi = o->m_hei = 100 + i;
        page->m_listObjects.append(o);
    }
    d.album.m_imgThumb = noise(200, 100, seed);
}

// Runs `save` with the free space limited to each level in turn, from nothing up to what the save
// needs: each attempt must either succeed with `check` passing on what was written, or fail with
// every file under `folder` as it was before.
void atEveryLevel(const QString& folder, const std::function<bool()>& save,
                  const std::function<void()>& check, const std::function<void()>& restore)
{
    // What the save writes, measured without a limit on a copy of the state.
    const auto before = snapshot(folder);
    ASSERT_TRUE(save());
    int64_t needed = 0;
    for (const auto& [name, bytes] : snapshot(folder))
        if (before.count(name) == 0 || before.at(name) != bytes)
            needed += bytes.size();
    restore();
    ASSERT_EQ(snapshot(folder), before);

    int failures = 0;
    for (int level = 0; level <= 25; ++level) {
        const int64_t space = needed * level / 24;
        CheckedFile::SetSpaceForTesting(space);
        const bool saved = save();
        CheckedFile::SetSpaceForTesting(-1);
        if (saved) {
            EXPECT_GE(space, needed) << "a save that could not fit reported success";
            check();
            restore();
        } else {
            ++failures;
            EXPECT_EQ(snapshot(folder), before) << "level " << level << " of 24 left changed or extra files";
        }
    }
    EXPECT_GE(failures, 20);
}

class FailedSaves : public ::testing::Test {
protected:
    void TearDown() override { CheckedFile::SetSpaceForTesting(-1); }
    TempInstall install;
};

} // namespace

TEST_F(FailedSaves, ADesignIsWrittenWholeOrTheOldOneStays)
{
    const QString folder = install.path(QStringLiteral("designs"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/d.lkc");
    Design old;
    buildDesign(old, 2, 1);
    ASSERT_TRUE(SaveDesignFile(path, old.design));
    const QByteArray oldBytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    Design next;
    buildDesign(next, 5, 7);
    QString error;
    atEveryLevel(
        folder, [&] { return SaveDesignFile(path, next.design, &error); },
        [&] {
            Design back;
            ASSERT_TRUE(LoadDesignFile(path, back.design));
            EXPECT_EQ(back.album.m_listPages.size(), 5);
        },
        [&] {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(oldBytes);
        });
    // The failure says why.
    CheckedFile::SetSpaceForTesting(100);
    EXPECT_FALSE(SaveDesignFile(path, next.design, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("磁盘空间不足"))) << error.toStdString();
}

TEST_F(FailedSaves, ALibraryPageAndItsCatalogueAreWrittenTogether)
{
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    // A catalogue of some size, as an installation has.
    for (int i = 0; i < 200; ++i) {
        CPageObj page;
        page.m_strPageFile = QStringLiteral("LLOLD%1.lkkp").arg(i);
        ASSERT_TRUE(SavePageLibraryFile(page));
    }
    const XmlDoc catalogueBefore = theApp.m_xmlContent;
    FakeCanvas canvas;
    Design d;
    buildDesign(d, 1, 3);
    canvas.m_pAlbum = &d.album;
    CPageObj& page = *d.album.m_listPages[0];
    const QString entry = page.m_strPageFile;

    atEveryLevel(
        install.root(), [&] { return SavePageLibraryFile(page); },
        [&] {
            theApp.LoadContentXml();
            ASSERT_TRUE(theApp.EnterContentSection(QStringLiteral("page")));
            EXPECT_TRUE(theApp.m_xmlContent.FindElem(entry));
            CPageObj back;
            back.m_strPageFile = entry;
            EXPECT_TRUE(LoadPageLibraryFile(back));
            back.DeleteAllObjects();
        },
        [&] {
            QFile::remove(install.path(QStringLiteral("page/") + entry));
            theApp.m_xmlContent = catalogueBefore;
            ASSERT_TRUE(theApp.SaveContentXml());
        });
    // A failed save leaves no entry in the catalogue held in memory either.
    CheckedFile::SetSpaceForTesting(1000);
    EXPECT_FALSE(SavePageLibraryFile(page));
    CheckedFile::SetSpaceForTesting(-1);
    ASSERT_TRUE(theApp.EnterContentSection(QStringLiteral("page")));
    EXPECT_FALSE(theApp.m_xmlContent.FindElem(entry));
}

TEST_F(FailedSaves, TheFourFilesOfAMaterialSetAreReplacedTogether)
{
    QDir().mkpath(install.path(QStringLiteral("back")));
    const QString material = install.root() + QStringLiteral("back\\wood.lkk");
    ASSERT_TRUE(material::WriteMaterialSet(material, QStringLiteral(".png"), noise(300, 200, 5)));
    const auto before = snapshot(install.path(QStringLiteral("back")));
    ASSERT_EQ(before.size(), 4u);
    const Image next = noise(900, 500, 9);
    atEveryLevel(
        install.path(QStringLiteral("back")),
        [&] { return material::WriteMaterialSet(material, QStringLiteral(".png"), next); },
        [&] {
            Image full;
            ASSERT_TRUE(
                material::LoadImageFile(material::FullImagePath(material, QStringLiteral(".png")), full));
            EXPECT_EQ(full.Width(), 900);
            Image thumb;
            ASSERT_TRUE(
                material::LoadImageFile(material::ThumbnailPath(material, QStringLiteral(".png")), thumb));
            EXPECT_EQ(thumb.Width(), 200);
        },
        [&] {
            ASSERT_TRUE(material::WriteMaterialSet(material, QStringLiteral(".png"), noise(300, 200, 5)));
        });
}

TEST_F(FailedSaves, ATemplateItsPagesAndTheCatalogueAreWrittenTogether)
{
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    QDir().mkpath(install.path(QStringLiteral("templet")));
    const XmlDoc catalogueBefore = theApp.m_xmlContent;
    FakeCanvas canvas;
    Design d;
    buildDesign(d, 3, 11);
    canvas.m_pAlbum = &d.album;
    const QString path = install.path(QStringLiteral("templet/t.lkm"));
    atEveryLevel(
        install.root(), [&] { return SaveTemplateFile(path, d.album); },
        [&] {
            CAlbumObj back;
            EXPECT_TRUE(LoadTemplateFile(path, back));
            EXPECT_EQ(back.m_listPages.size(), 3);
            back.DeleteAllPages();
        },
        [&] {
            QFile::remove(path);
            for (const CPageObj* p : d.album.m_listPages)
                QFile::remove(install.path(QStringLiteral("page/") + p->m_strPageFile));
            theApp.m_xmlContent = catalogueBefore;
            ASSERT_TRUE(theApp.SaveContentXml());
        });
}

TEST(CheckedFile, EveryStepIsCheckedBeforeTheRename)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("f.bin"));
    ASSERT_TRUE(WriteFile(target, QByteArray("old")));
    ::chmod(QFile::encodeName(target).constData(), 0640);

    // A write that fails half way (the 64 KiB buffer goes out when it is full, the rest at the end).
    for (const int64_t space : {int64_t(0), int64_t(10), int64_t(65536), int64_t(100000)}) {
        CheckedFile::SetSpaceForTesting(space);
        QString error;
        EXPECT_FALSE(WriteFile(target, QByteArray(200000, 'n'), &error)) << space;
        CheckedFile::SetSpaceForTesting(-1);
        EXPECT_TRUE(error.contains(QStringLiteral("磁盘空间不足"))) << error.toStdString();
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old")) << space;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << space;
    }
    // A body that reports failure cancels the file too.
    EXPECT_FALSE(WriteFile(target, [](QIODevice& d) { return d.write("new", 3) == 3 && false; }));

    // Success replaces the file whole and keeps its permissions.
    ASSERT_TRUE(WriteFile(target, QByteArray(200000, 'n')));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(200000, 'n'));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Written through a symbolic link, the link stays.
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WriteFile(link, QByteArray("via link")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("via link"));

    // Transactions: nothing is installed before the outermost commits, and a failure anywhere
    // installs nothing.
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    {
        FileTransaction outer;
        ASSERT_TRUE(WriteFile(a, QByteArray("A")));
        {
            FileTransaction inner;
            ASSERT_TRUE(WriteFile(b, QByteArray("B")));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_FALSE(QFile::exists(a));
        EXPECT_FALSE(QFile::exists(b));
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_TRUE(QFile::exists(a) && QFile::exists(b));
    {
        FileTransaction set;
        ASSERT_TRUE(WriteFile(a, QByteArray("A2")));
        EXPECT_FALSE(WriteFile(b, [](QIODevice&) { return false; }));
        EXPECT_FALSE(set.Commit());
    }
    QFile fa(a);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), QByteArray("A"));
}

// The temporary and backup files beside a target are named after it: a target whose name is as
// long as a file name may be is still written, replaced, and replaced within a set of files.
TEST(CheckedFile, ATargetWithTheLongestNameIsWrittenAndReplaced)
{
    for (const QString& name : {QString(255, QLatin1Char('n')), QStringLiteral("长").repeated(85)}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        QTemporaryDir dir;
        const QString target = dir.filePath(name), other = dir.filePath(QStringLiteral("other"));
        const auto content = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
        };
        ASSERT_TRUE(WriteFile(target, QByteArray("first")));
        ASSERT_TRUE(WriteFile(other, QByteArray("x")));
        ASSERT_TRUE(WriteFile(target, QByteArray("second")));
        EXPECT_EQ(content(target), QByteArray("second"));
        {
            FileTransaction set;
            ASSERT_TRUE(WriteFile(target, QByteArray("third")));
            ASSERT_TRUE(WriteFile(other, QByteArray("y")));
            EXPECT_TRUE(set.Commit());
        }
        EXPECT_EQ(content(target), QByteArray("third"));
        EXPECT_EQ(content(other), QByteArray("y"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

// A file the user made read-only stays as it is, whoever runs the program (root may write it, so
// the mode bits decide); its folder may be written, so the rename alone would replace it.
TEST_F(FailedSaves, AReadOnlyFileIsNeverReplaced)
{
    const struct {
        mode_t mode;
        bool replaced;
    } cases[] = {
        {0444, false}, {0400, false}, {0464, false}, {0555, false}, {0644, true}, {0200, true}, {0600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kept.lkc"));
        ASSERT_TRUE(WriteFile(target, QByteArray("old")));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.mode), 0);
        EXPECT_EQ(CheckedFile::IsWriteProtected(target), !c.replaced);

        QString error;
        EXPECT_EQ(WriteFile(target, QByteArray("new"), &error), c.replaced);
        // Through a transaction as well: the set fails and nothing of it is installed.
        const QString other = dir.filePath(QStringLiteral("other"));
        {
            FileTransaction set;
            ASSERT_TRUE(WriteFile(other, QByteArray("o")));
            WriteFile(target, QByteArray("newer"));
            EXPECT_EQ(set.Commit(), c.replaced);
        }
        ::chmod(QFile::encodeName(target).constData(), 0600);
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.replaced ? QByteArray("newer") : QByteArray("old"));
        EXPECT_EQ(QFile::exists(other), c.replaced);
        if (!c.replaced) {
            EXPECT_EQ(error, QStringLiteral("文件为只读，不能覆盖!"));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("kept.lkc")});
        }
    }
    // A design saved over a read-only one: refused with the same reason, the old file whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.lkc"));
    ASSERT_TRUE(WriteFile(path, QByteArray("old design")));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    Design d;
    buildDesign(d, 1, 3);
    QString error;
    EXPECT_FALSE(SaveDesignFile(path, d.design, &error));
    EXPECT_EQ(error, CheckedFile::ReadOnlyMessage());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old design"));
}

// Something that is not a regular file is never replaced by one: a device, a FIFO, a socket, a
// folder, or a link to one of them. The write says why, and the thing stays what it was.
TEST_F(FailedSaves, WhatIsNotARegularFileIsNeverReplaced)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto kind = [](const QString& path) {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : mode_t(0);
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo.lkc")).constData(), 0644), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.lkc")));
    ASSERT_TRUE(QFile::link(at("fifo.lkc"), at("link.lkc")));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(at("socket.lkc"));
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    std::vector<const char*> names = {"fifo.lkc", "folder.lkc", "link.lkc", "socket.lkc"};
    // A copy of the null device, as a user who saves onto one has; making it needs root.
    if (::mknod(QFile::encodeName(at("null.lkc")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        names.push_back("null.lkc");

    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString target = at(name);
        const mode_t before = kind(target);
        EXPECT_TRUE(CheckedFile::IsNotAFile(target));
        QString error;
        EXPECT_FALSE(WriteFile(target, QByteArray("new"), &error));
        EXPECT_EQ(error, CheckedFile::NotAFileMessage());
        {
            FileTransaction set;
            ASSERT_TRUE(WriteFile(at("other"), QByteArray("o")));
            WriteFile(target, QByteArray("newer"));
            EXPECT_FALSE(set.Commit());
        }
        EXPECT_FALSE(QFile::exists(at("other")));
        Design d;
        buildDesign(d, 1, 5);
        error.clear();
        EXPECT_FALSE(SaveDesignFile(target, d.design, &error));
        EXPECT_EQ(error, CheckedFile::NotAFileMessage());
        EXPECT_EQ(kind(target), before);
    }
    ::close(sock);
    EXPECT_FALSE(CheckedFile::IsNotAFile(at("missing.lkc")));
    // Nothing was left beside them.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected;
    for (const char* name : names)
        expected << QString::fromLatin1(name);
    expected.sort();
    EXPECT_EQ(left, expected);
}

// The fault as it was found: a small tmpfs filled to many levels. Mounting needs root; as another
// user the test is skipped (the space limit above covers the same paths).
TEST(FailedSavesOnTmpfs, AFullDiskNeverCostsTheOldFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    QTemporaryDir mountPoint;
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    struct Unmount {
        QByteArray where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount{where};

    const QString root = mountPoint.path() + QStringLiteral("/");
    const QString path = root + QStringLiteral("d.lkc");
    Design old;
    buildDesign(old, 2, 1);
    ASSERT_TRUE(SaveDesignFile(path, old.design));
    const auto before = snapshot(mountPoint.path());
    Design next;
    buildDesign(next, 12, 7);

    // Qt's own save file is what this guards against: it may report success with a short file.
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(where.constData(), &vfs), 0);
    const int64_t total = int64_t(vfs.f_bavail) * vfs.f_frsize;
    int failures = 0, successes = 0;
    for (int level = 0; level <= 24; ++level) {
        ASSERT_EQ(::statvfs(where.constData(), &vfs), 0);
        const int64_t freeNow = int64_t(vfs.f_bavail) * vfs.f_frsize;
        // Leave `left` bytes free: from nothing up to more than the design needs.
        const int64_t left = int64_t(level) * 4096 * 4;
        const QString filler = root + QStringLiteral("filler");
        {
            QFile f(filler);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QByteArray chunk(4096, 'f');
            for (int64_t n = 0; n + left + 4096 <= freeNow; n += 4096)
                if (f.write(chunk) != chunk.size())
                    break;
        }
        QString error;
        const bool saved = SaveDesignFile(path, next.design, &error);
        QFile::remove(filler);
        if (saved) {
            ++successes;
            Design back;
            ASSERT_TRUE(LoadDesignFile(path, back.design)) << "level " << level;
            EXPECT_EQ(back.album.m_listPages.size(), 12);
            ASSERT_TRUE(SaveDesignFile(path, old.design));
        } else {
            ++failures;
            EXPECT_EQ(snapshot(mountPoint.path()), before)
                << "level " << level << ": " << error.toStdString();
        }
    }
    EXPECT_GT(failures, 0) << total;
    EXPECT_GT(successes, 0) << total;
}
