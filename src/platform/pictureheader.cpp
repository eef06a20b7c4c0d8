#include "platform/pictureheader.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictureheader {

namespace {

uint32_t be16(const uint8_t* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le16(const uint8_t* p)
{
    return uint32_t(p[1]) << 8 | p[0];
}
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Where the bytes come from: a file read with pread, or bytes in memory.
class Source {
public:
    virtual ~Source() = default;
    /// Up to `n` bytes at `at` into `out`: how many were read, 0 at the end, -1 on an error.
    virtual int64_t ReadAt(int64_t at, uint8_t* out, int64_t n) = 0;
};

class FileSource : public Source {
public:
    explicit FileSource(int fd) : m_fd(fd) {}
    int64_t ReadAt(int64_t at, uint8_t* out, int64_t n) override
    {
        for (;;) {
            const ssize_t got = ::pread(m_fd, out, size_t(n), off_t(at));
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int m_fd;
};

class MemorySource : public Source {
public:
    explicit MemorySource(const QByteArray& bytes) : m_bytes(bytes) {}
    int64_t ReadAt(int64_t at, uint8_t* out, int64_t n) override
    {
        const int64_t got = std::clamp<int64_t>(m_bytes.size() - at, 0, n);
        std::memcpy(out, m_bytes.constData() + at, size_t(got));
        return got;
    }

private:
    const QByteArray& m_bytes;
};

// The part of the file last read, and what reading has cost so far. The parsers ask for the bytes
// they need where they need them; a read that begins inside the last window or where it ended
// takes a larger window (segments and chunks that follow each other closely are then read
// together), one further ahead only what is asked for, so that stepping over a large segment or
// chunk costs a few bytes.
class Window {
public:
    Window(Source& source, int64_t size) : m_source(source), m_size(size) {}

    int64_t Size() const { return m_size; }

    /// The `n` bytes at `at`, or nullptr when the file ends before them or they would take the
    /// reads past the budget.
    const uint8_t* Get(int64_t at, int64_t n)
    {
        if (at < 0 || n < 0 || at > m_size || n > m_size - at)
            return nullptr;
        if (at >= m_start && at + n <= m_start + m_length)
            return m_bytes.data() + (at - m_start);
        if (n > kReadBudget - m_spent)
            return nullptr;
        const bool onward = at >= m_start && at <= m_start + m_length;
        const int64_t window = onward ? kSequentialWindow : kJumpWindow;
        const int64_t want = std::min({std::max(n, window), m_size - at, kReadBudget - m_spent});
        m_bytes.resize(size_t(want));
        m_length = 0;
        int64_t got = 0;
        while (got < want) {
            const int64_t read = m_source.ReadAt(at + got, m_bytes.data() + got, want - got);
            if (read <= 0)
                break;
            got += read;
        }
        m_spent += got;
        if (got < n)
            return nullptr; // the file shrank, or cannot be read
        m_start = at;
        m_length = got;
        return m_bytes.data();
    }

    /// The byte at `at`, or -1 as Get gives nullptr.
    int Byte(int64_t at)
    {
        const uint8_t* p = Get(at, 1);
        return p ? *p : -1;
    }

private:
    Source& m_source;
    int64_t m_size;
    std::vector<uint8_t> m_bytes;
    int64_t m_start = 0;
    int64_t m_length = 0;
    int64_t m_spent = 0;
};

bool withinLimit(int64_t width, int64_t height, int64_t maxPixels)
{
    return width > 0 && height > 0 && width * height <= maxPixels;
}

// --- JPEG -----------------------------------------------------------------------------------------
//
// The rules are those under which the decoder (libjpeg-turbo, 8-bit) reads the header and starts
// the first scan without an error; a file it would refuse there shows nothing.

// A Huffman table as the first scan would use it: the decoder builds its lookup from the code
// counts, and refuses counts that overflow a code length (no code may be all ones) and, for the
// DC coefficients, symbols above 15.
struct HuffmanTable {
    bool defined = false;
    bool codesFit = false;
    bool dcSymbols = false;
};

struct Component {
    int id = 0;
    int h = 0;
    int v = 0;
    int table = 0;
};

class JpegParser {
public:
    JpegParser(Window& w, int64_t maxPixels) : m_w(w), m_maxPixels(maxPixels) {}

    Picture Parse()
    {
        const uint8_t* soi = m_w.Get(0, 2);
        if (!soi || soi[0] != 0xFF || soi[1] != 0xD8)
            return {};
        int64_t pos = 2;
        for (int segments = 0; segments < kJpegSegments; ++segments) {
            // A marker: 0xFF, any number of fill bytes 0xFF, then its code. Bytes that are none
            // (and 0xFF 0x00) where a marker should begin are skipped by the decoder with a
            // warning; some cameras write a few. A long run of them is no picture.
            int marker = 0;
            while (marker == 0) {
                int b = 0;
                while ((b = m_w.Byte(pos)) != 0xFF) {
                    if (b < 0 || ++m_extraneous > kJpegExtraneous || pos >= kJpegPrefix)
                        return {};
                    ++pos;
                }
                marker = 0xFF;
                while (marker == 0xFF && pos < kJpegPrefix)
                    marker = m_w.Byte(++pos);
                ++pos;
                if (marker < 0 || pos > kJpegPrefix)
                    return {};
                if (marker == 0 && (m_extraneous += 2) > kJpegExtraneous)
                    return {};
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
                continue; // TEM and RSTn stand alone
            const uint8_t* head = m_w.Get(pos, 2);
            if (!head)
                return {};
            const int64_t length = be16(head);
            if (length < 2 || length > m_w.Size() - pos)
                return {};
            const int64_t body = pos + 2;
            const int64_t bodyLength = length - 2;
            if (marker == 0xE1 || marker == 0xE2)
                m_applicationBytes += bodyLength;
            else if (marker == 0xFE)
                m_commentBytes += bodyLength;
            switch (marker) {
            case 0xC0: // baseline
            case 0xC1: // extended sequential, Huffman
            case 0xC2: // progressive, Huffman
            case 0xC9: // extended sequential, arithmetic
            case 0xCA: // progressive, arithmetic
                if (m_frame || !Frame(marker, body, bodyLength))
                    return {};
                break;
            case 0xC4:
                if (!HuffmanTables(body, bodyLength))
                    return {};
                break;
            case 0xCC:
                if (!ArithmeticConditioning(body, bodyLength))
                    return {};
                break;
            case 0xDB:
                if (!QuantisationTables(body, bodyLength))
                    return {};
                break;
            case 0xDD: // the restart interval: two bytes
                if (bodyLength != 2)
                    return {};
                break;
            case 0xDA:
                if (!m_frame || !FirstScan(body, bodyLength))
                    return {};
                return Found();
            default:
                // Application data and comments are stepped over; every other marker (another
                // SOI, EOI before any scan, lossless and hierarchical frames, DNL, reserved
                // codes) is one the decoder refuses here.
                if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE))
                    return {};
                break;
            }
            pos += length;
        }
        return {};
    }

private:
    Picture Found() const
    {
        Picture p{Format::Jpeg, m_width, m_height};
        p.grey = m_componentCount == 1;
        p.applicationBytes = m_applicationBytes;
        p.commentBytes = m_commentBytes;
        if (m_progressive || m_firstScanComponents < m_componentCount) {
            // Blocks of 64 two-byte coefficients, each component's rows and columns of blocks
            // rounded up to its sampling factors, as the decoder lays out its buffer.
            const auto roundUp = [](int64_t n, int64_t m) { return (n + m - 1) / m * m; };
            for (int i = 0; i < m_componentCount; ++i) {
                const Component& c = m_components[i];
                const int64_t across = (int64_t(m_width) * c.h + 8 * m_maxH - 1) / (8 * m_maxH);
                const int64_t down = (int64_t(m_height) * c.v + 8 * m_maxV - 1) / (8 * m_maxV);
                p.coefficientBytes += roundUp(across, c.h) * roundUp(down, c.v) * 128;
            }
        }
        return p;
    }

    bool Frame(int marker, int64_t at, int64_t length)
    {
        const uint8_t* p = m_w.Get(at, length);
        if (!p || length < 6)
            return false;
        const int count = p[5];
        if (p[0] != 8 || length != 6 + 3 * int64_t(count) || (count != 1 && count != 3 && count != 4))
            return false;
        m_height = int(be16(p + 1));
        m_width = int(be16(p + 3));
        constexpr int kMaxSide = 65500; // the decoder's own limit
        if (m_width > kMaxSide || m_height > kMaxSide || !withinLimit(m_width, m_height, m_maxPixels))
            return false;
        int maxH = 1;
        int maxV = 1;
        for (int i = 0; i < count; ++i) {
            Component c;
            c.id = p[6 + 3 * i];
            c.h = p[7 + 3 * i] >> 4;
            c.v = p[7 + 3 * i] & 0x0F;
            c.table = p[8 + 3 * i];
            if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.table > 3)
                return false;
            for (int j = 0; j < i; ++j)
                if (m_components[j].id == c.id)
                    return false;
            m_components[i] = c;
            maxH = std::max(maxH, c.h);
            maxV = std::max(maxV, c.v);
        }
        // Each component is scaled up to the largest sampling by a whole factor.
        for (int i = 0; i < count; ++i)
            if (maxH % m_components[i].h != 0 || maxV % m_components[i].v != 0)
                return false;
        m_componentCount = count;
        m_maxH = maxH;
        m_maxV = maxV;
        m_progressive = marker == 0xC2 || marker == 0xCA;
        m_arithmetic = marker == 0xC9 || marker == 0xCA;
        m_frame = true;
        return true;
    }

    bool QuantisationTables(int64_t at, int64_t length)
    {
        const uint8_t* p = m_w.Get(at, length);
        if (!p || length == 0)
            return false;
        for (int64_t i = 0; i < length;) {
            const int precision = p[i] >> 4;
            const int id = p[i] & 0x0F;
            const int64_t size = precision == 0 ? 64 : 128;
            if (precision > 1 || id > 3 || length - i - 1 < size)
                return false;
            m_quantisation |= 1 << id;
            i += 1 + size;
        }
        return true;
    }

    bool HuffmanTables(int64_t at, int64_t length)
    {
        const uint8_t* p = m_w.Get(at, length);
        if (!p || length == 0)
            return false;
        for (int64_t i = 0; i < length;) {
            if (length - i < 17)
                return false;
            const int kind = p[i] >> 4; // 0 DC, 1 AC
            const int id = p[i] & 0x0F;
            if (kind > 1 || id > 3)
                return false;
            const uint8_t* counts = p + i + 1;
            int symbols = 0;
            bool fit = true;
            uint32_t code = 0;
            for (int bits = 1; bits <= 16; ++bits) {
                symbols += counts[bits - 1];
                code += counts[bits - 1];
                if (counts[bits - 1] != 0 && code >= (uint32_t(1) << bits))
                    fit = false;
                code <<= 1;
            }
            if (symbols > 256 || length - i - 17 < symbols)
                return false;
            bool dc = true;
            for (int s = 0; s < symbols; ++s)
                dc = dc && p[i + 17 + s] <= 15;
            m_huffman[kind][id] = {true, fit, dc};
            i += 17 + symbols;
        }
        return true;
    }

    bool ArithmeticConditioning(int64_t at, int64_t length)
    {
        const uint8_t* p = m_w.Get(at, length);
        if (!p || length == 0 || length % 2 != 0)
            return false;
        for (int64_t i = 0; i < length; i += 2) {
            const int index = p[i];
            const int value = p[i + 1];
            if (index >= 32)
                return false;
            if (index < 16 ? (value & 0x0F) > (value >> 4) : (value < 1 || value > 63))
                return false;
        }
        return true;
    }

    // A table the first scan decodes with: the sequential Huffman decoder has the standard tables
    // 0 and 1 when the file defines none; the progressive one has no such defaults.
    bool UsableHuffman(int kind, int id) const
    {
        if (id > 3)
            return false;
        const HuffmanTable& t = m_huffman[kind][id];
        if (!t.defined)
            return !m_progressive && id <= 1;
        return t.codesFit && (kind == 1 || t.dcSymbols);
    }

    bool FirstScan(int64_t at, int64_t length)
    {
        const uint8_t* p = m_w.Get(at, length);
        if (!p || length < 1)
            return false;
        const int count = p[0];
        if (count < 1 || count > 4 || length != 4 + 2 * int64_t(count))
            return false;
        bool inScan[4] = {};
        int blocks = 0;
        int dcTable[4] = {};
        int acTable[4] = {};
        for (int i = 0; i < count; ++i) {
            const int id = p[1 + 2 * i];
            int found = -1;
            for (int c = 0; c < m_componentCount; ++c)
                if (m_components[c].id == id)
                    found = c;
            if (found < 0 || inScan[found])
                return false;
            inScan[found] = true;
            blocks += m_components[found].h * m_components[found].v;
            dcTable[i] = p[2 + 2 * i] >> 4;
            acTable[i] = p[2 + 2 * i] & 0x0F;
        }
        // An interleaved scan's unit holds at most 10 blocks.
        if (count > 1 && blocks > 10)
            return false;
        m_firstScanComponents = count;
        const int ss = p[1 + 2 * count];
        const int se = p[2 + 2 * count];
        const int ah = p[3 + 2 * count] >> 4;
        const int al = p[3 + 2 * count] & 0x0F;
        if (m_progressive) {
            const bool band = ss == 0 ? se == 0 : se >= ss && se <= 63 && count == 1;
            if (!band || (ah != 0 && al != ah - 1) || al > 13)
                return false;
        }
        // Every component's quantisation table is there before the first scan.
        for (int c = 0; c < m_componentCount; ++c)
            if (!(m_quantisation & (1 << m_components[c].table)))
                return false;
        if (m_arithmetic)
            return true; // every conditioning table has defaults
        for (int i = 0; i < count; ++i) {
            if (m_progressive) {
                // A DC scan uses the DC tables (a refinement none), an AC scan the AC tables.
                if (ss == 0 ? ah == 0 && !UsableHuffman(0, dcTable[i]) : !UsableHuffman(1, acTable[i]))
                    return false;
            } else if (!UsableHuffman(0, dcTable[i]) || !UsableHuffman(1, acTable[i])) {
                return false;
            }
        }
        return true;
    }

    Window& m_w;
    int64_t m_maxPixels;
    bool m_frame = false;
    bool m_progressive = false;
    bool m_arithmetic = false;
    int m_width = 0;
    int m_height = 0;
    int m_componentCount = 0;
    int m_maxH = 1;
    int m_maxV = 1;
    int m_firstScanComponents = 0;
    Component m_components[4];
    int64_t m_applicationBytes = 0;
    int64_t m_commentBytes = 0;
    int m_quantisation = 0; // bit n: table n defined
    HuffmanTable m_huffman[2][4];
    int64_t m_extraneous = 0; // bytes skipped where markers should begin
};

// --- PNG ------------------------------------------------------------------------------------------
//
// The chunks as the program's decoder (pngscaled.h) meets them: the header first, a palette where
// the colour type has one, image data, and every chunk whole up to and with the end chunk. The
// chunks the decoder is given whole (header, palette, end) are checked with their check sums, which
// libpng verifies for them; the image data is not read.

uint32_t crc32(const uint8_t* data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr uint32_t chunkName(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// The name, data and check sum of a chunk of `length` bytes at `at` (its length field), read whole:
// nullptr when it is not there or its check sum is wrong.
const uint8_t* wholeChunk(Window& w, int64_t at, int64_t length)
{
    const uint8_t* p = w.Get(at + 4, length + 8);
    if (!p || crc32(p, size_t(length) + 4) != be32(p + length + 4))
        return nullptr;
    return p + 4;
}

// The PNG file that begins at `base` (0, or the first picture of an icon file) and runs to the end
// of the file.
Picture parsePng(Window& w, int64_t base, int64_t maxPixels)
{
    const uint8_t* signature = w.Get(base, 8);
    if (!signature || std::memcmp(signature, kPngSignature, 8) != 0)
        return {};
    int width = 0;
    int height = 0;
    int colourType = -1;
    bool palette = false;
    bool data = false;
    int64_t at = base + 8;
    for (int chunks = 0; chunks < kPngChunks; ++chunks) {
        const uint8_t* head = w.Get(at, 8);
        if (!head)
            return {};
        const int64_t length = be32(head);
        const uint32_t name = be32(head + 4);
        if (length > INT32_MAX || length > w.Size() - at - 12)
            return {};
        for (int i = 4; i < 8; ++i)
            if (!((head[i] >= 'A' && head[i] <= 'Z') || (head[i] >= 'a' && head[i] <= 'z')))
                return {};
        const bool critical = !(head[4] & 0x20);
        if (chunks == 0) {
            if (name != chunkName("IHDR") || length != 13)
                return {};
            const uint8_t* p = wholeChunk(w, at, length);
            if (!p)
                return {};
            const uint32_t wide = be32(p);
            const uint32_t high = be32(p + 4);
            const int depth = p[8];
            colourType = p[9];
            bool depthFits = false;
            switch (colourType) {
            case 0: // grey
                depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
                break;
            case 3: // palette
                depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
                break;
            case 2: // RGB
            case 4: // grey and alpha
            case 6: // RGBA
                depthFits = depth == 8 || depth == 16;
                break;
            default:
                break;
            }
            // libpng's own limit on each side is a million pixels.
            constexpr uint32_t kMaxSide = 1000000;
            if (!depthFits || p[10] != 0 || p[11] != 0 || p[12] > 1 || wide > kMaxSide || high > kMaxSide ||
                !withinLimit(wide, high, maxPixels))
                return {};
            width = int(wide);
            height = int(high);
        } else if (name == chunkName("IHDR")) {
            return {};
        } else if (name == chunkName("PLTE")) {
            // One palette, before the image data, of 1 to 256 colours, in the colour types that
            // have one (the decoder refuses one in a grey picture as much as a damaged one).
            if (palette || data || (colourType != 2 && colourType != 3 && colourType != 6) || length == 0 ||
                length % 3 != 0 || length > 3 * 256 || !wholeChunk(w, at, length))
                return {};
            palette = true;
        } else if (name == chunkName("IDAT")) {
            if (colourType == 3 && !palette)
                return {};
            data = true;
        } else if (name == chunkName("IEND")) {
            if (!data || length != 0 || !wholeChunk(w, at, 0))
                return {};
            return {Format::Png, width, height};
        } else if (critical) {
            return {}; // a chunk without which the pixels cannot be made
        }
        at += 12 + length;
    }
    return {};
}

// --- BMP ------------------------------------------------------------------------------------------
//
// The forms Qt's reader decodes: the OS/2 core header (12 bytes) and the Windows headers of 40,
// 64, 108 and 124 bytes; 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed, run-length coded at 4
// or 8 bits, or with colour masks at 16 or 32 bits.

// Whether run-length coded pixels at `at` are whole and keep within the picture: every run and
// every jump inside its rows, up to the end-of-picture code or the end of the last row. Qt's
// reader gives nothing for a file whose literal run is cut short, and reads a run too long for its
// row out of step with the codes; each code is read in order, the whole stream within the budget.
bool runsComplete(Window& w, int64_t at, int bits, int64_t width, int64_t height)
{
    int64_t x = 0;
    int64_t y = 0;
    for (;;) {
        const uint8_t* code = w.Get(at, 2);
        if (!code)
            return false;
        at += 2;
        const int count = code[0];
        const int value = code[1];
        if (count > 0) { // a run of one value
            if (x + count > width)
                return false;
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of the row
            x = 0;
            if (++y == height)
                return true;
            break;
        case 1: // end of the picture
            return true;
        case 2: { // a jump right and up
            const uint8_t* jump = w.Get(at, 2);
            if (!jump)
                return false;
            at += 2;
            x += jump[0];
            y += jump[1];
            if (x >= width || y >= height)
                return false;
            break;
        }
        default: { // literal pixels, padded to whole words
            if (x + value > width)
                return false;
            x += value;
            const int64_t bytes = bits == 8 ? value : (value + 1) / 2;
            at += (bytes + 1) / 2 * 2;
            if (at > w.Size())
                return false;
            break;
        }
        }
    }
}

Picture parseBmp(Window& w, int64_t maxPixels)
{
    const uint8_t* file = w.Get(0, 18);
    if (!file || file[0] != 'B' || file[1] != 'M')
        return {};
    const int64_t offset = le32(file + 10);
    const int64_t headerSize = le32(file + 14);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 64 && headerSize != 108 && headerSize != 124)
        return {};
    const uint8_t* h = w.Get(14, headerSize);
    if (!h)
        return {};
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    uint32_t colours = 0;
    if (core) {
        width = int16_t(le16(h + 4));
        height = int16_t(le16(h + 6));
        planes = le16(h + 8);
        bits = le16(h + 10);
    } else {
        width = int32_t(le32(h + 4));
        height = int32_t(le32(h + 8));
        planes = le16(h + 12);
        bits = le16(h + 14);
        compression = le32(h + 16);
        colours = le32(h + 32);
    }
    constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
    const bool known = compression == kRgb || (compression == kRle8 && bits == 8) ||
                       (compression == kRle4 && bits == 4) ||
                       (compression == kBitFields && (bits == 16 || bits == 32));
    if (planes != 1 || !known ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return {};
    height = height < 0 ? -height : height; // rows stored top-down
    if (!withinLimit(width, height, maxPixels))
        return {};
    int64_t end = 14 + headerSize;
    if (bits <= 8) {
        const int64_t entries = colours != 0 ? colours : int64_t(1) << bits;
        if (entries > 256)
            return {};
        end += entries * (core ? 3 : 4);
    }
    if (compression == kBitFields) {
        // Three masks after a 40- or 64-byte header, or red, green, blue and alpha inside a larger
        // one; the reader refuses a mask of every bit.
        const bool inside = headerSize >= 108;
        const uint8_t* masks = inside ? h + 40 : w.Get(end, 12);
        if (!masks)
            return {};
        for (int i = 0; i < (inside ? 4 : 3); ++i)
            if (le32(masks + 4 * i) == 0xFFFFFFFFu)
                return {};
        if (!inside)
            end += 12;
    }
    // The pixels begin after the headers and within the file; uncompressed, every row is there.
    if (offset < end || offset >= w.Size())
        return {};
    if (compression == kRgb || compression == kBitFields) {
        const int64_t rows = (int64_t(bits) * width + 31) / 32 * 4 * height;
        if (rows > w.Size() - offset)
            return {};
    } else if (!runsComplete(w, offset, int(bits), width, height)) {
        return {};
    }
    return {Format::Bmp, int(width), int(height)};
}

// --- GIF ------------------------------------------------------------------------------------------
//
// The blocks as Qt's reader meets them on its way to the first picture, which is all it decodes:
// extensions stepped over, the picture's descriptor, its colour table and the start of its data.
// The reader takes any six bytes for a signature; a file without the real one is no GIF here.

// Steps over data sub-blocks (each a length byte and that many bytes) up to and with the empty
// one that ends them; false when the file ends first.
bool skipSubBlocks(Window& w, int64_t& at)
{
    for (;;) {
        const int length = w.Byte(at++);
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        at += length;
    }
}

Picture parseGif(Window& w, int64_t maxPixels)
{
    const uint8_t* head = w.Get(0, 13);
    if (!head || std::memcmp(head, "GIF8", 4) != 0 || (head[4] != '7' && head[4] != '9') || head[5] != 'a')
        return {};
    const int64_t screenWidth = le16(head + 6);
    const int64_t screenHeight = le16(head + 8);
    int64_t at = 13;
    if (head[10] & 0x80)
        at += 3 * (int64_t(2) << (head[10] & 7)); // the global colour table
    for (;;) {
        const int introducer = w.Byte(at++);
        if (introducer == 0x21) { // an extension
            const int label = w.Byte(at++);
            if (label < 0)
                return {};
            // The reader takes the first block of a graphic control or application extension
            // whole, whatever its length byte says (an empty one too), then the sub-blocks.
            if (label == 0xF9 || label == 0xFF) {
                const int length = w.Byte(at);
                if (length < 0)
                    return {};
                at += 1 + length;
            }
            if (!skipSubBlocks(w, at))
                return {};
            continue;
        }
        // The end of the file, its trailer before any picture, or a block the reader takes for an
        // error: no picture.
        if (introducer != 0x2C)
            return {};
        const uint8_t* d = w.Get(at, 9);
        if (!d)
            return {};
        at += 9;
        // The reader paints the first picture onto a canvas of the logical screen's size (or the
        // picture's extent, where the screen is 0 wide or high), and refuses a canvas of 16384 x
        // 16384 pixels or more.
        const int64_t width = screenWidth > 0 ? screenWidth : int64_t(le16(d)) + le16(d + 4);
        const int64_t height = screenHeight > 0 ? screenHeight : int64_t(le16(d + 2)) + le16(d + 6);
        if (!withinLimit(width, height, maxPixels) || width * height >= int64_t(16384) * 16384)
            return {};
        if (d[8] & 0x80)
            at += 3 * (int64_t(2) << (d[8] & 7)); // the picture's own colour table
        // The code size (the reader refuses one above 12 bits), then the first data block: the
        // reader gives a picture once it has decoded one byte of it, or when it is empty.
        const int codeSize = w.Byte(at);
        const int firstBlock = w.Byte(at + 1);
        if (codeSize < 0 || codeSize > 12 || firstBlock < 0 || (firstBlock > 0 && w.Byte(at + 2) < 0))
            return {};
        return {Format::Gif, int(width), int(height)};
    }
}

// --- Icons and cursors ------------------------------------------------------------------------------
//
// The first picture of the directory, the one Qt's reader shows: a PNG file (read by the program's
// own decoder, see pngscaled.h), or a bitmap without a file header, as Qt's reader takes it.

Picture parseIco(Window& w, int64_t maxPixels)
{
    const uint8_t* dir = w.Get(0, 6 + 16);
    if (!dir)
        return {};
    const int type = int(le16(dir + 2));
    const uint8_t* entry = dir + 6;
    const int planes = int(le16(entry + 4));
    const int entryBits = int(le16(entry + 6));
    const int64_t bytes = le32(entry + 8);
    const int64_t offset = le32(entry + 12);
    // The values by which the reader knows an icon file, and the picture within the file.
    if (le16(dir) != 0 || (type != 1 && type != 2) || le16(dir + 4) == 0 || entry[3] != 0 ||
        (planes > 1 && type != 2) || (entryBits > 32 && type != 2) || bytes < 40 || offset < 6 + 16 ||
        offset > w.Size() || bytes > w.Size() - offset)
        return {};
    const uint8_t* signature = w.Get(offset, 8);
    if (!signature)
        return {};
    if (std::memcmp(signature, kPngSignature, 8) == 0) {
        Picture p = parsePng(w, offset, maxPixels);
        if (p) {
            p.format = Format::Ico;
            p.pngOffset = offset;
        }
        return p;
    }
    const uint8_t* h = w.Get(offset, 40);
    if (!h)
        return {};
    const int headerBits = int(le16(h + 14));
    const int bits = headerBits != 0 ? headerBits : entryBits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};
    const int64_t colours = bits > 8 ? 0 : le32(h + 32) != 0 ? int64_t(le32(h + 32)) : int64_t(1) << bits;
    if (colours > 256)
        return {};
    // The directory's sizes, or (for 0, which stands for 256) the header's: its height counts the
    // picture and its mask.
    const int64_t width = entry[0] != 0 ? entry[0] : int64_t(int32_t(le32(h + 4)));
    const int64_t height = entry[1] != 0 ? entry[1] : int64_t(int32_t(le32(h + 8))) / 2;
    if (width < 1 || height < 1 || width > 256 || height > 256 || !withinLimit(width, height, maxPixels))
        return {};
    // The palette, the rows, and for pictures without alpha the one-bit mask: the reader gives
    // nothing when a row is missing. (A one-bit picture whose palette is not of two colours is
    // read at a byte per pixel, rows rounded to four bytes.)
    const auto stride = [](int64_t bitsPerRow) { return (bitsPerRow + 31) / 32 * 4; };
    const int64_t row = bits == 1 ? (colours == 2 ? stride(width) : stride(8 * width))
                        : bits == 4 ? (width + 7) / 8 * 4
                                    : stride(width * bits);
    const int64_t mask = bits <= 8 ? stride(width) * height : 0;
    if (40 + colours * 4 + row * height + mask > w.Size() - offset)
        return {};
    return {Format::Ico, int(width), int(height)};
}

Picture check(Source& source, int64_t size, int64_t maxPixels, Formats formats)
{
    Window w(source, size);
    const int64_t headSize = std::min<int64_t>(size, int64_t(kSignatureBytes));
    const uint8_t* head = w.Get(0, headSize);
    if (!head)
        return {};
    Picture picture;
    switch (FormatOf(reinterpret_cast<const char*>(head), size_t(headSize))) {
    case Format::Jpeg:
        picture = JpegParser(w, maxPixels).Parse();
        break;
    case Format::Png:
        picture = parsePng(w, 0, maxPixels);
        break;
    case Format::Bmp:
        picture = parseBmp(w, maxPixels);
        break;
    case Format::Gif:
        if (formats == Formats::Pictures)
            picture = parseGif(w, maxPixels);
        break;
    case Format::Ico:
        if (formats == Formats::Pictures)
            picture = parseIco(w, maxPixels);
        break;
    case Format::None:
        break;
    }
    if (picture && int64_t(picture.width) * picture.height > kPixelsPerByte * size)
        return {};
    return picture;
}

} // namespace

Format FormatOf(const char* head, size_t size)
{
    const auto* p = reinterpret_cast<const uint8_t*>(head);
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        return Format::Jpeg;
    if (size >= 8 && std::memcmp(p, kPngSignature, 8) == 0)
        return Format::Png;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M')
        return Format::Bmp;
    if (size >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
        return Format::Gif;
    // An icon or cursor directory: reserved 0, type 1 or 2, at least one picture.
    if (size >= 6 && p[0] == 0 && p[1] == 0 && (p[2] == 1 || p[2] == 2) && p[3] == 0 && (p[4] != 0 || p[5] != 0))
        return Format::Ico;
    return Format::None;
}

Picture CheckOpenFile(int fd, int64_t maxPixels, Formats formats)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    FileSource source(fd);
    return check(source, st.st_size, maxPixels, formats);
}

Picture CheckFile(const QString& fsPath, int64_t maxPixels, Formats formats)
{
    if (fsPath.isEmpty())
        return {};
    // Opening never waits (a FIFO would, for a writer), and only a regular file is read.
    const int fd = ::open(QFile::encodeName(fsPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    const Picture picture = CheckOpenFile(fd, maxPixels, formats);
    ::close(fd);
    return picture;
}

Picture CheckBytes(const QByteArray& bytes, int64_t maxPixels, Formats formats)
{
    MemorySource source(bytes);
    return check(source, bytes.size(), maxPixels, formats);
}

} // namespace pictureheader
