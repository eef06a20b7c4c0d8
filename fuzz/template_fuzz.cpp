// A template album from arbitrary bytes, read as the wizard, the template panel and the builders
// read it (pages from the page library), and its first pages rendered at a small zoom.
#include <cstdint>

#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/pageobj.h"
#include "fuzzsupport.h"
#include "objects/canvas.h"

namespace {

class SmallCanvas : public CCanvas {
public:
    CRect GetClientRect() const override { return CRect(0, 0, 200, 150); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    theApp.m_strDesignSource = QStringLiteral("system");
    const QString path = fuzz::Scratch() + QStringLiteral("/in.lkm");
    if (!fuzz::Write(path, data, size))
        return 0;
    SmallCanvas canvas;
    theApp.m_pView = &canvas;
    CAlbumObj album;
    canvas.m_pAlbum = &album;
    if (LoadTemplateFile(path, album)) {
        for (qsizetype i = 0; i < album.m_listPages.size() && i < 3; ++i) {
            CPageObj* page = album.m_listPages[i];
            canvas.m_pPage = page;
            page->LoadResources();
            canvas.FitPage(1);
            page->RenderAllObjects();
            page->UpdateThumbnail(&canvas);
            page->FreeResources();
        }
    }
    canvas.m_pPage = nullptr;
    album.DeleteAllPages();
    theApp.m_pView = nullptr;
    return 0;
}
