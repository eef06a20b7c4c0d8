// The signature-table scan of the face list over arbitrary font data: the header and the table
// directory come from files, so every offset, count and length in them may be anything. The data
// is exactly `size` bytes long, so a read past its end shows as an address error.
#include <cstddef>
#include <cstdint>

#include "panels/fontfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fontfiles::FontDataHasDsigTable(data, static_cast<qint64>(size));
    return 0;
}
