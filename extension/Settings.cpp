/*
 * Settings is the editor's view model: it creates the audio parameters from the definitions, and
 * once configureAudioUnit links it to an Emberfall unit it polls the kernel's meters on the main
 * run loop, tracks the chosen factory preset, keeps the delay type's two delay times in step and
 * checks a feed for a newer version. Values written from the editor or echoed from render pass
 * through asPlayed, so stored values match what the kernel plays. Most methods assert the main
 * thread. Callbacks hold weak pointers, so work queued for a destroyed Settings or unit is
 * skipped.
 */
#include "Settings.h"

#include "EmberfallAudioUnit.h"
#include "ParameterDefinitions.h"

#include "Dispatch/Dispatch.h"
#include "Foundation/Bundle.h"
#include "Foundation/RunLoop.h"
#include "Foundation/URLSession.h"
#include "Update/SimpleSparklerChecker.h"
#include "Update/VersionWeight.h"

#include <algorithm>
#include <cmath>

using namespace Orrery;
using namespace Engine;

namespace EmberfallExtension {

#ifndef EMBERFALL_UPDATE_HOST
// With an empty host, updateFeedURL() gives no URL.
#define EMBERFALL_UPDATE_HOST ""
#endif

namespace {

// The meters refresh at 60 Hz.
constexpr TimeInterval meterInterval = 1.0 / 60.0;
// If the kernel reports no new levels for 0.25 s, which is about fifteen ticks, the meters drop to
// zero.
constexpr TimeInterval meterTimeout = 0.25;
constexpr float defaultTempo = 120.0f;

// Empty value strings or dependents become absent optionals rather than empty lists.
std::shared_ptr<AudioParameter> createParameter(const ParameterDefinition& d) {
    std::optional<std::vector<std::string>> strings;
    if (!d.valueStrings.empty())
        strings = d.valueStrings;
    std::optional<std::vector<AUParameterAddress>> dependents;
    if (!d.dependents.empty())
        dependents = std::vector<AUParameterAddress>(d.dependents.begin(), d.dependents.end());
    return AudioParameter::create(
        d.address, d.identifier, d.name, static_cast<AudioUnitParameterUnit>(d.unit),
        ValueRange{d.minimum, d.maximum}, d.defaultValue,
        d.logarithmic ? ValueIncrement::logarithmic(d.midpoint) : ValueIncrement::linear(),
        std::move(strings), std::move(dependents));
}

// The division nearest to a time: the first of the smallest distance wins.
DelayNoteDivision nearestDivision(float ms, float tempo) {
    // The comparison is strict, so on a tie the earlier case keeps the lead. If every distance is
    // NaN, for example because ms is NaN, thirtySecond is returned.
    DelayNoteDivision best = DelayNoteDivision::thirtySecond;
    float bestDistance = INFINITY;
    for (DelayNoteDivision division : allCases<DelayNoteDivision>()) {
        const float distance = std::fabs(milliseconds(division, tempo) - ms);
        if (distance < bestDistance) {
            best = division;
            bestDistance = distance;
        }
    }
    return best;
}

// A value as the kernel plays it, within the parameter's range, so that the editor,
// the host's reading and a saved state all hold what is heard: for an indexed
// parameter the whole index the kernel takes (the delay type 1 when the value rounds
// to anything but 0, the model the integer part, the others rounded half away from
// zero), as the editor and the host's text name an index by its integer part; any
// other value clamped (the kernel would play a delay below the 1 ms the editor shows).
AUValue asPlayed(AUParameterAddress address, AUValue value) {
    // An address with no definition passes through unchanged. Examples: a delay type of 0.4 rounds
    // to 0 and 0.6 rounds to 1; -0.7 rounds to -1, which is not 0, so it also becomes 1; a model
    // of 2.9 truncates to 2; a shape of 2.5 rounds to 3. The clamp is applied after this.
    const ParameterDefinition* definition = parameterDefinition(address);
    if (!definition)
        return value;
    if (definition->unit == ParameterUnit::indexed) {
        if (address == ParameterAddress::delayType)
            return std::round(value) != 0 ? 1.0f : 0.0f;
        value = address == ParameterAddress::model ? std::trunc(value) : std::round(value);
    }
    return std::clamp(value, definition->minimum, definition->maximum);
}

// The feed is a few kilobytes: a download that is larger or slower than this is not
// an update feed. HTTPS only (the session's default).
Settings::FeedDownload defaultFeedDownload() {
    // 20-second timeout and a 1 MiB body cap. The returned function captures the session, which
    // keeps the session alive as long as the function exists; any failed result yields nullopt.
    URLSessionConfiguration configuration;
    configuration.timeoutInterval = 20;
    configuration.maximumBodySize = std::size_t{1} << 20;
    configuration.allowsInsecureHTTP = false;
    auto session = URLSession::withConfiguration(configuration);
    return [session](const URL& url) -> std::optional<Data> {
        URLSessionResult result = session->data(url);
        if (!result.ok())
            return std::nullopt;
        return std::move(result.data);
    };
}

} // namespace

std::shared_ptr<Settings> Settings::create() {
    Runtime::assertMainThread("Settings::create");
    // Creation is on the main thread. The object is owned by a shared_ptr because later methods
    // call shared_from_this.
    return std::shared_ptr<Settings>(new Settings());
}

// lastDelayType starts at the Default preset's type, so a later report of that same type causes no
// conversion.
Settings::Settings()
    : factoryPresets(allFactoryPresets()), lastMeterDate(RunLoop::main().now()),
      lastDelayType(defaultFactoryPreset().delayType) {
    // Holds nullopt if the Default preset's id is not found in the list.
    currentPresetIndex.set(indexOfPreset(defaultFactoryPreset().id()));
    // Created in definition order...
    for (const ParameterDefinition& definition : parameterDefinitions())
        parametersByAddress[definition.address] = createParameter(definition);
    // ...listed in configuration order, the delay type first.
    std::vector<std::shared_ptr<AudioParameter>> list;
    // Each identifier comes from the same definitions list, so the lookup finds a definition.
    for (std::string_view identifier : parameterConfigurationOrder())
        list.push_back(parameterAt(parameterDefinition(identifier)->address));
    setupParameters(std::move(list));
}

Settings::~Settings() {
    // Stops the run loop from firing the meter timer after destruction.
    if (poll)
        poll->invalidate();
}

std::shared_ptr<AudioParameter> Settings::parameterAt(AUParameterAddress address) const {
    // An address beyond the table yields nullptr instead of indexing out of bounds.
    return address < parametersByAddress.size() ? parametersByAddress[address] : nullptr;
}

std::string Settings::pluginVersion() const {
    // The address of a static in this binary locates the bundle that contains this code.
    static const char anchor = 0;
    return shortVersion(Bundle::containing(&anchor).get());
}

void Settings::configureAudioUnit(const std::shared_ptr<OrreryAudioUnit>& audioUnit) {
    Runtime::assertMainThread("Settings::configureAudioUnit");
    ParameterSettings::configureAudioUnit(audioUnit);
    // The base configuration applies to any unit; the wiring below is only for an
    // EmberfallAudioUnit.
    auto emberfall = std::dynamic_pointer_cast<EmberfallAudioUnit>(audioUnit);
    if (!emberfall)
        return;
    unit = emberfall;
    std::weak_ptr<Settings> weakSelf = std::static_pointer_cast<Settings>(shared_from_this());

    // Later preset id changes from the unit are forwarded here, and the current id is read right
    // away so the selection starts in step.
    emberfall->setOnPresetIdUpdate([weakSelf](const std::string& id) {
        if (auto self = weakSelf.lock())
            self->selectPresetById(id);
    });
    selectPresetById(emberfall->currentPresetId());

    // A second configuration replaces the earlier timer instead of adding another one.
    if (poll)
        poll->invalidate();
    poll = Timer::withInterval(meterInterval, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock())
            self->updateMeters();
    });
    RunLoop::main().add(poll, RunLoop::Mode::common);

    if (auto tree = emberfall->parameterTree()) {
        std::weak_ptr<EmberfallAudioUnit> weakUnit = emberfall;
        // When the host reads a parameter, its value comes from the kernel, passed through
        // asPlayed. If the unit is gone, the parameter's minimum is returned; an address beyond
        // the catalogue returns 0.
        tree->setImplementorValueProvider([weakUnit](AUParameter& parameter) -> AUValue {
            auto owner = weakUnit.lock();
            if (!owner)
                return parameter.minValue();
            if (parameter.address() >= parameterCount)
                return 0;
            return asPlayed(parameter.address(),
                            owner->dspKernel().getParameter(parameter.address()));
        });
    }
    checkForUpdate();
}

// Uses the kernel's live value while the unit exists, and otherwise the parameter's stored value.
float Settings::currentValue(const std::shared_ptr<AudioParameter>& parameter) const {
    if (auto owner = unit.lock())
        return owner->dspKernel().getParameter(parameter->address);
    return parameter->value.get();
}

// Only the delay type has dependents. A value that is no case, or the same type as last time,
// changes nothing. The exchange records the new type even when a state restore then skips the
// conversion, so later changes are compared against the restored type.
void Settings::updateDependentValues(AUParameterAddress address, AUValue value) {
    if (address != ParameterAddress::delayType)
        return;
    const std::optional<DelayTimeType> type = fromRawValue<DelayTimeType>(value);
    if (!type || lastDelayType.exchange(*type) == *type)
        return;
    auto owner = unit.lock();
    // A restored state carries its own delay times: keep them.
    if (owner && owner->isRestoringState())
        return;
    // For example, a host tempo of 0 or NaN becomes 120.
    const float hostTempo = owner ? float(owner->dspKernel().hostTempo) : 0.0f;
    // As the kernel takes it: a tempo that is no finite number above 0 counts as 120.
    const float tempo = std::isfinite(hostTempo) && hostTempo > 0 ? hostTempo : defaultTempo;
    // Switching to note picks the division nearest to the current ms time. Switching to ms writes
    // the current division's time, using a quarter if the note value is no case.
    if (*type == DelayTimeType::note) {
        const DelayNoteDivision division = nearestDivision(currentValue(delayMs), tempo);
        delayNote->setValue(rawValue(division), ParameterEditor::ui, ParameterEditorState::change);
    } else {
        const DelayNoteDivision division = fromRawValue<DelayNoteDivision>(currentValue(delayNote))
                                               .value_or(DelayNoteDivision::quarter);
        delayMs->setValue(milliseconds(division, tempo), ParameterEditor::ui,
                          ParameterEditorState::change);
    }
}

// A non-finite value is dropped rather than clamped.
void Settings::setValue(AUValue value, AUParameterAddress address, ParameterEditor source) {
    if (!std::isfinite(value))
        return;
    ParameterSettings::setValue(asPlayed(address, value), address, source);
}

// Values echoed from render are stored with the parameter-observer source. Only a parameter with
// dependents, which here is the delay type, converts the delay times.
void Settings::applyRenderEcho(AUParameterAddress address, AUValue value) {
    Runtime::assertMainThread("Settings::applyRenderEcho");
    auto parameter = parameterAt(address);
    if (!parameter)
        return;
    value = asPlayed(address, value);
    parameter->setValue(value, ParameterEditor::parameterObserver, ParameterEditorState::change);
    const auto& dependents = parameter->dependentParameterAddresses;
    if (dependents && !dependents->empty())
        updateDependentValues(address, value);
}

// The negated comparison also sends NaN to 0. Between -60 and 0 dB the level is linear: -30 dB
// gives 50 and -15 dB gives 75; anything at or above 0 dB gives 100.
double Settings::meterLevel(double decibels) {
    if (!(decibels > -60.0))
        return 0.0;
    return std::clamp((std::min(decibels, 0.0) + 60.0) / 60.0 * 100.0, 0.0, 100.0);
}

void Settings::updateMeters() {
    Runtime::assertMainThread("Settings::updateMeters");
    auto owner = unit.lock();
    if (!owner)
        return;
    // Echoes are drained on every tick, even when the meters have no new levels.
    owner->drainParameterEchoes();
    DSPKernel& kernel = owner->dspKernel();
    // Resetting the count to 0 means each kernel update is consumed once.
    const std::uint32_t updated = kernel.metersUpdated.exchange(0, std::memory_order_acq_rel);
    const TimeInterval now = RunLoop::main().now();
    Observed<double>* const meters[] = {&inLevelL, &inLevelR, &outLevelL, &outLevelR,
                                        &inHoldL,  &inHoldR,  &outHoldL,  &outHoldR};
    if (updated != 0) {
        lastMeterDate = now;
        // These values pair by position with meters above: input level, output level, input hold
        // and output hold, each as left then right.
        const float decibels[] = {kernel.inLevelDb[0],  kernel.inLevelDb[1], kernel.outLevelDb[0],
                                  kernel.outLevelDb[1], kernel.inHoldDb[0],  kernel.inHoldDb[1],
                                  kernel.outHoldDb[0],  kernel.outHoldDb[1]};
        for (std::size_t i = 0; i < std::size(meters); ++i)
            meters[i]->set(meterLevel(decibels[i]));
        isMeterStereo.set(kernel.meterIsStereo != 0);
    } else if (now - lastMeterDate > meterTimeout) {
        for (auto* meter : meters)
            meter->set(0.0);
    }
}

// Linear search by id; an unknown id gives nullopt.
std::optional<int> Settings::indexOfPreset(const std::string& id) const {
    for (std::size_t i = 0; i < factoryPresets.size(); ++i)
        if (factoryPresets[i].id() == id)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<FactoryPreset> Settings::currentPreset() const {
    const std::optional<int> index = currentPresetIndex.get();
    // An absent or out-of-range index means no current preset.
    if (!index || *index < 0 || *index >= static_cast<int>(factoryPresets.size()))
        return std::nullopt;
    return factoryPresets[static_cast<std::size_t>(*index)];
}

bool Settings::isPresetModified() const {
    // While a preset's writes are still in flight, partial values would falsely look modified.
    if (isApplyingPreset.get())
        return false;
    const std::optional<FactoryPreset> preset = currentPreset();
    if (!preset)
        return false;
    // Values are compared exactly, so any change, however small, counts as a modification.
    return !holdsPreset(
        *preset, [this](AUParameterAddress address) { return parameterAt(address)->value.get(); });
}

void Settings::selectPresetById(const std::string& id) {
    Runtime::assertMainThread("Settings::selectPresetById");
    // An empty id selects Default; an unknown id leaves no preset selected.
    currentPresetIndex.set(indexOfPreset(id.empty() ? defaultFactoryPreset().id() : id));
}

void Settings::applyFactoryPreset(const FactoryPreset& preset) {
    Runtime::assertMainThread("Settings::applyFactoryPreset");
    // The index and the unit's saved id are set before the writes, so the selection is already in
    // place when the writes happen.
    currentPresetIndex.set(indexOfPreset(preset.id()));
    if (auto owner = unit.lock())
        owner->setCurrentPresetId(preset.id());
    isApplyingPreset.set(true);
    for (const PresetParameterWrite& write : presetParameterWrites(preset))
        parameterAt(write.address)
            ->setValue(write.value, ParameterEditor::ui, ParameterEditorState::change);
    // Queued behind the parameters' mirror updates.
    std::weak_ptr<Settings> weakSelf = std::static_pointer_cast<Settings>(shared_from_this());
    // An async block on the main queue runs after work already queued there, so the flag clears
    // only after those updates.
    DispatchQueue::main().async([weakSelf] {
        if (auto self = weakSelf.lock())
            self->isApplyingPreset.set(false);
    });
}

void Settings::selectNextPreset() {
    Runtime::assertMainThread("Settings::selectNextPreset");
    const int n = static_cast<int>(factoryPresets.size());
    if (n == 0)
        return;
    // With no current preset, -1 + 1 selects index 0. From the last preset, the modulo wraps to 0;
    // with 61 presets, index 60 goes to 0.
    const int index = (currentPresetIndex.get().value_or(-1) + 1) % n;
    applyFactoryPreset(factoryPresets[static_cast<std::size_t>(index)]);
}

void Settings::selectPreviousPreset() {
    Runtime::assertMainThread("Settings::selectPreviousPreset");
    const int n = static_cast<int>(factoryPresets.size());
    if (n == 0)
        return;
    // With no current preset, 0 - 1 + n selects the last preset, and index 0 wraps to n - 1.
    const int index = (currentPresetIndex.get().value_or(0) - 1 + n) % n;
    applyFactoryPreset(factoryPresets[static_cast<std::size_t>(index)]);
}

std::optional<URL> Settings::updateFeedURL() {
    return updateFeedURL(EMBERFALL_UPDATE_HOST);
}

std::optional<URL> Settings::updateFeedURL(const std::string& host) {
    if (host.empty())
        return std::nullopt;
    // Builds an HTTPS URL on a fixed path under the given host.
    return URL::string("https://" + host + "/emberfall/emberfall.xml");
}

void Settings::checkForUpdate() {
    // With no feed URL, no check runs.
    const std::optional<URL> feed = feedURL;
    if (!feed)
        return;
    const std::string running = pluginVersion();
    // A build that does not know its own version cannot be behind.
    if (running == "Unknown")
        return;
    // An injected download function is used when set; otherwise the session-backed default is
    // used.
    FeedDownload download = feedDownload ? feedDownload : defaultFeedDownload();
    std::weak_ptr<Settings> weakSelf = std::static_pointer_cast<Settings>(shared_from_this());
    // The download and parsing run off the main thread. Only a strictly newer version is
    // published, and it is set back on the main queue; an equal or older version, or a failed
    // download, publishes nothing.
    Task::detached([weakSelf, download, url = *feed, running] {
        std::optional<Data> data = download(url);
        if (!data)
            return;
        auto checker = make<SimpleSparklerChecker>();
        checker->parse(*data);
        std::optional<std::string> latest = checker->latestVersion();
        if (!latest || convertVersionToWeight(running) >= convertVersionToWeight(*latest))
            return;
        DispatchQueue::main().async([weakSelf, details = UpdateAvailableDetails{*latest}] {
            if (auto self = weakSelf.lock())
                self->updateDetails.set(details);
        });
    });
}

} // namespace EmberfallExtension
