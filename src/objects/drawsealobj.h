#pragma once
// A picture made from a seal or calendar-part material: a decoration stamp ("seal\"), a month block
// ("months\"), a year block ("years\") or a month background ("monthsback\"). The same class is the
// item of the layout-print sheet, which fills its preview with a rendered page.

#include <QString>

#include "objects/materialpictureobj.h"

class CDrawSealObj : public CMaterialPictureObj {
    DECLARE_SERIAL(CDrawSealObj)
public:
    CDrawSealObj();
    ~CDrawSealObj() override;

    /// The material folder of a kind (0 seal, 1 months, 2 years, 3 month backgrounds); empty for
    /// any other kind.
    static QString FolderOfKind(int typemask);

    /// The "DrawObj" string, then "SealObj": the path below the kind's folder (the whole path for
    /// kinds outside 0..3) and the kind. Reading loads no image.
    void Serialize(Archive& ar) override;

    /// Makes the object show a material: thumbnail and preview, the aspect, the initial placement on
    /// the canvas's current page and the display image. A material whose preview cannot be read
    /// gets the aspect 1 (a square).
    void LoadMaterialFile(const QString& path);
    /// Copies every field and the five images (those with pixels) into another seal object.
    void CopyTo(CDrawSealObj& target) const;

    void RenderForView(CSheetView* view) override;
    void DrawOnSheet(QPainter& painter, QPoint origin, CSheetView* view) override;
    /// Frees all five images, the display image included (so a print call frees it too).
    void FreeResources() override;

    int m_typemask = 0; // kind, see FolderOfKind

protected:
    /// A path read from a file under a kind without a folder is never opened.
    bool MayOpenMaterial() const override { return !m_bForeignPath; }

private:

    // Set when a path was read from a file under a kind without a folder: such a path is kept for
    // writing back but never opened, so a file cannot point the program outside the library.
    bool m_bForeignPath = false;
};
