// The wizard's thumbnail lists: a template category of 50 templates, and 100 photos of 12 megapixels
// added at once. Each is measured beside a reference of the same work done the plain way (one thread,
// whole decode), in the same run. Also the check of chosen photos, of real ones and of files made to
// defeat it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/pageobj.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/pictureheader.h"
#include "platform/prompts.h"
#include "support/picturebytes.h"
#include "support/pngfiles.h"
#include "workflows/childdlgnewdsgaddphoto.h"
#include "workflows/childdlgnewdsgleibie.h"
#include "workflows/wizardtiles.h"

namespace {

QImage Gradient(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255) / w, (y * 255) / h, ((x + y + seed * 37) * 127) / (w + h) % 256);
    }
    return img;
}

// A temporary install folder with 50 templates of one size and one category, and 100 links to one
// 4000 x 3000 JPEG photo.
class Fixture {
public:
    static Fixture& Get()
    {
        static Fixture fixture;
        return fixture;
    }
    QStringList templateFiles;
    QStringList photos;

private:
    Fixture()
    {
        CTALVORApp::SetExecutablePathForTesting(m_dir.path() + QStringLiteral("/rondix"));
        QString xml =
            QStringLiteral("<root><sizeinfo><s1 m_type=\"double\" m_scale=\"2\"/></sizeinfo>"
                           "<leibie_sizeinfo><k1 sizeinfo=\"s1\">风景</k1></leibie_sizeinfo><template>");
        QDir().mkpath(fspath::toFs(theApp.GetTemplateFolder() + QStringLiteral("k1")));
        QDir().mkpath(fspath::toFs(theApp.GetPageFolder()));
        QDir().mkpath(fspath::toFs(theApp.GetSetupPath() + QStringLiteral("language/2052")));
        for (int i = 0; i < 50; ++i) {
            const QString name = QStringLiteral("k1\\t%1.lkm").arg(i, 2, 10, QLatin1Char('0'));
            CAlbumObj album;
            album.m_imgThumb = Image::FromQImage(Gradient(400, 300, i), 32);
            CPageObj* page = album.AddPage(QStringLiteral("p"), 6000, 2400);
            page->m_imgListThumb = Image::FromQImage(Gradient(100, 40, i), 32);
            const QString path = fspath::toFs(theApp.GetTemplateFolder() + name);
            SaveTemplateFile(path, album);
            album.DeleteAllPages();
            templateFiles << path;
            xml += QStringLiteral("<%1 m_leibie=\"k1\" sizeinfo=\"s1\"/>").arg(name);
        }
        xml += QStringLiteral("</template></root>");
        theApp.m_xmlContent.SetDoc(xml);

        const QString photo = m_dir.path() + QStringLiteral("/photo0.jpg");
        Gradient(4000, 3000, 1).save(photo, "JPEG", 90);
        photos << photo;
        for (int i = 1; i < 100; ++i) {
            const QString link = m_dir.path() + QStringLiteral("/photo%1.jpg").arg(i);
            QFile::link(photo, link);
            photos << link;
        }
    }
    QTemporaryDir m_dir;
};

class ChooseAll : public prompts::Answerer {
public:
    QStringList files;
    int messageBox(QWidget*, const prompts::Message&) override { return prompts::IdOk; }
    QStringList file(QWidget*, const prompts::FileRequest&) override { return files; }
    QColor color(QWidget*, const QColor&) override { return {}; }
};

// Runs the event loop until `done`; returns the longest time one pass of the loop took (ms), which
// is how long the user interface was blocked at most.
template <class Done> double SpinUntil(Done done)
{
    double longest = 0;
    QElapsedTimer pass;
    while (!done()) {
        pass.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, pass.nsecsElapsed() / 1e6);
    }
    return longest;
}

void BM_TemplateCategory50(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    CChildDlgNewDsgLeibie page;
    page.OnInitDialog();
    page.m_strSizeInfoTag = QStringLiteral("s1");
    double longest = 0;
    for (auto _ : state) {
        page.FillCategoryList(); // selects "全部": all 50 templates of the size
        longest = std::max(longest, SpinUntil([&] { return !page.IsLoadingThumbnails(); }));
        if (page.m_listTemplates->count() != f.templateFiles.size())
            state.SkipWithError("not every template was listed");
    }
    state.counters["gui_block_ms"] = longest;
    state.SetItemsProcessed(state.iterations() * f.templateFiles.size());
}
BENCHMARK(BM_TemplateCategory50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same 50 thumbnail blocks read one after the other on one thread.
void BM_TemplateTilesOneThread(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    for (auto _ : state) {
        for (const QString& path : f.templateFiles)
            benchmark::DoNotOptimize(wizardtiles::MakeTemplateTile(path));
    }
    state.SetItemsProcessed(state.iterations() * f.templateFiles.size());
}
BENCHMARK(BM_TemplateTilesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddPhotos100(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    ChooseAll answerer;
    answerer.files = f.photos;
    prompts::setAnswerer(&answerer);
    double longest = 0;
    double firstMs = 0;
    for (auto _ : state) {
        CChildDlgNewDsgAddPhoto page;
        page.OnInitDialog();
        QElapsedTimer clock;
        clock.start();
        page.OnAddPhotos();
        longest = std::max(longest, SpinUntil([&] { return page.m_listCtrl->count() > 0; }));
        firstMs = clock.nsecsElapsed() / 1e6;
        longest = std::max(longest, SpinUntil([&] { return !page.IsLoadingThumbnails(); }));
        if (page.m_listCtrl->count() != f.photos.size())
            state.SkipWithError("not every photo was listed");
    }
    prompts::setAnswerer(nullptr);
    state.counters["first_tile_ms"] = firstMs;
    state.counters["gui_block_ms"] = longest;
    state.SetItemsProcessed(state.iterations() * f.photos.size());
}
BENCHMARK(BM_AddPhotos100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Reference: one 12-megapixel photo decoded whole and scaled to its tile on one thread.
void BM_PhotoTileFullDecode(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    for (auto _ : state) {
        QImage full(f.photos.first());
        benchmark::DoNotOptimize(full.scaled(150, 112, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoTileFullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Checking that the 100 chosen photos are pictures, which the GUI thread does before it adds them:
// their headers only. The counter is the time of the whole check over one whole decode of one of
// the photos (the reference above) in the same run: far below 1 while no pixels are read.
void BM_CheckPhotos100(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    QElapsedTimer clock;
    double checkMs = 0;
    double decodeMs = 0;
    for (auto _ : state) {
        clock.start();
        for (const QString& path : f.photos) {
            if (!Image::IsPictureFile(path))
                state.SkipWithError("a photo was not taken for a picture");
        }
        checkMs += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        clock.start();
        benchmark::DoNotOptimize(QImage(f.photos.first()));
        decodeMs += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    state.counters["check_100_over_one_decode"] = checkMs / decodeMs;
    state.SetItemsProcessed(state.iterations() * f.photos.size());
}
BENCHMARK(BM_CheckPhotos100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Files made to make a picture's check or decode crash, hang, read for seconds or take gigabytes,
// all refused (they take no disk beyond a few hundred megabytes: the large ones are sparse, but
// for the PNG of 22 million chunks).
class CraftedFiles {
public:
    static CraftedFiles& Get()
    {
        static CraftedFiles files;
        return files;
    }
    struct File {
        std::string name;
        QString path;
    };
    std::vector<File> files;

private:
    CraftedFiles()
    {
        using namespace picturebytes;
        constexpr int64_t kGiB = int64_t(1) << 30;
        const auto add = [this](const char* name, const QString& file) {
            files.push_back({name, m_dir.filePath(file)});
            return m_dir.filePath(file);
        };
        const QByteArray jpegStart = soi + segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14)) + dqt() +
                                     frame(0xC0, 4000, 3000, 3);
        writeSparse(add("jpeg_zeros", QStringLiteral("start then zeros.jpg")), 2 * kGiB, {{0, jpegStart}});
        writeSparse(add("gif_zeros", QStringLiteral("gif then zeros.jpg")), 2 * kGiB,
                    {{0, smallGif().left(13)}});
        // A gigabyte of APP1 segments of 64 KiB each, then the frame and the scan.
        std::vector<std::pair<int64_t, QByteArray>> segments{{0, soi}};
        int64_t at = 2;
        for (; at + 65537 < kGiB; at += 65537)
            segments.push_back({at, raw({0xFF, 0xE1, 0xFF, 0xFF})});
        segments.push_back({at, dqt() + frame(0xC0, 4000, 3000, 3) + scan(3)});
        writeSparse(add("app1_gigabyte", QStringLiteral("application data.jpg")), at + 200, segments);
        // 22 million empty chunks after a header, written a block at a time.
        {
            QFile png(add("png_22m_chunks", QStringLiteral("empty chunks.png")));
            png.open(QIODevice::WriteOnly);
            png.write(
                pngfiles::signature() +
                pngfiles::chunk("IHDR", pngfiles::be32(4000) + pngfiles::be32(3000) + raw({8, 2, 0, 0, 0})));
            QByteArray block;
            const QByteArray empty = pngfiles::chunk("teXt", QByteArray());
            for (int i = 0; i < 100000; ++i)
                block += empty;
            for (int i = 0; i < 220; ++i)
                png.write(block);
            png.write(pngfiles::chunk("IEND", QByteArray()));
        }
        const QString self = add("svg_self", QStringLiteral("self.svg"));
        QFile svgFile(self);
        svgFile.open(QIODevice::WriteOnly);
        svgFile.write(svg(self));
        svgFile.close();
        QFile gif(add("gif_32_bytes", QStringLiteral("screen.gif")));
        gif.open(QIODevice::WriteOnly);
        gif.write(screenGif());
        gif.close();
        // A progressive JPEG of 16384 x 16384 pixels in 882 bytes.
        QFile progressive(add("jpeg_882_bytes", QStringLiteral("progressive.jpg")));
        progressive.open(QIODevice::WriteOnly);
        const QByteArray head = soi + dqt() + dht(0x00) + frame(0xC2, 16384, 16384, 3) + scan(3, 0, 0, 0);
        progressive.write(head + QByteArray(882 - head.size() - 2, 0) + eoi);
    }
    QTemporaryDir m_dir;
};

// The check of the crafted files above that every picture passes before it is decoded (as a photo
// or as a picture a design or material names), each refused: the counter is the time of checking
// them all over one whole decode of one 12-megapixel photo in the same run, with the bytes each
// check read (from the kernel's count of the process's reads) and the microseconds it took on
// average.
void BM_CheckCraftedFiles(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    CraftedFiles& crafted = CraftedFiles::Get();
    QElapsedTimer clock;
    double checkMs = 0;
    double decodeMs = 0;
    std::vector<double> micros(crafted.files.size());
    std::vector<int64_t> bytes(crafted.files.size());
    for (auto _ : state) {
        for (size_t i = 0; i < crafted.files.size(); ++i) {
            const int64_t before = picturebytes::bytesRead();
            clock.start();
            if (pictureheader::CheckFile(crafted.files[i].path, Image::kMaxPixels, pictureheader::Formats::Pictures))
                state.SkipWithError("a crafted file was taken for a picture");
            const double ms = clock.nsecsElapsed() / 1e6;
            checkMs += ms;
            micros[i] += ms * 1000;
            bytes[i] = std::max(bytes[i], picturebytes::bytesRead() - before);
        }
        state.PauseTiming();
        clock.start();
        benchmark::DoNotOptimize(QImage(f.photos.first()));
        decodeMs += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    state.counters["check_crafted_over_one_decode"] = checkMs / decodeMs;
    int64_t total = 0;
    for (size_t i = 0; i < crafted.files.size(); ++i) {
        state.counters[crafted.files[i].name + "_bytes"] = double(bytes[i]);
        state.counters[crafted.files[i].name + "_us"] = micros[i] / double(state.iterations());
        total += bytes[i];
    }
    state.counters["bytes_read"] = double(total);
}
BENCHMARK(BM_CheckCraftedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
