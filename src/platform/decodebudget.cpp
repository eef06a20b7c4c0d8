#include "platform/decodebudget.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace decodebudget {

namespace {

struct Budget {
    std::mutex mutex;
    std::condition_variable freed;
    int64_t reserved = 0;
    int64_t peak = 0;
};

Budget& budget()
{
    static Budget b;
    return b;
}

} // namespace

int64_t ForPixels(int64_t w, int64_t h)
{
    return std::max<int64_t>(0, w) * std::max<int64_t>(0, h) * 4 * 2;
}

Reservation::Reservation(int64_t bytes) : m_bytes(std::max<int64_t>(0, bytes))
{
    Budget& b = budget();
    std::unique_lock<std::mutex> lock(b.mutex);
    b.freed.wait(lock, [&] { return b.reserved == 0 || b.reserved + m_bytes <= kBytes; });
    b.reserved += m_bytes;
    b.peak = std::max(b.peak, b.reserved);
}

Reservation::~Reservation()
{
    Budget& b = budget();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.reserved -= m_bytes;
    }
    b.freed.notify_all();
}

int64_t ReservedForTesting()
{
    std::lock_guard<std::mutex> lock(budget().mutex);
    return budget().reserved;
}

int64_t PeakForTesting()
{
    std::lock_guard<std::mutex> lock(budget().mutex);
    return budget().peak;
}

void ResetPeakForTesting()
{
    std::lock_guard<std::mutex> lock(budget().mutex);
    budget().peak = budget().reserved;
}

} // namespace decodebudget
