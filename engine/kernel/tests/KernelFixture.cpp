/*
 * Builds the shared set-up for the kernel tests. It writes an all-zero weight document as text
 * with fixed tensor shapes, parses it once into four identical model weight sets, and puts a
 * kernel into a known parameter state. Preparing a kernel has a fixed order: configure, weights,
 * channel count, initialize, then the DC blocker override. `render` feeds a whole signal through
 * `process` in blocks, passing pointers offset into each channel.
 */
#include "KernelFixture.h"

#include <algorithm>
#include <string>

using namespace Engine;

namespace kerneltest {

namespace {

// Builds a bracketed list of n zeros: zeros(2) gives "[0.0, 0.0]" and zeros(0) gives "[]".
std::string zeros(std::size_t n) {
    std::string s = "[";
    for (std::size_t i = 0; i < n; ++i)
        s += i ? ", 0.0" : "0.0";
    return s + "]";
}

// Each row is one zeros(columns) list, so zeroMatrix(2, 1) gives "[[0.0], [0.0]]".
std::string zeroMatrix(std::size_t rows, std::size_t columns) {
    std::string s = "[";
    const std::string row = zeros(columns);
    for (std::size_t i = 0; i < rows; ++i)
        s += (i ? ", " : "") + row;
    return s + "]";
}

} // namespace

std::vector<unsigned char> zeroWeightDocument() {
    std::string doc = "{\"_orig_mod.input_dense.weight\": " + zeroMatrix(64, 1) +
                      ", \"_orig_mod.input_dense.bias\": " + zeros(64);
    for (const char* layer : {"gru", "gru2"}) {
        const std::string prefix = std::string(", \"_orig_mod.") + layer + ".";
        doc += prefix + "weight_ih_l0\": " + zeroMatrix(192, 64);
        doc += prefix + "weight_hh_l0\": " + zeroMatrix(192, 64);
        doc += prefix + "bias_ih_l0\": " + zeros(192);
        doc += prefix + "bias_hh_l0\": " + zeros(192);
    }
    doc += ", \"_orig_mod.output_dense.weight\": " + zeroMatrix(1, 64) +
           ", \"_orig_mod.output_dense.bias\": " + zeros(1) + "}";
    // The bytes carry no terminator; callers pass the size explicitly.
    return {doc.begin(), doc.end()};
}

const DSPKernel::ModelWeightSet& identityModels() {
    // A function-local static, so the document is parsed once and later calls share the same set;
    // C++11 makes the first initialisation thread-safe.
    static const DSPKernel::ModelWeightSet models = [] {
        const std::vector<unsigned char> doc = zeroWeightDocument();
        auto weights = Korvane::parseModelWeights(doc.data(), unsigned(doc.size()));
        // The one parsed result fills all four model slots.
        return DSPKernel::ModelWeightSet{weights, weights, weights, weights};
    }();
    return models;
}

void configure(DSPKernel& kernel, Parameters overrides) {
    const Parameters clean = {{ParameterAddress::delayType, 1},   {ParameterAddress::delayMs, 100},
                              {ParameterAddress::mix, 100},       {ParameterAddress::feedback, 0},
                              {ParameterAddress::modDepth, 0},    {ParameterAddress::modRate, 0.5f},
                              {ParameterAddress::lfoType, 0},     {ParameterAddress::width, 100},
                              {ParameterAddress::spread, 0},      {ParameterAddress::lowCut, 20},
                              {ParameterAddress::highCut, 20000}, {ParameterAddress::dirt, 0},
                              {ParameterAddress::model, 2}};
    // The clean values go in first, so any override of the same address is applied after them and
    // takes precedence.
    for (auto [address, value] : clean)
        kernel.setParameter(address, value);
    for (auto [address, value] : overrides)
        kernel.setParameter(address, value);
}

// Parameters are set before initialize so that it starts every glide at them.
void prepare(DSPKernel& kernel, Parameters overrides, std::uint32_t channels, double rate) {
    configure(kernel, overrides);
    kernel.setModelWeights(identityModels());
    kernel.channelCount = channels;
    // The DC blocker override has to follow initialize, because initialize sets the coefficient
    // for the rate.
    kernel.initialize(rate);
    // The loop's exact arithmetic is checked without the DC blocker: a coefficient of 1
    // passes impulses and other sparse signals unchanged (on a dense signal the sum
    // y + y1 - x1 still rounds); its own tests turn it back on.
    kernel.dcBlockerCoefficient = 1.0f;
}

Channels silence(std::uint32_t channels, std::size_t frames) {
    return Channels(channels, std::vector<float>(frames, 0.0f));
}

Channels render(DSPKernel& kernel, const Channels& input, std::uint32_t outputs,
                std::uint32_t block) {
    // Frame count comes from the first input channel, so all inputs must be at least that long;
    // with no inputs, the output channels are empty.
    const std::size_t frames = input.empty() ? 0 : input[0].size();
    Channels output = silence(outputs, frames);
    std::vector<const float*> in(input.size());
    std::vector<float*> out(outputs);
    for (std::size_t done = 0; done < frames;) {
        // The last block takes what is left: 1000 frames at block 512 run as 512 and then 488.
        const auto n = std::uint32_t(std::min<std::size_t>(block, frames - done));
        for (std::size_t c = 0; c < input.size(); ++c)
            in[c] = input[c].data() + done;
        for (std::uint32_t c = 0; c < outputs; ++c)
            out[c] = output[c].data() + done;
        kernel.process(in.data(), std::uint32_t(in.size()), out.data(), outputs, n);
        done += n;
    }
    return output;
}

} // namespace kerneltest
