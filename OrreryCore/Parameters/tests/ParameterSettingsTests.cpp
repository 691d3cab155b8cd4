/*
 * Tests ParameterSettings against a fake unit that records each setParameter call and keeps the
 * tree it is given. The cases cover building the tree and pushing values in list order, and the
 * weak holds on the unit and on the settings. They also cover the routing done by setValue, a
 * control gesture that goes round through the tree's observer, the host text callbacks, the hash,
 * and the bundle version. Mirrors move only after the main run loop is drained.
 */
#include "Parameters/ParameterSettings.h"

#include "Foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace Orrery;

namespace {

using Unit = AudioUnitParameterUnit;
using Source = ParameterEditor;
using State = ParameterEditorState;
using Event = AUParameterAutomationEventType;

void drainMainQueue() {
    RunLoop::main().runUntilIdle();
}

// Stands in for the unit: setParameter appends to received in call order, and the tree from
// configureAudioUnit is held strongly here, while the settings hold the unit only weakly.
struct FakeUnit : OrreryAudioUnit {
    std::vector<std::pair<AUParameterAddress, AUValue>> received;
    std::shared_ptr<AUParameterTree> tree;
    void setParameter(AUParameterAddress address, AUValue value) override {
        received.emplace_back(address, value);
    }
    std::shared_ptr<AUParameterTree> parameterTree() const override { return tree; }
    void setParameterTree(std::shared_ptr<AUParameterTree> t) override { tree = std::move(t); }
};

// A settings object over three parameters, in the list order type, delay, shape.
struct TestSettings : ParameterSettings {
    // Only the delay type has dependents, so only writes to address 11 reach the hook; the list
    // order 11, 2, 5 is not the address order.
    TestSettings() {
        setupParameters({
            AudioParameter::create(11, "delayType", "Delay Type", Unit::indexed, {0, 1}, 0,
                                   ValueIncrement::linear(), std::vector<std::string>{"NOTE", "MS"},
                                   std::vector<AUParameterAddress>{2}),
            AudioParameter::create(2, "delayMs", "Delay MS", Unit::milliseconds, {1, 5000}, 375,
                                   ValueIncrement::logarithmic(100)),
            AudioParameter::create(5, "lfoType", "Shape", Unit::indexed, {0, 3}, 0,
                                   ValueIncrement::linear(),
                                   std::vector<std::string>{"TRI", "SIN", "SQR", "RND"}),
        });
    }
    // One entry per hook call, in order, with the address and the value as received.
    std::vector<std::pair<AUParameterAddress, AUValue>> dependentCalls;
    void updateDependentValues(AUParameterAddress address, AUValue value) override {
        dependentCalls.emplace_back(address, value);
    }
    // at() throws on an index past the three parameters.
    AudioParameter& param(std::size_t i) const { return *parameters().at(i); }
};

// Settings bound to a unit, listening, with the configuration push forgotten.
struct BoundSettings : ::testing::Test {
    std::shared_ptr<TestSettings> settings;
    std::shared_ptr<FakeUnit> unit;
    void SetUp() override { wire(); }
    // Builds fresh settings and a fresh unit, so each table case starts from the defaults.
    // received is then cleared of the one value per parameter that configureAudioUnit pushed.
    void wire() {
        settings = std::make_shared<TestSettings>();
        unit = std::make_shared<FakeUnit>();
        settings->configureAudioUnit(unit);
        settings->setupParameterTreeListeners();
        unit->received.clear();
    }
};

using Received = std::vector<std::pair<AUParameterAddress, AUValue>>;

TEST(ParameterSettingsConfigure, BuildsTheTreeAndPushesValuesInListOrder) {
    auto settings = std::make_shared<TestSettings>();
    auto unit = std::make_shared<FakeUnit>();
    EXPECT_EQ(settings->audioUnit(), nullptr);
    settings->configureAudioUnit(unit);
    EXPECT_EQ(settings->audioUnit(), unit);
    ASSERT_NE(unit->tree, nullptr);
    ASSERT_EQ(unit->tree->children().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(unit->tree->children()[i], settings->param(i).auParameter);
    // Values are pushed in list order, not address order: 11, then 2, then 5, each with its
    // default.
    EXPECT_EQ(unit->received, (Received{{11, 0}, {2, 375}, {5, 0}}));

    // What is pushed is each parameter's current value, not its default.
    auto moved = std::make_shared<TestSettings>();
    // Mirror values set before configuring are what the second unit receives: 820 and 3 rather
    // than the defaults.
    moved->param(1).value.set(820);
    moved->param(2).value.set(3);
    auto second = std::make_shared<FakeUnit>();
    moved->configureAudioUnit(second);
    EXPECT_EQ(second->received, (Received{{11, 0}, {2, 820}, {5, 3}}));
    // configureAudioUnit alone installs no value observer on the first unit's tree.
    EXPECT_FALSE(unit->tree->hasImplementorValueObserver()) << "listeners come later";

    // The unit is held weakly.
    unit.reset();
    EXPECT_EQ(settings->audioUnit(), nullptr);
}

// The base class, with no setupParameters call, still gives the unit a tree, but with no children
// and no pushed values.
TEST(ParameterSettingsConfigure, EmptyListGivesAnEmptyTreeAndPushesNothing) {
    auto settings = std::make_shared<ParameterSettings>();
    auto unit = std::make_shared<FakeUnit>();
    settings->configureAudioUnit(unit);
    ASSERT_NE(unit->tree, nullptr);
    EXPECT_TRUE(unit->tree->children().empty());
    EXPECT_TRUE(unit->received.empty());
}

// The list is replaced, not appended to: only the shape parameter remains, so the tree has one
// child and one value is pushed.
TEST(ParameterSettingsConfigure, SetupParametersReplacesTheList) {
    auto settings = std::make_shared<TestSettings>();
    auto kept = settings->parameters().at(2);
    settings->setupParameters({kept});
    auto unit = std::make_shared<FakeUnit>();
    settings->configureAudioUnit(unit);
    ASSERT_EQ(unit->tree->children().size(), 1u);
    EXPECT_EQ(unit->tree->children()[0], kept->auParameter);
    EXPECT_EQ(unit->received, (Received{{5, 0}}));
}

// The call installs nothing while the unit returns no tree; once the tree is restored, it installs
// the value observer and both text callbacks.
TEST(ParameterSettingsConfigure, ListenersNeedALiveUnitWithATree) {
    auto settings = std::make_shared<TestSettings>();
    settings->setupParameterTreeListeners(); // no unit: nothing to do, no crash
    auto unit = std::make_shared<FakeUnit>();
    settings->configureAudioUnit(unit);
    auto tree = unit->tree;
    unit->tree.reset();
    settings->setupParameterTreeListeners();
    EXPECT_FALSE(tree->hasImplementorValueObserver());
    unit->tree = tree;
    settings->setupParameterTreeListeners();
    EXPECT_TRUE(tree->hasImplementorValueObserver());
    EXPECT_TRUE(tree->hasImplementorStringFromValueCallback());
    EXPECT_TRUE(tree->hasImplementorValueFromStringCallback());
}

TEST_F(BoundSettings, RoutesAddressesToParameterDependentsAndUnit) {
    struct Case {
        AUParameterAddress address;
        AUValue value;
        Received unitGets;
        float delayMsShown;
        Received dependentCalls;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : std::vector<Case>{
             // unclamped to the unit, clamped in the mirror
             {2, 6000, {{2, 6000}}, 5000, {}},
             // an address no parameter has still reaches the unit
             {42, 3, {{42, 3}}, 375, {}},
             // a parameter with dependents calls the hook with the value as received
             {11, 1.5f, {{11, 1.5f}}, 375, {{11, 1.5f}}},
             // non-finite values never reach the unit; the mirror clamps them
             {2, nan, {}, 1, {}},
             {2, inf, {}, 5000, {}},
             {2, -inf, {}, 1, {}},
             {42, nan, {}, 375, {}},
         }) {
        wire();
        SCOPED_TRACE(std::to_string(c.address) + " " + std::to_string(c.value));
        settings->setValue(c.value, c.address, Source::parameterObserver);
        EXPECT_EQ(unit->received, c.unitGets);
        EXPECT_EQ(settings->dependentCalls, c.dependentCalls);
        drainMainQueue();
        // Only the delay mirror is checked: writes to 11 or 42 leave it at 375, and a NaN sent to
        // address 2 ends at the lower bound 1.
        EXPECT_EQ(settings->param(1).value.get(), c.delayMsShown);
    }
}

// Two parameters share address 11: setValue writes only the first, calls the hook once and sends
// one value to the unit.
TEST(ParameterSettingsRouting, OnlyTheFirstParameterOfAnAddressIsWritten) {
    struct Twins : ParameterSettings {
        Twins() {
            for (int i = 0; i < 2; ++i)
                both.push_back(AudioParameter::create(
                    11, "delayType", "Delay Type", Unit::indexed, {0, 1}, 0,
                    ValueIncrement::linear(), std::nullopt, std::vector<AUParameterAddress>{2}));
            setupParameters(both);
        }
        std::vector<std::shared_ptr<AudioParameter>> both;
        int dependentCalls = 0;
        void updateDependentValues(AUParameterAddress, AUValue) override { ++dependentCalls; }
    };
    auto twins = std::make_shared<Twins>();
    auto unit = std::make_shared<FakeUnit>();
    // No listeners are installed here, so the unit receives only the value that setValue sends
    // directly.
    twins->configureAudioUnit(unit);
    unit->received.clear();
    twins->setValue(1, 11, Source::parameterObserver);
    drainMainQueue();
    EXPECT_EQ(twins->both[0]->value.get(), 1.0f);
    EXPECT_EQ(twins->both[1]->value.get(), 0.0f) << "the search stops at the first match";
    EXPECT_EQ(twins->dependentCalls, 1);
    EXPECT_EQ(unit->received, (Received{{11, 1}}));
}

// A full drag of the delay control: touch at 400, changes to 450 and 500 with an equal 450 dropped
// between them, then release at 500, all recorded at address 2.
TEST_F(BoundSettings, ControlGestureReachesUnitAndIsRecordedByTheHost) {
    std::vector<AUParameterAutomationEvent> recorded;
    // The token is kept so the observer can be removed at the end.
    auto token = unit->tree->tokenByAddingParameterAutomationObserver(
        [&](const AUParameterAutomationEvent& e) { recorded.push_back(e); });

    AudioParameter& delay = settings->param(1);
    delay.isBeingInteractivelyEdited.set(true);
    delay.setValue(400, Source::ui, State::beginInteractive);
    delay.setValue(450, Source::ui, State::change);
    delay.setValue(450, Source::ui, State::change); // equal: dropped
    delay.setValue(500, Source::ui, State::change);
    delay.setValue(500, Source::ui, State::endInteractive);
    delay.isBeingInteractivelyEdited.set(false);

    const std::vector<std::pair<Event, AUValue>> expected{
        {Event::touch, 400}, {Event::value, 450}, {Event::value, 500}, {Event::release, 500}};
    ASSERT_EQ(recorded.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorded[i].eventType, expected[i].first);
        EXPECT_EQ(recorded[i].value, expected[i].second);
        EXPECT_EQ(recorded[i].address, 2u);
    }
    // Each host write came back through the tree's observer and reached the kernel.
    EXPECT_EQ(unit->received, (Received{{2, 400}, {2, 450}, {2, 500}, {2, 500}}));
    drainMainQueue();
    EXPECT_EQ(delay.value.get(), 500.0f);

    // Removed, the host observer hears no more.
    unit->tree->removeParameterObserver(token);
    // recorded must stay at four events after this write.
    delay.setValue(600, Source::ui, State::change);
    EXPECT_EQ(recorded.size(), expected.size());
}

// A value the settings route with source ui is also written to the AUParameter, so the host
// records exactly one value event.
TEST_F(BoundSettings, AValueRoutedFromTheEditorIsOneHostChange) {
    std::vector<AUParameterAutomationEvent> recorded;
    auto token = unit->tree->tokenByAddingParameterAutomationObserver(
        [&](const AUParameterAutomationEvent& e) { recorded.push_back(e); });
    settings->setValue(450, 2, Source::ui);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].eventType, Event::value);
    EXPECT_EQ(recorded[0].value, 450);
    // Once back through the tree's observer, once directly.
    EXPECT_EQ(unit->received, (Received{{2, 450}, {2, 450}}));
    drainMainQueue();
    EXPECT_EQ(settings->param(1).value.get(), 450.0f);
    unit->tree->removeParameterObserver(token);
}

// A host write through the tree reaches the unit synchronously; the shape mirror stays at 0 until
// the main queue runs.
TEST_F(BoundSettings, HostWriteThroughTheTreeReachesKernelAndMirror) {
    unit->tree->parameter(std::string("lfoType"))->setValue(2);
    EXPECT_EQ(unit->received, (Received{{5, 2}}));
    EXPECT_EQ(settings->param(2).value.get(), 0.0f);
    drainMainQueue();
    EXPECT_EQ(settings->param(2).value.get(), 2.0f);
}

TEST_F(BoundSettings, LapsedObjectsAreNotReached) {
    // Unit gone: parameters still follow, nothing else is reached.
    auto tree = unit->tree;
    unit.reset();
    // With the unit gone, setValue still writes the delay parameter, and its mirror reaches 700
    // after the drain.
    settings->setValue(700, 2, Source::parameterObserver);
    drainMainQueue();
    EXPECT_EQ(settings->param(1).value.get(), 700.0f);

    // Settings gone: the tree's observer holds it weakly and does nothing.
    std::weak_ptr<TestSettings> weak = settings;
    settings.reset();
    EXPECT_TRUE(weak.expired()) << "the tree does not keep the settings alive";
    // The observer now meets an expired settings object; the write and the drain must complete
    // without a crash.
    tree->parameter(AUParameterAddress{2})->setValue(800);
    drainMainQueue();
}

// Shape has four value strings and delay has none, so delay always formats as a rounded number.
TEST_F(BoundSettings, HostTextOfValues) {
    auto shape = unit->tree->parameter(AUParameterAddress{5}); // four strings
    auto delay = unit->tree->parameter(AUParameterAddress{2}); // none
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::shared_ptr<AUParameter> param;
        std::optional<float> value;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {shape, 1.7f, "SIN"},
             {shape, -0.5f, "TRI"}, // truncation toward zero
             {shape, 3.99f, "RND"},
             {shape, 7, "7"},
             {shape, -1, "-1"},
             {shape, 1e20f, "100000002004087734272"},
             {shape, inf, "inf"},
             {shape, -inf, "-inf"},
             {shape, nan, "-"},
             {delay, 2.5f, "2"},
             {delay, 2.7f, "3"},
             {delay, std::nullopt, "-"},
         }) {
        SCOPED_TRACE(c.text);
        // A missing value is passed as a null pointer and gives "-".
        EXPECT_EQ(c.param->string(c.value ? &*c.value : nullptr), c.text);
    }
}

// Only whole, finite numbers in C-locale form are read; surrounding spaces, a comma, a doubled
// sign, NaN, infinities and overflow all give 0.
TEST_F(BoundSettings, HostTextToValue) {
    auto delay = unit->tree->parameter(AUParameterAddress{2});
    struct Case {
        std::string text;
        float value;
    };
    for (const Case& c : std::vector<Case>{
             {"12.5", 12.5f},
             {"-2", -2},
             {"+4", 4},
             {"1e3", 1000},
             {".5", 0.5f},
             {"abc", 0},
             {" 3", 0},
             {"3 ", 0},
             {"", 0},
             {"1,5", 0},
             {"+-1", 0},
             {"nan", 0},
             {"inf", 0},
             {"-infinity", 0},
             {"1e40", 0},
             {"-1e40", 0},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(delay->value(c.text), c.value);
    }
}

// Extra adds one int64 after the parameter values, so its hash differs even when every value is
// equal.
TEST(ParameterSettingsHash, SignOfZeroDoesNotMatterButValuesAndExtrasDo) {
    struct Extra : TestSettings {
        void hashAdditionalValues(Hasher& hasher) const override {
            hasher.combine(std::int64_t{7});
        }
    };
    auto make = [](float delay, bool extra) -> std::shared_ptr<TestSettings> {
        auto s = extra ? std::make_shared<Extra>() : std::make_shared<TestSettings>();
        s->param(1).value.set(delay);
        return s;
    };
    // 0.0 and -0.0 hash equal, two objects with equal values hash equal, and 375 and 376 hash
    // differently.
    EXPECT_EQ(make(0.0f, false)->paramsHash(), make(-0.0f, false)->paramsHash());
    EXPECT_EQ(make(375, false)->paramsHash(), make(375, false)->paramsHash());
    EXPECT_NE(make(375, false)->paramsHash(), make(376, false)->paramsHash());
    EXPECT_NE(make(375, false)->paramsHash(), make(375, true)->paramsHash());

    // Values as floats in list order, then the subclass's extras.
    auto settings = make(375, true);
    settings->param(2).value.set(2);
    // The expected hash is built by hand: type 0, delay 375 and shape 2 as floats, then the extra
    // 7, in that order.
    Hasher expected;
    expected.combine(0.0f);
    expected.combine(375.0f);
    expected.combine(2.0f);
    expected.combine(std::int64_t{7});
    EXPECT_EQ(settings->paramsHash(), expected.finalize());
}

// Each case writes a bundle into a temporary folder and reads its short version: a string entry is
// returned, while an integer or an absent key gives "Unknown".
TEST(ParameterSettingsVersion, ShortVersionOfTheBundle) {
    namespace fs = std::filesystem;
    // The process id keeps the folders of concurrent test runs apart.
    const fs::path root =
        fs::temp_directory_path() / ("orrery-version-" + std::to_string(::getpid()));
    auto bundleWith = [&](const std::string& name, const std::string& entry) {
        const fs::path dir = root / (name + ".appex");
        fs::create_directories(dir / "Contents");
        std::ofstream(dir / "Contents" / "Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << entry << "</dict></plist>";
        return Bundle::atPath(dir.string());
    };
    struct Case {
        std::string name, entry, version;
    };
    for (const Case& c : std::vector<Case>{
             {"string", "<key>CFBundleShortVersionString</key><string>1.4.2</string>", "1.4.2"},
             {"number", "<key>CFBundleShortVersionString</key><integer>3</integer>", "Unknown"},
             {"absent", "<key>CFBundleVersion</key><string>9</string>", "Unknown"},
         }) {
        auto bundle = bundleWith(c.name, c.entry);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(ParameterSettings::shortVersion(bundle.get()), c.version) << c.name;
    }
    // A null bundle also gives "Unknown".
    EXPECT_EQ(ParameterSettings::shortVersion(nullptr), "Unknown");
    // The test program's own folder has no info dictionary.
    EXPECT_EQ(ParameterSettings().pluginVersion(), "Unknown");
    fs::remove_all(root);
}

} // namespace
