#pragma once

#include <pluginterfaces/base/funknown.h>

#include <atomic>

// What every object the host hands the plug-in shares: a reference count that deletes the
// object at zero, and queryInterface answering FUnknown and the listed interfaces. The object
// starts with one reference, the creator's (Steinberg::owned takes it over).
// Destroyed by its own release(), never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename FirstInterface, typename... OtherInterfaces>
class HostObject : public FirstInterface, public OtherInterfaces...
{
public:
    HostObject() = default;
    virtual ~HostObject() = default;

    HostObject (const HostObject&) = delete;
    HostObject& operator= (const HostObject&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override
    {
        // FUnknown comes through the first interface, as each listed one derives from it.
        void* found = Steinberg::FUnknownPrivate::iidEqual (queriedIid, Steinberg::FUnknown::iid)
                          ? static_cast<Steinberg::FUnknown*> (static_cast<FirstInterface*> (this))
                          : nullptr;

        found = found != nullptr ? found : interfaceFor<FirstInterface> (queriedIid);
        ((found = found != nullptr ? found : interfaceFor<OtherInterfaces> (queriedIid)), ...);

        *obj = found;

        if (found == nullptr)
            return Steinberg::kNoInterface;

        addRef();
        return Steinberg::kResultOk;
    }

    Steinberg::uint32 PLUGIN_API addRef() override
    {
        return ++refCount;
    }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;

        if (remaining == 0)
            delete this;

        return remaining;
    }

private:
    template <typename Interface>
    void* interfaceFor (const Steinberg::TUID queriedIid)
    {
        return Steinberg::FUnknownPrivate::iidEqual (queriedIid, Interface::iid) ? static_cast<Interface*> (this) : nullptr;
    }

    std::atomic<Steinberg::uint32> refCount { 1 };
};
#pragma GCC diagnostic pop
