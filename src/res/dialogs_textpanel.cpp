// Dialog templates of the text panel and its fill type and texture pickers.
#include "res/dialogresource.h"

namespace res {

std::vector<DialogResource> textPanelDialogs()
{
    return {};
}

} // namespace res
