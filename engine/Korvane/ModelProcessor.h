#pragma once
// One delay-line model on one or two channels at any host rate: resamples to the
// 44.1 kHz model rate, runs the network in residual form (y = x + net(x)),
// resamples back, guards the level into the network and gates the output.

#include "Korvane/ModelWeights.h"

#include <memory>

namespace Korvane {

class ModelProcessor {
  public:
    explicit ModelProcessor(int numChannels); // clamped to 1...2
    ~ModelProcessor();
    ModelProcessor(const ModelProcessor&) = delete;
    ModelProcessor& operator=(const ModelProcessor&) = delete;

    // Set-up thread only (never while rendering). Parses the document and loads it;
    // enables the processor whatever the outcome. A failed load (reported on standard
    // error) clears the loaded flag, so the processor passes audio through; the weights
    // of an earlier load are kept but not used.
    void loadModel(const unsigned char* data, unsigned int size);
    // Same, from weights parsed once elsewhere and shared with other processors (null =
    // a failed load). Every channel gets its own state over the one set of weights.
    void loadModel(std::shared_ptr<const ModelWeights> weights);
    bool isLoaded() const;

    // Set-up thread only: rate, gates, resamplers and buffers for blocks of up to
    // maxFrames frames.
    void setupProcessing(double sampleRate, int maxFrames);

    // Render thread (reset and setEnabled also the thread that switches the bank's model,
    // never overlapping processing). Real-time safe: no allocation for blocks of at most
    // maxFrames, no lock.
    void reset();
    // inputs[c] and outputs[c] for each channel; either may be null (channel skipped).
    void processStereo(const float** inputs, float** outputs, int frames);
    // One frame on channel 0; returns the output.
    float processSample(float x);
    // frames one-frame calls on channel 0: y[i] is what processSample(x[i]) returns in
    // turn, bit for bit, but the network runs through the model-rate samples of up to
    // kRunFrames frames at once (its layers a few steps at a time). Allocates nothing
    // after set-up.
    static constexpr int kRunFrames = 64;
    void processSamples(const float* x, float* y, int frames);
    // The same for two processors (two kernel channels running the same model): ya and
    // yb are what a.processSamples and b.processSamples give, bit for bit, but their
    // networks step together over the shared weights.
    static void processSamplesPair(ModelProcessor& a, const float* xa, float* ya, ModelProcessor& b,
                                   const float* xb, float* yb, int frames);
    void setEnabled(bool enabled);
    bool isEnabled() const;

  private:
    bool prepare(const float** inputs, float** outputs, int frames);
    void finish(const float** inputs, float** outputs, int frames);
    // A run of one-frame calls, split: the model-rate inputs of every frame (false when
    // the processor passes its input through, y = x), then the outputs from them.
    bool collectRun(const float* x, float* y, int frames);
    void collectRunFrames(const float* x, float* y, int frames); // frame by frame, any rate
    void finishRun(const float* x, float* y, int frames);

    struct State;
    std::unique_ptr<State> state;
};

} // namespace Korvane
