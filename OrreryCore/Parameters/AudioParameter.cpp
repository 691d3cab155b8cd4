/*
 * Implements the parameter model. Construction creates the host-visible parameter with flags
 * derived from the unit and optional lists. setValue clamps the value and drops repeated changes.
 * It writes to the host parameter only for user-interface edits and always queues the mirror
 * update on the main queue. The unit-based helpers apply the cents scaling in one place.
 */
#include "Parameters/AudioParameter.h"

#include "AudioToolbox/HostTime.h"
#include "Dispatch/Dispatch.h"

#include <cmath>

namespace Orrery {

std::string displayableSuffix(AudioUnitParameterUnit unit) {
    switch (unit) {
    case AudioUnitParameterUnit::percent:
        return "%";
    case AudioUnitParameterUnit::hertz:
        return "Hz";
    case AudioUnitParameterUnit::decibels:
        return "dB";
    case AudioUnitParameterUnit::milliseconds:
        // Milliseconds are shown with this upper-case suffix; any unit not listed here gets an
        // empty suffix.
        return "MS";
    default:
        return "";
    }
}

AudioUnitParameterOptions
AudioParameter::flagsFor(AudioUnitParameterUnit units,
                         const std::optional<std::vector<std::string>>& valueStrings,
                         const std::optional<std::vector<AUParameterAddress>>& dependents) {
    using namespace AudioUnitParameterFlag;
    // Every parameter is readable and writable. Dependents add the meta and clump flags, a
    // non-empty value-string list adds string values, and decibels, linear gain and absolute cents
    // add ramping. An empty optional list adds nothing, the same as a missing one.
    AudioUnitParameterOptions flags = isReadable | isWritable;
    if (dependents && !dependents->empty())
        flags |= isGlobalMeta | hasClump;
    if (valueStrings && !valueStrings->empty())
        flags |= AudioUnitParameterFlag::valuesHaveStrings;
    if (units == AudioUnitParameterUnit::decibels || units == AudioUnitParameterUnit::linearGain ||
        units == AudioUnitParameterUnit::absoluteCents)
        flags |= canRamp;
    return flags;
}

// The initialiser reads identifier, name and the two lists through this-> because the arguments
// were already moved into the members. This works only because those members are declared before
// auParameter, so they are initialised first.
AudioParameter::AudioParameter(
    AUParameterAddress address, std::string identifier, std::string name,
    AudioUnitParameterUnit units, ValueRange valueRange, float defaultValue,
    ValueIncrement valueIncrement, std::optional<std::vector<std::string>> valueStrings,
    std::optional<std::vector<AUParameterAddress>> dependentParameterAddresses)
    : address(address), identifier(std::move(identifier)), name(std::move(name)), units(units),
      valueRange(valueRange), defaultValue(defaultValue), valueIncrement(valueIncrement),
      valueStrings(std::move(valueStrings)),
      dependentParameterAddresses(std::move(dependentParameterAddresses)),
      auParameter(AUParameterTree::createParameter(
          this->identifier, this->name, address, valueRange.lowerBound, valueRange.upperBound,
          units, Orrery::displayableSuffix(units),
          flagsFor(units, this->valueStrings, this->dependentParameterAddresses),
          this->valueStrings, this->dependentParameterAddresses)),
      value(defaultValue), lastPassedValue(defaultValue) {
    auParameter->setValue(defaultValue);
}

std::shared_ptr<AudioParameter>
AudioParameter::create(AUParameterAddress address, std::string identifier, std::string name,
                       AudioUnitParameterUnit units, ValueRange valueRange, float defaultValue,
                       ValueIncrement valueIncrement,
                       std::optional<std::vector<std::string>> valueStrings,
                       std::optional<std::vector<AUParameterAddress>> dependentParameterAddresses) {
    return std::shared_ptr<AudioParameter>(new AudioParameter(
        address, std::move(identifier), std::move(name), units, valueRange, defaultValue,
        valueIncrement, std::move(valueStrings), std::move(dependentParameterAddresses)));
}

// Zero-width range: every value set on it clamps to 0.
std::shared_ptr<AudioParameter> AudioParameter::dummyParam() {
    return create(0, "", "", AudioUnitParameterUnit::customUnit, {0, 0}, 0,
                  ValueIncrement::linear());
}

void AudioParameter::setValue(float newValue, ParameterEditor source, ParameterEditorState state) {
    // v = min(max(newValue, lower), upper); NaN has no order, so it gets the lower bound.
    const float v = std::isnan(newValue) ? valueRange.lowerBound
                                         : std::min(std::max(newValue, valueRange.lowerBound),
                                                    valueRange.upperBound);
    // Two successive change calls with 0.5 pass only the first one. Begin and end are never
    // filtered, so a gesture's framing events always reach the host.
    if (state == ParameterEditorState::change && v == lastPassedValue.load())
        return;
    // This is stored before the host write and the queued task, so a concurrent duplicate arriving
    // now is already filtered.
    lastPassedValue.store(v);

    // Writes from any other source, such as the tree's observer, are not written back to the host
    // parameter.
    if (source == ParameterEditor::ui)
        auParameter->setValue(v, nullptr, AudioGetCurrentHostTime(), automationEventType(state));

    // shared_from_this requires shared_ptr ownership, which create guarantees. The captured
    // pointer keeps the parameter alive until the task runs.
    DispatchQueue::main().async([self = shared_from_this(), v, source] {
        if (self->isBeingInteractivelyEdited.get() && source != ParameterEditor::ui)
            return; // do not move a control under the user's hand
        self->value.set(v);
    });
}

// Absolute cents are shown in hundreds, so a value of 1200 displays as 12.
float AudioParameter::displayableValue() const {
    return units == AudioUnitParameterUnit::absoluteCents ? value.get() / 100.0f : value.get();
}

std::string AudioParameter::displayableSuffix() const {
    return Orrery::displayableSuffix(units);
}

// This is the reciprocal of displayScaleFactor, so a value scaled for saving and then for display
// returns to its stored units.
float AudioParameter::saveScaleFactor() const {
    return units == AudioUnitParameterUnit::absoluteCents ? 0.01f : 1.0f;
}

float AudioParameter::displayScaleFactor() const {
    return units == AudioUnitParameterUnit::absoluteCents ? 100.0f : 1.0f;
}

bool AudioParameter::isIndexed() const {
    return units == AudioUnitParameterUnit::indexed;
}

} // namespace Orrery
