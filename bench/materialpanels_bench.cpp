// The material panels: listing a category of 200 materials with their tiles, against reading the
// same thumbnails one after the other on one thread; and a zoom step of the main window with the
// template panel showing 60 library pages, against a zoom step with an empty template panel and
// against what a refill cost when it read the catalogue file and the pages again.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "mainwindow/talvordlg.h"
#include "mainwindow/webbrowser2.h"
#include "objects/canvas.h"
#include "panels/dlgchildseal.h"
#include "panels/dlgchildtemplate.h"
#include "platform/archive.h"
#include "platform/fspath.h"
#include "platform/profile.h"
#include "platform/xmldoc.h"

namespace {

constexpr int kMaterials = 200;
constexpr int kLibraryPages = 60;
const QString kSize = QStringLiteral("b3020");

// An install folder with a seal category of 200 materials and a page size whose template category
// holds 60 library pages; alive for the whole run.
class BenchInstall {
public:
    static BenchInstall& Get()
    {
        static BenchInstall install;
        return install;
    }
    QString root() const { return m_dir.path() + QLatin1Char('/'); }

private:
    BenchInstall()
    {
        profile::setBaseFolder(m_profile.path());
        CWebBrowser2::SetEngineEnabled(false);
        CTALVORApp::SetExecutablePathForTesting(root() + QStringLiteral("rondix"));
        for (const char* folder : {"seal", "page", "language/2052"})
            QDir().mkpath(root() + QLatin1String(folder));

        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root><seal><leibie>"
                                     "<many m_name=\"两百\"/></leibie><item>");
        for (int i = 0; i < kMaterials; ++i)
            xml += QStringLiteral("<s%1 m_leibie=\"many\"/>").arg(i, 3, 10, QLatin1Char('0'));
        xml += QStringLiteral("</item></seal><leibie_sizeinfo><tc sizeinfo=\"%1\">模板</tc><none "
                              "sizeinfo=\"empty\">空</none></leibie_sizeinfo><template><tpl m_leibie=\"tc\" "
                              "sizeinfo=\"%1\"/></template><page/></root>")
                   .arg(kSize);
        QFile catalogue(root() + QStringLiteral("language/2052/content.xml"));
        catalogue.open(QIODevice::WriteOnly);
        catalogue.write(xml.toUtf8());
        catalogue.close();
        theApp.LoadContentXml();

        // Material files: the extension string and a 200 x 200 thumbnail beside it.
        QImage thumb(200, 200, QImage::Format_ARGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                thumb.setPixel(x, y, qRgba(x, y, (x + y) / 2, x < 20 ? 0 : 255));
        for (int i = 0; i < kMaterials; ++i) {
            const QString path = root() + QStringLiteral("seal/s%1.lkk").arg(i, 3, 10, QLatin1Char('0'));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            {
                Archive ar(&file, Archive::Store);
                ar.WriteString(QStringLiteral(".png"));
            }
            file.close();
            thumb.save(path + QStringLiteral(".t.png"));
        }

        // Library pages of the template, each with a 100 x 40 thumbnail.
        struct Canvas : CCanvas {};
        Canvas canvas;
        CAlbumObj album;
        album.m_filename = QStringLiteral("tpl");
        album.m_strSizeInfoTag = kSize;
        canvas.m_pAlbum = &album;
        CCanvas* previous = theApp.m_pView;
        theApp.m_pView = &canvas;
        for (int i = 0; i < kLibraryPages; ++i) {
            CPageObj page;
            page.m_wi = 3000;
            page.m_hei = 2000;
            page.m_strPageFile = QStringLiteral("LLbench%1.lkkp").arg(i);
            page.m_imgListThumb.Create(100, 40, 32);
            page.m_imgListThumb.qimage().fill(qRgb(40 + i, 90, 160));
            SavePageLibraryFile(page);
        }
        theApp.m_pView = previous;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_profile;
};

void WaitForTiles(const CMaterialListPanel& panel)
{
    while (panel.IsFilling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The panel's fill: the 200 items listed and their tiles made on the worker threads.
void BM_Fill200Materials(benchmark::State& state)
{
    BenchInstall::Get();
    CDlgChildSeal panel;
    WaitForTiles(panel);
    for (auto _ : state) {
        panel.FillItemList(QStringLiteral("many"));
        WaitForTiles(panel);
    }
    if (panel.m_imageList.size() != kMaterials)
        state.SkipWithError("not every material was listed");
}
BENCHMARK(BM_Fill200Materials)->Unit(benchmark::kMillisecond);

// Reference: the same thumbnails read and made into tiles one after the other on one thread.
void BM_Fill200Materials_OneThreadReference(benchmark::State& state)
{
    BenchInstall::Get();
    const QString folder = theApp.GetSealFolder();
    for (auto _ : state) {
        QList<QImage> tiles;
        for (int i = 0; i < kMaterials; ++i)
            tiles.append(CMaterialListPanel::MakeMaterialTile(CDlgChildSeal::ReadThumbnail(
                folder + QStringLiteral("s%1.lkk").arg(i, 3, 10, QLatin1Char('0')))));
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK(BM_Fill200Materials_OneThreadReference)->Unit(benchmark::kMillisecond);

class TestWindow : public CTALVORDlg {};

// Zoom steps in from the fitted zoom; each refits the page and so refills the template panel.
void ZoomSteps(benchmark::State& state, const QString& sizeTag)
{
    BenchInstall::Get();
    TestWindow window;
    auto* design = new CDesignObj;
    auto* album = new CAlbumObj;
    design->m_pAlbum = album;
    CPageObj* page = album->AddPage(QStringLiteral("p"), 3000, 2000);
    page->m_sizeinfotag = sizeTag;
    window.m_view.m_pDesign = design;
    window.m_view.m_pAlbum = album;
    window.m_view.m_pPage = page;
    window.m_nCurPanel = 10;
    window.resize(1400, 860);
    window.ShowPanel();
    window.m_view.FitPage(1);
    WaitForTiles(window.m_dlgTemplate);
    window.UpdateDialogControls();
    const float fitted = window.m_view.m_fZoom;
    for (auto _ : state) {
        window.m_view.m_fZoom = fitted;
        window.RunCommand(32839, true); // zoom in
        QCoreApplication::processEvents();
    }
    if (sizeTag == kSize && window.m_dlgTemplate.m_listItems->count() != kLibraryPages)
        state.SkipWithError("the template panel does not list the library pages");
}

void BM_ZoomStepsWithTemplatePanel(benchmark::State& state)
{
    ZoomSteps(state, kSize);
}
BENCHMARK(BM_ZoomStepsWithTemplatePanel)->Unit(benchmark::kMillisecond);

// Reference: the same steps with an empty template panel.
void BM_ZoomStepsEmptyTemplatePanelReference(benchmark::State& state)
{
    ZoomSteps(state, QStringLiteral("empty"));
}
BENCHMARK(BM_ZoomStepsEmptyTemplatePanelReference)->Unit(benchmark::kMillisecond);

// Reference: what a refill cost when it read and parsed the catalogue file again and read every
// listed page's thumbnail on the window's thread.
void BM_RefillRereadingEverythingReference(benchmark::State& state)
{
    BenchInstall::Get();
    const QString catalogue = fspath::toFs(theApp.GetContentXmlPath());
    const QString folder = theApp.GetPageFolder();
    for (auto _ : state) {
        XmlDoc doc;
        doc.Load(catalogue, xmllimits::kCatalogueBytes);
        QList<QImage> tiles;
        for (int i = 0; i < kLibraryPages; ++i)
            tiles.append(CMaterialListPanel::MakePageTile(
                CDlgChildTemplate::ReadThumbnail(folder + QStringLiteral("LLbench%1.lkkp").arg(i))));
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK(BM_RefillRereadingEverythingReference)->Unit(benchmark::kMillisecond);

} // namespace
