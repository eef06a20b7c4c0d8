#pragma once
// A border material: an overlay drawn over the photo, an underlay drawn under it and a grey shape
// mask that cuts the composition to the border's outline, each at 800 pixels for the canvas and at
// full size for printing, plus a composed 200-pixel thumbnail for the border panel. Every photo
// embeds one; the border panel reads thumbnails through a temporary one. Any layer may be absent.
//
// Border file (".lkk" in "borders\"): the thumbnail block; for overlay, underlay and shape in this
// order an int32 flag and, when it is non-zero, the preview block; the archive string
// "Cobaltreed"; then the same three (flag, block) pairs for the full-size layers. Every image is
// stored with 32 bits per pixel; a flag is written as 1 exactly when its picture holds pixels.

#include "platform/image.h"
#include "platform/runtimeclass.h"

class Archive;

class CBorderDrawObj : public CObject {
public:
    CBorderDrawObj() = default;
    ~CBorderDrawObj() override;

    Image m_imgThumb;           // overlay over underlay, cut by the shape; longer side 200, 32 bits
    Image m_imgOverlayPreview;  // longer side 800, 32 bits
    Image m_imgUnderlayPreview; // longer side 800, 32 bits
    Image m_imgShapePreview;    // longer side 800, 8-bit grey after reading
    Image m_imgOverlay;         // full size, 32 bits
    Image m_imgUnderlay;        // full size, 32 bits
    Image m_imgShape;           // full size, 8-bit grey after reading

    /// Reads or writes the thumbnail block (32 bits either way).
    void SerializeThumbnail(Archive& ar);
    /// Reads or writes the three (flag, preview block) pairs; follows the thumbnail. A zero flag read
    /// leaves that preview as it was.
    void SerializePreviews(Archive& ar);
    /// Reads or writes a whole border file. Writing builds the thumbnail and the previews from the
    /// full-size layers first. Reading a signature other than "Cobaltreed" reports "Error Format!"
    /// and reads nothing more. Archive errors propagate.
    virtual void SerializeMaterial(Archive& ar);
    /// Thumbnail := overlay blended over underlay and cut by the shape, nearest-neighbour resized to
    /// a longer side of 200.
    void BuildThumbnail();
    /// Previews := the full-size layers smooth-resized to a longer side of 800 (the overlay's
    /// aspect).
    void BuildPreviews();
    /// Frees all seven pictures.
    void DestroyImages();
};
