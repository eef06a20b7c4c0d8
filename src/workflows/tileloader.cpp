/*
 * Runs one batch of thumbnail jobs at a time on a private pool and delivers the results on the
 * owner's thread in index order. Each run is tagged by a generation number and a stop source. Stop
 * bumps the number, so the old run's jobs and queued results see a mismatch and are dropped.
 */
#include "workflows/tileloader.h"

#include "platform/threadpool.h"

CTileLoader::CTileLoader(int threads, QObject* parent) : QObject(parent)
{
    // A thread count of zero or less still gives one worker.
    m_pool.setMaxThreadCount(std::max(1, threads));
}

CTileLoader::~CTileLoader()
{
    Stop();
}

void CTileLoader::Start(int count, Work work, Deliver deliver)
{
    Stop();
    const int generation = m_generation.load();
    m_deliver = std::move(deliver);
    m_nCount = count;
    // With a count of zero nothing is queued, and finished fires at once.
    m_bRunning = count > 0;
    if (!m_bRunning) {
        emit finished();
        return;
    }
    auto shared = std::make_shared<Work>(std::move(work));
    const std::stop_token stop = m_stop.get_token();
    for (int i = 0; i < count; ++i) {
        m_pool.start([this, shared, generation, stop, i] {
            // Checked before and after the work: a job of a stopped run skips its work, and a
            // result finished while Stop ran is not posted.
            if (m_generation.load() != generation)
                return;
            Tile tile;
            {
                const threads::PurposeScope purpose({stop, false});
                tile = (*shared)(i);
            }
            if (m_generation.load() != generation)
                return;
            QMetaObject::invokeMethod(
                this, [this, generation, i, tile] { OnResult(generation, i, tile); }, Qt::QueuedConnection);
        });
    }
}

void CTileLoader::Stop()
{
    ++m_generation;
    m_stop.request_stop(); // before waiting: a job waiting for memory would be waited for
    // A fresh source, so the next run's token does not start out stopped.
    m_stop = std::stop_source();
    m_pool.clear();
    m_pool.waitForDone();
    m_waiting.clear();
    m_nNext = 0;
    m_nCount = 0;
    m_bRunning = false;
}

void CTileLoader::OnResult(int generation, int index, const Tile& tile)
{
    if (generation != m_generation.load())
        return; // a result of a run that was stopped
    m_waiting.insert(index, tile);
    // Example: results arrive for 2, then 0, then 1. Result 2 waits, 0 is delivered, and when 1
    // arrives, 1 and then 2 are delivered.
    while (!m_waiting.isEmpty() && m_waiting.firstKey() == m_nNext) {
        const Tile next = m_waiting.take(m_nNext);
        ++m_nNext;
        // The callback may start a new run or stop this one (replacing m_deliver); then the rest is
        // dropped.
        const Deliver deliver = m_deliver;
        deliver(m_nNext - 1, next);
        if (generation != m_generation.load())
            return;
    }
    if (m_nNext == m_nCount) {
        m_bRunning = false;
        emit finished();
    }
}
