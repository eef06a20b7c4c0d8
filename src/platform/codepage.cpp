#include "platform/codepage.h"

#include <QtEndian>

#include <cerrno>
#include <iconv.h>

namespace codepage {

namespace {

// The Windows code page first: it also maps the single byte 0x80 (euro sign).
constexpr const char* kCodePageNames[] = {"CP936", "GBK"};

// Opens a conversion descriptor for the code page in the given direction, or (iconv_t)-1.
iconv_t openConverter(bool toCodePage)
{
    for (const char* name : kCodePageNames) {
        const iconv_t cd = toCodePage ? iconv_open(name, "UTF-16LE") : iconv_open("UTF-16LE", name);
        if (cd != reinterpret_cast<iconv_t>(-1))
            return cd;
    }
    return reinterpret_cast<iconv_t>(-1);
}

class Converter {
public:
    explicit Converter(bool toCodePage) : m_cd(openConverter(toCodePage)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false at an invalid or incomplete sequence, with `in`
    // and `inLeft` pointing at it. `out` grows as needed.
    bool run(char*& in, size_t& inLeft, QByteArray& out)
    {
        while (inLeft > 0) {
            const qsizetype used = out.size();
            // Never more than four output bytes per input byte in either direction.
            out.resize(used + static_cast<qsizetype>(inLeft) * 4 + 16);
            char* dst = out.data() + used;
            size_t outLeft = static_cast<size_t>(out.size() - used);
            const size_t rc = iconv(m_cd, &in, &inLeft, &dst, &outLeft);
            out.resize(dst - out.data());
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

QString fromGbk(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();

    Converter conv(false);
    if (!conv.valid()) {
        // No converter on this system: keep the ASCII range and mark everything else.
        QString result(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<uint8_t>(bytes[i]);
            result[i] = b < 0x80 ? QChar(b) : QChar(QChar::ReplacementCharacter);
        }
        return result;
    }

    QByteArray utf16;
    QByteArray input = bytes;
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    const char16_t replacement = qToLittleEndian<char16_t>(QChar::ReplacementCharacter);
    while (!conv.run(in, inLeft, utf16)) {
        // Replace the offending byte only: the byte after a bad lead byte may start a valid character.
        utf16.append(reinterpret_cast<const char*>(&replacement), 2);
        ++in;
        --inLeft;
    }

    const qsizetype units = utf16.size() / 2;
    QString result(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(utf16.constData(), units, result.data());
    return result;
}

QByteArray toGbk(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();

    Converter conv(true);
    if (!conv.valid()) {
        QByteArray result(text.size(), '?');
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].unicode() < 0x80)
                result[i] = static_cast<char>(text[i].unicode());
        }
        return result;
    }

    QByteArray input(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.constData(), text.size(), input.data());
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    QByteArray out;
    while (!conv.run(in, inLeft, out)) {
        out.append('?');
        // A character outside the code page written as a surrogate pair is one '?', not two.
        const qsizetype unit = (in - input.data()) / 2;
        const bool pair =
            unit + 1 < text.size() && text[unit].isHighSurrogate() && text[unit + 1].isLowSurrogate();
        const size_t skip = pair ? 4 : 2;
        const size_t step = skip < inLeft ? skip : inLeft;
        in += step;
        inLeft -= step;
    }
    return out;
}

} // namespace codepage
