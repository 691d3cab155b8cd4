/*
 * Checks formats and sets up render resources, then runs each render cycle: guards, pulls the
 * input into the input bus, checks both buffer lists and hands them to the helper for event-split
 * processing. The atomic allocated flag links the two threads: the main thread stores it with
 * release once setup is done, and render loads it with acquire before touching the kernel.
 * requestedMaxFrames may hold a count that was refused, while kernel.maxFrames is always the count
 * the buffers were sized for.
 */
#include "RenderCycle.h"

#include "Denormals.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Exactly `buffers` buffers, each with data for `frames` floats.
bool listCovers(const AudioBufferList* list, std::size_t buffers, AUAudioFrameCount frames) {
    // A null list or a buffer count other than the expected one fails at once.
    if (!list || list->mNumberBuffers != buffers)
        return false;
    for (std::uint32_t k = 0; k < list->mNumberBuffers; ++k) {
        const AudioBuffer& buffer = list->mBuffers[k];
        // The size is compared in 64 bits, so frames times four cannot wrap; 512 frames need at
        // least 2048 bytes in every buffer.
        if (!buffer.mData || buffer.mDataByteSize < std::uint64_t(frames) * sizeof(float))
            return false;
    }
    return true;
}

} // namespace

AUAudioUnitStatus checkRenderResourceFormats(double sampleRate, AUAudioChannelCount inputChannels,
                                             AUAudioChannelCount outputChannels,
                                             AUAudioFrameCount maximumFrames) {
    const bool rateOk = std::isfinite(sampleRate) && sampleRate >= RenderCycle::kMinSampleRate &&
                        sampleRate <= RenderCycle::kMaxSampleRate;
    auto channelsOk = [](AUAudioChannelCount n) {
        return n >= 1 && n <= RenderCycle::kMaxChannels;
    };
    // A frame count of 0 is refused, 16384 is accepted and 16385 is refused.
    if (!rateOk || !channelsOk(inputChannels) || !channelsOk(outputChannels) ||
        maximumFrames == 0 || maximumFrames > RenderCycle::kMaxFramesLimit)
        return kAudioUnitErr_FormatNotSupported;
    return noErr;
}

RenderCycle::RenderCycle(DSPKernel& kernel, BufferedInputBus& inputBus, AUProcessHelper& helper)
    : kernel(kernel), inputBus(inputBus), helper(helper), requestedMaxFrames(kernel.maxFrames) {}

AUAudioUnitStatus
RenderCycle::allocateRenderResources(const std::shared_ptr<AVAudioFormat>& inputFormat,
                                     const std::shared_ptr<AVAudioFormat>& outputFormat,
                                     AUHostMusicalContextBlock musicalContextBlock) {
    if (!inputFormat || !outputFormat)
        return kAudioUnitErr_FormatNotSupported;
    const AUAudioChannelCount inputs = inputFormat->channelCount();
    const AUAudioChannelCount outputs = outputFormat->channelCount();
    const AUAudioUnitStatus status =
        checkRenderResourceFormats(outputFormat->sampleRate(), inputs, outputs, requestedMaxFrames);
    // Both sides' rates must pass with the same channel counts, although the kernel is initialized
    // with the output rate only.
    if (status != noErr || checkRenderResourceFormats(inputFormat->sampleRate(), inputs, outputs,
                                                      requestedMaxFrames) != noErr) {
        // A count it cannot serve is not kept: the unit answers the one it can.
        requestedMaxFrames = kernel.maxFrames;
        return kAudioUnitErr_FormatNotSupported;
    }

    // Cleared before anything is resized, so a render that reads it during setup returns
    // Uninitialized instead of using half-built buffers.
    allocated.store(false, std::memory_order_release);
    kernel.maxFrames = requestedMaxFrames; // initialize sizes the block buffers
    inputBus.init(inputFormat, "Main");
    inputBus.allocateRenderResources(kernel.maxFrames);
    kernel.initialize(outputFormat->sampleRate());
    // This is the wider of the two sides: a mono input with a stereo output gives 2.
    kernel.channelCount = std::max(inputs, outputs);
    kernel.allocateDelayLines();
    kernel.reset();
    kernel.buildModelProcessors();
    kernel.musicalContextBlock = std::move(musicalContextBlock);
    helper.inputChannelCount = inputs;
    helper.resizeInputBufferPointers(inputs);
    helper.resizeOutputBufferPointers(outputs);
    allocated.store(true, std::memory_order_release);
    return noErr;
}

void RenderCycle::deallocateRenderResources() {
    allocated.store(false, std::memory_order_release);
    kernel.deInitialize();
    kernel.musicalContextBlock = nullptr;
}

void RenderCycle::setMaximumFramesToRender(AUAudioFrameCount frames) {
    // A change while allocated would leave renders checked against a count the buffers were never
    // sized for.
    if (renderResourcesAllocated())
        return;
    requestedMaxFrames = frames;
    // A count allocation refuses is only remembered: sizing the kernel's block buffers
    // for it (up to 4 x 16 GB) would buy nothing.
    if (frames >= 1 && frames <= kMaxFramesLimit) {
        kernel.maxFrames = frames;
        kernel.setMaxFramesToRender();
    }
}

AUAudioUnitStatus RenderCycle::render(AudioUnitRenderActionFlags* actionFlags,
                                      const AudioTimeStamp* timestamp, AUAudioFrameCount frameCount,
                                      NSInteger outputBusNumber, AudioBufferList* outputData,
                                      const AURenderEvent* realtimeEventListHead,
                                      const AURenderPullInputBlock& pullInputBlock) {
    // This is declared before the first return, so its destructor restores the caller's
    // floating-point mode on every return path.
    const ScopedDenormalFlush flushDenormals;
    if (!allocated.load(std::memory_order_acquire))
        return kAudioUnitErr_Uninitialized;
    if (outputBusNumber != 0) // the one output bus
        return kAudioUnitErr_InvalidElement;
    // The check uses kernel.maxFrames and not requestedMaxFrames, which may still hold a refused
    // count.
    if (frameCount > kernel.maxFrames)
        return kAudioUnitErr_TooManyFramesToProcess;
    if (!pullInputBlock)
        return kAudioUnitErr_NoConnection;

    // The bus list is prepared for this cycle's frame count before the pull fills it.
    inputBus.prepareInputBufferList(frameCount);
    AudioUnitRenderActionFlags pullFlags = 0;
    const AUAudioUnitStatus pulled =
        pullInputBlock(&pullFlags, timestamp, frameCount, 0, inputBus.mutableAudioBufferList);
    if (pulled != noErr)
        return pulled;

    // This runs after the pull, because the helper reads the list the pull filled; the output must
    // have exactly as many buffers as the helper's output pointer list was sized for at
    // allocation.
    if (!listCovers(outputData, helper.outputPointers.size(), frameCount) ||
        !listCovers(inputBus.mutableAudioBufferList, helper.inputChannelCount, frameCount))
        return kAudioUnitErr_InvalidProperty;

    helper.processWithEvents(inputBus.mutableAudioBufferList, outputData, timestamp, frameCount,
                             realtimeEventListHead);
    return noErr;
}

AUInternalRenderBlock RenderCycle::renderBlock() {
    // The block captures only this, so calling it allocates nothing, but the object must outlive
    // the block.
    return
        [this](AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timestamp,
               AUAudioFrameCount frameCount, NSInteger outputBusNumber, AudioBufferList* outputData,
               const AURenderEvent* events, const AURenderPullInputBlock& pullInputBlock) {
            return render(actionFlags, timestamp, frameCount, outputBusNumber, outputData, events,
                          pullInputBlock);
        };
}

} // namespace Engine
