/*
 * Holds one rendering's shared state behind a thread-local pointer. The first cache made on a
 * thread becomes active and restores the previous pointer when destroyed, and Bind points a worker
 * thread at a cache for one scope. Masks and borders are kept per file path as image copies under
 * a single mutex. Resized layers are kept as shared futures, so the first caller of Resized makes
 * the image and concurrent callers with the same key wait for it.
 */
#include "objects/printrendercache.h"

#include "objects/borderdrawobj.h"
#include "objects/drawmaskobj.h"
#include "platform/threadpool.h"

namespace {

// Each thread has its own pointer; a worker sees null until a Bind sets it.
thread_local PrintRenderCache* t_active = nullptr;

} // namespace

PrintRenderCache::PrintRenderCache()
{
    // A nested cache records the outer one but stays inactive, with m_owner false, so Active keeps
    // returning the outer cache.
    m_previous = t_active;
    if (!t_active) {
        t_active = this;
        m_owner = true;
    }
}

PrintRenderCache::~PrintRenderCache()
{
    // Only the owning cache restores the pointer; a nested one leaves the outer cache active.
    if (m_owner)
        t_active = m_previous;
    // Full-size materials and their resized layers: given back to the system off this thread.
    if (!m_masks.isEmpty() || !m_borders.isEmpty() || !m_resized.isEmpty())
        threads::Dispose(
            [masks = std::move(m_masks), borders = std::move(m_borders), resized = std::move(m_resized)] {});
}

PrintRenderCache* PrintRenderCache::Active()
{
    return t_active;
}

// The previous pointer is saved and restored in the destructor, so bindings nest; a null cache
// unbinds for the scope.
PrintRenderCache::Bind::Bind(PrintRenderCache* cache) : m_previous(t_active)
{
    t_active = cache;
}

PrintRenderCache::Bind::~Bind()
{
    t_active = m_previous;
}

void PrintRenderCache::ReportMissingPicture()
{
    // With no active cache the report is dropped; the flag is atomic, so bound workers may report
    // concurrently.
    if (PrintRenderCache* cache = t_active)
        cache->m_missingPicture = true;
}

bool PrintRenderCache::FindMask(const QString& path, CDrawMaskObj& mask)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_masks.constFind(path);
    // A path not stored gives false and leaves the object's images untouched.
    if (it == m_masks.constEnd())
        return false;
    mask.m_imgThumb = it->thumb;
    mask.m_imgPreview = it->preview;
    mask.m_imgFull = it->full;
    return true;
}

void PrintRenderCache::StoreMask(const QString& path, const CDrawMaskObj& mask)
{
    std::lock_guard lock(m_mutex);
    // insert replaces an earlier entry for the same path.
    m_masks.insert(path, Mask{mask.m_imgThumb, mask.m_imgPreview, mask.m_imgFull});
}

bool PrintRenderCache::HoldsMask(const QString& path)
{
    std::lock_guard lock(m_mutex);
    return path.isEmpty() || m_masks.contains(path);
}

bool PrintRenderCache::HoldsBorder(const QString& path)
{
    std::lock_guard lock(m_mutex);
    return path.isEmpty() || m_borders.contains(path);
}

bool PrintRenderCache::FindBorder(const QString& path, CBorderDrawObj& border)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_borders.constFind(path);
    if (it == m_borders.constEnd())
        return false;
    border.m_imgThumb = it->thumb;
    border.m_imgOverlayPreview = it->overlayPreview;
    border.m_imgUnderlayPreview = it->underlayPreview;
    border.m_imgShapePreview = it->shapePreview;
    border.m_imgOverlay = it->overlay;
    border.m_imgUnderlay = it->underlay;
    border.m_imgShape = it->shape;
    return true;
}

void PrintRenderCache::StoreBorder(const QString& path, const CBorderDrawObj& border)
{
    std::lock_guard lock(m_mutex);
    m_borders.insert(path, Border{border.m_imgThumb, border.m_imgOverlayPreview, border.m_imgUnderlayPreview,
                                  border.m_imgShapePreview, border.m_imgOverlay, border.m_imgUnderlay,
                                  border.m_imgShape});
}

Image PrintRenderCache::Resized(const Image& layer, int w, int h, bool nearest,
                                const std::function<Image()>& make)
{
    // The pixels' identity (shared by every copy of the layer), the depth and the target.
    const QString key = QStringLiteral("%1/%2/%3x%4/%5")
                            .arg(layer.qimage().cacheKey())
                            .arg(layer.ColorBits())
                            .arg(w)
                            .arg(h)
                            .arg(nearest ? 'n' : 's');
    // For example, a 32-bit layer resized smoothly to 640 x 480 keys as its cacheKey followed by
    // /32/640x480/s.
    std::promise<Image> promise;
    {
        std::unique_lock lock(m_mutex);
        const auto it = m_resized.constFind(key);
        if (it != m_resized.constEnd()) {
            const std::shared_future<Image> made = *it;
            // The lock is released before get, so a waiter does not block other lookups while the
            // maker works.
            lock.unlock();
            return made.get();
        }
        // The future is inserted under the lock before make runs, so a second caller with the same
        // key waits instead of making it again.
        m_resized.insert(key, promise.get_future().share());
    }
    try {
        // make runs outside the lock.
        const Image made = make();
        promise.set_value(made);
        return made;
    } catch (...) {
        // Waiting callers receive the exception through the future, and the entry stays, so later
        // calls with that key rethrow it too.
        promise.set_exception(std::current_exception());
        throw;
    }
}
