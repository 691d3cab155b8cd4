// The two floors a network step runs against on this core, per kernel path: how fast
// it reads a working set from its caches (the weights a step streams), and how many
// multiply-adds it completes per second when nothing else limits it. Each path's loops
// are compiled for its own instruction set and run only where the CPU has it.
#include "Floors.h"

#include <cstddef>

namespace Korvane::bench {

namespace {

// Reads n floats (a multiple of 8 vectors) once, summing in eight independent chains so
// that the adds never limit the loads.
template <class V>
inline __attribute__((always_inline)) float readOnce(const float* data, std::size_t n) {
    constexpr std::size_t W = sizeof(V) / sizeof(float);
    V s[8] = {};
    for (std::size_t i = 0; i < n; i += 8 * W) {
#pragma GCC unroll 8
        for (std::size_t k = 0; k < 8; ++k) {
            V v;
            __builtin_memcpy(&v, data + i + k * W, sizeof v);
            s[k] += v;
        }
    }
    V t = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
    float r = 0.0f;
    for (std::size_t k = 0; k < W; ++k)
        r += t[k];
    return r;
}

// Runs `rounds` rounds of C independent multiply-add chains (as many as the registers
// hold beside the two constants, more than the units' latency needs).
template <class V, int C = sizeof(V) == 64 ? 24 : 12>
inline __attribute__((always_inline)) float multiplyAdds(long rounds, float seed) {
    V acc[C];
#pragma GCC unroll 24
    for (int k = 0; k < C; ++k)
        acc[k] = V{} + seed * float(k + 1);
    const V m = V{} + 0.999999f, a = V{} + 1e-7f;
    for (long r = 0; r < rounds; ++r) {
#pragma GCC unroll 24
        for (int k = 0; k < C; ++k)
            acc[k] = acc[k] * m + a;
    }
    V t{};
#pragma GCC unroll 24
    for (int k = 0; k < C; ++k)
        t += acc[k];
    return t[0];
}

using V4 = float __attribute__((vector_size(16)));
using V8 = float __attribute__((vector_size(32)));
using V16 = float __attribute__((vector_size(64)));

float readPortable(const float* d, std::size_t n) {
    return readOnce<V4>(d, n);
}
__attribute__((target("avx2,fma"))) float readAvx2(const float* d, std::size_t n) {
    return readOnce<V8>(d, n);
}
__attribute__((target("avx512f,fma"))) float readAvx512(const float* d, std::size_t n) {
    return readOnce<V16>(d, n);
}
float fmaPortable(long rounds, float seed) {
    return multiplyAdds<V4>(rounds, seed);
}
__attribute__((target("avx2,fma"))) float fmaAvx2(long rounds, float seed) {
    return multiplyAdds<V8>(rounds, seed);
}
__attribute__((target("avx512f,fma"))) float fmaAvx512(long rounds, float seed) {
    return multiplyAdds<V16>(rounds, seed);
}

} // namespace

float readFloats(KernelPath path, const float* data, std::size_t n) {
    switch (path) {
    case KernelPath::Avx512:
        return readAvx512(data, n);
    case KernelPath::Avx2:
        return readAvx2(data, n);
    default:
        return readPortable(data, n);
    }
}

long multiplyAddLanes(KernelPath path) {
    switch (path) {
    case KernelPath::Avx512:
        return 16 * 24;
    case KernelPath::Avx2:
        return 8 * 12;
    default:
        return 4 * 12;
    }
}

float runMultiplyAdds(KernelPath path, long rounds, float seed) {
    switch (path) {
    case KernelPath::Avx512:
        return fmaAvx512(rounds, seed);
    case KernelPath::Avx2:
        return fmaAvx2(rounds, seed);
    default:
        return fmaPortable(rounds, seed);
    }
}

} // namespace Korvane::bench
