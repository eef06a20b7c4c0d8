#pragma once
// Step-by-step decoding of one raw LZMA stream of known unpacked size, for readers that must look
// at the first bytes of a payload before they trust its claimed size.

#include <QByteArray>

#include <cstdint>
#include <memory>

class LzmaDecoder {
public:
    LzmaDecoder();
    ~LzmaDecoder();
    LzmaDecoder(const LzmaDecoder&) = delete;
    LzmaDecoder& operator=(const LzmaDecoder&) = delete;

    /// Starts decoding `packed` (kept by reference: it must outlive the decoder), described by the
    /// five property bytes `props`, that unpacks to exactly `unpackedSize` bytes. Returns an
    /// lzma::Code; the stream may or may not end with an end marker.
    int Start(const QByteArray& packed, const QByteArray& props, int64_t unpackedSize);
    /// Decodes the next `size` bytes into `out`. Returns an lzma::Code (SZ_ERROR_INPUT_EOF when the
    /// packed data ends first).
    int Read(char* out, int64_t size);
    /// After all bytes were read: checks that the stream ends there. Returns an lzma::Code.
    int Finish();

private:
    int step(char* out, int64_t size);

    enum class State { Idle, Running, Ended, Failed };
    struct Stream; // the library's stream state

    std::unique_ptr<Stream> m_stream;
    State m_state = State::Idle;
    int64_t m_left = 0; // unpacked bytes not read yet
};
