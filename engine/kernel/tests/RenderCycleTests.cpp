/*
 * Drives a RenderUnit through its render cycle using the kerneltest helpers: Host supplies and
 * pulls input, OwnedAudioBufferList holds the output, and parameterEvent with link builds the
 * event lists passed to each render. Every test allocates its unit before rendering, because a
 * render on an unallocated unit is refused with kAudioUnitErr_Uninitialized. The tests fix which
 * status a bad cycle returns and in what order, and how the pull block and bus buffers are handed
 * over. They also cover which formats and frame counts allocation accepts, how events split a
 * cycle into stretches and how extreme event times are kept inside it. Further tests cover how the
 * host tempo reaches note times, how mono input reaches stereo meters, that denormal flushing is
 * limited to the render call, and that parameter writes from another thread leave the output
 * finite.
 */
#include "RenderUnit.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace Engine;
using namespace kerneltest;

namespace {

// Each case breaks one thing about an otherwise valid 256-frame render. The 513-frames case also
// removes the pull block and still expects TooManyFramesToProcess, which shows the frame count is
// checked before the connection.
TEST(RenderCycle, RefusesACycleWithTheFirstStatusThatApplies) {
    struct Case {
        const char* what;
        AUAudioUnitStatus expected;
        std::function<void(RenderUnit&, Host&, OwnedAudioBufferList&, AUAudioFrameCount&,
                           const AURenderPullInputBlock*&)>
            spoil;
    };
    // An empty pull block, standing for an input with no connection.
    const AURenderPullInputBlock none;
    const Case cases[] = {
        {"renders", noErr, [](auto&...) {}},
        {"maximum frames render", noErr,
         [](auto&, auto&, auto&, auto& frames, auto&) { frames = 512; }},
        {"not allocated", kAudioUnitErr_Uninitialized,
         [](RenderUnit& u, auto&...) { u.cycle.deallocateRenderResources(); }},
        {"too many frames before anything else", kAudioUnitErr_TooManyFramesToProcess,
         [&none](auto&, auto&, auto&, auto& frames, auto& pull) { frames = 513, pull = &none; }},
        {"no pull block", kAudioUnitErr_NoConnection,
         [&none](auto&, auto&, auto&, auto&, auto& pull) { pull = &none; }},
        {"the pull's own error", -50, [](auto&, Host& h, auto&...) { h.pullResult = -50; }},
        {"output buffer without data", kAudioUnitErr_InvalidProperty,
         [](auto&, auto&, OwnedAudioBufferList& out, auto&...) { out[1].mData = nullptr; }},
        {"output buffer too small", kAudioUnitErr_InvalidProperty,
         [](auto&, auto&, OwnedAudioBufferList& out, auto&...) { out[0].mDataByteSize = 100; }},
        {"fewer output buffers", kAudioUnitErr_InvalidProperty,
         [](auto&, auto&, OwnedAudioBufferList& out, auto&...) { out->mNumberBuffers = 1; }},
        {"input data replaced by null", kAudioUnitErr_InvalidProperty,
         [](auto&, Host& h, auto&...) {
             // Returns success but clears the second channel's data pointer, so the unit must
             // check the buffers after the pull and not just the status.
             h.block = [](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount,
                          NSInteger, AudioBufferList* in) {
                 in->mBuffers[1].mData = nullptr;
                 return noErr;
             };
         }},
        {"pulled input too short", kAudioUnitErr_InvalidProperty,
         [](auto&, Host& h, auto&...) {
             // Four bytes hold one float against the 256 frames requested, so the pulled input is
             // too short.
             h.block = [](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount,
                          NSInteger, AudioBufferList* in) {
                 in->mBuffers[0].mDataByteSize = 4;
                 return noErr;
             };
         }},
    };
    for (const Case& c : cases) {
        RenderUnit unit;
        // With defaults the maximum is 512 frames, which is why 512 renders and 513 is refused.
        ASSERT_EQ(unit.allocate({}), noErr);
        Host host(2, 1024);
        OwnedAudioBufferList out(2, 1024);
        // Filled with 7.0 so a refused cycle can be told apart from one that wrote output.
        for (int ch = 0; ch < 2; ++ch)
            std::fill(out.channel(ch), out.channel(ch) + 1024, 7.0f);
        AUAudioFrameCount frames = 256;
        const AURenderPullInputBlock* pull = &host.block;
        // Each spoil lambda changes exactly one of the unit, host, output, frame count or pull
        // pointer.
        c.spoil(unit, host, out, frames, pull);
        AudioTimeStamp timestamp;
        AudioUnitRenderActionFlags flags = 0;
        const AUAudioUnitStatus status =
            unit.cycle.render(&flags, &timestamp, frames, 0, out.get(), nullptr, *pull);
        EXPECT_EQ(status, c.expected) << c.what;
        const bool rendered = out.channel(0)[0] != 7.0f;
        EXPECT_EQ(rendered, c.expected == noErr) << c.what; // refused: output untouched
    }
    // A null list and a three-buffer list on a stereo unit are both refused as invalid properties.
    RenderUnit unit; // a null output list
    ASSERT_EQ(unit.allocate({}), noErr);
    Host host(2, 512);
    EXPECT_EQ(host.render(unit, nullptr, 64), kAudioUnitErr_InvalidProperty);
    OwnedAudioBufferList three(3, 512);
    EXPECT_EQ(host.render(unit, three.get(), 64), kAudioUnitErr_InvalidProperty);
}

// Each cycle hands the pull block a flags word of its own, cleared, and the bus's own
// buffers at the cycle's size, whatever the previous pull left in the list.
TEST(RenderCycle, EachPullGetsClearedFlagsAndTheBusOwnBuffers) {
    RenderUnit unit;
    ASSERT_EQ(unit.allocate({}), noErr);
    // Flags start at 99, so a pull that never ran cannot pass the zero check below.
    struct Seen {
        AudioUnitRenderActionFlags flags = 99;
        void* data[2] = {};
        std::uint32_t bytes[2] = {};
    } seen[2];
    std::vector<float> hostBuffers(2 * 512, 0.5f);
    int cycle = 0;
    const AURenderPullInputBlock pull = [&](AudioUnitRenderActionFlags* flags,
                                            const AudioTimeStamp*, AUAudioFrameCount, NSInteger,
                                            AudioBufferList* in) {
        Seen& s = seen[cycle];
        s.flags = *flags;
        for (int k = 0; k < 2; ++k) {
            s.data[k] = in->mBuffers[k].mData;
            s.bytes[k] = in->mBuffers[k].mDataByteSize;
            // The host swaps in its own storage, so on the next cycle the unit has to put its own
            // bus buffers back.
            in->mBuffers[k].mData = hostBuffers.data() + 512 * k; // the host serves its own
        }
        return noErr;
    };
    OwnedAudioBufferList out(2, 512);
    AudioTimeStamp timestamp;
    for (AUAudioFrameCount frames : {256u, 128u}) {
        // The caller's flags are non-zero, so a cleared word at the pull shows the pull got a
        // separate word.
        AudioUnitRenderActionFlags flags = kAudioUnitRenderAction_OutputIsSilence;
        ASSERT_EQ(unit.cycle.render(&flags, &timestamp, frames, 0, out.get(), nullptr, pull),
                  noErr);
        EXPECT_EQ(seen[cycle].flags, 0u);
        for (int k = 0; k < 2; ++k) {
            // The pointer still matches the bus's own buffer, even though the previous pull
            // replaced it.
            EXPECT_EQ(seen[cycle].data[k], unit.inputBus.audioBufferList->mBuffers[k].mData) << k;
            // The byte size follows each cycle's frames: 256 * 4 = 1024, then 128 * 4 = 512.
            EXPECT_EQ(seen[cycle].bytes[k], frames * sizeof(float)) << k;
        }
        ++cycle;
    }
    // 100000 frames are clamped to the 512-frame buffer, which is 2048 bytes.
    unit.inputBus.prepareInputBufferList(100000); // never more than the buffer holds
    EXPECT_EQ(unit.inputBus.mutableAudioBufferList->mBuffers[0].mDataByteSize, 512 * sizeof(float));
}

TEST(RenderCycle, AllocationRefusesFormatsAndFrameCountsItCannotServe) {
    struct Case {
        double rate;
        AUAudioChannelCount inputs, outputs;
        AUAudioFrameCount maxFrames;
        AUAudioUnitStatus expected;
    };
    // Accepted bounds from these cases: rate 8000 to 384000, 1 to 8 channels on each side, and 1
    // to 16384 frames. A NaN rate is refused.
    const Case cases[] = {
        {44100, 2, 2, 512, noErr},
        {8000, 1, 1, 16384, noErr},
        {384000, 8, 8, 1, noErr},
        {44100, 2, 2, 0, kAudioUnitErr_FormatNotSupported},
        {7999, 2, 2, 512, kAudioUnitErr_FormatNotSupported},
        {384001, 2, 2, 512, kAudioUnitErr_FormatNotSupported},
        {44100, 9, 2, 512, kAudioUnitErr_FormatNotSupported},
        {44100, 2, 9, 512, kAudioUnitErr_FormatNotSupported},
        {44100, 0, 2, 512, kAudioUnitErr_FormatNotSupported},
        {44100, 2, 2, 16385, kAudioUnitErr_FormatNotSupported},
        {std::nan(""), 2, 2, 512, kAudioUnitErr_FormatNotSupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkRenderResourceFormats(c.rate, c.inputs, c.outputs, c.maxFrames), c.expected)
            << c.rate << " " << c.inputs << " " << c.outputs << " " << c.maxFrames;

    // 20000 frames is past the 16384 limit, and the refusal leaves the unit unallocated.
    RenderUnit unit;
    EXPECT_EQ(unit.allocate({}, 2, 2, 20000), kAudioUnitErr_FormatNotSupported);
    EXPECT_FALSE(unit.cycle.renderResourcesAllocated());
    // Still refused with a null first argument, although 44.1 kHz stereo passes the format check
    // above.
    EXPECT_EQ(
        unit.cycle.allocateRenderResources(nullptr, AVAudioFormat::standardFormat(44100, 2), {}),
        kAudioUnitErr_FormatNotSupported);
}

// While allocated the count is fixed: a new one is ignored, not answered while renders
// keep to the old one; deallocated, it applies at once.
TEST(RenderCycle, MaximumFramesAreFixedWhileAllocated) {
    RenderUnit unit;
    unit.cycle.setMaximumFramesToRender(4096);
    // Not yet allocated, so the kernel's input buffer is resized at once.
    EXPECT_EQ(unit.kernel.inputLeftBuffer.size(), 4096u); // not allocated: at once
    ASSERT_EQ(unit.allocate({}, 2, 2, 4096), noErr);
    Host host(2, 20000);
    OwnedAudioBufferList out(2, 8192);
    EXPECT_EQ(host.render(unit, out.get(), 4096), noErr);

    unit.cycle.setMaximumFramesToRender(8192); // allocated: ignored
    EXPECT_EQ(unit.cycle.maximumFramesToRender(), 4096u);
    EXPECT_EQ(unit.kernel.inputLeftBuffer.size(), 4096u);
    // 4097 is refused because the limit is still the 4096 fixed at allocation.
    EXPECT_EQ(host.render(unit, out.get(), 4097), kAudioUnitErr_TooManyFramesToProcess);
    unit.cycle.deallocateRenderResources();
    // The ignored 8192 is not kept for later, so deallocating leaves 4096.
    EXPECT_EQ(unit.cycle.maximumFramesToRender(), 4096u);
    // A new allocation is what applies the larger count.
    ASSERT_EQ(unit.allocate({}, 2, 2, 8192), noErr);
    EXPECT_EQ(unit.cycle.maximumFramesToRender(), 8192u);
    EXPECT_EQ(host.render(unit, out.get(), 8192), noErr);
}

// Segment starts seen through the tempo query, which runs once per stretch.
struct SegmentLog {
    // Counts every call, while the arrays keep only the first eight.
    int count = 0;
    std::array<std::uint32_t, 8> writeIndex{};
    std::array<float, 8> mix{}, feedback{};
};

// The tempo block runs once per stretch, so each call records the write index and the mix and
// feedback values where a stretch begins. The lambda captures log and kernel by reference, so both
// must outlive every render that uses it.
AUHostMusicalContextBlock logSegments(SegmentLog& log, DSPKernel& kernel) {
    return [&log, &kernel](double* tempo, double*, NSInteger*, double*, NSInteger*, double*) {
        if (log.count < 8) {
            log.writeIndex[log.count] = kernel.writeIndices[0];
            log.mix[log.count] = kernel.getParameter(ParameterAddress::mix);
            log.feedback[log.count] = kernel.getParameter(ParameterAddress::feedback);
        }
        ++log.count;
        *tempo = 120;
        return true;
    };
}

TEST(RenderCycle, EventsSplitTheCycleAtTheirSampleTimes) {
    struct Applied {
        AUParameterAddress address;
        float value;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<AUEventSampleTime, float>> feedbackEvents; // relative to start
        std::vector<std::uint32_t> segmentStarts;
        std::vector<float> feedbackAtStarts;
    };
    // The two events at 100 both apply before the stretch at 100, so it starts at feedback 30. An
    // event before the cycle counts as time 0. Events at or past 512 start no stretch, yet they
    // are still applied, so the final feedback is the last event's value. Stretches before any
    // event see the allocated value 0.
    const Case cases[] = {
        {"0, 100, 100", {{0, 10}, {100, 20}, {100, 30}}, {0, 100}, {10, 30}},
        {"before the cycle", {{-50, 40}}, {0}, {40}},
        {"past the end", {{600, 50}, {900, 60}}, {0}, {0}},
        {"at the end", {{512, 70}}, {0}, {0}},
        {"inside, then past", {{300, 80}, {700, 90}}, {0, 300}, {0, 80}},
    };
    for (const Case& c : cases) {
        RenderUnit unit;
        SegmentLog log;
        ASSERT_EQ(unit.allocate({}, 2, 2, 512, logSegments(log, unit.kernel)), noErr);
        std::vector<Applied> applied;
        // Reserving space means the callback's push_back does not reallocate during the render.
        applied.reserve(8);
        unit.kernel.parameterCallbackContext = &applied;
        unit.kernel.parameterCallback = [](void* context, AUParameterAddress a, AUValue v) {
            static_cast<std::vector<Applied>*>(context)->push_back({a, v});
        };
        Host host(2, 4096);
        // The cycle starts at sample 1000, so each event time is 1000 plus its offset.
        host.sampleTime = 1000;
        std::vector<AURenderEvent> events;
        for (auto [at, value] : c.feedbackEvents)
            events.push_back(parameterEvent(1000 + at, ParameterAddress::feedback, value));
        link(events);
        OwnedAudioBufferList out(2, 512);
        ASSERT_EQ(host.render(unit, out.get(), 512, events.data()), noErr) << c.what;

        // One tempo-block call per stretch, so the count equals the number of stretches.
        ASSERT_EQ(log.count, int(c.segmentStarts.size())) << c.what;
        for (std::size_t s = 0; s < c.segmentStarts.size(); ++s) {
            EXPECT_EQ(log.writeIndex[s], c.segmentStarts[s]) << c.what << " stretch " << s;
            EXPECT_EQ(log.feedback[s], c.feedbackAtStarts[s]) << c.what << " stretch " << s;
        }
        // After the 512-frame cycle the write index is exactly 512, even with events at 600 or
        // 900.
        EXPECT_EQ(unit.kernel.writeIndices[0], 512u) << c.what; // no stretch ran past the end
        ASSERT_EQ(applied.size(), c.feedbackEvents.size()) << c.what;
        for (std::size_t e = 0; e < applied.size(); ++e)
            EXPECT_EQ(applied[e].value, c.feedbackEvents[e].second) << c.what;
        EXPECT_EQ(unit.kernel.getParameter(ParameterAddress::feedback),
                  c.feedbackEvents.back().second)
            << c.what;
    }
}

TEST(RenderCycle, ExtremeTimeStampsStayInsideTheCycle) {
    struct Case {
        double cycleStart;
        AUEventSampleTime first, second;
    };
    // Cycle starts of ±1e300 and NaN, with events at the int64 extremes, test that clamping
    // neither overflows nor loses events.
    const Case cases[] = {{0, INT64_MIN, INT64_MAX},
                          {-1e300, INT64_MAX, INT64_MAX},
                          {1e300, INT64_MIN, 0},
                          {std::nan(""), -1, 100}};
    for (const Case& c : cases) {
        RenderUnit unit;
        ASSERT_EQ(unit.allocate({}), noErr);
        std::vector<AURenderEvent> events = {parameterEvent(c.first, ParameterAddress::width, 10),
                                             parameterEvent(c.second, ParameterAddress::width, 20)};
        link(events);
        Host host(2, 512);
        OwnedAudioBufferList out(2, 512);
        AudioTimeStamp timestamp;
        timestamp.mSampleTime = c.cycleStart;
        AudioUnitRenderActionFlags flags = 0;
        // Returns success and leaves the input buffers as they are.
        const AURenderPullInputBlock silent = [](AudioUnitRenderActionFlags*, const AudioTimeStamp*,
                                                 AUAudioFrameCount, NSInteger,
                                                 AudioBufferList*) { return noErr; };
        // Called directly, because Host does not take a chosen time stamp.
        ASSERT_EQ(unit.block(&flags, &timestamp, 512, 0, out.get(), events.data(), silent), noErr);
        // Whatever the times, all 512 frames render.
        EXPECT_EQ(unit.kernel.writeIndices[0], 512u) << c.cycleStart;
        // Both events apply in list order, so the second value, 20, remains.
        EXPECT_EQ(unit.kernel.getParameter(ParameterAddress::width), 20.0f) << c.cycleStart;
    }
}

TEST(RenderCycle, OnlyPlainParameterEventsApply) {
    RenderUnit unit;
    ASSERT_EQ(unit.allocate({{ParameterAddress::mix, 40}}), noErr);
    int calls = 0;
    unit.kernel.parameterCallbackContext = &calls;
    unit.kernel.parameterCallback = [](void* context, AUParameterAddress, AUValue) {
        ++*static_cast<int*>(context);
    };
    // A ramp at 10 and a MIDI-typed event at 20 are both ignored, and only the plain width event
    // at 30 applies and is echoed once.
    std::vector<AURenderEvent> events = {
        parameterEvent(10, ParameterAddress::mix, 90, AURenderEventParameterRamp),
        parameterEvent(20, ParameterAddress::mix, 80, AURenderEventMIDI),
        parameterEvent(30, ParameterAddress::width, 50),
    };
    link(events);
    Host host(2, 512);
    OwnedAudioBufferList out(2, 512);
    ASSERT_EQ(host.render(unit, out.get(), 256, events.data()), noErr);
    EXPECT_EQ(unit.kernel.getParameter(ParameterAddress::mix), 40.0f);
    EXPECT_EQ(unit.kernel.getParameter(ParameterAddress::width), 50.0f);
    EXPECT_EQ(calls, 1);

    unit.kernel.parameterCallbackContext = nullptr; // a callback without context is not called
    events = {parameterEvent(300, ParameterAddress::width, 60)};
    ASSERT_EQ(host.render(unit, out.get(), 256, events.data()), noErr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(unit.kernel.getParameter(ParameterAddress::width), 60.0f);
}

TEST(RenderCycle, HostTempoDrivesNoteTimes) {
    struct Step {
        bool answers;
        double reported;
        double tempo;
        float hostTempo;
    };
    // In order, on one unit: the last tempo stays while the host reports none.
    const Step steps[] = {{false, 90, 120, 0},
                          {true, 90, 90, 90},
                          {false, 60, 90, 90},
                          {true, 0, 120, 0},
                          {true, -5, 120, -5},
                          {true, 140, 140, 140},
                          {true, std::nan(""), 120, std::nanf("")}};
    RenderUnit unit;
    const Step* current = &steps[0];
    ASSERT_EQ(unit.allocate(
                  {{ParameterAddress::delayType, 0}, {ParameterAddress::delayNote, 3}}, 2, 2, 512,
                  [&current](double* tempo, double* numerator, NSInteger* denominator, double* beat,
                             NSInteger* offset, double* downbeat) {
                      // Only the tempo pointer is requested, and all other musical-context outputs
                      // are null.
                      EXPECT_TRUE(tempo);
                      EXPECT_FALSE(numerator || denominator || beat || offset || downbeat);
                      *tempo = current->reported;
                      return current->answers;
                  }),
              noErr);
    Host host(2, 512 * 8);
    OwnedAudioBufferList out(2, 512);
    for (const Step& step : steps) {
        current = &step;
        ASSERT_EQ(host.render(unit, out.get(), 512), noErr);
        EXPECT_EQ(unit.kernel.tempo, step.tempo) << step.reported;
        if (std::isnan(step.hostTempo))
            EXPECT_TRUE(std::isnan(unit.kernel.hostTempo.load()));
        else
            EXPECT_EQ(unit.kernel.hostTempo, step.hostTempo) << step.reported;
        // With these parameters the target is 60000 / tempo, for example 500 at 120 and about
        // 666.7 at 90.
        EXPECT_FLOAT_EQ(unit.kernel.delayTime.target, 60000.0f / float(step.tempo));
    }
}

TEST(RenderCycle, RendersMonoToStereoAndPublishesMeters) {
    RenderUnit unit;
    // Mix 0 means the output is the dry signal only.
    ASSERT_EQ(unit.allocate({{ParameterAddress::mix, 0}}, 1, 2), noErr);
    EXPECT_EQ(unit.kernel.channelCount, 2u);
    EXPECT_EQ(unit.inputBus.bus->name(), "Main");
    EXPECT_EQ(unit.inputBus.maxFrames, 512u);
    Host host(1, 512, 0.5f);
    OwnedAudioBufferList out(2, 512);
    ASSERT_EQ(host.render(unit, out.get(), 512), noErr);
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(out.channel(c)[511], 0.5f, 1e-6f); // dry only
    EXPECT_EQ(unit.kernel.metersUpdated.load() & 1u, 1u);
    // 20 * log10(0.5) ≈ -6.0206 dB also shows on meter index 1 for a mono input.
    EXPECT_NEAR(unit.kernel.inLevelDb[1], -6.0206f, 1e-3f);
    EXPECT_EQ(unit.kernel.meterIsStereo, 1u);

    // Lines and models are built for the wider of the two busses, here the input.
    RenderUnit narrowing;
    // Two inputs and one output still give two channels and two model processors.
    ASSERT_EQ(narrowing.allocate({}, 2, 1), noErr);
    EXPECT_EQ(narrowing.kernel.channelCount, 2u);
    EXPECT_EQ(narrowing.kernel.modelProcessors.size(), 2u);
}

#if defined(__x86_64__) || defined(__i386__)
TEST(RenderCycle, DenormalsAreFlushedForTheRenderCallOnly) {
    RenderUnit unit;
    ASSERT_EQ(unit.allocate({}), noErr);
    Host host(2, 512);
    unsigned duringRender = 0;
    host.block = [&duringRender](AudioUnitRenderActionFlags*, const AudioTimeStamp*,
                                 AUAudioFrameCount, NSInteger, AudioBufferList*) {
        // Read inside the pull, which runs within the render call.
        duringRender = _mm_getcsr();
        return noErr;
    };
    const unsigned before = _mm_getcsr();
    OwnedAudioBufferList out(2, 512);
    ASSERT_EQ(host.render(unit, out.get(), 256), noErr);
    // Bit 15 (0x8000) is flush-to-zero and bit 6 (0x40) is denormals-are-zero.
    EXPECT_EQ(duringRender & 0x8040u, 0x8040u); // flush-to-zero and denormals-are-zero
    // The caller's control word is restored after the render.
    EXPECT_EQ(_mm_getcsr(), before);
}
#endif

TEST(RenderCycle, ParameterWritesFromAnotherThreadMeetRenderingSafely) {
    RenderUnit unit; // under EMBERFALL_TSAN this proves the hand-over race-free
    ASSERT_EQ(unit.allocate({{ParameterAddress::feedback, 120}}), noErr);
    Host host(2, 512 * 200, 0.3f);
    OwnedAudioBufferList out(2, 512);
    std::atomic<bool> done{false};
    // Writes addresses 0 to 13 with values from 0 to 100 ((k * 37) % 101), along with the model
    // and bypass, as fast as it can while cycles render.
    std::thread writer([&] {
        for (int k = 0; !done.load(); ++k) {
            unit.kernel.setParameter(AUParameterAddress(k % 14), float((k * 37) % 101));
            unit.kernel.setParameter(ParameterAddress::model, float(k % 5));
            unit.kernel.bypass = k % 7 == 0;
            (void)unit.kernel.getParameter(ParameterAddress::mix);
        }
    });
    bool finite = true;
    for (int cycle = 0; cycle < 200; ++cycle) {
        ASSERT_EQ(host.render(unit, out.get(), 512), noErr);
        // Exchanging with 0 clears the flag, so a meter value is only checked after a fresh
        // publication.
        if (unit.kernel.metersUpdated.exchange(0, std::memory_order_acquire))
            finite = finite && std::isfinite(unit.kernel.outLevelDb[0].load());
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                finite = finite && std::isfinite(out.channel(c)[i]);
    }
    // The writer is stopped and joined before the unit goes out of scope.
    done = true;
    writer.join();
    EXPECT_TRUE(finite);
}

} // namespace
