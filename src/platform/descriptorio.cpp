// The two descriptor functions that touch the archive, apart so that the rest builds without it.
#include "platform/archive.h"
#include "platform/descriptor.h"

void DescriptorWriter::Write(Archive& ar) const
{
    ar.WriteString(Text());
}

bool DescriptorReader::Read(Archive& ar, const QString& root)
{
    // The program writes every descriptor well formed and with its root: anything else was changed
    // after it was written. The readers go on as the file format says; the archive keeps the note.
    // A descriptor far larger than any the program writes is refused before it is parsed.
    const bool found = Parse(ar.ReadString(xmllimits::kDescriptorChars), root);
    if (!found)
        ar.NoteDamage("记录缺少根元素");
    else if (!m_doc.IsWellFormed())
        ar.NoteDamage("记录的格式不正确");
    return found;
}
