#pragma once

// Counts heap allocations (operator new in every form, malloc, calloc, realloc and the aligned
// variants) made by the calling thread while it is armed. Other threads (Link's, JUCE's) are
// never counted.
struct AllocationCounter
{
    static void arm() noexcept;
    static long disarm() noexcept;   // returns the count since arm()

    // Arms for its lifetime.
    struct Scope
    {
        Scope() noexcept        { arm(); }
        ~Scope()                { if (! done) disarm(); }
        long count() noexcept   { done = true; return disarm(); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        bool done = false;
    };
};
