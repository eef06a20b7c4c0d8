/*
 * Reads and writes a little-endian byte stream over a QIODevice that the archive does not own:
 * fixed-width primitives, length-prefixed strings, element counts and object references. Storing
 * numbers every class record and object in m_storeMap from one counter starting at 1. Loading
 * appends each one to m_loadMap in the same order, so entry i is what the writer numbered i. Every
 * read goes through raw_read, which throws EndOfFile on a short stream, and Require checks claimed
 * sizes against Remaining before anything is allocated. ReadObject builds objects by class name
 * and recurses through their Serialize, bounded by kMaxObjectDepth.
 */
#include "platform/archive.h"

#include <QIODevice>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <memory>

#include "platform/codepage.h"

namespace {

// Object reference tags. A WORD with the high bit set names a class, without it an object; the
// 0x7FFF escape is followed by a DWORD in which the same bit decides.
constexpr uint16_t kNullTag = 0;
// A new class record follows this tag: a schema WORD, a name length WORD, then the name bytes.
constexpr uint16_t kNewClassTag = 0xFFFF;
// OR-ed with the index of a class already written, for example 0x8003 for class index 3; a tag
// without this bit is an object index.
constexpr uint16_t kClassTag = 0x8000;
// Indexes from 0x7FFF up do not fit the 15 bits beside the class bit, so this tag is followed by a
// full DWORD index.
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;

// Archive string length escapes and the marker that precedes UTF-16 text.
constexpr uint8_t kByteEscape = 0xFF;
// In the string prefix this WORD comes after a 0xFF byte and marks UTF-16 text; a second length
// prefix of the same shape follows it.
constexpr uint16_t kUnicodeMarker = 0xFFFE;
constexpr uint16_t kWordEscape = 0xFFFF;
constexpr uint32_t kDWordEscape = 0xFFFFFFFF;

// Class names of the program are short identifiers; a longer one is not a class name.
constexpr uint16_t kMaxClassNameLength = 64;

// When the device cannot say how much remains, large reads grow in steps of this many bytes, so a
// lying length costs no more memory than the data that is really there.
constexpr int64_t kReadChunk = 1 << 20;

} // namespace

// The placeholder entry makes each index equal to its position in m_loadMap, since the writer's
// first index is 1.
Archive::Archive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode)
{
    m_loadMap.append(LoadEntry{}); // index 0: the null reference
}

Archive::~Archive() = default;

void Archive::raw_write(const void* data, int64_t size)
{
    if (size < 0)
        throw ArchiveException(ArchiveException::BadData, "写入的长度为负数");
    if (size == 0)
        return;
    if (!m_device)
        throw ArchiveException(ArchiveException::BadData, "无法写入文件");
    // QIODevice::write returns -1 on error or may write fewer bytes; either way the file is
    // incomplete.
    if (m_device->write(static_cast<const char*>(data), size) != size) {
        // The device knows why (a full disk): the message carries it to the user.
        const QByteArray why = (QStringLiteral("无法写入文件: ") + m_device->errorString()).toUtf8();
        throw ArchiveException(ArchiveException::BadData, why.constData());
    }
}

void Archive::raw_read(void* data, int64_t size)
{
    if (size < 0)
        throw ArchiveException(ArchiveException::BadData, "读取的长度为负数");
    char* p = static_cast<char*>(data);
    while (size > 0) {
        // A read may deliver fewer bytes than asked (a pipe, a socket), so the loop keeps reading.
        // A return of 0 or -1, or having no device, ends it with EndOfFile.
        const qint64 got = m_device ? m_device->read(p, size) : -1;
        if (got <= 0)
            throw ArchiveException(ArchiveException::EndOfFile, "文件意外结束");
        p += got;
        size -= got;
    }
}

int64_t Archive::Remaining() const
{
    // A sequential device only knows what it has buffered so far, which says nothing about the end
    // of the stream.
    if (!m_device || m_device->isSequential())
        return -1;
    // A position past the end, such as size 100 at pos 120, is clamped to 0 rather than reported
    // as negative.
    const int64_t left = m_device->size() - m_device->pos();
    return left > 0 ? left : 0;
}

void Archive::NoteDamage(const char* what)
{
    // Only the first note is stored, so later notes cannot hide the original cause.
    if (m_damage.isEmpty())
        m_damage = QString::fromUtf8(what);
}

void Archive::Require(int64_t size) const
{
    if (size < 0)
        throw ArchiveException(ArchiveException::BadData, "长度为负数");
    const int64_t left = Remaining();
    // When Remaining is -1 the check is skipped, and a stream that is too short is caught only
    // when raw_read runs out.
    if (left >= 0 && size > left)
        throw ArchiveException(ArchiveException::EndOfFile, "长度超出了文件末尾");
}

void Archive::WriteByte(uint8_t v)
{
    raw_write(&v, 1);
}

void Archive::WriteWord(uint16_t v)
{
    const uint16_t le = qToLittleEndian(v);
    raw_write(&le, 2);
}

void Archive::WriteDWord(uint32_t v)
{
    const uint32_t le = qToLittleEndian(v);
    raw_write(&le, 4);
}

void Archive::WriteInt(int32_t v)
{
    WriteDWord(static_cast<uint32_t>(v));
}

void Archive::WriteQWord(uint64_t v)
{
    const uint64_t le = qToLittleEndian(v);
    raw_write(&le, 8);
}

void Archive::WriteFloat(float v)
{
    // bit_cast keeps the exact bit pattern, including NaN payloads and signed zeros, so a value
    // read back is bit-identical.
    WriteDWord(std::bit_cast<uint32_t>(v));
}

void Archive::WriteDouble(double v)
{
    WriteQWord(std::bit_cast<uint64_t>(v));
}

void Archive::WriteBytes(const char* data, int64_t size)
{
    raw_write(data, size);
}

uint8_t Archive::ReadByte()
{
    uint8_t v;
    raw_read(&v, 1);
    return v;
}

uint16_t Archive::ReadWord()
{
    uint16_t v;
    raw_read(&v, 2);
    return qFromLittleEndian(v);
}

uint32_t Archive::ReadDWord()
{
    uint32_t v;
    raw_read(&v, 4);
    return qFromLittleEndian(v);
}

int32_t Archive::ReadInt()
{
    return static_cast<int32_t>(ReadDWord());
}

uint64_t Archive::ReadQWord()
{
    uint64_t v;
    raw_read(&v, 8);
    return qFromLittleEndian(v);
}

float Archive::ReadFloat()
{
    return std::bit_cast<float>(ReadDWord());
}

double Archive::ReadDouble()
{
    return std::bit_cast<double>(ReadQWord());
}

QByteArray Archive::ReadBytes(int64_t size)
{
    Require(size);
    // When the device knows its size, Require has already proved the bytes exist, so one
    // allocation is enough. Small reads are allocated at once either way.
    if (Remaining() >= 0 || size <= kReadChunk) {
        QByteArray data(size, Qt::Uninitialized);
        raw_read(data.data(), size);
        return data;
    }
    // On a sequential device the buffer grows by kReadChunk. A claimed 5 MB on a pipe holding 1.5
    // MB allocates 1 MB, then 2 MB, and the second raw_read throws.
    QByteArray data;
    while (data.size() < size) {
        const qsizetype done = data.size();
        const int64_t step = qMin<int64_t>(kReadChunk, size - done);
        data.resize(done + step);
        raw_read(data.data() + done, step);
    }
    return data;
}

void Archive::WriteString(const QString& s)
{
    const uint64_t n = static_cast<uint64_t>(s.size());
    // Strings are always written in the UTF-16 form, starting FF FE FF. The narrow code-page form
    // is only read.
    WriteByte(kByteEscape);
    WriteWord(kUnicodeMarker);
    // A length of 254 fits the single byte. A length of 300 writes 0xFF and then the WORD 0x012C.
    if (n < kByteEscape) {
        WriteByte(static_cast<uint8_t>(n));
    } else {
        WriteByte(kByteEscape);
        // Lengths from 0xFFFE up go on to the DWORD, because a WORD of 0xFFFF would be the escape.
        if (n < kUnicodeMarker) {
            WriteWord(static_cast<uint16_t>(n));
        } else {
            WriteWord(kWordEscape);
            if (n < kDWordEscape) {
                WriteDWord(static_cast<uint32_t>(n));
            } else {
                WriteDWord(kDWordEscape);
                WriteQWord(n);
            }
        }
    }
    // On a little-endian host the QString code units are already UTF-16LE and are written as they
    // are.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        raw_write(s.constData(), s.size() * 2);
    } else {
        // On a big-endian host each code unit is byte-swapped into a temporary buffer first.
        QByteArray le(s.size() * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(s.constData(), s.size(), le.data());
        raw_write(le.constData(), le.size());
    }
}

QString Archive::ReadString()
{
    return ReadString(kMaxStringChars);
}

QString Archive::ReadString(int64_t maxChars)
{
    // The prefix: a byte length, or 0xFF and a WORD. The WORD 0xFFFE instead marks UTF-16 text and
    // is followed by a prefix of the same shape. A WORD 0xFFFF escapes to a DWORD, a DWORD
    // 0xFFFFFFFF to a QWORD.
    const auto wideLength = [this](uint16_t word) -> uint64_t {
        if (word != kWordEscape)
            return word;
        const uint32_t dword = ReadDWord();
        if (dword != kDWordEscape)
            return dword;
        return ReadQWord();
    };
    bool unicode = false;
    // With no escape this first byte is the length in single-byte characters.
    uint64_t n = ReadByte();
    if (n == kByteEscape) {
        const uint16_t word = ReadWord();
        if (word == kUnicodeMarker) {
            unicode = true;
            n = ReadByte();
            if (n == kByteEscape)
                n = wideLength(ReadWord());
        } else {
            n = wideLength(word);
        }
    }

    // The global cap is checked on its own, so a caller that passes a larger maxChars still cannot
    // exceed kMaxStringChars.
    if (n > static_cast<uint64_t>(kMaxStringChars))
        throw ArchiveException(ArchiveException::BadData, "字符串超出了允许的长度");
    if (n > static_cast<uint64_t>(maxChars))
        throw ArchiveException(ArchiveException::BadData,
                               QStringLiteral("文件中的记录过大(%1 个字符，最多 %2 个)")
                                   .arg(n)
                                   .arg(maxChars)
                                   .toUtf8()
                                   .constData());
    const int64_t chars = static_cast<int64_t>(n);
    // Narrow text takes one byte per character in the count and is decoded from code page 936.
    if (!unicode)
        return codepage::fromGbk(ReadBytes(chars));

    // chars is at most kMaxStringChars here, so chars * 2 cannot overflow.
    const QByteArray bytes = ReadBytes(chars * 2);
    QString s(chars, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), chars, s.data());
    return s;
}

void Archive::WriteCount(uint32_t count)
{
    // 0xFFFF itself is the escape, so a count of 0xFFFF or more is written as 0xFFFF followed by a
    // DWORD.
    if (count < kWordEscape) {
        WriteWord(static_cast<uint16_t>(count));
    } else {
        WriteWord(kWordEscape);
        WriteDWord(count);
    }
}

uint32_t Archive::ReadCount()
{
    const uint16_t word = ReadWord();
    if (word != kWordEscape)
        return word;
    return ReadDWord();
}

void Archive::WriteObject(const CObject* object)
{
    if (!object) {
        WriteWord(kNullTag);
        return;
    }

    // An object written before is written again only as a back-reference to its index. The reader
    // resolves it to the same pointer.
    if (const auto it = m_storeMap.constFind(object); it != m_storeMap.cend()) {
        const uint32_t index = it.value();
        if (index < kBigObjectTag) {
            WriteWord(static_cast<uint16_t>(index));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(index);
        }
        return;
    }

    const RuntimeClass* cls = object->GetRuntimeClass();
    if (const auto it = m_storeMap.constFind(cls); it != m_storeMap.cend()) {
        const uint32_t index = it.value();
        if (index < kBigObjectTag) {
            // The index is below 0x7FFF here, so OR-ing in kClassTag leaves the class bit as the
            // only high bit.
            WriteWord(static_cast<uint16_t>(kClassTag | index));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | index);
        }
    } else {
        // The schema and the name length are cut to 16 bits. The class record takes the next index
        // from the counter that objects also use, which keeps the reader's numbering in step.
        const QByteArray name(cls->m_lpszClassName);
        WriteWord(kNewClassTag);
        WriteWord(static_cast<uint16_t>(cls->m_wSchema));
        WriteWord(static_cast<uint16_t>(name.size()));
        WriteBytes(name);
        m_storeMap.insert(cls, nextStoreIndex());
    }

    // The index is taken before the body, so that the body can refer back to its own object.
    m_storeMap.insert(object, nextStoreIndex());
    // Serialize is not const, but in a storing archive it only writes the object out.
    const_cast<CObject*>(object)->Serialize(*this);
}

uint32_t Archive::nextStoreIndex()
{
    // Indexes run from 1 up to kMaxMapCount; 0 is left for the null reference.
    if (m_storeCount >= kMaxMapCount)
        throw ArchiveException(ArchiveException::BadData, "文件中的对象过多");
    return ++m_storeCount;
}

void Archive::checkLoadCount() const
{
    // m_loadMap also holds the null entry, so this passes at a size of kMaxMapCount. The append
    // then adds index kMaxMapCount, the same top index the writer allows.
    if (static_cast<uint64_t>(m_loadMap.size()) > kMaxMapCount)
        throw ArchiveException(ArchiveException::BadData, "文件中的对象过多");
}

const RuntimeClass* Archive::readClassRecord()
{
    const uint16_t schema = ReadWord();
    const uint16_t length = ReadWord();
    // The limit is checked before the name bytes are read, so a huge length allocates nothing.
    if (length >= kMaxClassNameLength)
        throw ArchiveException(ArchiveException::BadClass, "类名过长");
    const QByteArray name = ReadBytes(length);
    const RuntimeClass* cls = RuntimeClass::Find(std::string_view(name.constData(), name.size()));
    if (!cls)
        throw ArchiveException(ArchiveException::BadClass, "未知的类");
    // The schema must match the class's own exactly; no older or newer schema is converted.
    if (schema != cls->m_wSchema)
        throw ArchiveException(ArchiveException::BadSchema, "类的版本不符");
    checkLoadCount();
    // A class record takes an index even though no object is built from it yet, just as the writer
    // counts it.
    m_loadMap.append(LoadEntry{cls, nullptr});
    return cls;
}

CObject* Archive::ReadObject(const RuntimeClass* expectedBase, bool allowBackReference)
{
    const uint16_t tag = ReadWord();
    uint32_t index;
    bool isClass;
    // With the escape tag, the DWORD carries the class bit in its top bit and the index in the
    // rest.
    if (tag == kBigObjectTag) {
        const uint32_t big = ReadDWord();
        isClass = (big & kBigClassTag) != 0;
        index = big & ~kBigClassTag;
    } else {
        isClass = (tag & kClassTag) != 0;
        index = tag & ~kClassTag;
    }

    // With allowBackReference false this also refuses the null reference, index 0, because that
    // check comes first.
    if (!isClass) {
        if (!allowBackReference)
            throw ArchiveException(ArchiveException::BadData, "此处应为新对象，却是对已有对象的引用");
        if (index == 0)
            return nullptr;
        // An entry without an object is either a class entry or an object destroyed after a failed
        // read; neither can be returned as an object.
        if (index >= static_cast<uint32_t>(m_loadMap.size()) || !m_loadMap[index].object)
            throw ArchiveException(ArchiveException::BadIndex, "引用了未读取的对象");
        CObject* object = m_loadMap[index].object;
        if (expectedBase && !object->IsKindOf(expectedBase))
            throw ArchiveException(ArchiveException::BadClass, "对象的类不符合要求");
        return object;
    }

    const RuntimeClass* cls;
    // 0xFFFF has kClassTag set, so it arrives here as a class tag, but it means a new class record
    // follows.
    if (tag == kNewClassTag) {
        cls = readClassRecord();
    } else {
        if (index == 0 || index >= static_cast<uint32_t>(m_loadMap.size()) || !m_loadMap[index].cls)
            throw ArchiveException(ArchiveException::BadIndex, "引用了未读取的类");
        cls = m_loadMap[index].cls;
    }
    if (expectedBase && !cls->IsDerivedFrom(expectedBase))
        throw ArchiveException(ArchiveException::BadClass, "对象的类不符合要求");

    // Each nested new object passes through here, so the depth limit bounds the recursion through
    // Serialize.
    if (m_depth >= kMaxObjectDepth)
        throw ArchiveException(ArchiveException::BadData, "对象嵌套过深");
    std::unique_ptr<CObject> object(cls->CreateObject());
    if (!object)
        throw ArchiveException(ArchiveException::BadClass, "该类无法按名称创建");

    checkLoadCount();
    const qsizetype slot = m_loadMap.size();
    // The slot is appended before Serialize so the body can refer back to its own object, in the
    // order WriteObject numbered it.
    m_loadMap.append(LoadEntry{nullptr, object.get()});
    ++m_depth;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_depth;
        // The object and whatever its body read are destroyed with it: references to them must not
        // resolve any more, while the indexes keep counting as the writer did.
        for (qsizetype i = slot; i < m_loadMap.size(); ++i)
            m_loadMap[i].object = nullptr;
        throw;
    }
    --m_depth;
    // Ownership passes to the caller only after Serialize succeeds; on a throw the unique_ptr
    // deletes the object.
    return object.release();
}
