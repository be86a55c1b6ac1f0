#pragma once

#include <pluginterfaces/vst/ivstevents.h>

#include <atomic>
#include <vector>

// The events of one block as the host passes them to process.
// Destroyed by its own release(), never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class EventList : public Steinberg::Vst::IEventList
{
public:
    EventList() = default;
    virtual ~EventList() = default;

    static Steinberg::Vst::Event makeNoteOn (Steinberg::int32 sampleOffset, Steinberg::int16 channel,
                                             Steinberg::int16 pitch, float velocity);
    static Steinberg::Vst::Event makeNoteOff (Steinberg::int32 sampleOffset, Steinberg::int16 channel,
                                              Steinberg::int16 pitch);

    void clear()    { events.clear(); }

    Steinberg::int32 PLUGIN_API getEventCount() override;
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    std::vector<Steinberg::Vst::Event> events;
    std::atomic<Steinberg::uint32> refCount { 1 };
};
#pragma GCC diagnostic pop
