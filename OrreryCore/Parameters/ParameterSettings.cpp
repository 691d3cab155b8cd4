/*
 * Keeps the ordered parameter list and connects it to the audio unit. The flow is setupParameters,
 * then configureAudioUnit, which builds the host tree from the list and seeds the kernel, then
 * setupParameterTreeListeners, which routes host writes back through setValue. setValue finds the
 * parameter by address, updates it and any dependents, and forwards finite values to the kernel.
 * paramsHash fingerprints the current mirrored values.
 */
#include "Parameters/ParameterSettings.h"

#include "Parameters/ParameterText.h"

#include <cmath>

namespace Orrery {

// Returns "Unknown" when the bundle is null, the key is absent, or the entry is not a string.
std::string ParameterSettings::shortVersion(const Bundle* bundle) {
    const PropertyListValue* entry =
        bundle ? bundle->object("CFBundleShortVersionString") : nullptr;
    if (entry && entry->string())
        return *entry->string();
    return "Unknown";
}

std::string ParameterSettings::pluginVersion() const {
    return shortVersion(Bundle::main().get());
}

void ParameterSettings::setupParameters(std::vector<std::shared_ptr<AudioParameter>> parameters) {
    // This replaces any earlier list. It must run before configureAudioUnit, which builds the tree
    // from whatever list it finds.
    list = std::move(parameters);
}

void ParameterSettings::configureAudioUnit(const std::shared_ptr<OrreryAudioUnit>& audioUnit) {
    // The unit is stored before the null check, so passing null still reaches setAudioUnit.
    setAudioUnit(audioUnit);
    if (!audioUnit)
        return;
    std::vector<std::shared_ptr<AUParameter>> children;
    children.reserve(list.size());
    for (const auto& parameter : list)
        children.push_back(parameter->auParameter);
    // The tree holds the parameters in list order. The kernel is then seeded with each mirror's
    // current value, which is its default unless it was already changed.
    audioUnit->setParameterTree(AUParameterTree::createTree(std::move(children)));
    for (const auto& parameter : list)
        audioUnit->setParameter(parameter->address, parameter->value.get());
}

std::int64_t ParameterSettings::paramsHash() const {
    // The fingerprint depends on list order and on what hashAdditionalValues adds. The seed
    // changes per process, so it is compared only within one run.
    Hasher hasher;
    for (const auto& parameter : list)
        hasher.combine(parameter->value.get());
    hashAdditionalValues(hasher);
    return hasher.finalize();
}

void ParameterSettings::setupParameterTreeListeners() {
    // Each step looks the unit and its tree up again, as a subclass may replace them.
    auto treeOfUnit = [this]() -> std::shared_ptr<AUParameterTree> {
        auto au = audioUnit();
        return au ? au->parameterTree() : nullptr;
    };
    if (auto tree = treeOfUnit()) {
        // A weak capture, so the tree's observer does not keep the settings object alive.
        std::weak_ptr<ParameterSettings> weakSelf = weak_from_this();
        tree->setImplementorValueObserver([weakSelf](AUParameter& parameter, AUValue value) {
            if (auto self = weakSelf.lock())
                self->setValue(value, parameter.address(), ParameterEditor::parameterObserver);
        });
    }
    if (auto tree = treeOfUnit())
        tree->setImplementorStringFromValueCallback(
            [](AUParameter& parameter, const AUValue* value) {
                return parameterText(parameter.valueStrings(), value);
            });
    if (auto tree = treeOfUnit())
        tree->setImplementorValueFromStringCallback(
            [](AUParameter&, const std::string& text) { return parameterValue(text); });
}

void ParameterSettings::setValue(AUValue value, AUParameterAddress address,
                                 ParameterEditor source) {
    // Only the first parameter with a matching address is updated. An unknown address updates no
    // parameter but still reaches the kernel below.
    for (const auto& parameter : list) {
        if (parameter->address != address)
            continue;
        // A NaN still reaches the parameter, which clamps it to its lower bound.
        parameter->setValue(value, source, ParameterEditorState::change);
        const auto& dependents = parameter->dependentParameterAddresses;
        if (dependents && !dependents->empty())
            updateDependentValues(address, value);
        break;
    }
    // The kernel clamps finite values itself; NaN or infinities must not reach it.
    if (!std::isfinite(value))
        return;
    if (auto au = audioUnit())
        au->setParameter(address, value);
}

} // namespace Orrery
