// Photo frames of the sample pages.
#include "products.h"

void AddPhotoFrames(CPageObj&, int) {}

bool WritePhotoMaterials(LibraryWriter&)
{
    return true;
}
