/*
 * Checks the audio-unit base class through RecordingUnit, a subclass whose render block copies
 * every event it is handed into `cycles`, one entry per render call. Each test builds a fresh unit
 * with AUAudioUnit::instantiate, optionally installs the two-parameter tree from twoParameterTree,
 * and must call allocateRenderResources, which returns false on success, before a render block
 * will render. The scheduling tests then queue parameter events, render one or two cycles and
 * compare what arrived. The state tests round-trip parameter values through fullState and
 * setFullState.
 */
#include "AudioToolbox/AUAudioUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Type and manufacturer are checked again below: the type code reads back as "aufx", and a saved
// state carrying another manufacturer than "Tst1" is not restored.
const AudioComponentDescription effect{kAudioUnitType_Effect, fourCharCode("test"),
                                       fourCharCode("Tst1"), 0, 0};

// A unit whose render block records the events of each cycle.
class RecordingUnit : public AUAudioUnit {
  public:
    // The fields the tests compare, copied out of each event; address and value are read from the
    // parameter member for ramp events too.
    struct Seen {
        AUEventSampleTime time;
        AURenderEventType type;
        AUParameterAddress address;
        AUValue value;
    };
    // One inner vector per render-block call that reached the block, in call order; a call refused
    // before the block adds nothing.
    std::vector<std::vector<Seen>> cycles;

    AUInternalRenderBlock internalRenderBlock() override {
        return
            [this](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount, NSInteger,
                   AudioBufferList*, const AURenderEvent* event, const AURenderPullInputBlock&) {
                // The entry is added before the loop, so a cycle with no events still counts as
                // one empty cycle.
                auto& cycle = cycles.emplace_back();
                // Events form a linked list through head.next ending in null; the order pushed
                // here is the order of delivery.
                for (; event; event = event->head.next)
                    cycle.push_back({event->head.eventSampleTime, event->head.eventType,
                                     event->parameter.parameterAddress, event->parameter.value});
                return noErr;
            };
    }

  protected:
    using AUAudioUnit::AUAudioUnit;
};

// Both parameters range over 0 to 10; the restore test's "clamped" case relies on that range,
// turning -5 into 0 and 99 into 10.
std::shared_ptr<AUParameterTree> twoParameterTree() {
    auto make = [](const char* id, AUParameterAddress address) {
        return AUParameterTree::createParameter(id, id, address, 0, 10,
                                                AudioUnitParameterUnit::generic, "", 0xC0000000,
                                                std::nullopt, std::nullopt);
    };
    return AUParameterTree::createTree({make("gain", 0), make("time", 1)});
}

TEST(AUAudioUnit, InstantiationFailsWithoutAComponent) {
    AUError error;
    EXPECT_EQ(AUAudioUnit::instantiate<RecordingUnit>(AudioComponentDescription{}, 0, &error),
              nullptr);
    // A failed instantiation reports through the optional AUError: a nonzero code and a non-empty
    // message.
    EXPECT_NE(error.code, 0);
    EXPECT_FALSE(error.message.empty());
    auto unit = AUAudioUnit::instantiate<RecordingUnit>(effect, 0);
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->componentDescription().sameComponent(effect));
    EXPECT_EQ(fourCharString(unit->componentDescription().componentType), "aufx");
}

// A maximum set while resources are allocated is ignored: 4096 was set before allocating, so the
// later 128 leaves 4096.
TEST(AUAudioUnit, MaximumFramesAreFixedWhileResourcesAreAllocated) {
    auto unit = AUAudioUnit::instantiate<RecordingUnit>(effect, 0);
    unit->setMaximumFramesToRender(4096);
    EXPECT_FALSE(unit->renderResourcesAllocated());
    ASSERT_FALSE(unit->allocateRenderResources());
    EXPECT_TRUE(unit->renderResourcesAllocated());
    unit->setMaximumFramesToRender(128);
    EXPECT_EQ(unit->maximumFramesToRender(), 4096u);
    unit->deallocateRenderResources();
    EXPECT_FALSE(unit->renderResourcesAllocated());
}

TEST(AUAudioUnit, RenderBlockDeliversScheduledEventsInTheirCycle) {
    auto unit = AUAudioUnit::instantiate<RecordingUnit>(effect, 0);
    auto render = unit->renderBlock();
    AudioTimeStamp time{};
    time.mSampleTime = 1000;
    // A block fetched before allocation refuses to render and never calls the internal block.
    EXPECT_EQ(render(nullptr, &time, 64, 0, nullptr, {}), kAudioUnitErr_Uninitialized);

    ASSERT_FALSE(unit->allocateRenderResources());
    render = unit->renderBlock();
    auto schedule = unit->scheduleParameterBlock();
    // Arguments are event time, ramp duration in frames, parameter address and value.
    schedule(1050, 0, 1, 5.0f);
    schedule(1010, 0, 0, 1.0f);
    schedule(AUEventSampleTimeImmediate, 0, 0, 2.0f);
    schedule(1010, 32, 1, 3.0f); // a ramp
    schedule(1064, 0, 0, 4.0f);  // the next cycle's first sample
    schedule(900, 0, 1, 6.0f);   // late: applied at once
    // This cycle covers samples 1000 to 1063, so the event at 1064 waits for the next one.
    ASSERT_EQ(render(nullptr, &time, 64, 0, nullptr, {}), noErr);
    time.mSampleTime = 1064;
    ASSERT_EQ(render(nullptr, &time, 64, 0, nullptr, {}), noErr);

    using S = RecordingUnit::Seen;
    // Sorted by time: the late 900 event keeps its own time and comes first, the immediate one is
    // stamped with the cycle's start, 1000, and the two at 1010 stay in the order scheduled.
    const std::vector<S> first{{900, AURenderEventParameter, 1, 6.0f},
                               {1000, AURenderEventParameter, 0, 2.0f},
                               {1010, AURenderEventParameter, 0, 1.0f},
                               {1010, AURenderEventParameterRamp, 1, 3.0f},
                               {1050, AURenderEventParameter, 1, 5.0f}};
    ASSERT_EQ(unit->cycles.size(), 2u) << "the refused call rendered nothing";
    ASSERT_EQ(unit->cycles[0].size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(unit->cycles[0][i].time, first[i].time) << i;
        EXPECT_EQ(unit->cycles[0][i].type, first[i].type) << i;
        EXPECT_EQ(unit->cycles[0][i].address, first[i].address) << i;
        EXPECT_EQ(unit->cycles[0][i].value, first[i].value) << i;
    }
    ASSERT_EQ(unit->cycles[1].size(), 1u);
    EXPECT_EQ(unit->cycles[1][0].value, 4.0f);
}

// The densest automation a host sends, an event on every frame for every parameter
// of the largest cycle, reaches the render block whole and in time order, whichever
// order the host scheduled it in.
TEST(AUAudioUnit, EveryEventOfTheLargestCycleReachesTheRenderBlock) {
    // 16384 frames times two parameters gives 32768 events in a single cycle.
    constexpr AUAudioFrameCount frames = 16384;
    struct Case {
        const char* what;
        bool byParameter; // one parameter's whole cycle, then the other's
    };
    for (const Case& c : {Case{"in time order", false}, Case{"a parameter at a time", true}}) {
        SCOPED_TRACE(c.what);
        auto unit = AUAudioUnit::instantiate<RecordingUnit>(effect, 0);
        unit->setParameterTree(twoParameterTree());
        unit->setMaximumFramesToRender(frames);
        ASSERT_FALSE(unit->allocateRenderResources());
        auto render = unit->renderBlock();
        auto schedule = unit->scheduleParameterBlock();
        AudioTimeStamp time{};
        time.mSampleTime = 5000;
        // Each frame and address pair gets its own value: frame 3, address 1 gives 7.
        auto value = [](AUAudioFrameCount i, AUParameterAddress a) { return AUValue(i * 2 + a); };
        // All of address 0's events are queued before any of address 1's, so the render side must
        // sort by time.
        if (c.byParameter) {
            for (AUParameterAddress a : {0, 1})
                for (AUAudioFrameCount i = 0; i < frames; ++i)
                    schedule(5000 + i, 0, a, value(i, a));
        } else {
            for (AUAudioFrameCount i = 0; i < frames; ++i)
                for (AUParameterAddress a : {0, 1})
                    schedule(5000 + i, 0, a, value(i, a));
        }
        ASSERT_EQ(render(nullptr, &time, frames, 0, nullptr, {}), noErr);
        const auto& seen = unit->cycles.at(0);
        ASSERT_EQ(seen.size(), 2 * frames);
        for (std::size_t k = 0; k < seen.size(); ++k) {
            // Two events per frame, so k = 7 is frame 3, address 1; at equal times address 0 was
            // scheduled first in both cases, so it must arrive first.
            const auto i = AUAudioFrameCount(k / 2);
            const AUParameterAddress a = k % 2; // equal times: as scheduled
            ASSERT_EQ(seen[k].time, 5000 + AUEventSampleTime(i)) << k;
            ASSERT_EQ(seen[k].address, a) << k;
            ASSERT_EQ(seen[k].value, value(i, a)) << k;
        }
    }
}

// With a tree, the state holds the component's type and manufacturer as integers and each value
// under its parameter's identifier.
TEST(AUAudioUnit, FullStateHoldsIdentityAndParameterValues) {
    auto unit = AUAudioUnit::instantiate<RecordingUnit>(effect, 0);
    EXPECT_FALSE(unit->fullState()) << "no tree, nothing to save";
    unit->setParameterTree(twoParameterTree());
    unit->parameterTree()->parameter(0)->setValue(2.5f);
    unit->parameterTree()->parameter(1)->setValue(7.0f);
    auto state = unit->fullState();
    ASSERT_TRUE(state);
    EXPECT_EQ(*(*state)["type"].integer(), kAudioUnitType_Effect);
    EXPECT_EQ(*(*state)["manufacturer"].integer(), fourCharCode("Tst1"));
    const PropertyListValue* values = &(*state)["parameters"];
    EXPECT_EQ((*values)["gain"]->number(), 2.5);
    EXPECT_EQ((*values)["time"]->number(), 7.0);
}

// Each case starts from gain 1 and time 1, so an expected 1 means the value was not applied.
TEST(AUAudioUnit, RestoringAppliesWhatIsValid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        PropertyListDictionary state;
        float gain, time; // after restoring over gain 1, time 1
    };
    auto values = [](PropertyListValue gain, PropertyListValue time) {
        return PropertyListDictionary{{"gain", gain}, {"time", time}};
    };
    const std::int64_t manufacturer = fourCharCode("Tst1");
    // "plain" mixes a double and an integer, so both number kinds are accepted; a manufacturer of
    // another component, or an identity field of the wrong kind, rejects the whole state.
    const Case cases[] = {
        {"plain", {{"parameters", values(3.0, 4)}}, 3, 4},
        {"clamped", {{"parameters", values(-5.0, 99.0)}}, 0, 10},
        {"not numbers", {{"parameters", values("3", true)}}, 1, 1},
        {"not finite", {{"parameters", values(nan, inf)}}, 1, 1},
        {"one missing", {{"parameters", PropertyListDictionary{{"time", 6.0}}}}, 1, 6},
        {"same component",
         {{"manufacturer", manufacturer}, {"parameters", values(2.0, 2.0)}},
         2,
         2},
        {"foreign component",
         {{"manufacturer", std::int64_t{1}}, {"parameters", values(2.0, 2.0)}},
         1,
         1},
        {"identity of the wrong type", {{"type", "aufx"}, {"parameters", values(2.0, 2.0)}}, 1, 1},
        {"parameters not a dictionary", {{"parameters", 5}}, 1, 1},
    };
    // A fresh unit per case, so no case sees values left by another.
    for (const Case& c : cases) {
        auto unit = AUAudioUnit::instantiate<RecordingUnit>(effect, 0);
        unit->setParameterTree(twoParameterTree());
        unit->parameterTree()->parameter(0)->setValue(1.0f);
        unit->parameterTree()->parameter(1)->setValue(1.0f);
        unit->setFullState(c.state);
        EXPECT_EQ(unit->parameterTree()->parameter(0)->value(), c.gain) << c.what;
        EXPECT_EQ(unit->parameterTree()->parameter(1)->value(), c.time) << c.what;
    }
}

} // namespace
