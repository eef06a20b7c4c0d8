#include "platform/lzmadecoder.h"

#include "platform/lzmablock.h"

#include <lzma.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMinDictionary = 4096;

int codeOf(lzma_ret ret)
{
    switch (ret) {
    case LZMA_OK:
    case LZMA_STREAM_END:
        return lzma::SZ_OK;
    case LZMA_MEM_ERROR:
    case LZMA_MEMLIMIT_ERROR:
        return lzma::SZ_ERROR_MEM;
    case LZMA_OPTIONS_ERROR:
        return lzma::SZ_ERROR_UNSUPPORTED;
    case LZMA_BUF_ERROR:
        return lzma::SZ_ERROR_INPUT_EOF;
    case LZMA_PROG_ERROR:
        return lzma::SZ_ERROR_PARAM;
    default:
        return lzma::SZ_ERROR_DATA;
    }
}

} // namespace

struct LzmaDecoder::Stream {
    lzma_stream s = LZMA_STREAM_INIT;
    ~Stream() { lzma_end(&s); }
};

LzmaDecoder::LzmaDecoder() = default;

LzmaDecoder::~LzmaDecoder() = default;

int LzmaDecoder::Start(const QByteArray& packed, const QByteArray& props, int64_t unpackedSize)
{
    m_stream.reset();
    m_state = State::Failed;
    if (unpackedSize < 0)
        return lzma::SZ_ERROR_PARAM;
    if (props.size() < 5)
        return lzma::SZ_ERROR_UNSUPPORTED;

    // Property byte (pb * 5 + lp) * 9 + lc, then the dictionary size, little-endian.
    int d = static_cast<uint8_t>(props[0]);
    if (d >= 9 * 5 * 5)
        return lzma::SZ_ERROR_UNSUPPORTED;
    lzma_options_lzma opt;
    std::memset(&opt, 0, sizeof opt);
    opt.lc = d % 9;
    d /= 9;
    opt.lp = d % 5;
    opt.pb = d / 5;
    // Every LZMA decoder raises a dictionary below 4 KiB to 4 KiB. Matches can never reach further
    // back than the bytes unpacked so far, so a window larger than the whole output is never
    // needed; this keeps a 16 MiB dictionary from being allocated for a small payload.
    uint32_t dict = qFromLittleEndian<uint32_t>(props.constData() + 1);
    dict = std::max(dict, kMinDictionary);
    if (static_cast<uint64_t>(unpackedSize) < dict)
        dict = std::max(static_cast<uint32_t>(unpackedSize), kMinDictionary);
    opt.dict_size = dict;
    opt.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    opt.ext_size_low = static_cast<uint32_t>(static_cast<uint64_t>(unpackedSize));
    opt.ext_size_high = static_cast<uint32_t>(static_cast<uint64_t>(unpackedSize) >> 32);

    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    m_stream = std::make_unique<Stream>();
    const lzma_ret ret = lzma_raw_decoder(&m_stream->s, filters);
    if (ret != LZMA_OK) {
        m_stream.reset();
        return codeOf(ret);
    }
    m_stream->s.next_in = reinterpret_cast<const uint8_t*>(packed.constData());
    m_stream->s.avail_in = static_cast<size_t>(packed.size());
    m_state = State::Running;
    m_left = unpackedSize;
    return lzma::SZ_OK;
}

int LzmaDecoder::step(char* out, int64_t size)
{
    m_stream->s.next_out = reinterpret_cast<uint8_t*>(out);
    m_stream->s.avail_out = static_cast<size_t>(size);
    for (;;) {
        // All input is present from the start, so every call may finish the stream.
        const lzma_ret ret = lzma_code(&m_stream->s, LZMA_FINISH);
        const int64_t produced = size - static_cast<int64_t>(m_stream->s.avail_out);
        if (ret == LZMA_STREAM_END) {
            // The decoder knows the size, so a sound stream never ends before it.
            if (produced != size) {
                m_state = State::Failed;
                return lzma::SZ_ERROR_DATA;
            }
            m_left -= produced;
            m_state = State::Ended;
            return lzma::SZ_OK;
        }
        if (ret != LZMA_OK) {
            m_state = State::Failed;
            return codeOf(ret);
        }
        if (m_stream->s.avail_out == 0) {
            m_left -= produced;
            return lzma::SZ_OK;
        }
    }
}

int LzmaDecoder::Read(char* out, int64_t size)
{
    if (size < 0 || size > m_left)
        return lzma::SZ_ERROR_PARAM;
    if (m_state != State::Running)
        return m_state == State::Idle ? lzma::SZ_ERROR_PARAM : lzma::SZ_ERROR_DATA;
    if (size == 0)
        return lzma::SZ_OK;
    return step(out, size);
}

int LzmaDecoder::Finish()
{
    if (m_state == State::Ended)
        return lzma::SZ_OK; // the stream already ended with the last byte
    if (m_state != State::Running)
        return m_state == State::Idle ? lzma::SZ_ERROR_PARAM : lzma::SZ_ERROR_DATA;
    if (m_left != 0)
        return lzma::SZ_ERROR_PARAM;
    // The decoder may still have to see the end of the range coder or an end marker.
    char none = 0;
    m_stream->s.next_out = reinterpret_cast<uint8_t*>(&none);
    m_stream->s.avail_out = 0;
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK)
        ret = lzma_code(&m_stream->s, LZMA_FINISH);
    m_state = ret == LZMA_STREAM_END ? State::Ended : State::Failed;
    // Here the output is full, so anything but the end of the stream is a data error, and a
    // buffer error means the end marker or the last range-coder bytes are missing.
    return ret == LZMA_STREAM_END ? lzma::SZ_OK : codeOf(ret);
}
