#pragma once

#include "tests/host/SharedLibrary.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>

#include <string>

// A loaded VST 3 module, entered and left through its platform entry points the way hosts do:
// ModuleEntry/ModuleExit on Linux, InitDll/ExitDll on Windows, GetPluginFactory in between.
class Vst3Module
{
public:
    Vst3Module() = default;
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    // The built plug-in's module file; the environment variable VEMRA_VST3_MODULE overrides it
    // (a Windows build run under Wine gets its path that way).
    static std::string getDefaultModulePath();

    bool load (const std::string& modulePath);

    // Leaves the module through its exit function and unloads it; false if either fails.
    bool unload();

    bool isLoaded() const noexcept          { return library.isOpen(); }
    const std::string& getLastError() const { return lastError; }

    // One call of the module's GetPluginFactory; the returned reference belongs to the caller.
    Steinberg::IPluginFactory* callGetPluginFactory();

    // The same, wrapped so the reference is released when the pointer goes.
    Steinberg::IPtr<Steinberg::IPluginFactory> getFactory();

private:
    SharedLibrary library;
    bool entered = false;
    std::string lastError;
};
