#include "platform/threadpool.h"

#include <QCoreApplication>
#include <QThread>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace threads {

namespace {

// CPUs in the process's affinity set; the machine's count when the set cannot be read.
int allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The purpose given to the current thread, by a scope or by the pool task it runs; null: none.
thread_local const Purpose* t_purpose = nullptr;

struct Job {
    const std::function<void(int)>* task = nullptr;
    Purpose purpose; // of the thread that started it
    int count = 0;
    int depth = 0; // how many tasks the thread that started it was inside
    std::atomic<int> next{0};
    int done = 0; // under the pool's mutex
    std::exception_ptr error;
};

// How many tasks of the pool the current thread is inside (tasks run inside tasks through nested
// jobs and through helping).
thread_local int t_depth = 0;

class Pool {
public:
    explicit Pool(int size)
    {
        m_size = std::max(1, size);
        for (int i = 1; i < m_size; ++i) {
            try {
                m_workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break; // fewer threads to be had: the pool works with those it has
            }
        }
        m_size = static_cast<int>(m_workers.size()) + 1;
    }

    ~Pool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_workers)
            t.join();
    }

    int size() const { return m_size; }

    void run(int count, const std::function<void(int)>& task)
    {
        if (count <= 0)
            return;
        if (count == 1 || m_size == 1) {
            for (int i = 0; i < count; ++i)
                task(i);
            return;
        }
        auto job = std::make_shared<Job>();
        job->task = &task;
        job->count = count;
        job->depth = t_depth;
        job->purpose = CurrentPurpose();
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(job);
            if (m_waiting > 0)
                m_helpers.notify_all();
        }
        if (count - 1 >= static_cast<int>(m_workers.size()))
            m_wake.notify_all();
        else
            for (int i = 0; i < count - 1; ++i)
                m_wake.notify_one();
        // The caller works on its own job until no task is left to claim.
        while (runOne(*job)) {
        }
        // While other threads still run its tasks, it helps with tasks of jobs started at its own
        // depth or deeper: the rows of another picture, say, but never a whole page of its
        // caller's job (which would hold another page's memory and delay its own).
        std::unique_lock lock(m_mutex);
        while (job->done != job->count) {
            if (const std::shared_ptr<Job> other = openJob(job->depth)) {
                lock.unlock();
                runOne(*other);
                lock.lock();
                continue;
            }
            ++m_waiting;
            m_helpers.wait(lock);
            --m_waiting;
        }
        // Taken out of the job, which other threads may still hold for a moment: the exception
        // then ends on this thread only.
        if (std::exception_ptr error = std::exchange(job->error, nullptr))
            std::rethrow_exception(error);
    }

    void helpUntil(const std::function<bool()>& ready)
    {
        const int depth = t_depth;
        std::unique_lock lock(m_mutex);
        while (!ready()) {
            if (const std::shared_ptr<Job> other = openJob(depth)) {
                lock.unlock();
                runOne(*other);
                lock.lock();
                continue;
            }
            ++m_waiting;
            ++m_waitingForFlags;
            // Woken when a task ends; the time limit only guards against a flag set elsewhere.
            m_helpers.wait_for(lock, std::chrono::milliseconds(5));
            --m_waitingForFlags;
            --m_waiting;
        }
    }

private:
    // Claims and runs one task of `job`; false when none was left to claim.
    bool runOne(Job& job)
    {
        const int i = job.next.fetch_add(1);
        if (i >= job.count)
            return false;
        std::exception_ptr error;
        const int depth = t_depth;
        t_depth = job.depth + 1;
        // A thread helping with another job's task works for that job meanwhile, not for its own.
        const Purpose* const purpose = t_purpose;
        t_purpose = &job.purpose;
        try {
            (*job.task)(i);
        } catch (...) {
            error = std::current_exception();
        }
        t_purpose = purpose;
        t_depth = depth;
        std::lock_guard lock(m_mutex);
        if (error && !job.error)
            job.error = error;
        if ((++job.done == job.count || m_waitingForFlags > 0) && m_waiting > 0)
            m_helpers.notify_all();
        return true;
    }

    // Under the mutex: a job at `depth` or deeper with a task left to claim, the deepest first
    // (work already begun inside tasks ends sooner, and holds its memory for less time), the
    // oldest of those. Jobs whose tasks are all claimed leave the front of the queue.
    std::shared_ptr<Job> openJob(int depth)
    {
        while (!m_queue.empty() && m_queue.front()->next.load() >= m_queue.front()->count)
            m_queue.pop_front();
        std::shared_ptr<Job> found;
        for (const std::shared_ptr<Job>& job : m_queue) {
            if (job->depth >= depth && job->next.load() < job->count && (!found || job->depth > found->depth))
                found = job;
        }
        return found;
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_stopping)
                return;
            const std::shared_ptr<Job> job = openJob(0);
            if (!job) {
                m_wake.wait(lock);
                continue;
            }
            lock.unlock();
            while (runOne(*job)) {
            }
            lock.lock();
        }
    }

    int m_size = 1;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;    // idle workers: a job came
    std::condition_variable m_helpers; // callers waiting for their job: a job came or one ended
    int m_waiting = 0;                 // threads waiting on m_helpers
    int m_waitingForFlags = 0;         // of which in helpUntil
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_stopping = false;
};

std::mutex g_poolMutex;
std::unique_ptr<Pool> g_pool;

Pool& pool()
{
    std::lock_guard lock(g_poolMutex);
    if (!g_pool)
        g_pool = std::make_unique<Pool>(allowedCpus());
    return *g_pool;
}

// The thread that destroys what Dispose hands over, oldest first.
class Disposer {
public:
    ~Disposer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void add(std::function<void()>&& holder)
    {
        std::unique_lock lock(m_mutex);
        if (m_queue.size() < kMaxWaiting && started()) {
            m_queue.push_back(std::move(holder));
            m_wake.notify_all();
            return;
        }
        lock.unlock();
        holder = nullptr;
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_queue.empty() && !m_busy; });
    }

private:
    // Holders waiting at most: page-sized images, a few per page being exported at once.
    static constexpr size_t kMaxWaiting = 64;

    bool started()
    {
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        return true;
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping, with nothing left
            std::function<void()> holder = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            holder = nullptr;
            lock.lock();
            m_busy = false;
            if (m_queue.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    std::thread m_thread;
    bool m_busy = false;
    bool m_stopping = false;
};

Disposer& disposer()
{
    static Disposer d;
    return d;
}

} // namespace

Purpose CurrentPurpose()
{
    if (t_purpose)
        return *t_purpose;
    return Purpose{{}, OnGuiThread()};
}

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

PurposeScope::PurposeScope(Purpose purpose) : m_purpose(std::move(purpose)), m_outer(t_purpose)
{
    t_purpose = &m_purpose;
}

PurposeScope::~PurposeScope()
{
    t_purpose = m_outer;
}

int PoolSize()
{
    return pool().size();
}

void Run(int count, const std::function<void(int)>& task)
{
    pool().run(count, task);
}

void HelpUntil(const std::function<bool()>& ready)
{
    if (!ready())
        pool().helpUntil(ready);
}

void SetPoolSizeForTesting(int size)
{
    std::lock_guard lock(g_poolMutex);
    g_pool.reset();
    g_pool = std::make_unique<Pool>(size > 0 ? size : allowedCpus());
}

void Dispose(std::function<void()> holder)
{
    if (holder)
        disposer().add(std::move(holder));
}

void WaitForDisposals()
{
    disposer().waitIdle();
}

} // namespace threads
