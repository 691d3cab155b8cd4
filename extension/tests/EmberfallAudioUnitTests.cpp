#include "EffectFixture.h"

#include "Foundation/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <thread>

using namespace Engine;
using namespace EmberfallExtension;
using namespace EmberfallTools;

namespace {

using AudioUnitTest = EffectFixture;

TEST_F(AudioUnitTest, BussesCapabilitiesAndDefaults) {
    ASSERT_EQ(unit->inputBusses()->count(), 1u);
    ASSERT_EQ(unit->outputBusses()->count(), 1u);
    EXPECT_EQ(unit->inputBusses()->busType(), AUAudioUnitBusType::input);
    EXPECT_EQ(unit->outputBusses()->busType(), AUAudioUnitBusType::output);
    for (const auto& busses : {unit->inputBusses(), unit->outputBusses()}) {
        EXPECT_EQ((*busses)[0]->format()->sampleRate(), 44100);
        EXPECT_EQ((*busses)[0]->format()->channelCount(), 2u);
        EXPECT_EQ(busses->ownerAudioUnit(), unit);
    }
    EXPECT_EQ(unit->channelCapabilities(), (std::vector<int>{-1, -2}));
    unit->setShouldBypassEffect(true);
    EXPECT_TRUE(unit->dspKernel().bypass);
    EXPECT_TRUE(unit->shouldBypassEffect());
}

TEST_F(AudioUnitTest, ConfigurationPushesDefaultValuesWithTheDelayTypeFirst) {
    const auto& children = unit->parameterTree()->children();
    ASSERT_EQ(children.size(), 14u);
    EXPECT_EQ(children.front()->identifier(), "delayType");
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->identifier(), parameterConfigurationOrder()[i]) << i;
    for (const auto& definition : parameterDefinitions())
        EXPECT_EQ(unit->dspKernel().getParameter(definition.address), definition.defaultValue)
            << definition.identifier;
}

// What a host reads of each parameter: its option flags, its unit's name and the
// parameters a change of it may change. Nothing ramps.
TEST_F(AudioUnitTest, TheHostSeesFlagsUnitNamesAndDependents) {
    struct Case {
        const char* identifier;
        AudioUnitParameterOptions flags;
        const char* unitName;
    };
    constexpr AudioUnitParameterOptions plain = 0xC0000000, strings = 0xC0200000;
    const Case cases[] = {
        {"mix", plain, "%"},        {"feedback", plain, "%"},
        {"delayMs", plain, "MS"},   {"modDepth", plain, "MS"},
        {"modRate", plain, "Hz"},   {"lfoType", strings, ""},
        {"width", plain, "%"},      {"model", strings, ""},
        {"spread", plain, "MS"},    {"lowCut", plain, "Hz"},
        {"highCut", plain, "Hz"},   {"delayType", 0xD0100000 | 0x00200000, ""},
        {"delayNote", strings, ""}, {"dirt", plain, "%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(parameter(c.identifier).flags(), c.flags);
        EXPECT_EQ(parameter(c.identifier).unitName(), c.unitName);
        if (std::string(c.identifier) != "delayType")
            EXPECT_FALSE(parameter(c.identifier).dependentParameters());
    }
    EXPECT_EQ(
        parameter("delayType").dependentParameters(),
        (std::vector<AUParameterAddress>{ParameterAddress::delayMs, ParameterAddress::delayNote}));
}

// Host writes through the tree: value, text and the values that must stop before the
// kernel.
TEST_F(AudioUnitTest, HostWritesAndTextThroughTheTree) {
    struct Case {
        const char* identifier;
        float write;
        float kernel; // raw value the kernel keeps
        float mirror; // the editor's mirror after the main queue ran
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"feedback", 80, 80, 80},
        {"model", 2, 2, 2},
        // Out of range: the kernel plays what the editor shows, also where its own
        // limit is wider (a delay of 0.5 ms, where the editor's range starts at 1).
        {"delayMs", 6000, 5000, 5000},
        {"delayMs", 0.5f, 1, 1},
        {"spread", -30, -25, -25},
        {"mix", nan, 30, 30},
        {"width", inf, 100, 100},
        {"width", -inf, 100, 100},
    };
    for (const Case& c : cases) {
        parameter(c.identifier).setValue(c.write);
        drainMainQueue();
        EXPECT_EQ(kernelValue(c.identifier), c.kernel) << c.identifier << " " << c.write;
        EXPECT_EQ(settings().parameterAt(parameter(c.identifier).address())->value.get(), c.mirror)
            << c.identifier << " " << c.write;
        EXPECT_EQ(parameter(c.identifier).value(), c.kernel) << "what the host reads back";
    }

    struct Text {
        const char* identifier;
        float value;
        const char* text;
    };
    const Text texts[] = {{"delayNote", 7, "1/8."},
                          {"delayType", 1, "MS"},
                          {"model", 2, "PT 1"},
                          {"lfoType", 3, "RND"}};
    for (const Text& t : texts)
        EXPECT_EQ(parameter(t.identifier).string(&t.value), t.text);

    // Typed text that is no finite number reads as 0, never as NaN or infinity.
    for (const char* typed : {"nan", "inf", "-inf", "1e40", "NaN"}) {
        AUParameter& feedback = parameter("feedback");
        feedback.setValue(80);
        feedback.setValue(feedback.value(typed));
        EXPECT_EQ(kernelValue("feedback"), 0) << typed;
    }
}

// A value of an indexed parameter that is not whole, written by the host, restored from
// a state or applied as a render event, shows the index that is heard: in the editor's
// mirror (whose buttons light the integer part), in the host's text and in the state
// saved again.
TEST_F(AudioUnitTest, AFractionalIndexShowsTheIndexThatIsHeard) {
    struct Case {
        const char* identifier;
        float write;
        std::int32_t heard; // the index the kernel plays
    };
    const Case cases[] = {
        {"delayNote", 7.6f, 8}, {"delayNote", 6.5f, 7}, {"delayNote", -0.4f, 0},
        {"lfoType", 2.5f, 3},   {"delayType", 0.5f, 1}, {"delayType", 0.4f, 0},
        {"model", 2.9f, 2},     {"model", -0.5f, 0},
    };
    auto heard = [&](const std::string& identifier) -> std::int32_t {
        const DSPKernel& kernel = unit->dspKernel();
        if (identifier == "delayNote")
            return kernel.delayNote.load();
        if (identifier == "lfoType")
            return kernel.lfoType.load();
        if (identifier == "delayType")
            return std::int32_t(kernel.delayType.load());
        return kernel.requestedModel.load();
    };
    enum class Route { host, state, renderEvent };
    allocate(44100, 2, 64);
    BlockRenderer renderer(*unit, 2, 64);
    for (Route route : {Route::host, Route::state, Route::renderEvent}) {
        for (const Case& c : cases) {
            AUParameter& written = parameter(c.identifier);
            const auto what = ::testing::Message()
                              << c.identifier << " " << c.write << " route " << int(route);
            written.setValue(c.heard == 0 ? 1.0f : 0.0f); // start elsewhere
            drainMainQueue();
            if (route == Route::host) {
                written.setValue(c.write);
            } else if (route == Route::state) {
                auto state = *unit->fullState();
                (*state["parameters"].dictionary())[c.identifier] = double(c.write);
                unit->setFullState(state);
            } else {
                unit->scheduleParameterBlock()(AUEventSampleTimeImmediate, 0, written.address(),
                                               c.write);
                ASSERT_EQ(renderer.render(64), noErr);
                settings().updateMeters();
            }
            drainMainQueue();
            EXPECT_EQ(heard(c.identifier), c.heard) << what;
            const float shown = settings().parameterAt(written.address())->value.get();
            EXPECT_EQ(std::trunc(shown), c.heard) << what;
            const AUValue value = written.value();
            const AUValue index = float(c.heard);
            EXPECT_EQ(written.string(&value), written.string(&index)) << what;
            EXPECT_EQ(*(*unit->fullState())["parameters"].dictionary()->at(c.identifier).number(),
                      c.heard)
                << what;
        }
    }
}

TEST_F(AudioUnitTest, FullStateCarriesThePresetId) {
    auto bare = AUAudioUnit::instantiate<EmberfallAudioUnit>(emberfallDescription, 0);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->fullState()) << "no base state, no dictionary of the id alone";

    std::vector<std::string> told;
    unit->setOnPresetIdUpdate([&](const std::string& id) { told.push_back(id); });
    unit->setCurrentPresetId("Echo-Dotted Line");
    unit->setCurrentPresetId("Echo-Dotted Line");
    EXPECT_EQ(told, (std::vector<std::string>{"Echo-Dotted Line", "Echo-Dotted Line"}));
    auto state = unit->fullState();
    ASSERT_TRUE(state);
    EXPECT_EQ(*(*state)["currentPresetId"].string(), "Echo-Dotted Line");

    struct Case {
        const char* what;
        std::optional<PropertyListValue> entry;
    };
    const Case cases[] = {{"no key", std::nullopt}, {"a number", PropertyListValue(5)}};
    for (const Case& c : cases) {
        told.clear();
        PropertyListDictionary restored = *state;
        restored.erase("currentPresetId");
        if (c.entry)
            restored["currentPresetId"] = *c.entry;
        unit->setFullState(restored);
        EXPECT_EQ(unit->currentPresetId(), "") << c.what;
        EXPECT_EQ(told, std::vector<std::string>{""}) << c.what;
    }
}

// A value a host may write: in range, on a bound, out of range by a little or by
// far, a fraction of an indexed step, or no finite number at all.
float hostValue(std::mt19937& random, const AUParameter& parameter) {
    const float lo = parameter.minValue(), hi = parameter.maxValue(), span = hi - lo;
    auto uniform = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(random);
    };
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
        return lo;
    case 1:
        return hi;
    case 2:
        return uniform(hi, hi + 10 * span);
    case 3:
        return uniform(lo - 10 * span, lo);
    case 4:
        return std::uniform_int_distribution<int>(0, 1)(random) ? 3e38f : -3e38f;
    case 5:
        return std::numeric_limits<float>::quiet_NaN();
    case 6:
        return std::uniform_int_distribution<int>(0, 1)(random)
                   ? std::numeric_limits<float>::infinity()
                   : -std::numeric_limits<float>::infinity();
    default:
        return uniform(lo, hi);
    }
}

std::string stateBytes(const EmberfallAudioUnit& unit) {
    std::optional<PropertyListDictionary> state = unit.fullState();
    if (!state)
        return "";
    return PropertyListSerialization::write(*state).value_or("unwritable");
}

// Save, load into a new instance, save again: the same bytes, whatever values the
// host wrote before the first save (through the tree as automation does, through the
// unit as the editor does, or as a render event), and every saved value is what the
// new instance then holds.
TEST(AudioUnitState, ASavedStateRestoresAndSavesAgainToTheSameBytes) {
    RunLoopTestScope scope;
    struct Effect {
        std::shared_ptr<AudioUnitViewController> controller = make<AudioUnitViewController>();
        std::shared_ptr<EmberfallAudioUnit> unit;
        Effect() {
            AUError error;
            unit = std::dynamic_pointer_cast<EmberfallAudioUnit>(
                controller->createAudioUnit(emberfallDescription, &error));
            RunLoop::main().runUntilIdle();
        }
    };
    std::mt19937 random(20261211);
    const auto& presets = allFactoryPresets();

    // One unit renders throughout, so that render events reach it too.
    Effect host;
    ASSERT_TRUE(host.unit);
    host.unit->setMaximumFramesToRender(64);
    ASSERT_FALSE(host.unit->allocateRenderResources());
    BlockRenderer renderer(*host.unit, 2, 64);
    auto schedule = host.unit->scheduleParameterBlock();
    const auto& parameters = host.unit->parameterTree()->children();
    auto any = [&] { return parameters[random() % parameters.size()]; };

    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % 7 == 0)
            host.controller->settings()->applyFactoryPreset(presets[random() % presets.size()]);
        for (int write = 0; write < 6; ++write) {
            auto parameter = any();
            switch (write % 3) {
            case 0:
                parameter->setValue(hostValue(random, *parameter));
                break;
            case 1:
                host.unit->setParameter(parameter->address(), hostValue(random, *parameter));
                break;
            default:
                schedule(AUEventSampleTimeImmediate, 0, parameter->address(),
                         hostValue(random, *parameter));
            }
        }
        ASSERT_EQ(renderer.render(64), noErr);
        RunLoop::main().runUntilIdle();
        const std::string saved = stateBytes(*host.unit);
        ASSERT_FALSE(saved.empty());

        Effect restored;
        ASSERT_TRUE(restored.unit);
        std::optional<PropertyListValue> read = PropertyListSerialization::read(saved);
        ASSERT_TRUE(read && read->dictionary());
        restored.unit->setFullState(*read->dictionary());
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(stateBytes(*restored.unit), saved);
        for (const auto& parameter : parameters)
            EXPECT_EQ(restored.unit->dspKernel().getParameter(parameter->address()),
                      *(*(*read)["parameters"])[parameter->identifier()]->number())
                << parameter->identifier();
    }
    host.unit->deallocateRenderResources();
}

// States that hosts keep in their projects, saved by an earlier build (modified presets
// with values at the ends of their ranges): each loads to the values it holds, in the
// tree and in the kernel, and saves again to the same bytes.
TEST_F(AudioUnitTest, AStateSavedByAnEarlierBuildLoadsAndSavesAgainUnchanged) {
    for (const char* file : {"tests/data/state-wide-awake-modified.plist",
                             "tests/data/state-singing-emberfall-modified.plist"}) {
        SCOPED_TRACE(file);
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in);
        const std::string saved{std::istreambuf_iterator<char>(in), {}};
        const std::optional<PropertyListValue> read = PropertyListSerialization::read(saved);
        ASSERT_TRUE(read && read->dictionary());
        // The file names the shipped component; this unit's description is the tests'.
        const char* identity[] = {"type", "subtype", "manufacturer"};
        PropertyListDictionary restored = *read->dictionary();
        for (const char* key : identity)
            restored[key] = (*unit->fullState())[key];
        unit->setFullState(restored);
        drainMainQueue();
        const PropertyListValue* values = (*read)["parameters"];
        ASSERT_TRUE(values && values->dictionary());
        EXPECT_EQ(values->dictionary()->size(), parameterCount);
        for (const auto& [identifier, value] : *values->dictionary()) {
            EXPECT_EQ(parameter(identifier).value(), float(*value.number())) << identifier;
            EXPECT_EQ(kernelValue(identifier), float(*value.number())) << identifier;
        }
        std::optional<PropertyListDictionary> state = unit->fullState();
        ASSERT_TRUE(state);
        for (const char* key : identity)
            (*state)[key] = *(*read)[key];
        EXPECT_EQ(PropertyListSerialization::write(*state), saved);
    }
}

TEST_F(AudioUnitTest, PresetIdSetOffTheMainThreadIsToldOnTheMainThread) {
    std::vector<bool> onMain;
    unit->setOnPresetIdUpdate(
        [&](const std::string&) { onMain.push_back(Runtime::isMainThread()); });
    std::thread host([&] { unit->setCurrentPresetId("Chorus-Wide Awake"); });
    host.join();
    EXPECT_TRUE(onMain.empty()) << "handed over, not called on the host's thread";
    drainMainQueue();
    EXPECT_EQ(onMain, std::vector<bool>{true});

    // A preset chosen in the editor before a host's earlier id was handed over stays
    // the one shown: the late delivery tells the id the unit holds, not the older one.
    std::vector<std::string> told;
    unit->setOnPresetIdUpdate([&](const std::string& id) { told.push_back(id); });
    std::thread restore([&] { unit->setCurrentPresetId("Chorus-Wide Awake"); });
    restore.join();
    unit->setCurrentPresetId("Echo-Dotted Line");
    drainMainQueue();
    EXPECT_EQ(told, (std::vector<std::string>{"Echo-Dotted Line", "Echo-Dotted Line"}));
    EXPECT_EQ(unit->currentPresetId(), "Echo-Dotted Line");
}

// A restored state is applied as far as it is valid and never overwrites its own
// delay times by converting them.
TEST_F(AudioUnitTest, RestoringAppliesValidValuesAndKeepsSavedDelayTimes) {
    // A quarter note would convert to 500 ms on the switch to ms that the state makes.
    parameter("delayNote").setValue(rawValue(DelayNoteDivision::quarter));
    auto state = *unit->fullState();
    auto& values = *state["parameters"].dictionary();
    values["delayType"] = 1.0;   // ms, over the Default's note
    values["delayMs"] = 123.0;   // not the converted 375
    values["delayNote"] = 2.0;   // not the nearest division
    values["model"] = 9.0;       // out of range
    values["feedback"] = "loud"; // wrong type
    values["mix"] = std::numeric_limits<double>::quiet_NaN();
    // The host hears of the saved delay times only, never of a conversion between.
    std::vector<std::pair<AUParameterAddress, AUValue>> heard;
    auto tree = unit->parameterTree();
    AUParameterObserverToken token =
        tree->tokenByAddingParameterObserver([&](AUParameterAddress address, AUValue value) {
            if (address == ParameterAddress::delayMs || address == ParameterAddress::delayNote)
                heard.emplace_back(address, value);
        });
    unit->setFullState(state);
    tree->removeParameterObserver(token);
    EXPECT_EQ(heard, (std::vector<std::pair<AUParameterAddress, AUValue>>{
                         {ParameterAddress::delayMs, 123}, {ParameterAddress::delayNote, 2}}));
    drainMainQueue();
    EXPECT_EQ(kernelValue("delayType"), 1);
    EXPECT_EQ(kernelValue("delayMs"), 123);
    EXPECT_EQ(kernelValue("delayNote"), 2);
    EXPECT_EQ(kernelValue("model"), 3);
    EXPECT_EQ(kernelValue("feedback"), 45);
    EXPECT_EQ(kernelValue("mix"), 30);
    allocate(44100, 2, 512);
    BlockRenderer renderer(*unit, 2, 512);
    renderer.input.assign(2, std::vector<float>(4096, 0.5f));
    for (int block = 0; block < 8; ++block) {
        ASSERT_EQ(renderer.render(512), noErr);
        for (std::uint32_t c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE(std::isfinite(renderer.output(c)[i])) << block << " " << i;
    }

    // A switch after the restore converts from the restored type.
    parameter("delayType").setValue(0);
    EXPECT_EQ(kernelValue("delayNote"),
              rawValue(DelayNoteDivision::sixteenth)); // 125 ms nearest 123

    PropertyListDictionary foreign = state;
    foreign["manufacturer"] = std::int64_t{fourCharCode("Othr")};
    (*foreign["parameters"].dictionary())["feedback"] = 99.0;
    foreign["currentPresetId"] = std::string("Chorus-Wide Awake");
    const std::string presetBefore = unit->currentPresetId();
    EXPECT_TRUE(unit->namesAnotherComponent(foreign));
    EXPECT_FALSE(unit->namesAnotherComponent(state));
    // The same codes written as reals name the same component; a fraction or text does not.
    for (const char* key : {"type", "subtype", "manufacturer"}) {
        PropertyListDictionary written = state;
        const double code = static_cast<double>(*state.at(key).integer());
        written[key] = code;
        EXPECT_FALSE(unit->namesAnotherComponent(written)) << key;
        written[key] = code + 0.5;
        EXPECT_TRUE(unit->namesAnotherComponent(written)) << key;
        written[key] = std::string("aufx");
        EXPECT_TRUE(unit->namesAnotherComponent(written)) << key;
    }
    unit->setFullState(foreign);
    EXPECT_EQ(kernelValue("feedback"), 45);
    EXPECT_EQ(unit->currentPresetId(), presetBefore) << "another component's state selects nothing";
}

// The effect converts no sample rate: busses at two rates are refused, not played at
// the wrong speed; at one rate again they allocate.
TEST_F(AudioUnitTest, BussesAtTwoSampleRatesAreRefused) {
    ASSERT_TRUE((*unit->inputBusses())[0]->setFormat(AVAudioFormat::standardFormat(44100, 2)));
    ASSERT_TRUE((*unit->outputBusses())[0]->setFormat(AVAudioFormat::standardFormat(48000, 2)));
    std::optional<AUError> error = unit->allocateRenderResources();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kAudioUnitErr_FormatNotSupported);
    EXPECT_FALSE(unit->renderResourcesAllocated());
    allocate(48000, 2, 512);
    BlockRenderer renderer(*unit, 2, 512);
    EXPECT_EQ(renderer.render(512), noErr);
}

TEST_F(AudioUnitTest, MaximumFramesBoundTheRenderCall) {
    unit->setMaximumFramesToRender(4096);
    allocate(44100, 2, 4096);
    EXPECT_EQ(unit->maximumFramesToRender(), 4096u);
    BlockRenderer renderer(*unit, 2, 4097);
    EXPECT_EQ(renderer.render(4096), noErr);
    EXPECT_EQ(renderer.render(4097), kAudioUnitErr_TooManyFramesToProcess);
}

// What the unit answers for its largest block is what the next render holds to: a
// count allocation refuses is not answered after it, and one set while allocated is
// ignored until the host deallocates.
TEST_F(AudioUnitTest, TheMaximumItAnswersIsTheOneRendersKeepTo) {
    struct Case {
        const char* what;
        AUAudioFrameCount set;
        bool whileAllocated;
        bool refused; // by the allocation after it
        AUAudioFrameCount answered;
    };
    const Case cases[] = {
        {"one frame more than the largest", 16385, false, true, 4096},
        {"the largest count there is", 0xFFFFFFFFu, false, true, 4096},
        {"none", 0, false, true, 4096},
        {"the largest", 16384, false, false, 16384},
        {"one", 1, false, false, 1},
        {"more while allocated", 8192, true, false, 4096},
        {"fewer while allocated", 64, true, false, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        allocate(44100, 2, 4096);
        if (!c.whileAllocated)
            unit->deallocateRenderResources();
        unit->setMaximumFramesToRender(c.set);
        if (!c.whileAllocated) {
            std::optional<AUError> error = unit->allocateRenderResources();
            ASSERT_EQ(bool(error), c.refused);
            if (error) {
                EXPECT_EQ(error->code, kAudioUnitErr_FormatNotSupported);
                EXPECT_FALSE(unit->renderResourcesAllocated());
                EXPECT_EQ(unit->maximumFramesToRender(), c.answered);
                ASSERT_FALSE(unit->allocateRenderResources()) << "the answer allocates";
            }
        }
        const AUAudioFrameCount answered = unit->maximumFramesToRender();
        EXPECT_EQ(answered, c.answered);
        BlockRenderer renderer(*unit, 2, answered + 1);
        EXPECT_EQ(renderer.render(answered), noErr);
        EXPECT_EQ(renderer.render(answered + 1), kAudioUnitErr_TooManyFramesToProcess);
        unit->deallocateRenderResources();
    }
}

// The unit has one output bus: a render of another is refused with the platform's
// error for an element that does not exist, and writes nothing.
TEST_F(AudioUnitTest, ARenderOfAnOutputBusItHasNotIsRefused) {
    allocate(44100, 2, 512);
    BlockRenderer renderer(*unit, 2, 512);
    renderer.input.assign(2, std::vector<float>(2048, 0.5f));
    for (NSInteger bus : {1, 2, -1}) {
        renderer.outputBus = bus;
        EXPECT_EQ(renderer.render(512), kAudioUnitErr_InvalidElement) << bus;
    }
    renderer.outputBus = 0;
    EXPECT_EQ(renderer.render(512), noErr);
}

// Its channel capabilities (-1, -2) let the input and output counts differ: such a pair
// allocates and renders every output channel.
TEST_F(AudioUnitTest, InputAndOutputOfDifferentChannelCountsRenderAsAdvertised) {
    struct Case {
        AUAudioChannelCount inputs, outputs;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{1, 8}, Case{6, 2}}) {
        SCOPED_TRACE(std::to_string(c.inputs) + " in, " + std::to_string(c.outputs) + " out");
        ASSERT_TRUE(
            (*unit->inputBusses())[0]->setFormat(AVAudioFormat::standardFormat(44100, c.inputs)));
        ASSERT_TRUE(
            (*unit->outputBusses())[0]->setFormat(AVAudioFormat::standardFormat(44100, c.outputs)));
        unit->setMaximumFramesToRender(512);
        ASSERT_FALSE(unit->allocateRenderResources());
        parameter("mix").setValue(50);
        BlockRenderer renderer(*unit, c.outputs, 512);
        renderer.input.assign(c.inputs, std::vector<float>(512 * 8, 0.5f));
        for (int block = 0; block < 8; ++block)
            ASSERT_EQ(renderer.render(512), noErr);
        for (std::uint32_t k = 0; k < c.outputs; ++k) {
            const float* out = renderer.output(k);
            EXPECT_TRUE(std::all_of(out, out + 512, [](float x) { return std::isfinite(x); }));
            EXPECT_TRUE(std::any_of(out, out + 512, [](float x) { return x != 0; }))
                << "output " << k << " is silent";
        }
        unit->deallocateRenderResources();
    }
}

// Deallocation gives back the delay lines and the models and forgets the host's tempo
// source; a render then fails rather than touch them, and allocating again renders.
TEST_F(AudioUnitTest, DeallocatingReleasesTheLinesAndModels) {
    unit->setMusicalContextBlock(
        [](double* tempo, double*, NSInteger*, double*, NSInteger*, double*) {
            if (tempo)
                *tempo = 90;
            return true;
        });
    allocate(44100, 2, 256);
    BlockRenderer renderer(*unit, 2, 256);
    ASSERT_EQ(renderer.render(256), noErr);
    const DSPKernel& kernel = unit->dspKernel();
    EXPECT_EQ(kernel.delayLines.size(), 2u);
    EXPECT_EQ(kernel.modelProcessors.size(), 2u);
    unit->deallocateRenderResources();
    EXPECT_TRUE(kernel.delayLines.empty());
    EXPECT_TRUE(kernel.modelProcessors.empty());
    EXPECT_FALSE(kernel.musicalContextBlock);
    EXPECT_NE(renderer.render(256), noErr);
    allocate(48000, 2, 256);
    BlockRenderer again(*unit, 2, 256);
    EXPECT_EQ(again.render(256), noErr);
}

// A render event of any parameter shows in the editor after the next tick; one that
// switches the delay type converts the delay time, as a switch in the editor does.
TEST_F(AudioUnitTest, EveryRenderEventReachesTheEditor) {
    allocate(44100, 2, 256);
    BlockRenderer renderer(*unit, 2, 256);
    auto schedule = unit->scheduleParameterBlock();
    auto tick = [&] {
        ASSERT_EQ(renderer.render(256), noErr);
        scope->clock().advance(1.0 / 60.0);
        RunLoop::main().run(1.0 / 30.0);
    };
    auto eventValue = [](const ParameterDefinition& d) {
        return d.unit == ParameterUnit::indexed ? d.maximum
                                                : d.minimum + (d.maximum - d.minimum) / 4;
    };
    for (const ParameterDefinition& d : parameterDefinitions())
        if (d.address != ParameterAddress::delayType)
            schedule(AUEventSampleTimeImmediate, 0, d.address, eventValue(d));
    tick();
    for (const ParameterDefinition& d : parameterDefinitions())
        if (d.address != ParameterAddress::delayType)
            EXPECT_EQ(settings().parameterAt(d.address)->value.get(), eventValue(d))
                << d.identifier;

    schedule(AUEventSampleTimeImmediate, 0, ParameterAddress::delayType, 1);
    tick();
    EXPECT_EQ(settings().delayType->value.get(), 1);
    const float halfTriplet = milliseconds(DelayNoteDivision::halfTriplet, 120);
    EXPECT_FLOAT_EQ(kernelValue("delayMs"), halfTriplet);
    EXPECT_FLOAT_EQ(settings().delayMs->value.get(), halfTriplet);
}

// Render events reach the kernel at once and the editor on the next tick; the echo
// never writes the kernel again, so newer automation is not undone.
TEST_F(AudioUnitTest, RenderEventEchoUpdatesTheEditorOnly) {
    allocate(44100, 2, 256);
    BlockRenderer renderer(*unit, 2, 256);
    auto schedule = unit->scheduleParameterBlock();
    schedule(AUEventSampleTimeImmediate, 0, ParameterAddress::feedback, 70.0f);
    schedule(AUEventSampleTimeImmediate, 0, ParameterAddress::delayMs, 250.0f);
    schedule(10, 0, ParameterAddress::delayMs, 260.0f); // the later one is what the editor shows
    ASSERT_EQ(renderer.render(256), noErr);
    EXPECT_EQ(kernelValue("feedback"), 70);
    EXPECT_EQ(settings().feedback->value.get(), 45) << "not before the main thread runs";

    parameter("feedback").setValue(20); // newer automation from the host
    scope->clock().advance(1.0 / 60.0);
    RunLoop::main().run(1.0 / 30.0);
    EXPECT_EQ(settings().delayMs->value.get(), 260);
    EXPECT_EQ(kernelValue("feedback"), 20) << "a late echo must not undo newer automation";
    EXPECT_EQ(settings().feedback->value.get(), 20) << "nor show the older event";
}

} // namespace

namespace {

TEST(AudioUnitViewControllerTest, CreatingFromAnotherThreadConfiguresOnTheMainThread) {
    RunLoopTestScope scope;
    auto controller = make<AudioUnitViewController>();
    std::atomic<bool> returned{false};
    std::shared_ptr<AUAudioUnit> created;
    bool configuredWhenReturned = false;
    std::thread host([&] {
        AUError error;
        created = controller->createAudioUnit(emberfallDescription, &error);
        configuredWhenReturned = created && created->parameterTree() &&
                                 controller->settings()->emberfallAudioUnit() == created;
        returned = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }, 10));
    host.join();
    EXPECT_TRUE(configuredWhenReturned);
    EXPECT_EQ(controller->audioUnit(), created);

    AUError error;
    EXPECT_FALSE(controller->createAudioUnit(AudioComponentDescription{}, &error));
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(controller->audioUnit(), created) << "a failed creation keeps the unit";
}

TEST(AudioUnitViewControllerTest, AnEchoAfterTheControllerIsGoneDoesNothing) {
    RunLoopTestScope scope;
    auto controller = make<AudioUnitViewController>();
    AUError error;
    auto unit = std::dynamic_pointer_cast<EmberfallAudioUnit>(
        controller->createAudioUnit(emberfallDescription, &error));
    ASSERT_TRUE(unit);
    ASSERT_FALSE(unit->allocateRenderResources());
    BlockRenderer renderer(*unit, 2, 512);
    unit->scheduleParameterBlock()(AUEventSampleTimeImmediate, 0, ParameterAddress::mix, 80);
    ASSERT_EQ(renderer.render(128), noErr);
    controller.reset();
    unit->drainParameterEchoes();
    EXPECT_EQ(unit->dspKernel().getParameter(ParameterAddress::mix), 80);
    unit->deallocateRenderResources();
}

} // namespace
