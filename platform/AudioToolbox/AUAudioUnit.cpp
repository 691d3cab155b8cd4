/*
 * Supplies the base audio unit's behaviour: checking a saved state's identity, initialising,
 * sizing and freeing render resources, saving and restoring parameter values, and rendering.
 * Parameter events take one path. The schedule block appends them to the fixed pending pool,
 * render moves those due in the cycle into cycleEvents, sorts their indices in cycleOrder, links
 * them in time order and hands the first to the subclass's internal block. allocateRenderResources
 * must run before any of this: until it does, render returns kAudioUnitErr_Uninitialized and
 * schedule drops every event, because the pool is empty. fullState and setFullState share one
 * clamping rule, so saving what was restored gives the same values.
 */
#include "AudioToolbox/AUAudioUnit.h"

#include <algorithm>
#include <cmath>

namespace {

// The fewest events the pool holds, whatever the block and the parameters.
constexpr std::size_t minimumScheduledEvents = 512;

// These keys are written by fullState and read by namesAnotherComponent and setFullState, so
// renaming one makes earlier saved states unreadable.
const char* const typeKey = "type";
const char* const subtypeKey = "subtype";
const char* const manufacturerKey = "manufacturer";
const char* const parametersKey = "parameters";

} // namespace

// A state names another component when it carries an identity that differs.
bool AUAudioUnit::namesAnotherComponent(const PropertyListDictionary& state) const {
    const std::pair<const char*, OSType> identity[] = {
        {typeKey, description.componentType},
        {subtypeKey, description.componentSubType},
        {manufacturerKey, description.componentManufacturer},
    };
    for (const auto& [key, code] : identity) {
        auto entry = state.find(key);
        // A missing key counts as no difference: a state carrying only a matching "type" still
        // names this component.
        if (entry == state.end())
            continue;
        // A code is a number however it was written: a host that keeps every number
        // as a real still names this component.
        std::optional<double> saved = entry->second.number();
        // A value that is not a number, such as a string, counts as another component.
        if (!saved || *saved != static_cast<double>(code))
            return true;
    }
    return false;
}

// Unpacks the code high byte first: 0x61626364 gives "abcd".
std::string fourCharString(OSType code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (8 * (3 - i))) & 0xff);
    return text;
}

std::shared_ptr<AUAudioUnitBusArray>
AUAudioUnitBusArray::create(const std::shared_ptr<AUAudioUnit>& owner, AUAudioUnitBusType busType,
                            std::vector<std::shared_ptr<AUAudioUnitBus>> busses) {
    // The owner is held weakly, so the array does not keep its unit alive, and ownerAudioUnit
    // returns null once the unit is gone.
    return make<AUAudioUnitBusArray>(std::weak_ptr<AUAudioUnit>(owner), busType, std::move(busses));
}

std::optional<AUError> AUAudioUnit::initialize(AudioComponentInstantiationOptions) {
    // A zero subtype is allowed; only a zero type or manufacturer is refused.
    if (description.componentType == 0 || description.componentManufacturer == 0)
        return AUError{kAudioComponentErr_InstanceInvalidated,
                       "the component description names no component"};
    return std::nullopt;
}

std::shared_ptr<AUAudioUnitBusArray> AUAudioUnit::inputBusses() const {
    // Each call builds a new empty array with no owner; a subclass overrides this to expose its
    // busses.
    return make<AUAudioUnitBusArray>(std::weak_ptr<AUAudioUnit>(), AUAudioUnitBusType::input,
                                     std::vector<std::shared_ptr<AUAudioUnitBus>>{});
}

std::shared_ptr<AUAudioUnitBusArray> AUAudioUnit::outputBusses() const {
    return make<AUAudioUnitBusArray>(std::weak_ptr<AUAudioUnit>(), AUAudioUnitBusType::output,
                                     std::vector<std::shared_ptr<AUAudioUnitBus>>{});
}

void AUAudioUnit::setMaximumFramesToRender(AUAudioFrameCount frames) {
    // Ignored while allocated, because the pool's capacity was computed from the value in force at
    // allocation.
    if (!renderResourcesAllocated())
        maxFrames = frames;
}

std::optional<AUError> AUAudioUnit::allocateRenderResources() {
    for (const auto& busses : {inputBusses(), outputBusses()}) {
        for (std::size_t i = 0; busses && i < busses->count(); ++i) {
            const auto& format = (*busses)[i]->format();
            // The negated comparison also refuses a NaN sample rate.
            if (!format || format->channelCount() == 0 || !(format->sampleRate() > 0))
                return AUError{kAudioUnitErr_FormatNotSupported, "a bus has no usable format"};
        }
    }
    // Room for an event on every frame of the largest cycle for every parameter: the
    // densest automation a host sends, and no event of a render call is dropped.
    const std::size_t parameters = tree ? tree->allParameters().size() : 0;
    // For example, 512 frames and 3 parameters give 1536 events, while 100 frames and 2 parameters
    // give 200, raised to 512. No parameters count as one.
    const std::size_t capacity =
        std::max(minimumScheduledEvents,
                 std::size_t(maximumFramesToRender()) * std::max<std::size_t>(1, parameters));
    // All three buffers get the same capacity, so render's taken count, bounded by pendingCount,
    // always indexes inside cycleEvents and cycleOrder. Allocating here keeps render itself free
    // of allocation.
    pending.assign(capacity, Scheduled{});
    pendingCount = 0;
    cycleEvents.assign(capacity, AURenderEvent{});
    cycleOrder.assign(capacity, 0);
    // The release store, paired with the acquire load in renderResourcesAllocated, makes the sized
    // buffers visible to a thread that sees the flag set.
    allocated.store(true, std::memory_order_release);
    return std::nullopt;
}

void AUAudioUnit::deallocateRenderResources() {
    allocated.store(false, std::memory_order_release);
    // With the pool emptied, schedule drops every event until the next allocation.
    pending.clear();
    pendingCount = 0;
    cycleEvents.clear();
    cycleOrder.clear();
}

std::optional<PropertyListDictionary> AUAudioUnit::fullState() const {
    if (!tree)
        return std::nullopt;
    // Each value as setFullState restores it (clamped to the range), so a saved state
    // restored and saved again gives the same state, whatever a host wrote before.
    // A value that is not a finite number, which restoring would skip, is not saved.
    PropertyListDictionary values;
    for (const auto& parameter : tree->children()) {
        const double value = parameter->value();
        if (std::isfinite(value))
            values[parameter->identifier()] =
                std::clamp(value, double(parameter->minValue()), double(parameter->maxValue()));
    }
    // The codes are stored as integers, and namesAnotherComponent compares them as doubles, which
    // hold any 32-bit code exactly.
    return PropertyListDictionary{
        {typeKey, static_cast<std::int64_t>(description.componentType)},
        {subtypeKey, static_cast<std::int64_t>(description.componentSubType)},
        {manufacturerKey, static_cast<std::int64_t>(description.componentManufacturer)},
        {parametersKey, std::move(values)},
    };
}

void AUAudioUnit::setFullState(const std::optional<PropertyListDictionary>& state) {
    // Each refusal is silent: nothing is written and no error is reported.
    if (!state || !tree || namesAnotherComponent(*state))
        return;
    auto entry = state->find(parametersKey);
    if (entry == state->end() || !entry->second.dictionary())
        return;
    const PropertyListDictionary& values = *entry->second.dictionary();
    for (const auto& parameter : tree->children()) {
        auto saved = values.find(parameter->identifier());
        if (saved == values.end())
            continue;
        std::optional<double> number = saved->second.number();
        // A parameter with no usable saved value keeps its current value.
        if (!number || !std::isfinite(*number))
            continue;
        const double clamped =
            std::clamp(*number, double(parameter->minValue()), double(parameter->maxValue()));
        // With a range of 0 to 1, a saved 1.5 is written as 1.
        parameter->setValue(static_cast<AUValue>(clamped));
    }
}

AURenderBlock AUAudioUnit::renderBlock() {
    // The block captures this unit by raw pointer, so the unit must outlive every block it hands
    // out.
    return [this, internal = internalRenderBlock()](
               AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timestamp,
               AUAudioFrameCount frameCount, NSInteger outputBusNumber, AudioBufferList* outputData,
               const AURenderPullInputBlock& pullInputBlock) {
        return render(internal, actionFlags, timestamp, frameCount, outputBusNumber, outputData,
                      pullInputBlock);
    };
}

AUScheduleParameterBlock AUAudioUnit::scheduleParameterBlock() {
    return [this](AUEventSampleTime time, AUAudioFrameCount ramp, AUParameterAddress address,
                  AUValue value) {
        schedule({time, ramp, address, value});
    };
}

void AUAudioUnit::schedule(const Scheduled& event) {
    // Events past the pool's capacity are dropped silently, which keeps pendingCount no larger
    // than pending.size().
    if (pendingCount < pending.size())
        pending[pendingCount++] = event;
}

AUAudioUnitStatus AUAudioUnit::render(const AUInternalRenderBlock& internal,
                                      AudioUnitRenderActionFlags* actionFlags,
                                      const AudioTimeStamp* timestamp, AUAudioFrameCount frameCount,
                                      NSInteger outputBusNumber, AudioBufferList* outputData,
                                      const AURenderPullInputBlock& pullInputBlock) {
    if (!renderResourcesAllocated() || !internal)
        return kAudioUnitErr_Uninitialized;
    // A null timestamp is treated as sample time 0.
    const AUEventSampleTime start =
        timestamp ? static_cast<AUEventSampleTime>(timestamp->mSampleTime) : 0;
    const AUEventSampleTime end = start + frameCount;

    // Take this cycle's events out of the pool, keeping the later ones.
    std::size_t taken = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pendingCount; ++i) {
        const Scheduled& event = pending[i];
        const AUEventSampleTime time =
            event.time == AUEventSampleTimeImmediate ? start : event.time;
        // With start 1000 and 256 frames, end is 1256: an event at 1256 stays for the next cycle
        // and one at 1255 is taken. Events timed before start are taken too, with their past time.
        // Kept events are compacted to the front in their original order.
        if (time >= end) {
            pending[kept++] = event;
            continue;
        }
        AURenderEvent& rendered = cycleEvents[taken];
        // Resetting the slot clears the next pointer left over from an earlier cycle.
        rendered = AURenderEvent{};
        rendered.parameter.eventSampleTime = time;
        rendered.parameter.eventType =
            event.ramp > 0 ? AURenderEventParameterRamp : AURenderEventParameter;
        rendered.parameter.rampDurationSampleFrames = event.ramp;
        rendered.parameter.parameterAddress = event.address;
        rendered.parameter.value = event.value;
        cycleOrder[taken] = std::uint32_t(taken);
        ++taken;
    }
    pendingCount = kept;
    // Link them in time order; equal times keep the order they were scheduled in. The
    // sort is in place (no allocation) and n log n however the host ordered them.
    const auto earlier = [this](std::uint32_t a, std::uint32_t b) {
        const AUEventSampleTime ta = cycleEvents[a].head.eventSampleTime;
        const AUEventSampleTime tb = cycleEvents[b].head.eventSampleTime;
        // Breaking ties on the index makes std::sort stable without std::stable_sort, which may
        // allocate.
        return ta < tb || (ta == tb && a < b);
    };
    const auto order = cycleOrder.begin();
    // Events scheduled in time order skip the sort entirely.
    if (!std::is_sorted(order, order + std::ptrdiff_t(taken), earlier))
        std::sort(order, order + std::ptrdiff_t(taken), earlier);
    for (std::size_t i = 0; i < taken; ++i)
        cycleEvents[cycleOrder[i]].head.next =
            i + 1 < taken ? &cycleEvents[cycleOrder[i + 1]] : nullptr;

    // The subclass receives a null event list when nothing is due in this cycle.
    return internal(actionFlags, timestamp, frameCount, outputBusNumber, outputData,
                    taken > 0 ? &cycleEvents[cycleOrder[0]] : nullptr, pullInputBlock);
}
