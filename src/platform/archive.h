#pragma once
// The little-endian archive that every file of the program is built from: primitives, archive
// strings, element counts and object references with the shared class/object index.
//
// Every size read from the stream is checked against the bytes that remain before anything is
// allocated; a bad or truncated stream raises ArchiveException and never crashes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>
#include <stdexcept>

#include "platform/runtimeclass.h"

class QIODevice;

class ArchiveException : public std::runtime_error {
public:
    enum Cause {
        Generic,
        EndOfFile,   // fewer bytes remain than the stream claims
        BadIndex,    // an object or class index that was never assigned, or of the wrong kind
        BadClass,    // unknown class name, or a class not derived from the expected base
        BadSchema,   // schema other than the class's own
        BadData,     // a size beyond sane limits, a refused reference, a device error
    };
    ArchiveException(Cause cause, const char* what) : std::runtime_error(what), m_cause(cause) {}
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

class Archive {
public:
    enum Mode { Store, Load };

    /// The device must be open in the matching direction; the archive does not own it.
    Archive(QIODevice* device, Mode mode);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_mode == Store; }
    bool IsLoading() const { return m_mode == Load; }
    QIODevice* device() const { return m_device; }

    // Primitives, little-endian.
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void WriteInt(int32_t v);
    void WriteQWord(uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBytes(const char* data, int64_t size);
    void WriteBytes(const QByteArray& data) { WriteBytes(data.constData(), data.size()); }

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    int32_t ReadInt();
    uint64_t ReadQWord();
    float ReadFloat();
    double ReadDouble();
    /// Reads exactly `size` bytes; raises EndOfFile when fewer remain (checked before allocating).
    QByteArray ReadBytes(int64_t size);

    /// Bytes left to read, or -1 when the device cannot tell.
    int64_t Remaining() const;
    /// True when every byte of the device has been read (a device that cannot tell counts as done).
    bool AtEnd() const { return Remaining() <= 0; }

    /// Notes damage that the readers step over without an error: a descriptor string that is not
    /// well formed or lacks its root. What was read stays; the code that opens the file decides
    /// whether to report it. The first note is kept.
    void NoteDamage(const char* what);
    bool IsDamaged() const { return !m_damage.isEmpty(); }
    /// Marks that a reader refused the rest of the stream on purpose and has told the user (an album
    /// of another program): the bytes it left are then not taken for damage.
    void SetRefused() { m_refused = true; }
    bool IsRefused() const { return m_refused; }
    /// The first note, or an empty string.
    QString Damage() const { return m_damage; }
    /// Raises EndOfFile unless at least `size` bytes remain (when the device can tell).
    void Require(int64_t size) const;

    /// Writes the UTF-16 form: FF FE FF, the length escapes, then UTF-16LE code units.
    void WriteString(const QString& s);
    /// Reads either form: UTF-16 after the FF FE FF marker, else single-byte code page 936 text.
    QString ReadString();
    /// The same for a string whose role allows at most `maxChars` characters: a longer one raises
    /// BadData before its characters are read.
    QString ReadString(int64_t maxChars);

    /// Element count of a list: a WORD, or 0xFFFF and a DWORD.
    void WriteCount(uint32_t count);
    uint32_t ReadCount();

    /// Writes an object reference: null, a back-reference, or the class tag and the object's body.
    void WriteObject(const CObject* object);
    /// Reads an object reference. A new object is created by class name and read by its Serialize;
    /// the caller owns it. Raises BadClass when it is not `expectedBase` or derived from it.
    /// `allowBackReference` false refuses references to objects read before (owned lists) and null.
    CObject* ReadObject(const RuntimeClass* expectedBase, bool allowBackReference = true);

    /// Writes a list as its count and one reference per element.
    template <class T> void WriteObjectList(const QList<T*>& list)
    {
        WriteCount(static_cast<uint32_t>(list.size()));
        for (const T* o : list)
            WriteObject(o);
    }
    /// Reads an owned list: appends each new object to `list` as it is read (the caller owns them,
    /// also when a later element raises). Nulls and back-references are refused.
    template <class T> void ReadOwnedObjectList(QList<T*>& list, const RuntimeClass* expectedBase)
    {
        const uint32_t count = ReadCount();
        // Every element takes at least one WORD, so a count larger than that is a lie.
        Require(static_cast<int64_t>(count) * 2);
        for (uint32_t i = 0; i < count; ++i)
            list.append(static_cast<T*>(ReadObject(expectedBase, false)));
    }

    Archive& operator<<(int32_t v) { WriteInt(v); return *this; }
    Archive& operator<<(uint32_t v) { WriteDWord(v); return *this; }
    Archive& operator<<(uint16_t v) { WriteWord(v); return *this; }
    Archive& operator<<(uint8_t v) { WriteByte(v); return *this; }
    Archive& operator<<(float v) { WriteFloat(v); return *this; }
    Archive& operator<<(double v) { WriteDouble(v); return *this; }
    Archive& operator<<(const QString& v) { WriteString(v); return *this; }
    Archive& operator>>(int32_t& v) { v = ReadInt(); return *this; }
    Archive& operator>>(uint32_t& v) { v = ReadDWord(); return *this; }
    Archive& operator>>(uint16_t& v) { v = ReadWord(); return *this; }
    Archive& operator>>(uint8_t& v) { v = ReadByte(); return *this; }
    Archive& operator>>(float& v) { v = ReadFloat(); return *this; }
    Archive& operator>>(double& v) { v = ReadDouble(); return *this; }
    Archive& operator>>(QString& v) { v = ReadString(); return *this; }

    /// Largest string, in characters, that a reader accepts.
    static constexpr int64_t kMaxStringChars = 64 * 1024 * 1024;
    /// Largest number of classes and objects one archive may index.
    static constexpr uint32_t kMaxMapCount = 0x3FFFFFFE;
    /// Deepest nesting of new objects inside the bodies of other new objects that a reader accepts.
    static constexpr int kMaxObjectDepth = 256;

private:
    void raw_write(const void* data, int64_t size);
    void raw_read(void* data, int64_t size);
    uint32_t nextStoreIndex();
    void checkLoadCount() const;
    const RuntimeClass* readClassRecord();

    QIODevice* m_device;
    Mode m_mode;
    // Storing: index of each class record and object written so far (one counter from 1).
    QHash<const void*, uint32_t> m_storeMap;
    uint32_t m_storeCount = 0;
    // Loading: entry i is the class or object with index i (entry 0 is the null reference). A class
    // entry has only `cls`, an object entry only `object`; an entry with neither is an object that
    // was destroyed when reading its body failed.
    struct LoadEntry {
        const RuntimeClass* cls = nullptr;
        CObject* object = nullptr;
    };
    QVector<LoadEntry> m_loadMap;
    int m_depth = 0; // new objects whose bodies are being read
    QString m_damage;
    bool m_refused = false;
};
