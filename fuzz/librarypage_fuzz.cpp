// A page-library file from arbitrary bytes, read on its own (the template panel, the builders) and
// as a page of a template album between a missing page and itself, then rendered at a small zoom.
// A library page that reads without an archive error, or only lacks its root, never breaks the
// template it belongs to.
#include <QBuffer>

#include <cstdint>

#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/pageobj.h"
#include "fuzzsupport.h"
#include "objects/canvas.h"
#include "platform/archive.h"
#include "platform/descriptor.h"

namespace {

class SmallCanvas : public CCanvas {
public:
    CRect GetClientRect() const override { return CRect(0, 0, 200, 150); }
};

const QString kPage = QStringLiteral("LLFUZZ00000000000000000000000000000.lkkp");

// A template album whose pages are the fuzzed page, a missing one and the fuzzed page again.
QByteArray templateBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    ar.WriteInt(0); // no thumbnail
    ar.WriteInt(0);
    ar.WriteString(CAlbumObj::kOriginTag);
    DescriptorWriter w(QStringLiteral("AlbumObj"));
    w.Add("m_filename", QStringLiteral("fuzz.lkm"));
    w.Write(ar);
    ar.WriteCount(3);
    ar.WriteWord(0xFFFF); // the class record of the first page, index 1
    ar.WriteWord(0);
    ar.WriteWord(8);
    ar.WriteBytes(QByteArray("CPageObj"));
    ar.WriteString(kPage);
    ar.WriteWord(0x8001);
    ar.WriteString(QStringLiteral("LLMISSING.lkkp"));
    ar.WriteWord(0x8001);
    ar.WriteString(kPage);
    return buffer.data();
}

void render(CPageObj& page, CCanvas& canvas)
{
    canvas.m_pPage = &page;
    page.LoadResources();
    canvas.FitPage(1);
    page.RenderAllObjects();
    page.UpdateThumbnail(&canvas);
    page.FreeResources();
    canvas.m_pPage = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    theApp.m_strDesignSource = QStringLiteral("system");
    static const QString album = [] {
        const QString path = fuzz::Scratch() + QStringLiteral("/fuzz.lkm");
        const QByteArray bytes = templateBytes();
        fuzz::Write(path, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        return path;
    }();
    fuzz::Write(fspath::toFs(theApp.GetPageFolder() + kPage), data, size);

    SmallCanvas canvas;
    theApp.m_pView = &canvas;
    bool pageReads = false;
    {
        CPageObj page;
        page.m_strPageFile = kPage;
        QString error;
        pageReads = LoadPageLibraryFile(page, &error);
        if (pageReads)
            render(page, canvas);
        // Damage that the readers step over (a record without its root, bytes after the end) does
        // not stop the page's template.
        pageReads = pageReads || error.startsWith(QStringLiteral("文件已损坏: "));
        page.DeleteAllObjects();
    }
    {
        CAlbumObj back;
        canvas.m_pAlbum = &back;
        const bool read = LoadTemplateFile(album, back);
        if (pageReads && (!read || back.m_listPages.size() != 3))
            fuzz::Finding("one library page broke the whole template");
        back.DeleteAllPages();
        canvas.m_pAlbum = nullptr;
    }
    theApp.m_pView = nullptr;
    return 0;
}
