// Dialog templates of the photo pool, adjust, colour and shadow panels.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> objectPanelDialogs()
{
    return {};
}

} // namespace res
