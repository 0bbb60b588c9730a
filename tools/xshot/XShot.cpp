// xshot <file.png>: saves the whole screen of the X display ($DISPLAY) as a PNG. With the SDL
// backend's window at the top left of an Xvfb screen this is a screenshot of the desktop.
#include "platform/display/Surface.h"
#include "platform/display/SurfacePng.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

using vinq::display::Surface;
using vinq::display::WriteSurfacePng;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xshot <file.png>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xshot: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        std::fprintf(stderr, "xshot: cannot read the screen\n");
        return 1;
    }
    Surface shot(attributes.width, attributes.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            uint32_t r = static_cast<uint32_t>((p & image->red_mask) * 255 / image->red_mask);
            uint32_t g = static_cast<uint32_t>((p & image->green_mask) * 255 / image->green_mask);
            uint32_t b = static_cast<uint32_t>((p & image->blue_mask) * 255 / image->blue_mask);
            shot.Row(y)[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!WriteSurfacePng(shot, argv[1])) {
        std::fprintf(stderr, "xshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
