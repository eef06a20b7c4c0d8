#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/threadpool.h"

namespace {

// Sets the pool's size for one test and restores the affinity-derived size after it.
struct PoolOfSize {
    explicit PoolOfSize(int size) { threads::SetPoolSizeForTesting(size); }
    ~PoolOfSize() { threads::SetPoolSizeForTesting(0); }
};

// Counts how many outer tasks the current thread is inside.
thread_local int t_outerTasks = 0;

} // namespace

// Pages run in parallel, their objects in parallel inside, and each object's rows inside those:
// every task runs once, whatever the pool's size, and no thread that waits for its own tasks ever
// takes up a second outer task (which would keep a second page's memory on that thread).
TEST(ThreadPool, NestedJobsRunEveryTaskOnceAndNeverNestOuterTasks)
{
    for (int size : {1, 2, 3, 6, 8}) {
        PoolOfSize pool(size);
        constexpr int kOuter = 12, kMiddle = 5, kInner = 7;
        std::vector<std::atomic<int>> runs(kOuter * kMiddle * kInner);
        std::atomic<int> nested{0};
        threads::Run(kOuter, [&](int o) {
            if (++t_outerTasks > 1)
                ++nested;
            threads::Run(kMiddle, [&](int m) {
                threads::Run(kInner, [&](int i) {
                    volatile double spin = 0;
                    for (int k = 0; k < 20000 * (1 + (o + m + i) % 5); ++k)
                        spin = spin + k;
                    ++runs[(o * kMiddle + m) * kInner + i];
                });
            });
            --t_outerTasks;
        });
        for (size_t k = 0; k < runs.size(); ++k)
            ASSERT_EQ(runs[k].load(), 1) << "pool " << size << ", task " << k;
        EXPECT_EQ(nested.load(), 0) << "pool " << size;
    }
}

TEST(ThreadPool, TaskExceptionReachesTheCallerAfterAllTasksEnded)
{
    PoolOfSize pool(4);
    std::atomic<int> ended{0};
    try {
        threads::Run(20, [&](int i) {
            threads::Run(3, [&](int) {});
            ++ended;
            if (i == 7)
                throw std::runtime_error("seven");
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "seven");
    }
    EXPECT_EQ(ended.load(), 20);
    // The pool still works afterwards.
    std::atomic<int> again{0};
    threads::Run(10, [&](int) { ++again; });
    EXPECT_EQ(again.load(), 10);
}

// A thread waiting for a flag helps with the work that will set it: here that work cannot end
// without it, because its two tasks must run at the same time on a pool of two threads.
TEST(ThreadPool, WaitingForAFlagHelpsWithTheWorkThatSetsIt)
{
    PoolOfSize pool(2);
    std::atomic<int> arrived{0};
    std::atomic<bool> flag{false};
    std::mutex mutex;
    std::condition_variable met;
    int atMeeting = 0;
    bool bothMet = true;
    threads::Run(2, [&](int) {
        if (arrived++ == 0) {
            threads::HelpUntil([&] { return flag.load(); });
            return;
        }
        threads::Run(2, [&](int) {
            std::unique_lock lock(mutex);
            ++atMeeting;
            met.notify_all();
            if (!met.wait_for(lock, std::chrono::seconds(5), [&] { return atMeeting == 2; }))
                bothMet = false;
        });
        flag = true;
    });
    EXPECT_TRUE(bothMet);
}

namespace {

// Notes on which thread it is destroyed; may hold that thread until released.
struct Tracked {
    std::thread::id* destroyedOn = nullptr;
    std::atomic<int>* destroyed = nullptr;
    std::mutex* gate = nullptr;
    ~Tracked()
    {
        if (gate)
            std::lock_guard hold(*gate);
        if (destroyedOn)
            *destroyedOn = std::this_thread::get_id();
        if (destroyed)
            ++*destroyed;
    }
};

} // namespace

TEST(ThreadPool, DisposedHoldersDieOnAnotherThread)
{
    std::thread::id on;
    std::atomic<int> destroyed{0};
    {
        auto t = std::make_shared<Tracked>();
        t->destroyedOn = &on;
        t->destroyed = &destroyed;
        threads::Dispose([t = std::move(t)] {});
    }
    threads::WaitForDisposals();
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_NE(on, std::this_thread::get_id());
}

TEST(ThreadPool, DisposalsWaitingAreBounded)
{
    // The disposer is held inside the first holder; the waiting ones pile up until the bound,
    // after which the caller destroys what it hands over itself.
    std::mutex gate;
    std::unique_lock closed(gate);
    std::atomic<int> destroyed{0};
    auto first = std::make_shared<Tracked>();
    first->gate = &gate;
    first->destroyed = &destroyed;
    threads::Dispose([t = std::move(first)] {});

    const std::thread::id self = std::this_thread::get_id();
    int destroyedHere = 0;
    std::vector<std::thread::id> where(200);
    for (std::thread::id& id : where) {
        auto t = std::make_shared<Tracked>();
        t->destroyedOn = &id;
        t->destroyed = &destroyed;
        const int before = destroyed.load();
        threads::Dispose([t = std::move(t)] {});
        if (destroyed.load() > before && id == self)
            ++destroyedHere;
    }
    EXPECT_GT(destroyedHere, 0) << "beyond the bound the caller destroys";
    EXPECT_LT(destroyedHere, 200) << "below it the disposer does";
    closed.unlock();
    threads::WaitForDisposals();
    EXPECT_EQ(destroyed.load(), 201);
}

// Two jobs at once, one for a list that can be stopped and one of the GUI thread: every task works
// for the purpose of its own job, also on a thread that helps with it while it waits for the other.
TEST(ThreadPool, TasksWorkForThePurposeOfTheirJob)
{
    PoolOfSize pool(4);
    std::stop_source list;
    std::atomic<int> wrong{0};
    const auto spin = [](int i) {
        volatile double s = 0;
        for (int k = 0; k < 2000 * (1 + i % 7); ++k)
            s = s + k;
    };
    std::thread forList([&] {
        const threads::PurposeScope scope({list.get_token(), false});
        threads::Run(300, [&](int i) {
            spin(i);
            const threads::Purpose p = threads::CurrentPurpose();
            if (p.stop != list.get_token() || p.forWindow)
                ++wrong;
        });
    });
    threads::Run(300, [&](int i) {
        spin(i);
        const threads::Purpose p = threads::CurrentPurpose();
        if (p.stop.stop_possible() || !p.forWindow)
            ++wrong;
    });
    forList.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_FALSE(threads::CurrentPurpose().stop.stop_possible());
}
