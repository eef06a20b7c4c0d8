#pragma once
// What one rendering of a page at print resolution shares between its objects: material files
// read whole (several photos of a page usually carry the same mask and border) and material
// layers resized to a frame's size. It lives for one page rendering; while it lives, the thread
// that made it, and the worker tasks bound to it, reuse what any object already read or resized.
// Only reads that succeeded are kept, so damaged files are read (and reported) as often as before.
// It also collects whether every object could make the picture the page shows.

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>

#include "platform/image.h"

class CDrawMaskObj;
class CBorderDrawObj;

class PrintRenderCache {
public:
    /// Active on this thread until destroyed; a cache already active on this thread stays in use.
    PrintRenderCache();
    ~PrintRenderCache();
    PrintRenderCache(const PrintRenderCache&) = delete;
    PrintRenderCache& operator=(const PrintRenderCache&) = delete;

    /// The cache in use on this thread, or null.
    static PrintRenderCache* Active();

    /// Makes `cache` the one in use on this thread while the binding lives (worker tasks).
    class Bind {
    public:
        explicit Bind(PrintRenderCache* cache);
        ~Bind();
        Bind(const Bind&) = delete;
        Bind& operator=(const Bind&) = delete;

    private:
        PrintRenderCache* m_previous;
    };

    /// Fills `mask` with what a whole read of the file at `path` gave before; false when none.
    bool FindMask(const QString& path, CDrawMaskObj& mask);
    void StoreMask(const QString& path, const CDrawMaskObj& mask);
    bool FindBorder(const QString& path, CBorderDrawObj& border);
    void StoreBorder(const QString& path, const CBorderDrawObj& border);
    /// Whether a whole read of the file at `path` is held (an empty path names no file: true).
    bool HoldsMask(const QString& path);
    bool HoldsBorder(const QString& path);

    /// Notes, in the cache active on this thread (if any), that an object could not make the
    /// 300-dpi picture of what the page shows of it (no memory for it): the rendering is incomplete.
    static void ReportMissingPicture();
    /// Whether an object of this rendering could not make its picture.
    bool MissingPicture() const { return m_missingPicture.load(); }

    /// `layer` resized to w x h (nearest neighbour or smooth): made by `make` the first time; an
    /// object that asks while another makes it waits for that one.
    Image Resized(const Image& layer, int w, int h, bool nearest, const std::function<Image()>& make);

private:
    struct Mask {
        Image thumb, preview, full;
    };
    struct Border {
        Image thumb, overlayPreview, underlayPreview, shapePreview, overlay, underlay, shape;
    };
    std::mutex m_mutex;
    QHash<QString, Mask> m_masks;
    QHash<QString, Border> m_borders;
    QHash<QString, std::shared_future<Image>> m_resized;
    PrintRenderCache* m_previous = nullptr;
    bool m_owner = false;
    std::atomic<bool> m_missingPicture{false};
};
