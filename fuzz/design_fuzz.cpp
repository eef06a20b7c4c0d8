// Feeds arbitrary bytes to the design-file reader (descriptor, album, pages and their objects with
// the pages stored inside the file), as opening a ".lkc" file does. Whatever reads without an error
// must write again.
#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "platform/archive.h"
#include "platform/prompts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "design_fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);

    theApp.m_nSerializeMode = 2;
    CDesignObj design;
    CAlbumObj album;
    design.m_pAlbum = &album;
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    in.open(QIODevice::ReadOnly);
    bool read = false;
    try {
        Archive ar(&in, Archive::Load);
        design.Serialize(ar);
        read = true;
    } catch (const ArchiveException&) {
    }
    if (read) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        try {
            Archive ar(&out, Archive::Store);
            design.Serialize(ar);
        } catch (const ArchiveException&) {
            // An image too large to store again is refused cleanly; anything else is a finding.
        }
    }
    album.DeleteAllPages();
    return 0;
}
