// DSPKernel: parameters, tempo, note times, models and the set-up life cycle.
#include "DSPKernel.h"

#include "KernelMath.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

using namespace kernelmath;

namespace {

// Indexed by model number through modelOutputGainOf; outputGain ramps between these values when
// the model changes.
constexpr float kModelOutputGain[4] = {0.631f, 0.582f, 1.0f, 1.06f};
constexpr float kCompensationNegative[4] = {9.0f, 7.5f, 11.0f, 10.5f}; // dB per unit, dirt < 0
constexpr float kCompensationPositive[4] = {3.0f, 3.0f, 4.5f, 4.5f};   // dB per unit, dirt >= 0
// The delayMs parameter's upper bound, shared by setParameter and noteDelayMs.
constexpr float kMaxDelayMs = catalogueRow(ParameterAddress::delayMs).maximum;
constexpr double kLineMs = 5125.0; // the longest time a line holds

// The indexed parameters' ranges are what the kernel can play.
static_assert(catalogueRow(ParameterAddress::model).maximum == DSPKernel::kModelCount - 1);
// Compilation fails if the catalogue's ranges drift from the kernel's tables.
static_assert(catalogueRow(ParameterAddress::delayNote).maximum == NoteDivisions::lastIndex);

} // namespace

DSPKernel::DSPKernel() {
    delayTime.timeMs = 400.0f;
    // Mix 0.5 gives equal dry and wet targets of about 0.707.
    dryGain.target = std::cos(0.5f * pi / 2.0f);
    wetGain.target = std::sin(0.5f * pi / 2.0f);
    // Sizes the scratch buffers for the default maxFrames of 1024.
    setMaxFramesToRender();
}

DSPKernel::~DSPKernel() {
    while (!modelProcessors.empty())
        modelProcessors.pop_back();
}

// Any index outside the table, including -1 before any request, gets unity gain.
float DSPKernel::modelOutputGainOf(std::int32_t index) {
    return index >= 0 && index < kModelCount ? kModelOutputGain[index] : 1.0f;
}

// One-pole coefficient a = exp(-2 pi f / fs); 1 switches the low cut off.
float DSPKernel::lowCutCoefficientFor(float frequency) const {
    // For example, 100 Hz at 48 kHz gives exp(-0.01309) ≈ 0.987.
    if (frequency <= 20.0f || sampleRate <= 0.0)
        return 1.0f; // off
    return std::exp(-2.0f * pi * frequency / float(sampleRate));
}

// One-pole coefficient a = exp(-2 pi f / fs); 0 switches the high cut off.
float DSPKernel::highCutCoefficientFor(float frequency) const {
    // For example, 5 kHz at 44.1 kHz gives exp(-0.7124) ≈ 0.490.
    if (frequency >= 20000.0f)
        return 0.0f; // off
    // Without a sample rate the coefficient is 1, not the off value 0.
    if (sampleRate <= 0.0)
        return 1.0f;
    return std::exp(-2.0f * pi * frequency / float(sampleRate));
}

// C = 10^(-d * T[m] / 20), T by the sign of d, m clamped to 0...3.
float DSPKernel::compensationFor(float dirtAmount, std::int32_t modelIndex) const {
    // The model is clamped, so -1 (nothing requested) uses row 0. For example, dirt -0.5 on model
    // 1 gives 10^(0.5·7.5/20) ≈ 1.54, and dirt +0.5 on model 2 gives 10^(-0.1125) ≈ 0.772.
    const int m = std::clamp(modelIndex, 0, kModelCount - 1);
    const float dbPerUnit = dirtAmount < 0.0f ? kCompensationNegative[m] : kCompensationPositive[m];
    return std::pow(10.0f, -dirtAmount * dbPerUnit / 20.0f);
}

namespace {

// A parameter's range as its row declares it.
constexpr float lowest(AUParameterAddress address) {
    return catalogueRow(address).minimum;
}
constexpr float highest(AUParameterAddress address) {
    return catalogueRow(address).maximum;
}
// The range of a percent parameter as a fraction (percent x 0.01).
constexpr float lowestFraction(AUParameterAddress address) {
    return lowest(address) / 100.0f;
}
constexpr float highestFraction(AUParameterAddress address) {
    return highest(address) / 100.0f;
}

} // namespace

void DSPKernel::setParameter(AUParameterAddress address, AUValue value) {
    namespace A = ParameterAddress;
    // A non-finite value changes nothing, not even the stored raw value.
    if (!std::isfinite(value))
        return;
    // Percent parameters use the fraction p; the others use value as given.
    const float p = value * 0.01f;
    switch (address) {
    case A::mix: {
        // 50% gives dry = wet ≈ 0.707, and 100% gives dry 0 and wet 1.
        const float m = clamp(p, lowestFraction(A::mix), highestFraction(A::mix));
        mix = m;
        dryGain.target = std::cos(m * pi / 2.0f); // equal power: cos / sin of m * pi/2
        wetGain.target = std::sin(m * pi / 2.0f);
        break;
    }
    case A::feedback:
        feedback = clamp(p, lowestFraction(A::feedback), highestFraction(A::feedback));
        // The target is read back from the clamped, stored value, so the two agree.
        feedbackSmoother.target = feedback.load();
        break;
    case A::delayMs:
        // Down to 0 ms rather than the parameter's 1: the kernel plays what it is given.
        delayMs = clamp(value, 0.0f, highest(A::delayMs));
        // In note mode the glide target is the note time; the free time waits.
        if (delayType == 1u)
            delayTime.target = delayMs.load();
        break;
    case A::modDepth:
        modDepth = clamp(value, lowest(A::modDepth), highest(A::modDepth));
        depth.target = modDepth.load();
        break;
    case A::modRate:
        modRate = clamp(value, lowest(A::modRate), highest(A::modRate));
        rate.target = modRate.load();
        break;
    case A::lfoType:
        lfoType = roundClamped(value, int(lowest(A::lfoType)), int(highest(A::lfoType)));
        break;
    case A::width:
        width = clamp(p, lowestFraction(A::width), highestFraction(A::width));
        widthSmoother.target = width.load();
        break;
    case A::model:
        setModel(truncSaturated(value)); // not clamped: an unknown model plays dry
        break;
    case A::spread:
        spread = clamp(value, lowest(A::spread), highest(A::spread));
        spreadSmoother.target = spread.load();
        break;
    case A::lowCut:
        lowCut = clamp(value, lowest(A::lowCut), highest(A::lowCut));
        // Computed from the clamped frequency at the current rate; initialize recomputes it when
        // the rate changes.
        lowCutCoefficient.target = lowCutCoefficientFor(lowCut);
        break;
    case A::highCut:
        highCut = clamp(value, lowest(A::highCut), highest(A::highCut));
        highCutCoefficient.target = highCutCoefficientFor(highCut);
        break;
    case A::delayType:
        // Any value that rounds to a nonzero number selects millisecond mode (1). For example, 0.4
        // selects note mode and -1 selects millisecond mode.
        delayType = std::round(value) != 0.0f ? 1u : 0u;
        break;
    case A::delayNote:
        delayNote = roundClamped(value, 0, NoteDivisions::lastIndex);
        break;
    case A::dirt:
        setDirt(value);
        break;
    default:
        return; // unknown address: nothing is stored
    }
    // The raw, unclamped value is kept, so getParameter returns what was sent. Only addresses the
    // switch knows reach this line.
    parameterValues[address] = value;
}

AUValue DSPKernel::getParameter(AUParameterAddress address) const {
    // Addresses at or past parameterCount read as 0.
    return address < parameterCount ? parameterValues[address].load() : 0.0f;
}

void DSPKernel::setDirt(float percent) {
    namespace A = ParameterAddress;
    const float d =
        clamp(finiteOrZero(percent) * 0.01f, lowestFraction(A::dirt), highestFraction(A::dirt));
    dirt = d;
    writeDirtTargets(d);
}

void DSPKernel::writeDirtTargets(float d) {
    // For example, d = -0.5 gives -6 dB ≈ 0.501, and d = 0.5 gives +3 dB ≈ 1.413. Compensation
    // follows the requested model, not the one now playing.
    drive.target = std::pow(10.0f, d * (d < 0.0f ? 12.0f : 6.0f) / 20.0f); // -12...+6 dB
    compensation.target = compensationFor(d, requestedModel);
}

void DSPKernel::setModel(std::int32_t index) {
    // Repeating the current request does nothing; the render thread compares requestedModel with
    // model in applyModelRequest.
    if (index == requestedModel)
        return;
    requestedModel = index;
    // Compensation moves to the requested model at once, ahead of the banks' switch.
    compensation.target = compensationFor(dirt, index);
}

float DSPKernel::noteDelayMs(std::int32_t noteIndex) const {
    // The index is clamped before the lookup, so any index is safe to pass.
    const float beats =
        NoteDivisions::beats(std::size_t(std::clamp(noteIndex, 0, NoteDivisions::lastIndex)));
    const double t = tempo;
    // A non-positive tempo falls back to 120 bpm, and the tempo is capped at 1e6. For example, a
    // one-beat division at 120 bpm gives 500 ms.
    const float bpm = t > 0.0 ? float(std::min(t, 1.0e6)) : 120.0f;
    return clamp(beats * 60000.0f / bpm, 0.0f, kMaxDelayMs); // ms = beats * 60000 / bpm
}

float DSPKernel::effectiveDelayMs() const {
    return delayType == 1u ? delayMs.load() : noteDelayMs(delayNote);
}

void DSPKernel::setMaxFramesToRender() {
    // At least one frame, so the buffers are never empty; assign also zeroes them.
    const std::size_t size = std::max<std::uint32_t>(maxFrames, 1);
    for (auto* buffer :
         {&inputLeftBuffer, &inputRightBuffer, &outputLeftBuffer, &outputRightBuffer})
        buffer->assign(size, 0.0f);
}

void DSPKernel::initialize(double newRate) {
    sampleRate = newRate;
    // At 48 kHz, 0.005 s is 240 samples, so squareSlew ≈ 0.00833 per sample and shapeFadeLength is
    // 240.
    squareSlew = 2.0f / std::max(float(sampleRate) * 0.005f, 1.0f); // full swing of 2 in 5 ms
    shapeFadeLength = std::max(int(std::lround(sampleRate * 0.005)), 1);
    // One sample per sample is 1000 / fs ms per sample, reached over 0.025 fs samples.
    delayAcceleration = float(1000.0 / (sampleRate * sampleRate * 0.025));
    // At 48 kHz, exp(-2π·5/48000) ≈ 0.99935.
    dcBlockerCoefficient = std::exp(-2.0f * pi * kDcBlockerHz / float(sampleRate));
    delayVelocity = 0.0f;
    // Must come before reset, which clears the lines and indices this call sizes.
    allocateDelayLines();
    reset();
    // The smoothers are set up at the new rate before their targets are snapped.
    for (ParameterSmoother* s :
         {&dryGain, &wetGain, &feedbackSmoother, &delayTime, &depth, &rate, &widthSmoother,
          &spreadSmoother, &lowCutCoefficient, &highCutCoefficient, &drive, &compensation})
        s->setup(sampleRate);
    for (LevelMeter* m : {&inputLeftMeter, &inputRightMeter, &outputLeftMeter, &outputRightMeter})
        m->sampleRate = float(sampleRate);
    setMaxFramesToRender();

    // Start every glide at its destination.
    dryGain.target = std::cos(mix * pi / 2.0f);
    wetGain.target = std::sin(mix * pi / 2.0f);
    feedbackSmoother.target = feedback.load();
    delayTime.target = effectiveDelayMs();
    delayTimePrimed = false;
    depth.target = modDepth.load();
    rate.target = modRate.load();
    widthSmoother.target = width.load();
    spreadSmoother.target = spread.load();
    lowCutCoefficient.target = lowCutCoefficientFor(lowCut);
    highCutCoefficient.target = highCutCoefficientFor(highCut);
    writeDirtTargets(dirt);
    for (ParameterSmoother* s :
         {&dryGain, &wetGain, &feedbackSmoother, &delayTime, &depth, &rate, &widthSmoother,
          &spreadSmoother, &lowCutCoefficient, &highCutCoefficient, &drive, &compensation})
        s->snap();
    // Built last, because each bank's setupProcessing takes the sample rate and maxFrames set
    // above.
    buildModelProcessors();
}

void DSPKernel::allocateDelayLines() {
    // floor(fs * 5.125 s) + 4 samples, at least 8 (226,016 at 44.1 kHz).
    const std::uint32_t span = floorClamped(sampleRate * kLineMs * 0.001, 1u << 28);
    // The floor of 8 covers a zero or tiny sample rate.
    delayLineLength = std::max<std::uint32_t>(8, span + 4);
    // Each per-channel vector is sized to channelCount and zeroed, matching the lines.
    delayLines.assign(channelCount, std::vector<float>(delayLineLength, 0.0f));
    for (auto* v : {&wetSamples, &lowCutInputs, &lowCutOutputs, &highCutOutputs, &dcBlockerInputs,
                    &dcBlockerOutputs})
        v->assign(channelCount, 0.0f);
    writeIndices.assign(channelCount, 0);
}

void DSPKernel::reset() {
    for (auto& line : delayLines)
        std::fill(line.begin(), line.end(), 0.0f);
    std::fill(writeIndices.begin(), writeIndices.end(), 0);
    for (auto* v :
         {&lowCutInputs, &lowCutOutputs, &highCutOutputs, &dcBlockerInputs, &dcBlockerOutputs})
        std::fill(v->begin(), v->end(), 0.0f);
    lfoPhase = 0.0f;
    squareValue = 1.0f;
    heardShape = lfoType;
    shapeFadeRemaining = 0;
    // randomState is not reset, so each reset draws fresh values rather than restarting the
    // sequence.
    randomPrevious = nextRandom(randomState);
    randomNext = nextRandom(randomState);
}

void DSPKernel::setModelWeights(const ModelWeightSet& weights) {
    modelWeights = weights;
    // These weights are used from the next buildModelProcessors on; the banks already built keep
    // theirs.
    modelWeightsReady = true;
}

void DSPKernel::buildModelProcessors() {
    while (!modelProcessors.empty())
        modelProcessors.pop_back();
    // The embedded documents are parsed only on the first build without supplied weights; later
    // builds reuse the result.
    if (!modelWeightsReady) {
        // Each document is parsed once; every channel's bank shares the weights.
        const unsigned char* documents[kModelCount] = {
            BinaryData::model13_json, BinaryData::model12_json, BinaryData::model19_json,
            BinaryData::model18_json};
        const unsigned int sizes[kModelCount] = {
            BinaryData::model13_jsonSize, BinaryData::model12_jsonSize,
            BinaryData::model19_jsonSize, BinaryData::model18_jsonSize};
        for (int k = 0; k < kModelCount; ++k)
            modelWeights[k] = Korvane::parseModelWeights(documents[k], sizes[k]);
        modelWeightsReady = true;
    }
    // Capped at 2^20 frames so the conversion to int stays in range.
    const int frames = int(std::min<std::uint32_t>(maxFrames, 1u << 20));
    modelProcessors.reserve(channelCount);
    // One bank per channel, each loading every model, so a later switch only selects one.
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        auto bank = std::make_unique<Korvane::MultiModelProcessor>(kModelCount, 1);
        bank->setupProcessing(sampleRate, frames);
        for (int k = 0; k < kModelCount; ++k)
            bank->loadModel(k, modelWeights[k]);
        modelProcessors.push_back(std::move(bank));
    }
    // The request is taken directly and the gain snapped, since nothing plays yet. With model -1
    // the gain is 1 and selectModel does nothing.
    model = requestedModel;
    outputGain.snap(modelOutputGainOf(model));
    selectModel();
}

void DSPKernel::selectModel() {
    // A negative model (none requested) leaves every bank's active model as it was.
    if (model < 0)
        return;
    for (auto& bank : modelProcessors)
        bank->setActiveModel(model, kModelFadeSamples);
}

void DSPKernel::applyModelRequest() {
    // Read once, so a concurrent setModel cannot mix two values within this call.
    const std::int32_t wanted = requestedModel;
    if (wanted == model)
        return;
    model = wanted;
    // The gain ramps over the same kModelFadeSamples as the banks' crossfade.
    outputGain.rampTo(modelOutputGainOf(model), kModelFadeSamples);
    selectModel();
}

void DSPKernel::GainRamp::rampTo(float gain, int samples) {
    // A ramp shorter than one sample jumps straight to the gain.
    if (samples < 1) {
        snap(gain);
        return;
    }
    target = gain;
    // For example, from 0.631 to 1.0 over 2048 samples the step is ≈ 0.000180. The last call to
    // next() sets target exactly.
    increment = (target - current) / float(samples);
    remaining = samples;
}

void DSPKernel::deInitialize() {
    delayLines.clear();
    writeIndices.clear();
    wetSamples.clear();
    lowCutInputs.clear();
    lowCutOutputs.clear();
    highCutOutputs.clear();
    dcBlockerInputs.clear();
    dcBlockerOutputs.clear();
    delayLineLength = 0;
    while (!modelProcessors.empty())
        modelProcessors.pop_back();
}

void DSPKernel::updateHostTempo() {
    if (!musicalContextBlock)
        return;
    double reported = 0.0;
    // Only the tempo is asked for. If the call fails, both tempo and hostTempo keep their last
    // values.
    if (!musicalContextBlock(&reported, nullptr, nullptr, nullptr, nullptr, nullptr))
        return; // no context this cycle: the last tempo stays
    // tempo falls back to 120 for a non-finite or non-positive report. hostTempo keeps the report
    // itself, clamped to float range. For example, a report of 0 gives tempo 120 and hostTempo 0.
    tempo = std::isfinite(reported) && reported > 0.0 ? reported : 120.0;
    constexpr double largest = std::numeric_limits<float>::max();
    hostTempo =
        std::isfinite(reported) ? float(std::clamp(reported, -largest, largest)) : float(reported);
}

void DSPKernel::processSegment(const float* const* inputs, std::uint32_t inputCount,
                               float* const* outputs, std::uint32_t outputCount,
                               std::uint32_t frames) {
    // Refreshed before every segment, so note times use this cycle's tempo.
    updateHostTempo();
    process(inputs, inputCount, outputs, outputCount, frames);
    publishMeters();
}

void DSPKernel::publishMeters() {
    // dB = 20 log10(level), -60 at or below 1e-5.
    auto toDb = [](float level) { return level <= 1e-5f ? -60.0f : 20.0f * std::log10(level); };
    inLevelDb[0] = toDb(inputLeftMeter.level);
    inLevelDb[1] = toDb(inputRightMeter.level);
    outLevelDb[0] = toDb(outputLeftMeter.level);
    outLevelDb[1] = toDb(outputRightMeter.level);
    inHoldDb[0] = toDb(inputLeftMeter.hold);
    inHoldDb[1] = toDb(inputRightMeter.hold);
    outHoldDb[0] = toDb(outputLeftMeter.hold);
    outHoldDb[1] = toDb(outputRightMeter.hold);
    meterIsStereo = isStereo ? 1u : 0u;
    // The release pairs with an acquire read of metersUpdated, so a reader that sees the flag also
    // sees the relaxed meter values stored above.
    metersUpdated.fetch_or(1u, std::memory_order_release);
}

} // namespace Engine
