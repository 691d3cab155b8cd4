#pragma once
// The effect's parameters, declared once: one row per parameter with its address
// (the number by which the host, the unit's tree and the kernel know it), its
// identifier (the key of the saved state and of the host's command line), its range
// and its default, in the parameter's own units (percent, ms, Hz, enum index). The
// kernel clamps against these rows; the extension adds names, units, value strings
// and travel to the same rows; every count of parameters is this table's size.
//
// Adding a parameter: its name in ParameterAddress and its row here; its handling in
// DSPKernel::setParameter and its use in the kernel's processing; its presentation in
// ParameterDefinitions.cpp; its field in FactoryPreset and that field's row in
// FactoryPresets.cpp; a name in Settings and a control in the editor when it has one;
// its row in the README's table. The counts, the unit's tree and saved state, the
// host's --set, the preset writes and the Default preset follow from these rows; the
// tests that compare the README, the presets and the rendered effect of each
// parameter fail until they name it.
//
// Constant data (no initialisation order, no allocation): any thread, real-time safe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {

// The address of each parameter. The numbers are the unit's public contract (a
// host's automation keeps them), so a parameter keeps its number for good.
namespace ParameterAddress {
enum : std::uint64_t {
    mix = 0,
    feedback = 1,
    delayMs = 2,
    modDepth = 3,
    modRate = 4,
    lfoType = 5,
    width = 6,
    model = 7,
    spread = 8,
    lowCut = 9,
    highCut = 10,
    delayType = 11,
    delayNote = 12,
    dirt = 13,
};
} // namespace ParameterAddress

// The note values of the delay time under tempo sync, by index: five plain values
// (thirty-second to half), the same five dotted (x1.5), then as triplets (x2/3).
namespace NoteDivisions {
inline constexpr float plainBeats[] = {0.125f, 0.25f, 0.5f, 1.0f, 2.0f};
inline constexpr float rowFactors[] = {1.0f, 1.5f, 0.6666667f}; // plain, dotted, triplet
inline constexpr std::size_t count = std::size(plainBeats) * std::size(rowFactors);
inline constexpr int lastIndex = int(count) - 1;
// Beats of division i (0...lastIndex): plain[i mod 5] x factor of its row.
constexpr float beats(std::size_t index) {
    return plainBeats[index % std::size(plainBeats)] * rowFactors[index / std::size(plainBeats)];
}
} // namespace NoteDivisions

struct CatalogueRow {
    std::uint64_t address;
    std::string_view identifier;
    float minimum;
    float maximum;
    float defaultValue; // the Default preset's value
};

// In address order, so that a row is found by its address.
inline constexpr auto parameterCatalogue = std::to_array<CatalogueRow>({
    {ParameterAddress::mix, "mix", 0, 100, 30},
    {ParameterAddress::feedback, "feedback", 0, 150, 45},
    // The Default preset's dotted eighth at 120 BPM.
    {ParameterAddress::delayMs, "delayMs", 1, 5000, 375},
    {ParameterAddress::modDepth, "modDepth", 0, 100, 0},
    // The single-precision value nearest 0.01.
    {ParameterAddress::modRate, "modRate", 0.01f, 5, 0.01f},
    {ParameterAddress::lfoType, "lfoType", 0, 3, 0},
    {ParameterAddress::width, "width", -200, 200, 100},
    {ParameterAddress::model, "model", 0, 3, 0},
    {ParameterAddress::spread, "spread", -25, 25, 0},
    {ParameterAddress::lowCut, "lowCut", 20, 20000, 20},
    {ParameterAddress::highCut, "highCut", 20, 20000, 20000},
    {ParameterAddress::delayType, "delayType", 0, 1, 0},
    {ParameterAddress::delayNote, "delayNote", 0, float(NoteDivisions::lastIndex), 7},
    {ParameterAddress::dirt, "dirt", -100, 100, 0},
});

inline constexpr std::size_t parameterCount = parameterCatalogue.size();

// The row of a parameter by its address (which must be below parameterCount).
constexpr const CatalogueRow& catalogueRow(std::uint64_t address) {
    return parameterCatalogue[address];
}

namespace parametercatalogue_detail {
constexpr bool rowsInAddressOrder() {
    for (std::size_t i = 0; i < parameterCount; ++i)
        if (parameterCatalogue[i].address != i)
            return false;
    return true;
}
constexpr bool identifiersDistinct() {
    for (std::size_t i = 0; i < parameterCount; ++i)
        for (std::size_t k = i + 1; k < parameterCount; ++k)
            if (parameterCatalogue[i].identifier == parameterCatalogue[k].identifier)
                return false;
    return true;
}
constexpr bool defaultsInRange() {
    for (const CatalogueRow& p : parameterCatalogue)
        if (!(p.minimum <= p.defaultValue && p.defaultValue <= p.maximum))
            return false;
    return true;
}
} // namespace parametercatalogue_detail

static_assert(parametercatalogue_detail::rowsInAddressOrder(),
              "one row per address, in address order, without gaps");
static_assert(parametercatalogue_detail::identifiersDistinct());
static_assert(parametercatalogue_detail::defaultsInRange());
// The default delay time is the default note's time at 120 BPM.
static_assert(
    catalogueRow(ParameterAddress::delayMs).defaultValue ==
    NoteDivisions::beats(std::size_t(catalogueRow(ParameterAddress::delayNote).defaultValue)) *
        60000.0f / 120.0f);

} // namespace Engine
