#pragma once

#include <atomic>

// A single value shared between the audio thread and the message thread. Each reader tolerates
// a value one block or one tick old, so relaxed ordering is enough; loads and stores never lock
// or allocate (checked below for every type used).
template <typename Type>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<Type>::is_always_lock_free, "must stay lock-free on the audio thread");

    constexpr RelaxedAtomic (Type initial) noexcept : value (initial) {}

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

    Type get() const noexcept                { return value.load (std::memory_order_relaxed); }
    void set (Type newValue) noexcept        { value.store (newValue, std::memory_order_relaxed); }

    operator Type() const noexcept           { return get(); }
    RelaxedAtomic& operator= (Type newValue) noexcept { set (newValue); return *this; }

private:
    std::atomic<Type> value;
};
