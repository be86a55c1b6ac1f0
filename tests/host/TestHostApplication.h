#pragma once

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <atomic>

// The host context handed to the factory, the component and the controller.
// Destroyed by its own release(), never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TestHostApplication : public Steinberg::Vst::IHostApplication
{
public:
    TestHostApplication() = default;
    virtual ~TestHostApplication() = default;

    static constexpr const char* name = "Vemra Test Host";

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 nameOut) override;

    // Messages between component and controller go directly through their connection points,
    // so this host offers no objects of its own.
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    int getNameRequests() const noexcept    { return nameRequests; }

private:
    std::atomic<Steinberg::uint32> refCount { 1 };
    std::atomic<int> nameRequests { 0 };
};
#pragma GCC diagnostic pop
