/*
 * Runs the loaded unit the way a host does: parameters go through its parameter tree, presets are
 * written as parameter values plus an id in the full state, and renders push a source through the
 * render block one block at a time into a sink. Each render first sets formats, block size and
 * tempo, then allocates, and deallocates again on every exit after allocation. The clip helpers
 * wrap an in-memory clip as a source and collect a render back into a clip.
 */
#include "EffectHost.h"

#include "AudioToolbox/AVAudioFormat.h"
#include "ParameterDefinitions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace EmberfallHost {

using namespace EmberfallExtension;
using namespace EmberfallTools;

// Looks the identifier up in the parameter tree; a unit with no tree, or no parameter of that
// name, gives false and writes nothing.
bool EffectHost::setParameter(const std::string& identifier, AUValue value) {
    auto tree = unit->parameterTree();
    auto parameter = tree ? tree->parameter(identifier) : nullptr;
    if (!parameter)
        return false;
    parameter->setValue(value);
    return true;
}

// Uses the same lookup as setParameter, so nullopt means either no tree or no such identifier.
std::optional<AUValue> EffectHost::parameterValue(const std::string& identifier) const {
    auto tree = unit->parameterTree();
    auto parameter = tree ? tree->parameter(identifier) : nullptr;
    if (!parameter)
        return std::nullopt;
    return parameter->value();
}

// The result of each setParameter is not checked, so a write whose identifier the tree lacks is
// passed over; when the unit reports no full state, the values are written but no id is recorded.
void EffectHost::applyPreset(const FactoryPreset& preset) {
    for (const PresetParameterWrite& write : presetParameterWrites(preset))
        setParameter(parameterDefinition(write.address)->identifier, write.value);
    // The preset id travels in the saved state; restoring the unit's own state with
    // it selects the preset without changing a value.
    if (std::optional<PropertyListDictionary> state = unit->fullState()) {
        (*state)[presetIdStateKey] = preset.id();
        unit->setFullState(state);
    }
}

// With one stereo frame and a block of one, the first read fills one frame, the second returns
// zero and fixes the total at 1, so exactly one frame is rendered into a sink that drops it;
// `silence` outlives the render because render returns before it.
bool EffectHost::hearTempo(double tempo, std::string& error) {
    AudioClip silence;
    silence.channels.assign(2, std::vector<float>(1, 0.0f));
    RenderSettings settings;
    settings.blockSize = 1;
    settings.tempo = tempo;
    settings.tailSeconds = 0;
    const RenderSink discard = [](std::span<const float* const>, std::size_t, std::string&) {
        return true;
    };
    return render(clipSource(silence), settings, discard, error) == RenderFailure::none;
}

// The block holds its own copy of `tempo`; it fills only the tempo out-parameter, leaves beat,
// time signature and the rest unset, and always reports success.
void setHostTempo(AUAudioUnit& unit, double tempo) {
    unit.setMusicalContextBlock(
        [tempo](double* currentTempo, double*, NSInteger*, double*, NSInteger*, double*) {
            if (currentTempo)
                *currentTempo = tempo;
            return true;
        });
}

// The source keeps a reference to `clip`, which must outlive every call of read, and copies into
// as many channels as the caller passes, so the clip needs at least that many; each call carries
// on from where the last stopped, returning zero at the end.
RenderSource clipSource(const AudioClip& clip) {
    RenderSource source;
    source.sampleRate = clip.sampleRate;
    source.channels = static_cast<AUAudioChannelCount>(clip.channels.size());
    source.statedFrames = clip.frames();
    source.read = [&clip, position = std::size_t{0}](std::span<float* const> channels,
                                                     std::size_t frames, std::string&) mutable {
        // Cannot underflow: position only grows by `n`, which is never more than the frames left.
        const std::size_t n = std::min(frames, clip.frames() - position);
        for (std::size_t c = 0; c < channels.size(); ++c)
            std::copy_n(clip.channels[c].begin() + std::ptrdiff_t(position), n, channels[c]);
        position += n;
        return std::optional<std::size_t>(n);
    };
    return source;
}

RenderFailure EffectHost::render(const RenderSource& source, const RenderSettings& settings,
                                 const RenderSink& sink, std::string& error,
                                 const std::function<void(double)>& progress) {
    const AUAudioChannelCount channels = source.channels;
    auto format = AVAudioFormat::standardFormat(source.sampleRate, channels);
    auto inputs = unit->inputBusses();
    auto outputs = unit->outputBusses();
    // A unit that refuses the format on either bus is an effect failure reported before anything
    // is allocated.
    if (!format || !inputs || !outputs || inputs->count() < 1 || outputs->count() < 1 ||
        !(*inputs)[0]->setFormat(format) || !(*outputs)[0]->setFormat(format)) {
        error = "the effect does not accept " + std::to_string(channels) + " channels at " +
                std::to_string(static_cast<int>(source.sampleRate)) + " Hz";
        return RenderFailure::effect;
    }
    if (settings.blockSize < 1) {
        error = "the block size must be at least 1 frame";
        return RenderFailure::effect;
    }
    // maximumFramesToRender may only change while render resources are deallocated, so resources
    // from an earlier render are released first.
    if (unit->renderResourcesAllocated())
        unit->deallocateRenderResources();
    unit->setMaximumFramesToRender(settings.blockSize);
    setHostTempo(*unit, settings.tempo);
    // From here on every early return goes through `fail`, so the unit is never left allocated.
    if (std::optional<AUError> failure = unit->allocateRenderResources()) {
        error = "the effect cannot render: " + failure->message + " (status " +
                std::to_string(failure->code) + ")";
        return RenderFailure::effect;
    }

    // A negative tail counts as none; the product is truncated, so 2 s at 44100 Hz gives 88200
    // frames.
    const auto tailFrames =
        static_cast<std::size_t>(std::max(0.0, settings.tailSeconds) * source.sampleRate);
    const AUAudioFrameCount block = settings.blockSize;
    // The input's block, zero past its end; the pull block serves it.
    OwnedAudioBufferList inputBlock(channels, block);
    std::vector<float*> inputChannels(channels);
    for (std::uint32_t k = 0; k < channels; ++k)
        inputChannels[k] = inputBlock.channel(k);
    OwnedAudioBufferList outputList(channels, block);
    std::vector<const float*> outputChannels(channels);
    OwnedAudioBufferList pullScratch(channels, block);
    // Called by the unit for its input: a buffer without memory is pointed at pullScratch, and a
    // buffer index past the last channel gets the last channel's samples; `frames` stays within
    // `block`, the unit's maximum.
    AURenderPullInputBlock pull = [&](AudioUnitRenderActionFlags*, const AudioTimeStamp*,
                                      AUAudioFrameCount frames, NSInteger,
                                      AudioBufferList* data) -> AUAudioUnitStatus {
        for (std::uint32_t k = 0; k < data->mNumberBuffers; ++k) {
            AudioBuffer& buffer = data->mBuffers[k];
            if (!buffer.mData)
                buffer.mData = pullScratch.channel(std::min(k, channels - 1));
            std::copy_n(inputChannels[std::min(k, channels - 1)], frames,
                        static_cast<float*>(buffer.mData));
            buffer.mDataByteSize = frames * sizeof(float);
        }
        return noErr;
    };
    auto fail = [&](RenderFailure failure) {
        unit->deallocateRenderResources();
        return failure;
    };

    // The input is read block by block until it ends; the tail's length then fixes
    // where the render ends, so every block but the last is `block` frames long.
    std::size_t position = 0;
    std::optional<std::size_t> total; // known once the input ended
    const std::optional<std::size_t> estimate =
        source.statedFrames ? std::optional(*source.statedFrames + tailFrames) : std::nullopt;
    AURenderBlock renderBlock = unit->renderBlock();
    for (;;) {
        std::size_t held = 0; // frames of input in the block buffer, the rest zero
        // Example with block 512, 1000 input frames and a 100-frame tail: the reads give 512, then
        // 488, which sets total to 512 + 488 + 100 = 1100; the blocks rendered are 512, 512 and a
        // silent 76, and the loop stops at 1100.
        if (!total) {
            std::optional<std::size_t> got = source.read(inputChannels, block, error);
            if (!got)
                return fail(RenderFailure::input);
            // The first short read fixes the total; later passes read nothing and render zeros
            // until it is reached.
            if (*got < block)
                total = position + *got + tailFrames;
            held = *got;
        }
        for (float* channel : inputChannels)
            std::fill(channel + held, channel + block, 0.0f);
        const auto frames = static_cast<AUAudioFrameCount>(
            total ? std::min<std::size_t>(block, *total - position) : block);
        // Reached when the input ends exactly on a block boundary and the tail is zero: the last
        // read returns 0, the total equals position.
        if (frames == 0)
            break;
        // The unit may point mData at its own memory, so each block starts from the list's own
        // channels and the pointers are read back after the call.
        for (std::uint32_t k = 0; k < channels; ++k) {
            outputList[k].mData = outputList.channel(k);
            outputList[k].mDataByteSize = frames * sizeof(float);
        }
        AudioTimeStamp timestamp{};
        // Sample time counts frames from the render's start, so consecutive blocks form one
        // continuous timeline.
        timestamp.mSampleTime = static_cast<double>(position);
        timestamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        const AUAudioUnitStatus status =
            renderBlock(&flags, &timestamp, frames, 0, outputList.get(), pull);
        if (status != noErr) {
            error = "rendering failed with status " + std::to_string(status) + " at frame " +
                    std::to_string(position);
            return fail(RenderFailure::effect);
        }
        for (std::uint32_t k = 0; k < channels; ++k)
            outputChannels[k] = static_cast<const float*>(outputList[k].mData);
        if (!sink(outputChannels, frames, error))
            return fail(RenderFailure::output);
        position += frames;
        // Progress is reported only when a length is known; the estimate rests on the stated
        // length, so the fraction is capped at 1.
        if (progress && (total || estimate))
            progress(std::min(1.0, double(position) / double(total ? *total : *estimate)));
        if (total && position == *total)
            break;
    }
    unit->deallocateRenderResources();
    return RenderFailure::none;
}

// The collecting sink appends each block to an output with the input's channel count and rate.
std::optional<AudioClip> EffectHost::render(const AudioClip& input, const RenderSettings& settings,
                                            std::string& error,
                                            const std::function<void(double)>& progress) {
    AudioClip output;
    output.sampleRate = input.sampleRate;
    output.channels.assign(input.channels.size(), {});
    const RenderSink collect = [&](std::span<const float* const> channels, std::size_t frames,
                                   std::string&) {
        for (std::size_t c = 0; c < channels.size(); ++c)
            output.channels[c].insert(output.channels[c].end(), channels[c], channels[c] + frames);
        return true;
    };
    // On any failure the partly collected output is dropped.
    if (render(clipSource(input), settings, collect, error, progress) != RenderFailure::none)
        return std::nullopt;
    return output;
}

} // namespace EmberfallHost
