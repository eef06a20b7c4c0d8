// Thumbnails made on workers reach the GUI thread in list order, and a stopped run delivers nothing.
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "workflows/tileloader.h"

namespace {

CTileLoader::Tile Numbered(int i)
{
    CTileLoader::Tile tile;
    tile.image = QImage(1, 1, QImage::Format_ARGB32);
    tile.ratio = static_cast<float>(i);
    return tile;
}

TEST(TileLoader, DeliversInListOrderOnTheGuiThread)
{
    CTileLoader loader(4);
    QList<int> order;
    bool onGuiThread = true;
    const int count = 12;
    int finished = 0;
    QObject::connect(&loader, &CTileLoader::finished, [&] { ++finished; });
    // Each job sleeps (12 - i) × 3 ms, so job 0 waits 36 ms and job 11 only 3 ms and workers
    // finish roughly in reverse order. The ordered list checked below therefore comes from the
    // loader holding early finishers back, not from timing.
    loader.Start(
        count,
        [](int i) {
            // Later jobs finish first.
            QThread::msleep(static_cast<unsigned long>((12 - i) * 3));
            return Numbered(i);
        },
        [&](int i, const CTileLoader::Tile& tile) {
            // The check is repeated for each delivery, so a single callback run off the GUI thread
            // leaves the flag false.
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
            EXPECT_EQ(tile.ratio, static_cast<float>(i));
            order << i;
        });
    EXPECT_TRUE(loader.IsRunning());
    // qWaitFor spins the event loop, which is what carries the workers' queued results to the
    // callback; it gives up after 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loader.IsRunning(); }, 10000));
    QList<int> expected;
    for (int i = 0; i < count; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(finished, 1);
}

TEST(TileLoader, StoppedAndReplacedRunsDeliverNothing)
{
    CTileLoader loader(2);
    QList<QString> delivered;
    auto work = [](int i) {
        QThread::msleep(5);
        return Numbered(i);
    };
    loader.Start(20, work,
                 [&](int i, const CTileLoader::Tile&) { delivered << QStringLiteral("old%1").arg(i); });
    QThread::msleep(20); // some results are now queued for the GUI thread
    // Starting again while the first run still has results queued replaces it; none of those
    // queued "old" results may reach a callback.
    loader.Start(3, work,
                 [&](int i, const CTileLoader::Tile&) { delivered << QStringLiteral("new%1").arg(i); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loader.IsRunning(); }, 10000));
    EXPECT_EQ(delivered,
              QStringList({QStringLiteral("new0"), QStringLiteral("new1"), QStringLiteral("new2")}));

    delivered.clear();
    loader.Start(20, work, [&](int i, const CTileLoader::Tile&) { delivered << QString::number(i); });
    QThread::msleep(20);
    loader.Stop();
    // The 50 ms wait lets the event loop process anything already queued, so an empty list shows
    // the stopped run's results were dropped rather than still pending.
    QTest::qWait(50);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_FALSE(loader.IsRunning());

    // An empty run ends at once.
    int finished = 0;
    QObject::connect(&loader, &CTileLoader::finished, [&] { ++finished; });
    loader.Start(0, work, [](int, const CTileLoader::Tile&) {});
    // No event loop runs between Start and this check, so a run of zero jobs emits finished inside
    // Start itself.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(loader.IsRunning());
}

} // namespace
