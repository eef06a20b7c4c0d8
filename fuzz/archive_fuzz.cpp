// Feeds arbitrary bytes to the archive readers. Each step reads an operation byte from the stream
// and then that operation's data: a string, a count, numbers, an owned list of nodes, an object
// reference, or a sized byte block. Nodes carry strings, numbers, an owned list of nodes and a
// reference that may point back, so lists nest and references cross.
//
// Besides not crashing or leaking, what was read must survive a round trip: the steps read before
// the stream failed are written back and read again, and must give equal values and the same
// object graph.
#include <QBuffer>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/archive.h"

namespace {

// Tells which objects a reference created: any made during the read of a reference are new.
struct Serial {
    static inline uint64_t s_next = 0;
    const uint64_t m_serial = s_next++;
    virtual ~Serial() = default;
};

// Reads a reference that may point back; a new object is handed to `owner`.
CObject* readReference(Archive& ar, const RuntimeClass* base, std::vector<std::unique_ptr<CObject>>& owner)
{
    const uint64_t before = Serial::s_next;
    CObject* object = ar.ReadObject(base, true);
    const auto* serial = dynamic_cast<const Serial*>(object);
    if (serial && serial->m_serial >= before)
        owner.emplace_back(object);
    return object;
}

class FuzzNode : public CObject, public Serial {
    DECLARE_SERIAL(FuzzNode)
public:
    ~FuzzNode() override { qDeleteAll(m_children); }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_name << m_value << m_weight;
            ar.WriteObjectList(m_children);
            ar.WriteObject(m_link);
        } else {
            ar >> m_name >> m_value >> m_weight;
            ar.ReadOwnedObjectList(m_children, RUNTIME_CLASS(FuzzNode));
            m_link = readReference(ar, nullptr, m_owned);
        }
    }

    QString m_name;
    int32_t m_value = 0;
    double m_weight = 0;
    QList<FuzzNode*> m_children;
    CObject* m_link = nullptr;
    std::vector<std::unique_ptr<CObject>> m_owned;
};

class FuzzLeaf : public FuzzNode {
    DECLARE_SERIAL(FuzzLeaf)
public:
    void Serialize(Archive& ar) override
    {
        FuzzNode::Serialize(ar);
        if (ar.IsStoring())
            ar << m_note;
        else
            ar >> m_note;
    }
    QString m_note;
};

class FuzzOther : public CObject, public Serial {
    DECLARE_SERIAL(FuzzOther)
public:
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    QString m_text;
};

IMPLEMENT_SERIAL(FuzzNode, CObject)
IMPLEMENT_SERIAL(FuzzLeaf, FuzzNode)
IMPLEMENT_SERIAL(FuzzOther, CObject)

const RuntimeClass classFuzzAbstract = {"FuzzAbstract", 0, 0, nullptr, RUNTIME_CLASS(CObject)};

[[maybe_unused]] const bool kRegistered = [] {
    RuntimeClass::Register(RUNTIME_CLASS(FuzzNode));
    RuntimeClass::Register(RUNTIME_CLASS(FuzzLeaf));
    RuntimeClass::Register(RUNTIME_CLASS(FuzzOther));
    RuntimeClass::Register(&classFuzzAbstract);
    return true;
}();

enum Op : uint8_t { OpString, OpCount, OpNumbers, OpNodeList, OpReference, OpNewObject, OpBytes, OpLimit };

struct Step {
    Op op = OpString;
    bool complete = false;
    QString text;
    uint32_t count = 0;
    int32_t integer = 0;
    double number = 0;
    QList<FuzzNode*> list; // owned
    CObject* object = nullptr;
    QByteArray bytes;
};

struct Session {
    std::vector<Step> steps;
    std::vector<std::unique_ptr<CObject>> owned;
    ~Session()
    {
        for (Step& s : steps)
            qDeleteAll(s.list);
    }
};

// Reads steps until the stream fails; returns the cause.
ArchiveException::Cause parse(const QByteArray& data, Session& session)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    try {
        for (;;) {
            const auto op = static_cast<Op>(ar.ReadByte() % OpLimit);
            Step& s = session.steps.emplace_back();
            s.op = op;
            switch (op) {
            case OpString:
                s.text = ar.ReadString();
                break;
            case OpCount:
                s.count = ar.ReadCount();
                break;
            case OpNumbers:
                s.integer = ar.ReadInt();
                s.number = ar.ReadDouble();
                break;
            case OpNodeList:
                ar.ReadOwnedObjectList(s.list, RUNTIME_CLASS(FuzzNode));
                break;
            case OpReference:
                s.object = readReference(ar, RUNTIME_CLASS(FuzzNode), session.owned);
                break;
            case OpNewObject:
                s.object = ar.ReadObject(nullptr, false);
                session.owned.emplace_back(s.object);
                break;
            case OpBytes:
                s.bytes = ar.ReadBytes(ar.ReadDWord());
                break;
            case OpLimit:
                break;
            }
            s.complete = true;
        }
    } catch (const ArchiveException& e) {
        return e.cause();
    }
}

QByteArray write(const Session& session)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    for (const Step& s : session.steps) {
        if (!s.complete)
            break;
        ar.WriteByte(s.op);
        switch (s.op) {
        case OpString:
            ar.WriteString(s.text);
            break;
        case OpCount:
            ar.WriteCount(s.count);
            break;
        case OpNumbers:
            ar.WriteInt(s.integer);
            ar.WriteDouble(s.number);
            break;
        case OpNodeList:
            ar.WriteObjectList(s.list);
            break;
        case OpReference:
        case OpNewObject:
            ar.WriteObject(s.object);
            break;
        case OpBytes:
            ar.WriteDWord(static_cast<uint32_t>(s.bytes.size()));
            ar.WriteBytes(s.bytes);
            break;
        case OpLimit:
            break;
        }
    }
    return buffer.data();
}

// Compares two object graphs read in the same order: an object met again must map to the same
// counterpart.
class GraphCompare {
public:
    bool same(const CObject* a, const CObject* b)
    {
        if (!a || !b)
            return a == b;
        const auto known = m_forward.find(a);
        if (known != m_forward.end())
            return known->second == b;
        if (m_backward.count(b) || a->GetRuntimeClass() != b->GetRuntimeClass())
            return false;
        m_forward[a] = b;
        m_backward[b] = a;
        if (const auto* na = dynamic_cast<const FuzzNode*>(a)) {
            const auto* nb = static_cast<const FuzzNode*>(b);
            if (na->m_name != nb->m_name || na->m_value != nb->m_value ||
                std::bit_cast<uint64_t>(na->m_weight) != std::bit_cast<uint64_t>(nb->m_weight) ||
                !sameLists(na->m_children, nb->m_children) || !same(na->m_link, nb->m_link))
                return false;
            if (const auto* la = dynamic_cast<const FuzzLeaf*>(a))
                return la->m_note == static_cast<const FuzzLeaf*>(b)->m_note;
            return true;
        }
        if (const auto* oa = dynamic_cast<const FuzzOther*>(a))
            return oa->m_text == static_cast<const FuzzOther*>(b)->m_text;
        return false;
    }

    bool sameLists(const QList<FuzzNode*>& a, const QList<FuzzNode*>& b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!same(a[i], b[i]))
                return false;
        }
        return true;
    }

private:
    std::map<const CObject*, const CObject*> m_forward;
    std::map<const CObject*, const CObject*> m_backward;
};

bool sameSteps(const Step& a, const Step& b, GraphCompare& graph)
{
    return a.op == b.op && a.text == b.text && a.count == b.count && a.integer == b.integer &&
           std::bit_cast<uint64_t>(a.number) == std::bit_cast<uint64_t>(b.number) && a.bytes == b.bytes &&
           graph.sameLists(a.list, b.list) && graph.same(a.object, b.object);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session first;
    parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), first);

    // The steps written back end where the stream ends, so reading them fails only for lack of a
    // next operation.
    const QByteArray again = write(first);
    Session second;
    if (parse(again, second) != ArchiveException::EndOfFile)
        abort();
    size_t complete = 0;
    while (complete < first.steps.size() && first.steps[complete].complete)
        ++complete;
    if (second.steps.size() != complete)
        abort();
    GraphCompare graph;
    for (size_t i = 0; i < complete; ++i) {
        if (!sameSteps(first.steps[i], second.steps[i], graph))
            abort();
    }
    return 0;
}
