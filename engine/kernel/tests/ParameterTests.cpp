/*
 * Tests how setParameter turns raw values into kernel fields and glide targets: clamping,
 * rounding, truncation, equal-power mix and per-model dirt compensation. It checks that unknown
 * addresses and non-finite values are ignored, the note delay times over a range of tempos, and
 * ParameterSmoother's exact landing and acceleration-limited glide. It also covers initialize,
 * deInitialize and reset.
 */
#include "DSPKernel.h"
#include "ParameterSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Engine;

namespace {

constexpr float pi = 3.14159265358979323846f;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One case: the value written, a reader for the derived field it should change, the expected
// reading and a label for failures.
struct ParameterCase {
    AUParameterAddress address;
    float value;
    std::function<float(const DSPKernel&)> read;
    float expected;
    const char* what;
};

TEST(KernelParameters, ClampRoundTruncateAndKeepTheRawValue) {
    // The one-pole coefficient for a 1 kHz corner at 44.1 kHz. The high cut case at 1000 Hz
    // expects this same value.
    const float lowCut1k = std::exp(-2.0f * pi * 1000.0f / 44100.0f); // ~0.8672
    const ParameterCase cases[] = {
        {ParameterAddress::mix, 150, [](auto& k) { return k.mix.load(); }, 1.0f, "mix clamps to 1"},
        {ParameterAddress::mix, 150, [](auto& k) { return k.wetGain.target.load(); }, 1.0f,
         "wet 1"},
        {ParameterAddress::mix, -20, [](auto& k) { return k.dryGain.target.load(); }, 1.0f,
         "dry 1"},
        {ParameterAddress::feedback, 200, [](auto& k) { return k.feedbackSmoother.target.load(); },
         1.5f, "feedback 1.5"},
        {ParameterAddress::modDepth, -5, [](auto& k) { return k.depth.target.load(); }, 0.0f,
         "depth 0"},
        {ParameterAddress::modDepth, 150, [](auto& k) { return k.modDepth.load(); }, 100.0f,
         "depth max"},
        {ParameterAddress::modRate, 0, [](auto& k) { return k.rate.target.load(); }, 0.01f,
         "rate min"},
        {ParameterAddress::modRate, 9, [](auto& k) { return k.modRate.load(); }, 5.0f, "rate max"},
        {ParameterAddress::lfoType, 2.5f, [](auto& k) { return float(k.lfoType); }, 3,
         "half rounds up"},
        {ParameterAddress::lfoType, 2.4f, [](auto& k) { return float(k.lfoType); }, 2,
         "rounds down"},
        {ParameterAddress::lfoType, 3e9f, [](auto& k) { return float(k.lfoType); }, 3,
         "huge shape"},
        {ParameterAddress::lfoType, -3e9f, [](auto& k) { return float(k.lfoType); }, 0,
         "negative shape"},
        {ParameterAddress::width, -300, [](auto& k) { return k.widthSmoother.target.load(); }, -2,
         "width"},
        {ParameterAddress::model, 2.9f, [](auto& k) { return float(k.requestedModel); }, 2,
         "truncates"},
        {ParameterAddress::model, -1.9f, [](auto& k) { return float(k.requestedModel); }, -1,
         "toward 0"},
        {ParameterAddress::model, 7, [](auto& k) { return float(k.requestedModel); }, 7,
         "not clamped"},
        {ParameterAddress::model, 3e9f, [](auto& k) { return float(k.requestedModel); },
         2147483520.0f, "huge model saturates"},
        {ParameterAddress::spread, 30, [](auto& k) { return k.spreadSmoother.target.load(); }, 25,
         "spread"},
        {ParameterAddress::lowCut, 20, [](auto& k) { return k.lowCutCoefficient.target.load(); },
         1.0f, "low cut off"},
        {ParameterAddress::lowCut, 5, [](auto& k) { return k.lowCut.load(); }, 20,
         "low cut clamps"},
        {ParameterAddress::lowCut, 1000, [](auto& k) { return k.lowCutCoefficient.target.load(); },
         lowCut1k, "low cut 1 kHz"},
        {ParameterAddress::highCut, 20000,
         [](auto& k) { return k.highCutCoefficient.target.load(); }, 0.0f, "high cut off"},
        {ParameterAddress::highCut, 1000,
         [](auto& k) { return k.highCutCoefficient.target.load(); }, lowCut1k, "high cut 1 kHz"},
        {ParameterAddress::delayType, 0.4f, [](auto& k) { return float(k.delayType); }, 0, "note"},
        {ParameterAddress::delayType, 0.5f, [](auto& k) { return float(k.delayType); }, 1, "ms"},
        {ParameterAddress::delayType, -0.6f, [](auto& k) { return float(k.delayType); }, 1, "ms"},
        {ParameterAddress::delayNote, 2.5f, [](auto& k) { return float(k.delayNote); }, 3,
         "note rounds"},
        {ParameterAddress::delayNote, 20, [](auto& k) { return float(k.delayNote); }, 14,
         "note max"},
        {ParameterAddress::dirt, 100, [](auto& k) { return k.drive.target.load(); },
         std::pow(10.0f, 6.0f / 20.0f), "+6 dB drive"},
        {ParameterAddress::dirt, -100, [](auto& k) { return k.drive.target.load(); },
         std::pow(10.0f, -12.0f / 20.0f), "-12 dB drive"},
        // No model yet: compensation looks up model 0 (9 dB per unit below 0).
        {ParameterAddress::dirt, -100, [](auto& k) { return k.compensation.target.load(); },
         std::pow(10.0f, 9.0f / 20.0f), "compensation"},
    };
    // Each case uses a fresh kernel so that no case sees another's setting.
    for (const ParameterCase& c : cases) {
        DSPKernel kernel;
        kernel.setParameter(c.address, c.value);
        // The tolerance is relative above 1. For the saturated model, 2147483520 (2^31 - 128, the
        // largest float below 2^31), it is about 2147.
        EXPECT_NEAR(c.read(kernel), c.expected, 1e-6f * std::max(1.0f, std::fabs(c.expected)))
            << c.what;
        // getParameter returns the raw value as written, such as 150 for mix, not the clamped one.
        EXPECT_EQ(kernel.getParameter(c.address), c.value) << c.what;
    }
    // Without a sample rate neither filter can have a corner: the low cut is off (1),
    // the high cut holds its output still (1) rather than passing everything (0).
    DSPKernel unrated;
    // A rate of 0 stands for a kernel without a sample rate.
    unrated.sampleRate = 0.0;
    unrated.setParameter(ParameterAddress::lowCut, 1000);
    unrated.setParameter(ParameterAddress::highCut, 1000);
    EXPECT_EQ(unrated.lowCutCoefficient.target.load(), 1.0f);
    EXPECT_EQ(unrated.highCutCoefficient.target.load(), 1.0f);
}

TEST(KernelParameters, MixIsEqualPowerAndCompensationFollowsTheModel) {
    DSPKernel kernel;
    // A fresh kernel's dry and wet gains both sit at cos(pi/4) = sin(pi/4), the midpoint of the
    // equal-power curve.
    EXPECT_NEAR(kernel.dryGain.target, 0.70710678f, 1e-6f);
    EXPECT_NEAR(kernel.wetGain.target, 0.70710678f, 1e-6f);
    kernel.setParameter(ParameterAddress::mix, 150);
    // At full wet the dry gain is cos(pi/2), which in float is a tiny non-zero value, so the check
    // uses a bound rather than equality.
    EXPECT_LT(std::fabs(kernel.dryGain.target), 1e-7f);

    kernel.setParameter(ParameterAddress::dirt, 50);
    kernel.setParameter(ParameterAddress::model, 3);
    // Dirt 50 gives d = 0.5; model 3 at positive dirt takes 4.5 dB per unit, so C = 10^(-0.5 * 4.5
    // / 20).
    EXPECT_NEAR(kernel.compensation.target, std::pow(10.0f, -0.5f * 4.5f / 20.0f), 1e-6f);
    kernel.setParameter(ParameterAddress::model, 1);
    EXPECT_NEAR(kernel.compensation.target, std::pow(10.0f, -0.5f * 3.0f / 20.0f), 1e-6f);

    // C = 10^(-d T / 20): T in dB per unit of dirt, by model and by the sign of d.
    struct Case {
        int model;
        float dirtPercent, dbPerUnit;
    };
    // Model -1 at -100 takes model 0's 9 dB per unit, and model 9 at +100 takes the 4.5 dB of
    // models 2 and 3.
    for (const Case c : {Case{0, -50, 9},
                         {1, -50, 7.5f},
                         {2, -50, 11},
                         {3, -50, 10.5f},
                         {0, 50, 3},
                         {1, 50, 3},
                         {2, 50, 4.5f},
                         {3, 50, 4.5f},
                         {-1, -100, 9},
                         {9, 100, 4.5f}}) {
        DSPKernel k;
        k.setParameter(ParameterAddress::model, float(c.model));
        k.setParameter(ParameterAddress::dirt, c.dirtPercent);
        const float d = c.dirtPercent * 0.01f;
        EXPECT_NEAR(k.compensation.target, std::pow(10.0f, -d * c.dbPerUnit / 20.0f), 1e-6f)
            << "model " << c.model << ", dirt " << c.dirtPercent;
    }
}

TEST(KernelParameters, UnknownAddressesAndNonFiniteValuesChangeNothing) {
    DSPKernel kernel;
    kernel.setParameter(ParameterAddress::mix, 30);
    // Valid addresses run from 0 to 13; 14 and the largest address are outside that range.
    kernel.setParameter(14, 77);
    kernel.setParameter(~AUParameterAddress(0), 77);
    EXPECT_EQ(kernel.getParameter(14), 0.0f);
    for (AUParameterAddress a = 0; a < 14; ++a)
        EXPECT_EQ(kernel.getParameter(a), a == 0 ? 30.0f : 0.0f) << a;

    // NaN and both infinities are written to every valid address; the checks below show that
    // neither the raw nor the working values change.
    for (float bad : {nan, inf, -inf})
        for (AUParameterAddress a = 0; a < 14; ++a)
            kernel.setParameter(a, bad);
    EXPECT_EQ(kernel.getParameter(ParameterAddress::mix), 30.0f);
    EXPECT_FLOAT_EQ(kernel.mix, 0.3f);
    EXPECT_EQ(kernel.requestedModel, -1);
    EXPECT_EQ(kernel.lfoType, 0);
    EXPECT_EQ(kernel.delayNote, 3);
    EXPECT_EQ(kernel.delayMs, 350.0f);
}

TEST(KernelParameters, FreeDelayTimeIsTheGlideTargetOnlyInMillisecondMode) {
    DSPKernel kernel;
    const float before = kernel.delayTime.target;
    // In note mode the free time is stored but does not move the glide; the effective time comes
    // from the default note 3 at the default 120 BPM.
    kernel.setParameter(ParameterAddress::delayMs, 1200); // note mode (the default)
    EXPECT_EQ(kernel.delayTime.target, before);
    EXPECT_EQ(kernel.delayMs, 1200.0f);
    EXPECT_EQ(kernel.effectiveDelayMs(), 500.0f); // a quarter at 120 BPM
    kernel.setParameter(ParameterAddress::delayType, 1);
    // In millisecond mode 6000 ms is clamped to 5000 ms.
    kernel.setParameter(ParameterAddress::delayMs, 6000);
    EXPECT_EQ(kernel.delayTime.target, 5000.0f);
    EXPECT_EQ(kernel.effectiveDelayMs(), 5000.0f);
}

TEST(KernelParameters, NoteDelaysAcrossTempos) {
    struct Case {
        double tempo;
        int note;
        float ms;
    };
    // By these cases, a tempo of 0 or below falls back to 120 BPM, and results are capped at 5000
    // ms (note 4 at 20 BPM would be 6000 ms). Note -3 reads as note 0, and note 99 as note 14.
    const Case cases[] = {
        {120, 3, 500},         {120, 7, 375},        {120, 12, 166.66667f}, {120, 4, 1000},
        {120, 0, 62.5f},       {0, 3, 500},          {-10, 3, 500},         {20, 4, 5000},
        {90, 0, 83.333336f},   {140, 9, 1285.7142f}, {60, 14, 1333.3334f},  {120, -3, 62.5f},
        {120, 99, 666.66675f}, {300, 5, 37.5f},
    };
    for (const Case& c : cases) {
        DSPKernel kernel;
        kernel.tempo = c.tempo;
        EXPECT_NEAR(kernel.noteDelayMs(c.note), c.ms, 1e-3f) << c.tempo << " BPM, note " << c.note;
    }
}

TEST(KernelParameters, SmootherReachesTargetsThatF32StepsCannot) {
    struct Case {
        float timeMs, from, to;
    };
    // With a small coefficient, steps like c (4500 - 5000) near 5000 end up smaller than one float
    // step, so a plain one-pole would stall short. Ten seconds of steps must land exactly on the
    // target.
    for (const Case c : {Case{400, 5000, 4500}, {400, 0, 5000}, {200, 1, 0}, {200, 0.8672f, 1}}) {
        ParameterSmoother s;
        s.timeMs = c.timeMs;
        s.setup(44100);
        s.current = c.from;
        s.target = c.to;
        for (int i = 0; i < 44100 * 10; ++i)
            s.step();
        EXPECT_EQ(s.current, c.to) << c.from << " -> " << c.to;
    }
    ParameterSmoother s;
    s.setup(44100);
    // The default glide time is 200 ms: c = 1 - e^(-1000 / (200 * 44100)).
    EXPECT_FLOAT_EQ(s.coefficient, 1.0f - std::exp(-1000.0f / (200.0f * 44100.0f)));
    s.target = 1;
    EXPECT_FLOAT_EQ(s.step(), s.coefficient); // one step of c (target - current)

    // A step that lands within 1e-5 of the target snaps onto it; one further away glides.
    for (const float to : {0.9e-5f, 2e-5f}) {
        ParameterSmoother near;
        near.setup(44100);
        near.target = to;
        const float first = near.step();
        if (to < 1e-5f)
            EXPECT_EQ(first, to);
        else
            EXPECT_FLOAT_EQ(first, near.coefficient * to);
    }
}

// The delay time's glide changes its speed by at most maxChange per step, so one that
// passes its target at speed slows down beyond it and comes back, rather than stopping
// dead on the target (for the delay time, a jump in pitch); once slow, it lands exactly.
TEST(KernelParameters, AnAccelerationLimitedGlideStopsOnlyOnceSlow) {
    constexpr float maxChange = 1e-4f;
    ParameterSmoother s;
    s.timeMs = 400;
    s.setup(44100);
    s.current = 1000;
    float velocity = 0.1f;
    // Velocity 0.1 can fall by only maxChange this step, so the glide reaches the target still
    // moving and must not stop there.
    s.target = 1000 + (velocity - maxChange); // exactly where this step lands
    s.stepAccelerationLimited(velocity, maxChange);
    EXPECT_FLOAT_EQ(velocity, 0.1f - maxChange);
    float passed = 0;
    for (int i = 0; i < 44100 * 10; ++i)
        passed = std::max(passed, s.stepAccelerationLimited(velocity, maxChange) - s.target);
    EXPECT_GT(passed, 10.0f); // 0.1^2 / (2 maxChange) = 50 ms past the target at most
    // After ten seconds the glide has come back, slowed down and landed exactly, with no speed
    // left.
    EXPECT_EQ(s.current, s.target.load());
    EXPECT_EQ(velocity, 0.0f);
}

TEST(KernelLifecycle, InitializeSizesLinesAndSnapsEveryGlide) {
    DSPKernel kernel;
    kernel.setParameter(ParameterAddress::mix, 20);
    kernel.setParameter(ParameterAddress::lowCut, 1000);
    // With maxFrames at 0 the meter buffers still get one frame, and empty weights still give two
    // model processors.
    kernel.maxFrames = 0;
    kernel.setModelWeights({});
    kernel.initialize(48000);
    EXPECT_EQ(kernel.delayLineLength, 246004u); // floor(48000 * 5.125) + 4
    ASSERT_EQ(kernel.delayLines.size(), 2u);
    EXPECT_EQ(kernel.inputLeftBuffer.size(), 1u);
    EXPECT_EQ(kernel.dryGain.current, kernel.dryGain.target.load());
    EXPECT_FLOAT_EQ(kernel.lowCutCoefficient.current, std::exp(-2.0f * pi * 1000.0f / 48000.0f));
    // The glide starts at the default note time of 500 ms instead of gliding from 0.
    EXPECT_EQ(kernel.delayTime.current, 500.0f);
    EXPECT_FALSE(kernel.delayTimePrimed);
    // The square's slew is 2 per 5 ms: at 48 kHz that is 240 samples, so each sample moves by
    // 2/240.
    EXPECT_FLOAT_EQ(kernel.squareSlew, 2.0f / 240.0f);
    EXPECT_EQ(kernel.modelProcessors.size(), 2u);

    kernel.deInitialize();
    EXPECT_TRUE(kernel.delayLines.empty());
    EXPECT_TRUE(kernel.modelProcessors.empty());
    // deInitialize frees the lines and processors but keeps the sample rate.
    EXPECT_EQ(kernel.sampleRate, 48000.0);
}

TEST(KernelLifecycle, ResetRestartsTheOscillatorAndDrawsTwoRandomValues) {
    DSPKernel kernel;
    kernel.lfoPhase = 0.7f;
    kernel.squareValue = -0.4f;
    kernel.reset();
    EXPECT_EQ(kernel.lfoPhase, 0.0f);
    EXPECT_EQ(kernel.squareValue, 1.0f); // the square starts high
    std::uint32_t state = 0x12345678u;
    // Repeats the kernel's random generator from the seed that reset is expected to restart from.
    // Each draw maps the low 24 bits of the state onto -1 to 1, and the kernel must be left at the
    // state after the two draws.
    auto draw = [&state] {
        state = state * 1664525u + 1013904223u;
        return (float(state & 0xFFFFFFu) / 16777215.0f) * 2.0f - 1.0f;
    };
    EXPECT_EQ(kernel.randomPrevious, draw());
    EXPECT_EQ(kernel.randomNext, draw());
    EXPECT_EQ(kernel.randomState, state);
}

} // namespace
