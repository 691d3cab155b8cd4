/*
 * Splits one render cycle into segments at the sample times of the host's render events, so that
 * each parameter event takes effect at its own frame. processWithEvents walks the event list in
 * order. For each event it renders the frames before it, then hands every event that is due to
 * handleEvents. Before each kernel call, pointAt must run: it sets the channel pointers to the
 * first unrendered frame and the counts that processSegment passes on. The pointer vectors' sizes
 * come from the resize calls.
 */
#include "AUProcessHelper.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The time stamp's sample time truncated, kept within +-2^53 (and 0 for NaN).
AUEventSampleTime cycleStart(const AudioTimeStamp* timestamp) {
    // A null timestamp or a NaN sample time puts the cycle at 0, and events are measured from
    // there.
    if (!timestamp || std::isnan(timestamp->mSampleTime))
        return 0;
    // Clamping keeps the integer conversion in range, and infinities land on ±2^53.
    constexpr double limit = 9007199254740992.0; // 2^53
    return AUEventSampleTime(std::clamp(timestamp->mSampleTime, -limit, limit));
}

} // namespace

void AUProcessHelper::processWithEvents(const AudioBufferList* inBufferList,
                                        AudioBufferList* outBufferList,
                                        const AudioTimeStamp* timestamp, AUAudioFrameCount frames,
                                        const AURenderEvent* events) {
    // An empty cycle renders nothing and applies none of its events.
    if (frames == 0)
        return;
    AUEventSampleTime now = cycleStart(timestamp);
    AUAudioFrameCount left = frames;
    while (events) {
        const AUEventSampleTime at = events->head.eventSampleTime;
        // gap = clamp(at - now, 0, left); now is within +-2^53, so now + left cannot overflow.
        AUAudioFrameCount gap = left;
        // With now 1000 and 512 frames left, an event at 1100 gives a gap of 100, one at 1600
        // gives all 512, and one at 900 gives 0.
        if (at <= now)
            gap = 0;
        else if (at < now + AUEventSampleTime(left))
            gap = AUAudioFrameCount(at - now);
        if (gap > 0) {
            // frames - left is the offset of the first unrendered frame. For example, 512 frames
            // with 412 left gives 100.
            pointAt(inBufferList, outBufferList, frames - left);
            processSegment(gap);
            now += gap;
            left -= gap;
        }
        // Once every frame is rendered, all remaining events are applied, including those past the
        // cycle's end. Otherwise only those due by now are applied. Each pass consumes at least
        // one event, so the loop ends.
        events = handleEvents(now, events, left == 0);
        // With every frame rendered, the trailing segment is skipped, so the kernel never runs on
        // zero frames.
        if (left == 0)
            return;
    }
    // The rest of the cycle after the last event, or the whole buffer from offset 0 when there
    // were no events.
    pointAt(inBufferList, outBufferList, frames - left);
    processSegment(left);
}

const AURenderEvent* AUProcessHelper::handleEvents(AUEventSampleTime now,
                                                   const AURenderEvent* event, bool all) {
    // The first event is always due here: the gap stopped at its time, or it was already at or
    // before now, or the cycle is over.
    do {
        if (event->head.eventType == AURenderEventParameter) {
            const AUParameterEvent& parameter = event->parameter;
            // The kernel clamps the value it stores, but the callback reports the event's raw
            // value.
            kernel.setParameter(parameter.parameterAddress, parameter.value);
            // The callback runs only when both the function and its context are set.
            if (kernel.parameterCallback && kernel.parameterCallbackContext)
                kernel.parameterCallback(kernel.parameterCallbackContext,
                                         parameter.parameterAddress, parameter.value);
        }
        // Ramps, MIDI and every other kind are skipped.
        event = event->head.next;
    } while (event && (all || event->head.eventSampleTime <= now));
    // Null once the list is exhausted, which ends the caller's loop.
    return event;
}

void AUProcessHelper::pointAt(const AudioBufferList* in, AudioBufferList* out,
                              AUAudioFrameCount offset) {
    // Inputs are bounded by the kernel's channel count, the pointer capacity and the host's
    // buffers. For example, 2 channels, 8 pointers and 1 buffer give 1.
    pointedInputs = std::uint32_t(
        std::min<std::size_t>({inputChannelCount, inputPointers.size(), in->mNumberBuffers}));
    for (std::uint32_t k = 0; k < pointedInputs; ++k)
        inputPointers[k] = static_cast<float*>(in->mBuffers[k].mData) + offset;
    // Outputs are bounded only by pointer capacity and the host's buffer count.
    pointedOutputs =
        std::uint32_t(std::min<std::size_t>(outputPointers.size(), out->mNumberBuffers));
    for (std::uint32_t k = 0; k < pointedOutputs; ++k)
        outputPointers[k] = static_cast<float*>(out->mBuffers[k].mData) + offset;
}

void AUProcessHelper::processSegment(AUAudioFrameCount frames) {
    // Entries past the pointed counts may be stale; the counts bound what the kernel reads.
    kernel.processSegment(inputPointers.data(), pointedInputs, outputPointers.data(),
                          pointedOutputs, frames);
}

} // namespace Engine
