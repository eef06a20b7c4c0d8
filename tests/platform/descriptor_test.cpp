#include "platform/descriptor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <string>

TEST(Descriptor, WriterGivesTheGoldenText)
{
    // Only '<' and '&' are escaped in text; quotes, CR, LF and non-ASCII characters are written as
    // they are.
    DescriptorWriter w(QStringLiteral("DrawObj"));
    w.Add("m_wi", 0);
    w.Add("m_xoffset", -125);
    w.Add("m_photo_scale", 1.0);
    w.Add("m_angle", -0.5);
    w.Add("m_name", QString());
    w.Add("m_text", QStringLiteral("a<b & 中\r\n\"x\""));
    EXPECT_EQ(w.Text(), QStringLiteral("xml version='1.0' encoding='utf-8'<DrawObj>\r\n"
                                       "<m_wi>0</m_wi>\r\n"
                                       "<m_xoffset>-125</m_xoffset>\r\n"
                                       "<m_photo_scale>1.000000</m_photo_scale>\r\n"
                                       "<m_angle>-0.500000</m_angle>\r\n"
                                       "<m_name/>\r\n"
                                       "<m_text>a&lt;b &amp; 中\r\n\"x\"</m_text>\r\n"
                                       "</DrawObj>\r\n"));
    // A record without fields.
    EXPECT_EQ(DescriptorWriter(QStringLiteral("AlbumObj")).Text(),
              QStringLiteral("xml version='1.0' encoding='utf-8'<AlbumObj/>\r\n"));
}

TEST(Descriptor, NumbersAreWrittenInPrintfForm)
{
    // Integers are written in plain %d form, so INT_MIN keeps all ten digits and its sign.
    const struct {
        int value;
        const char* text;
    } ints[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : ints) {
        DescriptorWriter w(QStringLiteral("R"));
        w.Add("v", c.value);
        EXPECT_TRUE(w.Text().contains(QStringLiteral("<v>%1</v>").arg(QLatin1String(c.text)))) << c.text;
    }
    // Doubles use %f with six decimals: 0.0000015 rounds up to 0.000002, while -0.0 and -1e-7 keep
    // their minus sign.
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {1e-7, "0.000000"},
        {-1e-7, "-0.000000"},
        {0.0000015, "0.000002"},
        {2.5, "2.500000"},
        {0.1 + 0.2, "0.300000"},
        {123456789.125, "123456789.125000"},
        {1e20, "100000000000000000000.000000"},
    };
    for (const auto& c : doubles) {
        DescriptorWriter w(QStringLiteral("R"));
        w.Add("v", c.value);
        EXPECT_TRUE(w.Text().contains(QStringLiteral("<v>%1</v>").arg(QLatin1String(c.text)))) << c.text;
    }
    // -DBL_MAX is about -1.8e308, so its integer part has 309 digits; with the sign, the point and
    // six decimals the text is 317 characters long.
    DescriptorWriter w(QStringLiteral("R"));
    w.Add("v", -DBL_MAX);
    // The widest value: sign, 309 digits, point, six decimals.
    const QString t = w.Text();
    // Cuts out the element's text: everything after "<v>" up to the next '<'.
    const QString v = t.mid(t.indexOf(QStringLiteral("<v>")) + 3).section(QLatin1Char('<'), 0, 0);
    EXPECT_EQ(v.size(), 1 + 309 + 1 + 6);
    EXPECT_TRUE(v.startsWith(QStringLiteral("-17976931348623157")));
    EXPECT_TRUE(v.endsWith(QStringLiteral(".000000")));
}

TEST(Descriptor, ReaderReadsWhatTheWriterWrote)
{
    DescriptorWriter w(QStringLiteral("PageObj"));
    w.Add("m_width", 2540);
    w.Add("m_scale", 0.333333);
    w.Add("m_name", QStringLiteral("页 <1> & \"q\"\r\nline"));
    w.Add("m_tag", QString());
    w.Add("m_last", -3);

    DescriptorReader r;
    ASSERT_TRUE(r.Parse(w.Text(), QStringLiteral("PageObj")));
    EXPECT_TRUE(r.HasRoot());
    EXPECT_EQ(r.Int("m_width", -1), 2540);
    // 0.333333 is written as "0.333333" with six decimals, so it reads back as the same double.
    EXPECT_DOUBLE_EQ(r.Double("m_scale", -1), 0.333333);
    EXPECT_EQ(r.String("m_name"), QStringLiteral("页 <1> & \"q\"\r\nline"));
    // An empty element is found: it reads as the empty string, not as the default.
    EXPECT_EQ(r.String("m_tag", QStringLiteral("default")), QString());
    EXPECT_EQ(r.Int("m_last", 99), -3);
    EXPECT_EQ(r.Int("m_more", 99), 99);
}

TEST(Descriptor, LookupsSearchForwardFromTheLastChildFound)
{
    // Another order than the writer's and any whitespace between the children.
    const QString text = QStringLiteral("xml version='1.0' encoding='utf-8'<R>  <m_b>2</m_b>\n\t<m_a>1</m_a>"
                                        "<m_d/><m_c>3</m_c></R>");
    DescriptorReader r;
    ASSERT_TRUE(r.Parse(text, QStringLiteral("R")));
    // Finding m_a moves the shared position past it, so m_b, which stands earlier in the text, is
    // no longer reachable.
    EXPECT_EQ(r.Int("m_a", -1), 1);
    EXPECT_EQ(r.Int("m_b", -1), -1); // stands before m_a: default
    EXPECT_EQ(r.Int("m_missing", -5), -5);
    // m_c is still found because the misses on m_b and m_missing left the position just after m_a.
    EXPECT_EQ(r.Int("m_c", -1), 3);  // the failed lookups did not move the position
    EXPECT_EQ(r.Int("m_d", -1), -1); // before m_c
    // String uses the same position as Int, so m_a, now behind m_c, also gives the default.
    EXPECT_EQ(r.String("m_a", QStringLiteral("d")), QStringLiteral("d"));

    // A real declaration before the root is read the same way.
    ASSERT_TRUE(
        r.Parse(QStringLiteral("<?xml version=\"1.0\"?>\r\n<R><m_a> 12abc</m_a></R>"), QStringLiteral("R")));
    // The content " 12abc" goes through the lenient integer conversion: leading blanks are skipped
    // and reading stops at 'a'.
    EXPECT_EQ(r.Int("m_a", -1), 12);
}

TEST(Descriptor, MissingRootReadsNothing)
{
    DescriptorReader r;
    EXPECT_FALSE(r.Parse(QStringLiteral("xml version='1.0' encoding='utf-8'<Other><m_a>1</m_a></Other>"),
                         QStringLiteral("R")));
    EXPECT_FALSE(r.HasRoot());
    // When no root of the expected name is found, every lookup returns its default, whatever
    // elements the text holds.
    EXPECT_EQ(r.Int("m_a", 7), 7);
    EXPECT_EQ(r.String("m_a", QStringLiteral("s")), QStringLiteral("s"));
    // Children of the right name directly at the top do not count.
    EXPECT_FALSE(r.Parse(QStringLiteral("<m_a>1</m_a>"), QStringLiteral("R")));
    EXPECT_EQ(r.Int("m_a", 7), 7);
    EXPECT_FALSE(r.Parse(QString(), QStringLiteral("R")));
    EXPECT_DOUBLE_EQ(r.Double("m_a", 2.5), 2.5);

    // A truncated text keeps what it holds.
    ASSERT_TRUE(r.Parse(QStringLiteral("xml version='1.0' encoding='utf-8'<R>\r\n<m_a>4</m_a>\r\n<m_b>5"),
                        QStringLiteral("R")));
    // An element cut off before its closing tag still yields its content, so m_b reads as 5.
    EXPECT_EQ(r.Int("m_a", -1), 4);
    EXPECT_EQ(r.Int("m_b", -1), 5);
}

TEST(Descriptor, ToIntIsTheLenientDecimalConversion)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12abc", 12},
        {"  -7", -7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+5", 5},
        {" - 5", 0},
        {"\t\r\n\v\f8", 8},
        {"007", 7},
        {"1 2", 1},
        {"0x10", 0},
        {"1.9", 1},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
    };
    // A sign must be followed directly by digits, hex is not recognised, and values outside int
    // clamp to INT_MAX or INT_MIN.
    for (const auto& c : cases)
        EXPECT_EQ(DescriptorReader::ToInt(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    // A full-width digit is not an ASCII digit, so nothing is read and the result is 0.
    EXPECT_EQ(DescriptorReader::ToInt(QStringLiteral("３")), 0); // only ASCII digits
}

TEST(Descriptor, ToDoubleIsTheLenientDecimalConversion)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5abc", 1.5},    {"", 0.0},          {"  -2.25", -2.25},
        {"+3.000000", 3.0}, {".5", 0.5},        {"5.", 5.0},
        {".", 0.0},         {"-", 0.0},         {"abc", 0.0},
        {"1e3", 1000.0},    {"2.5E-2x", 0.025}, {"1e", 1.0},
        {"1e+", 1.0},       {"1,5", 1.0},       {"0x10", 0.0},
        {"inf", 0.0},       {"nan", 0.0},       {"0.333333", 0.333333},
    };
    // An exponent without digits is dropped ("1e" reads 1), a comma ends the number, and "inf",
    // "nan" and hex all read as 0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DescriptorReader::ToDouble(QString::fromUtf8(c.text)), c.value)
            << '"' << c.text << '"';
}

TEST(Descriptor, NumbersIgnoreTheUserLocale)
{
    // setlocale returns a pointer that later calls may overwrite, so the current locale's name is
    // copied before switching.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"};
    bool switched = false;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    }
    // Without a locale whose decimal separator is a comma, the test cannot show that the locale is
    // ignored, so it is skipped.
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    DescriptorWriter w(QStringLiteral("R"));
    w.Add("v", 1.5);
    w.Add("n", 1234567);
    const QString text = w.Text();
    const double read = DescriptorReader::ToDouble(QStringLiteral("1.5"));
    const double comma = DescriptorReader::ToDouble(QStringLiteral("1,5"));
    // The saved locale is restored before any check, so the rest of the test program runs in it.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(text.contains(QStringLiteral("<v>1.500000</v>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<n>1234567</n>")));
    EXPECT_DOUBLE_EQ(read, 1.5);
    // Even under a comma locale, "1,5" reads as 1: only '.' counts as the decimal point.
    EXPECT_DOUBLE_EQ(comma, 1.0);
}
