#pragma once
// What a piece of work costs the whole process, every thread included: the most memory resident at
// once while it ran, above what was resident when it began (the kernel's peak, VmHWM, set back to
// the resident size at the start), and the bytes read by any read call (rchar).

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "support/picturebytes.h"

namespace processcost {

/// A field of /proc/self/status ("VmRSS", "VmHWM" ...) in bytes; -1 when it cannot be read.
inline int64_t statusBytes(const char* field)
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[8192];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = 0;
    char key[32];
    std::snprintf(key, sizeof key, "\n%s:", field);
    const char* at = std::strstr(text, key);
    if (!at)
        return -1;
    long long kib = -1;
    return std::sscanf(at + std::strlen(key), "%lld", &kib) == 1 ? int64_t(kib) * 1024 : -1;
}

/// Sets the kernel's peak resident size of this process back to its resident size now.
inline bool resetPeak()
{
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "5", 1) == 1;
    return ::close(fd) == 0 && written;
}

/// Measures from its construction on.
class Meter {
public:
    Meter()
        : m_reset(resetPeak()), m_residentBefore(statusBytes("VmRSS")),
          m_readBefore(picturebytes::bytesRead())
    {
    }
    /// False when the peak could not be set back or the counters read: the measures mean nothing.
    bool Ok() const { return m_reset && m_residentBefore > 0 && m_readBefore >= 0; }
    int64_t ResidentBefore() const { return m_residentBefore; }
    /// The peak resident size since the start, above the resident size at the start.
    int64_t PeakAbove() const { return statusBytes("VmHWM") - m_residentBefore; }
    /// The bytes read since the start.
    int64_t Read() const { return picturebytes::bytesRead() - m_readBefore; }

private:
    bool m_reset;
    int64_t m_residentBefore;
    int64_t m_readBefore;
};

constexpr int64_t kMB = 1000 * 1000;
constexpr int64_t kMiB = 1024 * 1024;

} // namespace processcost
