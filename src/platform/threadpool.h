#pragma once
// The program's one pool of worker threads, sized from the CPUs the process may run on (its
// affinity set, not the machine's core count). Work is handed over as a number of tasks; the
// calling thread runs tasks of its own job too, so a task may itself run a job on the pool (a page
// renders its objects in parallel, and each object's filters split their rows) without ever
// waiting for a thread that waits for it. A caller whose tasks are all taken helps with the tasks of
// jobs started at its own nesting depth or deeper until its own have ended, so no thread sits idle
// at the end of a job while work is open, and no thread starts a second outer task (a second page)
// on top of the one it is in. A task may therefore run on a thread that is inside other work of
// its own: it must not rely on that thread's thread-local state beyond what it sets up itself.

#include <functional>
#include <stop_token>

namespace threads {

/// What the work on a thread is done for. It goes along into the tasks of the jobs that work runs
/// on the pool, on whichever thread takes them, and only into those.
struct Purpose {
    /// Stopped when the work's result is no longer wanted (the list it fills has been closed).
    std::stop_token stop;
    /// The window waits for the work (a page being loaded for it).
    bool forWindow = false;
};

/// The current thread's purpose: that of the innermost PurposeScope or pool task on it; otherwise
/// nothing to stop, done for the window on the GUI thread only.
Purpose CurrentPurpose();

/// True on the thread of the application object.
bool OnGuiThread();

/// Gives the current thread a purpose while it lives; the one before comes back afterwards.
class PurposeScope {
public:
    explicit PurposeScope(Purpose purpose);
    ~PurposeScope();
    PurposeScope(const PurposeScope&) = delete;
    PurposeScope& operator=(const PurposeScope&) = delete;

private:
    Purpose m_purpose;
    const Purpose* m_outer;
};

/// Number of threads that compute at once: the worker threads plus the caller.
int PoolSize();

/// Runs task(0) .. task(count - 1), spread over the pool's threads and the calling thread, and
/// returns when all have finished. An exception of a task is rethrown here once every task has
/// ended (the first one, when several throw).
void Run(int count, const std::function<void(int task)>& task);

/// Returns once `ready()` is true; meanwhile the calling thread helps with open tasks of jobs
/// started at its depth or deeper (the pieces of the work it waits for, say). `ready` becomes true
/// through a task of the pool (it is looked at again whenever a task ends) and is called under the
/// pool's lock: it must be a quick look at a flag.
void HelpUntil(const std::function<bool()>& ready);

/// Replaces the pool by one of `size` threads (at least 1; 0 restores the affinity-derived size).
/// For benchmarks and tests that compare thread counts; call it while no job runs.
void SetPoolSizeForTesting(int size);

/// Destroys `holder` (and with it what it captured) on a thread of its own. Giving tens of
/// megabytes back to the system takes milliseconds; a result that others wait for need not wait
/// for that. When much is already waiting to be destroyed, or no thread can be had, `holder` is
/// destroyed here, so what waits stays bounded.
void Dispose(std::function<void()> holder);
/// Returns once everything handed to Dispose before the call has been destroyed.
void WaitForDisposals();

} // namespace threads
