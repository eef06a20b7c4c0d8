#include "platform/lzmablock.h"

#include "platform/lzmadecoder.h"

#include <lzma.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

namespace lzma {

namespace {

constexpr uint32_t kLc = 3;
constexpr uint32_t kLp = 0;
constexpr uint32_t kPb = 2;
constexpr uint32_t kDictionary = uint32_t(1) << 24;
constexpr uint32_t kNiceLength = 32;
constexpr uint32_t kMinDictionary = 4096;

} // namespace

int Compress(const QByteArray& in, QByteArray* packed, QByteArray* props)
{
    if (!packed || !props)
        return SZ_ERROR_PARAM;

    lzma_options_lzma opt;
    if (lzma_lzma_preset(&opt, 5))
        return SZ_ERROR_PARAM;
    opt.lc = kLc;
    opt.lp = kLp;
    opt.pb = kPb;
    opt.mode = LZMA_MODE_NORMAL;
    opt.nice_len = kNiceLength;
    opt.mf = LZMA_MF_BT4;
    opt.depth = 0;
    opt.ext_flags = 0; // no end marker: the block stores the unpacked size
    opt.ext_size_low = 0;
    opt.ext_size_high = 0;
    // The stream is declared with a 16 MiB dictionary. Matches never reach back further than the
    // input is long, so a smaller payload is encoded with a window just covering it: a stream any
    // decoder with the declared dictionary reads, made with much less memory.
    uint32_t dict = kMinDictionary;
    while (dict < kDictionary && dict < static_cast<uint64_t>(in.size()))
        dict <<= 1;
    opt.dict_size = dict;

    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_encoder(&strm, filters);
    if (ret != LZMA_OK)
        return ret == LZMA_MEM_ERROR ? SZ_ERROR_MEM : SZ_ERROR_PARAM;

    QByteArray out;
    try {
        // Room for data that does not shrink; the loop grows the buffer should it still be short.
        out.resize(in.size() + in.size() / 3 + 128);
    } catch (const std::bad_alloc&) {
        lzma_end(&strm);
        return SZ_ERROR_MEM;
    }
    strm.next_in = reinterpret_cast<const uint8_t*>(in.constData());
    strm.avail_in = static_cast<size_t>(in.size());
    strm.next_out = reinterpret_cast<uint8_t*>(out.data());
    strm.avail_out = static_cast<size_t>(out.size());
    for (;;) {
        ret = lzma_code(&strm, LZMA_FINISH);
        if (ret == LZMA_STREAM_END)
            break;
        if (ret != LZMA_OK) {
            lzma_end(&strm);
            return ret == LZMA_MEM_ERROR ? SZ_ERROR_MEM : SZ_ERROR_PARAM;
        }
        if (strm.avail_out == 0) {
            const qsizetype used = out.size();
            try {
                out.resize(used + used / 2 + 4096);
            } catch (const std::bad_alloc&) {
                lzma_end(&strm);
                return SZ_ERROR_MEM;
            }
            strm.next_out = reinterpret_cast<uint8_t*>(out.data()) + used;
            strm.avail_out = static_cast<size_t>(out.size() - used);
        }
    }
    out.resize(static_cast<qsizetype>(strm.total_out));
    lzma_end(&strm);

    QByteArray p(5, '\0');
    p[0] = static_cast<char>((kPb * 5 + kLp) * 9 + kLc);
    qToLittleEndian(kDictionary, p.data() + 1);
    *packed = out;
    *props = p;
    return SZ_OK;
}

int Uncompress(const QByteArray& packed, const QByteArray& props, int64_t unpackedSize, QByteArray* out)
{
    if (!out || unpackedSize < 0 || unpackedSize > kMaxUnpackedSize)
        return SZ_ERROR_PARAM;
    LzmaDecoder decoder;
    int code = decoder.Start(packed, props, unpackedSize);
    if (code != SZ_OK)
        return code;
    QByteArray buffer;
    try {
        buffer.resize(unpackedSize);
    } catch (const std::bad_alloc&) {
        return SZ_ERROR_MEM;
    }
    code = decoder.Read(buffer.data(), unpackedSize);
    if (code == SZ_OK)
        code = decoder.Finish();
    if (code != SZ_OK)
        return code;
    *out = buffer;
    return SZ_OK;
}

} // namespace lzma
