#pragma once

#include "tests/host/Screenshot.h"

#include <cstdint>
#include <vector>

// A top-level X11 window of the host that a plug-in editor embeds itself into.
class X11HostWindow
{
public:
    struct Child
    {
        unsigned long window;
        int width, height;
        bool viewable;
    };

    X11HostWindow (int width, int height);
    ~X11HostWindow();

    X11HostWindow (const X11HostWindow&) = delete;
    X11HostWindow& operator= (const X11HostWindow&) = delete;

    bool isOpen() const noexcept                    { return display != nullptr; }
    unsigned long getWindowId() const noexcept      { return window; }

    // The windows embedded directly in this one, as the X server sees them now.
    std::vector<Child> getChildren() const;

    // What the window shows now, embedded windows included, once the server has carried out
    // every request sent so far. Empty unless the screen has 8 bits per colour channel.
    Screenshot takeScreenshot() const;

    // Real pointer input through the server's XTEST extension, as a user's mouse gives it: the
    // server moves the pointer and sends the crossing, motion and button events to whichever
    // window is under it. Coordinates are relative to this window. False without XTEST.
    bool canMovePointer() const;
    bool movePointerTo (int x, int y);
    bool clickButton (unsigned int button);

private:
    void* display = nullptr;
    unsigned long window = 0;
};
