// The two descriptor functions that touch the archive, apart so that the rest builds without it.
#include "platform/archive.h"
#include "platform/descriptor.h"

void DescriptorWriter::Write(Archive& ar) const
{
    ar.WriteString(Text());
}

bool DescriptorReader::Read(Archive& ar, const QString& root)
{
    return Parse(ar.ReadString(), root);
}
