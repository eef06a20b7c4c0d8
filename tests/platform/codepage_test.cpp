// Code page 936 text: decoding with replacement of bad bytes, encoding with '?' for what the code
// page lacks.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

struct DecodeCase {
    const char* hex;
    QString text;
};

TEST(CodePageTest, DecodesAndReplacesInvalidBytes)
{
    const QChar bad = QChar::ReplacementCharacter;
    const DecodeCase cases[] = {
        {"", QString()},
        {"414243", QStringLiteral("ABC")},
        {"d6d0cec4", QStringLiteral("中文")},
        {"41d6d042cec4", QStringLiteral("A中B文")},
        {"80", QStringLiteral("€")},
        // A lead byte at the end of the text has no trail byte.
        {"41d6", QStringLiteral("A") + bad},
        // 0xFF never starts a character; the byte after it is read on its own.
        {"ff41", QString(bad) + QStringLiteral("A")},
        // A lead byte followed by a byte that cannot trail: only the lead byte is lost.
        {"d620d6d0", QString(bad) + QStringLiteral(" 中")},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(codepage::fromGbk(QByteArray::fromHex(c.hex)), c.text);
    }
}

TEST(CodePageTest, EncodesAndMarksMissingCharacters)
{
    EXPECT_EQ(codepage::toGbk(QString()), QByteArray());
    EXPECT_EQ(codepage::toGbk(QStringLiteral("A中B文")).toHex(), QByteArray("41d6d042cec4"));
    EXPECT_EQ(codepage::toGbk(QStringLiteral("€")).toHex(), QByteArray("80"));
    // A character beyond the basic plane is one '?', also though it takes two UTF-16 units.
    EXPECT_EQ(codepage::toGbk(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    // A lone surrogate is not a character at all.
    EXPECT_EQ(codepage::toGbk(QString(QChar(0xD800)) + QStringLiteral("x")), QByteArray("?x"));
    EXPECT_EQ(codepage::toGbk(QStringLiteral("x") + QChar(0xDC00)), QByteArray("x?"));
}

TEST(CodePageTest, RoundTripsCodePageText)
{
    const QString text = QStringLiteral("相册模板 Album 1-2 （封面）");
    EXPECT_EQ(codepage::fromGbk(codepage::toGbk(text)), text);
}

} // namespace
