#include "HostCommands.h"

#include "AudioFile.h"
#include "EditorCommand.h"
#include "EffectHost.h"
#include "EffectLoader.h"
#include "HostParameters.h"
#include "HostUsage.h"
#include "PresetLookup.h"
#include "TestPhrase.h"

#include "FactoryPresets.h"
#include "Foundation/FileReading.h"
#include "Foundation/PropertyList.h"
#include "Foundation/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>

namespace EmberfallHost {

using namespace EmberfallExtension;
using namespace EmberfallTools;

namespace {

constexpr double phraseSeconds = 4.0;
constexpr double progressMinimumSeconds = 10.0;
// The editor holds its loop in memory: of a longer input it loops the start.
constexpr double editorLoopSeconds = 300.0;

// Where the main job (the program run with no arguments) leaves what it rendered.
constexpr const char* phraseFile = "emberfall-phrase.wav";

// The effect saves a few kilobytes; a file far larger than that is no state of it, and
// reading it whole would only cost memory.
constexpr std::size_t maximumStateBytes = std::size_t{1} << 20;

// A restored state names at most this many of the entries it skipped, then their count.
constexpr std::size_t skippedEntriesNamed = 5;

struct Options {
    std::vector<std::string> positional;
    bool scaleGiven = false; // --scale, which only a drawing takes
    bool mono = false;       // a mono input stays mono
    bool help = false;
    std::string preset;
    std::vector<std::string> sets;
    std::string statePath;
    std::string outputPath;
    std::string appexPath;
    RenderSettings render;
    EditorOptions editor;
};

// A mistake on the command line: one line, then a hint where to read more.
struct UsageError {
    std::string message;
};

// The options each command takes; any other is a mistake rather than something the
// command would pass over without a word.
bool takesOption(const std::string& command, std::string_view option) {
    const std::string_view render[] = {"--preset", "--set",  "--state",  "--tempo", "--block",
                                       "--tail",   "--mono", "--output", "--appex"};
    const std::string_view editor[] = {"--preset", "--set",     "--state", "--tempo", "--mono",
                                       "--png",    "--seconds", "--scale", "--appex"};
    const std::string_view state[] = {"--preset", "--set", "--appex"};
    auto in = [&](std::span<const std::string_view> list) {
        return std::find(list.begin(), list.end(), option) != list.end();
    };
    if (command == "render")
        return in(render);
    if (command == "editor")
        return in(editor);
    if (command == "state")
        return in(state);
    return false;
}

Options parseOptions(const std::vector<std::string>& arguments, std::size_t first,
                     const std::string& command) {
    Options options;
    // An empty value names nothing: it would otherwise read as the option left out
    // (--preset "" as the Default preset, --output "" as writing nothing).
    auto valueOf = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= arguments.size())
            throw UsageError{arguments[i] + " needs a value"};
        if (arguments[i + 1].empty())
            throw UsageError{arguments[i] + " needs a value, not an empty one"};
        return arguments[++i];
    };
    // Standard output carries what a command prints; a file named "-" would be made
    // where the user meant standard output.
    auto fileOf = [&](std::size_t& i) -> const std::string& {
        const std::string& name = arguments[i];
        const std::string& path = valueOf(i);
        if (path == "-")
            throw UsageError{name + " takes a file name, not '-': standard output carries " +
                             "what the command prints"};
        return path;
    };
    auto numberOf = [&](std::size_t& i, double minimum, double maximum, bool whole = false) {
        const std::string& name = arguments[i];
        const std::string& text = valueOf(i);
        double value = 0;
        if (!parseNumber(text, value) || value < minimum || value > maximum ||
            (whole && value != std::trunc(value))) {
            std::ostringstream message;
            message << name << " takes a " << (whole ? "whole number" : "number") << " from "
                    << minimum << " to " << maximum << ", not '" << text << "'";
            throw UsageError{message.str()};
        }
        return value;
    };
    const std::string_view known[] = {"--preset", "--set",   "--state", "--output",
                                      "--appex",  "--png",   "--scale", "--seconds",
                                      "--tempo",  "--block", "--tail",  "--mono"};
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (std::find(std::begin(known), std::end(known), a) != std::end(known) &&
            !takesOption(command, a))
            throw UsageError{command + " takes no " + a};
        if (a == "--preset")
            options.preset = valueOf(i);
        else if (a == "--set")
            options.sets.push_back(valueOf(i));
        else if (a == "--state")
            options.statePath = valueOf(i);
        else if (a == "--output")
            options.outputPath = fileOf(i);
        else if (a == "--appex")
            options.appexPath = valueOf(i);
        else if (a == "--png")
            options.editor.pngPath = fileOf(i);
        else if (a == "--scale") {
            options.editor.scale = numberOf(i, 0.25, 8);
            options.scaleGiven = true;
        } else if (a == "--seconds")
            options.editor.limit = numberOf(i, 0.1, 86400);
        else if (a == "--tempo")
            options.render.tempo = numberOf(i, 1, 999);
        else if (a == "--block")
            options.render.blockSize = static_cast<AUAudioFrameCount>(numberOf(i, 1, 16384, true));
        else if (a == "--tail")
            options.render.tailSeconds = numberOf(i, 0, 600);
        else if (a == "--mono")
            options.mono = true;
        else if (a == "--help" || a == "-h")
            options.help = true;
        else if (a.size() > 1 && a[0] == '-') // "-" alone is standard input
            throw UsageError{"unknown option " + a};
        else
            options.positional.push_back(a);
    }
    // A scale without a drawing would be passed over without a word.
    if (options.scaleGiven && options.editor.pngPath.empty() && !options.help)
        throw UsageError{"--scale goes with --png FILE"};
    return options;
}

// What a command plays through the effect: a file read a block at a time, or the
// built-in phrase. A mono input feeds both inputs of the stereo unit (so that spread
// and width are heard) unless asked to stay mono.
struct Input {
    std::string name;                      // the path, or "built-in phrase"
    std::unique_ptr<AudioFileReader> file; // none for the phrase
    AudioClip phrase;
    double sampleRate = 44100;
    std::size_t heldChannels = 2; // as the input holds them
    std::size_t channels = 2;     // as the unit takes them

    std::optional<std::size_t> statedFrames() const {
        return file ? file->statedFrames() : std::optional(phrase.frames());
    }
};

// The input as a render's source; `levels` measures what the unit is fed.
RenderSource inputSource(Input& input, LevelMeasurement& levels) {
    if (!input.file) {
        RenderSource source = clipSource(input.phrase);
        source.read = [read = source.read, &levels](std::span<float* const> channels,
                                                    std::size_t frames, std::string& error) {
            std::optional<std::size_t> got = read(channels, frames, error);
            if (got)
                levels.add(std::vector<const float*>(channels.begin(), channels.end()), *got);
            return got;
        };
        return source;
    }
    RenderSource source;
    source.sampleRate = input.sampleRate;
    source.channels = static_cast<AUAudioChannelCount>(input.channels);
    source.statedFrames = input.file->statedFrames();
    source.read = [&input, &levels](std::span<float* const> channels, std::size_t frames,
                                    std::string& error) {
        std::optional<std::size_t> got =
            input.file->read(channels.first(input.heldChannels), frames, error);
        if (!got)
            return got;
        for (std::size_t c = input.heldChannels; c < channels.size(); ++c)
            std::copy_n(channels[0], *got, channels[c]);
        levels.add(std::vector<const float*>(channels.begin(), channels.end()), *got);
        return got;
    };
    return source;
}

std::string decibels(double value) {
    if (!std::isfinite(value))
        return "  -inf";
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << std::setw(6) << value;
    return text.str();
}

void printLevels(std::ostream& out, const char* label, const std::vector<ChannelLevels>& levels) {
    const char* names[] = {"L", "R"};
    for (std::size_t c = 0; c < levels.size(); ++c) {
        out << label << " " << (levels.size() == 1 ? "M" : names[c]) << "  peak "
            << decibels(levels[c].peakDb) << " dBFS  rms " << decibels(levels[c].rmsDb) << " dBFS";
        // NaN or infinity is not silence: say so rather than let it read as -inf.
        if (levels[c].nonFinite > 0)
            out << "  holds " << levels[c].nonFinite << " non-finite samples (NaN or infinity)";
        out << "\n";
    }
}

// Each parameter as the editor shows it.
void printParameters(std::ostream& out, AUAudioUnit& unit) {
    auto tree = unit.parameterTree();
    if (!tree)
        return;
    for (const auto& parameter : tree->children())
        out << "  " << std::left << std::setw(10) << parameter->identifier() << std::right << " "
            << editorText(*parameter, parameter->value()) << "\n";
}

class ProgressBar {
  public:
    ProgressBar(std::ostream& err, bool enabled) : err(err), enabled(enabled) {}
    ~ProgressBar() { clear(); }
    // Takes the bar off the line, so that what follows starts the line.
    void clear() {
        if (drawn)
            err << "\r" << std::string(40, ' ') << "\r" << std::flush;
        drawn = false;
    }
    void operator()(double fraction) {
        const int percent = static_cast<int>(fraction * 100);
        if (!enabled || percent == shown)
            return;
        shown = percent;
        drawn = true;
        const int filled = percent * 30 / 100;
        err << "\r[" << std::string(filled, '#') << std::string(30 - filled, '.') << "] "
            << std::setw(3) << percent << "%" << std::flush;
    }

  private:
    std::ostream& err;
    bool enabled;
    int shown = -1;
    bool drawn = false;
};

class Host {
  public:
    Host(std::string programPath, std::ostream& out, std::ostream& err, bool errIsTerminal)
        : programPath(std::move(programPath)), out(out), err(err), errIsTerminal(errIsTerminal) {}

    // The command the arguments name, for the hint after a mistake.
    std::string command = "render";

    int run(const std::vector<std::string>& arguments) {
        const bool mainJob = arguments.empty();
        if (!mainJob)
            command = arguments.front();
        if (command == "--help" || command == "-h" || command == "help") {
            out << hostUsage("");
            return exitOk;
        }
        const bool known = command == "render" || command == "editor" || command == "presets" ||
                           command == "state";
        if (!known) {
            command = "";
            throw UsageError{"unknown command '" + arguments.front() + "'"};
        }
        Options options = parseOptions(arguments, mainJob ? 0 : 1, command);
        if (options.help) {
            out << hostUsage(command);
            return exitOk;
        }
        if (command == "presets") {
            if (!options.positional.empty())
                throw UsageError{"presets takes no arguments"};
            return presets();
        }
        if (command == "render") {
            if (mainJob)
                options.outputPath = phraseFile;
            return render(options);
        }
        if (command == "editor")
            return editor(options);
        if (options.positional.size() != 2 ||
            (options.positional[0] != "save" && options.positional[0] != "load"))
            throw UsageError{"state takes 'save FILE' or 'load FILE'"};
        if (options.positional[1] == "-")
            throw UsageError{"state " + options.positional[0] + " takes a file name, not '-'"};
        return options.positional[0] == "save" ? saveState(options) : loadState(options);
    }

  private:
    int presets() {
        out << presetLabel(defaultFactoryPreset()) << "\n";
        for (const PresetGroup& group : factoryPresetGroups()) {
            out << group.style << "\n";
            for (const FactoryPreset& preset : group.presets)
                out << "  " << presetLabel(preset) << "\n";
        }
        return exitOk;
    }

    // The preset --preset names; a style, or a name that matches nothing, is a mistake
    // that says what would do.
    static const FactoryPreset* presetNamed(const std::string& text) {
        const PresetLookup found = lookUpPreset(text);
        if (found.preset)
            return found.preset;
        std::string message;
        if (found.style) {
            message = "'" + text + "' is a style; its presets are";
            for (const FactoryPreset& preset : found.style->presets)
                message +=
                    (&preset == &found.style->presets.front() ? " '" : ", '") + preset.name + "'";
        } else {
            message = "no preset '" + text + "'";
            for (std::size_t i = 0; i < found.suggestions.size(); ++i)
                message += (i == 0                              ? "; did you mean '"
                            : i + 1 == found.suggestions.size() ? "' or '"
                                                                : "', '") +
                           presetLabel(*found.suggestions[i]);
            message += found.suggestions.empty() ? " ('emberfall presets' lists them)" : "'?";
        }
        throw UsageError{message};
    }

    // Loads the extension and applies --state, --preset and --set in that order.
    std::optional<EffectHost> prepare(const Options& options, int& status) {
        const FactoryPreset* preset =
            options.preset.empty() ? nullptr : presetNamed(options.preset);
        std::optional<PropertyListDictionary> state;
        if (!options.statePath.empty() && !(state = readState(options.statePath, status)))
            return std::nullopt;
        std::string error;
        const std::string appex =
            options.appexPath.empty() ? defaultAppexPath(programPath) : options.appexPath;
        loaded = loadEffect(appex, error);
        if (!loaded) {
            say(error);
            status = exitEffectFailure;
            return std::nullopt;
        }
        EffectHost host(loaded->unit);
        // The kernel assumes 120 beats per minute until a render tells it otherwise; at
        // another tempo, switching the delay type must already convert at that one.
        if (options.render.tempo != RenderSettings{}.tempo &&
            !host.hearTempo(options.render.tempo, error)) {
            say(error);
            status = exitEffectFailure;
            return std::nullopt;
        }
        if (state && host.audioUnit().namesAnotherComponent(*state)) {
            say("the state in '" + options.statePath +
                "' was saved by another component; nothing was restored");
            status = exitInputFailure;
            return std::nullopt;
        }
        if (state) {
            host.audioUnit().setFullState(state);
            const std::vector<std::string> skipped = skippedStateEntries(host.audioUnit(), *state);
            if (!skipped.empty()) {
                // A few by name: a state of thousands of strange entries says so in a line.
                std::string line = "skipped in the state in '" + options.statePath + "':";
                for (std::size_t k = 0; k < std::min(skipped.size(), skippedEntriesNamed); ++k)
                    line += (k == 0 ? " " : ", ") + skipped[k];
                if (skipped.size() > skippedEntriesNamed)
                    line += " and " + std::to_string(skipped.size() - skippedEntriesNamed) +
                            " more (" + std::to_string(skipped.size()) + " entries)";
                say(line);
            }
        }
        if (preset)
            host.applyPreset(*preset);
        applySettings(host, options.sets);
        return host;
    }

    // Writes each --set. A value given on the command line is never overwritten by
    // another of the same command line: switching the delay type converts the delay
    // time (as the editor's buttons do), so the switches go first and the values after
    // them, whatever their order. A value the current mode does not hear is written
    // all the same (a saved state keeps it) and said to have no effect.
    void applySettings(EffectHost& host, const std::vector<std::string>& texts) {
        auto tree = host.audioUnit().parameterTree();
        if (!texts.empty() && !tree)
            throw UsageError{"the effect has no parameters"};
        std::vector<std::pair<ParameterSetting, std::string>> settings;
        for (const std::string& text : texts) {
            std::string error;
            std::optional<ParameterSetting> setting = parseSetting(*tree, text, error);
            if (!setting)
                throw UsageError{error};
            settings.emplace_back(*setting, text);
        }
        for (bool switches : {true, false}) {
            for (const auto& [setting, text] : settings)
                if ((setting.identifier == "delayType") == switches)
                    host.setParameter(setting.identifier, setting.value);
            RunLoop::main().runUntilIdle();
        }
        for (const auto& [setting, text] : settings)
            if (std::optional<std::string> why = unheard(host, setting.identifier))
                say("--set " + text + " has no effect while " + *why);
    }

    // Why the parameter is not heard with the others as they are; none when it is.
    static std::optional<std::string> unheard(const EffectHost& host,
                                              const std::string& identifier) {
        const bool msMode = host.parameterValue("delayType").value_or(0) != 0;
        if (identifier == "delayMs" && !msMode)
            return "delayType is NOTE (the delay follows delayNote)";
        if (identifier == "delayNote" && msMode)
            return "delayType is MS (the delay follows delayMs)";
        if ((identifier == "modRate" || identifier == "lfoType") &&
            host.parameterValue("modDepth").value_or(0) == 0)
            return std::string("modDepth is 0 (nothing is modulated)");
        return std::nullopt;
    }

    // One line on standard error, naming the program.
    void say(const std::string& message) { printMessage(err, message); }

    // The entries of a saved state that restoring it passes over, each with why: a
    // parameter value that is no number or no finite one, an identifier the effect
    // does not have, a preset id that is no text.
    static std::vector<std::string> skippedStateEntries(AUAudioUnit& unit,
                                                        const PropertyListDictionary& state) {
        std::vector<std::string> skipped;
        auto preset = state.find(presetIdStateKey);
        if (preset != state.end() && !preset->second.string())
            skipped.push_back(std::string(presetIdStateKey) + " (not text)");
        auto parameters = state.find("parameters");
        if (parameters == state.end() || !parameters->second.dictionary()) {
            skipped.push_back(parameters == state.end() ? "parameters (missing)"
                                                        : "parameters (not a dictionary)");
            return skipped;
        }
        auto tree = unit.parameterTree();
        for (const auto& [identifier, value] : *parameters->second.dictionary()) {
            const std::optional<double> number = value.number();
            if (!tree || !tree->parameter(identifier))
                skipped.push_back(identifier + " (no such parameter)");
            else if (!number)
                skipped.push_back(identifier + " (not a number)");
            else if (!std::isfinite(*number))
                skipped.push_back(identifier + " (not a finite number)");
        }
        return skipped;
    }

    std::optional<PropertyListDictionary> readState(const std::string& path, int& status) {
        auto refuse = [&](const std::string& why) {
            say("cannot read the state in '" + path + "': " + why);
            status = exitInputFailure;
            return std::nullopt;
        };
        std::string contents, error;
        if (!readRegularFile(path, maximumStateBytes, contents, error))
            return refuse(error);
        if (contents.empty())
            return refuse("the file is empty");
        std::optional<PropertyListValue> value = PropertyListSerialization::read(contents, &error);
        if (!value)
            return refuse("it is not a saved state (" + error + ")");
        if (!value->dictionary())
            return refuse("it is not a saved state (its property list is no dictionary)");
        return *value->dictionary();
    }

    // The input file, opened to be read a block at a time, or the built-in phrase
    // when none is named. None (with the message written) when the file cannot be
    // opened.
    std::optional<Input> openInput(const Options& options) {
        if (options.positional.size() > 1)
            throw UsageError{command + " takes at most one input file"};
        Input input;
        if (options.positional.empty()) {
            demo::Phrase phrase = demo::makeTestPhrase(44100, phraseSeconds);
            input.name = "built-in phrase";
            input.phrase.sampleRate = input.sampleRate = phrase.sampleRate;
            input.phrase.channels = std::move(phrase.channels);
            input.heldChannels = input.phrase.channels.size();
        } else {
            std::string error;
            input.name = options.positional[0];
            input.file = AudioFileReader::open(input.name, error);
            if (!input.file) {
                say(error);
                return std::nullopt;
            }
            input.sampleRate = input.file->sampleRate();
            input.heldChannels = input.file->channels();
        }
        if (options.mono && input.heldChannels != 1)
            throw UsageError{"--mono keeps a mono input mono; the " +
                             (input.file ? "input '" + input.name + "'" : input.name) +
                             " is stereo"};
        input.channels = input.heldChannels == 1 && !options.mono ? 2 : input.heldChannels;
        return input;
    }

    int editor(const Options& options) {
        std::optional<Input> input = openInput(options);
        if (!input)
            return exitInputFailure;
        AudioClip loop = std::move(input->phrase);
        if (input->file) {
            // The loop is held whole; of a longer file the start is looped. It is read on
            // from the file already open: a stream from a pipe cannot be opened twice.
            const auto longest = static_cast<std::size_t>(editorLoopSeconds * input->sampleRate);
            std::string error;
            std::optional<AudioClip> clip = readAudioClip(*input->file, error, longest + 1);
            input->file.reset();
            if (!clip) {
                say(error);
                return exitInputFailure;
            }
            if (clip->frames() > longest) {
                for (auto& channel : clip->channels)
                    channel.resize(longest);
                out << "emberfall: the editor loops the first " << editorLoopSeconds / 60
                    << " minutes of '" << input->name << "'\n";
            }
            loop = std::move(*clip);
            if (loop.channels.size() < input->channels)
                loop.channels.push_back(loop.channels.front());
        }
        int status = exitOk;
        std::optional<EffectHost> host = prepare(options, status);
        if (!host)
            return status;
        EditorOptions editorOptions = options.editor;
        editorOptions.tempo = options.render.tempo;
        return runEditor(*loaded, loop, editorOptions, out, err);
    }

    int render(const Options& options) {
        std::optional<Input> input = openInput(options);
        if (!input)
            return exitInputFailure;
        std::string error;
        int status = exitOk;
        std::optional<EffectHost> host = prepare(options, status);
        if (!host)
            return status;
        // What is rendered, before the progress of rendering it.
        out << "emberfall " << loaded->version << ": " << input->name << ", "
            << (input->heldChannels == 1 ? (input->channels == 2 ? "mono into both inputs" : "mono")
                                         : "stereo")
            << ", " << input->sampleRate << " Hz, " << presetStateLabel(host->audioUnit()) << "\n"
            << std::flush;

        // A result that no WAV file can hold is refused before it is rendered.
        const std::optional<std::size_t> stated = input->statedFrames();
        const auto tailFrames =
            static_cast<std::size_t>(options.render.tailSeconds * input->sampleRate);
        if (!options.outputPath.empty() && stated &&
            *stated + tailFrames > AudioFileWriter::maximumFrames(input->channels)) {
            say("cannot write '" + options.outputPath + "': the result (" +
                std::to_string(*stated + tailFrames) + " frames of " +
                std::to_string(input->channels) +
                " channels) is longer than a WAV file can hold (4 GB)");
            return exitInputFailure;
        }
        std::unique_ptr<AudioFileWriter> writer;
        if (!options.outputPath.empty()) {
            writer = AudioFileWriter::create(options.outputPath, input->sampleRate, input->channels,
                                             error);
            if (!writer) {
                say(error);
                return exitInputFailure;
            }
        }
        LevelMeasurement inputLevels(input->channels), outputLevels(input->channels);
        const RenderSink sink = [&](std::span<const float* const> channels, std::size_t frames,
                                    std::string& failure) {
            outputLevels.add(channels, frames);
            return !writer || writer->write(channels, frames, failure);
        };
        const double seconds =
            stated ? double(*stated) / input->sampleRate + options.render.tailSeconds : 0;
        ProgressBar progress(err, errIsTerminal && seconds >= progressMinimumSeconds);
        const RenderFailure failure =
            host->render(inputSource(*input, inputLevels), options.render, sink, error,
                         [&](double fraction) { progress(fraction); });
        progress.clear();
        if (failure == RenderFailure::none && writer && !writer->finish(error)) {
            say(error);
            return exitInputFailure;
        }
        if (failure != RenderFailure::none) {
            say(error);
            return failure == RenderFailure::effect ? exitEffectFailure : exitInputFailure;
        }
        printLevels(out, "input ", inputLevels.levels());
        printLevels(out, "output", outputLevels.levels());
        if (writer)
            out << "wrote " << std::filesystem::absolute(options.outputPath).string() << "\n";
        return exitOk;
    }

    // The unit's preset id; the Default preset's when it has none.
    static std::string currentPresetIdOf(AUAudioUnit& unit) {
        std::optional<PropertyListDictionary> state = unit.fullState();
        if (!state)
            return defaultFactoryPreset().id();
        auto entry = state->find(presetIdStateKey);
        if (entry == state->end() || !entry->second.string() || entry->second.string()->empty())
            return defaultFactoryPreset().id();
        return *entry->second.string();
    }

    // The unit's preset as the editor's header shows it: its label, "modified" when a
    // value is no longer the preset's (the editor then offers to revert it).
    static std::string presetStateLabel(AUAudioUnit& unit) {
        const std::string id = currentPresetIdOf(unit);
        auto tree = unit.parameterTree();
        for (const FactoryPreset& preset : allFactoryPresets()) {
            if (preset.id() != id || !tree)
                continue;
            const bool held = holdsPreset(preset, [&tree](std::uint64_t address) {
                auto parameter = tree->parameter(address);
                return parameter ? parameter->value() : std::nanf("");
            });
            return presetLabel(preset) + (held ? "" : ", modified");
        }
        return presetLabel(id);
    }

    int saveState(const Options& options) {
        int status = exitOk;
        std::optional<EffectHost> host = prepare(options, status);
        if (!host)
            return status;
        std::optional<PropertyListDictionary> state = host->audioUnit().fullState();
        std::string error;
        if (!state) {
            say("the effect has no state to save");
            return exitEffectFailure;
        }
        if (!PropertyListSerialization::writeFile(options.positional[1], *state, &error)) {
            say(error); // names the file and why
            return exitInputFailure;
        }
        out << "saved " << options.positional[1] << " (" << presetStateLabel(host->audioUnit())
            << ")\n";
        return exitOk;
    }

    int loadState(Options options) {
        if (!options.preset.empty() || !options.sets.empty())
            throw UsageError{"state load takes no --preset or --set"};
        options.statePath = options.positional[1];
        int status = exitOk;
        std::optional<EffectHost> host = prepare(options, status);
        if (!host)
            return status;
        out << "restored " << options.statePath << "\n"
            << "preset " << presetStateLabel(host->audioUnit()) << "\n";
        printParameters(out, host->audioUnit());
        return exitOk;
    }

    std::string programPath;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal;
    std::optional<LoadedEffect> loaded;
};

} // namespace

void printMessage(std::ostream& err, const std::string& message) {
    std::string line = "emberfall: ";
    for (unsigned char c : message) {
        if (c >= 0x20 && c != 0x7f) {
            line += char(c);
            continue;
        }
        const char* named = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        line += named ? named : escaped;
    }
    err << line << "\n";
}

int runHost(const std::vector<std::string>& arguments, const std::string& programPath,
            std::ostream& out, std::ostream& err, bool errIsTerminal) {
    Host host(programPath, out, err, errIsTerminal);
    try {
        const int status = host.run(arguments);
        // What the command printed is its result (the presets, a state's values, the
        // levels): when it could not be written, the command did not succeed.
        out.flush();
        if (!out) {
            printMessage(err, "cannot write to standard output");
            return status == exitOk ? exitInputFailure : status;
        }
        return status;
    } catch (const UsageError& error) {
        printMessage(err, error.message);
        err << "try 'emberfall " << (host.command.empty() ? "" : host.command + " ") << "--help'\n";
        return exitUsage;
    }
}

} // namespace EmberfallHost
