/*
 * Drives an audio unit's host-facing render block the way a host would, feeding it from `input`
 * and collecting its output in an owned buffer list. The constructor takes the unit's render block
 * and builds the pull block that serves input. Each render() call points the output list at that
 * storage, stamps the block with the running sample time, calls the unit and then advances the
 * time. The pull block reads `input` and `loops` through `this` on every call, so the renderer
 * must stay at its address while the unit may call back.
 */
#include "BlockRenderer.h"

#include <algorithm>

namespace EmberfallTools {

BlockRenderer::BlockRenderer(AUAudioUnit& unit, AUAudioChannelCount channels,
                             AUAudioFrameCount maxFrames)
    : block(unit.renderBlock()), outputs(channels, maxFrames), channels(channels) {
    // The unit calls this to fetch input. It fills every buffer the unit asks for, reading from
    // the sample time the unit passes in rather than from `sampleTime`.
    pull = [this](AudioUnitRenderActionFlags*, const AudioTimeStamp* timestamp,
                  AUAudioFrameCount frames, NSInteger, AudioBufferList* data) -> AUAudioUnitStatus {
        const auto start = static_cast<std::size_t>(timestamp->mSampleTime);
        for (std::uint32_t k = 0; k < data->mNumberBuffers; ++k) {
            auto* samples = static_cast<float*>(data->mBuffers[k].mData);
            const auto* source =
                input.empty() ? nullptr : &input[std::min<std::size_t>(k, input.size() - 1)];
            const std::size_t length = source ? source->size() : 0;
            for (AUAudioFrameCount i = 0; i < frames; ++i) {
                // x[n] = input[n], or input[n mod length] when looping; 0 past the end.
                const std::size_t n = start + i;
                // Example: with a length of 100 and n = 250, looping gives input[50]; without
                // looping it gives 0.
                samples[i] = length == 0  ? 0.0f
                             : loops      ? (*source)[n % length]
                             : n < length ? (*source)[n]
                                          : 0.0f;
            }
        }
        return noErr;
    };
}

AUAudioUnitStatus BlockRenderer::render(AUAudioFrameCount frames) {
    // Pointer and byte size are set again before every call, so each block starts at the owned
    // storage with exactly frames × 4 bytes, whatever the previous call left behind.
    for (std::uint32_t k = 0; k < channels; ++k) {
        outputs[k].mData = outputs.channel(k);
        outputs[k].mDataByteSize = frames * sizeof(float);
    }
    AudioTimeStamp timestamp{};
    timestamp.mSampleTime = sampleTime;
    timestamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    const AUAudioUnitStatus status =
        block(&flags, &timestamp, frames, outputBus, outputs.get(), pull);
    // The time advances by the block even when the unit returns an error, so the next block
    // continues from the next sample either way.
    sampleTime += frames;
    return status;
}

} // namespace EmberfallTools
