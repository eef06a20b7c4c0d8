// Building a 40-page photo book (a cover and 19 double-page spreads) with 80 photos of 12 megapixels
// from the sample library: the builder alone, and the whole build through the progress dialog into
// the main window. The reference is one full decode of one of the photos.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/orgphotoobj.h"
#include "librarygenerator.h"
#include "mainwindow/talvordlg.h"
#include "mainwindow/webbrowser2.h"
#include "platform/image.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "workflows/designbuilder.h"
#include "workflows/dlgstatenewdsg.h"
#include "workflows/newdesignresult.h"

namespace {

// Eighty files, alternating by index: even ones landscape and odd ones portrait, so forty of each.
constexpr int kPhotos = 80;

// A photo-like 12-megapixel picture: gradients and shapes, so that JPEG decoding does real work.
QImage photo(int w, int h, int seed)
{
    // The red channel follows x and the green follows y; the blue mixes x XOR y with the seed. For
    // seed 1 at (3, 5), blue is ((3 ^ 5) + 40) & 255 = 46.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) + seed * 40) & 255);
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Twelve ellipses with hues spread by seed and index. Their centres wrap into the picture by
    // modulo: for seed 0 and i = 1 on 4000 x 3000, the centre is (337, 211) and the radii are 500
    // and 300.
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv((seed * 50 + i * 30) % 360, 180, 220));
        p.drawEllipse(QPoint((i * 337 + seed * 101) % w, (i * 211 + seed * 53) % h), w / 8, h / 10);
    }
    return img;
}

// The sample library and the photos, made once for the whole run.
struct Setup {
    // Both folders are removed when the one Setup is destroyed at the end of the run.
    QTemporaryDir dir;
    QTemporaryDir profileDir;
    QStringList portrait;
    QStringList landscape;
    QString templatePath;
    // This is the result of GenerateLibrary. The build benchmarks skip when it is false, and the
    // decode benchmark does not check it.
    bool ok = false;

    Setup()
    {
        // This runs before GenerateLibrary and LoadContentXml, which come after it in this
        // constructor.
        CTALVORApp::SetExecutablePathForTesting(dir.path() + QStringLiteral("/rondix"));
        profile::setBaseFolder(profileDir.path());
        // The current folder is restored after GenerateLibrary, so whatever folder it leaves
        // current does not carry into the rest of the run.
        const QString cwd = QDir::currentPath();
        QString error;
        ok = GenerateLibrary(dir.path() + QLatin1Char('/'), &error);
        QDir::setCurrent(cwd);
        theApp.LoadContentXml();
        // Four distinct pictures, copied to 80 files: every file is decoded on its own.
        const QString folder = dir.path() + QStringLiteral("/photos");
        QDir().mkpath(folder);
        QStringList sources;
        for (int i = 0; i < 4; ++i) {
            const bool wide = i % 2 == 0;
            const QString path = folder + QStringLiteral("/source%1.jpg").arg(i);
            // Even sources are 4000 x 3000 and odd ones 3000 x 4000, saved as JPEG at quality 92.
            photo(wide ? 4000 : 3000, wide ? 3000 : 4000, i).save(path, "JPEG", 92);
            sources << path;
        }
        for (int i = 0; i < kPhotos; ++i) {
            const bool wide = i % 2 == 0;
            const QString path = folder + QStringLiteral("/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            // An even index is even modulo 4 too, so each file copies a source of its own
            // orientation. For example, photo005.jpg copies source1.jpg, a portrait.
            QFile::copy(sources[i % 4], path);
            (wide ? landscape : portrait) << path;
        }
        // The first template element whose m_leibie is c2020a gives templatePath, the category the
        // request asks for. With none, templatePath stays empty.
        if (theApp.EnterContentSection(QStringLiteral("template"))) {
            XmlDoc& xml = theApp.m_xmlContent;
            while (xml.FindElem()) {
                if (xml.GetAttrib(QStringLiteral("m_leibie")) == QLatin1String("c2020a")) {
                    templatePath = xml.GetTagName();
                    break;
                }
            }
        }
    }
};

Setup& setup()
{
    // Built on the first call, which each benchmark makes before its timed loop, so generating the
    // library is never timed.
    static Setup s;
    return s;
}

// Each call makes new records and hands them to the caller's list; nothing here deletes them. The
// aspect is width over height, 0.75 for a 3000 x 4000 portrait.
QList<COrgPhotoObj*> records(const QStringList& paths, float aspect)
{
    QList<COrgPhotoObj*> list;
    for (const QString& path : paths) {
        auto* r = new COrgPhotoObj;
        r->m_strPath = path;
        r->m_fAspect = aspect;
        list << r;
    }
    return list;
}

// Each call gives fresh photo records, so every build starts from records no earlier build has
// touched.
CNewDesignRequest photoBookRequest()
{
    CNewDesignRequest r;
    r.nMode = 0;
    r.strProductName = QStringLiteral("pb2020");
    r.strDesignKind = QStringLiteral("photobook");
    r.strSizeInfoTag = QStringLiteral("pb2020d");
    r.strTemplateCategory = QStringLiteral("c2020a");
    r.strTemplatePath = setup().templatePath;
    r.strPageCount = QStringLiteral("40");
    r.canvasClient = QSize(1200, 800);
    r.listPortrait = records(setup().portrait, 0.75f);
    r.listLandscape = records(setup().landscape, 4.0f / 3.0f);
    return r;
}

void BM_DecodeOne12MpPhoto(benchmark::State& state)
{
    // This is photo000.jpg, a copy of the 4000 x 3000 source0. Constructing the Image inside the
    // loop times its setup and release with each decode.
    const QString path = setup().landscape.first();
    for (auto _ : state) {
        Image image;
        benchmark::DoNotOptimize(image.Load(path));
    }
}
BENCHMARK(BM_DecodeOne12MpPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildPhotoBook40Pages80Photos(benchmark::State& state)
{
    if (!setup().ok) {
        state.SkipWithError("sample library not generated");
        return;
    }
    // Only the last iteration's page count is reported.
    int pages = 0;
    for (auto _ : state) {
        // The builder is made inside the loop, so its construction is timed with Build.
        CDesignBuilder builder(photoBookRequest());
        std::unique_ptr<CNewDesignResult> result = builder.Build();
        if (!result->Succeeded()) {
            state.SkipWithError("build failed");
            return;
        }
        pages = static_cast<int>(result->m_pAlbum->m_listPages.size());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_BuildPhotoBook40Pages80Photos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The user's whole wait: the progress dialog's build and its installation in the main window.
void BM_BuildPhotoBook40ThroughTheWindow(benchmark::State& state)
{
    if (!setup().ok) {
        state.SkipWithError("sample library not generated");
        return;
    }
    // The browser engine stays off while the window is open and is turned back on after the loop.
    CWebBrowser2::SetEngineEnabled(false);
    CTALVORDlg window;
    window.resize(1400, 900);
    window.show();
    for (auto _ : state) {
        // Each iteration runs a new dialog, given the same fields a builder request would carry.
        // DoModal runs the build and installs it in the window.
        CDlgStateNewDsg dialog(&window, &window);
        const CNewDesignRequest r = photoBookRequest();
        dialog.m_nMode = 0;
        dialog.m_strProductName = r.strProductName;
        dialog.m_strDesignKind = r.strDesignKind;
        dialog.m_strSizeInfoTag = r.strSizeInfoTag;
        dialog.m_strTemplateCategory = r.strTemplateCategory;
        dialog.m_strTemplatePath = r.strTemplatePath;
        dialog.m_strPageCount = r.strPageCount;
        dialog.m_listPortrait = r.listPortrait;
        dialog.m_listLandscape = r.listLandscape;
        if (dialog.DoModal() != CDlgStateNewDsg::IDOK) {
            state.SkipWithError("build failed");
            // This is break rather than return, so CloseDesign and re-enabling the engine still
            // run.
            break;
        }
    }
    // The design the last dialog installed is closed before the window is destroyed.
    window.CloseDesign();
    CWebBrowser2::SetEngineEnabled(true);
}
BENCHMARK(BM_BuildPhotoBook40ThroughTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
