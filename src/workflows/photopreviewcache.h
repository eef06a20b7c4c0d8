#pragma once
// The 800-pixel previews of the photos a design build places, decoded once each, in parallel and
// at reduced size: a JPEG is decoded by its DCT scaling at the smallest power-of-two reduction that
// still covers the preview, then smoothed down to the preview size. Paths the build did not list
// (template photos, the placeholders) are decoded on first use by the thread that asks.
//
// While it is the preview source of a thread (CDrawPhotoObj::SetThreadPreviewSource), the photo
// objects on that thread take their previews from it instead of decoding the files again.

#include <QHash>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "objects/drawphotoobj.h"
#include "platform/image.h"

class CPhotoPreviewCache : public CDrawPhotoObj::PreviewSource {
public:
    CPhotoPreviewCache();
    /// Waits for the decoding threads.
    ~CPhotoPreviewCache() override;
    CPhotoPreviewCache(const CPhotoPreviewCache&) = delete;
    CPhotoPreviewCache& operator=(const CPhotoPreviewCache&) = delete;

    /// Starts decoding `paths` (stored form) on up to `threads` threads (0: one per processor).
    /// Call once, before any Preview.
    void Start(const QStringList& paths, int threads = 0);
    /// The preview and aspect of a path: waits for it when a decoding thread has it in hand,
    /// decodes it here when nobody has begun it yet. False when the file does not decode.
    bool Preview(const QString& path, Image& preview, float& scale) override;

    /// Decodes the preview of one file as the cache does (file-system path): `preview` 32 bits,
    /// longer side 800, `scale` the photo's width / height. False when it does not decode.
    static bool DecodePreview(const QString& fsPath, Image& preview, float& scale);

private:
    struct Entry {
        enum State { Pending, Decoding, Done };
        QString path;
        State state = Pending;
        bool ok = false;
        Image preview;
        float scale = 1.0f;
    };
    Entry* Find(const QString& path);
    /// Decodes the entry if nobody has claimed it; otherwise waits until it is done.
    void Resolve(Entry& entry);
    void DecodeLoop();

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::unique_ptr<Entry>> m_entries; // listed paths first, in order; never shrinks
    QHash<QString, Entry*> m_byPath;
    size_t m_nextListed = 0; // next listed entry a decoding thread looks at
    size_t m_listedCount = 0;
    std::vector<std::thread> m_threads;
};
