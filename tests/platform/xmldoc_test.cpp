/*
 * Exercises XmlDoc as an editor that keeps loaded XML text verbatim and rewrites only the span an
 * edit touches. Every test fills a document with SetDoc or Load, moves a main position and a child
 * position through one level at a time with FindElem, FindChildElem, IntoElem and OutOfElem, and
 * then reads or edits at those positions. GetDoc and Save expose the resulting text, so most
 * expectations are exact strings, including the CR LF breaks the editor inserts around new
 * elements. The anonymous helpers move raw bytes to and from temporary files for the encoding and
 * size-limit checks.
 */
#include "platform/xmldoc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty expectation instead of failing here.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros inside this void helper return only from the helper, so the calling test
// carries on after a failed write.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // QFile::write returns the number of bytes written, and comparing it with the size catches a
    // short write as well as an error.
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// UTF-16 code units of `s` as bytes, either byte order.
QByteArray utf16Bytes(const QString& s, bool bigEndian)
{
    // No byte order mark is written here; callers prepend FF FE or FE FF themselves.
    QByteArray out;
    for (QChar c : s) {
        // Each 16-bit code unit is split into a high and a low byte, so 'A' (0x0041) gives 00 41
        // big-endian and 41 00 little-endian; characters outside the 16-bit range arrive as two
        // surrogate units and come out as four bytes.
        const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Unmodified documents come back exactly, whatever they hold.

TEST(XmlDoc, UnmodifiedTextRoundTripsExactly)
{
    // wellFormed is the expected result of both SetDoc and IsWellFormed; the text must come back
    // unchanged either way.
    struct Case {
        const char* what;
        QString text;
        bool wellFormed;
    };
    // The malformed cases at the end cover each way a scan can stop early: wrong or missing end
    // tags, open quotes or comments, a bare '<', and attributes without a quoted value.
    const Case cases[] = {
        {"descriptor with bare header",
         QStringLiteral(
             "xml version='1.0' encoding='utf-8'<DrawObj>\r\n<m_wi>0</m_wi>\r\n<m_name/>\r\n</DrawObj>\r\n"),
         true},
        {"declaration, comment, doctype, CDATA, instruction, tag whitespace",
         QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- head -->\n<!DOCTYPE root [<!ENTITY x "
             "\"y>\">]>\n"
             "<root a='1'  b = \"2\" >\n  <![CDATA[<raw> & ]]>\n  <?pi data?>\n<e\t/></root >\n  trailing"),
         true},
        {"CR LF inside values and attributes",
         QStringLiteral("<root><m_text>line1\r\nline2\r\n</m_text><e v=\"a\r\nb\" w='\n'/></root>"), true},
        {"names from file names",
         QStringLiteral("<root><0123abc m_leibie=\"风景\">x</0123abc><照片/><a\\b\\c.jpg/>"
                        "<LL0A1B2C3D4E5F60718293A4B5C6D7E8F9 sizeinfo='s1'/></root>"),
         true},
        {"raw entity text",
         QStringLiteral("<r a=\"&#x41;&quot;\">&lt;&#65;&amp;amp;&unknown; &amp lone &</r>"), true},
        {"empty document", QString(), true},
        {"text only", QStringLiteral("xml version='1.0' encoding='utf-8'"), true},
        {"mismatched end tag", QStringLiteral("<a><b>x</a>"), false},
        {"unclosed element", QStringLiteral("<a>\r\n<b>1</b>"), false},
        {"stray end tag", QStringLiteral("<a></b></a>"), false},
        {"unterminated attribute", QStringLiteral("<a><b c=\"1></b></a>"), false},
        {"unterminated comment", QStringLiteral("<a><!-- x</a>"), false},
        {"lone less-than", QStringLiteral("<a>x < y</a>"), false},
        {"attribute without value", QStringLiteral("<a checked><b/></a>"), false},
        {"unquoted attribute", QStringLiteral("<a v=1>t</a>"), false},
        {"end tag at the end of the text", QStringLiteral("<a></"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDoc doc;
        // SetDoc reports well-formedness through its return value, while still keeping the whole
        // text when it returns false.
        EXPECT_EQ(doc.SetDoc(c.text), c.wellFormed);
        EXPECT_EQ(doc.IsWellFormed(), c.wellFormed);
        EXPECT_EQ(doc.GetDoc(), c.text);
        // The copy constructor must carry the same text, malformed or not.
        const XmlDoc copy(doc);
        EXPECT_EQ(copy.GetDoc(), c.text);
    }
}

TEST(XmlDoc, DeeplyNestedTextNeitherOverflowsNorLosesAnything)
{
    // 200000 levels make 1.4 million characters of "<a>" and "</a>", enough that handling each
    // level with a stack frame of its own would be likely to exhaust the stack.
    const int depth = 200000;
    QString text;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<a>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</a>");
    XmlDoc doc;
    EXPECT_TRUE(doc.SetDoc(text));
    XmlDoc copy;
    // Copy assignment, as opposed to the copy construction used in the round-trip cases.
    copy = doc;
    EXPECT_EQ(copy.GetDoc(), text);
    // Unclosed all the way down: still parsed, not well formed.
    EXPECT_FALSE(doc.SetDoc(text.left(depth * 3)));
    // Even unclosed at every level, the parsed text keeps all 600000 characters.
    EXPECT_EQ(doc.GetDoc().size(), depth * 3);
}

TEST(XmlDoc, StrayEndTagsUnderDeepNestingParseInLinearTime)
{
    // Every end tag that matches no open element used to walk all open elements: this text (3.5 MB
    // of UTF-16) took hours; each end tag is now looked up by name. It must parse like any text of
    // its size, keep every character and still walk to its innermost element.
    const int depth = 250000;
    QString text;
    // Seven characters per level ("<a>" plus "</b>") and a little slack, so building the 1.75
    // million characters does not reallocate as it grows.
    text.reserve(depth * 7 + 16);
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<a>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</b>");
    XmlDoc doc;
    // No "</b>" matches any open "a", so the text is not well formed, yet it must still parse and
    // keep every character.
    EXPECT_FALSE(doc.SetDoc(text));
    EXPECT_EQ(doc.GetDoc(), text);
    int levels = 0;
    // Each pass finds the only "a" at the current level and steps into it; at the innermost level
    // FindElem fails and the loop ends.
    while (doc.FindElem(QStringLiteral("a")) && doc.IntoElem())
        ++levels;
    // All 250000 "a" elements are still nested, which shows that no stray "</b>" closed any of
    // them.
    EXPECT_EQ(levels, depth);

    // Closing still takes the innermost open element of the name, across stray tags in between.
    ASSERT_FALSE(doc.SetDoc(QStringLiteral("<r><x><y></z></x><w/></r>")));
    doc.ResetPos();
    ASSERT_TRUE(doc.FindElem(QStringLiteral("r")));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("x")));
    EXPECT_TRUE(doc.FindElem(QStringLiteral("w"))) << "</x> closed y and x: w is a sibling of x";
}

TEST(XmlDoc, OnlyNamesTheDocumentCanHoldAreAdded)
{
    // valid is the expected result of IsValidName, AddElem, SetAttrib and of finding the name
    // again after a reparse.
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"page", true},         {"LL0A1B.lkkp", true}, {"2020\\x", true}, {"相册", true},
        {"a:b", true},          {"", false},           {"a b", false},      {"a<b", false},
        {"a>b", false},         {"a/b", false},        {"a=b", false},      {"a&b", false},
        {"a\"b", false},        {"a'b", false},        {"a\tb", false},     {"a\nb", false},
        {"!x", false},          {"?x", false},         {"-x", false},       {"\x01x", false},
    };
    for (const Case& c : cases) {
        // fromUtf8 turns the UTF-8 source literals into the intended QString, so names with
        // non-ASCII letters compare correctly.
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(XmlDoc::IsValidName(name), c.valid) << c.name;
        XmlDoc doc;
        ASSERT_TRUE(doc.SetDoc(QStringLiteral("<root><page/></root>")));
        ASSERT_TRUE(doc.FindElem(QStringLiteral("root")));
        ASSERT_TRUE(doc.IntoElem());
        ASSERT_TRUE(doc.FindElem(QStringLiteral("page")));
        // Moving into "page" makes AddElem create a child of "page".
        ASSERT_TRUE(doc.IntoElem());
        EXPECT_EQ(doc.AddElem(name), c.valid) << c.name;
        // SetAttrib acts on whatever is main after the AddElem call and must refuse exactly the
        // names AddElem refused.
        EXPECT_EQ(doc.SetAttrib(name, QStringLiteral("v")), c.valid) << c.name;
        // Whatever was asked, the text reads back well formed with the names it holds.
        XmlDoc back;
        // Reparsing the produced text in a fresh document shows that no refused name reached the
        // text in a form that breaks it.
        EXPECT_TRUE(back.SetDoc(doc.GetDoc())) << c.name;
        back.ResetPos();
        // These navigation results go unchecked; a failure here shows up as a failed lookup below.
        back.FindElem(QStringLiteral("root"));
        back.IntoElem();
        back.FindElem(QStringLiteral("page"));
        back.IntoElem();
        // For a refused name the lookup finds no element and GetAttrib returns an empty string.
        EXPECT_EQ(back.FindElem(name), c.valid) << c.name;
        EXPECT_EQ(back.GetAttrib(name), c.valid ? QStringLiteral("v") : QString()) << c.name;
    }
    // An unpaired surrogate could not be written in the file's encoding.
    EXPECT_FALSE(XmlDoc::IsValidName(QString(QChar(0xD800))));
}

// ------------------------------------------------------------------------------------------------
// Navigation.

TEST(XmlDoc, FindElemSearchesForwardAndAFailureKeepsThePosition)
{
    XmlDoc doc;
    ASSERT_TRUE(
        doc.SetDoc(QStringLiteral("xml version='1.0' encoding='utf-8'<root>\r\n<a id='1'/>\r\n<b/>\r\n"
                                  "<!-- c --><a id='2'/>\r\n</root>\r\n")));
    EXPECT_FALSE(doc.FindElem(QStringLiteral("a"))); // not at the top level
    ASSERT_TRUE(doc.FindElem(QStringLiteral("root")));
    ASSERT_TRUE(doc.IntoElem());
    // Inside root the search starts before the first child, so the first "a" (id 1) is found.
    ASSERT_TRUE(doc.FindElem(QStringLiteral("a")));
    EXPECT_EQ(doc.GetAttrib(QStringLiteral("id")), QStringLiteral("1"));
    ASSERT_TRUE(doc.FindElem(QStringLiteral("b")));
    // The search steps over the comment between "b" and the second "a".
    ASSERT_TRUE(doc.FindElem(QStringLiteral("a")));
    EXPECT_EQ(doc.GetAttrib(QStringLiteral("id")), QStringLiteral("2"));
    // Nothing named "b" after the second "a": the position stays there.
    EXPECT_FALSE(doc.FindElem(QStringLiteral("b")));
    EXPECT_FALSE(doc.FindElem(QStringLiteral("zzz")));
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("a"));
    EXPECT_EQ(doc.GetAttrib(QStringLiteral("id")), QStringLiteral("2"));
    // With no name, FindElem also fails at the end of the level and keeps the position.
    EXPECT_FALSE(doc.FindElem());

    // ResetMainPos clears only the main position and stays inside root, so the next search starts
    // again at root's first child.
    doc.ResetMainPos();
    ASSERT_TRUE(doc.FindElem()); // any name
    EXPECT_EQ(doc.GetAttrib(QStringLiteral("id")), QStringLiteral("1"));
    ASSERT_TRUE(doc.FindElem(QStringLiteral("b")));

    // ResetPos goes back to the top level, where only "root" is found.
    doc.ResetPos();
    EXPECT_FALSE(doc.FindElem(QStringLiteral("b")));
    EXPECT_TRUE(doc.FindElem(QStringLiteral("root")));
}

TEST(XmlDoc, IntoOutOfAndChildPositions)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<root><sizeinfo><s1 m_type='double'>one</s1><s2 "
                                          "m_type='single'><c>cat</c></s2></sizeinfo><page/></root>")));
    // Both calls need a main position; at the top level before any search there is none, and
    // nothing lies above it.
    EXPECT_FALSE(doc.IntoElem()); // no main yet
    EXPECT_FALSE(doc.OutOfElem());

    // FindChildElem without a main position takes the first element of the level as main.
    ASSERT_TRUE(doc.FindChildElem(QStringLiteral("page")));
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("root"));
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("page"));
    // Child searches only move forward from the current child, so "sizeinfo", which comes before
    // "page", is not found and the child stays on "page".
    EXPECT_FALSE(doc.FindChildElem(QStringLiteral("sizeinfo"))); // behind the child
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("page"));
    doc.ResetChildPos();
    ASSERT_TRUE(doc.FindChildElem(QStringLiteral("sizeinfo")));

    // Into: the child becomes main.
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("sizeinfo"));
    // Stepping in leaves no child position until a child search is made.
    EXPECT_TRUE(doc.GetChildTagName().isEmpty());
    ASSERT_TRUE(doc.FindChildElem());
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("s1"));
    EXPECT_EQ(doc.GetChildData(), QStringLiteral("one"));
    EXPECT_EQ(doc.GetChildAttrib(QStringLiteral("m_type")), QStringLiteral("double"));
    ASSERT_TRUE(doc.FindChildElem());
    EXPECT_EQ(doc.GetChildAttrib(QStringLiteral("m_type")), QStringLiteral("single"));
    // GetChildData returns an empty string when the child holds an element instead of text.
    EXPECT_TRUE(doc.GetChildData().isEmpty()); // it holds an element
    EXPECT_TRUE(doc.GetChildAttrib(QStringLiteral("missing")).isEmpty());
    // The first IntoElem makes the child s2 main; the second moves into s2, where no main is set
    // yet.
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(doc.GetTagName(), QString()); // no main inside s2 yet
    ASSERT_TRUE(doc.FindElem());
    EXPECT_EQ(doc.GetData(), QStringLiteral("cat"));

    // Out: the parent becomes main and the old main the child.
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("s2"));
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("c"));
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("sizeinfo"));
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("s2"));
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("root"));
    EXPECT_FALSE(doc.OutOfElem());
    // The child position left on "sizeinfo" by the last OutOfElem lets the search resume after it.
    EXPECT_TRUE(doc.FindChildElem(QStringLiteral("page"))); // carries on after sizeinfo
}

TEST(XmlDoc, DataAndAttributes)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral(
        "<r z='1' a=\"2\" m='x'><t>a<![CDATA[<b>&amp;]]>c<!-- no -->&gt;</t><e/><w>  \r\n </w></r>")));
    ASSERT_TRUE(doc.FindElem());
    // Attribute names come in document order, not sorted.
    EXPECT_EQ(doc.GetAttribNames(), (QStringList{"z", "a", "m"}));
    // "r" holds only elements, so it has no data.
    EXPECT_TRUE(doc.GetData().isEmpty());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem());
    // Text and CDATA are joined, CDATA content stays raw (its "&amp;" is not decoded), the comment
    // is dropped and "&gt;" in text becomes '>'.
    EXPECT_EQ(doc.GetData(), QStringLiteral("a<b>&amp;c>"));
    ASSERT_TRUE(doc.FindElem());
    EXPECT_EQ(doc.GetData(), QString());
    EXPECT_TRUE(doc.GetAttribNames().isEmpty());
    ASSERT_TRUE(doc.FindElem());
    // Whitespace-only content is returned as is, CR LF included.
    EXPECT_EQ(doc.GetData(), QStringLiteral("  \r\n "));
}

TEST(XmlDoc, EntitiesAreDecodedOnReading)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<r a='&lt;&quot;&apos;&#9;'>"
                                          "&lt;&gt;&amp;&apos;&quot;&#65;&#x4e2d;&#X4E2D;&#128512;|"
                                          "&foo; &#; &#xZZ; &#0; &#xD800; &#x110000; &amp & a</r>")));
    ASSERT_TRUE(doc.FindElem());
    // Attribute values decode named references and numeric ones such as "&#9;", a tab.
    EXPECT_EQ(doc.GetAttrib(QStringLiteral("a")), QStringLiteral("<\"'\t"));
    // Decimal and hex references (with 'x' or 'X') decode, and a code point above 16 bits becomes
    // a surrogate pair; unknown names, empty or bad digits, zero, a lone surrogate, values past
    // the Unicode range and an '&' without ';' stay literal.
    EXPECT_EQ(doc.GetData(),
              QStringLiteral("<>&'\"A中中😀|&foo; &#; &#xZZ; &#0; &#xD800; &#x110000; &amp & a"));
}

TEST(XmlDoc, CatalogueWalkOverAHeaderAndAMalformedTail)
{
    // A malformed file stays readable as far as it parsed.
    XmlDoc doc;
    // The text stops inside the start tag of "p1", so parsing fails but everything before it stays
    // reachable.
    EXPECT_FALSE(doc.SetDoc(
        QStringLiteral("<?xml version=\"1.0\"?>\r\n<root>\r\n <sizeinfo>\r\n  <s1 m_scale='1.5'/>\r\n"
                       "  <s2 m_scale='0.75'>cat</s2>\r\n </sizeinfo>\r\n <page><p1 ")));
    EXPECT_FALSE(doc.IsWellFormed());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("root")));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("sizeinfo")));
    ASSERT_TRUE(doc.IntoElem());
    QStringList seen;
    // FindElem with no name walks every sibling at this level in order, and each is read at its
    // turn as main.
    while (doc.FindElem())
        seen << doc.GetTagName() + QLatin1Char('=') + doc.GetAttrib(QStringLiteral("m_scale"));
    EXPECT_EQ(seen, (QStringList{"s1=1.5", "s2=0.75"}));
    ASSERT_TRUE(doc.OutOfElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("page")));
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_FALSE(doc.FindElem()); // the unterminated tag is no element
}

// ------------------------------------------------------------------------------------------------
// Editing.

TEST(XmlDoc, BuildingADescriptorGivesTheGoldenText)
{
    XmlDoc doc;
    // The bare header is kept as plain text before any element.
    doc.SetDoc(QStringLiteral("xml version='1.0' encoding='utf-8'"));
    ASSERT_TRUE(doc.AddElem(QStringLiteral("DrawObj")));
    // At the top level the first element goes straight after the existing text and is followed by
    // CR LF.
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("xml version='1.0' encoding='utf-8'<DrawObj/>\r\n"));
    ASSERT_TRUE(doc.IntoElem());
    // Adding into the self-closed DrawObj rewrites it with start and end tags, each child on its
    // own CR LF-framed line.
    ASSERT_TRUE(doc.AddElem(QStringLiteral("m_wi"), QStringLiteral("0")));
    ASSERT_TRUE(doc.AddElem(QStringLiteral("m_name")));
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(
        doc.GetDoc(),
        QStringLiteral(
            "xml version='1.0' encoding='utf-8'<DrawObj>\r\n<m_wi>0</m_wi>\r\n<m_name/>\r\n</DrawObj>\r\n"));
    EXPECT_TRUE(doc.IsWellFormed());
    // An empty name is refused.
    EXPECT_FALSE(doc.AddElem(QString()));
}

TEST(XmlDoc, AddElemGoesAfterMainOrAtTheEnd)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<root>\r\n<a/>\r\n<c/>\r\n</root>")));
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("a")));
    // The new element goes right after main on a line of its own and becomes main.
    ASSERT_TRUE(doc.AddElem(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("b"));
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<root>\r\n<a/>\r\n<b>2</b>\r\n<c/>\r\n</root>"));
    ASSERT_TRUE(doc.FindElem());
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("c")); // the walk goes on after the new element

    doc.ResetMainPos();
    // With main cleared, the new element goes last, just before "</root>".
    ASSERT_TRUE(doc.AddElem(QStringLiteral("d")));
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<root>\r\n<a/>\r\n<b>2</b>\r\n<c/>\r\n<d/>\r\n</root>"));

    // Into an element indented by hand: after main's line, before the next one.
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<r>\n  <a/>\n  <b/>\n</r>")));
    ASSERT_TRUE(doc.FindChildElem(QStringLiteral("a")));
    ASSERT_TRUE(doc.AddChildElem(QStringLiteral("n")));
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("n"));
    // The insertion point lies after the whitespace following "a", so the existing "\n  " now
    // precedes "n", and "b" follows the inserted CR LF without its indentation.
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<r>\n  <a/>\n  <n/>\r\n<b/>\n</r>"));
}

TEST(XmlDoc, ChildrenIntoAnEmptyElement)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<root><tpl a='1' /></root>")));
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem());
    // An empty name is refused before the element is touched.
    EXPECT_FALSE(doc.AddChildElem(QString()));
    ASSERT_TRUE(doc.AddChildElem(QStringLiteral("x"), QStringLiteral("1")));
    ASSERT_TRUE(doc.AddChildElem(QStringLiteral("y")));
    // "<tpl a='1' />" becomes "<tpl a='1'>": the space before "/>" is dropped when the end tag is
    // added.
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<root><tpl a='1'>\r\n<x>1</x>\r\n<y/>\r\n</tpl></root>"));
    // The child position follows the newest child.
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("y"));

    // The same through IntoElem and AddElem, into an element written with an end tag.
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<root></root>")));
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.AddElem(QStringLiteral("x")));
    // An element written as "<root></root>" gets CR LF on both sides of its first child.
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<root>\r\n<x/>\r\n</root>"));

    // A new document: the first element at the top has no line before it.
    XmlDoc fresh;
    // In a new document the element becomes main, so AddChildElem can add under it without
    // IntoElem.
    ASSERT_TRUE(fresh.AddElem(QStringLiteral("template")));
    ASSERT_TRUE(fresh.AddChildElem(QStringLiteral("LL01.lkm")));
    EXPECT_EQ(fresh.GetDoc(), QStringLiteral("<template>\r\n<LL01.lkm/>\r\n</template>\r\n"));
}

TEST(XmlDoc, SetAttribKeepsOrderAndQuotes)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(
        QStringLiteral("<root>\r\n<page>\r\n<p1 sizeinfo='s1'  template=\"t\"/>\r\n</page>\r\n</root>")));
    ASSERT_TRUE(doc.FindElem(QStringLiteral("root")));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("page")));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("p1")));
    // A new attribute is appended after the existing ones in double quotes.
    ASSERT_TRUE(doc.SetAttrib(QStringLiteral("m_pagetype"), QStringLiteral("albumpage")));
    // An existing attribute keeps its place and its quote style.
    ASSERT_TRUE(doc.SetAttrib(QStringLiteral("template"), QStringLiteral("u")));
    // In a value '&', '<', '>' and both quote characters are escaped, so the single-quoted value
    // below stays valid.
    ASSERT_TRUE(doc.SetAttrib(QStringLiteral("sizeinfo"), QStringLiteral("a\"b'<&>")));
    EXPECT_EQ(doc.GetAttribNames(), (QStringList{"sizeinfo", "template", "m_pagetype"}));
    EXPECT_EQ(doc.GetAttrib(QStringLiteral("sizeinfo")), QStringLiteral("a\"b'<&>"));
    EXPECT_EQ(doc.GetDoc(),
              QStringLiteral("<root>\r\n<page>\r\n<p1 sizeinfo='a&quot;b&apos;&lt;&amp;&gt;'  "
                             "template=\"u\" m_pagetype=\"albumpage\"/>\r\n</page>\r\n</root>"));
    EXPECT_FALSE(doc.SetAttrib(QString(), QStringLiteral("x")));

    // A new entry added through the child position, then updated a second time.
    ASSERT_TRUE(doc.OutOfElem());
    ASSERT_TRUE(doc.AddChildElem(QStringLiteral("p2")));
    ASSERT_TRUE(doc.SetChildAttrib(QStringLiteral("m_photocount"), QStringLiteral("3")));
    ASSERT_TRUE(doc.SetChildAttrib(QStringLiteral("isfree"), QStringLiteral("yes")));
    // Updating an attribute a second time changes its value in place and keeps the order it was
    // added in.
    ASSERT_TRUE(doc.SetChildAttrib(QStringLiteral("m_photocount"), QStringLiteral("4")));
    EXPECT_EQ(doc.GetChildAttrib(QStringLiteral("m_photocount")), QStringLiteral("4"));
    EXPECT_TRUE(
        doc.GetDoc().contains(QStringLiteral("\r\n<p2 m_photocount=\"4\" isfree=\"yes\"/>\r\n</page>")));
    XmlDoc none;
    // An empty document has no main or child position to set attributes on.
    EXPECT_FALSE(none.SetAttrib(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(none.SetChildAttrib(QStringLiteral("a"), QStringLiteral("b")));
}

TEST(XmlDoc, TextIsEscapedOnWritingAndReadsBack)
{
    const QString value = QStringLiteral("a<b&c>d\"e'f\r\n中&amp;");
    XmlDoc doc;
    ASSERT_TRUE(doc.AddElem(QStringLiteral("t"), value));
    // In element text only '<', '&' and '>' are escaped; quotes and CR LF are written raw, and
    // "&amp;" in the value becomes "&amp;amp;" so it reads back literally.
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<t>a&lt;b&amp;c&gt;d\"e'f\r\n中&amp;amp;</t>\r\n"));
    XmlDoc back;
    ASSERT_TRUE(back.SetDoc(doc.GetDoc()));
    ASSERT_TRUE(back.FindElem(QStringLiteral("t")));
    EXPECT_EQ(back.GetData(), value);
}

TEST(XmlDoc, SetDataReplacesContent)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<r><a>old<b/></a><c/><d>x</d></r>")));
    ASSERT_TRUE(doc.FindElem());
    // The child "a" becomes main through IntoElem, which is where SetData acts.
    ASSERT_TRUE(doc.FindChildElem(QStringLiteral("a")));
    ASSERT_TRUE(doc.IntoElem());
    // SetData replaces everything inside "a", the child element "b" included.
    ASSERT_TRUE(doc.SetData(QStringLiteral("1<2")));
    ASSERT_TRUE(doc.FindElem(QStringLiteral("c")));
    ASSERT_TRUE(doc.SetData(QStringLiteral("new")));
    ASSERT_TRUE(doc.FindElem(QStringLiteral("d")));
    // Empty data turns "<d>x</d>" into the self-closed "<d/>".
    ASSERT_TRUE(doc.SetData(QString()));
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<r><a>1&lt;2</a><c>new</c><d/></r>"));
    doc.ResetPos();
    // With no main position there is nothing to set.
    EXPECT_FALSE(doc.SetData(QStringLiteral("x")));
}

TEST(XmlDoc, RemoveElemMovesToThePreviousSibling)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<r>\r\n<a/>\r\n<b>2</b>\r\n<c/>\r\n</r>")));
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("b")));
    // The removed element's trailing CR LF goes with it, and main moves to the previous sibling
    // "a".
    ASSERT_TRUE(doc.RemoveElem());
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("a"));
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<r>\r\n<a/>\r\n<c/>\r\n</r>"));
    ASSERT_TRUE(doc.FindElem());
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("c"));

    doc.ResetMainPos();
    ASSERT_TRUE(doc.FindElem(QStringLiteral("a")));
    ASSERT_TRUE(doc.RemoveElem());
    EXPECT_EQ(doc.GetTagName(), QString()); // nothing before it
    ASSERT_TRUE(doc.FindElem());            // so the walk starts again at the first
    EXPECT_EQ(doc.GetTagName(), QStringLiteral("c"));
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<r>\r\n<c/>\r\n</r>"));
    doc.ResetMainPos();
    // With no main position there is nothing to remove.
    EXPECT_FALSE(doc.RemoveElem());

    // Through the child position.
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<r><x/><y/><z/></r>")));
    ASSERT_TRUE(doc.FindChildElem(QStringLiteral("z")));
    // The child position moves to the previous sibling, "y".
    ASSERT_TRUE(doc.RemoveChildElem());
    EXPECT_EQ(doc.GetChildTagName(), QStringLiteral("y"));
    ASSERT_TRUE(doc.RemoveChildElem());
    ASSERT_TRUE(doc.RemoveChildElem());
    // Once "x" is removed there are no children left, and the call fails.
    EXPECT_FALSE(doc.RemoveChildElem());
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<r></r>"));
}

TEST(XmlDoc, CopiesAreIndependentAndKeepThePosition)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<r><a/><b><c/></b></r>")));
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem(QStringLiteral("b")));
    ASSERT_TRUE(doc.FindChildElem(QStringLiteral("c")));
    // A copy carries both the main and the child position.
    XmlDoc copy(doc);
    EXPECT_EQ(copy.GetTagName(), QStringLiteral("b"));
    EXPECT_EQ(copy.GetChildTagName(), QStringLiteral("c"));
    // Editing the copy leaves the original's text untouched.
    ASSERT_TRUE(copy.SetAttrib(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(doc.GetDoc(), QStringLiteral("<r><a/><b><c/></b></r>"));
    EXPECT_EQ(copy.GetDoc(), QStringLiteral("<r><a/><b k=\"v\"><c/></b></r>"));
    ASSERT_TRUE(copy.OutOfElem());
    EXPECT_EQ(copy.GetTagName(), QStringLiteral("r"));
}

// ------------------------------------------------------------------------------------------------
// Files.

TEST(XmlDoc, LoadDetectsTheEncodingAndSaveKeepsIt)
{
    const QString body = QStringLiteral("<root>\r\n<m_name>中文</m_name>\r\n</root>\r\n");
    // The declaration names GB2312, which the document reports as the Gbk encoding.
    const QByteArray gbkDeclared =
        QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<root>\r\n<m_name>") +
        QByteArray("\xD6\xD0\xCE\xC4") + QByteArray("</m_name>\r\n</root>\r\n");
    struct Case {
        const char* what;
        QByteArray bytes;
        XmlDoc::Encoding encoding;
    };
    // Each case reaches its encoding by a different route: a byte order mark, plain UTF-8, a
    // declaration, bytes that are not UTF-8, or a bare header with spaces around '='.
    const Case cases[] = {
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + body.toUtf8(), XmlDoc::Encoding::Utf8},
        {"UTF-8 without BOM", body.toUtf8(), XmlDoc::Encoding::Utf8},
        {"UTF-16LE", QByteArray("\xFF\xFE") + utf16Bytes(body, false), XmlDoc::Encoding::Utf16LE},
        {"UTF-16BE", QByteArray("\xFE\xFF") + utf16Bytes(body, true), XmlDoc::Encoding::Utf16BE},
        {"declared gb2312", gbkDeclared, XmlDoc::Encoding::Gbk},
        {"GBK bytes that are not UTF-8",
         QByteArray("<root>\r\n<m_name>\xD6\xD0\xCE\xC4</m_name>\r\n</root>\r\n"), XmlDoc::Encoding::Gbk},
        {"bare header naming gbk",
         QByteArray(
             "xml version='1.0' encoding = 'gbk'<root>\r\n<m_name>\xD6\xD0\xCE\xC4</m_name>\r\n</root>\r\n"),
         XmlDoc::Encoding::Gbk},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("content.xml"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        XmlDoc doc;
        // The catalogue limit bounds the file size that Load accepts.
        ASSERT_TRUE(doc.Load(path, xmllimits::kCatalogueBytes));
        EXPECT_TRUE(doc.IsWellFormed());
        EXPECT_EQ(doc.encoding(), c.encoding);
        ASSERT_TRUE(doc.FindElem(QStringLiteral("root")));
        ASSERT_TRUE(doc.FindChildElem(QStringLiteral("m_name")));
        // Every encoding must decode to the same Unicode text.
        EXPECT_EQ(doc.GetChildData(), QStringLiteral("中文"));

        // Unmodified: the same bytes.
        ASSERT_TRUE(doc.Save(path));
        EXPECT_EQ(readBytes(path), c.bytes);

        // Modified: still the same encoding (and BOM) when read back.
        ASSERT_TRUE(doc.IntoElem());
        ASSERT_TRUE(doc.SetData(QStringLiteral("新名")));
        ASSERT_TRUE(doc.Save(path));
        const QByteArray saved = readBytes(path);
        // The first two bytes are the mark for UTF-16, and for the other cases the first two bytes
        // of the UTF-8 mark or of the text.
        EXPECT_EQ(saved.left(2), c.bytes.left(2));
        XmlDoc back;
        ASSERT_TRUE(back.Load(path, xmllimits::kCatalogueBytes));
        EXPECT_EQ(back.encoding(), c.encoding);
        // Reloading the saved file gives the edited text again, under the same encoding.
        EXPECT_EQ(back.GetDoc(), doc.GetDoc());
        if (c.encoding == XmlDoc::Encoding::Gbk) {
            EXPECT_TRUE(saved.contains("\xD0\xC2\xC3\xFB")); // 新名 in code page 936
        }
    }
}

TEST(XmlDoc, NewDocumentsSaveAsUtf8WithoutBom)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tptinfo.xml"));
    XmlDoc doc;
    ASSERT_TRUE(doc.AddElem(QStringLiteral("template")));
    ASSERT_TRUE(doc.AddChildElem(QStringLiteral("名")));
    ASSERT_TRUE(doc.Save(path));
    // A document never loaded is written as UTF-8 with no mark and no declaration.
    EXPECT_EQ(readBytes(path), QStringLiteral("<template>\r\n<名/>\r\n</template>\r\n").toUtf8());
}

TEST(XmlDoc, SaveRefusesWhatItCannotWriteFaithfully)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("content.xml"));
    const QByteArray old("<root>old</root>");

    // A document that failed to parse is never written.
    XmlDoc broken;
    // The end tag lacks its '>', so the parse fails.
    EXPECT_FALSE(broken.SetDoc(QStringLiteral("<root><a></root")));
    EXPECT_FALSE(broken.Save(dir.filePath(QStringLiteral("new.xml"))));
    // A refused Save does not create the file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.xml"))));
    writeBytes(path, old);
    EXPECT_FALSE(broken.Save(path));
    EXPECT_EQ(readBytes(path), old);

    // A loaded malformed file is readable but not written back.
    writeBytes(path, "<root><a>1</a>");
    XmlDoc loaded;
    ASSERT_TRUE(loaded.Load(path, xmllimits::kCatalogueBytes));
    EXPECT_FALSE(loaded.IsWellFormed());
    EXPECT_FALSE(loaded.Save(path));
    EXPECT_EQ(readBytes(path), QByteArray("<root><a>1</a>"));

    // A character that code page 936 cannot hold would be lost: nothing is written.
    const QByteArray gbk("<?xml version=\"1.0\" encoding=\"gbk\"?><root>\xD6\xD0</root>");
    writeBytes(path, gbk);
    XmlDoc doc;
    ASSERT_TRUE(doc.Load(path, xmllimits::kCatalogueBytes));
    ASSERT_EQ(doc.encoding(), XmlDoc::Encoding::Gbk);
    ASSERT_TRUE(doc.FindElem(QStringLiteral("root")));
    // The character set here has no form in code page 936.
    ASSERT_TRUE(doc.SetData(QStringLiteral("😀")));
    EXPECT_FALSE(doc.Save(path));
    // The refused Save leaves the old bytes on disk.
    EXPECT_EQ(readBytes(path), gbk);

    // A folder that does not exist.
    EXPECT_FALSE(XmlDoc().Save(dir.filePath(QStringLiteral("missing/content.xml"))));
}

TEST(XmlDoc, AFileLargerThanItsLimitIsRefusedBeforeItIsReadAndNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("content.xml"));
    const QByteArray text = "<root><a x=\"1\"/></root>"; // 24 bytes
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const struct {
        qint64 limit;
        bool read;
    } cases[] = {{text.size() + 1, true}, {text.size(), true}, {text.size() - 1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        XmlDoc doc;
        // Earlier content shows that a refused load still clears the document.
        ASSERT_TRUE(doc.SetDoc(QStringLiteral("<old/>")));
        EXPECT_EQ(doc.Load(path, c.limit), c.read);
        EXPECT_EQ(doc.TooLarge(), !c.read);
        // A refused file leaves the document empty and not well formed, so it cannot be mistaken
        // for a parsed one.
        EXPECT_EQ(doc.IsWellFormed(), c.read);
        EXPECT_EQ(doc.GetDoc().toUtf8(), c.read ? text : QByteArray());
        // The empty document left by a refused file never replaces it.
        EXPECT_EQ(doc.Save(path), c.read);
        EXPECT_EQ(readBytes(path), text);
    }
    // A later load of a missing file is no longer "too large".
    XmlDoc doc;
    EXPECT_FALSE(doc.Load(path, 1));
    // A later Load clears the too-large flag even though it fails for another reason.
    EXPECT_FALSE(doc.Load(dir.filePath(QStringLiteral("missing.xml")), 1));
    EXPECT_FALSE(doc.TooLarge());
    // An empty document after a failed load counts as well formed.
    EXPECT_TRUE(doc.IsWellFormed());

    // Each kind's limit lies far above the files the program writes, and the sample library's
    // catalogue reads within it.
    EXPECT_EQ(xmllimits::kCatalogueBytes, 16 * 1024 * 1024);
    EXPECT_EQ(xmllimits::kTemplateIndexBytes, 1024 * 1024);
    EXPECT_EQ(xmllimits::kDescriptorChars, 1024 * 1024);
}

TEST(XmlDoc, LoadOfAMissingFileLeavesAnEmptyDocument)
{
    XmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(QStringLiteral("<root/>")));
    EXPECT_FALSE(doc.Load(QDir::temp().filePath(QStringLiteral("no-such-folder-xmldoc/content.xml")),
                          xmllimits::kCatalogueBytes));
    // A failed Load discards the earlier "<root/>", leaving nothing to find.
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_FALSE(doc.FindElem());
    EXPECT_EQ(doc.GetDoc(), QString());
}
