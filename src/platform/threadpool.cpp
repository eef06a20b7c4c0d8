#include "platform/threadpool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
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

struct Job {
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    int done = 0; // under the pool's mutex
    std::exception_ptr error;
    std::condition_variable finished;
};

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
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(job);
        }
        if (count - 1 >= static_cast<int>(m_workers.size()))
            m_wake.notify_all();
        else
            for (int i = 0; i < count - 1; ++i)
                m_wake.notify_one();
        // The caller works on its own job until no task is left to claim, then waits for the
        // tasks that other threads still run.
        runTasks(*job);
        std::unique_lock lock(m_mutex);
        job->finished.wait(lock, [&] { return job->done == job->count; });
        if (job->error)
            std::rethrow_exception(job->error);
    }

private:
    void runTasks(Job& job)
    {
        for (;;) {
            const int i = job.next.fetch_add(1);
            if (i >= job.count)
                return;
            std::exception_ptr error;
            try {
                (*job.task)(i);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(m_mutex);
            if (error && !job.error)
                job.error = error;
            if (++job.done == job.count)
                job.finished.notify_all();
        }
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Jobs whose tasks are all claimed leave the queue; the oldest open job is served first.
            while (!m_queue.empty() && m_queue.front()->next.load() >= m_queue.front()->count)
                m_queue.pop_front();
            if (m_stopping)
                return;
            if (m_queue.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const std::shared_ptr<Job> job = m_queue.front();
            lock.unlock();
            runTasks(*job);
            lock.lock();
        }
    }

    int m_size = 1;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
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

} // namespace

int PoolSize()
{
    return pool().size();
}

void Run(int count, const std::function<void(int)>& task)
{
    pool().run(count, task);
}

void SetPoolSizeForTesting(int size)
{
    std::lock_guard lock(g_poolMutex);
    g_pool.reset();
    g_pool = std::make_unique<Pool>(size > 0 ? size : allowedCpus());
}

} // namespace threads
