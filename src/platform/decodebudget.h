#pragma once
// One memory budget shared by every decode that holds a whole picture at its full size: a photo
// whose format cannot be decoded at a reduced size (a PNG that is interlaced, a BMP) takes four
// bytes per pixel and more while it is converted, and decodes running side by side on every core
// would add up to many gigabytes. A decode reserves what it will hold and waits until that fits
// beside the others; one larger than the whole budget waits until it runs alone.

#include <cstdint>

namespace decodebudget {

/// What all full-size decodes of the process may hold together.
inline constexpr int64_t kBytes = int64_t(512) << 20;

/// The memory a decode of a w x h picture holds at its peak: the 32-bit picture and one copy made
/// while it is converted.
int64_t ForPixels(int64_t w, int64_t h);

/// Holds `bytes` of the budget for its lifetime; the constructor waits until they fit (or until no
/// other reservation is held, for more than the whole budget).
class Reservation {
public:
    explicit Reservation(int64_t bytes);
    ~Reservation();
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

private:
    int64_t m_bytes;
};

/// Tests: the bytes reserved now, and the most reserved at once since the last reset.
int64_t ReservedForTesting();
int64_t PeakForTesting();
void ResetPeakForTesting();

} // namespace decodebudget
