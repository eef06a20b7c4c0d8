// Decorations of the sample pages.
#include "products.h"

void AddDecorations(CPageObj&, int) {}

bool WriteDecorationMaterials(LibraryWriter&)
{
    return true;
}
