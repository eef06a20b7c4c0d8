#include "workflows/photopreviewcache.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

#include "objects/materialsize.h"
#include "platform/decodebudget.h"
#include "platform/fspath.h"
#include "platform/pngscaled.h"
#include "platform/threadpool.h"

namespace {

constexpr int kPreviewSide = 800; // the photo objects' preview: longer side 800

} // namespace

CPhotoPreviewCache::CPhotoPreviewCache() = default;

CPhotoPreviewCache::~CPhotoPreviewCache()
{
    for (std::thread& t : m_threads)
        t.join();
}

bool CPhotoPreviewCache::DecodePreview(const QString& fsPath, Image& preview, float& scale)
{
    // As everywhere in the program: only a file the photo check vouches for, at the size it
    // tells, orientation tags not applied.
    QFile file;
    QImageReader reader;
    const pictureheader::Picture checked = Image::OpenReader(file, reader, fsPath);
    if (!checked)
        return false;
    if (checked.IsPng()) {
        // Row by row at the smallest whole reduction that still covers the preview (the mean of
        // k x k pixels), then smoothed down to it as a decoded JPEG is: the whole picture is never
        // held.
        QSize target;
        QSize whole;
        const QImage reduced = pngscaled::Decode(
            file,
            [&](QSize s) {
                target = LongerSideSize(s.width(), s.height(), kPreviewSide);
                int k = 1;
                while (!target.isEmpty() && s.width() / (k + 1) >= target.width() &&
                       s.height() / (k + 1) >= target.height())
                    ++k;
                return QSize(s.width() / k, s.height() / k);
            },
            Image::kMaxPixels, &whole);
        if (!reduced.isNull()) {
            Image picture = Image::FromQImage(reduced);
            if (target.isEmpty() || !picture.ConvertTo32Bit() ||
                !picture.SmoothStretch(target.width(), target.height()))
                return false;
            preview = picture;
            scale = static_cast<float>(whole.width()) / static_cast<float>(whole.height());
            return true;
        }
        return false; // damaged, or beyond the limit
    }
    const QSize full(checked.width, checked.height);
    const QSize target = LongerSideSize(full.width(), full.height(), kPreviewSide);
    if (target.isEmpty())
        return false;
    // The JPEG decoder scales by 1/2, 1/4 or 1/8 while decoding; ask for the largest reduction
    // whose picture still covers the preview, so that the final smoothing only ever shrinks.
    QSize scaledTo = full;
    if (checked.format == pictureheader::Format::Jpeg) {
        int k = 8;
        while (k > 1 && (full.width() / k < target.width() || full.height() / k < target.height()))
            k /= 2;
        if (k > 1) {
            scaledTo = QSize(full.width() / k, full.height() / k);
            reader.setScaledSize(scaledTo);
        }
    }
    // The decode holds what the check says it will, and the smoothing below a copy of the
    // picture, until the preview is made.
    const decodebudget::Reservation memory(Image::DecodeBytes(checked, scaledTo));
    if (!memory.Granted())
        return false;
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return false;
    Image picture = Image::FromQImage(decoded);
    if (!picture.ConvertTo32Bit() || !picture.SmoothStretch(target.width(), target.height()))
        return false;
    preview = picture;
    scale = static_cast<float>(full.width()) / static_cast<float>(full.height());
    return true;
}

void CPhotoPreviewCache::Start(const QStringList& paths, int threads)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const QString& path : paths) {
            if (m_byPath.contains(path))
                continue;
            auto entry = std::make_unique<Entry>();
            entry->path = path;
            m_byPath.insert(path, entry.get());
            m_entries.push_back(std::move(entry));
        }
        m_listedCount = m_entries.size();
    }
    if (threads <= 0)
        threads = threads::PoolSize();
    threads = std::min<int>(threads, static_cast<int>(m_listedCount));
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { DecodeLoop(); });
}

void CPhotoPreviewCache::DecodeLoop()
{
    for (;;) {
        Entry* entry = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (m_nextListed < m_listedCount && m_entries[m_nextListed]->state != Entry::Pending)
                ++m_nextListed;
            if (m_nextListed >= m_listedCount)
                return;
            entry = m_entries[m_nextListed++].get();
            entry->state = Entry::Decoding;
        }
        Image preview;
        float scale = 1.0f;
        const bool ok = DecodePreview(fspath::toFs(entry->path), preview, scale);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            entry->ok = ok;
            entry->preview = preview;
            entry->scale = scale;
            entry->state = Entry::Done;
        }
        m_done.notify_all();
    }
}

CPhotoPreviewCache::Entry* CPhotoPreviewCache::Find(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Entry* entry = m_byPath.value(path))
        return entry;
    auto entry = std::make_unique<Entry>();
    entry->path = path;
    Entry* raw = entry.get();
    m_byPath.insert(path, raw);
    m_entries.push_back(std::move(entry));
    return raw;
}

void CPhotoPreviewCache::Resolve(Entry& entry)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (entry.state == Entry::Pending) {
            entry.state = Entry::Decoding;
        } else {
            m_done.wait(lock, [&] { return entry.state == Entry::Done; });
            return;
        }
    }
    Image preview;
    float scale = 1.0f;
    const bool ok = DecodePreview(fspath::toFs(entry.path), preview, scale);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        entry.ok = ok;
        entry.preview = preview;
        entry.scale = scale;
        entry.state = Entry::Done;
    }
    m_done.notify_all();
}

bool CPhotoPreviewCache::Preview(const QString& path, Image& preview, float& scale)
{
    Entry* entry = Find(path);
    Resolve(*entry);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!entry->ok)
        return false;
    preview = entry->preview;
    scale = entry->scale;
    return true;
}
