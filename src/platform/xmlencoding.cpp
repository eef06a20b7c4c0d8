/*
 * Turns a file's bytes into text and back, recording the encoding found so that Save can write the
 * file in the same form. decode checks for a byte order mark first. It then looks at a declaration
 * before the first '>' within the first 1024 bytes, then tries strict UTF-8, and falls back to
 * code page 936 through iconv. In code page 936, decoding replaces bad bytes, while encoding fails
 * rather than drop a character.
 */
#include "platform/xmlencoding.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Code page 936 through iconv (Qt without ICU has no codec for it). Bytes that are not valid
// become U+FFFD.
QString decodeGbk(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP936");
    // Without an iconv converter each byte becomes one Latin-1 character, so nothing is dropped.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QByteArray out;
    // A two-byte CJK code grows to three UTF-8 bytes, so 1.5 times the input fits in the usual
    // case. Example: 1000 bytes of CJK need 1500, and the buffer holds 1516.
    out.resize(bytes.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    static const char kReplacement[] = "\xEF\xBF\xBD";
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        // Also grows when fewer than 4 bytes are left, so the 3-byte replacement always fits. The
        // write offset is saved because resize may move the data.
        if (errno == E2BIG || dstLeft < 4) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2 + 16);
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or a truncated sequence at the end: replace one byte and go on.
        std::memcpy(dst, kReplacement, 3);
        dst += 3;
        dstLeft -= 3;
        // Only the offending byte is skipped, so a good sequence that follows it is still decoded.
        ++in;
        --inLeft;
    }
    // Trims the unused end of the buffer.
    out.resize(dst - out.data());
    iconv_close(cd);
    return QString::fromUtf8(out);
}

// Fails when a character has no code in code page 936, so that nothing is silently lost.
bool encodeGbk(const QString& text, QByteArray* result)
{
    QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray out;
    // Code page 936 is seldom longer than UTF-8 (three bytes to two for CJK, one to one for
    // ASCII), and E2BIG grows the buffer anyway.
    out.resize(utf8.size() + 16);
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        // Any error other than a full buffer, such as a character with no code, ends the
        // conversion. `result` is then left untouched.
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        const qsizetype used = dst - out.data();
        out.resize(out.size() * 2 + 16);
        dst = out.data() + used;
        dstLeft = static_cast<size_t>(out.size() - used);
    }
    iconv_close(cd);
    if (!ok)
        return false;
    out.resize(dst - out.data());
    *result = out;
    return true;
}

QString decodeUtf16(const char* data, qsizetype size, bool bigEndian)
{
    QString s;
    // An odd trailing byte is dropped: 5 bytes give 2 code units. Surrogate units are copied as
    // they are.
    s.resize(size / 2);
    auto* u = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size / 2; ++i) {
        const unsigned char a = u[2 * i], b = u[2 * i + 1];
        s[i] = QChar(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return s;
}

QByteArray encodeUtf16(const QString& s, bool bigEndian)
{
    QByteArray out;
    out.resize(2 + s.size() * 2);
    // The byte order mark comes first: FF FE for little-endian, FE FF for big-endian.
    out[0] = bigEndian ? '\xFE' : '\xFF';
    out[1] = bigEndian ? '\xFF' : '\xFE';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        out[2 + 2 * i] = static_cast<char>(bigEndian ? c >> 8 : c & 0xFF);
        out[3 + 2 * i] = static_cast<char>(bigEndian ? c & 0xFF : c >> 8);
    }
    return out;
}

// The encoding named in the declaration at the start of the text ("encoding='gb2312'"), lower case;
// empty when none is named.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    // Only the first tag is searched: at most 1024 bytes, cut at the first '>'. Example: `<?xml
    // version="1.0" encoding = 'GB2312'?>` gives "gb2312".
    QByteArray head = bytes.left(1024);
    const qsizetype gt = head.indexOf('>');
    if (gt >= 0)
        head.truncate(gt);
    qsizetype i = head.indexOf("encoding");
    if (i < 0)
        return {};
    i += 8;
    auto blank = [&](qsizetype k) {
        return k < head.size() && (head[k] == ' ' || head[k] == '\t' || head[k] == '\r' || head[k] == '\n');
    };
    while (blank(i))
        ++i;
    if (i >= head.size() || head[i] != '=')
        return {};
    ++i;
    while (blank(i))
        ++i;
    if (i >= head.size() || (head[i] != '"' && head[i] != '\''))
        return {};
    const char q = head[i];
    const qsizetype end = head.indexOf(q, i + 1);
    if (end < 0)
        return {};
    return head.mid(i + 1, end - i - 1).trimmed().toLower();
}

bool decodeUtf8Strict(const QByteArray& bytes, QString* out)
{
    QStringDecoder dec(QStringConverter::Utf8,
                       QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // Stateless decoding makes an invalid or truncated sequence an error, so a file is taken as
    // UTF-8 only when all of it decodes.
    QString s = dec.decode(bytes);
    if (dec.hasError())
        return false;
    *out = s;
    return true;
}

} // namespace

namespace xmlencoding {

QString decode(const QByteArray& bytes, XmlDoc::Encoding* encoding, bool* utf8Bom)
{
    *utf8Bom = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = XmlDoc::Encoding::Utf8;
        *utf8Bom = true;
        const QByteArray body = bytes.mid(3);
        QString text;
        // The byte order mark settles the encoding, so an invalid body is still decoded leniently
        // rather than tried as code page 936.
        return decodeUtf8Strict(body, &text) ? text : QString::fromUtf8(body);
    }
    if (bytes.startsWith("\xFF\xFE")) {
        *encoding = XmlDoc::Encoding::Utf16LE;
        return decodeUtf16(bytes.constData() + 2, bytes.size() - 2, false);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        *encoding = XmlDoc::Encoding::Utf16BE;
        return decodeUtf16(bytes.constData() + 2, bytes.size() - 2, true);
    }
    const QByteArray declared = declaredEncoding(bytes);
    // A declared GBK name skips the UTF-8 trial. Example: an ASCII-only file that declares gb2312
    // is recorded as Gbk and saved back in code page 936.
    const bool gbkDeclared = declared == "gb2312" || declared == "gbk" || declared == "gb18030";
    QString text;
    if (!gbkDeclared && decodeUtf8Strict(bytes, &text)) {
        *encoding = XmlDoc::Encoding::Utf8;
        return text;
    }
    *encoding = XmlDoc::Encoding::Gbk;
    return decodeGbk(bytes);
}

bool encode(const QString& text, XmlDoc::Encoding encoding, bool utf8Bom, QByteArray* bytes)
{
    switch (encoding) {
    case XmlDoc::Encoding::Utf8:
        *bytes = utf8Bom ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : text.toUtf8();
        return true;
    case XmlDoc::Encoding::Utf16LE:
        *bytes = encodeUtf16(text, false);
        return true;
    case XmlDoc::Encoding::Utf16BE:
        *bytes = encodeUtf16(text, true);
        return true;
    case XmlDoc::Encoding::Gbk:
        return encodeGbk(text, bytes);
    }
    // Reached only for a value outside the enumeration.
    return false;
}

} // namespace xmlencoding
