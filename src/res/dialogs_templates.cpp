// Dialog templates of the template category dialogs.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> templateDialogs()
{
    return {};
}

} // namespace res
