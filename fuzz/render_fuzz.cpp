// Opens a design from arbitrary bytes and renders its first pages as the canvas does at a small
// zoom: every object loads its pictures and runs the effect chain, rotation and shadow on the
// values from the file; the page is painted, its thumbnail made and, for a small page with small
// objects, printed at 300 dpi. Run under the sanitizers this catches overflowing conversions and
// oversized images built from file values.
//
// An input may end with the marker "RXEXTREME" and 16 selector bytes, which choose extreme values
// for the numbers the descriptors hold: the n-th number read takes, when selector byte n % 16 is
// below the table's size, the table's value at that byte instead of its own. The fuzzer so reaches
// the ends of the range of every numeric field of every record without rewriting the archive
// around it (the dictionary holds the marker); inputs without it are read as they are.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "fuzzsupport.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "objects/effectchain.h"
#include "platform/descriptor.h"

namespace {

const char* const kExtremeInts[] = {"2147483647", "-2147483648", "2147483600", "-2147483600", "1073741824",
                                    "-1073741824", "65536", "-1"};
const char* const kExtremeFloats[] = {"1e308", "-1e308", "1e400", "-1e400", "2147483648", "-2147483649",
                                      "1e-320", "0"};
constexpr size_t kSelectors = 16;

class SmallCanvas : public CCanvas {
public:
    CRect GetClientRect() const override { return CRect(0, 0, 240, 180); }
};

// Printing builds images of the page's 300-dpi size and of each object's: only small ones here.
bool smallEnoughToPrint(const CPageObj& page)
{
    constexpr int kSide = 1200;
    const QSize size = page.PrintSize();
    if (size.width() > kSide || size.height() > kSide)
        return false;
    for (const CDrawObj* o : page.m_listObjects) {
        for (int v : {o->m_wi, o->m_hei, o->m_pwi, o->m_phei, o->m_rwi, o->m_rhei, o->m_swi, o->m_shei}) {
            if (std::abs(int64_t(ToPrintPixels(v))) > kSide)
                return false;
        }
        if (o->m_shadow_offset > kSide || o->m_shadow_smooth > kSide || o->m_softglow > 40)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    // Opened by the user ("client", whole photo paths) or read as a product ("system").
    theApp.m_strDesignSource = size % 2 ? QStringLiteral("client") : QStringLiteral("system");
    static const QByteArray marker("RXEXTREME");
    uint8_t selectors[kSelectors];
    size_t read = 0;
    const size_t trailer = size_t(marker.size()) + kSelectors;
    if (size >= trailer && QByteArray::fromRawData(reinterpret_cast<const char*>(data) + size - trailer,
                                                   marker.size()) == marker) {
        std::copy(data + size - kSelectors, data + size, selectors);
        size -= trailer;
        DescriptorReader::SetNumberFilterForTesting([&](const char*, const QString& text, bool floating) {
            const uint8_t pick = selectors[read++ % kSelectors];
            if (floating)
                return pick < std::size(kExtremeFloats) ? QString::fromLatin1(kExtremeFloats[pick]) : text;
            return pick < std::size(kExtremeInts) ? QString::fromLatin1(kExtremeInts[pick]) : text;
        });
    }
    const QString in = fuzz::Scratch() + QStringLiteral("/render.lkc");
    if (!fuzz::Write(in, data, size))
        return 0;
    CDesignObj design;
    CAlbumObj album;
    design.m_pAlbum = &album;
    if (LoadDesignFile(in, design)) {
        SmallCanvas canvas;
        canvas.m_pAlbum = &album;
        canvas.m_pDesign = &design;
        theApp.m_pView = &canvas;
        for (qsizetype i = 0; i < album.m_listPages.size() && i < 3; ++i) {
            CPageObj* page = album.m_listPages[i];
            canvas.m_pPage = page;
            page->LoadResources();
            canvas.FitPage(1);
            page->RenderAllObjects();
            QImage client(240, 180, QImage::Format_ARGB32_Premultiplied);
            {
                QPainter painter(&client);
                page->Draw(painter, &canvas);
            }
            page->UpdateThumbnail(&canvas);
            if (smallEnoughToPrint(*page)) {
                Image print;
                page->RenderPrintImage(print);
            }
            page->FreeResources();
        }
        theApp.m_pView = nullptr;
    }
    album.DeleteAllPages();
    DescriptorReader::SetNumberFilterForTesting(nullptr);
    return 0;
}
