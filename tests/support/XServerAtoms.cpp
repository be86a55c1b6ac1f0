#include "support/XServerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace
{
    Display* keptOpen = nullptr;
}

void XServerAtoms::prepare()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                        "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL" })
        XInternAtom (display, name, False);

    // Kept open for the life of the process: a bare X server forgets its atoms when its last
    // client disconnects.
    XSync (display, False);
    keptOpen = display;
    std::atexit ([] { XCloseDisplay (keptOpen); });
}
