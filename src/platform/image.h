#pragma once
// The program's pixel image: a QImage plus the logical bit depth (8, 24 or 32) that several
// operations depend on. 24- and 32-bit images are held as non-premultiplied ARGB32 (a 24-bit image
// keeps alpha 255); 8-bit images are Grayscale8. In memory a 32-bit pixel is the bytes B, G, R, A.
//
// The payload form is the one stored inside image blocks: a 40-byte bitmap header, three colour
// masks, bottom-up rows padded to 4 bytes, then the image's x and y position (S + 60 bytes).

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/pictureheader.h"

class QFile;
class QImageReader;
class QPainter;

#include <cstdint>
#include <functional>

class Image {
public:
    Image() = default;
    /// A new image; 32-bit pixels start transparent black (all bytes 0), 24-bit black, 8-bit 0.
    Image(int width, int height, int bpp);

    /// Replaces the pixels with a new image as above; false (image empty) for sizes not above 0,
    /// depths other than 8, 24, 32, or sizes beyond kMaxPixels.
    bool Create(int width, int height, int bpp);
    void Destroy();

    bool IsValid() const { return !m_img.isNull(); }
    int Width() const { return m_img.width(); }
    int Height() const { return m_img.height(); }
    int ColorBits() const { return IsValid() ? m_bpp : 0; }

    /// Writable access: the image no longer counts as known to be opaque (see IsOpaque).
    QImage& qimage()
    {
        m_opaque = false;
        return m_img;
    }
    const QImage& qimage() const { return m_img; }
    /// Wraps a QImage: Grayscale8 stays 8-bit, anything with an alpha channel becomes 32-bit,
    /// anything else 24-bit. `bpp` 0 picks by format; 8, 24 or 32 forces that depth.
    static Image FromQImage(const QImage& image, int bpp = 0);

    /// 24 to 32 keeps alpha 255; grey is replicated into R, G, B with alpha 255. Returns false when empty.
    bool ConvertTo32Bit();
    /// Drops alpha (set to 255).
    bool ConvertTo24Bit();
    /// True when every pixel of a 24- or 32-bit image has alpha 255: known from how the image was
    /// made (decoded without alpha, made 24-bit) or else found by looking at every pixel.
    bool IsOpaque() const;
    /// True when every pixel of a 32-bit QImage (straight or premultiplied) has alpha 255.
    static bool AllOpaque(const QImage& image);
    /// 8-bit grey = (30 R + 59 G + 11 B) / 100 in integers.
    bool ConvertToGray();

    // Resolution as kept in the payload header (pixels per metre); 0 for images the program makes.
    int32_t m_xPelsPerMeter = 0;
    int32_t m_yPelsPerMeter = 0;
    // Position as kept in the payload trailer.
    int32_t m_xPos = 0;
    int32_t m_yPos = 0;

    // Resizing keeps the depth; sizes not above 0 (or beyond kMaxPixels) leave the image unchanged
    // and return false. Every resize gives the same pixels on every processor.
    /// Nearest-neighbour resize: each pixel copied whole, alpha and colour, from the pixel under the
    /// target pixel's centre (as Qt picks it).
    bool Stretch(int width, int height);
    /// High-quality (smooth) resize. Colours are weighed by alpha: where a side shrinks below half
    /// or the picture has 2^20 pixels or more, an area average of premultiplied 8-bit colours;
    /// otherwise bilinear sampling at 16 bits per channel, which keeps the colours of nearly
    /// transparent pixels.
    bool SmoothStretch(int width, int height);
    /// The smooth resize of pictures on their way to print: opaque 24- and 32-bit pictures (photos)
    /// are resized at 8 bits per channel over several threads, several times faster than
    /// SmoothStretch, whose 16 bits per channel they differ from by rounding only; other pictures
    /// as SmoothStretch does.
    bool SmoothStretchQuick(int width, int height);
    /// Blends `src` onto this image with its top-left corner at (x, y), clipped: source-over of
    /// non-premultiplied colours, the source alpha scaled by `percent` / 100; a transparent destination
    /// pixel takes the source pixel. Both images must be 32-bit, else nothing happens (false).
    bool CombineImage(const Image& src, int x, int y, int percent = 100);
    /// Replaces the alpha channel of this 32-bit image by an 8-bit grey image of the same size; false
    /// (nothing changed) when sizes or depths differ.
    bool AlphaFromGrayImage(const Image& gray);
    /// Sets every pixel's alpha of a 32-bit image.
    bool SetAlphaChannel(int alpha);
    /// Draws the image stretched into `target` (device pixels) over what the painter holds, each
    /// pixel's alpha scaled by `percent` / 100 (8- and 24-bit images are opaque). An image
    /// shrunk below half its width or height is first resized smoothly to the target (as
    /// SmoothStretch does), the same on every processor, where Qt's drawing would sample it
    /// bilinearly with code that differs between processors; other sizes are sampled bilinearly by
    /// Qt. The premultiplied form that drawing needs (at that size) is kept with the image until its
    /// pixels change, so an image drawn again (the canvas repaints) is not converted again.
    void AlphaBlendOn(QPainter& painter, const QRect& target, int percent = 100) const;
    /// Makes the premultiplied form AlphaBlendOn draws from now, so that drawing later (on a
    /// thread that others wait for) only blends.
    void PrepareAlphaBlend() const;

    /// Size of the payload for width, height and depth: S + 60, computed in 64 bits; -1 for sizes or
    /// depths not above 0.
    static int64_t PayloadSize(int width, int height, int bpp);
    /// Size of the payload (S + 60) that the header and masks at `data` (`size` bytes, at least 52)
    /// describe, or -1 when FromPayload would refuse them. Lets a reader check a claimed size
    /// before it allocates or decodes the pixels.
    static int64_t PayloadSizeFromHeader(const char* data, int64_t size);
    /// The payload of this image at its own depth (the program converts to 32 bits first).
    QByteArray ToPayload() const;
    /// Rebuilds the image from a payload; false (image left empty) for bad headers, sizes that do
    /// not match the buffer, or images beyond kMaxPixels.
    bool FromPayload(const QByteArray& payload);

    /// Opens a picture file for a reader as Load does: only a regular file that the photo check
    /// vouches for as a picture (see pictureheader.h: JPEG, PNG, BMP, GIF or icon, known by its
    /// content whatever its name), the reader set to its format, orientation tags not applied, Qt's
    /// allocation limit raised to the pixel limit. Returns the check's verdict, whose size is the
    /// one to go by (never the reader's); Format::None when the file was not opened. `file` must
    /// outlive the reader's use.
    static pictureheader::Picture OpenReader(QFile& file, QImageReader& reader, const QString& path);
    /// What decoding a checked picture holds at its peak, in bytes, when the reader is asked for
    /// `asked` pixels (a JPEG picture is decoded at the decoder's smallest scale that covers them,
    /// others whole), the decoded picture's one conversion or resize included: the share of the
    /// decoding budget (decodebudget.h) that such a decode reserves before it starts.
    static int64_t DecodeBytes(const pictureheader::Picture& picture, QSize asked);
    /// Whether a file is a photo that Load shows: a JPEG, PNG or BMP file by its content, whatever
    /// its name, of a size above 0 and within kMaxPixels, whose header the decoder takes, told from
    /// a bounded part of the file without decoding its pixels or asking any image reader (see
    /// pictureheader.h), so that hundreds of files are checked in a moment. A PNG file must hold
    /// all its chunks and an uncompressed BMP file all its rows: the decoders give nothing for the
    /// one and black rows for the other. A JPEG file cut short in its pixel data passes: the part
    /// there decodes, the rest grey. Every other file (SVG, GIF, icons, text...) is refused.
    static bool IsPictureFile(const QString& path);
    /// Loads a picture file that the photo check vouches for (see OpenReader) through Qt's
    /// readers, PNG files (by their content) through the program's own decoder (pngscaled.h), once
    /// the decoding budget has room for what the decode will hold (DecodeBytes): JPEG and other
    /// opaque formats give 24 bits, formats with alpha 32 bits, grey 8 bits. `path` is a
    /// file-system path. False leaves the image empty: a file the check refuses loads as a missing
    /// one does.
    bool Load(const QString& path);
    /// Loads a picture file as Load does, except that a JPEG picture larger than needed is decoded
    /// at the smallest of the decoder's fast scales (1/8, 1/4, 1/2) at which it still measures at
    /// least `atLeast` in both directions (and which divides its sides exactly); the image then
    /// has that reduced size. Other pictures, and JPEG ones no such scale fits, load whole.
    /// `fullSize` receives the picture's full pixel size when it is known.
    bool LoadCovering(const QString& path, QSize atLeast, QSize* fullSize = nullptr);
    /// How LoadScaled went.
    enum class ScaledLoad {
        Done,     // the picture was decoded at a reduced scale and resized to the size asked for
        Unscaled, // nothing loaded: the file cannot be shrunk while decoding, or needs no shrinking
        Failed,   // the file is missing or does not decode
    };
    /// Loads a picture file resized to the size that `sizeFor` gives for its full pixel size, for
    /// JPEG files, which the decoder shrinks by 1/8 to 8/8 while decoding: a smooth resize of a
    /// picture decoded at the smallest scale at least as large (or, with `smooth` false, a
    /// nearest-neighbour one). The result is 24-bit, or 8-bit for grey pictures. Other files, and
    /// sizes not below the full size, give Unscaled with the image left empty, for the caller's own
    /// full-size path. `fullSize` receives the picture's full pixel size when it is known.
    ScaledLoad LoadScaled(const QString& path, const std::function<QSize(QSize full)>& sizeFor, bool smooth,
                          QSize* fullSize = nullptr);
    /// Saves by the path's extension; JPEG with the given quality (flattened onto white, never
    /// premultiplied). Written through the checked file writer (WriteFile). `encodedHook`, when
    /// given, may change the encoded bytes before they are written (false refuses the save).
    /// `jpegBands` encodes a colour JPEG taller than one band in bands of rows on all threads,
    /// joined with restart markers (see jpegstrips.h): the same pixels, other bytes. When the file
    /// could not be written, `writeError` (when given) receives the writer's reason.
    bool Save(const QString& path, int quality = -1,
              const std::function<bool(QByteArray&)>& encodedHook = nullptr, bool jpegBands = false,
              QString* writeError = nullptr) const;

    /// Tests hold the fast paths of smooth resizing, turning and decoding photos for print against
    /// the slower ones whose results those replaced: while set, every call takes the slower paths.
    static void SetReferencePathsForTesting(bool on);
    static bool ReferencePaths();

    /// Largest image accepted from files or created: 2^28 pixels (16384 x 16384).
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

private:
    QImage premultipliedForDrawing(QSize target) const;

    QImage m_img;
    int m_bpp = 0;
    // Every alpha byte is 255, known without looking: lets 24 -> 32 conversions, resizing and
    // saving skip work whose result would not change. Cleared by any writable access.
    bool m_opaque = false;
    // The premultiplied form of the pixels last drawn (at their size, or shrunk to the target), and
    // the pixels' cache key at that time.
    mutable QImage m_premultiplied;
    mutable qint64 m_premultipliedKey = 0;
};
