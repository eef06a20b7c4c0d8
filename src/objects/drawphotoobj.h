#pragma once
// A photo in a frame on a page: the photo file, an optional mask material that shapes the visible
// area and an optional border material drawn under and over it, with the images derived from them.
// Designs refer to photos by path; photo pixels never enter design, page or template files.
//
// Geometry, in page units (0.1 mm): the object rectangle is the frame in which the photo is seen;
// the photo rectangle is where the whole photo lies (usually larger, what lies outside the frame
// is cut away); the frame (shown) rectangle is what the display image covers; m_angle turns the
// photo inside the frame, m_rotate the whole object.

#include <QPoint>
#include <QRect>
#include <QString>

#include "objects/borderdrawobj.h"
#include "objects/drawmaskobj.h"
#include "objects/drawobj.h"
#include "platform/image.h"

class CDrawPhotoObj2;
class QByteArray;

class CDrawPhotoObj : public CDrawObj {
    DECLARE_SERIAL(CDrawPhotoObj)
public:
    CDrawPhotoObj();
    ~CDrawPhotoObj() override;

    QString photopath;  // full path of the photo file
    QString maskpath;   // full path of the mask material; empty or the bare mask folder: no mask
    QString borderpath; // full path of the border material; empty or the bare border folder: none
    Image m_imgDisplay; // canvas rendering at the canvas zoom, 32 bits
    Image m_imgPrint;   // 300-dpi rendering, only while printing
    Image m_imgThumb;   // the photo with its longer side 200 (image-data blocks only)
    Image m_imgPreview; // the photo with its longer side 800, 32 bits: source of the display image
    Image m_imgFull;    // the photo at full resolution, 32 bits; only while printing
    CDrawMaskObj m_mask;
    CBorderDrawObj m_border;

    /// The "DrawObj" descriptor, then "PhotoObj" with "photopath", "maskpath", "borderpath". Paths
    /// are stored below their folders by the application's design source ("client" keeps the whole
    /// photo path); names read from a file are joined to a folder only when they stay inside it.
    void Serialize(Archive& ar) override;
    /// Three image blocks: thumbnail, preview, full image. Writing derives the thumbnail and the
    /// preview from the full image. A block that cannot be compressed is reported with the
    /// compressor's code and raises, so that the file being written fails as a whole.
    void SerializeImageData(Archive& ar);

    /// Puts a photo into a new object: placed centred on the canvas's current page, then rendered.
    void LoadPhotoFile(const QString& path);
    /// Puts another photo into the frame: the photo rectangle is fitted to cover the object
    /// rectangle and centred on it; the frame, m_angle and the adjustments stay. Then renders.
    void ReplacePhotoFile(const QString& path);
    /// Gives the photo a mask material (thumbnail and preview are read); the caller renders.
    void LoadMaskFile(const QString& path);
    /// Gives the photo a border material (thumbnail and previews are read); the caller renders.
    void LoadBorderFile(const QString& path);

    /// Reloads the preview and the material previews from the stored paths. A missing photo shows
    /// its placeholder ("photo\v.jpg" for a portrait frame, "photo\h.jpg" otherwise) while the
    /// object keeps its own path. The caller renders afterwards.
    void LoadResources() override;
    /// Frees the display, print, preview and full images and the material images; keeps the
    /// thumbnail.
    void FreeResources() override;

    /// The placeholder photo for this frame's shape, in the photo folder.
    QString PlaceholderPath() const;

    // Rendering.
    /// Sets the photo bounds (m_rwi, m_rhei, m_rxoffset, m_ryoffset): the photo rectangle turned
    /// by m_angle about its centre.
    void ComputePhotoBounds();
    /// Rebuilds m_imgDisplay and the frame rectangle at the canvas's zoom.
    void RenderImage() override;
    /// Draws m_imgDisplay on the canvas at the page origin (page units); 60 % in crop mode.
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override;
    /// Draws m_imgDisplay at the application zoom (page thumbnails); (x, y) in pixels.
    void DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas) override;
    /// Loads everything at full resolution, builds the print image and draws it into a 300-dpi
    /// page image with the page's origin at (x, y) pixels: of a frame far larger than its page, the
    /// part on it. A picture that could not be made is reported to the page rendering
    /// (PrintRenderCache::ReportMissingPicture). Leaves the object without its preview, display,
    /// full and print images.
    void DrawForPrint(QPainter& painter, int x, int y) override;
    /// Frees the screen images, reads the whole mask file and the whole border file and the photo,
    /// and builds the print image for `area` (see BuildPrintImage): FreeResources,
    /// ReadFullMaterials, LoadPhotoForPrint, BuildPrintImage.
    void LoadFullResolution(const QRect& area = QRect());
    // The steps of LoadFullResolution, for a page that prepares its photos side by side. After
    // FreeResources: LoadPhotoForPrint on any thread; ReadFullMaterials on the page's thread, in
    // page order (it may report a damaged material file); then BuildPrintImage on any thread.
    // The next DrawForPrint then draws the prepared print image instead of loading everything
    // again.
    /// Reads the photo (the placeholder for a missing one) into m_imgFull, decoded at a reduced
    /// scale where that still covers its print.
    void LoadPhotoForPrint();
    /// Reads the whole mask and border files; within one page rendering each file once.
    void ReadFullMaterials();
    /// Builds m_imgPrint at 300 dpi from m_imgFull (freed at once) and the full-size materials: the
    /// whole, or, of a frame far larger than the page, the part that `area` (the part of the page
    /// kept, see RenderPrintPipeline; empty: the whole) shows. False when a picture that the area
    /// shows could not be made.
    bool BuildPrintImage(const QRect& area = QRect());
    /// Reads a mask (or border) material file whole into the page rendering's cache, on any
    /// thread, before the photos read their materials; nothing is shown. A file whose reading
    /// would report something is not kept: ReadFullMaterials reads and reports it as before.
    static void PreloadMask(const QString& path);
    static void PreloadBorder(const QString& path);

    // Cropping.
    /// Shows the frame as a translucent red silhouette for crop mode and hands the photo to the
    /// crop object (preview, photo rectangle, m_angle), which rebuilds its image.
    void BeginCrop(CDrawPhotoObj2& crop);
    /// Takes back the crop object's photo rectangle and angle and renders.
    void EndCrop(const CDrawPhotoObj2& crop);
    /// The frame as an opaque red picture cut by the mask, with the border layers, covering exactly
    /// the object rectangle (crop mode; again after the canvas's zoom changed).
    void RenderCropSilhouette();

    /// Previews made ahead of time. While a source is set on a thread, the photo objects on that
    /// thread take a photo's preview and aspect from it instead of decoding the file (the design
    /// builders decode all their photos at once, in parallel, before they fill the frames).
    class PreviewSource {
    public:
        virtual ~PreviewSource() = default;
        /// The preview of the file at `path` (32 bits, longer side 800, as BuildPreview makes it)
        /// and the photo's width / height; false when the source cannot give one, and the object
        /// then decodes the file itself.
        virtual bool Preview(const QString& path, Image& preview, float& scale) = 0;
    };
    /// Sets the calling thread's preview source (not owned); null removes it.
    static void SetThreadPreviewSource(PreviewSource* source);

    /// Compressor used by SerializeImageData (result code in the LZMA numbering); tests replace it
    /// to see a failing compression. Null restores the real one.
    using Compressor = int (*)(const QByteArray& in, QByteArray* packed, QByteArray* props);
    static void SetCompressorForTesting(Compressor compressor);

protected:
    bool KeepsPictureCovering() const override { return true; }

private:
    /// Builds m_imgPreview (800 pixels, 32 bits) and m_photo_scale from a photo file; false,
    /// leaving both as they were, when the file does not decode.
    bool BuildPreview(const QString& path, bool takeScale);
    void ReadMaskPreview();
    void ReadBorderPreviews();

    bool m_bPrintPrepared = false; // m_imgPrint was built for the next DrawForPrint
    QRect m_rcPrintArea;           // the area it was built for; empty: the whole
    QPoint m_ptPrintAt;            // where it lies relative to the frame rectangle's corner
    bool m_bPrintMade = true;      // false: a picture the area shows could not be made
};
