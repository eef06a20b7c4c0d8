// Dialog templates of the sheet composer, the print-all options and the print and export progress dialogs.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> printDialogs()
{
    return {};
}

} // namespace res
