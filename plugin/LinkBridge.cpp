#include "plugin/LinkBridge.h"

LinkBridge::LinkBridge() = default;

// Members go in reverse order: the filter first, then Link, whose destructor leaves the
// session and joins its threads.
LinkBridge::~LinkBridge() = default;

void LinkBridge::applyEnabled (bool wanted)
{
    applyEnabledTo (link, wanted);
}
