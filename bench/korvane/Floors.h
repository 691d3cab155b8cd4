#pragma once
// Loops that measure the floors of a network step on this core: cache read bandwidth
// over a working set and the peak multiply-add rate, with each kernel path's vectors.

#include "Korvane/ModelNetwork.h"

#include <cstddef>

namespace Korvane::bench {

// Reads n floats (a multiple of 128) once with the path's vectors; returns their sum.
float readFloats(KernelPath path, const float* data, std::size_t n);
// Multiply-adds (lanes) one round of runMultiplyAdds completes.
long multiplyAddLanes(KernelPath path);
// rounds rounds of independent multiply-add chains; returns a value that depends on them.
float runMultiplyAdds(KernelPath path, long rounds, float seed);

} // namespace Korvane::bench
