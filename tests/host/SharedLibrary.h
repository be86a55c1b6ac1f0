#pragma once

#include <string>

// The only platform-specific piece of the host: opening a shared library and finding its
// exported functions (dlopen on Linux, LoadLibraryW on Windows).
class SharedLibrary
{
public:
    SharedLibrary() = default;
    ~SharedLibrary();

    SharedLibrary (const SharedLibrary&) = delete;
    SharedLibrary& operator= (const SharedLibrary&) = delete;

    // Path in UTF-8. Returns false and keeps the system's message in lastError() on failure.
    bool open (const std::string& path);
    bool close();

    bool isOpen() const noexcept                 { return handle != nullptr; }
    void* getNativeHandle() const noexcept       { return handle; }
    const std::string& getLastError() const      { return lastError; }

    void* findFunction (const char* name);

    template <typename FunctionType>
    FunctionType findFunctionAs (const char* name)
    {
        return reinterpret_cast<FunctionType> (findFunction (name));
    }

private:
    void* handle = nullptr;
    std::string lastError;
};
