// A hint to the processor, for the linking and the walks over large rigs.
#pragma once

namespace skelegon_detail {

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

} // namespace skelegon_detail
