/*
 * Replaces the C allocation functions and every global operator new and delete, so that each
 * allocation goes to glibc's internal entry points after note() adds one to a per-thread counter,
 * but only while that thread is armed. arm() zeroes and arms the counter, and disarm() stops
 * counting and returns the total, so the two are called in pairs on one thread. Deallocations go
 * straight to __libc_free and are never counted. Since both flags are thread_local, other threads
 * never change the count.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C"
{
    // glibc's internal allocator entry points; the replacements below forward to these, so they
    // never call back into themselves.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Plain thread-locals of the executable itself: reading them never allocates.
    thread_local bool armed = false;
    thread_local long allocations = 0;

    // Called before the allocation is tried, so failed requests are counted too.
    inline void note() noexcept
    {
        if (armed)
            ++allocations;
    }

    void* allocateOrThrow (std::size_t size)
    {
        note();

        // A zero-byte request is made 1 byte so that operator new still returns a distinct
        // non-null pointer, e.g. for new char[0].
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;

        // A null result becomes bad_alloc, the throwing operator new contract; no new_handler is
        // tried.
        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        note();

        // The alignment enum is turned into its byte count for memalign.
        if (auto* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

void AllocationCounter::arm() noexcept
{
    // Zeroed before arming, so a count left from an earlier scope never carries over.
    allocations = 0;
    armed = true;
}

long AllocationCounter::disarm() noexcept
{
    // Disarmed before the read, so whatever the caller allocates afterwards (for example the
    // test's reporting) does not change the result.
    armed = false;
    return allocations;
}

// The C allocator, as glibc lets a program replace it.
extern "C"
{
    // Each C entry counts once per call and then forwards; realloc counts even when it shrinks or
    // is given a null pointer.
    void* malloc (std::size_t size)                           { note(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size)            { note(); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size)                 { note(); return __libc_realloc (p, size); }
    void* memalign (std::size_t alignment, std::size_t size)  { note(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) { note(); return __libc_memalign (alignment, size); }

    // *out is written only on success, as posix_memalign callers expect.
    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        note();
        auto* p = __libc_memalign (alignment, size);

        if (p == nullptr)
            return 12; // ENOMEM

        *out = p;
        return 0;
    }
}

void* operator new (std::size_t size)                                  { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a)              { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)            { return allocateAlignedOrThrow (size, a); }

// The nothrow forms count and round up zero sizes the same way, but return null on failure instead
// of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    note();
    return __libc_memalign (static_cast<std::size_t> (a), size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    note();
    return __libc_memalign (static_cast<std::size_t> (a), size == 0 ? 1 : size);
}

// Frees are never counted: a new followed by delete inside a scope adds 1, not 2.
void operator delete (void* p) noexcept                                          { __libc_free (p); }
void operator delete[] (void* p) noexcept                                        { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept                             { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept                           { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept                        { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                      { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept           { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept         { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept                   { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept                 { __libc_free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
