#pragma once

// Asks for the memory at `address` ahead of its use, so that waits on
// memory scattered over a large table overlap rather than follow one
// another. Only a hint: any address will do, none is read.
inline void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

// The same, for memory about to be written.
inline void prefetchForWriting(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 1);
#else
    static_cast<void>(address);
#endif
}
