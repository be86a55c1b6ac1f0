#include "tests/host/X11HostWindow.h"

#include <X11/Xlib.h>

namespace
{
Display* asDisplay (void* d) noexcept   { return static_cast<Display*> (d); }
}

X11HostWindow::X11HostWindow (int width, int height)
{
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    display = d;
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0,
                                  static_cast<unsigned> (width), static_cast<unsigned> (height),
                                  0, BlackPixel (d, DefaultScreen (d)), BlackPixel (d, DefaultScreen (d)));
    XMapWindow (d, window);
    XSync (d, False);
}

X11HostWindow::~X11HostWindow()
{
    if (display == nullptr)
        return;

    XDestroyWindow (asDisplay (display), window);
    XCloseDisplay (asDisplay (display));
}

std::vector<X11HostWindow::Child> X11HostWindow::getChildren() const
{
    std::vector<Child> result;

    if (display == nullptr)
        return result;

    auto* d = asDisplay (display);
    XSync (d, False);

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return result;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (d, children[i], &attributes) != 0)
            result.push_back ({ children[i], attributes.width, attributes.height, attributes.map_state == IsViewable });
    }

    if (children != nullptr)
        XFree (children);

    return result;
}
