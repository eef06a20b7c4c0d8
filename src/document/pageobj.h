#pragma once
// One page of a design: size and type, cut lines and spine, the background, the objects in drawing
// order with the selection, and two thumbnails. Serialises itself by the application's page mode:
// not at all (0), as a reference to a page-library file (1) or whole inside the design (2).

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include "objects/drawbackobj.h"
#include "platform/image.h"
#include "platform/runtimeclass.h"

class CCanvas;
class CDrawObj;
class QPainter;

/// Why a page's export wrote no file; the window tells the user in its own words.
struct CExportFailure {
    enum Kind {
        None,
        NoSize,         // a page without width or height has no picture
        SideTooLong,    // a side of the 300-dpi picture beyond what a JPEG file may have
        TooManyPixels,  // more pixels than any picture the program makes
        ReadOnly,       // the file there is write-protected
        NotAFile,       // a folder, device, pipe or socket has the name
        PictureMissing, // an object could not make the picture the page shows of it
        WriteFailed,    // the file could not be written: `writeError` says why
    } kind = None;
    QString writeError;
};

class CPageObj : public CObject {
    DECLARE_SERIAL(CPageObj)
public:
    CPageObj() = default;
    /// Destroys the lists but not the objects: owners delete those first (DeleteAllObjects).
    ~CPageObj() override;

    int m_bFillPhotos = 1;    // cleared once the builders placed photos; not stored
    int m_dpi = 300;
    QPoint m_ptOrigin;        // top-left corner on the canvas, page units; not stored
    int32_t m_wi = 0;         // 0.1 mm
    int32_t m_hei = 0;
    QList<CDrawObj*> m_listObjects;  // drawing order, owned
    QList<CDrawObj*> m_listSelected; // subset of the objects, not owned
    CDrawBackObj m_backObj;
    Image m_imgListThumb;     // page-list icon, longer side 100, 32 bits; the stored thumbnail
    Image m_imgScaledThumb;   // the page at the application zoom
    QString m_name;
    int m_br = 255;
    int m_bg = 255;
    int m_bb = 255;
    int32_t m_cutline_l = 0;  // 0.1 mm from each edge
    int32_t m_cutline_t = 0;
    int32_t m_cutline_r = 0;
    int32_t m_cutline_b = 0;
    int32_t m_spine_wi = 0;   // 0.1 mm
    int m_showcenterline = 1;
    QString m_strPageFile;    // library file name ("LL...lkkp")
    QString m_pagetypetag = QStringLiteral("albumpage");
    QString m_sizeinfotag;
    int m_version = 2;

    /// By the application's page mode: 0 nothing, 1 library reference, 2 the whole page.
    void Serialize(Archive& ar) override;
    /// Mode 1 only: the library body for an archive opened on the page's library file, with the
    /// catalogue entry as in mode 1. The caller sets m_strPageFile before reading.
    void SerializePageFile(Archive& ar);
    /// The thumbnail block alone.
    void SerializeThumbnail(Archive& ar);

    /// Deletes every object, empties both lists and frees the background's images.
    void DeleteAllObjects();
    /// Frees and deletes every object, empties both lists, frees the background and the list
    /// thumbnail (before a snapshot is read into the page).
    void ResetContent();
    /// Makes `object` the only selection and syncs the panels and repaints; null only clears.
    void SelectObject(CDrawObj* object);
    /// The topmost object (not locked, not top-locked) under a canvas point in page units, or null.
    CDrawObj* ObjectAt(QPoint point) const;
    void RenderAllObjects();
    void LoadResources();
    void FreeResources();
    /// Moves the top-locked objects behind all others, each group keeping its order.
    void KeepTopObjectsLast();
    int CountPhotos() const;
    /// Photos whose shown rectangle is at least as wide as high.
    int CountLandscapePhotos() const;
    /// Photos whose shown rectangle is higher than wide.
    int CountPortraitPhotos() const;

    // Painting, rendering, thumbnails and export.
    /// Paints the canvas's client area: the page with its objects, the grey surround, the selection
    /// marks and the guides, or in crop mode the crop view. `painter` paints in client pixels.
    void Draw(QPainter& painter, CCanvas* canvas);
    /// Draws the background (when it names a material file) and every visible object at 300 dpi,
    /// offsets in pixels.
    void DrawForPrint(QPainter& painter, int x, int y);
    /// Renders the page at 300 dpi onto opaque white into `image` (32 bits). False, `image` empty,
    /// for a page without size or one beyond Image::kMaxPixels; false, with what could be drawn in
    /// `image`, when an object could not make the picture the page shows of it.
    bool RenderPrintImage(Image& image);
    /// Draws the background and every object scaled by the application zoom (thumbnails).
    void DrawScaled(QPainter& painter, CCanvas* canvas);
    /// Renders the page at the application zoom into the scaled thumbnail, the list thumbnail
    /// (longer side 100 pixels) and, for the open album's first page, the album's thumbnail.
    void UpdateThumbnail(CCanvas* canvas);
    /// Writes the page rendered at 300 dpi as "<folder>/<page name>.jpg" (quality 100, density
    /// 300 dpi), then frees the objects' images. False when nothing or not all was written.
    bool ExportJpeg(const QString& folder);
    /// The same under a file name the caller chose (one path component, already made safe). On
    /// false, `failure` (when given) says why; nothing is rendered for a page or a name that the
    /// writer would refuse.
    bool ExportJpegAs(const QString& folder, const QString& fileName, CExportFailure* failure = nullptr);
    /// The file name ExportJpeg writes: the page name made safe for one path component and cut by
    /// whole characters to fit a file name with its ".jpg"; "page.jpg" for a name of which
    /// nothing is left.
    QString ExportFileName() const;
    /// The name of the n-th page whose export file name (without ".jpg") is `stem`, in one
    /// export: "<stem> (n).jpg", the stem cut to fit, "page (n).jpg" when nothing of it fits.
    static QString NumberedExportFileName(const QString& stem, int n);
    /// The page's size in 300-dpi pixels: (int)(float)(units / 254 x 300) per axis.
    QSize PrintSize() const;

    /// The canvas the page draws on and reads the open album from (the application's canvas).
    static CCanvas* View();
    /// True when a library page name can be used as a file name in "page\" and as the element
    /// name of its catalogue entry.
    static bool IsUsableLibraryName(const QString& name);

private:
    void SerializeBody(Archive& ar, bool libraryForm);
    void SkipBackgroundAndObjects(Archive& ar);
    void WriteLibraryFile();
    void ReadLibraryFile();
    void UpdateCatalogueEntry();
    void ReadCatalogueEntry();
};
