/*
 * Exercises the editor's view model, Settings, against an effect unit that EffectFixture provides:
 * delay-type conversion, meter polling and timeout, preset application and stepping, main-thread
 * checks, the update check and gesture forwarding. Kernel values are read back through
 * kernelValue, and parameters are written through the tree or Settings. Time-driven behaviour is
 * tested by running the main RunLoop for chosen intervals, so the repeating poll timer fires a
 * known number of times. Work that Settings defers to the main queue is observed only after
 * drainMainQueue or RunLoop::main().runUntil. The update check gets its feed from a lambda passed
 * to setUpdateFeed, so each case chooses the downloaded body or a failed download.
 */
#include "EffectFixture.h"

#include "Dispatch/Dispatch.h"

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace Orrery;
using namespace Engine;
using namespace EmberfallExtension;

namespace {

using SettingsTest = EffectFixture;
namespace A = ParameterAddress;

// Switching the delay type converts the delay time from the kernel's current values.
TEST_F(SettingsTest, DelayTypeSwitchConvertsTheDelayTime) {
    // Type 0 is the note type and 1 the ms type, as the case labels show. Each row sets the tempo
    // and starting type, writes both times, switches type, then checks both kernel values.
    struct Case {
        const char* what;
        float tempo;   // the host's tempo (0: none)
        float from;    // delay type before the switch
        float delayMs; // written first (the host's order: time, then type)
        float delayNote;
        float to; // the delay type written
        float expectMs, expectNote;
    };
    const float q = rawValue(DelayNoteDivision::quarter);
    const float dottedEighth = rawValue(DelayNoteDivision::dottedEighth);
    const float quarterTriplet = rawValue(DelayNoteDivision::quarterTriplet);
    // At 120 BPM a quarter lasts 500 ms, so a dotted eighth (0.75 of a quarter) gives 375 ms, and
    // 333 ms is nearest the quarter triplet (333.3 ms). A note value of 7.5, which is no whole
    // index, converts as the quarter. A missing, negative or infinite tempo counts as 120. 1250 ms
    // lies between the half (1000 ms) and dotted half (1500 ms), and the tie goes to the half.
    const Case cases[] = {
        {"1/8. to ms at 120", 120, 0, 100, dottedEighth, 1, 375, dottedEighth},
        {"no whole index gives the quarter", 120, 0, 100, 7.5f, 1, 500, 7.5f},
        {"333 ms to 1/4T at 120", 120, 1, 333, q, 0, 333, quarterTriplet},
        {"1000 ms to 1/4 at 60", 60, 1, 1000, 0, 0, 1000, q},
        {"no host tempo counts 120", 0, 0, 100, q, 1, 500, q},
        {"a negative host tempo counts 120", -90, 0, 100, q, 1, 500, q},
        {"an infinite host tempo counts 120", INFINITY, 0, 100, q, 1, 500, q},
        {"1/4 to ms at 90", 90, 0, 100, q, 1, 60000.0f / 90, q},
        {"1250 ms, midway between 1/2 and 1/2., takes the first", 120, 1, 1250, q, 0, 1250,
         rawValue(DelayNoteDivision::half)},
        {"the same type changes nothing", 120, 1, 333, 2, 1, 333, 2},
    };
    // TearDown and SetUp give each case a fresh unit, so no earlier case's tempo, type or times
    // carry over.
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The starting type is written before the times, so any conversion it triggers happens
        // before the values under test are in place.
        parameter("delayType").setValue(c.from);
        // The tempo goes straight into the kernel, which is where the conversion reads it.
        unit->dspKernel().hostTempo = c.tempo;
        parameter("delayMs").setValue(c.delayMs);
        // Into the kernel directly: a render event may leave a fraction there.
        unit->setParameter(A::delayNote, c.delayNote);
        // Only this switch is measured. In the last case the type does not change, so both values
        // stay as written.
        parameter("delayType").setValue(c.to);
        // FLOAT_EQ allows a few ulps, which cases such as 60000/90 need.
        EXPECT_FLOAT_EQ(kernelValue("delayMs"), c.expectMs) << c.what;
        EXPECT_FLOAT_EQ(kernelValue("delayNote"), c.expectNote) << c.what;
    }
}

TEST_F(SettingsTest, DelayTypeValuesOtherThanNoteOrMsChangeNothing) {
    // The time is written through the parameter first. The dependent-value updates that follow
    // must leave both times alone.
    parameter("delayMs").setValue(200);
    settings().updateDependentValues(A::delayType, 0); // the type a new editor starts from
    // 0.5 is neither the note type (0) nor the ms type (1), so it converts nothing.
    settings().updateDependentValues(A::delayType, 0.5f);
    // An update for the delayMs address is not a type switch and converts nothing either.
    settings().updateDependentValues(A::delayMs, 1);
    // delayNote keeps the fresh unit's dotted eighth, which shows no conversion from 200 ms took
    // place.
    EXPECT_EQ(kernelValue("delayNote"), rawValue(DelayNoteDivision::dottedEighth));
    EXPECT_EQ(kernelValue("delayMs"), 200);
}

TEST(SettingsMeters, DecibelsMapToZeroToHundred) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The cases show a linear map from -60 dB (0) to 0 dB (100), clamped at both ends. For example
    // -30 gives 50, -70 and -80 give 0, +3 gives 100, and NaN gives 0.
    const std::pair<double, double> cases[] = {{-80, 0}, {-70, 0}, {-60, 0}, {-30, 50},
                                               {0, 100}, {3, 100}, {nan, 0}};
    for (auto [decibels, level] : cases)
        EXPECT_DOUBLE_EQ(Settings::meterLevel(decibels), level) << decibels;
}

// The tick reads meters when the kernel published some, and drops them to zero once
// more than 0.25 s passed without.
TEST_F(SettingsTest, MetersFollowTheKernelAndTimeOut) {
    DSPKernel& kernel = unit->dspKernel();
    // publish fills all eight meter values for both channels and marks them mono. It sets the
    // metersUpdated bit last, with release order, so a tick that sees the bit also sees the
    // values.
    auto publish = [&](float decibels) {
        for (int c = 0; c < 2; ++c) {
            kernel.inLevelDb[c] = decibels;
            kernel.outLevelDb[c] = decibels;
            kernel.inHoldDb[c] = decibels;
            kernel.outHoldDb[c] = decibels;
        }
        kernel.meterIsStereo = 0;
        kernel.metersUpdated.fetch_or(1, std::memory_order_release);
    };
    publish(-30);
    // One tick interval plus a microsecond carries the loop just past the first firing.
    RunLoop::main().run(1.0 / 60.0 + 1e-6);
    EXPECT_DOUBLE_EQ(settings().inLevelL.get(), 50);
    EXPECT_DOUBLE_EQ(settings().outHoldR.get(), 50);
    EXPECT_FALSE(settings().isMeterStereo.get());

    // Meters that keep arriving never time out.
    for (int i = 0; i < 30; ++i) {
        publish(-6);
        RunLoop::main().run(1.0 / 60.0);
    }
    EXPECT_DOUBLE_EQ(settings().outLevelL.get(), 90);

    // 0.2 s without meters is under the 0.25 s limit, so the level holds.
    RunLoop::main().run(0.2);
    EXPECT_DOUBLE_EQ(settings().outLevelL.get(), 90) << "0.2 s without meters";
    // This brings the gap to 0.3 s, past the limit, so the levels and holds drop to zero.
    RunLoop::main().run(0.1);
    EXPECT_DOUBLE_EQ(settings().outLevelL.get(), 0) << "0.3 s without meters";
    EXPECT_DOUBLE_EQ(settings().inHoldR.get(), 0);
    // The timeout resets levels only. The stereo flag keeps its value.
    EXPECT_FALSE(settings().isMeterStereo.get()) << "kept on timeout";
}

// The meters are polled sixty times a second, and drop to zero at the first tick more
// than a quarter of a second after the last reading: not at the tick 14/60 s after
// it, at the tick 16/60 s after it.
TEST_F(SettingsTest, MetersArePolledSixtyTimesASecondAndDropAQuarterSecondAfterTheLast) {
    // The fixture has already configured the unit, so the timer exists. Its interval and repeat
    // flag are checked directly.
    const auto& timer = settings().pollTimer();
    ASSERT_TRUE(timer);
    EXPECT_DOUBLE_EQ(timer->timeInterval(), 1.0 / 60.0);
    EXPECT_TRUE(timer->repeats());

    DSPKernel& kernel = unit->dspKernel();
    kernel.outLevelDb[0] = -30;
    kernel.metersUpdated.fetch_or(1, std::memory_order_release);
    RunLoop::main().run(1.0 / 60.0 + 1e-6); // the tick that reads them
    ASSERT_DOUBLE_EQ(settings().outLevelL.get(), 50);
    // After 14/60 s without meters the reading still shows 50.
    RunLoop::main().run(14.0 / 60.0);
    EXPECT_DOUBLE_EQ(settings().outLevelL.get(), 50) << "14/60 s without meters";
    // 15/60 s is exactly 0.25 s, which is not more than the limit, so that tick holds. The tick at
    // 16/60 s (plus 1 ms of slack) is the first to drop.
    RunLoop::main().run(2.0 / 60.0 + 1e-3);
    EXPECT_DOUBLE_EQ(settings().outLevelL.get(), 0) << "16/60 s without meters";
}

// Each of the eight meters reads its own kernel value, and the tick goes on while the
// run loop tracks a gesture or an open menu.
TEST_F(SettingsTest, EachMeterReadsItsOwnKernelValueAlsoWhileTracking) {
    DSPKernel& kernel = unit->dspKernel();
    // Each value is 6 dB apart, which maps to 10 level points apart: -6 gives 90, down to -48
    // giving 20. A meter reading a neighbour's value would be off by 10.
    kernel.inLevelDb[0] = -6;
    kernel.inLevelDb[1] = -12;
    kernel.outLevelDb[0] = -18;
    kernel.outLevelDb[1] = -24;
    kernel.inHoldDb[0] = -30;
    kernel.inHoldDb[1] = -36;
    kernel.outHoldDb[0] = -42;
    kernel.outHoldDb[1] = -48;
    kernel.metersUpdated.fetch_or(1, std::memory_order_release);
    // Running in event-tracking mode shows the timer is scheduled in that mode as well as the
    // default one.
    RunLoop::main().run(1.0 / 60.0 + 1e-6, RunLoop::Mode::eventTracking);
    Settings& s = settings();
    const std::pair<const Observed<double>*, double> meters[] = {
        {&s.inLevelL, 90}, {&s.inLevelR, 80}, {&s.outLevelL, 70}, {&s.outLevelR, 60},
        {&s.inHoldL, 50},  {&s.inHoldR, 40},  {&s.outHoldL, 30},  {&s.outHoldR, 20}};
    // NEAR rather than exact, because the level is computed in floating point.
    for (std::size_t i = 0; i < std::size(meters); ++i)
        EXPECT_NEAR(meters[i].first->get(), meters[i].second, 1e-9) << "meter " << i;
}

TEST_F(SettingsTest, ConfiguringTwiceLeavesOnePollTimer) {
    // A second configureAudioUnit must invalidate the first timer and install a new one, not add a
    // second.
    auto first = settings().pollTimer();
    ASSERT_TRUE(first && first->isValid());
    settings().configureAudioUnit(unit);
    auto second = settings().pollTimer();
    EXPECT_FALSE(first->isValid());
    ASSERT_TRUE(second && second->isValid());
    EXPECT_NE(first, second);
    int ticks = 0;
    // Count firings: only the live timer ticks.
    unit->setOnParamValueUpdate([&](AUParameterAddress, AUValue) { ++ticks; });
    // 0.1 s covers about six ticks of the live timer. With no render events, no tick may send a
    // parameter update to the callback.
    RunLoop::main().run(0.1);
    EXPECT_EQ(ticks, 0) << "no render events, no echoes";
}

TEST_F(SettingsTest, ValueProviderReadsTheKernel) {
    // The value is set in the kernel only. Reading it through the parameter shows the tree asks
    // the kernel rather than keeping its own copy.
    unit->dspKernel().setParameter(A::feedback, 77);
    EXPECT_EQ(parameter("feedback").value(), 77);
    std::weak_ptr<EmberfallAudioUnit> weak = unit;
    auto tree = unit->parameterTree();
    // The controller and the fixture's pointer are the only owners, so releasing both destroys the
    // unit. The expired weak pointer confirms this.
    controller.reset();
    unit.reset();
    ASSERT_TRUE(weak.expired());
    // The tree outlives the unit, and a read then yields the parameter's minimum.
    EXPECT_EQ(tree->parameter(A::modRate)->value(), tree->parameter(A::modRate)->minValue())
        << "the unit is gone";
}

// ---- Presets ----

TEST_F(SettingsTest, ApplyingAPresetWritesItAndRecordsItsId) {
    struct Case {
        const char* id;
        float delayType;
        const char* delayIdentifier;
        float delayValue;
    };
    // The cases cover a note preset, an ms preset and another note preset. Each names the delay
    // parameter that holds its time.
    const Case cases[] = {
        {"Echo-Dotted Line", 0, "delayNote", rawValue(DelayNoteDivision::dottedEighth)},
        {"Slapback-Sun Room", 1, "delayMs", 120},
        {"Runaway-Self Portrait", 0, "delayNote", rawValue(DelayNoteDivision::quarterTriplet)},
    };
    for (const Case& c : cases) {
        const FactoryPreset* preset = nullptr;
        for (const auto& p : settings().factoryPresets)
            if (p.id() == c.id)
                preset = &p;
        // ASSERT stops the case if the factory table lacks the id, before the null preset is
        // dereferenced.
        ASSERT_NE(preset, nullptr);
        settings().applyFactoryPreset(*preset);
        // Right after the call the preset is still being applied and does not count as modified.
        // The work finishes only when the main queue is drained.
        EXPECT_TRUE(settings().isApplyingPreset.get());
        EXPECT_FALSE(settings().isPresetModified()) << "while applying";
        drainMainQueue();
        EXPECT_FALSE(settings().isApplyingPreset.get());
        EXPECT_EQ(settings().currentPreset()->id(), c.id);
        // The id is recorded both in Settings and on the unit.
        EXPECT_EQ(unit->currentPresetId(), c.id);
        EXPECT_FALSE(settings().isPresetModified()) << c.id;
        EXPECT_EQ(kernelValue("delayType"), c.delayType) << c.id;
        EXPECT_EQ(kernelValue(c.delayIdentifier), c.delayValue) << c.id;
        EXPECT_EQ(kernelValue("feedback"), preset->feedback) << c.id;
        EXPECT_EQ(kernelValue("model"), rawValue(preset->model)) << c.id;
    }
}

TEST_F(SettingsTest, AnyComparedChangeModifiesThePreset) {
    // Index 11 is asserted to be Sun Room, so a reordered table fails here instead of quietly
    // testing another preset.
    const FactoryPreset sunRoom = settings().factoryPresets[11]; // an ms preset
    ASSERT_EQ(sunRoom.id(), "Slapback-Sun Room");
    struct Case {
        AudioParameter* parameter;
        bool modifies;
    };
    Settings& s = settings();
    const Case cases[] = {
        {s.mix.get(), true},
        {s.feedback.get(), true},
        {s.delayMs.get(), true},
        {s.delayNote.get(), false}, // not compared for an ms preset
        {s.modulationDepth.get(), true},
        {s.modulationRate.get(), true},
        {s.lfoType.get(), true},
        {s.width.get(), true},
        {s.spread.get(), true},
        {s.lowCut.get(), true},
        {s.highCut.get(), true},
        {s.model.get(), true},
        {s.dirt.get(), true},
        {s.delayType.get(), true},
    };
    for (const Case& c : cases) {
        // Re-applying the preset for each case means only the one parameter under test differs
        // from the preset.
        s.applyFactoryPreset(sunRoom);
        drainMainQueue();
        ASSERT_FALSE(s.isPresetModified());
        const float v = c.parameter->value.get();
        const ValueRange range = c.parameter->valueRange;
        // The smallest possible float change, towards the upper bound or down from it when already
        // there. A modification is therefore found by exact comparison, not by a tolerance.
        const float nudged = v < range.upperBound ? std::nextafter(v, range.upperBound)
                                                  : std::nextafter(v, range.lowerBound);
        // Indexed parameters move by one whole index instead: down when at least 1, otherwise up.
        c.parameter->setValue(c.parameter->isIndexed() ? (v >= 1 ? v - 1 : v + 1) : nudged,
                              ParameterEditor::ui, ParameterEditorState::change);
        drainMainQueue();
        EXPECT_EQ(s.isPresetModified(), c.modifies) << c.parameter->identifier;
    }
}

TEST_F(SettingsTest, SteppingWrapsAtBothEnds) {
    Settings& s = settings();
    const int last = static_cast<int>(s.factoryPresets.size()) - 1;
    struct Case {
        std::optional<int> from;
        bool next;
        int to;
    };
    // With no current preset, next starts at the first and previous at the last. From the last,
    // next wraps to 0, and from 0, previous wraps to the last.
    const Case cases[] = {{std::nullopt, true, 0},
                          {std::nullopt, false, last},
                          {last, true, 0},
                          {0, false, last},
                          {5, true, 6},
                          {5, false, 4}};
    for (const Case& c : cases) {
        s.currentPresetIndex.set(c.from);
        c.next ? s.selectNextPreset() : s.selectPreviousPreset();
        drainMainQueue();
        EXPECT_EQ(s.currentPresetIndex.get(), c.to);
        // Stepping also records the selected preset's id on the unit.
        EXPECT_EQ(unit->currentPresetId(), s.factoryPresets[c.to].id());
    }
}

TEST_F(SettingsTest, SelectingByIdWritesNoParameter) {
    Settings& s = settings();
    // Feedback is set before selecting, so a write from the selection would show in the kernel.
    parameter("feedback").setValue(12);
    s.selectPresetById("Flanger-Turbine");
    EXPECT_EQ(s.currentPreset()->id(), "Flanger-Turbine");
    EXPECT_EQ(kernelValue("feedback"), 12);
    // An empty id selects the Default preset. An unknown id leaves no preset current, and then
    // nothing counts as modified.
    s.selectPresetById("");
    EXPECT_EQ(s.currentPreset()->id(), "Default-Default");
    s.selectPresetById("Echo-No Such Preset");
    EXPECT_FALSE(s.currentPreset());
    EXPECT_FALSE(s.isPresetModified());
}

// The editor's operations touch main-thread state: called from another thread
// they end the program with a message instead of racing with the views.
TEST_F(SettingsTest, EditorOperationsEndTheProgramOffTheMainThread) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // at() throws if the table has fewer than four presets.
    const FactoryPreset& preset = settings().factoryPresets.at(3);
    const std::pair<const char*, std::function<void(Settings&)>> operations[] = {
        {"apply", [&](Settings& s) { s.applyFactoryPreset(preset); }},
        {"next", [](Settings& s) { s.selectNextPreset(); }},
        {"previous", [](Settings& s) { s.selectPreviousPreset(); }},
        {"select", [](Settings& s) { s.selectPresetById("Echo-Dotted Line"); }},
        {"meters", [](Settings& s) { s.updateMeters(); }},
        {"echo", [](Settings& s) { s.applyRenderEcho(ParameterAddress::mix, 50); }},
    };
    // The threadsafe style re-runs the test binary for each death test, so an abort raised on the
    // spawned thread is caught in a child process. Each of the six operations must abort with a
    // message containing "main thread".
    for (const auto& [what, operation] : operations)
        EXPECT_DEATH(std::thread([&] { operation(settings()); }).join(), "main thread") << what;
}

// A new view model, before any unit: the Default preset current, no meters, two
// channels, no update notice, every factory preset to step through.
TEST(SettingsEditor, ANewViewModelStartsAtTheDefaultPreset) {
    RunLoopTestScope scope;
    auto settings = Settings::create();
    EXPECT_EQ(settings->currentPresetIndex.get(), 0);
    EXPECT_EQ(settings->currentPreset()->id(), "Default-Default");
    EXPECT_FALSE(settings->isApplyingPreset.get());
    EXPECT_FALSE(settings->isPresetModified());
    EXPECT_TRUE(settings->isMeterStereo.get());
    EXPECT_EQ(settings->inLevelL.get(), 0);
    EXPECT_EQ(settings->outHoldR.get(), 0);
    EXPECT_FALSE(settings->updateDetails.get());
    // The timer and the unit both appear only when configureAudioUnit runs.
    EXPECT_FALSE(settings->pollTimer());
    EXPECT_FALSE(settings->emberfallAudioUnit());
    ASSERT_EQ(settings->factoryPresets.size(), allFactoryPresets().size());
    // The order must match the factory table, because stepping works by index.
    for (std::size_t i = 0; i < settings->factoryPresets.size(); ++i)
        EXPECT_EQ(settings->factoryPresets[i].id(), allFactoryPresets()[i].id()) << i;
}

TEST(SettingsEditor, ARestoredPresetIdShowsWhenTheEditorIsConfigured) {
    RunLoopTestScope scope;
    auto unit = AUAudioUnit::instantiate<EmberfallAudioUnit>(emberfallDescription, 0);
    // The id is stored on the unit before any editor exists, and configureAudioUnit picks it up.
    unit->setCurrentPresetId("Vibrato-Seasick");
    auto settings = Settings::create();
    settings->configureAudioUnit(unit);
    EXPECT_EQ(settings->currentPreset()->id(), "Vibrato-Seasick");
}

// ---- Update check ----

class VersionedSettings : public Settings {
  public:
    std::string version;
    // Overriding pluginVersion lets each case choose the running version.
    std::string pluginVersion() const override { return version; }
};

TEST(SettingsUpdate, AnnouncesOnlyANewerVersion) {
    // feed builds a minimal feed whose single item carries one short version string.
    auto feed = [](const char* version) {
        return std::string("<rss><channel><item><sparkle:shortVersionString>") + version +
               "</sparkle:shortVersionString></item></channel></rss>";
    };
    struct Case {
        const char* what;
        const char* running;
        std::optional<std::string> body; // none: the download fails
        std::optional<std::string> announced;
    };
    // Versions compare by component: a running 2.0 is newer than a listed 1.3.0, so nothing is
    // announced. For an unknown running version the test does not wait for a download.
    const Case cases[] = {
        {"newer", "1.2.0", feed("1.3.0"), "1.3.0"},
        {"equal", "1.3.0", feed("1.3.0"), std::nullopt},
        {"older", "2.0", feed("1.3.0"), std::nullopt},
        {"newer, with a no-break space after it", "1.3.0", feed("1.3.1\xc2\xa0"), "1.3.1"},
        {"unknown running version", "Unknown", feed("1.3.0"), std::nullopt},
        {"malformed feed", "1.0", std::string("<rss><item><sparkle:short"), std::nullopt},
        {"feed without versions", "1.0", std::string("<rss/>"), std::nullopt},
        {"failed download", "1.0", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        RunLoopTestScope scope;
        auto settings = std::shared_ptr<VersionedSettings>(new VersionedSettings());
        settings->version = c.running;
        std::atomic<bool> downloaded{false};
        // The lambda receives the feed URL and its result is the downloaded body. nullopt is a
        // failed download.
        settings->setUpdateFeed(URL::string("https://updates.invalid/emberfall/emberfall.xml"),
                                [&](const URL&) -> std::optional<Data> {
                                    // This is set before the result is returned, so the wait below
                                    // also ends for a failed download.
                                    downloaded = true;
                                    if (!c.body)
                                        return std::nullopt;
                                    return dataFromString(*c.body);
                                });
        settings->checkForUpdate();
        if (std::string(c.running) != "Unknown")
            RunLoop::main().runUntil([&] { return downloaded.load(); }, 60);
        // The result, if any, is handed to the main queue: an announcement is waited for
        // as long as a loaded machine may need; its absence a short while.
        RunLoop::main().runUntil([&] { return settings->updateDetails.get().has_value(); },
                                 c.announced ? 60 : 0.2);
        // shown stays empty when nothing was announced, which matches a nullopt expectation.
        std::optional<std::string> shown;
        if (settings->updateDetails.get())
            shown = settings->updateDetails.get()->newVersion;
        EXPECT_EQ(shown, c.announced) << c.what;
    }
}

// A notice once shown stays: a later check that finds nothing newer, or fails,
// does not take it away.
TEST(SettingsUpdate, ALaterCheckWithoutNewsKeepsTheNotice) {
    RunLoopTestScope scope;
    auto settings = std::shared_ptr<VersionedSettings>(new VersionedSettings());
    settings->version = "1.2.0";
    // listed decides what each later download returns. It is changed between checks.
    std::optional<std::string> listed = "1.3.0"; // none: the download fails
    std::atomic<int> downloads{0};
    settings->setUpdateFeed(URL::string("https://updates.invalid/emberfall/emberfall.xml"),
                            [&](const URL&) -> std::optional<Data> {
                                std::optional<Data> body;
                                if (listed)
                                    body = dataFromString(
                                        "<rss><item><sparkle:shortVersionString>" + *listed +
                                        "</sparkle:shortVersionString></item></rss>");
                                ++downloads;
                                return body;
                            });
    settings->checkForUpdate();
    // The first check must announce 1.3.0 before later checks can show whether it stays.
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return settings->updateDetails.get().has_value(); }, 60));
    // The later feeds list the running version, fail, or list an older one. None of them may clear
    // the notice.
    for (std::optional<std::string> later : {std::optional<std::string>("1.2.0"),
                                             std::optional<std::string>(), // a failed download
                                             std::optional<std::string>("1.1")}) {
        listed = later;
        // The download count from before the check lets the wait below end when this check's own
        // download happens.
        const int before = downloads.load();
        settings->checkForUpdate();
        RunLoop::main().runUntil([&] { return downloads.load() > before; }, 60);
        // A clearing would be handed to the main queue: give it a while to arrive.
        RunLoop::main().runUntil([&] { return !settings->updateDetails.get(); }, 0.2);
        // ASSERT, because the next line dereferences the details.
        ASSERT_TRUE(settings->updateDetails.get()) << later.value_or("failed");
        EXPECT_EQ(settings->updateDetails.get()->newVersion, "1.3.0") << later.value_or("failed");
    }
}

TEST(SettingsUpdate, TheFeedIsAnHttpsAddressOnTheUpdateHost) {
    // A host yields an https address with a fixed path, and an empty host yields no URL.
    std::optional<URL> feed = Settings::updateFeedURL("updates.example.org");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->absoluteString(), "https://updates.example.org/emberfall/emberfall.xml");
    EXPECT_FALSE(Settings::updateFeedURL("")) << "a build without a host checks nothing";
}

// Configuring the editor starts the check once, on its own.
TEST(SettingsUpdate, ConfiguringTheEditorChecksForAnUpdate) {
    RunLoopTestScope scope;
    auto settings = std::shared_ptr<VersionedSettings>(new VersionedSettings());
    settings->version = "1.0";
    std::atomic<int> downloads{0};
    settings->setUpdateFeed(URL::string("https://updates.invalid/emberfall/emberfall.xml"),
                            [&](const URL&) -> std::optional<Data> {
                                ++downloads;
                                return dataFromString("<rss><channel><item><sparkle:"
                                                      "shortVersionString>1.1</sparkle:"
                                                      "shortVersionString></item></channel></rss>");
                            });
    auto unit = AUAudioUnit::instantiate<EmberfallAudioUnit>(emberfallDescription, 0);
    // Configuring starts the check without a checkForUpdate call. A download count of exactly one
    // shows it starts once.
    settings->configureAudioUnit(unit);
    EXPECT_TRUE(
        RunLoop::main().runUntil([&] { return settings->updateDetails.get().has_value(); }, 60));
    EXPECT_EQ(downloads.load(), 1);
    EXPECT_EQ(settings->updateDetails.get()->newVersion, "1.1");
}

} // namespace

namespace {

// A knob's drag reaches the host as touch, values and release, and the kernel.
TEST_F(SettingsTest, EditorGesturesReachTheHostAsTouchValueRelease) {
    std::vector<AUParameterAutomationEvent> recorded;
    auto tree = unit->parameterTree();
    // Every automation event the tree sends to host observers is recorded in order.
    AUParameterObserverToken token = tree->tokenByAddingParameterAutomationObserver(
        [&](const AUParameterAutomationEvent& event) { recorded.push_back(event); });
    using S = ParameterEditorState;
    // beginInteractive becomes a touch carrying 50, each change becomes a value event, and
    // endInteractive becomes a release carrying 70.
    settings().feedback->setValue(50, ParameterEditor::ui, S::beginInteractive);
    settings().feedback->setValue(60, ParameterEditor::ui, S::change);
    settings().feedback->setValue(60, ParameterEditor::ui, S::change); // equal: not passed on
    settings().feedback->setValue(70, ParameterEditor::ui, S::change);
    settings().feedback->setValue(70, ParameterEditor::ui, S::endInteractive);
    tree->removeParameterObserver(token);
    using E = AUParameterAutomationEventType;
    const std::pair<E, float> expected[] = {
        {E::touch, 50}, {E::value, 60}, {E::value, 70}, {E::release, 70}};
    // Four events are expected because the repeated 60 is not passed on. ASSERT keeps the loop
    // from indexing past the recorded events.
    ASSERT_EQ(recorded.size(), std::size(expected));
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].eventType, expected[i].first) << i;
        EXPECT_EQ(recorded[i].value, expected[i].second) << i;
    }
    // The kernel ends with the last value of the gesture.
    EXPECT_EQ(kernelValue("feedback"), 70);
}

} // namespace
