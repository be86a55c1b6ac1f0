/*
 * Builds single note events and keeps a block's events in the order they were added, which is the
 * order getEvent returns them by index.
 */
#include "tests/host/EventList.h"

using namespace Steinberg;

Vst::Event EventList::makeNoteOn (int32 sampleOffset, int16 channel, int16 pitch, float velocity)
{
    Vst::Event e {};
    e.busIndex = 0;
    e.sampleOffset = sampleOffset;
    e.type = Vst::Event::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = -1;
    return e;
}

Vst::Event EventList::makeNoteOff (int32 sampleOffset, int16 channel, int16 pitch)
{
    Vst::Event e {};
    e.busIndex = 0;
    e.sampleOffset = sampleOffset;
    e.type = Vst::Event::kNoteOffEvent;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.noteId = -1;
    return e;
}

int32 PLUGIN_API EventList::getEventCount()
{
    return static_cast<int32> (events.size());
}

tresult PLUGIN_API EventList::getEvent (int32 index, Vst::Event& e)
{
    // Refuses negative and past-the-end indices, for example index 2 of a two-event list, and
    // leaves e untouched.
    if (index < 0 || index >= getEventCount())
        return kInvalidArgument;

    e = events[static_cast<size_t> (index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent (Vst::Event& e)
{
    // Duplicates are kept; the list never refuses an event.
    events.push_back (e);
    return kResultOk;
}
