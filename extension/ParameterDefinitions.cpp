/*
 * Builds the effect's parameter definitions once by joining each engine catalogue row with the
 * editor's name, unit, travel, decimal places, value strings and dependents. parameterDefinitions
 * keeps the built list in a function-local static, so every call returns the same vector.
 * parameterConfigurationOrder and the two parameterDefinition lookups read from that vector.
 * Static asserts tie each indexed parameter's catalogue range to its enumeration's case count at
 * compile time, and asserts in build check the finished list where assert is active.
 */
#include "ParameterDefinitions.h"

#include "DelayEnums.h"

#include <cassert>

namespace EmberfallExtension {

using namespace Engine;

namespace {

// The indexed parameters take one value per case of their enumeration.
template <class E> constexpr bool rangeCovers(std::uint64_t address) {
    // The range must start at 0 and end at the last case: an enumeration of four cases needs
    // minimum 0 and maximum 3.
    return catalogueRow(address).minimum == 0 &&
           catalogueRow(address).maximum + 1 == float(EnumCaseCount<E>::value);
}
static_assert(rangeCovers<DelayTimeType>(ParameterAddress::delayType));
static_assert(rangeCovers<DelayNoteDivision>(ParameterAddress::delayNote));
static_assert(rangeCovers<ModulationLFOType>(ParameterAddress::lfoType));
static_assert(rangeCovers<DelayModel>(ParameterAddress::model));

// How a value travels across its range: linear, or logarithmic with an optional midpoint that is
// passed on unchanged to the host's value increment.
struct Travel {
    bool logarithmic;
    std::optional<float> midpoint;
};
constexpr Travel linear{false, {}};
constexpr Travel logarithmic(std::optional<float> midpoint = {}) {
    return {true, midpoint};
}

// A catalogue row with what the editor and the host add to it (decimal places -1 for
// an indexed parameter).
ParameterDefinition define(std::uint64_t address, std::string name, std::uint32_t unit,
                           Travel travel, int decimalPlaces,
                           std::vector<std::string> valueStrings = {},
                           std::vector<std::uint64_t> dependents = {}) {
    const CatalogueRow& row = catalogueRow(address);
    return {address,
            std::string(row.identifier),
            std::move(name),
            unit,
            row.minimum,
            row.maximum,
            row.defaultValue,
            travel.logarithmic,
            travel.midpoint,
            std::move(valueStrings),
            std::move(dependents),
            decimalPlaces};
}

// "1/32" ... "1/2", then the same dotted ("1/32.") and as triplets ("1/32T"), in the
// order of the kernel's note divisions.
std::vector<std::string> noteDivisionNames() {
    // Rows form the outer loop and plain values the inner one, so a name's index is row × 5 +
    // plain. For example, index 8 is row 1 (".") with plain 3 ("1/4"), giving "1/4.". The static
    // asserts keep both lists the same length as the kernel's tables.
    const char* plain[] = {"1/32", "1/16", "1/8", "1/4", "1/2"};
    const char* rows[] = {"", ".", "T"};
    static_assert(std::size(plain) == std::size(NoteDivisions::plainBeats));
    static_assert(std::size(rows) == std::size(NoteDivisions::rowFactors));
    std::vector<std::string> names;
    for (const char* row : rows)
        for (const char* value : plain)
            names.push_back(std::string(value) + row);
    return names;
}

// The fourteen entries are listed in creation order. Decimal places of -1 mark the indexed
// parameters, which show their value strings instead of digits.
std::vector<ParameterDefinition> build() {
    namespace A = ParameterAddress;
    namespace U = ParameterUnit;
    // In creation order; places: 375.0 MS, 0.30 Hz, -4.50 MS, 30 %.
    std::vector<ParameterDefinition> definitions{
        define(A::mix, "Mix", U::percent, linear, 0),
        define(A::delayMs, "Delay MS", U::milliseconds, logarithmic(100.0f), 1),
        define(A::delayNote, "Delay Note", U::indexed, linear, -1, noteDivisionNames()),
        define(A::delayType, "Delay Type", U::indexed, linear, -1, {"NOTE", "MS"},
               {A::delayMs, A::delayNote}),
        define(A::feedback, "Feedback", U::percent, linear, 0),
        define(A::modDepth, "Depth", U::milliseconds, linear, 1),
        define(A::modRate, "Rate", U::hertz, logarithmic(1.0f), 2),
        define(A::lfoType, "Shape", U::indexed, linear, -1, {"TRI", "SIN", "SQR", "RND"}),
        define(A::width, "Width", U::percent, linear, 1),
        define(A::spread, "Spread", U::milliseconds, linear, 2),
        define(A::lowCut, "Low Cut", U::hertz, logarithmic(), 0),
        define(A::highCut, "High Cut", U::hertz, logarithmic(), 0),
        define(A::model, "Model", U::indexed, linear, -1, {"BBD 1", "BBD 2", "PT 1", "PT 2"}),
        define(A::dirt, "Dirt", U::percent, linear, 0),
    };
    // Each catalogue row once; an indexed parameter names each of its values.
    std::array<int, parameterCount> seen{};
    // seen counts each address, so an address outside the catalogue or a second definition for the
    // same row fails the assert. Together with the size check below, this makes each row appear
    // exactly once.
    for (const ParameterDefinition& d : definitions) {
        assert(d.address < parameterCount && seen[d.address]++ == 0);
        // An indexed parameter with maximum 3 needs four strings, as the shape has TRI, SIN, SQR
        // and RND.
        assert(d.unit != U::indexed || d.valueStrings.size() == std::size_t(d.maximum) + 1);
    }
    assert(definitions.size() == parameterCount);
    return definitions;
}

} // namespace

const std::vector<ParameterDefinition>& parameterDefinitions() {
    // The list is built on the first call; the language makes this initialisation thread-safe, and
    // the vector is never changed afterwards.
    static const std::vector<ParameterDefinition> definitions = build();
    return definitions;
}

const std::array<std::string_view, parameterCount>& parameterConfigurationOrder() {
    static const std::array<std::string_view, parameterCount> order = [] {
        std::array<std::string_view, parameterCount> identifiers{};
        std::size_t next = 0;
        // The first pass takes the definitions with dependents and the second pass takes the rest,
        // so each definition is placed once and creation order holds within each pass. With the
        // list above, only the delay type has dependents, giving delayType, mix, delayMs,
        // delayNote, feedback and so on.
        for (bool withDependents : {true, false})
            for (const ParameterDefinition& d : parameterDefinitions())
                if (d.dependents.empty() != withDependents)
                    identifiers[next++] = d.identifier;
        return identifiers;
    }();
    return order;
}

namespace {
// Linear scan that returns the first match. The returned pointer refers into the static vector, so
// it stays valid after the call.
template <class Matches> const ParameterDefinition* findDefinition(Matches matches) {
    for (const ParameterDefinition& definition : parameterDefinitions())
        if (matches(definition))
            return &definition;
    return nullptr;
}
} // namespace

const ParameterDefinition* parameterDefinition(std::uint64_t address) {
    return findDefinition([&](const ParameterDefinition& d) { return d.address == address; });
}

const ParameterDefinition* parameterDefinition(std::string_view identifier) {
    return findDefinition([&](const ParameterDefinition& d) { return d.identifier == identifier; });
}

int editorDecimalPlaces(const ParameterDefinition& definition) {
    return definition.decimalPlaces;
}

} // namespace EmberfallExtension
