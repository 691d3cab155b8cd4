/*
 * Plays a clip in a loop through an effect unit in blocks of at most blockFrames, and counts every
 * frame rendered. start either opens an SDL device whose callback pulls the blocks, or falls back
 * to a thread that renders one block per block's worth of real time into nowhere. stop, which the
 * destructor also calls, clears the running flag, closes the device, joins the thread and shuts
 * down SDL audio, and it can run more than once. renderFor renders synchronously on the caller's
 * thread without starting either.
 */
#include "EditorPlayback.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace EmberfallHost {

using namespace EmberfallTools;

namespace {
// Whether the machine has anything SDL could play on: a sound card, or a sound
// server's socket. Without either, asking SDL only fills the terminal with the sound
// libraries' complaints.
bool soundOutputLikely() {
    namespace fs = std::filesystem;
    // With an error_code, filesystem errors do not throw; a path that cannot be checked counts as
    // absent.
    std::error_code ignored;
    if (fs::exists("/dev/snd", ignored) || std::getenv("PULSE_SERVER"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && (fs::exists(fs::path(runtime) / "pulse" / "native", ignored) ||
                       fs::exists(fs::path(runtime) / "pipewire-0", ignored));
}
} // namespace

// The channel count is read from the clip in the initializer list, before the body moves its
// channels into the renderer.
EditorPlayback::EditorPlayback(AUAudioUnit& unit, AudioClip clip)
    : sampleRate(clip.sampleRate), channels(std::uint32_t(clip.channels.size())),
      renderer(unit, channels, blockFrames) {
    renderer.input = std::move(clip.channels);
    renderer.loops = true;
}

EditorPlayback::~EditorPlayback() {
    stop();
}

AUAudioUnitStatus EditorPlayback::renderBlock(AUAudioFrameCount frames) {
    const AUAudioUnitStatus status = renderer.render(frames);
    // Relaxed ordering is enough, because the count is only a tally and guards no other data.
    rendered.fetch_add(frames, std::memory_order_relaxed);
    return status;
}

void EditorPlayback::deviceCallback(void* context, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<EditorPlayback*>(context);
    auto* out = reinterpret_cast<float*>(stream);
    // Bytes become frames of interleaved floats; for example, 4096 bytes of stereo give 4096 / (4
    // · 2) = 512 frames.
    AUAudioFrameCount left = AUAudioFrameCount(bytes / int(sizeof(float) * self->channels));
    while (left > 0) {
        // A device request larger than a block is split, so the unit never renders more than its
        // maximum frames at once.
        const AUAudioFrameCount frames = std::min(left, blockFrames);
        const bool ok = self->renderBlock(frames) == noErr;
        // Interleaved for the device: out[n · channels + k] = channel k, frame n.
        for (AUAudioFrameCount n = 0; n < frames; ++n)
            for (std::uint32_t k = 0; k < self->channels; ++k)
                out[n * self->channels + k] = ok ? self->renderer.output(k)[n] : 0.0f;
        out += std::size_t(frames) * self->channels;
        left -= frames;
    }
}

void EditorPlayback::renderNowhere() {
    using Clock = std::chrono::steady_clock;
    // One block's duration; next advances by this from a fixed start, so time spent rendering does
    // not make the pace drift.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(blockFrames / sampleRate));
    auto next = Clock::now();
    while (running.load(std::memory_order_acquire)) {
        renderBlock(blockFrames);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

void EditorPlayback::renderFor(double seconds) {
    // Whole blocks only: the loop runs until the summed block durations reach seconds, so it can
    // overshoot by up to one block.
    for (double done = 0; done < seconds; done += blockFrames / sampleRate)
        renderBlock(blockFrames);
}

EditorPlayback::Output EditorPlayback::start() {
    // Set before the device or thread starts, so the pacing loop sees true on its first check.
    running.store(true, std::memory_order_release);
    // The flag is set once SDL audio initialises, so stop undoes the init even when opening the
    // device then fails.
    if (soundOutputLikely() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audioSubsystem = true;
        SDL_AudioSpec want{};
        want.freq = int(sampleRate);
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels);
        want.samples = Uint16(blockFrames);
        want.callback = deviceCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // With no allowed changes, SDL converts to the requested format, so the callback can
        // always assume float samples at this rate and channel count.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device != 0) {
            SDL_PauseAudioDevice(device, 0);
            return Output::soundDevice;
        }
    }
    // Reached when no output seems present, SDL audio fails to initialise or no device opens.
    pacer = std::thread([this] { renderNowhere(); });
    return Output::nowhere;
}

void EditorPlayback::stop() {
    // Cleared first so the pacing loop ends; the device closes before the join and before the
    // subsystem quits.
    running.store(false, std::memory_order_release);
    if (device != 0) {
        SDL_CloseAudioDevice(device); // waits for a callback in progress
        device = 0;
    }
    if (pacer.joinable())
        pacer.join();
    if (audioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem = false;
    }
}

} // namespace EmberfallHost
