#pragma once
// A growable byte array whose growth does not zero-fill: a load reads the
// whole file straight into fresh memory, so clearing it first would be a
// wasted pass over hundreds of megabytes. Use resize(n, 0) where added
// bytes must be zero.
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using ByteArray = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;
