#include "Korvane/ModelProcessor.h"

#include "Korvane/ModelNetwork.h"
#include "Korvane/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Korvane {

namespace {

constexpr float kGuardLimit = 0.95f;

// Output gate keyed by the dry input: an attack/release envelope follower, and below the
// threshold a gain falling linearly from 1 to the floor.
struct Gate {
    float threshold = 1.0f;
    float floor = 0.001f;
    float attack = 0.0f;
    float release = 0.0f;
    float envelope = 0.0f;

    // env = a + coef (env - a), a = |dry|; y *= (env / threshold)(1 - floor) + floor below it.
    float apply(float dry, float y) {
        const float a = std::fabs(dry);
        const float coef = a > envelope ? attack : release;
        envelope = a + coef * (envelope - a);
        if (envelope < threshold)
            y *= (envelope / threshold) * (1.0f - floor) + floor;
        return y;
    }
};

// Scales the network's input to a peak of at most 0.95, changing gain only at a zero
// crossing so the change makes no click.
struct Guard {
    float gain = 1.0f;
    float last = 0.0f;

    void apply(std::vector<float>& block, float target) {
        apply(block.data(), block.size(), target);
    }
    void apply(float* block, std::size_t n, float target) {
        if (n == 0)
            return;
        // k = first index whose sample has the opposite sign of the one before it.
        std::size_t k = 0;
        if (last != 0.0f) {
            float previous = last;
            while (k < n && !(previous * block[k] < 0.0f))
                previous = block[k++];
        }
        for (std::size_t i = 0; i < k; ++i)
            block[i] *= gain;
        for (std::size_t i = k; i < n; ++i)
            block[i] *= target;
        gain = target;
        last = block[n - 1];
    }
};

// The guard's gain for a peak P: 0.95 / P above 0.95, else 1.
float guardTarget(float peak) {
    return peak > kGuardLimit ? kGuardLimit / peak : 1.0f;
}

struct Channel {
    std::unique_ptr<ModelNetwork> network; // absent until the first load
    Gate gate;
    Guard guard;
    InputResampler inputResampler;
    OutputResampler outputResampler;
    std::vector<float> modelInput;
    std::vector<float> modelOutput;
    std::vector<float> hostOutput;

    void clearResampling() {
        inputResampler.clear();
        outputResampler.clear();
        modelInput.clear();
    }
};

void copyThrough(const float* in, float* out, int frames) {
    if (in != nullptr && out != nullptr && in != out && frames > 0)
        std::memmove(out, in, sizeof(float) * std::size_t(frames));
}

} // namespace

struct ModelProcessor::State {
    bool loaded = false;
    bool enabled = true;
    double sampleRate = kModelRate;
    int channelCount = 1;
    Channel channels[2];

    // A run of one-frame calls on channel 0 (processSamples): each frame's model-rate
    // samples one after the other, their outputs, and how many each frame made.
    std::vector<float> runInput;
    std::vector<float> runOutput;
    int runCounts[kRunFrames] = {};
    std::size_t perFrame = 0; // most model-rate samples one frame can make

    bool resampling() const { return std::fabs(sampleRate - kModelRate) > 1e-6; }
};

ModelProcessor::ModelProcessor(int numChannels) : state(std::make_unique<State>()) {
    state->channelCount = std::clamp(numChannels, 1, 2);
}

ModelProcessor::~ModelProcessor() = default;

void ModelProcessor::loadModel(const unsigned char* data, unsigned int size) {
    loadModel(parseModelWeights(data, size));
}

void ModelProcessor::loadModel(std::shared_ptr<const ModelWeights> weights) {
    State& s = *state;
    if (weights) {
        for (int c = 0; c < s.channelCount; ++c) {
            Channel& ch = s.channels[c];
            if (!ch.network)
                ch.network = std::make_unique<ModelNetwork>();
            ch.network->setWeights(weights); // zeroes the hidden state
        }
    }
    s.loaded = weights != nullptr;
    s.enabled = true;
}

bool ModelProcessor::isLoaded() const {
    return state->loaded;
}

void ModelProcessor::setupProcessing(double sampleRate, int maxFrames) {
    State& s = *state;
    s.sampleRate = sampleRate;
    const float fs = float(sampleRate);
    const int frames = std::max(maxFrames, 0);
    // B: model-rate samples one block of maxFrames can produce, with margin.
    const std::size_t b =
        std::size_t(std::ceil(kModelRate / std::max(sampleRate, 1.0) * frames)) + 16;
    std::size_t ring = 64;
    while (ring < 2 * b + 8)
        ring *= 2;
    s.perFrame = std::size_t(std::ceil(kModelRate / std::max(sampleRate, 1.0))) + 2;
    s.runInput.reserve(kRunFrames * s.perFrame);
    s.runOutput.resize(kRunFrames * s.perFrame);
    for (int c = 0; c < s.channelCount; ++c) {
        Channel& ch = s.channels[c];
        ch.gate.threshold = 0.0031622776f; // -50 dB
        ch.gate.floor = 0.001f;
        ch.gate.attack = std::exp(-1.0f / (fs * 0.002f));
        ch.gate.release = std::exp(-1.0f / (fs * 0.1f));
        ch.gate.envelope = 0.0f;
        ch.inputResampler.clear();
        ch.modelInput.clear();
        ch.modelInput.reserve(b);
        ch.modelOutput.resize(b);
        ch.hostOutput.resize(std::size_t(frames));
        ch.outputResampler.allocate(ring);
    }
}

void ModelProcessor::reset() {
    State& s = *state;
    for (int c = 0; c < s.channelCount; ++c) {
        Channel& ch = s.channels[c];
        ch.clearResampling();
        if (ch.network)
            ch.network->resetState();
        ch.gate.envelope = 0.0f;
        ch.guard = Guard{};
    }
}

namespace {

// y[i] = x[i] + net(x[i]) for n model-rate samples (y = x without a network).
void runNetwork(ModelNetwork* network, const float* x, float* y, std::size_t n) {
    if (network != nullptr)
        network->steps(x, y, int(n));
    for (std::size_t i = 0; i < n; ++i)
        y[i] = network != nullptr ? x[i] + y[i] : x[i];
}

// The same for two channels at once: the samples both have step in pairs (one pass over
// shared weights serves both), the rest alone. Each channel's result is what runNetwork
// would give it.
void runNetworks(ModelNetwork* a, const float* xa, float* ya, std::size_t na, ModelNetwork* b,
                 const float* xb, float* yb, std::size_t nb) {
    if (a == nullptr || b == nullptr) {
        runNetwork(a, xa, ya, na);
        runNetwork(b, xb, yb, nb);
        return;
    }
    const std::size_t both = std::min(na, nb);
    ModelNetwork::stepsPair(*a, xa, ya, *b, xb, yb, int(both));
    a->steps(xa + both, ya + both, int(na - both));
    b->steps(xb + both, yb + both, int(nb - both));
    for (std::size_t i = 0; i < na; ++i)
        ya[i] += xa[i];
    for (std::size_t i = 0; i < nb; ++i)
        yb[i] += xb[i];
}

// A channel's model-rate input into its model-rate output.
void runChannel(Channel& ch) {
    const std::size_t n = ch.modelInput.size();
    if (ch.modelOutput.size() < n)
        ch.modelOutput.resize(n);
    runNetwork(ch.network.get(), ch.modelInput.data(), ch.modelOutput.data(), n);
}

void runChannels(Channel& a, Channel& b) {
    const std::size_t na = a.modelInput.size(), nb = b.modelInput.size();
    if (a.modelOutput.size() < na)
        a.modelOutput.resize(na);
    if (b.modelOutput.size() < nb)
        b.modelOutput.resize(nb);
    runNetworks(a.network.get(), a.modelInput.data(), a.modelOutput.data(), na, b.network.get(),
                b.modelInput.data(), b.modelOutput.data(), nb);
}

// Resamples n new model-rate outputs y back to the host rate (or takes them as they
// are) and gates them into out, keyed by the dry input in.
void finishChannel(Channel& ch, bool resampling, double sampleRate, const float* in, float* out,
                   int frames, const float* y, std::size_t n) {
    if (resampling) {
        if (ch.hostOutput.size() < std::size_t(frames))
            ch.hostOutput.resize(std::size_t(frames));
        ch.outputResampler.process(y, int(n), ch.hostOutput.data(), frames, sampleRate);
        y = ch.hostOutput.data();
    } else if (n < std::size_t(frames)) {
        return;
    }
    for (int i = 0; i < frames; ++i)
        out[i] = ch.gate.apply(in[i], y[i]);
}

} // namespace

// Resamples (or passes) the input, applies the level guard, and tells whether the
// networks run: false when the processor passed its input through instead.
bool ModelProcessor::prepare(const float** inputs, float** outputs, int frames) {
    State& s = *state;
    const int channels = s.channelCount;
    if (!s.loaded) {
        for (int c = 0; c < channels; ++c)
            copyThrough(inputs[c], outputs[c], frames);
        return false;
    }
    const bool resampling = s.resampling();

    // Model-rate input of every channel.
    for (int c = 0; c < channels; ++c) {
        Channel& ch = s.channels[c];
        ch.modelInput.clear();
        if (inputs[c] == nullptr || frames < 1)
            continue;
        if (resampling)
            ch.inputResampler.process(inputs[c], frames, s.sampleRate, ch.modelInput);
        else
            ch.modelInput.assign(inputs[c], inputs[c] + frames);
    }

    // Level guard: G = 0.95 / P above a peak P of 0.95 over all channels, else 1.
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        for (float v : s.channels[c].modelInput)
            peak = std::max(peak, std::fabs(v));
    const float target = guardTarget(peak);
    for (int c = 0; c < channels; ++c)
        s.channels[c].guard.apply(s.channels[c].modelInput, target);

    if (!s.enabled) {
        for (int c = 0; c < channels; ++c)
            copyThrough(inputs[c], outputs[c], frames);
        return false;
    }
    // A channel without input or output is skipped: nothing for its network to do.
    for (int c = 0; c < channels; ++c)
        if (inputs[c] == nullptr || outputs[c] == nullptr)
            s.channels[c].modelInput.clear();
    return true;
}

// Resamples the model-rate output back to the host rate and gates it into the output.
void ModelProcessor::finish(const float** inputs, float** outputs, int frames) {
    State& s = *state;
    for (int c = 0; c < s.channelCount; ++c) {
        Channel& ch = s.channels[c];
        if (inputs[c] != nullptr && outputs[c] != nullptr)
            finishChannel(ch, s.resampling(), s.sampleRate, inputs[c], outputs[c], frames,
                          ch.modelOutput.data(), ch.modelInput.size());
    }
}

void ModelProcessor::processStereo(const float** inputs, float** outputs, int frames) {
    if (!prepare(inputs, outputs, frames))
        return;
    State& s = *state;
    if (s.channelCount == 2)
        runChannels(s.channels[0], s.channels[1]);
    else
        runChannel(s.channels[0]);
    finish(inputs, outputs, frames);
}

float ModelProcessor::processSample(float x) {
    float out = x;
    const float* inputs[2] = {&x, nullptr};
    float* outputs[2] = {&out, nullptr};
    processStereo(inputs, outputs, 1);
    return out;
}

bool ModelProcessor::collectRun(const float* x, float* y, int frames) {
    State& s = *state;
    Channel& ch = s.channels[0];
    s.runInput.clear();
    if (s.loaded && s.enabled && !s.resampling()) {
        // At the model rate a frame is one model-rate sample, and what prepare does with
        // it comes down to the guard: taken here without prepare's per-block bookkeeping,
        // which would cost every model of a bank as much again per frame.
        for (int i = 0; i < frames; ++i) {
            y[i] = x[i];
            float v = x[i];
            // The peak as prepare's running maximum from 0 takes it (a NaN gives 0).
            ch.guard.apply(&v, 1, guardTarget(std::max(0.0f, std::fabs(v))));
            s.runInput.push_back(v);
            s.runCounts[i] = 1;
        }
    } else {
        collectRunFrames(x, y, frames);
    }
    if (s.runOutput.size() < s.runInput.size())
        s.runOutput.resize(s.runInput.size());
    return frames > 0 && s.loaded && s.enabled;
}

void ModelProcessor::collectRunFrames(const float* x, float* y, int frames) {
    State& s = *state;
    Channel& ch = s.channels[0];
    bool run = false;
    for (int i = 0; i < frames; ++i) {
        y[i] = x[i];
        const float* inputs[2] = {x + i, nullptr};
        float* outputs[2] = {y + i, nullptr};
        run = prepare(inputs, outputs, 1); // the same for every frame of a run
        s.runCounts[i] = run ? int(ch.modelInput.size()) : 0;
        if (run)
            s.runInput.insert(s.runInput.end(), ch.modelInput.begin(), ch.modelInput.end());
    }
}

void ModelProcessor::finishRun(const float* x, float* y, int frames) {
    State& s = *state;
    std::size_t at = 0;
    for (int i = 0; i < frames; ++i) {
        const std::size_t n = std::size_t(s.runCounts[i]);
        finishChannel(s.channels[0], s.resampling(), s.sampleRate, x + i, y + i, 1,
                      s.runOutput.data() + at, n);
        at += n;
    }
}

void ModelProcessor::processSamples(const float* x, float* y, int frames) {
    State& s = *state;
    for (int done = 0; done < frames; done += kRunFrames) {
        const int n = std::min(kRunFrames, frames - done);
        if (!collectRun(x + done, y + done, n))
            continue;
        runNetwork(s.channels[0].network.get(), s.runInput.data(), s.runOutput.data(),
                   s.runInput.size());
        finishRun(x + done, y + done, n);
    }
}

void ModelProcessor::processSamplesPair(ModelProcessor& a, const float* xa, float* ya,
                                        ModelProcessor& b, const float* xb, float* yb, int frames) {
    if (&a == &b) { // one processor is one channel's state: no pair
        for (int i = 0; i < frames; ++i) {
            ya[i] = a.processSample(xa[i]);
            yb[i] = b.processSample(xb[i]);
        }
        return;
    }
    State& sa = *a.state;
    State& sb = *b.state;
    for (int done = 0; done < frames; done += kRunFrames) {
        const int n = std::min(kRunFrames, frames - done);
        const bool runA = a.collectRun(xa + done, ya + done, n);
        const bool runB = b.collectRun(xb + done, yb + done, n);
        ModelNetwork* na = runA ? sa.channels[0].network.get() : nullptr;
        ModelNetwork* nb = runB ? sb.channels[0].network.get() : nullptr;
        if (runA && runB)
            runNetworks(na, sa.runInput.data(), sa.runOutput.data(), sa.runInput.size(), nb,
                        sb.runInput.data(), sb.runOutput.data(), sb.runInput.size());
        else if (runA)
            runNetwork(na, sa.runInput.data(), sa.runOutput.data(), sa.runInput.size());
        else if (runB)
            runNetwork(nb, sb.runInput.data(), sb.runOutput.data(), sb.runInput.size());
        if (runA)
            a.finishRun(xa + done, ya + done, n);
        if (runB)
            b.finishRun(xb + done, yb + done, n);
    }
}

void ModelProcessor::setEnabled(bool enabled) {
    state->enabled = enabled;
}

bool ModelProcessor::isEnabled() const {
    return state->enabled;
}

} // namespace Korvane
