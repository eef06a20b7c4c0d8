// The decode budget's turns: in the order asked, a decode larger than the budget alone, small
// decodes never waiting, the window never waiting behind the workers, and stopped work giving up
// its turn. A blocked decode is recognised by the budget's count of waiting reservations, never by
// the time it takes.
#include <gtest/gtest.h>

#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/decodebudget.h"
#include "platform/pngscaled.h"
#include "platform/threadpool.h"
#include "support/heldbudget.h"
#include "support/pngfiles.h"

namespace {

using decodebudget::kBytes;

// True once `n` reservations wait for their turn; false after a minute.
bool waitingBecomes(int n)
{
    for (int i = 0; i < 60000; ++i) {
        if (decodebudget::WaitingForTesting() == n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A decode on a thread of its own, for `purpose`: it asks for `bytes` and holds them until it
// finishes.
class Decode {
public:
    explicit Decode(int64_t bytes, threads::Purpose purpose = {})
    {
        m_thread = std::thread([this, bytes, purpose] {
            const threads::PurposeScope scope(purpose);
            const decodebudget::Reservation memory(bytes);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_answered = true;
            m_granted = memory.Granted();
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_finish; });
        });
    }
    ~Decode() { Finish(); }

    /// Waits for the budget's answer: whether the decode got its turn.
    bool Granted()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_answered; });
        return m_granted;
    }
    void Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finish = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_answered = false;
    bool m_granted = false;
    bool m_finish = false;
    std::thread m_thread;
};

bool onOwnThread(const std::function<bool()>& f)
{
    bool result = false;
    std::thread([&] { result = f(); }).join();
    return result;
}

} // namespace

TEST(DecodeBudgetTurns, AreGivenInTheOrderAsked)
{
    HeldBudget half(kBytes / 2);
    // Larger than the whole budget: it waits until nothing else is held.
    Decode huge(kBytes * 2);
    ASSERT_TRUE(waitingBecomes(1));
    Decode large(kBytes * 3 / 4);
    ASSERT_TRUE(waitingBecomes(2));
    Decode medium(kBytes / 2);
    ASSERT_TRUE(waitingBecomes(3));
    // It would fit beside what is held, but the others asked first.
    Decode small(kBytes / 8);
    ASSERT_TRUE(waitingBecomes(4));

    half.LetGo();
    EXPECT_TRUE(huge.Granted());
    EXPECT_EQ(decodebudget::ReservedForTesting(), kBytes * 2);
    EXPECT_EQ(decodebudget::WaitingForTesting(), 3);

    huge.Finish();
    EXPECT_TRUE(large.Granted());
    // The medium one does not fit beside the large one, and the small one does not pass it.
    EXPECT_EQ(decodebudget::WaitingForTesting(), 2);
    EXPECT_EQ(decodebudget::ReservedForTesting(), kBytes * 3 / 4);

    large.Finish();
    EXPECT_TRUE(medium.Granted());
    EXPECT_TRUE(small.Granted());
    EXPECT_EQ(decodebudget::ReservedForTesting(), kBytes / 2 + kBytes / 8);
    medium.Finish();
    small.Finish();
    EXPECT_EQ(decodebudget::ReservedForTesting(), 0);
}

// With a decode holding more than the whole budget, these decodes are not held up by it.
TEST(DecodeBudgetTurns, NeitherSmallDecodesNorTheWindowWaitBehindAWorker)
{
    HeldBudget hold;
    const struct {
        const char* who;
        std::function<bool()> decode;
    } cases[] = {
        {"a worker reserving nothing",
         [] { return onOwnThread([] { return decodebudget::Reservation(0).Granted(); }); }},
        {"a worker's small decode",
         [] {
             return onOwnThread([] {
                 const decodebudget::Reservation memory(decodebudget::kSmallBytes);
                 return memory.Granted() &&
                        decodebudget::ReservedForTesting() == kBytes * 2 + decodebudget::kSmallBytes;
             });
         }},
        {"the GUI thread",
         [] {
             const decodebudget::Reservation memory(kBytes / 4);
             return memory.Granted() && decodebudget::ReservedForTesting() == kBytes * 2 + kBytes / 4;
         }},
        {"the GUI thread, larger than the budget",
         [] { return decodebudget::Reservation(kBytes * 3).Granted(); }},
        {"a thread loading for the window",
         [] {
             return onOwnThread([] {
                 const threads::PurposeScope scope({{}, true});
                 return decodebudget::Reservation(kBytes / 4).Granted();
             });
         }},
        {"the pool tasks of a job of the GUI thread",
         [] {
             std::atomic<int> granted{0};
             threads::Run(8, [&](int) {
                 if (decodebudget::Reservation(kBytes / 8).Granted())
                     ++granted;
             });
             return granted.load() == 8;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_TRUE(c.decode());
        EXPECT_TRUE(hold.StillHeld());
        EXPECT_EQ(decodebudget::WaitingForTesting(), 0);
    }
    EXPECT_EQ(decodebudget::ReservedForTesting(), kBytes * 2);
}

TEST(DecodeBudgetTurns, StoppedWorkGivesUpItsTurn)
{
    HeldBudget hold;
    std::stop_source list;
    Decode stopped(kBytes / 4, {list.get_token(), false});
    ASSERT_TRUE(waitingBecomes(1));
    Decode other(kBytes / 4);
    ASSERT_TRUE(waitingBecomes(2));

    list.request_stop();
    EXPECT_FALSE(stopped.Granted());
    EXPECT_EQ(decodebudget::WaitingForTesting(), 1);
    // Work stopped before it asks does not queue at all, in its pool tasks neither.
    Decode late(kBytes / 4, {list.get_token(), false});
    EXPECT_FALSE(late.Granted());
    EXPECT_TRUE(onOwnThread([&] {
        const threads::PurposeScope scope({list.get_token(), false});
        std::atomic<int> granted{0};
        threads::Run(4, [&](int) {
            if (decodebudget::Reservation(kBytes / 4).Granted())
                ++granted;
        });
        return granted.load() == 0;
    }));
    EXPECT_EQ(decodebudget::WaitingForTesting(), 1);
    EXPECT_TRUE(hold.StillHeld());

    // The one behind the stopped decode moves up.
    hold.LetGo();
    EXPECT_TRUE(other.Granted());
    other.Finish();
    EXPECT_EQ(decodebudget::ReservedForTesting(), 0);
}

namespace {

// A file in memory that, once `stopAfter` bytes have been read from it, stops the work the
// picture is read for, as closing its list does in the middle of a decode.
class StoppingFile : public QIODevice {
public:
    StoppingFile(const QByteArray& bytes, qint64 stopAfter, std::stop_source& work)
        : m_bytes(bytes), m_stopAfter(stopAfter), m_work(work)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 Read() const { return m_read; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min(max, qint64(m_bytes.size()) - pos());
        std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
        m_read += n;
        if (m_read >= m_stopAfter)
            m_work.request_stop();
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_stopAfter;
    std::stop_source& m_work;
    qint64 m_read = 0;
};

} // namespace

TEST(DecodeBudget, StoppedWorkStopsReadingItsPicture)
{
    pngfiles::Picture picture;
    picture.width = picture.height = 600;
    picture.samples.assign(size_t(600) * 600 * 3, 0x80);
    struct Case {
        const char* name;
        bool interlaced;
        bool whole;
        int side; // the size asked of Decode
    } cases[] = {
        {"interlaced, whole", true, true, 0},
        {"interlaced, reduced", true, false, 60},
        {"plain, whole", false, true, 0},
        {"plain, reduced", false, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = pngfiles::file(picture, c.interlaced);
        const auto decode = [&](QIODevice& file) {
            if (c.whole)
                return pngscaled::DecodeWhole(file, int64_t(1) << 28);
            return pngscaled::Decode(file, [&](QSize) { return QSize(c.side, c.side); }, int64_t(1) << 28);
        };
        // Read to its end while the work goes on.
        {
            std::stop_source work;
            StoppingFile file(bytes, bytes.size() + 1, work);
            const threads::PurposeScope scope({work.get_token(), false});
            EXPECT_FALSE(decode(file).isNull());
        }
        // Stopped after a tenth of the file: no picture, and the rest is never read.
        std::stop_source work;
        StoppingFile file(bytes, bytes.size() / 10, work);
        const threads::PurposeScope scope({work.get_token(), false});
        EXPECT_TRUE(decode(file).isNull());
        EXPECT_LT(file.Read(), bytes.size() / 5);
    }
}
