// End to end: the effect loaded through the extension service from its .appex, the
// way a host loads it, and the command-line host run as a program.
#include "AudioFile.h"
#include "EffectHost.h"
#include "EffectLoader.h"
#include "PopupMenu.h"
#include "ProgramRun.h"

#include "CoreGraphics/CGImage.h"

#include "FactoryPresets.h"
#include "Foundation/PropertyList.h"
#include "Foundation/RunLoop.h"
#include "ParameterDefinitions.h"
#include "TestSupport/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Engine;
using namespace EmberfallExtension;
using namespace EmberfallTools;
using namespace EmberfallHost;

namespace {

// Checks the effect end to end: fixture tests load the extension, drive it through EffectHost and
// its parameter tree, and compare kernel values, rendered audio and saved state, while program
// tests run the host executable through a shell and check its exit status and printed text. A
// fresh LoadedEffect is made in SetUp for each fixture test, so presets and parameter changes
// never carry over between tests. The program tests write inputs and read outputs in temporary
// files or FIFOs named with the process id, then remove them. Exit statuses the program tests
// expect are 0 for success, 2 for bad usage, 3 for unreadable or unwritable files, 4 for an
// extension that cannot open and 5 for an editor with no display.
const FactoryPreset& presetWithId(const std::string& id) {
    for (const FactoryPreset& preset : allFactoryPresets())
        if (preset.id() == id)
            return preset;
    throw std::runtime_error("no preset " + id);
}

class LoadedHost : public ::testing::Test {
  protected:
    // Each test gets its own instance, so a preset or parameter set by one test cannot change the
    // defaults another test checks.
    void SetUp() override { effect = load(); }
    // Lets whatever is still queued on the main run loop run before the fixture and its effect go
    // away.
    void TearDown() override { RunLoop::main().runUntilIdle(); }

    // Shared by SetUp and by tests that need a second, independent instance; a failed load throws
    // with the loader's message, so the test fails with the reason instead of dereferencing an
    // empty optional.
    static LoadedEffect load() {
        std::string error;
        std::optional<LoadedEffect> loaded = loadEffect(EMBERFALL_APPEX_PATH, error);
        if (!loaded)
            throw std::runtime_error(error);
        return std::move(*loaded);
    }
    // Reads the value through the host, which returns an optional; the identifiers passed here are
    // ones the effect defines, so the value is taken without a check.
    float value(EffectHost& host, const char* identifier) {
        return *host.parameterValue(identifier);
    }

    LoadedEffect effect;
};

TEST_F(LoadedHost, LoadingGivesTheDefaultPresetInTheKernel) {
    EXPECT_EQ(fourCharString(effect.description.componentType), "aufx");
    EXPECT_EQ(effect.version, "1.0.0");
    auto tree = effect.unit->parameterTree();
    ASSERT_TRUE(tree);
    // The tree's top level is expected to hold fourteen parameters, with delayType first.
    ASSERT_EQ(tree->children().size(), 14u);
    EXPECT_EQ(tree->children().front()->identifier(), "delayType") << "pushed first";
    EffectHost host(effect.unit);
    // Every parameter, not just a sample, must start at its definition's default.
    for (const ParameterDefinition& d : parameterDefinitions())
        EXPECT_EQ(value(host, d.identifier.c_str()), d.defaultValue) << d.identifier;
    // Among those defaults, the note-based delay starts at a dotted eighth.
    EXPECT_EQ(value(host, "delayNote"), rawValue(DelayNoteDivision::dottedEighth));
}

TEST_F(LoadedHost, NoteAndMsPresetsReachTheKernel) {
    struct Case {
        const char* id;
        const char* delayIdentifier;
        float delay;
    };
    // One preset uses a note division and one uses milliseconds, so both delay parameters are
    // shown reaching the kernel.
    const Case cases[] = {
        {"Echo-Cathedral Quarter", "delayNote", rawValue(DelayNoteDivision::dottedQuarter)},
        {"Runaway-Event Horizon", "delayMs", 1200},
    };
    EffectHost host(effect.unit);
    for (const Case& c : cases) {
        const FactoryPreset& preset = presetWithId(c.id);
        host.applyPreset(preset);
        EXPECT_EQ(value(host, "delayType"), rawValue(preset.delayType)) << c.id;
        EXPECT_EQ(value(host, c.delayIdentifier), c.delay) << c.id;
        EXPECT_EQ(value(host, "feedback"), preset.feedback) << c.id;
        EXPECT_EQ(value(host, "highCut"), preset.highCut) << c.id;
        EXPECT_EQ(value(host, "model"), rawValue(preset.model)) << c.id;
        // The full state also records which preset was applied last, under currentPresetId.
        auto state = effect.unit->fullState();
        EXPECT_EQ(*(*state)["currentPresetId"].string(), c.id);
    }
}

TEST_F(LoadedHost, AnImpulseThroughASlapbackEchoesAtThePresetsDelay) {
    EffectHost host(effect.unit);
    const FactoryPreset& preset = presetWithId("Slapback-Rockabilly Snap"); // 95 ms
    host.applyPreset(preset);
    AudioClip impulse;
    impulse.sampleRate = 48000;
    // One second of stereo silence at 48 kHz, with a unit impulse on the first frame of both
    // channels.
    impulse.channels.assign(2, std::vector<float>(48000, 0.0f));
    impulse.channels[0][0] = impulse.channels[1][0] = 1.0f;
    std::string error;
    // The host renders the clip in blocks and returns the output clip, or nothing with the reason
    // left in error.
    std::optional<AudioClip> out = host.render(impulse, {256, 120, 0}, error);
    ASSERT_TRUE(out) << error;
    const auto& left = out->channels[0];
    // The dry impulse, then silence until the echo.
    const std::size_t delay = static_cast<std::size_t>(preset.delayMs * 48);
    // 960 frames (20 ms) are skipped, so the dry impulse and the filters' ringing are not counted
    // as noise before the echo.
    const std::size_t dryEnd = 48 * 20; // the filters ring briefly after the impulse
    double silence = 0, echo = 0;
    std::size_t echoAt = 0;
    // The quiet stretch runs from frame 960 up to one millisecond before the expected echo, frame
    // 4512 for a 95 ms delay.
    for (std::size_t i = dryEnd; i < delay - 48; ++i)
        silence = std::max(silence, double(std::fabs(left[i])));
    // The echo is sought from 1 ms before the expected delay to 10 ms after it, frames 4512 to
    // 5040 for 95 ms; the loudest frame there is taken as the echo.
    for (std::size_t i = delay - 48; i < delay + 48 * 10; ++i)
        if (std::fabs(left[i]) > echo) {
            echo = std::fabs(left[i]);
            echoAt = i;
        }
    // The echo must stand well clear of the silence before it; the small constant keeps the check
    // meaningful when that silence is exactly zero.
    EXPECT_GT(echo, 10 * silence + 1e-4);
    // A tolerance of 144 frames allows for the filters shifting the peak by up to 3 ms.
    EXPECT_NEAR(double(echoAt), double(delay), 48 * 3.0) << "within 3 ms of " << delay;
}

// A host's automation observer sees a gesture's touch, values and release, and the
// values reach the kernel.
TEST_F(LoadedHost, AutomationObserverRecordsTheGesture) {
    auto tree = effect.unit->parameterTree();
    std::vector<AUParameterAutomationEvent> recorded;
    // Records every automation event, in order, that reaches the tree while the token is
    // registered.
    AUParameterObserverToken recorder = tree->tokenByAddingParameterAutomationObserver(
        [&](const AUParameterAutomationEvent& event) { recorded.push_back(event); });
    // A second, plain observer supplies the originator token passed to setValue; the automation
    // observer must still see those changes.
    AUParameterObserverToken surface = tree->tokenByAddingParameterObserver([](auto, auto) {});
    auto feedback = tree->parameter("feedback");
    using E = AUParameterAutomationEventType;
    // A whole gesture: touch, two moves, then release, each with its own timestamp.
    feedback->setValue(50, surface, 1, E::touch);
    feedback->setValue(60, surface, 2, E::value);
    feedback->setValue(70, surface, 3, E::value);
    feedback->setValue(70, surface, 4, E::release);
    // Both observers are removed before checking, so nothing later can add events to the recorded
    // list.
    tree->removeParameterObserver(recorder);
    tree->removeParameterObserver(surface);
    const E expected[] = {E::touch, E::value, E::value, E::release};
    ASSERT_EQ(recorded.size(), std::size(expected));
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].eventType, expected[i]) << i;
        EXPECT_EQ(recorded[i].address, ParameterAddress::feedback);
    }
    // The third event is the second value move, which set 70.
    EXPECT_EQ(recorded[2].value, 70);
    EXPECT_EQ(feedback->value(), 70) << "the kernel's value";
}

// Save, restore and a second host instance render the same audio bit for bit.
TEST_F(LoadedHost, SavedStateRendersTheSameInEveryInstance) {
    AudioClip input;
    input.sampleRate = 44100;
    input.channels.assign(2, std::vector<float>(44100, 0.0f));
    // Bursts of 200 samples start every 5000 frames and alternate between channels: frame 0 left,
    // 5000 right, 10000 left, and so on through frame 40000, nine bursts in all, with silence
    // between them.
    for (std::size_t i = 0; i + 200 < input.frames(); i += 5000)
        for (std::size_t k = 0; k < 200; ++k)
            input.channels[i / 5000 % 2][i + k] = 0.5f * std::sin(0.05f * float(k));
    // The same settings serve all three renders, so any difference in output can only come from
    // the effect's state.
    const RenderSettings settings{333, 97, 0.5};

    EffectHost first(effect.unit);
    // A sine oscillator: the smooth-random one draws on from where the last render
    // left its generator, so only a fresh instance repeats it.
    first.applyPreset(presetWithId("Chorus-Lush Eight"));
    first.setParameter("feedback", 63);
    first.setParameter("dirt", -40);
    // The state is captured after the preset and the two changes, and before rendering.
    const PropertyListDictionary saved = *effect.unit->fullState();
    std::string error;
    std::optional<AudioClip> reference = first.render(input, settings, error);
    ASSERT_TRUE(reference) << error;

    // Another preset changes the state first, so matching output afterwards shows that
    // setFullState restored it.
    first.applyPreset(presetWithId("Runaway-Wall of Noise"));
    effect.unit->setFullState(saved);
    std::optional<AudioClip> restored = first.render(input, settings, error);

    // A separately loaded instance receives only the saved dictionary, so matching it shows the
    // state alone reproduces the sound.
    LoadedEffect other = load();
    other.unit->setFullState(saved);
    EffectHost second(other.unit);
    std::optional<AudioClip> elsewhere = second.render(input, settings, error);
    ASSERT_TRUE(restored && elsewhere) << error;
    EXPECT_EQ(*(*other.unit->fullState())["currentPresetId"].string(), "Chorus-Lush Eight");
    // Compares every sample of every channel exactly, not within a tolerance.
    EXPECT_TRUE(restored->channels == reference->channels);
    EXPECT_TRUE(elsewhere->channels == reference->channels);
}

// ---- The program ----

// The program in the test's environment changed by `env` arguments ("-u DISPLAY",
// "DISPLAY=:9"; none: the test's environment as it is).
ProgramRun runHostWith(const std::string& environment, const std::string& arguments) {
    // Builds one shell command line; arguments are passed as written, so callers quote values
    // holding spaces themselves, as 'Sun Room' is.
    return runCommand((environment.empty() ? "" : "env " + environment + " ") +
                      std::string(EMBERFALL_HOST_PATH) + " " + arguments);
}

ProgramRun runHost(const std::string& arguments) {
    return runHostWith("", arguments);
}

TEST(HostProgram, RendersThePhraseAndAMonoFile) {
    // With no input file the program renders its built-in stereo phrase at 44100 Hz with the
    // Default preset and prints levels for each output channel.
    ProgramRun phrase = runHost("render");
    EXPECT_EQ(phrase.status, 0) << phrase.out;
    EXPECT_NE(phrase.out.find("built-in phrase, stereo, 44100 Hz, Default\n"), std::string::npos)
        << phrase.out;
    EXPECT_NE(phrase.out.find("output R"), std::string::npos) << phrase.out;

    const auto folder = std::filesystem::temp_directory_path() /
                        ("emberfall-host-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    AudioClip mono;
    mono.sampleRate = 48000;
    // Half a second of mono at 48 kHz, with a 0.3-amplitude sine over the first 2400 frames and
    // silence after.
    mono.channels.assign(1, std::vector<float>(24000, 0.0f));
    for (std::size_t i = 0; i < 2400; ++i)
        mono.channels[0][i] = 0.3f * std::sin(0.1f * float(i));
    std::string error;
    const std::string in = (folder / "in.wav").string(), out = (folder / "out.wav").string();
    ASSERT_TRUE(writeAudioFile(in, mono, error)) << error;
    ProgramRun file = runHost(
        "render " + in + " --mono --preset 'Sun Room' --set feedback=30 --tail 1 --output " + out);
    ASSERT_EQ(file.status, 0) << file.out;
    std::optional<AudioClip> result = readAudioFile(out, error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(result->sampleRate, 48000);
    ASSERT_EQ(result->channels.size(), 1u);
    // The 24000 input frames plus one second of tail at 48 kHz give 72000 frames; the sample rate
    // and the single channel are kept.
    EXPECT_EQ(result->frames(), 24000u + 48000u);
    const auto levels = measureLevels(*result);
    // The 0.3 sine peaks near -10.5 dBFS, so output above -30 dBFS shows the input passed through
    // rather than being lost.
    EXPECT_GT(levels[0].peakDb, -30);
    std::filesystem::remove_all(folder);
}

// A stream read from a pipe: its header may give no length (the largest count
// there is) or more than the stream holds; either way the samples that come are read.
TEST(AudioFiles, StreamsOfUnknownOrOverstatedLengthReadToTheirEnd) {
    constexpr std::uint32_t frames = 1000;
    // Helpers write header fields in each format's byte order: Sun audio is big-endian, WAV
    // little-endian.
    auto bigEndian = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto littleEndian = [](std::uint32_t v, int bytes) {
        std::string text;
        for (int k = 0; k < bytes; ++k)
            text += char(v >> (8 * k));
        return text;
    };
    const float value = 0.25f;
    std::uint32_t bits = 0;
    // Copies the float's bit pattern into an integer so it can be written byte by byte in either
    // order.
    std::memcpy(&bits, &value, sizeof bits);
    std::string samples, samplesBigEndian;
    // Two samples per frame: 2000 samples of 0.25 for 1000 stereo frames.
    for (std::uint32_t i = 0; i < 2 * frames; ++i) {
        samples += littleEndian(bits, 4);
        samplesBigEndian += bigEndian(bits);
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        // Sun/NeXT audio, float samples, data size 0xFFFFFFFF: length unknown.
        {"unknown length", ".snd" + bigEndian(24) + bigEndian(0xFFFFFFFFu) + bigEndian(6) +
                               bigEndian(44100) + bigEndian(2) + samplesBigEndian},
        // WAV, float samples, whose data chunk claims 4 GB.
        {"overstated length", "RIFF" + littleEndian(0xFFFFFFFFu, 4) + "WAVEfmt " +
                                  littleEndian(16, 4) + littleEndian(3, 2) + littleEndian(2, 2) +
                                  littleEndian(44100, 4) + littleEndian(44100 * 8, 4) +
                                  littleEndian(8, 2) + littleEndian(32, 2) + "data" +
                                  littleEndian(0xFFFFFFF0u, 4) + samples},
    };
    const auto fifo = std::filesystem::temp_directory_path() /
                      ("emberfall-stream-test-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        // mkfifo fails if the path already exists, so any FIFO left from the previous case or an
        // earlier run is removed first.
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << c.what;
        // Opening a FIFO for writing blocks until a reader opens it, so the bytes are written on
        // another thread while this one reads.
        std::thread writer([&] {
            std::ofstream stream(fifo, std::ios::binary);
            stream.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        });
        std::string error;
        std::optional<AudioClip> clip = readAudioFile(fifo.string(), error);
        // Joined only after reading, when the writer has finished and closed its end.
        writer.join();
        ASSERT_TRUE(clip) << c.what << ": " << error;
        ASSERT_EQ(clip->channels.size(), 2u) << c.what;
        EXPECT_EQ(clip->frames(), frames) << c.what;
        // The last sample of the second channel checks that the read reached the end of the stream
        // with channels in the right order.
        EXPECT_EQ(clip->channels[1].back(), 0.25f) << c.what;
    }
    std::filesystem::remove(fifo);
}

TEST(HostProgram, StateRoundTripsThroughAFile) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("emberfall-state-test-" + std::to_string(getpid()) + ".plist");
    // Saves a preset together with two changes to it, one negative number and one named choice, so
    // loading can show each survived the file.
    ProgramRun save = runHost("state save " + path.string() +
                              " --preset 'Echo-Dotted Line' --set width=-50 --set model='PT 2'");
    ASSERT_EQ(save.status, 0) << save.out;
    ProgramRun load = runHost("state load " + path.string());
    ASSERT_EQ(load.status, 0) << load.out;
    EXPECT_NE(load.out.find("preset Echo-Dotted Line"), std::string::npos) << load.out;
    EXPECT_NE(load.out.find("PT 2"), std::string::npos) << load.out;
    EXPECT_NE(load.out.find("-50"), std::string::npos) << load.out;
    std::filesystem::remove(path);
}

// A state saved by another component restores nothing: the host says so and fails
// rather than print the values it already had as "restored".
TEST(HostProgram, AStateOfAnotherComponentIsRefused) {
    TemporaryDirectory folder;
    const std::string ours = (folder / "ours.plist").string();
    const std::string theirs = (folder / "theirs.plist").string();
    ProgramRun save = runHost("state save " + ours + " --set feedback=77");
    ASSERT_EQ(save.status, 0) << save.out;
    std::string error;
    std::optional<PropertyListValue> state = PropertyListSerialization::readFile(ours, &error);
    ASSERT_TRUE(state && state->dictionary()) << error;
    // Copies the saved state and changes only its manufacturer, which is what makes it another
    // component's state for these checks.
    PropertyListDictionary foreign = *state->dictionary();
    foreign["manufacturer"] = std::int64_t{0x4f746872}; // 'Othr'
    ASSERT_TRUE(PropertyListSerialization::writeFile(theirs, foreign, &error)) << error;

    // Both commands that accept a state file must refuse the foreign one with the same status and
    // message.
    for (const std::string& arguments :
         {"state load " + theirs, "render --tail 0 --state " + theirs}) {
        ProgramRun run = runHost(arguments);
        EXPECT_EQ(run.status, 3) << arguments << "\n" << run.out;
        EXPECT_NE(run.out.find("saved by another component"), std::string::npos) << run.out;
        // The refusal must not print a "restored" line for the foreign file.
        EXPECT_EQ(run.out.find("restored " + theirs), std::string::npos) << run.out;
    }
    // Our own file from the same save still loads, so the refusal comes from the manufacturer
    // alone, not from anything else in the file.
    ProgramRun load = runHost("state load " + ours);
    EXPECT_EQ(load.status, 0) << load.out;
    EXPECT_NE(load.out.find("77"), std::string::npos) << load.out;
}

// NaN and infinity in the input are reported, not shown as silence, and stay out of
// the levels of the samples around them.
TEST(HostProgram, NonFiniteInputIsReportedNotSilent) {
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels.assign(2, std::vector<float>(4410, 0.0f));
    clip.channels[0].assign(4410, 0.5f);
    clip.channels[0][10] = std::numeric_limits<float>::quiet_NaN();
    clip.channels[0][20] = std::numeric_limits<float>::infinity();
    clip.channels[1][30] = -std::numeric_limits<float>::infinity();
    const auto levels = measureLevels(clip);
    ASSERT_EQ(levels.size(), 2u);
    // 0.5 is about -6.02 dBFS; peak and RMS both stay there only if the two non-finite samples are
    // left out of the measurement.
    EXPECT_NEAR(levels[0].peakDb, -6.02, 0.01);
    EXPECT_NEAR(levels[0].rmsDb, -6.02, 0.01);
    EXPECT_EQ(levels[0].nonFinite, 2u);
    EXPECT_EQ(levels[1].nonFinite, 1u);
    // The right channel is silent apart from its -infinity sample, so with that sample left out
    // its peak is minus infinity dB.
    EXPECT_TRUE(std::isinf(levels[1].peakDb) && levels[1].peakDb < 0);

    TemporaryDirectory folder;
    const std::string in = (folder / "in.wav").string();
    std::string error;
    ASSERT_TRUE(writeAudioFile(in, clip, error)) << error;
    ProgramRun run = runHost("render " + in + " --tail 0");
    EXPECT_EQ(run.status, 0) << run.out;
    // The program prints the same levels and non-finite counts for its input, in a fixed column
    // layout.
    EXPECT_NE(run.out.find("input  L  peak   -6.0 dBFS  rms   -6.0 dBFS  holds 2 non-finite"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("input  R  peak   -inf dBFS  rms   -inf dBFS  holds 1 non-finite"),
              std::string::npos)
        << run.out;
}

TEST(HostProgram, ErrorsExitNonZeroWithTheirReason) {
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"render --preset Nonesuch", 2, "no preset 'Nonesuch'"},
        {"render --set tempo=3", 2, "unknown parameter 'tempo'"},
        {"render --set feedback=nan", 2, "not a value of feedback"},
        {"render --set feedback=900", 2, "out of range"},
        {"render /nonexistent/in.wav", 3, "cannot read"},
        {"state load /nonexistent/state.plist", 3, "cannot read the state"},
        {"render --appex /nonexistent.appex", 4, "cannot open the extension"},
        {"render --block 0", 2, "--block"},
        {"render --block 1.5", 2, "--block takes a whole number"},
        {"frobnicate", 2, "unknown command"},
        // Numbers are decimal: hexadecimal and the like are no values.
        {"render --set feedback=0x40", 2, "'0x40' is not a value of feedback"},
        {"render --set feedback=1e1x", 2, "'1e1x' is not a value of feedback"},
        {"render --set feedback=.", 2, "'.' is not a value of feedback"},
        {"render --set model=0x2", 2, "'0x2' is not a value of model"},
        {"render --tempo 0x78", 2, "--tempo takes a number from 1 to 999, not '0x78'"},
        {"render --tail infinity", 2, "--tail takes a number"},
        // An empty value is no value, never the option left out.
        {"render --preset ''", 2, "--preset needs a value, not an empty one"},
        {"render --output ''", 2, "--output needs a value, not an empty one"},
        {"render --state ''", 2, "--state needs a value, not an empty one"},
        {"render --appex ''", 2, "--appex needs a value, not an empty one"},
        {"editor --png ''", 2, "--png needs a value, not an empty one"},
        {"render --mono", 2, "--mono keeps a mono input mono; the built-in phrase is stereo"},
        {"render --output /nonexistent/out.wav", 3, "cannot write '/nonexistent/out.wav'"},
        // An option another command takes is not passed over without a word.
        {"render --png out.png", 2, "render takes no --png"},
        {"editor --tail 3", 2, "editor takes no --tail"},
        {"state save x.plist --output y.wav", 2, "state takes no --output"},
        {"presets --preset Default", 2, "presets takes no --preset"},
        {"presets Default", 2, "presets takes no arguments"},
        {"editor --scale 2", 2, "--scale goes with --png FILE"},
        // The file and the reason, once.
        {"state save /nonexistent/dir/s.plist", 3,
         "emberfall: cannot write '/nonexistent/dir/s.plist': no such folder /nonexistent/dir\n"},
    };
    // Each case checks both the exit status and that the output contains the expected text, which
    // for the last case is the whole error line.
    for (const Case& c : cases) {
        ProgramRun run = runHost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
    }
    ProgramRun presets = runHost("presets");
    EXPECT_EQ(presets.status, 0);
    // Presets are listed under their group's name, each indented two spaces on its own line.
    EXPECT_NE(presets.out.find("Vibrato\n  Vibrato-Seasick"), std::string::npos) << presets.out;
}

} // namespace

namespace {

TEST(HostProgram, DrawsTheEditorIntoAPNGAtEachScale) {
    const auto dir = std::filesystem::temp_directory_path();
    struct Case {
        const char* arguments;
        size_t width, height;
    };
    // The editor's size at scale 1 is 472 by 672 pixels; scale 2 doubles both.
    const Case cases[] = {
        {"", 472, 672},
        {"--scale 2 --preset 'Jet Wash'", 944, 1344},
        {"--scale 0.35", 166, 236}, // 165.2 x 235.2 points' worth: whole pixels, rounded up
    };
    for (const Case& c : cases) {
        // The expected width is part of the file name, so each case writes its own PNG.
        const std::string path = (dir / ("emberfall-editor-" + std::to_string(getpid()) + "-" +
                                         std::to_string(c.width) + ".png"))
                                     .string();
        ProgramRun run = runHost("editor --png " + path + " " + c.arguments);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("wrote " + path + " (" + std::to_string(c.width) + " x " +
                               std::to_string(c.height) + " pixels)\n"),
                  std::string::npos)
            << run.out;
        // The file is decoded again so the size printed by the program is checked against the real
        // image.
        std::optional<CGImage> image = CGImage::fromPNGFile(path);
        ASSERT_TRUE(image) << run.out;
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        std::filesystem::remove(path);
    }
}

// A command whose result cannot be printed did not succeed.
TEST(HostProgram, AResultThatCannotBePrintedFails) {
    for (const char* arguments : {"presets", "render --tail 0"}) {
        // Writing to /dev/full fails, so any output the program prints fails; the braces group the
        // command so the redirection applies to it.
        ProgramRun run = runCommand(std::string("{ ") + EMBERFALL_HOST_PATH + " " + arguments +
                                    " >/dev/full; }");
        // Status 3, the same as other files that cannot be written.
        EXPECT_EQ(run.status, 3) << arguments << "\n" << run.out;
        EXPECT_NE(run.out.find("emberfall: cannot write to standard output\n"), std::string::npos)
            << arguments << "\n"
            << run.out;
    }
}

// Without a display the editor says so in one line, with a status of its own (not
// the one of an effect that cannot load), and how to draw it instead.
TEST(HostProgram, TheEditorWithoutADisplaySaysHowToDrawItInstead) {
    struct Case {
        const char* what;
        const char* environment;
        const char* why;
    };
    // Three ways to lack a display: none named, no session either, and an X display named that no
    // server answers.
    const Case cases[] = {
        {"no display named", "-u DISPLAY -u WAYLAND_DISPLAY", "($DISPLAY is not set)"},
        {"no session either", "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR",
         "($DISPLAY is not set)"},
        {"a display nobody serves", "-u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:65000",
         "(cannot open the X display ':65000')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun bare = runHostWith(c.environment, "editor --seconds 1");
        // Status 5 is the editor's own, apart from 4, which is given when the extension cannot
        // open.
        EXPECT_EQ(bare.status, 5) << bare.out;
        // The whole output must be this one line, not just contain it.
        EXPECT_EQ(bare.out, std::string("emberfall: no display to open the editor on ") + c.why +
                                "; draw it with --png FILE\n");
    }
}

TEST(PopupMenu, RowsStackFromTheTopAndDividersTakeNoChoice) {
    using SwiftUI::MenuItem;
    const std::vector<MenuItem> items{MenuItem::button("Default", [] {}), MenuItem::divider(),
                                      MenuItem::submenu("Echo", {}),
                                      MenuItem::button("Last", [] {})};
    // The menu's geometry: a margin above the first row, rows of equal height, and dividers of
    // their own height.
    const CGFloat m = PopupMenuPresenter::margin, row = PopupMenuPresenter::rowHeight,
                  gap = PopupMenuPresenter::dividerHeight;
    struct Case {
        CGFloat fromTop;
        int item;
    };
    // Rows from the top: Default from m to m + row, the divider up to m + row + gap, Echo up to m
    // + 2 row + gap, Last up to m + 3 row + gap; points in the margin, on the divider or below the
    // last row choose nothing, shown as -1.
    const Case cases[] = {{0, -1},
                          {m, 0},
                          {m + row - 0.5, 0},
                          {m + row + 1, -1}, // the divider
                          {m + row + gap, 2},
                          {m + 2 * row + gap + 1, 3},
                          {m + 3 * row + gap + 1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(PopupMenuPresenter::itemAt(items, c.fromTop), c.item) << c.fromTop;
    // A row's top adds each earlier row and divider, so Echo, item 2, starts after one row and one
    // divider.
    EXPECT_EQ(PopupMenuPresenter::rowTop(items, 2), m + row + gap);
    const CGSize size = PopupMenuPresenter::size(items, 154);
    // The height is the margins top and bottom plus three rows and one divider; the width asked
    // for is a minimum.
    EXPECT_EQ(size.height, 2 * m + 3 * row + gap);
    EXPECT_GE(size.width, 154);
}

} // namespace
