#pragma once
// Tells whether a file is a photo the program shows, from its header alone: a JPEG, PNG or BMP
// file, known by its signature whatever its name, whose header the decoders take and whose size is
// within the pixel limit. Nothing is decoded and no image reader is asked: a reader that follows
// references (an SVG naming itself or a FIFO) or decodes to learn a size could crash, hang or take
// gigabytes on a file the user merely chose. The file is read in small windows, at most
// kReadBudget bytes in all, however large it is or claims to be:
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

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace pictureheader {

enum class Format { None, Jpeg, Png, Bmp };

/// The format whose signature begins `head` (at least the first kSignatureBytes of the file, when
/// it has them); None for anything else.
Format FormatOf(const char* head, size_t size);
constexpr size_t kSignatureBytes = 8;

/// The verdict on one file: its format and pixel size, or Format::None when it is not a photo.
struct Picture {
    Format format = Format::None;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return format != Format::None; }
};

/// Checks the file at a file-system path. Only a regular file is read; opening it never waits (a
/// FIFO or a device is refused as it is).
Picture CheckFile(const QString& fsPath, int64_t maxPixels);
/// Checks bytes in memory as CheckFile checks a file holding them.
Picture CheckBytes(const QByteArray& bytes, int64_t maxPixels);

/// At most this many bytes are read from one file.
constexpr int64_t kReadBudget = int64_t(4) << 20;
/// A read that begins inside the last one or where it ended takes this much at once...
constexpr int64_t kSequentialWindow = 4096;
/// ... a read further ahead only this much (or what the parser needs there), so that stepping over
/// large segments or chunks costs a few bytes each.
constexpr int64_t kJumpWindow = 16;
/// A JPEG file's first scan must begin within this prefix and after at most this many segments.
constexpr int64_t kJpegPrefix = int64_t(16) << 20;
constexpr int kJpegSegments = 1024;
/// At most this many bytes that are no marker, where markers should begin, are skipped in all
/// before the first scan (the decoder skips them with a warning).
constexpr int64_t kJpegExtraneous = int64_t(64) << 10;
/// A PNG file may have at most this many chunks: libpng writes 8 KiB of image data per chunk, so
/// that a picture at the pixel limit, even stored uncompressed at 24 bits, has fewer.
constexpr int kPngChunks = 1 << 17;

} // namespace pictureheader
