#include "platform/descriptor.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// The header that every descriptor text starts with: plain text, not a declaration.
const QString kHeader = QStringLiteral("xml version='1.0' encoding='utf-8'");

bool isCBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

DescriptorWriter::DescriptorWriter(const QString& root)
{
    m_doc.SetDoc(kHeader);
    m_doc.AddElem(root);
    m_doc.IntoElem();
}

void DescriptorWriter::Add(const char* name, int value)
{
    m_doc.AddElem(QString::fromUtf8(name), QString::number(value));
}

void DescriptorWriter::Add(const char* name, double value)
{
    // printf's form in the C locale whatever the user's locale; unlike QString::number it keeps the
    // sign of a negative zero ("-0.000000").
    char buf[400]; // the largest double takes 309 digits before the point
    // uselocale changes only the calling thread's locale, so other threads keep theirs; the
    // previous one is put back straight after.
    const locale_t previous = uselocale(cLocale());
    const int n = std::snprintf(buf, sizeof buf, "%.6f", value);
    uselocale(previous);
    // snprintf returns the length it would have written, or a negative value on error; the clamp
    // keeps fromLatin1 inside the buffer and never gives it a negative length.
    m_doc.AddElem(QString::fromUtf8(name), QString::fromLatin1(buf, std::clamp(n, 0, int(sizeof buf) - 1)));
}

void DescriptorWriter::Add(const char* name, const QString& value)
{
    m_doc.AddElem(QString::fromUtf8(name), value);
}

QString DescriptorWriter::Text() const
{
    return m_doc.GetDoc();
}

bool DescriptorReader::Parse(const QString& text, const QString& root)
{
    m_doc.SetDoc(text);
    // With no root, FindNext fails, so Int, Double and String all return their defaults.
    m_hasRoot = m_doc.FindElem(root) && m_doc.IntoElem();
    return m_hasRoot;
}

bool DescriptorReader::FindNext(const char* name, QString* data)
{
    if (!m_hasRoot || !m_doc.FindElem(QString::fromUtf8(name)))
        return false;
    *data = m_doc.GetData();
    return true;
}

namespace {

DescriptorReader::NumberFilter& numberFilter()
{
    static DescriptorReader::NumberFilter filter;
    return filter;
}

} // namespace

void DescriptorReader::SetNumberFilterForTesting(NumberFilter filter)
{
    numberFilter() = std::move(filter);
}

int DescriptorReader::Int(const char* name, int def)
{
    QString data;
    if (!FindNext(name, &data))
        return def;
    // Empty unless a test set it; it gets the element name, the text and whether a double is
    // wanted, and returns the text to convert.
    if (const NumberFilter& filter = numberFilter())
        data = filter(name, data, false);
    return ToInt(data);
}

double DescriptorReader::Double(const char* name, double def)
{
    QString data;
    if (!FindNext(name, &data))
        return def;
    if (const NumberFilter& filter = numberFilter())
        data = filter(name, data, true);
    return ToDouble(data);
}

QString DescriptorReader::String(const char* name, const QString& def)
{
    QString data;
    return FindNext(name, &data) ? data : def;
}

int DescriptorReader::ToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isCBlank(text.at(i).unicode()))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulate toward the sign so that INT_MIN itself is reachable.
    long long value = 0;
    for (; i < n && isDigit(text.at(i).unicode()); ++i) {
        const int d = text.at(i).unicode() - '0';
        // Adding negative digits for "-2147483648" reaches exactly INT_MIN. "99999999999" stops at
        // 9999999999, which is above INT_MAX, and returns INT_MAX. Text with no digits gives 0,
        // and "12abc" gives 12.
        value = value * 10 + (negative ? -d : d);
        if (value > INT_MAX)
            return INT_MAX;
        if (value < INT_MIN)
            return INT_MIN;
    }
    return static_cast<int>(value);
}

double DescriptorReader::ToDouble(const QString& text)
{
    // Only the plain decimal form is taken: optional sign, digits with an optional point, an
    // optional exponent. Hexadecimal, "inf" and "nan" read as 0, as the digits before them would.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isCBlank(text.at(i).unicode()))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    qsizetype digits = 0;
    for (; i < n && isDigit(text.at(i).unicode()); ++i)
        ++digits;
    if (i < n && text.at(i) == u'.') {
        ++i;
        for (; i < n && isDigit(text.at(i).unicode()); ++i)
            ++digits;
    }
    // A bare sign or point such as "-." or "+.", or a word such as "inf", has no digits and reads
    // as 0.
    if (digits == 0)
        return 0.0;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype k = i + 1;
        if (k < n && (text.at(k) == u'-' || text.at(k) == u'+'))
            ++k;
        // An exponent counts only with at least one digit: "2e+3" reads as 2000, while "1.5e"
        // stops before the 'e' and reads as 1.5.
        if (k < n && isDigit(text.at(k).unicode())) {
            while (k < n && isDigit(text.at(k).unicode()))
                ++k;
            i = k;
        }
    }
    const QByteArray number = text.mid(start, i - start).toLatin1();
    // Only the checked span is passed, and the C locale makes '.' the decimal separator here too.
    return strtod_l(number.constData(), nullptr, cLocale());
}
