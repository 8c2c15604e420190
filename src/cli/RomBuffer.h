#pragma once
// Memory for a whole ROM read at once: left uninitialised (the read fills
// it), and from 2 MiB on aligned to 2 MiB and offered to the kernel for huge
// pages. A 4 MiB ROM then takes two page faults instead of a thousand, and
// comparing two of them no longer misses the address cache every 4 KiB: on a
// virtual machine each costs as much as the bytes' own work.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

template <class T>
struct RomAllocator {
    using value_type = T;
    static constexpr std::size_t kHuge = std::size_t(2) << 20;
    RomAllocator() = default;
    template <class U>
    RomAllocator(const RomAllocator<U>&) {}
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHuge) return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void* p = std::aligned_alloc(kHuge, rounded);
        if (!p) throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without huge pages it works as before
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kHuge) ::operator delete(p);
        else std::free(p);
    }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const RomAllocator<U>&) const {
        return true;
    }
};

using RomBytes = std::vector<std::uint8_t, RomAllocator<std::uint8_t>>;
