/*
 * Declares the host's event list: static helpers build note-on and note-off events on bus 0, and a
 * vector holds one block's events until clear() empties it for the next block.
 */
#pragma once

#include "tests/host/HostObject.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <vector>

// The events of one block as the host passes them to process.
class EventList : public HostObject<Steinberg::Vst::IEventList>
{
public:
    EventList() = default;

    static Steinberg::Vst::Event makeNoteOn (Steinberg::int32 sampleOffset, Steinberg::int16 channel,
                                             Steinberg::int16 pitch, float velocity);
    static Steinberg::Vst::Event makeNoteOff (Steinberg::int32 sampleOffset, Steinberg::int16 channel,
                                              Steinberg::int16 pitch);

    void clear()    { events.clear(); }

    Steinberg::int32 PLUGIN_API getEventCount() override;
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override;

private:
    // Copies of the events, in the order addEvent received them.
    std::vector<Steinberg::Vst::Event> events;
};
