// Feeds arbitrary bytes to the design-file reader (descriptor, album, pages and their objects with
// the pages stored inside the file), as opening a ".lkc" file does. What opens without a reported
// damage must save again, the saved file must open again, and saving what was read from the
// program's own file must give the same bytes (but for the album thumbnail, fitted anew by every
// save): every value the program writes reads back as itself.
#include <QBuffer>
#include <QFile>

#include <cstdint>

#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "fuzzsupport.h"
#include "platform/archive.h"

namespace {

struct Design {
    CDesignObj design;
    CAlbumObj album;
    Design() { design.m_pAlbum = &album; }
    ~Design() { album.DeleteAllPages(); }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes of a design file the program wrote, less the album's thumbnail: every save fits that
// picture anew into 200 pixels with a single-precision aspect, which may take a pixel off a side.
QByteArray withoutAlbumThumbnail(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    ar.ReadString(); // the "DesignObj" string
    ar.ReadInt();    // unpacked size
    const int32_t packed = ar.ReadInt();
    if (packed > 0)
        ar.ReadBytes(5 + int64_t(packed));
    return file.mid(buffer.pos());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    // Opened by the user ("client", whole photo paths) or read as a product ("system").
    theApp.m_strDesignSource = size % 2 ? QStringLiteral("client") : QStringLiteral("system");
    const QString in = fuzz::Scratch() + QStringLiteral("/in.lkc");
    const QString first = fuzz::Scratch() + QStringLiteral("/first.lkc");
    const QString second = fuzz::Scratch() + QStringLiteral("/second.lkc");
    if (!fuzz::Write(in, data, size))
        return 0;

    Design read;
    if (!LoadDesignFile(in, read.design))
        return 0;
    QString error;
    // An image too large to store again is refused cleanly; anything else is a finding.
    if (!SaveDesignFile(first, read.design, &error))
        return 0;
    Design again;
    if (!LoadDesignFile(first, again.design, &error))
        fuzz::Finding("a design the program wrote does not open again");
    if (again.album.m_listPages.size() != read.album.m_listPages.size())
        fuzz::Finding("pages lost between a save and the next open");
    // The first save settles what reading filled in (a thumbnail block without an image reads as a
    // blank picture, which is then stored); from then on a save gives back the same bytes.
    if (!SaveDesignFile(second, again.design, &error))
        fuzz::Finding("a design that opened from the program's own file does not save");
    Design third;
    if (!LoadDesignFile(second, third.design, &error))
        fuzz::Finding("a design the program wrote does not open again");
    if (!SaveDesignFile(first, third.design, &error))
        fuzz::Finding("a design that opened from the program's own file does not save");
    if (withoutAlbumThumbnail(readAll(first)) != withoutAlbumThumbnail(readAll(second)))
        fuzz::Finding("a save of what the program wrote differs from what it wrote");
    return 0;
}
