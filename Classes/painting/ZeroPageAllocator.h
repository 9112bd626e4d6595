#pragma once
// The paint grids' allocator: their memory comes straight from the system
// as zero pages, and sizing a vector leaves those zeros in place instead of
// writing them again. A grid of a million cells then costs nothing until a
// part of it is written, and a picture smaller than the grid only ever
// touches its own rows.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <utility>

template <class T>
struct ZeroPageAllocator {
    using value_type = T;

    ZeroPageAllocator() = default;
    template <class U>
    ZeroPageAllocator(const ZeroPageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n == 0) return nullptr;
        void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (p) ::munmap(p, n * sizeof(T));
    }

    // Default-initialised elements keep the zeros the pages came with.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ZeroPageAllocator<U>&) const {
        return true;
    }
};
