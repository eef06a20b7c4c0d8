// Photo frames of the sample pages.
#include "products.h"

void AddPhotoFrames(CPageObj&, int) {}
