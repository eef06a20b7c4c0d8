#pragma once
// One memory budget shared by every decode of a picture: a photo whose format cannot be decoded
// at a reduced size (a PNG that is interlaced, a BMP, a GIF) takes four bytes per pixel and more
// while it is converted, a progressive JPEG holds all its coefficients whatever the scale it is
// decoded at, and decodes running side by side on every core would add up to many gigabytes. A
// decode reserves what it will hold and waits until that fits beside the others; one larger than
// the whole budget waits until nothing else is held.
//
// Turns are given in the order they were asked for, and only the decode whose turn it is is woken:
// a large decode is not overtaken by small ones that came after it, and holds them up no longer
// than it runs. The window never waits behind the workers: a decode on the GUI thread takes its
// share at once (beyond the budget if it must; that thread decodes one picture at a time), and
// decodes done for the window on other threads (the objects of a page being loaded for it) take
// turns among themselves, counting only what the window's decodes hold. A small decode (a JPEG
// photo decoded at a cell's size) takes its share at once too: the few that the workers run at a
// time hold little beside the budget, and none of them waits behind a huge one. A decode still
// waiting gives up when the work it is done for is stopped (threads::Purpose): its list was closed
// and its picture is no longer wanted.

#include <cstdint>

namespace decodebudget {

/// What all decodes of the process may hold together.
inline constexpr int64_t kBytes = int64_t(512) << 20;
/// A decode that holds at most this much takes its share at once.
inline constexpr int64_t kSmallBytes = int64_t(8) << 20;

/// The memory a decode of a w x h picture holds at its peak: the 32-bit picture and one copy made
/// while it is converted.
int64_t ForPixels(int64_t w, int64_t h);

/// Holds `bytes` of the budget for its lifetime; the constructor waits for its turn as above.
class Reservation {
public:
    explicit Reservation(int64_t bytes);
    ~Reservation();
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

    /// False when the wait was given up because the work was stopped: nothing is held, and the
    /// decode must not run.
    bool Granted() const { return m_granted; }

private:
    int64_t m_bytes = 0; // held
    bool m_forWindow = false;
    bool m_granted = true;
};

/// Tests: the bytes reserved now, and the most reserved at once since the last reset.
int64_t ReservedForTesting();
int64_t PeakForTesting();
void ResetPeakForTesting();
/// Tests: how many reservations are waiting for their turn now.
int WaitingForTesting();

} // namespace decodebudget
