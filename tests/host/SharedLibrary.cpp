/*
 * Wraps the platform's dynamic loader behind one interface. open() first releases any library
 * already held, then loads the path and keeps the system's error text when loading fails.
 * findFunction() looks up an exported symbol in the held library, and close() releases it and
 * clears the handle; the destructor runs close(). On Windows the UTF-8 path is widened before
 * LoadLibraryW, while dlopen takes it as it is.
 */
#include "tests/host/SharedLibrary.h"

#if defined (_WIN32)
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

SharedLibrary::~SharedLibrary()
{
    // close() on an empty handle does nothing and returns true, so destroying a never-opened
    // object is harmless.
    close();
}

#if defined (_WIN32)

static std::wstring toWide (const std::string& utf8)
{
    if (utf8.empty())
        return {};

    // The first call passes no buffer, so it only returns how many wide characters are needed; the
    // second call fills a string of exactly that length.
    const auto length = MultiByteToWideChar (CP_UTF8, 0, utf8.data(), (int) utf8.size(), nullptr, 0);
    std::wstring wide ((size_t) length, L'\0');
    MultiByteToWideChar (CP_UTF8, 0, utf8.data(), (int) utf8.size(), wide.data(), length);
    return wide;
}

static std::string describeLastError()
{
    return "Windows error " + std::to_string ((unsigned long) GetLastError());
}

bool SharedLibrary::open (const std::string& path)
{
    close();
    handle = reinterpret_cast<void*> (LoadLibraryW (toWide (path).c_str()));

    if (handle == nullptr)
        lastError = describeLastError();

    return handle != nullptr;
}

bool SharedLibrary::close()
{
    if (handle == nullptr)
        return true;

    const auto ok = FreeLibrary (reinterpret_cast<HMODULE> (handle)) != 0;
    // The handle is cleared even when freeing fails, so a later close() or findFunction() never
    // touches the released module.
    handle = nullptr;
    return ok;
}

void* SharedLibrary::findFunction (const char* name)
{
    if (handle == nullptr)
        return nullptr;

    return reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), name));
}

#else

bool SharedLibrary::open (const std::string& path)
{
    close();
    // Local binding, as hosts do: the plug-in's own copies of its libraries stay its own.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        if (const auto* message = dlerror())
            lastError = message;

    return handle != nullptr;
}

bool SharedLibrary::close()
{
    if (handle == nullptr)
        return true;

    const auto ok = dlclose (handle) == 0;
    handle = nullptr;
    return ok;
}

void* SharedLibrary::findFunction (const char* name)
{
    if (handle == nullptr)
        return nullptr;

    return dlsym (handle, name);
}

#endif
