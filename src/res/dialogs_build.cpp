// Dialog template of the build progress dialog.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> buildDialogs()
{
    return {};
}

} // namespace res
