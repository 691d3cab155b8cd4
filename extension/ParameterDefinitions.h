#pragma once
// The effect's fourteen automatable parameters as data: the engine's catalogue rows
// (address, identifier, range, default) with what the editor and the host add to
// them: name, unit, value increment, value strings, dependents and the digits the
// editor shows. The editor's view model creates its parameters from this list. Built
// once on first use and read-only afterwards: callable on any thread.

#include "ParameterCatalogue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace EmberfallExtension {

// Raw values of the platform's parameter units that the effect uses.
namespace ParameterUnit {
inline constexpr std::uint32_t indexed = 1;
inline constexpr std::uint32_t percent = 3;
inline constexpr std::uint32_t hertz = 8;
inline constexpr std::uint32_t milliseconds = 24;
} // namespace ParameterUnit

struct ParameterDefinition {
    std::uint64_t address;
    std::string identifier;
    std::string name;
    std::uint32_t unit;
    float minimum;
    float maximum;
    float defaultValue;
    bool logarithmic;              // else linear travel
    std::optional<float> midpoint; // of a logarithmic travel
    std::vector<std::string> valueStrings;
    std::vector<std::uint64_t> dependents;
    // Digits after the point in the editor's dials and the host's text; -1 for the
    // indexed parameters, which show their value strings.
    int decimalPlaces;
};

// The fourteen parameters in creation order: mix, delayMs, delayNote, delayType,
// feedback, modDepth, modRate, lfoType, width, spread, lowCut, highCut, model, dirt.
const std::vector<ParameterDefinition>& parameterDefinitions();

// The order of the tree's children and of the first push into the kernel: creation
// order, except that a parameter with dependents (the delay type) comes first, so
// the kernel knows it before the two delay times.
const std::array<std::string_view, Engine::parameterCount>& parameterConfigurationOrder();

// Digits after the point with which the editor's dials show a parameter's value; -1
// for the indexed parameters, which show their value strings.
int editorDecimalPlaces(const ParameterDefinition& definition);

// The definition with this address or identifier; nullptr when there is none.
const ParameterDefinition* parameterDefinition(std::uint64_t address);
const ParameterDefinition* parameterDefinition(std::string_view identifier);

} // namespace EmberfallExtension
