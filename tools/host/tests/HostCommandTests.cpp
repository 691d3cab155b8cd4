// The host's command line as a newcomer meets it, run in-process: finding presets by
// what people type, the main job leaving a file to listen to, mono files through the
// stereo effect, one-line mistakes with a hint, values as the editor shows them and
// the order of what a render prints.
#include "AudioFile.h"
#include "HostCommands.h"
#include "PresetLookup.h"

#include "Foundation/PropertyList.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <unistd.h>

using namespace EmberfallExtension;
using namespace EmberfallTools;
using namespace EmberfallHost;

namespace {

// One in-process run: its exit status and what it wrote to standard output and standard error.
struct HostRun {
    int status;
    std::string out, err;
};

HostRun host(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    // Passes false where main passes whether standard error is a terminal; the progress-bar test
    // below passes true.
    const int status = runHost(arguments, EMBERFALL_HOST_PATH, out, err, false);
    // Lets work the command posted to the main run loop finish before the streams are read.
    RunLoop::main().runUntilIdle();
    return {status, out.str(), err.str()};
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(PresetLookup, IdsNamesAndStylesInAnyCaseAndTheClosestForTheRest) {
    struct Case {
        const char* typed;
        const char* preset;                   // label of the preset found, "" for none
        const char* style;                    // the style named, "" for none
        std::vector<std::string> suggestions; // labels, closest first
    };
    // Ids, names, and styles match in any case; "Doted Line" is one letter off; "sweep" is
    // contained in three presets, so each counts as distance 1 and they keep their factory order;
    // "zzzzzzzz" has 8 letters, allows 2 edits, and is near nothing.
    const Case cases[] = {
        {"Echo-Dotted Line", "Echo-Dotted Line", "", {}},
        {"echo-dotted line", "Echo-Dotted Line", "", {}},
        {"DOTTED LINE", "Echo-Dotted Line", "", {}},
        {"default", "Default", "", {}},
        {"Default-Default", "Default", "", {}},
        {"chorus", "", "Chorus", {}},
        {"Doted Line", "", "", {"Echo-Dotted Line"}},
        {"rockabily snap", "", "", {"Slapback-Rockabilly Snap"}},
        {"sweep", "", "", {"Flanger-Sweep Thing", "Flanger-Metal Sweep", "Flanger-Chrome Sweep"}},
        {"zzzzzzzz", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const PresetLookup found = lookUpPreset(c.typed);
        // Compared by label, so the Default preset reads "Default" rather than its id.
        EXPECT_EQ(found.preset ? presetLabel(*found.preset) : "", c.preset);
        EXPECT_EQ(found.style ? found.style->style : "", c.style);
        std::vector<std::string> labels;
        for (const FactoryPreset* p : found.suggestions)
            labels.push_back(presetLabel(*p));
        EXPECT_EQ(labels, c.suggestions);
    }
    EXPECT_EQ(presetLabel("Echo-Dotted Line"), "Echo-Dotted Line");
    // The Default preset's id gives its plain name, and an unknown id is echoed.
    EXPECT_EQ(presetLabel("Default-Default"), "Default");
    EXPECT_EQ(presetLabel("Other-Thing"), "Other-Thing");
}

TEST(HostCommands, TheMainJobWritesWhatItRenderedAndSaysWhere) {
    TemporaryDirectory folder("emberfall-main-job");
    const std::filesystem::path before = std::filesystem::current_path();
    // With no arguments the output lands in the working directory, so the test moves into the
    // temporary folder.
    std::filesystem::current_path(folder.path());
    const HostRun run = host({});
    // Restored before any ASSERT can return early, so a failure does not leave the process inside
    // a folder that is about to be deleted.
    std::filesystem::current_path(before);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string written = (folder / "emberfall-phrase.wav").string();
    EXPECT_TRUE(has(run.out, "built-in phrase, stereo, 44100 Hz, Default\n")) << run.out;
    EXPECT_TRUE(has(run.out, "wrote " + written + "\n")) << run.out;
    std::string error;
    std::optional<AudioClip> clip = readAudioFile(written, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels.size(), 2u);
    EXPECT_EQ(clip->frames(), 44100u * 6); // the phrase and the tail
    // A peak above -20 dB shows the file is not silent.
    EXPECT_GT(measureLevels(*clip)[0].peakDb, -20);
}

TEST(HostCommands, AMonoFileFeedsBothInputsSoSpreadIsHeardUnlessAskedToStayMono) {
    TemporaryDirectory folder("emberfall-mono");
    AudioClip mono;
    // Half a second at 44100 Hz, with a sine over its first 4410 frames (0.1 s) and silence after,
    // leaving room for the echoes.
    mono.channels.assign(1, std::vector<float>(22050, 0.0f));
    for (std::size_t i = 0; i < 4410; ++i)
        mono.channels[0][i] = 0.5f * std::sin(0.05f * float(i));
    std::string error;
    const std::string in = (folder / "in.wav").string(), out = (folder / "out.wav").string();
    ASSERT_TRUE(writeAudioFile(in, mono, error)) << error;
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        std::size_t channels;
        const char* says;
    };
    const Case cases[] = {
        {"stereo", {}, 2, "in.wav, mono into both inputs,"},
        {"kept mono", {"--mono"}, 1, "in.wav, mono,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Spread 6 ms: the two channels' echoes come at different times.
        std::vector<std::string> arguments{"render", in,  "--preset", "Quarter Master",
                                           "--tail", "1", "--output", out};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const HostRun run = host(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(has(run.out, c.says)) << run.out;
        std::optional<AudioClip> result = readAudioFile(out, error);
        ASSERT_TRUE(result) << error;
        ASSERT_EQ(result->channels.size(), c.channels);
        // The largest sample-by-sample difference between left and right must exceed 0.01.
        if (c.channels == 2) {
            double difference = 0;
            for (std::size_t i = 0; i < result->frames(); ++i)
                difference = std::max<double>(
                    difference, std::fabs(result->channels[0][i] - result->channels[1][i]));
            EXPECT_GT(difference, 0.01) << "the channels should differ by the spread";
        }
    }
}

TEST(HostCommands, AMistakeIsOneLineAndAHintNotTheWholeUsage) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
        const char* hint;
    };
    // Each case expects the usage status, nothing on standard output, and on standard error the
    // message plus a hint that names the command's own help.
    const Case cases[] = {
        {{"render", "--preset", "Doted Line"},
         "no preset 'Doted Line'; did you mean 'Echo-Dotted Line'?",
         "emberfall render --help"},
        {{"render", "--preset", "slapback"},
         "'slapback' is a style; its presets are 'Sun Room', 'Rockabilly Snap'",
         "emberfall render --help"},
        {{"render", "--set", "model=TAPE"},
         "'TAPE' is not a value of model; it takes BBD 1, BBD 2, PT 1 or PT 2",
         "emberfall render --help"},
        {{"render", "--set", "feedback=loud"},
         "'loud' is not a value of feedback; it takes a number from 0 to 150 %",
         "emberfall render --help"},
        {{"editor", "--frobnicate"}, "unknown option --frobnicate", "emberfall editor --help"},
        {{"state", "save"}, "state takes 'save FILE' or 'load FILE'", "emberfall state --help"},
        {{"frobnicate"}, "unknown command 'frobnicate'", "emberfall --help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const HostRun run = host(c.arguments);
        EXPECT_EQ(run.status, exitUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(has(run.err, std::string("emberfall: ") + c.says)) << run.err;
        EXPECT_TRUE(has(run.err, std::string("\ntry '") + c.hint + "'\n")) << run.err;
        // Exactly two lines: the message and the hint, never the whole usage.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    }
    // Words of an indexed parameter are read without regard to case or spaces.
    EXPECT_EQ(host({"render", "--set", "model=pt2", "--tail", "0"}).status, exitOk);
}

TEST(HostCommands, HelpIsAskedForPerCommandAndNamesTheDefaults) {
    const HostRun render = host({"render", "--help"});
    EXPECT_EQ(render.status, exitOk);
    // Render help must name each option with its default.
    for (const char* part : {"--tempo BPM", "(default 120)", "--tail SECONDS", "(default 2)",
                             "--block FRAMES", "(default 512)", "without it", "--mono"})
        EXPECT_TRUE(has(render.out, part)) << part << "\n" << render.out;
    EXPECT_TRUE(has(host({"-h"}).out, "emberfall-phrase.wav"));
    EXPECT_TRUE(has(host({"state", "-h"}).out, "as the editor shows it"));
}

TEST(HostCommands, StateLoadShowsEachValueAsTheEditorDoes) {
    TemporaryDirectory folder("emberfall-state");
    const std::string path = (folder / "state.plist").string();
    // "quarter master" is found by name in lower case.
    ASSERT_EQ(host({"state", "save", path, "--preset", "quarter master"}).status, exitOk);
    const HostRun load = host({"state", "load", path});
    ASSERT_EQ(load.status, exitOk) << load.err;
    for (const char* line : {"preset Echo-Quarter Master\n", "modRate    0.30 Hz\n",
                             "modDepth   1.5 MS\n", "spread     6.00 MS\n", "mix        35 %\n",
                             "delayNote  1/4\n", "lfoType    RND\n", "highCut    5000 Hz\n"})
        EXPECT_TRUE(has(load.out, line)) << line << load.out;
    // Saving with no preset gives the Default preset.
    ASSERT_EQ(host({"state", "save", path}).status, exitOk);
    EXPECT_TRUE(has(host({"state", "load", path}).out, "preset Default\n"));

    // An indexed value between two choices is named by the index the kernel plays, as
    // the editor then shows it: the model's integer part, the others rounded.
    std::string error;
    std::optional<PropertyListValue> state = PropertyListSerialization::readFile(path, &error);
    ASSERT_TRUE(state && state->dictionary()) << error;
    PropertyListDictionary& values = *(*state->dictionary())["parameters"].dictionary();
    // Model 2.6 plays index 2, its integer part, which is the third of BBD 1, BBD 2, PT 1, PT 2;
    // lfoType 1.6 rounds to 2.
    values["model"] = 2.6;
    values["lfoType"] = 1.6;
    ASSERT_TRUE(PropertyListSerialization::writeFile(path, *state, &error)) << error;
    const HostRun fractional = host({"state", "load", path});
    for (const char* line : {"model      PT 1\n", "lfoType    SQR\n"})
        EXPECT_TRUE(has(fractional.out, line)) << line << fractional.out;
}

// A preset whose values were changed afterwards is saved, restored and rendered under
// its name, and said to be modified when the editor would offer to revert it: a change
// of a value the preset sets, not of the delay its delay type leaves unused.
TEST(HostCommands, AStateSaysWhetherItStillHoldsItsPreset) {
    TemporaryDirectory folder("emberfall-modified");
    const std::string path = (folder / "state.plist").string();
    struct Case {
        std::vector<std::string> sets;
        const char* preset; // as the state load names it
    };
    // Setting mix back to 35, the preset's own value as state load shows it, leaves the preset
    // unmodified. delayMs=20 does not count because this preset follows delayNote.
    const Case cases[] = {
        {{}, "Echo-Quarter Master"},
        {{"mix=50"}, "Echo-Quarter Master, modified"},
        {{"delayNote=1/8"}, "Echo-Quarter Master, modified"},
        {{"delayMs=20"}, "Echo-Quarter Master"},
        {{"mix=50", "mix=35"}, "Echo-Quarter Master"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> save{"state", "save", path, "--preset", "quarter master"};
        for (const std::string& set : c.sets)
            save.insert(save.end(), {"--set", set});
        const HostRun saved = host(save);
        ASSERT_EQ(saved.status, exitOk) << saved.err;
        const std::string label = c.preset;
        // Saving prints the label in parentheses, and render prints it after the rate.
        EXPECT_TRUE(has(saved.out, "(" + label + ")\n")) << saved.out;
        const HostRun load = host({"state", "load", path});
        EXPECT_TRUE(has(load.out, "preset " + label + "\n")) << load.out;
        const HostRun render = host({"render", "--state", path, "--tail", "0"});
        EXPECT_TRUE(has(render.out, "Hz, " + label + "\n")) << render.out;
    }
}

// Switching between note and ms delays converts at the tempo the host renders at, as
// in a host that has been playing: the echo stays where the note put it. A delay time
// given on the command line wins over the conversion, before or after the switch.
TEST(HostCommands, AtTheRenderTempoSwitchingToMsKeepsTheEchoOfTheNote) {
    TemporaryDirectory folder("emberfall-tempo");
    AudioClip impulse;
    impulse.channels.assign(1, std::vector<float>(44100, 0.0f));
    // A single impulse at frame 0, so the frame of the output's peak is the echo's delay.
    impulse.channels[0][0] = 0.5f;
    std::string error;
    const std::string in = (folder / "impulse.wav").string();
    const std::string out = (folder / "echo.wav").string();
    ASSERT_TRUE(writeAudioFile(in, impulse, error)) << error;
    struct Case {
        const char* tempo;
        std::vector<std::string> sets;
        double echoMs; // the default preset's dotted eighth at that tempo, or the time given
    };
    // A dotted eighth is 0.75 beat: at 120 BPM 0.75 × 500 ms = 375, at 90 0.75 × 666.7 = 500, at
    // 60 0.75 × 1000 = 750. A given delayMs wins in either order.
    const Case cases[] = {
        {"120", {"delayType=ms"}, 375},
        {"90", {"delayType=ms"}, 500},
        {"60", {"delayType=ms"}, 750},
        {"120", {"delayMs=100", "delayType=ms"}, 100},
        {"60", {"delayType=ms", "delayMs=100"}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tempo) + " " + c.sets.front());
        // Full wet mix drops the dry impulse, zero feedback leaves one echo, zero modulation depth
        // keeps it from moving, and mono gives one channel to search.
        std::vector<std::string> arguments{"render",     in,        "--mono", "--tempo",    c.tempo,
                                           "--set",      "mix=100", "--set",  "feedback=0", "--set",
                                           "modDepth=0", "--tail",  "0.5",    "--output",   out};
        for (const std::string& set : c.sets)
            arguments.insert(arguments.end(), {"--set", set});
        const HostRun run = host(arguments);
        ASSERT_EQ(run.status, exitOk) << run.err;
        std::optional<AudioClip> echo = readAudioFile(out, error);
        ASSERT_TRUE(echo) << error;
        const std::vector<float>& y = echo->channels[0];
        const auto peak = std::max_element(
            y.begin(), y.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        // At 44100 Hz a frame index divided by 44.1 is milliseconds; within 1 ms.
        EXPECT_NEAR(double(peak - y.begin()) / 44.1, c.echoMs, 1.0);
    }
}

// A saved state is restored as far as it is valid; what was skipped is named on one
// line, and the command goes on.
TEST(HostCommands, AStateRestoresWhatItCanAndNamesWhatItSkipped) {
    TemporaryDirectory folder("emberfall-state-skipped");
    const std::string saved = (folder / "saved.plist").string();
    // 750 ms differs from the default 375, so the load below shows whether the saved delay was
    // restored.
    ASSERT_EQ(host({"state", "save", saved, "--set", "delayMs=750"}).status, exitOk);
    std::string error;
    std::optional<PropertyListValue> read = PropertyListSerialization::readFile(saved, &error);
    ASSERT_TRUE(read && read->dictionary()) << error;

    struct Case {
        const char* what;
        std::function<void(PropertyListDictionary&)> spoil;
        const char* skipped;      // "" for nothing
        const char* written = ""; // a text that stands for 4242 in the file, as typed by hand
    };
    // Returns the state's parameters dictionary by reference, so the spoil functions edit it in
    // place.
    auto parameters = [](PropertyListDictionary& state) -> PropertyListDictionary& {
        return *state["parameters"].dictionary();
    };
    const Case cases[] = {
        {"a valid state", [](PropertyListDictionary&) {}, ""},
        {"entries of the wrong type",
         [&](PropertyListDictionary& state) {
             parameters(state)["feedback"] = "loud";
             parameters(state)["width"] = true;
             parameters(state)["mix"] = std::numeric_limits<double>::infinity();
             parameters(state)["colour"] = 3.0;
             state["currentPresetId"] = 5;
         },
         "currentPresetId (not text), colour (no such parameter), feedback (not a number), "
         "mix (not a finite number), width (not a number)"},
        {"no parameter values", [](PropertyListDictionary& state) { state["parameters"] = 2; },
         "parameters (not a dictionary)"},
        {"a number beyond what a double holds",
         [&](PropertyListDictionary& state) { parameters(state)["mix"] = 4242.0; },
         "mix (not a finite number)", "1e999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy of the saved state, so no case affects another.
        PropertyListDictionary state = *read->dictionary();
        c.spoil(state);
        const std::string path = (folder / "state.plist").string();
        ASSERT_TRUE(PropertyListSerialization::writeFile(path, state, &error)) << error;
        // Replaces the text 4242 in the written file with "1e999", which no double can hold, so
        // reading it fails as a number.
        if (*c.written) {
            std::ifstream in(path);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            const std::size_t at = text.find("4242");
            ASSERT_NE(at, std::string::npos) << text;
            std::ofstream(path) << text.replace(at, 4, c.written);
        }
        const std::string warning =
            *c.skipped ? "emberfall: skipped in the state in '" + path + "': " + c.skipped + "\n"
                       : "";
        // Both a load and a render must succeed and print the same one warning line.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"state", "load", path},
              std::vector<std::string>{"render", "--tail", "0", "--state", path}}) {
            const HostRun run = host(arguments);
            EXPECT_EQ(run.status, exitOk) << arguments[0];
            EXPECT_EQ(run.err, warning) << arguments[0];
        }
        const HostRun load = host({"state", "load", path});
        // Only the "parameters (not a dictionary)" case starts with 'p'; there no value is
        // restored and delayMs stays 375, while every other case keeps the saved 750.
        EXPECT_TRUE(
            has(load.out, *c.skipped == 'p' ? "delayMs    375.0 MS\n" : "delayMs    750.0 MS\n"))
            << load.out;
        // Feedback stays at the saved 45 % in every case, including when its entry was skipped.
        EXPECT_TRUE(has(load.out, "feedback   45 %\n")) << load.out;
    }
}

// --mono keeps a mono input mono; a stereo input is refused rather than rendered in
// stereo as if the option had not been given.
TEST(HostCommands, MonoOnAStereoInputIsRefused) {
    TemporaryDirectory folder("emberfall-mono-stereo");
    AudioClip stereo;
    stereo.channels.assign(2, std::vector<float>(4410, 0.1f));
    std::string error;
    const std::string in = (folder / "stereo.wav").string();
    ASSERT_TRUE(writeAudioFile(in, stereo, error)) << error;
    for (const char* command : {"render", "editor"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments{command, in, "--mono"};
        // The editor needs an output image to run at all.
        if (command == std::string("editor"))
            arguments.insert(arguments.end(), {"--png", (folder / "e.png").string()});
        const HostRun run = host(arguments);
        // A stereo input with --mono is a usage mistake, for render and editor alike.
        EXPECT_EQ(run.status, exitUsage);
        EXPECT_TRUE(has(run.err, "emberfall: --mono keeps a mono input mono; the input '" + in +
                                     "' is stereo\n"))
            << run.err;
    }
}

TEST(HostCommands, WhatIsRenderedIsNamedBeforeTheProgressBar) {
    std::ostringstream both; // the terminal shows both streams as they come
    const int status = runHost({"render", "--tail", "8"}, EMBERFALL_HOST_PATH, both, both, true);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(status, exitOk) << both.str();
    const std::string text = both.str();
    // The banner must come before the first bar characters, and the bar before the "output L"
    // levels line.
    const std::size_t banner = text.find("built-in phrase"), bar = text.find("[###");
    ASSERT_NE(bar, std::string::npos) << text;
    EXPECT_LT(banner, bar) << text;
    EXPECT_LT(bar, text.find("output L")) << text;
}

} // namespace
