// Dialog templates of the page dialogs.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> pageDialogs()
{
    return {};
}

} // namespace res
