#include "platform/decodebudget.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>

#include "platform/threadpool.h"

namespace decodebudget {

namespace {

// A decode waiting for its turn; it lives on the waiting thread's stack.
struct Waiter {
    int64_t bytes = 0;
    bool granted = false;
    bool gaveUp = false;
    std::condition_variable turn;
};

struct Budget {
    std::mutex mutex;
    int64_t reserved = 0;  // by every decode
    int64_t forWindow = 0; // of which by decodes done for the window
    int64_t peak = 0;
    std::deque<Waiter*> windowQueue; // in the order they asked
    std::deque<Waiter*> workerQueue;
};

Budget& budget()
{
    static Budget b;
    return b;
}

// Whether `bytes` fit beside `held`; anything fits beside nothing.
bool fits(int64_t held, int64_t bytes)
{
    return held == 0 || bytes <= kBytes - held;
}

// Under the mutex.
void take(Budget& b, int64_t bytes, bool forWindow)
{
    b.reserved += bytes;
    if (forWindow)
        b.forWindow += bytes;
    b.peak = std::max(b.peak, b.reserved);
}

// Under the mutex: gives their turn to the waiters at the head of each queue, as long as they fit.
// The waiter is woken under the mutex: it cannot leave (and take its condition with it) before the
// mutex is free again.
void serve(Budget& b)
{
    const auto serveQueue = [&](std::deque<Waiter*>& queue, bool forWindow) {
        while (!queue.empty() && fits(forWindow ? b.forWindow : b.reserved, queue.front()->bytes)) {
            Waiter* w = queue.front();
            queue.pop_front();
            take(b, w->bytes, forWindow);
            w->granted = true;
            w->turn.notify_one();
        }
    };
    serveQueue(b.windowQueue, true);
    serveQueue(b.workerQueue, false);
}

} // namespace

int64_t ForPixels(int64_t w, int64_t h)
{
    return std::max<int64_t>(0, w) * std::max<int64_t>(0, h) * 4 * 2;
}

Reservation::Reservation(int64_t bytes)
{
    if (bytes <= 0)
        return;
    const threads::Purpose purpose = threads::CurrentPurpose();
    const bool guiThread = threads::OnGuiThread();
    m_forWindow = guiThread || purpose.forWindow;
    Budget& b = budget();
    std::deque<Waiter*>& queue = m_forWindow ? b.windowQueue : b.workerQueue;
    Waiter w;
    w.bytes = bytes;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (guiThread || bytes <= kSmallBytes ||
            (queue.empty() && fits(m_forWindow ? b.forWindow : b.reserved, bytes))) {
            take(b, bytes, m_forWindow);
            m_bytes = bytes;
            return;
        }
        if (purpose.stop.stop_requested()) {
            m_granted = false;
            return;
        }
        queue.push_back(&w);
    }
    {
        // Runs here at once when the work was stopped meanwhile, else on the thread that stops it.
        const std::stop_callback giveUp(purpose.stop, [&] {
            std::lock_guard<std::mutex> lock(b.mutex);
            if (w.granted)
                return;
            queue.erase(std::find(queue.begin(), queue.end(), &w));
            w.gaveUp = true;
            serve(b); // the ones behind it may fit now
            w.turn.notify_one();
        });
        // Released before the callback goes, whose end (on the stopping thread) is waited for then.
        std::unique_lock<std::mutex> lock(b.mutex);
        w.turn.wait(lock, [&] { return w.granted || w.gaveUp; });
        m_granted = w.granted;
    }
    if (m_granted)
        m_bytes = bytes;
}

Reservation::~Reservation()
{
    if (m_bytes == 0)
        return;
    Budget& b = budget();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.reserved -= m_bytes;
    if (m_forWindow)
        b.forWindow -= m_bytes;
    serve(b);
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

int WaitingForTesting()
{
    std::lock_guard<std::mutex> lock(budget().mutex);
    return static_cast<int>(budget().windowQueue.size() + budget().workerQueue.size());
}

} // namespace decodebudget
