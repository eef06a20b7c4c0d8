// The archive's byte layouts against hand-built bytes, round trips, and hostile streams that must
// fail with the right cause and without leaking or crashing.
#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "platform/archive.h"

namespace {

// Test classes. Their bodies: ArShape an int32; ArCircle the shape's and a float; ArLabel a string;
// ArNode an int32, an owned list of nodes and a reference that may point back.
class ArShape : public CObject {
    DECLARE_SERIAL(ArShape)
public:
    int32_t m_value = 0;
    // The one method both stores and loads, choosing by IsStoring, so both branches must handle
    // the fields in the same order. The body is the int32 as four little-endian bytes, like the
    // 07000000 that follows an ArShape class record below.
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
};

class ArCircle : public ArShape {
    DECLARE_SERIAL(ArCircle)
public:
    float m_radius = 0;
    void Serialize(Archive& ar) override
    {
        // The base part comes first, so an ArCircle body is the shape's int32 followed by the
        // float: value 5 and radius 1.5 give 05000000 0000c03f.
        ArShape::Serialize(ar);
        if (ar.IsStoring())
            ar << m_radius;
        else
            ar >> m_radius;
    }
};

class ArLabel : public CObject {
    DECLARE_SERIAL(ArLabel)
public:
    QString m_text;
    void Serialize(Archive& ar) override
    {
        // The text uses the archive's string form, so an empty label is the marker fffeff and a
        // zero length byte: the fffeff00 seen after each ArLabel record below.
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
};

class ArNode : public CObject {
    DECLARE_SERIAL(ArNode)
public:
    // s_live counts ArNode objects constructed and not yet destroyed. The tests expect it back at
    // 0 after every load, failing ones included, to show partly read trees are freed.
    ArNode() { ++s_live; }
    ~ArNode() override
    {
        --s_live;
        // Deleting a node deletes its whole subtree through the children. m_link is left alone
        // because it may name the node itself or a node owned elsewhere.
        qDeleteAll(m_children);
    }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            // Stored as value, child list, link, and the load branch reads in the same order. A
            // node with value 3, no children and a link to itself becomes 03000000 0000 0200 after
            // its class tag.
            ar << m_value;
            ar.WriteObjectList(m_children);
            ar.WriteObject(m_link);
        } else {
            ar >> m_value;
            // Children are read as owned, so a null entry or a back-reference in the list fails
            // with BadData, as the hostile cases check.
            ar.ReadOwnedObjectList(m_children, RUNTIME_CLASS(ArNode));
            // The link is read with back-references allowed, so it may resolve to this node, to an
            // earlier node, or to null.
            m_link = ar.ReadObject(RUNTIME_CLASS(ArNode));
        }
    }

    static inline int s_live = 0;
    int32_t m_value = 0;
    QList<ArNode*> m_children;
    CObject* m_link = nullptr; // not owned
};

IMPLEMENT_SERIAL(ArShape, CObject)
IMPLEMENT_SERIAL(ArCircle, ArShape)
IMPLEMENT_SERIAL(ArLabel, CObject)
IMPLEMENT_SERIAL(ArNode, CObject)

// A registered class that cannot be created by name.
const RuntimeClass classArAbstract = {"ArAbstract", 0, 0, nullptr, RUNTIME_CLASS(CObject)};

// Runs once during static initialization, before any test. Loading looks classes up by registered
// name, so a class left out here fails with BadClass, like ArNope below. The flag is never read.
[[maybe_unused]] const bool kRegistered = [] {
    RuntimeClass::Register(RUNTIME_CLASS(ArShape));
    RuntimeClass::Register(RUNTIME_CLASS(ArCircle));
    RuntimeClass::Register(RUNTIME_CLASS(ArLabel));
    RuntimeClass::Register(RUNTIME_CLASS(ArNode));
    // ArAbstract is registered, so its name is found, but loading an object of it fails with
    // BadClass because it cannot be created.
    RuntimeClass::Register(&classArAbstract);
    return true;
}();

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray le16(uint16_t v)
{
    // Low byte first: le16(0x3456) gives the bytes 56 34.
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

// A new class tag with its record.
QByteArray newClass(const QByteArray& name, uint16_t schema = 0)
{
    // The tag FFFF, the schema word, the name length word, then the name bytes. So
    // newClass("ArShape") is ff ff 00 00 07 00 followed by the seven letters.
    return hex("ffff") + le16(schema) + le16(uint16_t(name.size())) + name;
}

QByteArray utf16le(const QString& s)
{
    // Each UTF-16 code unit becomes two little-endian bytes, so a character beyond the basic plane
    // gives two units and four bytes. This matches the payload WriteString writes after its
    // prefix.
    QByteArray out;
    for (QChar c : s)
        out += le16(c.unicode());
    return out;
}

QByteArray store(const std::function<void(Archive&)>& write)
{
    // The callback writes through a Store archive into a write-only buffer, and the function
    // returns the bytes the buffer holds afterwards.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    write(ar);
    return buffer.data();
}

// An archive loading from a copy of the given bytes.
class Reader {
public:
    // The bytes are copied into the Reader, so the caller's array may go away. The buffer is
    // opened read-only in the body.
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes), m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
    }
    Archive& ar() { return m_ar; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    // Declared last, so it is built after the buffer it reads and destroyed before it. The buffer
    // in turn comes after m_bytes, which it points at.
    Archive m_ar{&m_buffer, Archive::Load};
};

// Returns the cause of an ArchiveException thrown by run, or nullopt when run returns normally.
// Other exceptions pass through.
std::optional<ArchiveException::Cause> causeOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const ArchiveException& e) {
        return e.cause();
    }
    return std::nullopt;
}

// Objects read by reference: a back-reference returns an object already held here.
struct Owned {
    // A set, so a back-reference that returns a pointer already read is stored once and deleted
    // once.
    std::set<CObject*> objects;
    ~Owned()
    {
        for (CObject* o : objects)
            delete o;
    }
    CObject* read(Archive& ar, const RuntimeClass* base = nullptr, bool allowBackReference = true)
    {
        CObject* o = ar.ReadObject(base, allowBackReference);
        // Null results, which the stream writes as the tag 0000, are not kept.
        if (o)
            objects.insert(o);
        return o;
    }
};

void readShapeList(Archive& ar)
{
    QList<ArShape*> list;
    // The guard deletes whatever the list holds when the function leaves, whether the read returns
    // or throws.
    const auto cleanup = qScopeGuard([&] { qDeleteAll(list); });
    ar.ReadOwnedObjectList(list, RUNTIME_CLASS(ArShape));
}

TEST(ArchiveTest, PrimitivesAreLittleEndianWithExactSizes)
{
    const QByteArray bytes = store([](Archive& ar) {
        ar.WriteByte(0x12);
        ar.WriteWord(0x3456);
        ar.WriteDWord(0x789ABCDE);
        ar.WriteInt(-2);
        ar.WriteQWord(0x0102030405060708ULL);
        ar.WriteFloat(1.0f);
        ar.WriteDouble(-2.5);
        ar.WriteBytes(QByteArray("xy"));
    });
    // Eight values in 33 bytes, with no padding and no length on the raw bytes. -2 is feffffff,
    // 1.0f is the IEEE bits 3f800000 reversed, and -2.5 is c004000000000000 reversed.
    EXPECT_EQ(bytes.toHex(' '),
              hex("12 5634 debc9a78 feffffff 0807060504030201 0000803f 00000000000004c0 7879").toHex(' '));

    Reader r(bytes);
    Archive& ar = r.ar();
    EXPECT_EQ(ar.ReadByte(), 0x12);
    EXPECT_EQ(ar.ReadWord(), 0x3456);
    EXPECT_EQ(ar.ReadDWord(), 0x789ABCDEu);
    EXPECT_EQ(ar.ReadInt(), -2);
    EXPECT_EQ(ar.ReadQWord(), 0x0102030405060708ULL);
    EXPECT_EQ(ar.ReadFloat(), 1.0f);
    EXPECT_EQ(ar.ReadDouble(), -2.5);
    // Only the two raw bytes are left, since WriteBytes wrote them with no length prefix.
    EXPECT_EQ(ar.Remaining(), 2);
    EXPECT_EQ(ar.ReadBytes(2), QByteArray("xy"));
    EXPECT_EQ(ar.Remaining(), 0);
    // Reading past the end throws EndOfFile rather than returning a default.
    EXPECT_EQ(causeOf([&] { ar.ReadByte(); }), ArchiveException::EndOfFile);
}

TEST(ArchiveTest, OperatorsMatchThePrimitives)
{
    const QByteArray bytes = store([](Archive& ar) {
        ar << int32_t(-1) << uint32_t(2) << uint16_t(3) << uint8_t(4) << 0.5f << 0.25 << QStringLiteral("A");
    });
    // The operators pick the primitive by type. int32 and uint32 take four bytes, uint16 two,
    // uint8 one, float and double their IEEE widths, and the QString takes the one-character form
    // fffeff 01 4100.
    EXPECT_EQ(bytes.toHex(' '),
              hex("ffffffff 02000000 0300 04 0000003f 000000000000d03f fffeff01 4100").toHex(' '));

    Reader r(bytes);
    int32_t i;
    uint32_t d;
    uint16_t w;
    uint8_t b;
    float f;
    double x;
    QString s;
    r.ar() >> i >> d >> w >> b >> f >> x >> s;
    EXPECT_EQ(i, -1);
    EXPECT_EQ(d, 2u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(x, 0.25);
    EXPECT_EQ(s, QStringLiteral("A"));
}

TEST(ArchiveTest, RemainingAndRequireOnRandomAccessDevice)
{
    Reader r(hex("00112233445566778899"));
    // On a random-access buffer Remaining is the bytes left: 10 at first, then 10 - 3 = 7 after
    // ReadBytes(3).
    EXPECT_EQ(r.ar().Remaining(), 10);
    r.ar().ReadBytes(3);
    EXPECT_EQ(r.ar().Remaining(), 7);
    EXPECT_NO_THROW(r.ar().Require(7));
    // Require(n) throws EndOfFile when fewer than n bytes are left, so 7 passes and 8 fails.
    EXPECT_EQ(causeOf([&] { r.ar().Require(8); }), ArchiveException::EndOfFile);
    EXPECT_EQ(causeOf([&] { r.ar().ReadBytes(8); }), ArchiveException::EndOfFile);
    // A negative count is BadData, not EndOfFile, and a zero count returns an empty array.
    EXPECT_EQ(causeOf([&] { r.ar().ReadBytes(-1); }), ArchiveException::BadData);
    EXPECT_EQ(r.ar().ReadBytes(0), QByteArray());
}

struct StringCase {
    int64_t length;
    const char* prefix;
};

TEST(ArchiveTest, StringLengthEscapes)
{
    // Each string is the marker fffeff and a length in UTF-16 units. That length is one byte below
    // 255; otherwise ff and a WORD up to 0xFFFD; otherwise ff ffff and a DWORD. So 255 is ff ff00,
    // and 0xFFFE already takes the DWORD form.
    const StringCase cases[] = {
        {0, "fffeff 00"},
        {1, "fffeff 01"},
        {254, "fffeff fe"},
        {255, "fffeff ff ff00"},
        {0xFFFD, "fffeff ff fdff"},
        {0xFFFE, "fffeff ff ffff feff0000"},
        {0xFFFF, "fffeff ff ffff ffff0000"},
        {0x12345, "fffeff ff ffff 45230100"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.length);
        QString text(c.length, Qt::Uninitialized);
        for (int64_t i = 0; i < c.length; ++i)
            text[i] = QChar(i % 2 ? u'文' : char16_t(u'a' + i % 26));
        const QByteArray bytes = store([&](Archive& ar) { ar.WriteString(text); });
        const QByteArray prefix = hex(c.prefix);
        EXPECT_EQ(bytes.left(prefix.size()).toHex(' '), prefix.toHex(' '));
        // After the prefix come exactly length units, two bytes each, with no terminator.
        EXPECT_TRUE(bytes.mid(prefix.size()) == utf16le(text));

        Reader r(bytes);
        EXPECT_TRUE(r.ar().ReadString() == text);
        EXPECT_EQ(r.ar().Remaining(), 0);
    }
}

TEST(ArchiveTest, StringsKeepEveryCodeUnit)
{
    // These hold a surrogate pair, a leading byte order mark, an embedded NUL, a lone surrogate,
    // and backslashes with CR LF. Each must come back unit for unit.
    const QString texts[] = {
        QStringLiteral("中文 text"),
        QStringLiteral("\U0001F600 beyond the basic plane"),
        QString(QChar(0xFEFF)) + QStringLiteral("starts with a byte order mark"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
        QString(QChar(0xD800)), // a lone surrogate is kept as written
        QStringLiteral("C:\\Album\\page 1.lkkp\r\n"),
    };
    for (const QString& text : texts) {
        const QByteArray bytes = store([&](Archive& ar) { ar.WriteString(text); });
        Reader r(bytes);
        EXPECT_TRUE(r.ar().ReadString() == text) << text.toStdString();
    }
}

struct ReadStringCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

TEST(ArchiveTest, ReaderAcceptsEveryPrefixForm)
{
    // Without the fffeff marker the text is code page bytes, decoded as the code page tests decode
    // the same bytes. Its length escapes through ff to a WORD, ff ffff to a DWORD and ff ffff
    // ffffffff to a QWORD. After the marker the same escapes count UTF-16 units.
    const ReadStringCase cases[] = {
        {"code page, byte length", hex("04 d6d0cec4"), QStringLiteral("中文")},
        {"code page, empty", hex("00"), QString()},
        {"code page, word length", hex("ff 0500 41d6d0cec4"), QStringLiteral("A中文")},
        {"code page, dword length", hex("ff ffff 03000000") + "abc", QStringLiteral("abc")},
        {"code page, qword length", hex("ff ffff ffffffff 0300000000000000") + "abc", QStringLiteral("abc")},
        {"code page, bad byte", hex("02 ff41"), QString(QChar(QChar::ReplacementCharacter)) + u'A'},
        {"utf-16, word length", hex("fffeff ff 0200 41004200"), QStringLiteral("AB")},
        {"utf-16, dword length", hex("fffeff ff ffff 02000000 41004200"), QStringLiteral("AB")},
        {"utf-16, qword length", hex("fffeff ff ffff ffffffff 0200000000000000 41004200"),
         QStringLiteral("AB")},
    };
    for (const ReadStringCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.bytes);
        EXPECT_EQ(r.ar().ReadString(), c.text);
        EXPECT_EQ(r.ar().Remaining(), 0);
    }
}

struct CountCase {
    uint32_t count;
    const char* bytes;
};

TEST(ArchiveTest, CountEscapes)
{
    // A count is a WORD when below 0xFFFF. 0xFFFF is the escape, followed by the count as a DWORD,
    // so 0xFFFE fits a WORD and 0xFFFF itself needs the escape.
    const CountCase cases[] = {
        {0, "0000"},
        {1, "0100"},
        {0xFFFE, "feff"},
        {0xFFFF, "ffff ffff0000"},
        {0x12345, "ffff 45230100"},
        {0xFFFFFFFF, "ffff ffffffff"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.count);
        const QByteArray bytes = store([&](Archive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes.toHex(' '), hex(c.bytes).toHex(' '));
        Reader r(bytes);
        EXPECT_EQ(r.ar().ReadCount(), c.count);
    }
}

TEST(ArchiveTest, ObjectReferencesShareOneIndex)
{
    ArShape a, b;
    a.m_value = 7;
    b.m_value = 8;
    ArCircle c;
    c.m_value = 5;
    c.m_radius = 1.5f;
    // Classes and objects draw numbers from one counter starting at 1. A new class is written as a
    // full record, a known class as 0x8000 plus its index, an object already written as its index
    // alone, and null as 0000.
    const QByteArray bytes = store([&](Archive& ar) {
        ar.WriteObject(&a);
        ar.WriteObject(&b);
        ar.WriteObject(&c);
        ar.WriteObject(&a);
        ar.WriteObject(nullptr);
        ar.WriteObject(&c);
    });
    // ArShape is index 1, a 2, b 3; ArCircle 4, c 5.
    const QByteArray expected = newClass("ArShape") + hex("07000000") // class 1, a
                                + hex("0180 08000000")                // b: known class 1
                                + newClass("ArCircle") + hex("05000000 0000c03f") + hex("0200") // a again
                                + hex("0000") + hex("0500");
    // b is tagged 0180, class 1, then its body. The second a is just 0200, and c again is 0500.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    Reader r(bytes);
    Owned owned;
    const RuntimeClass* base = RUNTIME_CLASS(ArShape);
    // The base ArShape also accepts the ArCircle, and each result must cast to the expected type.
    auto* a2 = dynamic_cast<ArShape*>(owned.read(r.ar(), base));
    auto* b2 = dynamic_cast<ArShape*>(owned.read(r.ar(), base));
    auto* c2 = dynamic_cast<ArCircle*>(owned.read(r.ar(), base));
    ASSERT_TRUE(a2 && b2 && c2);
    EXPECT_EQ(a2->GetRuntimeClass(), RUNTIME_CLASS(ArShape));
    EXPECT_EQ(a2->m_value, 7);
    EXPECT_EQ(b2->m_value, 8);
    EXPECT_EQ(c2->m_value, 5);
    EXPECT_EQ(c2->m_radius, 1.5f);
    // Back-references return the pointer created earlier rather than a new object.
    EXPECT_EQ(owned.read(r.ar(), base), a2);
    EXPECT_EQ(owned.read(r.ar(), base), nullptr);
    EXPECT_EQ(owned.read(r.ar(), base), c2);
    EXPECT_EQ(r.ar().Remaining(), 0);
}

TEST(ArchiveTest, ObjectListsRoundTrip)
{
    // An empty list is only its count, the WORD 0000.
    EXPECT_EQ(store([](Archive& ar) { ar.WriteObjectList(QList<ArShape*>()); }), hex("0000"));

    ArShape a;
    a.m_value = -1;
    ArCircle c;
    c.m_radius = 2;
    const QByteArray bytes = store([&](Archive& ar) { ar.WriteObjectList(QList<ArShape*>{&a, &c}); });
    // Count 0200, then each element exactly as WriteObject writes it. c's value stays 0, and its
    // radius 2.0f is 00000040.
    EXPECT_EQ(bytes.toHex(' '), (hex("0200") + newClass("ArShape") + hex("ffffffff") + newClass("ArCircle") +
                                 hex("00000000 00000040"))
                                    .toHex(' '));

    Reader r(bytes);
    QList<ArShape*> list;
    const auto cleanup = qScopeGuard([&] { qDeleteAll(list); });
    // ReadOwnedObjectList creates the elements, and the scope guard above deletes them when the
    // test ends.
    r.ar().ReadOwnedObjectList(list, RUNTIME_CLASS(ArShape));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->m_value, -1);
    EXPECT_EQ(list[1]->GetRuntimeClass(), RUNTIME_CLASS(ArCircle));
    EXPECT_EQ(static_cast<ArCircle*>(list[1])->m_radius, 2.0f);
}

TEST(ArchiveTest, ObjectIndexIsTakenBeforeTheBody)
{
    ArNode node;
    node.m_value = 3;
    node.m_link = &node;
    const QByteArray bytes = store([&](Archive& ar) { ar.WriteObject(&node); });
    // The node takes index 2 (class 1) when its tag is written, so its own link inside the body is
    // already the back-reference 0200.
    EXPECT_EQ(bytes.toHex(' '), (newClass("ArNode") + hex("03000000 0000 0200")).toHex(' '));

    Reader r(bytes);
    std::unique_ptr<CObject> read(r.ar().ReadObject(RUNTIME_CLASS(ArNode)));
    auto* node2 = dynamic_cast<ArNode*>(read.get());
    ASSERT_NE(node2, nullptr);
    // On loading, index 2 is registered before the body is read, so the link resolves to the node
    // being built instead of failing.
    EXPECT_EQ(node2->m_link, node2);
}

TEST(ArchiveTest, BigIndexesUseTheEscape)
{
    // Shapes take indexes 1 (class) to 0x7FFD, so that ArCircle is class 0x7FFE, the largest that
    // fits a WORD tag, and its first object is 0x7FFF, the first that does not.
    std::vector<std::unique_ptr<ArShape>> shapes(0x7FFC);
    for (auto& s : shapes)
        s = std::make_unique<ArShape>();
    ArCircle circle1, circle2;
    circle1.m_value = 1;
    circle1.m_radius = 1;
    circle2.m_value = 2;
    circle2.m_radius = 2;
    ArLabel label1, label2;

    const QByteArray bytes = store([&](Archive& ar) {
        for (const auto& s : shapes)
            ar.WriteObject(s.get());
        ar.WriteObject(&circle1); // class 0x7FFE, object 0x7FFF
        ar.WriteObject(&circle2); // object 0x8000
        ar.WriteObject(&label1);  // class 0x8001, object 0x8002
        ar.WriteObject(&label2);  // object 0x8003
        ar.WriteObject(&circle1);
        ar.WriteObject(shapes.back().get());
        ar.WriteObject(&circle2);
    });
    // The class record and the first shape's four-byte body, then 0x7FFB further shapes of six
    // bytes each: the tag 0180 and the int32.
    const qsizetype shapeBytes = newClass("ArShape").size() + 4 + (0x7FFC - 1) * 6;
    EXPECT_EQ(bytes.left(shapeBytes).right(6).toHex(' '), hex("0180 00000000").toHex(' '));
    const QByteArray tail = newClass("ArCircle") + hex("01000000 0000803f") //
                            + hex("feff 02000000 00000040")                 // class 0x7FFE
                            + newClass("ArLabel") + hex("fffeff00")         //
                            + hex("ff7f 01800080 fffeff00")                 // class 0x8001
                            + hex("ff7f ff7f0000")                          // object 0x7FFF
                            + hex("fd7f")                                   // object 0x7FFD
                            + hex("ff7f 00800000");                         // object 0x8000
    // A WORD tag 0x7FFF is an escape followed by a DWORD. For objects numbered 0x7FFF and up it
    // holds the plain index; for classes past the WORD range it holds 0x80000000 plus the index,
    // so label2 is ff7f 01800080 for class 0x8001. Class 0x7FFE still fits as feff, and object
    // 0x7FFD as fd7f.
    EXPECT_EQ(bytes.mid(shapeBytes).toHex(' '), tail.toHex(' '));

    Reader r(bytes);
    Owned owned;
    CObject* lastShape = nullptr;
    for (size_t i = 0; i < shapes.size(); ++i)
        lastShape = owned.read(r.ar(), RUNTIME_CLASS(ArShape));
    CObject* c1 = owned.read(r.ar(), RUNTIME_CLASS(ArShape));
    CObject* c2 = owned.read(r.ar(), RUNTIME_CLASS(ArShape));
    // Labels are read without a base class, since ArLabel does not derive from ArShape.
    CObject* l1 = owned.read(r.ar());
    CObject* l2 = owned.read(r.ar());
    // Every shape, both circles and both labels are distinct objects; the back-references that
    // follow add none.
    EXPECT_EQ(owned.objects.size(), shapes.size() + 4);
    EXPECT_EQ(c2->GetRuntimeClass(), RUNTIME_CLASS(ArCircle));
    EXPECT_EQ(static_cast<ArCircle*>(c2)->m_radius, 2.0f);
    EXPECT_EQ(l1->GetRuntimeClass(), RUNTIME_CLASS(ArLabel));
    EXPECT_EQ(l2->GetRuntimeClass(), RUNTIME_CLASS(ArLabel));
    EXPECT_EQ(owned.read(r.ar()), c1);
    EXPECT_EQ(owned.read(r.ar()), lastShape);
    EXPECT_EQ(owned.read(r.ar()), c2);
    EXPECT_EQ(r.ar().Remaining(), 0);
}

// A chain of `depth` nodes, each the only child of the one before.
QByteArray nodeChain(int depth)
{
    // The root has value 0 and each child the next number. The root's destructor frees the whole
    // chain when the function returns, after the bytes are stored.
    auto root = std::make_unique<ArNode>();
    ArNode* last = root.get();
    for (int i = 1; i < depth; ++i) {
        auto* child = new ArNode;
        child->m_value = i;
        last->m_children.append(child);
        last = child;
    }
    return store([&](Archive& ar) { ar.WriteObject(root.get()); });
}

TEST(ArchiveTest, NestingIsLimited)
{
    {
        // A chain exactly kMaxObjectDepth deep loads fully and leaves no bytes.
        Reader r(nodeChain(Archive::kMaxObjectDepth));
        std::unique_ptr<CObject> root(r.ar().ReadObject(RUNTIME_CLASS(ArNode)));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(r.ar().Remaining(), 0);
    }
    // Destroying the root freed every loaded node, since each owns its children.
    EXPECT_EQ(ArNode::s_live, 0);

    Reader r(nodeChain(Archive::kMaxObjectDepth + 1));
    // One level deeper fails with BadData. delete only runs if ReadObject returns, so s_live 0
    // shows the nodes built before the failure were freed.
    EXPECT_EQ(causeOf([&] { delete r.ar().ReadObject(RUNTIME_CLASS(ArNode)); }), ArchiveException::BadData);
    EXPECT_EQ(ArNode::s_live, 0);
}

struct HostileCase {
    const char* name;
    QByteArray bytes;
    std::function<void(Archive&)> read;
    ArchiveException::Cause cause;
};

TEST(ArchiveTest, HostileStreamsFailCleanly)
{
    using C = ArchiveException;
    const auto readString = [](Archive& ar) { ar.ReadString(); };
    const auto readCount = [](Archive& ar) { ar.ReadCount(); };
    // Reads objects until one throws; at the end of well-formed bytes the read throws EndOfFile.
    // Each case names the cause expected before that point.
    const auto readAny = [](Archive& ar) {
        Owned owned;
        for (;;)
            owned.read(ar);
    };
    // The first read takes any class and the second requires ArShape. The second object can then
    // fail the base check after the first set up a class or object to refer to.
    const auto readTwoShapes = [](Archive& ar) {
        Owned owned;
        owned.read(ar);
        owned.read(ar, RUNTIME_CLASS(ArShape));
    };
    const auto readNode = [](Archive& ar) { delete ar.ReadObject(RUNTIME_CLASS(ArNode)); };
    const QByteArray shape7 = newClass("ArShape") + hex("07000000");
    const QByteArray label = newClass("ArLabel") + hex("fffeff00");

    // Strings allow up to 0x04000000 units: that length with two bytes of text ends in EndOfFile,
    // while 0x04000001 is BadData before any text is read. The list counts 0x1000 and 0xFFFFFFFF
    // end in EndOfFile, not the BadData a null element would give, so the count is weighed against
    // the data left first. Class index 0 is BadIndex, as is an index naming the wrong kind, like
    // 0100 after shape7.
    const HostileCase cases[] = {
        {"string: marker cut", hex("fffe"), readString, C::EndOfFile},
        {"string: length cut", hex("fffeffff00"), readString, C::EndOfFile},
        {"string: text cut", hex("fffeff05 4100"), readString, C::EndOfFile},
        {"string: length beyond the data", hex("fffeffff0010 4100"), readString, C::EndOfFile},
        // After the marker a WORD 0xFFFE is a length, not a second marker.
        {"string: word 0xfffe after the marker", hex("fffeff ff feff fffeff00"), readString, C::EndOfFile},
        {"string: largest length allowed", hex("fffeff ff ffff 00000004 4100"), readString, C::EndOfFile},
        {"string: length beyond the limit", hex("fffeff ff ffff 01000004 4100"), readString, C::BadData},
        {"string: qword length", hex("fffeff ff ffff ffffffff ffffffffffffffff"), readString, C::BadData},
        {"code page string: length beyond the limit", hex("ff ffff 01000004 41"), readString, C::BadData},
        {"count cut", hex("ff"), readCount, C::EndOfFile},
        {"count escape cut", hex("ffff 0100"), readCount, C::EndOfFile},
        {"list count beyond the data", hex("0010 0000"), readShapeList, C::EndOfFile},
        {"list count escape beyond the data", hex("ffff ffffffff 0000"), readShapeList, C::EndOfFile},
        {"unknown class", newClass("ArNope") + hex("00000000"), readAny, C::BadClass},
        {"class name in another case", newClass("arshape") + hex("00000000"), readAny, C::BadClass},
        {"class name too long", hex("ffff 0000 ffff"), readAny, C::BadClass},
        {"class name cut", hex("ffff 0000 0700") + "ArSh", readAny, C::EndOfFile},
        {"schema other than the class's", newClass("ArShape", 1) + hex("07000000"), readAny, C::BadSchema},
        {"class that cannot be created", newClass("ArAbstract"), readAny, C::BadClass},
        {"object body cut", shape7.chopped(2), readAny, C::EndOfFile},
        {"wrong base class in a list", hex("0100") + label, readShapeList, C::BadClass},
        {"known class of a wrong base", label + hex("0180 fffeff00"), readTwoShapes, C::BadClass},
        {"back-reference to a wrong class", label + hex("0200"), readTwoShapes, C::BadClass},
        {"object index never assigned", hex("0500"), readAny, C::BadIndex},
        {"big object index never assigned", hex("ff7f 00000100"), readAny, C::BadIndex},
        {"class index never assigned", hex("0580"), readAny, C::BadIndex},
        {"class index 0", hex("0080"), readAny, C::BadIndex},
        {"big class index never assigned", hex("ff7f 05000080"), readAny, C::BadIndex},
        {"object index naming a class", shape7 + hex("0100"), readAny, C::BadIndex},
        {"class index naming an object", shape7 + hex("0280 07000000"), readAny, C::BadIndex},
        {"back-reference in an owned list", hex("0200") + shape7 + hex("0200"), readShapeList, C::BadData},
        {"null in an owned list", hex("0100 0000"), readShapeList, C::BadData},
        {"nested list element cut", newClass("ArNode") + hex("01000000 0100 0180 02000000 0100"), readNode,
         C::EndOfFile},
        {"nested back-reference in an owned list", newClass("ArNode") + hex("01000000 0100 0200"), readNode,
         C::BadData},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.bytes);
        // Each case starts on a fresh Reader, and no ArNode may survive a failure.
        EXPECT_EQ(causeOf([&] { c.read(r.ar()); }), c.cause);
        EXPECT_EQ(ArNode::s_live, 0);
    }
}

TEST(ArchiveTest, OwnedReadRefusesNullAndBackReferences)
{
    Reader r(hex("0000"));
    // With back-references disallowed, the null tag 0000 is refused with BadData.
    EXPECT_EQ(causeOf([&] { r.ar().ReadObject(nullptr, false); }), ArchiveException::BadData);
}

TEST(ArchiveTest, ObjectsOfAFailedBodyCannotBeReferenced)
{
    // Node 2 reads its child 3, then fails on a reference to index 9. Both are destroyed; later
    // references to them must fail, while class 1 stays usable and the indexes keep counting.
    const QByteArray bytes = newClass("ArNode") + hex("01000000 0100 0180 02000000 0000 0000 0900") //
                             + hex("0200") + hex("0300")                                            //
                             + hex("0180 04000000 0000 0000") + hex("0400");
    // Class 1 is ArNode. Node 2 holds value 1 and one child tagged 0180, which becomes node 3 with
    // value 2, no children and a null link; node 2's link 0900 then fails. The tags 0200 and 0300
    // name the destroyed nodes, and the next 0180 builds node 4 with value 4, which 0400
    // references.
    Reader r(bytes);
    Archive& ar = r.ar();
    EXPECT_EQ(causeOf([&] { delete ar.ReadObject(RUNTIME_CLASS(ArNode)); }), ArchiveException::BadIndex);
    EXPECT_EQ(ArNode::s_live, 0);
    EXPECT_EQ(causeOf([&] { ar.ReadObject(nullptr); }), ArchiveException::BadIndex);
    EXPECT_EQ(causeOf([&] { ar.ReadObject(nullptr); }), ArchiveException::BadIndex);
    // Index 4 here, not 2, shows the failed objects kept their numbers.
    std::unique_ptr<CObject> next(ar.ReadObject(RUNTIME_CLASS(ArNode)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<ArNode*>(next.get())->m_value, 4);
    EXPECT_EQ(ar.ReadObject(nullptr), next.get());
}

TEST(ArchiveTest, WriteFailureRaisesBadData)
{
    QByteArray data;
    // The buffer is opened read-only while the archive stores, so every write fails. The archive
    // reports it as BadData, for a WORD and for a string alike.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Store);
    EXPECT_EQ(causeOf([&] { ar.WriteWord(1); }), ArchiveException::BadData);
    EXPECT_EQ(causeOf([&] { ar.WriteString(QStringLiteral("x")); }), ArchiveException::BadData);
}

// A device that hands out its bytes but cannot say how many are left.
class SequentialSource : public QIODevice {
public:
    explicit SequentialSource(const QByteArray& bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    // Reporting sequential means Remaining cannot be computed, which the test below relies on.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Copies at most what is left and returns 0 at the end, which the archive reports as
        // EndOfFile in the test below.
        const qint64 n = qMin<qint64>(maxSize, m_bytes.size() - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, n);
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

TEST(ArchiveTest, SequentialDeviceReadsWithoutKnowingTheEnd)
{
    SequentialSource ok(hex("fffeff02 41004200") + le16(7));
    Archive ar(&ok, Archive::Load);
    // A sequential device reports -1, and Require passes whatever is asked, so only an actual
    // short read can end a load.
    EXPECT_EQ(ar.Remaining(), -1);
    EXPECT_NO_THROW(ar.Require(1'000'000));
    EXPECT_EQ(ar.ReadString(), QStringLiteral("AB"));
    EXPECT_EQ(ar.ReadWord(), 7);
    EXPECT_EQ(causeOf([&] { ar.ReadByte(); }), ArchiveException::EndOfFile);

    // The longest string allowed is announced; the stream ends long before.
    SequentialSource lying(hex("fffeff ff ffff 00000004 41004200"));
    Archive ar2(&lying, Archive::Load);
    // The announced length is within the limit, so it is accepted. The load then ends with
    // EndOfFile when the bytes run out, not BadData.
    EXPECT_EQ(causeOf([&] { ar2.ReadString(); }), ArchiveException::EndOfFile);
}

} // namespace
