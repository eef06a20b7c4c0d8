// Dialog templates of the new-design wizard, its pages and the kind chooser.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> wizardDialogs()
{
    return {};
}

} // namespace res
