/*
 * Holds the help text of each command and picks one by the command's name. Each text is a string
 * literal with static storage, so the returned pointer stays valid for the whole run and must not
 * be freed. Every line ends in a line feed, so a text can be written as it stands.
 */
#include "HostUsage.h"

namespace EmberfallHost {

namespace {

// Returned for any name that is not one of the four commands, including an empty one.
constexpr const char* overview =
    "usage: emberfall [COMMAND] [options]     (emberfall COMMAND --help says more)\n"
    "  emberfall                     the built-in phrase through the Default preset: levels,\n"
    "                                and the result written to emberfall-phrase.wav\n"
    "  emberfall render [INPUT]      a file (or the phrase) through the effect\n"
    "  emberfall editor [INPUT]      the editor in a window, the input playing in a loop\n"
    "  emberfall presets             the factory presets, by style\n"
    "  emberfall state save|load FILE  the effect's state, as a host saves it\n";

// The ranges and defaults here are plain text and follow no value elsewhere, so a change to an
// option's limits needs a matching change here.
constexpr const char* render =
    "usage: emberfall render [INPUT] [options]\n"
    "  INPUT              a WAV file (or any file libsndfile reads, 8-192 kHz, mono or\n"
    "                     stereo), - for standard input; without one, the built-in\n"
    "                     4-second phrase\n"
    "  --preset NAME      a factory preset by name or id, any case (\"dotted line\",\n"
    "                     \"Echo-Dotted Line\"); a style's name lists its presets\n"
    "  --set ID=VALUE     a parameter after the preset (repeatable): a number, or one of\n"
    "                     its words for model, delayType, delayNote and lfoType; the\n"
    "                     values given win over delayType's conversion, in any order\n"
    "  --state FILE       restore a state saved with 'emberfall state save' first\n"
    "  --tempo BPM        the host's tempo for note-synced delays, 1 to 999 (default 120)\n"
    "  --block FRAMES     frames per render call, 1 to 16384 (default 512)\n"
    "  --tail SECONDS     silence rendered after the input, for the echoes, 0 to 600\n"
    "                     (default 2)\n"
    "  --mono             keep a mono input mono (by default it feeds both inputs)\n"
    "  --output FILE      write the result as a 32-bit float WAV file (not to standard\n"
    "                     output, which carries the levels); without it render only\n"
    "                     prints the levels\n"
    "  --appex PATH       the extension to load (default: beside this program)\n";

// Points to render's text for the shared options instead of repeating them, so those are described
// in one place only.
constexpr const char* editor =
    "usage: emberfall editor [INPUT] [options]\n"
    "  the editor in a window, INPUT (or the phrase) playing in a loop through the effect\n"
    "  --png FILE         draw the editor into a PNG instead (no display needed)\n"
    "  --scale FACTOR     pixels per point of the PNG, 0.25 to 8 (default 1)\n"
    "  --seconds LIMIT    close the window after this long, 0.1 to 86400\n"
    "  --preset, --set, --state, --tempo, --mono, --appex as for render\n"
    "  of a file longer than five minutes the first five are looped\n";

// The count of presets and the style names are fixed text and do not follow the preset list.
constexpr const char* presets =
    "usage: emberfall presets\n"
    "  the Default preset and the sixty factory presets in six styles (Echo, Slapback,\n"
    "  Chorus, Flanger, Vibrato, Runaway)\n";

// One text covers both save and load, since the lookup below takes only the word state.
constexpr const char* state =
    "usage: emberfall state save FILE [--preset NAME] [--set ID=VALUE]... [--appex PATH]\n"
    "       emberfall state load FILE [--appex PATH]\n"
    "  save writes the effect's state as a host keeps it in a project; load restores\n"
    "  one and prints its preset and each value as the editor shows it, and names the\n"
    "  entries it skipped\n";

} // namespace

// Matching is exact and case-sensitive, so "Render" gets the overview.
const char* hostUsage(const std::string& command) {
    if (command == "render")
        return render;
    if (command == "editor")
        return editor;
    if (command == "presets")
        return presets;
    if (command == "state")
        return state;
    return overview;
}

} // namespace EmberfallHost
