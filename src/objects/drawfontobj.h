#pragma once
// Word-art: ready-made lettering stored as a picture material in the "font\" folder. The twin of
// the seal object, except that freeing its resources keeps the display image, so it still shows on
// the canvas after a print call or after its page's images were freed.

#include "objects/materialpictureobj.h"

class CDrawFontObj : public CMaterialPictureObj {
    DECLARE_SERIAL(CDrawFontObj)
public:
    CDrawFontObj() = default;
    ~CDrawFontObj() override = default;

    /// The "DrawObj" string, then "FontObj" with "sealpath", the path below the word-art folder.
    /// Reading loads no image.
    void Serialize(Archive& ar) override;

    /// Copies every field and the five images (those with pixels) into another word-art object.
    void CopyTo(CDrawFontObj& target) const { CopyMaterialTo(target); }

    /// Frees the print image, preview, thumbnail and full image; the display image stays.
    void FreeResources() override;
};
