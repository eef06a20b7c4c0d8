#pragma once
// Tells whether a file is a picture the program reads, from its header alone, and what decoding
// it will hold: a JPEG, PNG, BMP, GIF or icon file, known by its signature whatever its name,
// whose header the decoder takes and whose size is within the pixel limit. Every picture the
// program reads passes this check before a reader decodes it: the photos a user chooses, and the
// photos and material pictures that designs and material files name. Nothing is decoded and no
// image reader is asked: a reader that follows references (an SVG naming itself or a FIFO) or
// decodes to learn a size could crash, hang or take gigabytes on a file it was merely given. The
// file is read in small windows, at most kReadBudget bytes in all, however large it is or claims
// to be:
// - JPEG: the segments up to the first scan, which must start within the first kJpegPrefix bytes
//   and kJpegSegments segments (the decoder keeps every marker before the scan in memory). The
//   frame must be one the decoder supports (8-bit precision; baseline, extended or progressive;
//   Huffman or arithmetic coding; 1, 3 or 4 components), its quantisation tables and the Huffman
//   tables the first scan needs defined and sound. Stray bytes where a marker should begin are
//   stepped over as the decoder steps over them, up to kJpegExtraneous in all. The coded pixel
//   data is not read: a photo cut or damaged there still shows the part that decodes.
// - PNG: every chunk header up to and with the end chunk (the decoder gives nothing for a file cut
//   short), at most kPngChunks of them, the header chunk and palette checked whole.
// - BMP: the headers, palette and masks, and that all the rows are there: in an uncompressed
//   file by its size (the missing ones would show black), in a run-length coded one by its codes
//   read in order (the reader gives nothing for a cut one).
// - GIF: the blocks up to the first picture and the start of its data. Its size is the one Qt's
//   reader decodes the first picture at, which is not always the one that reader announces: a
//   logical screen larger than the picture is taken as it stands.
// - Icons and cursors: the first picture, the one Qt's reader shows: a PNG file checked as above,
//   or a bitmap of at most 256 x 256 pixels with its rows there.
// Whatever the format, a file holds at most kPixelsPerByte pixels for each of its bytes: no
// complete picture of these formats packs more (a one-bit PNG of one colour comes nearest, at
// about 8,300), and a file that claims more is cut short or forged, its decode an empty canvas.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace pictureheader {

enum class Format { None, Jpeg, Png, Bmp, Gif, Ico };

/// Which formats a check takes: the photos a user adds are JPEG, PNG and BMP files; designs and
/// material files may name a picture in any of the formats.
enum class Formats { Photos, Pictures };

/// The format whose signature begins `head` (at least the first kSignatureBytes of the file, when
/// it has them); None for anything else.
Format FormatOf(const char* head, size_t size);
constexpr size_t kSignatureBytes = 8;

/// The verdict on one file: its format and pixel size (of the first picture, for GIF and icon
/// files), or Format::None when it is not a picture the program reads.
struct Picture {
    Format format = Format::None;
    int width = 0;
    int height = 0;
    /// JPEG: one component (decoded grey, a byte per pixel).
    bool grey = false;
    /// JPEG: the coefficients of the whole picture, which the decoder holds whatever the scale it
    /// decodes at when the picture comes in several scans (progressive files, or components in
    /// scans of their own); 0 for a picture decoded one row of blocks at a time.
    int64_t coefficientBytes = 0;
    /// JPEG: the bytes of the Exif, XMP and colour profile segments (APP1, APP2) and of the
    /// comments before the first scan, which Qt's reader keeps in memory and copies.
    int64_t applicationBytes = 0;
    int64_t commentBytes = 0;
    /// Icons: the first picture is a PNG file, at this offset.
    int64_t pngOffset = -1;
    explicit operator bool() const { return format != Format::None; }
    /// Read by the program's own PNG decoder (pngscaled.h): a PNG file, or an icon whose first
    /// picture is one.
    bool IsPng() const { return format == Format::Png || pngOffset >= 0; }
};

/// Checks the file at a file-system path. Only a regular file is read; opening it never waits (a
/// FIFO or a device is refused as it is).
Picture CheckFile(const QString& fsPath, int64_t maxPixels, Formats formats = Formats::Photos);
/// Checks the regular file open at descriptor `fd` (read with pread: its position is not moved).
Picture CheckOpenFile(int fd, int64_t maxPixels, Formats formats);
/// Checks bytes in memory as CheckFile checks a file holding them.
Picture CheckBytes(const QByteArray& bytes, int64_t maxPixels, Formats formats = Formats::Photos);

/// At most this many bytes are read from one file.
constexpr int64_t kReadBudget = int64_t(4) << 20;
/// A read that begins inside the last one or where it ended takes this much at once...
constexpr int64_t kSequentialWindow = 4096;
/// ... a read further ahead only this much (or what the parser needs there), so that stepping over
/// large segments or chunks costs a few bytes each.
constexpr int64_t kJumpWindow = 16;
/// A JPEG file's first scan must begin within this prefix and after at most this many segments:
/// room for the second picture that phone cameras keep in extended XMP segments (tens of
/// megabytes, in segments of 64 KiB).
constexpr int64_t kJpegPrefix = int64_t(64) << 20;
constexpr int kJpegSegments = 4096;
/// At most this many bytes that are no marker, where markers should begin, are skipped in all
/// before the first scan (the decoder skips them with a warning).
constexpr int64_t kJpegExtraneous = int64_t(64) << 10;
/// A PNG file may have at most this many chunks: libpng writes 8 KiB of image data per chunk, so
/// that a picture at the pixel limit, even stored uncompressed at 24 bits, has fewer.
constexpr int kPngChunks = 1 << 17;
/// The most pixels a file may hold for each of its bytes.
constexpr int64_t kPixelsPerByte = 16384;

} // namespace pictureheader
