#pragma once

// A bare Xvfb has no window manager, so the window-manager atoms JUCE looks up (without
// creating them) are missing and JUCE's first window fails with BadAtom. Real desktops always
// have them; the tests create them once before JUCE opens the display.
struct XServerAtoms
{
    static void prepare();
};
