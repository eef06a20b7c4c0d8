#pragma once
// What a piece of work costs the whole process, every thread included: how far its resident memory
// rose at its highest (pngfiles::peakGrowth) and the bytes read by any read call (rchar,
// picturebytes::bytesRead).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "support/picturebytes.h"
#include "support/pngfiles.h"

namespace processcost {

constexpr int64_t kMB = 1000 * 1000;
constexpr int64_t kMiB = 1024 * 1024;

struct Cost {
    int64_t peak = -1; // bytes; -1 where the peak cannot be reset
    int64_t read = -1; // bytes
};

inline Cost Of(const std::function<void()>& work)
{
    Cost cost;
    const int64_t before = picturebytes::bytesRead();
    cost.peak = pngfiles::peakGrowth(work);
    cost.read = picturebytes::bytesRead() - before;
    return cost;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

/// How far the resident memory may rise for work that holds at most `bytes`. Under the address
/// sanitizer the process also keeps the shadow of what it holds (an eighth more) and, poisoned, the
/// memory freed last (its quarantine: 256 MB unless ASAN_OPTIONS sets quarantine_size_mb), whatever
/// the program holds; both are allowed for there. A picture decoded whole where it should not be
/// still exceeds it.
inline int64_t ResidentAllowance(int64_t bytes)
{
    if (!kAddressSanitizer)
        return bytes;
    int64_t quarantine = 256 * kMiB;
    const char* options = std::getenv("ASAN_OPTIONS");
    if (const char* at = options ? std::strstr(options, "quarantine_size_mb=") : nullptr)
        quarantine = std::atoll(at + std::strlen("quarantine_size_mb=")) * kMiB;
    return bytes + bytes / 8 + quarantine;
}

} // namespace processcost
