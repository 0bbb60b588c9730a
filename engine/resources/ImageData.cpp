#include "engine/resources/ImageData.h"

using namespace vinq::res;

void FreeImageData(ImageData* image)
{
    delete[] image->delays;
    if (!(image->flags & IMAGE_GLOBAL_PALETTE))
        delete[] image->palette;
    delete[] image->pixels;
    *image = ImageData {};
}
