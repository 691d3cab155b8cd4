/*
 * Keeps the unit's input bus and a PCM buffer in the bus's format, and rebuilds the buffer list
 * that is handed to the host's pull block. The calls go in order: init makes the bus and drops any
 * old buffer, allocateRenderResources sizes the buffer, and prepareInputBufferList refreshes the
 * list before each pull.
 */
#include "BufferedInputBus.h"

#include <algorithm>

namespace Engine {

void BufferedInputBus::init(std::shared_ptr<AVAudioFormat> format, std::string name) {
    // The old buffer and both list pointers are dropped first, so nothing refers to memory in a
    // format the new bus may not share.
    pcmBuffer.reset();
    audioBufferList = nullptr;
    mutableAudioBufferList = nullptr;
    maxFrames = 0;
    bus = AUAudioUnitBus::create(std::move(format));
    if (bus)
        bus->setName(std::move(name));
}

void BufferedInputBus::allocateRenderResources(AUAudioFrameCount frameCapacity) {
    maxFrames = frameCapacity;
    // Without a bus there is no buffer, and prepareInputBufferList then does nothing.
    pcmBuffer = bus ? AVAudioPCMBuffer::create(bus->format(), frameCapacity) : nullptr;
    audioBufferList = pcmBuffer ? pcmBuffer->audioBufferList() : nullptr;
    mutableAudioBufferList = pcmBuffer ? pcmBuffer->mutableAudioBufferList() : nullptr;
}

void BufferedInputBus::prepareInputBufferList(AUAudioFrameCount frames) {
    if (!audioBufferList || !mutableAudioBufferList)
        return;
    // Clamped to the capacity. For example, maxFrames 512 and a request for 1024 give 512 frames,
    // or 2048 bytes per buffer.
    const AUAudioFrameCount n = std::min(maxFrames, frames);
    mutableAudioBufferList->mNumberBuffers = audioBufferList->mNumberBuffers;
    for (std::uint32_t k = 0; k < audioBufferList->mNumberBuffers; ++k) {
        mutableAudioBufferList->mBuffers[k].mNumberChannels =
            audioBufferList->mBuffers[k].mNumberChannels;
        mutableAudioBufferList->mBuffers[k].mData = audioBufferList->mBuffers[k].mData;
        // The byte size assumes 4-byte float samples.
        mutableAudioBufferList->mBuffers[k].mDataByteSize = n * sizeof(float);
    }
}

} // namespace Engine
