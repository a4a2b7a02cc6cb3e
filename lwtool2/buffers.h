// Large arrays: lists whose new elements are left uninitialised, for those written whole once
// they are sized (zeroing them first would cost a pass over them), and asking for memory ahead
// of a scattered read.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace lw {

template <class T>
struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U> &) noexcept {}
    template <class U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UninitVector = std::vector<T, UninitAllocator<T>>;

// Asks for the memory at the address ahead of its use, where the compiler can.
inline void prefetch(const void *at, bool forWriting = false) {
#if defined(__GNUC__) || defined(__clang__)
    if (forWriting)
        __builtin_prefetch(at, 1);
    else
        __builtin_prefetch(at);
#else
    (void)at, (void)forWriting;
#endif
}

} // namespace lw
