// Dialog templates of the material and template panels.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> materialPanelDialogs()
{
    return {};
}

} // namespace res
