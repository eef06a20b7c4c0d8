#pragma once
// Makes list thumbnails on worker threads and hands them to the GUI thread in list order. Workers
// only compute images from what the job captured (paths, never the records a list shows); the GUI
// thread applies each result. A new run or Stop() drops every result of the runs before it, and
// stops their work (threads::Purpose): decodes of it still waiting for memory give up.

#include <QImage>
#include <QMap>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <stop_token>

class CTileLoader : public QObject {
    Q_OBJECT
public:
    struct Tile {
        QImage image;       // the thumbnail; null when the item is to be skipped
        float ratio = 1.0f; // width / height of the source, when the job measures it
    };
    /// Runs on a worker thread; must touch nothing but what it captured.
    using Work = std::function<Tile(int index)>;
    /// Runs on the GUI thread, once per index, in index order.
    using Deliver = std::function<void(int index, const Tile& tile)>;

    /// At most `threads` workers run at once.
    explicit CTileLoader(int threads, QObject* parent = nullptr);
    /// Stops and waits for the workers.
    ~CTileLoader() override;

    /// Stops the run before, then starts `count` jobs.
    void Start(int count, Work work, Deliver deliver);
    /// Drops the queued jobs and every result not yet delivered, stops the running ones and waits
    /// for them to end.
    void Stop();
    /// True from Start until the last result of the run was delivered (or Stop).
    bool IsRunning() const { return m_bRunning; }
    /// The current run's number; every Start and Stop begins a new one.
    int Generation() const { return m_generation.load(); }

signals:
    /// Every result of a run has been delivered.
    void finished();

private:
    void OnResult(int generation, int index, const Tile& tile);

    QThreadPool m_pool;
    std::atomic<int> m_generation{0};
    std::stop_source m_stop; // of the current run's work
    Deliver m_deliver;
    QMap<int, Tile> m_waiting; // results that arrived before an earlier index
    int m_nNext = 0;
    int m_nCount = 0;
    bool m_bRunning = false;
};
