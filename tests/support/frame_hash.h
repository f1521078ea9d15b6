// FNV-1a over a page's bytes: a short fingerprint of one frame.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint64_t FrameHash(const unsigned char* bytes, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}
