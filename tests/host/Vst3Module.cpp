/*
 * Loads a VST 3 plug-in binary through SharedLibrary, runs its platform entry function, checks
 * that it exports GetPluginFactory, and on teardown runs the exit function before closing the
 * library. load always unloads whatever was open first, so one object can be reused for several
 * paths, and each failing step leaves the library closed with a message in lastError. The entered
 * flag records that the entry function succeeded, so unload calls the exit function only in that
 * case.
 */
#include "tests/host/Vst3Module.h"

#include <cstdlib>

namespace
{
using GetFactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*)();

#if defined (_WIN32)
using EnterFunction = bool (PLUGIN_API*)();
using ExitFunction  = bool (PLUGIN_API*)();
constexpr const char* enterFunctionName = "InitDll";
constexpr const char* exitFunctionName  = "ExitDll";
#else
using EnterFunction = bool (PLUGIN_API*) (void*);
using ExitFunction  = bool (PLUGIN_API*)();
constexpr const char* enterFunctionName = "ModuleEntry";
constexpr const char* exitFunctionName  = "ModuleExit";
#endif
}

// Unloading here means the module's exit function runs before its code is unmapped.
Vst3Module::~Vst3Module()
{
    unload();
}

std::string Vst3Module::getDefaultModulePath()
{
    // A variable that is set but empty falls through to the compiled-in path.
    if (const auto* fromEnvironment = std::getenv ("VEMRA_VST3_MODULE"))
        if (*fromEnvironment != 0)
            return fromEnvironment;

   #ifdef VEMRA_VST3_MODULE_PATH
    return VEMRA_VST3_MODULE_PATH;
   #else
    // With neither source set the result is empty, which load rejects with "no module path".
    return {};
   #endif
}

bool Vst3Module::load (const std::string& modulePath)
{
    // Any module already open is left and closed before the new one is opened.
    unload();
    lastError.clear();

    // An empty name would give the host program itself.
    if (modulePath.empty())
    {
        lastError = "no module path";
        return false;
    }

    if (! library.open (modulePath))
    {
        lastError = "cannot load " + modulePath + ": " + library.getLastError();
        return false;
    }

    // Windows modules may leave InitDll out; a Linux module must have ModuleEntry.
    if (auto enter = library.findFunctionAs<EnterFunction> (enterFunctionName))
    {
       #if defined (_WIN32)
        const auto ok = enter();
       #else
        // Outside Windows the entry function receives the native library handle.
        const auto ok = enter (library.getNativeHandle());
       #endif

        if (! ok)
        {
            lastError = std::string (enterFunctionName) + " failed";
            // Closed directly, not through unload, because the failed entry must not be paired
            // with an exit call.
            library.close();
            return false;
        }

        entered = true;
    }
   #if ! defined (_WIN32)
    else
    {
        lastError = "the module exports no ModuleEntry";
        library.close();
        return false;
    }
   #endif

    if (library.findFunction ("GetPluginFactory") == nullptr)
    {
        lastError = "the module exports no GetPluginFactory";
        // unload rather than close, since the module was entered and its exit function has to run.
        unload();
        return false;
    }

    return true;
}

bool Vst3Module::unload()
{
    if (! library.isOpen())
        return true;

    bool ok = true;

    // Exit runs only after a successful entry; a module without an exit function still counts as
    // success.
    if (entered)
        if (auto exit = library.findFunctionAs<ExitFunction> (exitFunctionName))
            ok = exit();

    entered = false;
    // The library is closed even when exit failed; the result is false if either step failed.
    return library.close() && ok;
}

Steinberg::IPluginFactory* Vst3Module::callGetPluginFactory()
{
    if (auto getFactoryFunction = library.findFunctionAs<GetFactoryFunction> ("GetPluginFactory"))
        return getFactoryFunction();

    return nullptr;
}

Steinberg::IPtr<Steinberg::IPluginFactory> Vst3Module::getFactory()
{
    // owned adopts the reference GetPluginFactory returned without adding another, so the single
    // release happens when the IPtr goes.
    return Steinberg::owned (callGetPluginFactory());
}
