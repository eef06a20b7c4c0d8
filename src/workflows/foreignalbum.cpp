/*
 * Reads a file as far as the album reader does before the origin tag, then compares that tag with
 * the program's own.
 */
#include "workflows/foreignalbum.h"

#include <QFile>

#include "document/albumobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/lzmablock.h"

bool IsForeignAlbumFile(const QString& fsPath, bool designBody)
{
    QFile file;
    if (!fspath::openRegular(file, fsPath))
        return false;
    try {
        Archive ar(&file, Archive::Load);
        if (designBody) {
            DescriptorReader descriptor;
            // Without its descriptor the design reader reads no album at all.
            if (!descriptor.Read(ar, QStringLiteral("DesignObj")))
                return false;
        }
        // The thumbnail block comes before the tag and is read only to get past it.
        Image thumbnail;
        ReadImageBlock(ar, thumbnail, blockside::kThumbnail, BlockZero::BlankImage);
        return ar.ReadString() != CAlbumObj::kOriginTag;
    } catch (const ArchiveException&) {
        // A damaged file is not called foreign.
        return false;
    }
}
