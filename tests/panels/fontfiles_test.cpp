// The font files behind the face list: the signature-table scan over hand-built sfnt headers
// (hostile and truncated ones included) and the face and file look-up through fontconfig.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "panels/fontfiles.h"

namespace {

struct Table {
    const char* tag; // four bytes; "\0\0\0\0" for an empty record
    quint32 offset;
    quint32 length;
};

void put16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8)).append(char(v & 0xff));
}

void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xffff));
}

// An sfnt header with `claimed` tables in its count and the given records, padded with zeros to
// `size` bytes when that is longer.
QByteArray sfnt(quint32 version, int claimed, const std::vector<Table>& tables, int size = 0)
{
    QByteArray b;
    put32(b, version);
    put16(b, quint16(claimed));
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    for (const Table& t : tables) {
        b.append(t.tag, 4);
        put32(b, 0); // checksum
        put32(b, t.offset);
        put32(b, t.length);
    }
    if (b.size() < size)
        b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

bool scan(const QByteArray& bytes)
{
    return fontfiles::FontDataHasDsigTable(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                           bytes.size());
}

constexpr quint32 kTrueType = 0x00010000;

} // namespace

TEST(FontFiles, SignatureTableScan)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool expected;
    } cases[] = {
        {"signature table", sfnt(kTrueType, 2, {{"cmap", 44, 4}, {"DSIG", 48, 8}}, 56), true},
        {"tag without case", sfnt(kTrueType, 1, {{"dsig", 28, 4}}, 32), true},
        {"mixed case", sfnt(kTrueType, 1, {{"DsIg", 28, 4}}, 32), true},
        {"table ends at the end", sfnt(kTrueType, 1, {{"DSIG", 28, 100}}, 128), true},
        {"empty table at the end", sfnt(kTrueType, 1, {{"DSIG", 28, 0}}, 28), true},
        {"no signature", sfnt(kTrueType, 2, {{"cmap", 44, 4}, {"glyf", 48, 8}}, 56), false},
        {"no tables", sfnt(kTrueType, 0, {}, 12), false},
        {"CFF outlines", sfnt(0x4f54544f, 1, {{"DSIG", 28, 4}}, 32), false},
        {"Mac TrueType", sfnt(0x74727565, 1, {{"DSIG", 28, 4}}, 32), false},
        {"collection", sfnt(0x74746366, 1, {{"DSIG", 28, 4}}, 32), false},
        {"empty tag ends the directory", sfnt(kTrueType, 2, {{"\0\0\0\0", 0, 0}, {"DSIG", 44, 4}}, 48),
         false},
        {"directory longer than the file", sfnt(kTrueType, 20, {{"DSIG", 28, 4}}, 32), false},
        {"table count at its maximum", sfnt(kTrueType, 0xffff, {{"DSIG", 28, 4}}, 32), false},
        {"table past the end", sfnt(kTrueType, 1, {{"DSIG", 28, 101}}, 128), false},
        {"offset past the end", sfnt(kTrueType, 1, {{"DSIG", 129, 0}}, 128), false},
        {"offset and length that wrap", sfnt(kTrueType, 1, {{"DSIG", 0xffffffff, 0xffffffff}}, 32), false},
        {"length that wraps", sfnt(kTrueType, 1, {{"DSIG", 16, 0xfffffff8}}, 32), false},
        {"header only", sfnt(kTrueType, 1, {}), false},
        {"shorter than the header", sfnt(kTrueType, 0, {}).left(11), false},
        {"nothing", QByteArray(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.bytes), c.expected) << c.what;
    EXPECT_FALSE(fontfiles::FontDataHasDsigTable(nullptr, 100));
}

TEST(FontFiles, SignatureTableOfAFile)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString good = write(QStringLiteral("signed.ttf"), sfnt(kTrueType, 1, {{"DSIG", 28, 4}}, 32));
    EXPECT_TRUE(fontfiles::FontFileHasDsigTable(good));
    // The same file cut short inside its directory is skipped.
    const QString cut = write(QStringLiteral("cut.ttf"), sfnt(kTrueType, 1, {{"DSIG", 28, 4}}, 32).left(20));
    EXPECT_FALSE(fontfiles::FontFileHasDsigTable(cut));
    EXPECT_FALSE(fontfiles::FontFileHasDsigTable(write(QStringLiteral("empty.ttf"), QByteArray())));
    EXPECT_FALSE(fontfiles::FontFileHasDsigTable(QString()));
    EXPECT_FALSE(fontfiles::FontFileHasDsigTable(dir.filePath(QStringLiteral("missing.ttf"))));
    EXPECT_FALSE(fontfiles::FontFileHasDsigTable(dir.path()));
}

TEST(FontFiles, AFifoAmongTheFontPathsIsSkippedWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.ttf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The scan runs on its own thread: one that blocked on the FIFO would never return. If it
    // does block, a writer is opened so that it can end, and the test fails.
    auto scan = std::async(std::launch::async, [&] { return fontfiles::FontFileHasDsigTable(fifo); });
    if (scan.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the signature scan blocked on a FIFO";
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_FALSE(scan.get());
    EXPECT_FALSE(fontfiles::FontFileHasDsigTable(QStringLiteral("/dev/null")));
}

TEST(FontFiles, FileOfAnInstalledFace)
{
    QString display, file;
    ASSERT_TRUE(fontfiles::FindFontFileInRegistry(QStringLiteral("dejavu sans"), &display, &file));
    EXPECT_EQ(display, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("DejaVuSans.ttf")); // the regular style

    // A Chinese name finds the same file as the English one.
    ASSERT_TRUE(fontfiles::FindFontFileInRegistry(QStringLiteral("文泉驿微米黑"), &display, &file));
    EXPECT_EQ(display, QStringLiteral("文泉驿微米黑"));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("wqy-microhei.ttc"));

    // A face with a Type 1 and an OpenType file gives the OpenType one.
    ASSERT_TRUE(fontfiles::FindFontFileInRegistry(QStringLiteral("Nimbus Sans"), &display, &file));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("NimbusSans-Regular.otf"));

    EXPECT_FALSE(fontfiles::FindFontFileInRegistry(QStringLiteral("No Such Face 42"), &display, &file));
    EXPECT_TRUE(display.isEmpty());
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(fontfiles::FindFontFileInRegistry(QString(), &display, &file));
    EXPECT_FALSE(fontfiles::FindFontFileInRegistry(QStringLiteral("DejaVu Sans"), nullptr, &file));
}

TEST(FontFiles, InstalledFacesUseTheirChineseNames)
{
    const QList<fontfiles::Face>& faces = fontfiles::InstalledFaces();
    const auto find = [&](const QString& name) -> const fontfiles::Face* {
        for (const fontfiles::Face& f : faces)
            if (f.name == name)
                return &f;
        return nullptr;
    };
    const fontfiles::Face* chinese = find(QStringLiteral("文泉驿微米黑"));
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(chinese->flags, fontfiles::kTrueTypeFont);
    EXPECT_EQ(find(QStringLiteral("WenQuanYi Micro Hei")), nullptr); // one entry per face
    ASSERT_NE(find(QStringLiteral("DejaVu Sans")), nullptr);
    // A face with OpenType files among its Type 1 ones counts as TrueType.
    ASSERT_NE(find(QStringLiteral("Nimbus Roman")), nullptr);
    EXPECT_EQ(find(QStringLiteral("Nimbus Roman"))->flags, fontfiles::kTrueTypeFont);
}
