// The host's command line as a user types it, run as a program: settings given on one
// command line never overwrite each other and say when they are not heard; what the
// program cannot do it refuses with its status and one line that names the file and
// what is wrong with it; a state file is read only when it is a small regular file.
#include "ProgramRun.h"

#include "Foundation/PropertyList.h"
#include "TestSupport/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace EmberfallHost;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// The program with `arguments` (shell words), what it wrote to standard error only.
// It may use a gigabyte of address space (a reading that never ends runs into that
// rather than into the machine's memory) and is killed if it has not ended after two
// minutes (a reading that waits for ever).
// `unprivileged`: run by root, the program runs as nobody, for whom permissions count.
ProgramRun runHostErrors(const std::string& arguments, bool unprivileged = false) {
    const std::string limit = addressSanitizer ? "" : "ulimit -v 1048576; ";
    return runCommand("(" + limit + "timeout -s KILL 120 " +
                      (unprivileged && geteuid() == 0
                           ? "setpriv --reuid=65534 --regid=65534 --clear-groups "
                           : "") +
                      EMBERFALL_HOST_PATH + " " + arguments + " 2>&1 >/dev/null)");
}

std::size_t lines(const std::string& text) {
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// Each --set on a command line is what the state holds afterwards, whatever the order:
// the switch between note and ms delays converts the delay time first, and the values
// given are written after it. A value the mode does not hear is kept, and said so.
TEST(HostCommandLine, ASetValueIsNeverOverwrittenByAnotherAndAnUnheardOneSaysSo) {
    TemporaryDirectory folder("emberfall-set-order");
    const std::string state = (folder / "state.plist").string();
    struct Case {
        const char* sets;
        std::vector<const char*> holds; // lines of `state load`
        const char* note;               // "" when every setting is heard
    };
    const Case cases[] = {
        {"--set delayMs=100 --set delayType=ms", {"delayType  MS\n", "delayMs    100.0 MS\n"}, ""},
        {"--set delayType=ms --set delayMs=100", {"delayType  MS\n", "delayMs    100.0 MS\n"}, ""},
        // Alone, the switch converts the note at the tempo: the echo stays where it was.
        {"--set delayType=ms", {"delayMs    375.0 MS\n"}, ""},
        {"--set delayMs=100",
         {"delayType  NOTE\n", "delayMs    100.0 MS\n"},
         "--set delayMs=100 has no effect while delayType is NOTE (the delay follows delayNote)"},
        {"--set delayNote=1/4 --set delayType=ms",
         {"delayMs    375.0 MS\n", "delayNote  1/4\n"},
         "--set delayNote=1/4 has no effect while delayType is MS (the delay follows delayMs)"},
        {"--set delayType=note --set delayNote=1/4", {"delayNote  1/4\n"}, ""},
        {"--set lfoType=sin",
         {"lfoType    SIN\n"},
         "--set lfoType=sin has no effect while modDepth is 0 (nothing is modulated)"},
        {"--set modRate=2 --set modDepth=0",
         {"modRate    2.00 Hz\n"},
         "--set modRate=2 has no effect while modDepth is 0 (nothing is modulated)"},
        {"--set modRate=2 --set modDepth=3", {"modRate    2.00 Hz\n"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sets);
        const ProgramRun saved = runHostErrors("state save " + state + " " + c.sets);
        EXPECT_EQ(saved.status, 0) << saved.out;
        if (*c.note) {
            EXPECT_EQ(saved.out, std::string("emberfall: ") + c.note + "\n");
        } else {
            EXPECT_EQ(saved.out, "");
        }
        const ProgramRun load =
            runCommand(std::string(EMBERFALL_HOST_PATH) + " state load " + state);
        for (const char* line : c.holds)
            EXPECT_TRUE(has(load.out, line)) << line << load.out;
    }
}

// The editor follows the host's tempo as a render does: switched to ms at 60 BPM, its
// dotted eighth becomes 750 ms, drawn as the editor shows it.
TEST(HostCommandLine, TheEditorTakesTheTempo) {
    TemporaryDirectory folder("emberfall-editor-tempo");
    auto draw = [&](const std::string& name, const std::string& arguments) {
        const std::string png = (folder / name).string();
        const ProgramRun run =
            runCommand(std::string(EMBERFALL_HOST_PATH) + " editor --png " + png + " " + arguments);
        EXPECT_EQ(run.status, 0) << arguments << "\n" << run.out;
        std::ifstream file(png, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), {});
    };
    const std::string atTempo = draw("tempo.png", "--tempo 60 --set delayType=ms");
    const std::string given = draw("given.png", "--set delayType=ms --set delayMs=750");
    const std::string standard = draw("standard.png", "--set delayType=ms");
    ASSERT_FALSE(atTempo.empty());
    EXPECT_TRUE(atTempo == given) << "the dial should show 750 ms";
    EXPECT_FALSE(atTempo == standard) << "the dial should not show 375 ms";
}

// Every mistake: its status and one line (and the hint after a command-line mistake)
// that names the file and says what is wrong with it.
TEST(HostCommandLine, EachMistakeHasItsStatusAndOneLineInTheProgramsWords) {
    TemporaryDirectory folder("emberfall-mistakes");
    auto path = [&](const char* name) { return (folder / name).string(); };
    const std::string fifo = path("fifo"), large = path("large.plist"), empty = path("empty"),
                      text = path("text.txt"), rate0 = path("rate0.wav"), locked = path("locked");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(large) << std::string(2 << 20, ' ');
    std::ofstream(empty) << "";
    std::ofstream(text) << "hello\n";
    std::ofstream(locked) << "<plist><dict/></plist>\n";
    chmod(locked.c_str(), 0);
    {
        // A WAV header whose rate is 0.
        const unsigned char header[44] = {'R', 'I', 'F', 'F', 36 + 8, 0,   0,   0, 'W', 'A', 'V',
                                          'E', 'f', 'm', 't', ' ',    16,  0,   0, 0,   1,   0,
                                          1,   0,   0,   0,   0,      0,   0,   0, 0,   0,   2,
                                          0,   16,  0,   'd', 'a',    't', 'a', 8, 0,   0,   0};
        std::ofstream wav(rate0, std::ios::binary);
        wav.write(reinterpret_cast<const char*>(header), sizeof header);
        wav << std::string(8, '\0');
    }
    const std::string state = "cannot read the state in ";
    struct Case {
        std::string arguments;
        int status;
        std::string says;          // after "emberfall: "
        bool unprivileged = false; // a file that root could read after all
    };
    const Case cases[] = {
        // Nothing given is lost without a word.
        {"render --output - --tail 0", 2,
         "--output takes a file name, not '-': standard output carries what the command prints"},
        {"editor --png -", 2, "--png takes a file name, not '-'"},
        {"state save -", 2, "state save takes a file name, not '-'"},
        {"render -x", 2, "unknown option -x"},
        {"editor -x", 2, "unknown option -x"},
        {"editor --tempo 0", 2, "--tempo takes a number from 1 to 999, not '0'"},
        // (Within single quotes the shell passes a line feed and an escape as they are.)
        {"render --set 'mix=50\n'", 2, "'50\\n' is not a value of mix"},
        {"render 'in\x1b[2J.wav'", 3, "cannot read 'in\\x1b[2J.wav': no such file or folder"},
        // A state file is read only when it is a small regular file.
        {"state load /dev/zero", 3, state + "'/dev/zero': it is a device, not a file"},
        {"render --state /dev/zero", 3, state + "'/dev/zero': it is a device, not a file"},
        {"editor --png x.png --state /dev/zero", 3, state + "'/dev/zero': it is a device"},
        {"state load " + fifo, 3, state + quoted(fifo) + ": it is a pipe, not a file"},
        {"state load " + large, 3, state + quoted(large) + ": it is larger than 1 MB"},
        {"state load " + folder.path().string(), 3,
         state + quoted(folder.path().string()) + ": it is a folder"},
        {"state load " + empty, 3, state + quoted(empty) + ": the file is empty"},
        {"state load " + text, 3, state + quoted(text) + ": it is not a saved state ("},
        {"state load " + path("missing"), 3,
         state + quoted(path("missing")) + ": no such file or folder"},
        {"state load " + locked, 3, state + quoted(locked) + ": permission denied", true},
        {"state load " + text + "/x", 3,
         state + quoted(text + "/x") + ": a part of its path is not a folder"},
        // Audio files in and out.
        {"render " + path("missing.wav"), 3,
         "cannot read " + quoted(path("missing.wav")) + ": no such file or folder"},
        {"render " + folder.path().string(), 3,
         "cannot read " + quoted(folder.path().string()) + ": it is a folder"},
        {"render " + rate0, 3, "cannot read " + quoted(rate0) + ": its header is damaged"},
        {"render " + text, 3,
         "cannot read " + quoted(text) + ": it is not an audio file in a format that can be read"},
        {"render " + empty, 3, "cannot read " + quoted(empty) + ": the file is empty"},
        {"render --tail 0 --output /proc/version", 3,
         "cannot write '/proc/version': its folder /proc takes no new files"},
        {"render --tail 0 --output " + path("no/out.wav"), 3,
         "cannot write " + quoted(path("no/out.wav")) + ": no such folder " + path("no")},
        {"render --tail 0 --output " + folder.path().string(), 3,
         "cannot write " + quoted(folder.path().string()) + ": it is a folder"},
    };
    // Run as nobody, the program must itself be reachable: a build folder under a home
    // that only root may enter cannot show what an unreadable state says.
    const bool nobodyRunsTheHost = runHostErrors("presets", true).status == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        if (c.unprivileged && geteuid() == 0 && !nobodyRunsTheHost) {
            std::cout << "[ SKIPPED ] " << c.arguments
                      << ": nobody cannot run the host from this build folder\n";
            continue;
        }
        const ProgramRun run = runHostErrors(c.arguments, c.unprivileged);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_TRUE(has(run.out, "emberfall: " + c.says)) << run.out;
        EXPECT_EQ(lines(run.out), c.status == 2 ? 2u : 1u) << run.out;
    }
}

// A state of thousands of entries the effect does not have is restored as far as it is
// valid and names a few of them and how many there were, on one short line.
TEST(HostCommandLine, ManySkippedEntriesAreCountedNotListed) {
    TemporaryDirectory folder("emberfall-many-keys");
    const std::string saved = (folder / "state.plist").string();
    ASSERT_EQ(runCommand(std::string(EMBERFALL_HOST_PATH) + " state save " + saved).status, 0);
    std::string error;
    std::optional<PropertyListValue> state = PropertyListSerialization::readFile(saved, &error);
    ASSERT_TRUE(state && state->dictionary()) << error;
    PropertyListDictionary& parameters = *(*state->dictionary())["parameters"].dictionary();
    for (int k = 0; k < 20000; ++k)
        parameters["k" + std::to_string(10000 + k)] = 1.0;
    ASSERT_TRUE(PropertyListSerialization::writeFile(saved, *state, &error)) << error;
    const ProgramRun run = runHostErrors("state load " + saved);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "emberfall: skipped in the state in '" + saved +
                           "': k10000 (no such parameter), k10001 (no such parameter), k10002 "
                           "(no such parameter), k10003 (no such parameter), k10004 (no such "
                           "parameter) and 19995 more (20000 entries)\n");
}

// The README gives each option's range as the host itself refuses a value outside it.
TEST(HostCommandLine, TheReadmeGivesEachOptionsRangeAsTheHostHasIt) {
    std::ifstream file(EMBERFALL_README);
    ASSERT_TRUE(file) << EMBERFALL_README;
    const std::string readme((std::istreambuf_iterator<char>(file)), {});
    struct Case {
        const char* arguments; // one value out of range
        const char* range;
    };
    const Case cases[] = {
        {"render --tempo 0", "1 to 999"},
        {"render --block 0", "1 to 16384"},
        {"render --tail -1", "0 to 600"},
        {"editor --seconds 0", "0.1 to 86400"},
        {"editor --png x.png --scale 0", "0.25 to 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = runHostErrors(c.arguments);
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_TRUE(has(run.out, std::string("from ") + c.range + ", not")) << run.out;
        EXPECT_TRUE(has(readme, c.range)) << "the README does not give " << c.range;
    }
}

} // namespace
