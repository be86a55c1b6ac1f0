/*
 * Opens its own X display connection with a black, mapped top-level window, then answers questions
 * about it over that connection: its child windows, its pixels, and XTEST pointer input converted
 * to root coordinates. The display is kept as void* so the header needs no Xlib, and asDisplay
 * casts it back. If the display cannot be opened, display stays null and every query returns empty
 * or false. Most calls end or begin with XSync, so earlier requests have been processed before
 * results are read or the call returns.
 */
#include "tests/host/X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
Display* asDisplay (void* d) noexcept   { return static_cast<Display*> (d); }

// Where an 8-bit channel sits in a pixel value; -1 for any other mask.
int channelShift (unsigned long mask) noexcept
{
    // Only a contiguous 8-bit mask matches: 0xff0000 gives 16, while a 5-bit mask such as 0xf800
    // gives -1.
    for (int shift = 0; shift < 32; ++shift)
        if (mask == (0xfful << shift))
            return shift;

    return -1;
}
}

X11HostWindow::X11HostWindow (int width, int height)
{
    // A null name opens the display named by the environment.
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    display = d;
    // Border width 0, with black border and background.
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0,
                                  static_cast<unsigned> (width), static_cast<unsigned> (height),
                                  0, BlackPixel (d, DefaultScreen (d)), BlackPixel (d, DefaultScreen (d)));
    XMapWindow (d, window);
    // Waits until creation and mapping have been processed before the constructor returns.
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
    // As in takeScreenshot, the round trip orders this query after requests already queued by
    // other clients.
    XSync (d, False);

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // A zero status means the query failed, and the result stays empty.
    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return result;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        // A child that vanished between the tree query and this call fails here and is skipped.
        if (XGetWindowAttributes (d, children[i], &attributes) != 0)
            result.push_back ({ children[i], attributes.width, attributes.height, attributes.map_state == IsViewable });
    }

    // Xlib allocated the array, so XFree releases it.
    if (children != nullptr)
        XFree (children);

    return result;
}

Screenshot X11HostWindow::takeScreenshot() const
{
    if (display == nullptr)
        return {};

    auto* d = asDisplay (display);

    // Other clients' drawing (the plug-in has a connection of its own) is already in the
    // server's queue; the round trip makes sure this one's reading comes after it.
    XSync (d, False);

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (d, window, &attributes) == 0)
        return {};

    // The whole window from (0, 0), all planes, in ZPixmap format so XGetPixel returns packed
    // values.
    auto* image = XGetImage (d, window, 0, 0, static_cast<unsigned> (attributes.width),
                             static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    const int redShift = channelShift (image->red_mask);
    const int greenShift = channelShift (image->green_mask);
    const int blueShift = channelShift (image->blue_mask);

    Screenshot shot;

    // If any channel is not exactly 8 bits the default, empty Screenshot is returned, but the
    // image is still freed below.
    if (redShift >= 0 && greenShift >= 0 && blueShift >= 0)
    {
        shot = Screenshot (attributes.width, attributes.height);

        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                // With shifts 16, 8 and 0, pixel 0x336699 gives red 51, green 102 and blue 153.
                shot.setPixel (x, y, { static_cast<int> ((pixel >> redShift) & 0xff),
                                       static_cast<int> ((pixel >> greenShift) & 0xff),
                                       static_cast<int> ((pixel >> blueShift) & 0xff) });
            }
    }

    XDestroyImage (image);
    return shot;
}

bool X11HostWindow::canMovePointer() const
{
    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Only whether the extension exists matters; the version and bases are ignored.
    return XTestQueryExtension (asDisplay (display), &eventBase, &errorBase, &major, &minor) != 0;
}

bool X11HostWindow::movePointerTo (int x, int y)
{
    if (! canMovePointer())
        return false;

    auto* d = asDisplay (display);
    int rootX = 0, rootY = 0;
    Window child = 0;

    // XTEST motion uses root coordinates, so window-relative ones are translated first; this fails
    // when the windows are on different screens.
    if (XTranslateCoordinates (d, window, DefaultRootWindow (d), x, y, &rootX, &rootY, &child) == 0)
        return false;

    // CurrentTime sends the motion without delay.
    XTestFakeMotionEvent (d, DefaultScreen (d), rootX, rootY, CurrentTime);
    XSync (d, False);
    return true;
}

bool X11HostWindow::clickButton (unsigned int button)
{
    if (! canMovePointer())
        return false;

    auto* d = asDisplay (display);
    // Press then release at wherever the pointer is now, so movePointerTo has to come first to aim
    // the click.
    XTestFakeButtonEvent (d, button, True, CurrentTime);
    XTestFakeButtonEvent (d, button, False, CurrentTime);
    // Waits until the server has handled both events before returning.
    XSync (d, False);
    return true;
}
