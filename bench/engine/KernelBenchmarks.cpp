// DSPKernel::process on 512-frame stereo blocks with the embedded models, on each
// kernel path (the process-wide path that KORVANE_KERNEL_PATH also chooses), at 44.1
// and 48 kHz. "core_share" = processing time / audio duration: the part of one core's
// real time the kernel needs (1.0 = a whole core).
//   steady: one model playing.
//   worst:  a model switch every block, so one model fades in while three fade
//           out (2048-sample fades): four networks per channel.
//   automation: the model parameter changed every 32 frames (as a host's automation
//           arrives, a render event each), so every model always plays or fades;
//           "cpu_share" is the mean and "worst_block_share" the largest share of one
//           512-frame block, from the thread's CPU time per block (which, unlike
//           "core_share", leaves out the time other processes took the core).
// bench/korvane/speed_report.py runs these interleaved and reports min and median.

#include "DSPKernel.h"
#include "Denormals.h"
#include "Korvane/ModelNetwork.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

using namespace Engine;

namespace {

constexpr std::uint32_t kFrames = 512;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// How often the model changes: never, at every block, or every 32 frames.
enum class Switching { none, everyBlock, every32Frames };

void runKernel(benchmark::State& state, Switching switching) {
    const double rate = double(state.range(0));
    const auto path = static_cast<Korvane::KernelPath>(state.range(1));
    if (!Korvane::setKernelPath(path)) {
        state.SkipWithError("kernel path not supported by this CPU");
        return;
    }
    state.SetLabel(Korvane::kernelPathName(path));
    DSPKernel kernel;
    const std::pair<AUParameterAddress, float> settings[] = {
        {ParameterAddress::delayType, 1}, {ParameterAddress::delayMs, 350},
        {ParameterAddress::feedback, 50}, {ParameterAddress::mix, 50},
        {ParameterAddress::modDepth, 2},  {ParameterAddress::lfoType, 1},
        {ParameterAddress::lowCut, 100},  {ParameterAddress::highCut, 8000},
        {ParameterAddress::dirt, 20},     {ParameterAddress::model, 0}};
    for (auto [address, value] : settings)
        kernel.setParameter(address, value);
    kernel.maxFrames = kFrames;
    kernel.channelCount = 2;
    kernel.initialize(rate);

    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    std::uint32_t seed = 7;
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        left[i] = 0.3f * (float(seed >> 8) / 16777216.0f - 0.5f);
        right[i] = -left[i];
    }
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    int model = 0;
    const auto nextModel = [&] {
        kernel.setParameter(ParameterAddress::model, float(model = (model + 1) % 4));
    };
    const std::uint32_t stretch = switching == Switching::every32Frames ? 32 : kFrames;
    double worstBlock = 0.0, cpuSeconds = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const double blockStart = threadSeconds();
        if (switching == Switching::everyBlock)
            nextModel();
        const ScopedDenormalFlush flush;
        for (std::uint32_t done = 0; done < kFrames; done += stretch) {
            if (switching == Switching::every32Frames)
                nextModel(); // a render event at the stretch's first frame
            const float* in[2] = {inputs[0] + done, inputs[1] + done};
            float* out[2] = {outputs[0] + done, outputs[1] + done};
            kernel.process(in, 2, out, 2, stretch);
        }
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
        const double block = threadSeconds() - blockStart;
        worstBlock = std::max(worstBlock, block);
        cpuSeconds += block;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const double audioSeconds = double(state.iterations()) * kFrames / rate;
    state.counters["core_share"] = spent.count() / audioSeconds;
    state.counters["cpu_share"] = cpuSeconds / audioSeconds;
    state.counters["worst_block_share"] = worstBlock / (kFrames / rate);
    if (switching != Switching::none)
        state.counters["fading"] = double(kernel.modelProcessors[0]->fadeOutCount());
    Korvane::setKernelPath(Korvane::bestKernelPath());
}

void BM_KernelSteady(benchmark::State& state) {
    runKernel(state, Switching::none);
}
void BM_KernelWorstCase(benchmark::State& state) {
    runKernel(state, Switching::everyBlock);
}
void BM_KernelModelAutomation(benchmark::State& state) {
    runKernel(state, Switching::every32Frames);
}

void ratesAndPaths(benchmark::internal::Benchmark* b) {
    using Korvane::KernelPath;
    for (int rate : {44100, 48000})
        for (KernelPath path : {KernelPath::Portable, KernelPath::Avx2, KernelPath::Avx512})
            b->Args({rate, int(path)});
}

// DSPKernel::setParameter, as each parameter render event calls it: every address in
// turn with values across and beyond its range, ns per call.
void BM_SetParameter(benchmark::State& state) {
    DSPKernel kernel;
    kernel.initialize(44100.0);
    const float values[] = {-300.0f, 0.4f, 2.5f, 60.0f, 700.0f, 30000.0f};
    std::size_t v = 0;
    for (auto _ : state) {
        for (AUParameterAddress address = 0; address < parameterCount; ++address) {
            if (address == ParameterAddress::model)
                continue; // a model switch is timed with the render (worst case)
            kernel.setParameter(address, values[v]);
            v = v + 1 == std::size(values) ? 0 : v + 1;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(parameterCount - 1));
}

BENCHMARK(BM_SetParameter)->UseRealTime();
BENCHMARK(BM_KernelSteady)->Apply(ratesAndPaths)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelWorstCase)->Apply(ratesAndPaths)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelModelAutomation)
    ->Apply(ratesAndPaths)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
