#pragma once
// More than the whole decode budget held on a thread of its own, as by the decode of a huge photo,
// until the test lets it go: a decode that waits for its share waits behind it. It lets go by
// itself after a minute, so that code that wrongly waits for it fails its test instead of hanging.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/decodebudget.h"

class HeldBudget {
public:
    explicit HeldBudget(int64_t bytes = decodebudget::kBytes * 2)
    {
        m_thread = std::thread([this, bytes] {
            const decodebudget::Reservation held(bytes);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_letGo; });
            m_held = false; // before the reservation ends: whoever saw it held saw it still there
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_held; });
    }
    ~HeldBudget()
    {
        LetGo();
        m_thread.join();
    }
    HeldBudget(const HeldBudget&) = delete;
    HeldBudget& operator=(const HeldBudget&) = delete;

    void LetGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_letGo = true;
        m_changed.notify_all();
    }
    /// True until it has let go (when told, or by itself).
    bool StillHeld()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_letGo = false;
    std::thread m_thread;
};
