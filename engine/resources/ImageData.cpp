#include "engine/resources/ImageData.h"

void FreeImageData(ImageData* image)
{
    delete[] image->delays;
    if (!(image->flags & IMAGE_GLOBAL_PALETTE))
        delete[] image->palette;
    delete[] image->pixels;
    *image = ImageData {};
}
