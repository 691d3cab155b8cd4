/*
 * Builds the factory presets once and maps each FactoryPreset field to a parameter address. The
 * constexpr presetFields table joins the two, holding for each field a getter that yields the
 * parameter's raw float and a setter that takes one. Through it the Default preset is filled from
 * the catalogue's defaults, presetValue reads a field by address and presetParameterWrites lists a
 * preset's writes in table order. The Default preset, the full list and the groups are
 * function-local statics, each built on its first call; a groups call builds the list, and the
 * list's build makes the Default preset.
 */
#include "FactoryPresets.h"

#include <type_traits>
#include <utility>

namespace EmberfallExtension {

using namespace Engine;

namespace {

using T = DelayTimeType;
using N = DelayNoteDivision;
using L = ModulationLFOType;
using M = DelayModel;

// A note-synced preset carries the division's time at 120 BPM as its delay in ms.
constexpr float atTempo120(DelayNoteDivision division) {
    // For example, a quarter is 1 beat, giving 60000 / 120 = 500 ms; a dotted eighth is 0.5 × 1.5
    // = 0.75 beats, giving 375 ms; an eighth triplet is 0.5 × 0.6666667 beats, giving about 166.67
    // ms.
    return milliseconds(division, 120.0f);
}

// Float fields pass through unchanged; a float argument matches this non-template overload
// exactly, so the enum template never takes it.
constexpr float asRaw(float value) {
    return value;
}
// Enum fields become their case's position as a float, for example DelayModel::pt1 becomes 2.0f.
template <class E> constexpr float asRaw(E value) {
    return rawValue(value);
}
// Enum fields take the case at the truncated integer of raw, with no range or integrality check,
// unlike fromRawValue; within this file only the catalogue's defaults come through here, and they
// are whole numbers inside their ranges.
template <class Field> constexpr Field fromRaw(float raw) {
    if constexpr (std::is_same_v<Field, float>)
        return raw;
    else
        return static_cast<Field>(static_cast<int>(raw));
}

// One field of the record and the parameter it carries.
struct PresetField {
    // The parameter this field carries, below parameterCount (eachParameterOnce checks this).
    std::uint64_t address;
    // Plain function pointers rather than std::function, so that the whole table can be a
    // constexpr array with no allocation and no initialisation order.
    float (*value)(const FactoryPreset&);
    void (*assign)(FactoryPreset&, float);
};
// The pointer to member is a template argument, so the two lambdas capture nothing and convert to
// the function pointers of PresetField, with one pair per field.
template <auto member> constexpr PresetField field(std::uint64_t address) {
    using Field = std::remove_cvref_t<decltype(std::declval<FactoryPreset&>().*member)>;
    // Applying .* to an lvalue yields a reference type, which is why Field strips it above;
    // fromRaw then selects the conversion for float or enum fields.
    return {address, [](const FactoryPreset& p) { return asRaw(p.*member); },
            [](FactoryPreset& p, float raw) { p.*member = fromRaw<Field>(raw); }};
}

// The record's fields in their order, which is also the order in which a preset is
// applied.
constexpr PresetField presetFields[] = {
    field<&FactoryPreset::mix>(ParameterAddress::mix),
    field<&FactoryPreset::feedback>(ParameterAddress::feedback),
    field<&FactoryPreset::delayType>(ParameterAddress::delayType),
    field<&FactoryPreset::delayNote>(ParameterAddress::delayNote),
    field<&FactoryPreset::delayMs>(ParameterAddress::delayMs),
    field<&FactoryPreset::modulationDepth>(ParameterAddress::modDepth),
    field<&FactoryPreset::modulationRate>(ParameterAddress::modRate),
    field<&FactoryPreset::lfoType>(ParameterAddress::lfoType),
    field<&FactoryPreset::width>(ParameterAddress::width),
    field<&FactoryPreset::spread>(ParameterAddress::spread),
    field<&FactoryPreset::lowCut>(ParameterAddress::lowCut),
    field<&FactoryPreset::highCut>(ParameterAddress::highCut),
    field<&FactoryPreset::model>(ParameterAddress::model),
    field<&FactoryPreset::dirt>(ParameterAddress::dirt),
};

// Holds only if every address from 0 to parameterCount - 1 occurs exactly once: an out-of-range or
// repeated address fails in the loop, and a missing one makes the count differ. For example, a
// second row for mix would raise seen[0] from 1 and fail, and dropping dirt would leave 13 rows
// against 14 parameters.
constexpr bool eachParameterOnce() {
    // One counter per address, all starting at zero.
    std::array<int, parameterCount> seen{};
    for (const PresetField& f : presetFields)
        if (f.address >= parameterCount || seen[f.address]++ != 0)
            return false;
    // Without repeats and without out-of-range addresses, equal counts mean that no address is
    // missing.
    return std::size(presetFields) == parameterCount;
}
// Because of this check, presetValue finds a field for every valid address, and
// presetParameterWrites fills each of its parameterCount - 1 slots exactly once.
static_assert(eachParameterOnce(), "a preset carries every parameter once");

// Takes the list by value and stamps the same style on every entry, so the preset literals below
// need not repeat it.
std::vector<FactoryPreset> inStyle(const char* style, std::vector<FactoryPreset> presets) {
    for (FactoryPreset& preset : presets)
        preset.style = style;
    return presets;
}

// Dirt is 0 in every factory preset.
std::vector<FactoryPreset> buildAll() {
    // clang-format off
    const std::vector<FactoryPreset> styles[] = {
        inStyle("Echo", {
            {.name = "Quarter Master", .mix = 35, .feedback = 45, .delayType = T::note,
             .delayNote = N::quarter, .delayMs = atTempo120(N::quarter), .modulationDepth = 1.5f,
             .modulationRate = 0.3f, .lfoType = L::smoothRandom, .width = 120, .spread = 6,
             .lowCut = 150, .highCut = 5000, .model = M::bbd1},
            {.name = "Eighth Wonder", .mix = 32, .feedback = 40, .delayType = T::note,
             .delayNote = N::eighth, .delayMs = atTempo120(N::eighth), .modulationDepth = 1,
             .modulationRate = 0.35f, .lfoType = L::smoothRandom, .width = 115, .spread = 4,
             .lowCut = 180, .highCut = 6000, .model = M::bbd1},
            {.name = "Dotted Line", .mix = 38, .feedback = 52, .delayType = T::note,
             .delayNote = N::dottedEighth, .delayMs = atTempo120(N::dottedEighth),
             .modulationDepth = 1.5f, .modulationRate = 0.25f, .lfoType = L::smoothRandom,
             .width = 130, .spread = 8, .lowCut = 200, .highCut = 4500, .model = M::bbd2},
            {.name = "Triplet Trouble", .mix = 30, .feedback = 38, .delayType = T::note,
             .delayNote = N::eighthTriplet, .delayMs = atTempo120(N::eighthTriplet),
             .modulationDepth = 1, .modulationRate = 0.4f, .lfoType = L::smoothRandom, .width = 110,
             .spread = 3, .lowCut = 160, .highCut = 6500, .model = M::pt1},
            {.name = "Sixteenth Chapel", .mix = 28, .feedback = 32, .delayType = T::note,
             .delayNote = N::sixteenth, .delayMs = atTempo120(N::sixteenth), .modulationDepth = 0,
             .modulationRate = 0.5f, .lfoType = L::sine, .width = 105, .spread = 2, .lowCut = 200,
             .highCut = 7000, .model = M::pt1},
            {.name = "Cathedral Quarter", .mix = 42, .feedback = 58, .delayType = T::note,
             .delayNote = N::dottedQuarter, .delayMs = atTempo120(N::dottedQuarter),
             .modulationDepth = 2, .modulationRate = 0.2f, .lfoType = L::sine, .width = 145,
             .spread = 14, .lowCut = 220, .highCut = 3600, .model = M::bbd2},
            {.name = "Magnetic Drum", .mix = 34, .feedback = 44, .delayType = T::note,
             .delayNote = N::dottedSixteenth, .delayMs = atTempo120(N::dottedSixteenth),
             .modulationDepth = 2.5f, .modulationRate = 0.45f, .lfoType = L::smoothRandom,
             .width = 120, .spread = 5, .lowCut = 180, .highCut = 5200, .model = M::pt2},
            {.name = "Oil Can Rain", .mix = 36, .feedback = 60, .delayType = T::note,
             .delayNote = N::quarterTriplet, .delayMs = atTempo120(N::quarterTriplet),
             .modulationDepth = 4, .modulationRate = 0.35f, .lfoType = L::smoothRandom,
             .width = 125, .spread = 7, .lowCut = 300, .highCut = 2200, .model = M::bbd2},
            {.name = "Cosmic Chamber", .mix = 45, .feedback = 65, .delayType = T::note,
             .delayNote = N::dottedQuarter, .delayMs = atTempo120(N::dottedQuarter),
             .modulationDepth = 2.5f, .modulationRate = 0.22f, .lfoType = L::sine, .width = 160,
             .spread = 15, .lowCut = 200, .highCut = 3200, .model = M::bbd1},
            {.name = "Bounce Alley", .mix = 40, .feedback = 50, .delayType = T::note,
             .delayNote = N::eighth, .delayMs = atTempo120(N::eighth), .modulationDepth = 0,
             .modulationRate = 0.5f, .lfoType = L::sine, .width = 180, .spread = 20, .lowCut = 200,
             .highCut = 5000, .model = M::pt1},
        }),
        inStyle("Slapback", {
            {.name = "Sun Room", .mix = 35, .feedback = 8, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 120, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 150, .highCut = 6500,
             .model = M::bbd1},
            {.name = "Rockabilly Snap", .mix = 40, .feedback = 5, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 95, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 120, .highCut = 7000,
             .model = M::bbd1},
            {.name = "Memphis Bounce", .mix = 38, .feedback = 12, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 135, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 180, .highCut = 5500,
             .model = M::bbd2},
            {.name = "Doubled Down", .mix = 45, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 75, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 8000,
             .model = M::pt1},
            {.name = "Quiff Slap", .mix = 42, .feedback = 6, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 110, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 140, .highCut = 6000,
             .model = M::bbd1},
            {.name = "Tight Tuck", .mix = 35, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 62, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 9000,
             .model = M::pt2},
            {.name = "Nashville Tuck", .mix = 30, .feedback = 4, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 85, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 120, .highCut = 7500,
             .model = M::pt1},
            {.name = "Hard Snap", .mix = 48, .feedback = 10, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 100, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 200, .highCut = 5000,
             .model = M::pt2},
            {.name = "Warm Bounce", .mix = 36, .feedback = 15, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 145, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 200, .highCut = 4200,
             .model = M::bbd2},
            {.name = "Cardboard Clap", .mix = 50, .feedback = 3, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 70, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 400, .highCut = 3500,
             .model = M::bbd2},
        }),
        inStyle("Chorus", {
            {.name = "Seaside Wide", .mix = 40, .feedback = 5, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 16, .modulationDepth = 6, .modulationRate = 0.55f,
             .lfoType = L::sine, .width = 150, .spread = 4, .lowCut = 20, .highCut = 20000,
             .model = M::bbd1},
            {.name = "Sea Two Classic", .mix = 35, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 14, .modulationDepth = 4, .modulationRate = 0.8f,
             .lfoType = L::sine, .width = 130, .spread = 3, .lowCut = 20, .highCut = 20000,
             .model = M::bbd1},
            {.name = "Tiny Duplicate", .mix = 45, .feedback = 8, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 12, .modulationDepth = 8, .modulationRate = 0.65f,
             .lfoType = L::triangle, .width = 160, .spread = 5, .lowCut = 20, .highCut = 20000,
             .model = M::bbd2},
            {.name = "Lush Eight", .mix = 42, .feedback = 6, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 20, .modulationDepth = 10, .modulationRate = 0.4f,
             .lfoType = L::sine, .width = 175, .spread = 6, .lowCut = 20, .highCut = 20000,
             .model = M::pt1},
            {.name = "Glass Shimmer", .mix = 38, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 8, .modulationDepth = 3, .modulationRate = 1.2f,
             .lfoType = L::sine, .width = 140, .spread = 2, .lowCut = 20, .highCut = 12000,
             .model = M::pt2},
            {.name = "Warm Ensemble", .mix = 44, .feedback = 10, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 24, .modulationDepth = 9, .modulationRate = 0.35f,
             .lfoType = L::triangle, .width = 165, .spread = 8, .lowCut = 120, .highCut = 6500,
             .model = M::bbd2},
            {.name = "String Machine", .mix = 48, .feedback = 4, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 28, .modulationDepth = 12, .modulationRate = 0.28f,
             .lfoType = L::sine, .width = 185, .spread = 10, .lowCut = 20, .highCut = 5500,
             .model = M::bbd2},
            {.name = "Analogue Drift", .mix = 36, .feedback = 6, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 18, .modulationDepth = 5, .modulationRate = 0.22f,
             .lfoType = L::smoothRandom, .width = 145, .spread = 5, .lowCut = 20, .highCut = 20000,
             .model = M::pt1},
            {.name = "Wide Awake", .mix = 40, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 15, .modulationDepth = 7, .modulationRate = 0.7f,
             .lfoType = L::sine, .width = 200, .spread = 12, .lowCut = 20, .highCut = 20000,
             .model = M::pt2},
            {.name = "Velvet Swirl", .mix = 46, .feedback = 12, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 22, .modulationDepth = 6, .modulationRate = 0.5f,
             .lfoType = L::triangle, .width = 155, .spread = 7, .lowCut = 20, .highCut = 7000,
             .model = M::bbd1},
        }),
        inStyle("Flanger", {
            {.name = "Jet Wash", .mix = 50, .feedback = 75, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 1.5f, .modulationDepth = 4,
             .modulationRate = 0.15f, .lfoType = L::triangle, .width = 100, .spread = 0,
             .lowCut = 20, .highCut = 20000, .model = M::bbd1},
            {.name = "Electric Paramour", .mix = 45, .feedback = 60, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 2.5f, .modulationDepth = 3, .modulationRate = 0.2f,
             .lfoType = L::triangle, .width = 120, .spread = 1, .lowCut = 20, .highCut = 20000,
             .model = M::bbd1},
            {.name = "Electric Mistrust", .mix = 48, .feedback = 70, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 3, .modulationDepth = 5, .modulationRate = 0.08f,
             .lfoType = L::triangle, .width = 130, .spread = 2, .lowCut = 20, .highCut = 20000,
             .model = M::pt1},
            {.name = "Sweep Thing", .mix = 50, .feedback = 65, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 2, .modulationDepth = 6, .modulationRate = 0.3f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::bbd2},
            {.name = "Metal Sweep", .mix = 50, .feedback = 85, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 1.2f, .modulationDepth = 3.5f,
             .modulationRate = 0.45f, .lfoType = L::triangle, .width = 100, .spread = 0,
             .lowCut = 20, .highCut = 20000, .model = M::pt2},
            {.name = "Turbine", .mix = 47, .feedback = 72, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 4, .modulationDepth = 8, .modulationRate = 0.12f,
             .lfoType = L::sine, .width = 140, .spread = 3, .lowCut = 20, .highCut = 20000,
             .model = M::bbd2},
            {.name = "Hollow Body", .mix = 42, .feedback = 50, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 5, .modulationDepth = 2, .modulationRate = 0.6f,
             .lfoType = L::sine, .width = 115, .spread = 2, .lowCut = 20, .highCut = 6000,
             .model = M::bbd1},
            {.name = "Chrome Sweep", .mix = 50, .feedback = 80, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 1.8f, .modulationDepth = 4.5f,
             .modulationRate = 0.25f, .lfoType = L::triangle, .width = 110, .spread = 1,
             .lowCut = 20, .highCut = 11000, .model = M::pt1},
            {.name = "Comb Over", .mix = 45, .feedback = 55, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 6, .modulationDepth = 3, .modulationRate = 0.9f,
             .lfoType = L::square, .width = 120, .spread = 2, .lowCut = 20, .highCut = 20000,
             .model = M::pt2},
            {.name = "Through Zero", .mix = 50, .feedback = 68, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 1, .modulationDepth = 2.5f,
             .modulationRate = 0.18f, .lfoType = L::triangle, .width = 160, .spread = 1,
             .lowCut = 20, .highCut = 20000, .model = M::bbd2},
        }),
        inStyle("Vibrato", {
            {.name = "Seasick", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 6, .modulationDepth = 7, .modulationRate = 4.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::bbd1},
            {.name = "Gentle Waver", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 8, .modulationDepth = 2.5f, .modulationRate = 4,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::bbd1},
            {.name = "Wobble Box", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 7, .modulationDepth = 5, .modulationRate = 5,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::bbd2},
            {.name = "Rotary Lite", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 10, .modulationDepth = 4, .modulationRate = 3.2f,
             .lfoType = L::sine, .width = 140, .spread = 3, .lowCut = 20, .highCut = 20000,
             .model = M::pt1},
            {.name = "Warble Warble", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 5, .modulationDepth = 6, .modulationRate = 2.4f,
             .lfoType = L::triangle, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::bbd2},
            {.name = "Pitch Drift", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 12, .modulationDepth = 3, .modulationRate = 0.6f,
             .lfoType = L::smoothRandom, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::pt1},
            {.name = "Slow Sway", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 15, .modulationDepth = 8, .modulationRate = 0.9f,
             .lfoType = L::sine, .width = 130, .spread = 4, .lowCut = 20, .highCut = 20000,
             .model = M::pt2},
            {.name = "Panic Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 4, .modulationDepth = 9, .modulationRate = 5,
             .lfoType = L::triangle, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::bbd2},
            {.name = "Tape Flutter", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 9, .modulationDepth = 2, .modulationRate = 1.8f,
             .lfoType = L::smoothRandom, .width = 100, .spread = 0, .lowCut = 20, .highCut = 6000,
             .model = M::bbd2},
            {.name = "Stepped Waver", .mix = 100, .feedback = 0, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 8, .modulationDepth = 5, .modulationRate = 1.5f,
             .lfoType = L::square, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
             .model = M::pt2},
        }),
        inStyle("Runaway", {
            {.name = "Infinite Regress", .mix = 45, .feedback = 95, .delayType = T::note,
             .delayNote = N::quarter, .delayMs = atTempo120(N::quarter), .modulationDepth = 0,
             .modulationRate = 0.5f, .lfoType = L::sine, .width = 140, .spread = 10, .lowCut = 200,
             .highCut = 4000, .model = M::bbd1},
            {.name = "Runaway Train", .mix = 50, .feedback = 120, .delayType = T::note,
             .delayNote = N::eighth, .delayMs = atTempo120(N::eighth), .modulationDepth = 0,
             .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 8, .lowCut = 250,
             .highCut = 3500, .model = M::bbd2},
            {.name = "Feedback Loop", .mix = 48, .feedback = 105, .delayType = T::note,
             .delayNote = N::dottedQuarter, .delayMs = atTempo120(N::dottedQuarter),
             .modulationDepth = 0, .modulationRate = 0.5f, .lfoType = L::sine, .width = 150,
             .spread = 15, .lowCut = 180, .highCut = 3000, .model = M::pt1},
            {.name = "Event Horizon", .mix = 55, .feedback = 110, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 1200, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 170, .spread = 20, .lowCut = 150, .highCut = 2500,
             .model = M::bbd2},
            {.name = "Screaming Kettle", .mix = 60, .feedback = 140, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 12, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 300, .highCut = 8000,
             .model = M::pt2},
            {.name = "Drone Chamber", .mix = 50, .feedback = 100, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 750, .modulationDepth = 2, .modulationRate = 0.2f,
             .lfoType = L::sine, .width = 160, .spread = 18, .lowCut = 220, .highCut = 2800,
             .model = M::bbd1},
            {.name = "Self Portrait", .mix = 46, .feedback = 98, .delayType = T::note,
             .delayNote = N::quarterTriplet, .delayMs = atTempo120(N::quarterTriplet),
             .modulationDepth = 0, .modulationRate = 0.5f, .lfoType = L::sine, .width = 130,
             .spread = 6, .lowCut = 200, .highCut = 3600, .model = M::pt1},
            {.name = "Oscillator Down", .mix = 52, .feedback = 115, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 2000, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 155, .spread = 22, .lowCut = 120, .highCut = 2200,
             .model = M::bbd2},
            {.name = "Wall of Noise", .mix = 65, .feedback = 135, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 60, .modulationDepth = 0, .modulationRate = 0.5f,
             .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 300, .highCut = 5000,
             .model = M::pt2},
            {.name = "Singing Emberfall", .mix = 55, .feedback = 125, .delayType = T::ms,
             .delayNote = N::quarter, .delayMs = 180, .modulationDepth = 1, .modulationRate = 0.3f,
             .lfoType = L::smoothRandom, .width = 100, .spread = 5, .lowCut = 250, .highCut = 4500,
             .model = M::bbd1},
        }),
    };
    // clang-format on
    std::vector<FactoryPreset> presets{defaultFactoryPreset()};
    // The Default preset comes first, then the styles in array order (Echo, Slapback, Chorus,
    // Flanger, Vibrato, Runaway), with ten presets each: 61 in all, index 0 being Default.
    for (const auto& style : styles)
        presets.insert(presets.end(), style.begin(), style.end());
    // Built once, by allFactoryPresets.
    return presets;
}

// Gives one group per style in a fixed order, and a group holds copies of its presets in list
// order. The Default preset has its own style and so falls in no group, and so would any preset
// whose style is not named here.
std::vector<PresetGroup> buildGroups() {
    std::vector<PresetGroup> groups;
    // Every group is pushed even when no preset matches, so there are always six groups in this
    // order.
    for (const char* style : {"Echo", "Slapback", "Chorus", "Flanger", "Vibrato", "Runaway"}) {
        PresetGroup group{style, {}};
        // Each of the six passes scans the full list (61 entries); the first call here builds that
        // list.
        for (const FactoryPreset& preset : allFactoryPresets())
            if (preset.style == group.style)
                group.presets.push_back(preset);
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

// A call before allFactoryPresets makes the preset directly; buildAll calls it too, so it is ready
// before the list copies it to index 0.
const FactoryPreset& defaultFactoryPreset() {
    // Every parameter at its default.
    static const FactoryPreset preset = [] {
        // Only the name and style are set here; each parameter field is filled from the catalogue
        // below.
        FactoryPreset defaults{.name = "Default", .style = "Default"};
        // Every parameter is set from its catalogue row through the field's setter. For example,
        // delayNote's default of 7 becomes DelayNoteDivision case 7 (dottedEighth), delayMs
        // becomes 375 and delayType 0 becomes note.
        for (const PresetField& f : presetFields)
            f.assign(defaults, catalogueRow(f.address).defaultValue);
        return defaults;
    }();
    // The static lives until the program ends, so the returned reference never dangles; C++
    // initialises it once, even under concurrent first calls.
    return preset;
}

const std::vector<FactoryPreset>& allFactoryPresets() {
    // Built on the first call and kept for the program's lifetime, so references and iterators
    // into it stay valid.
    static const std::vector<FactoryPreset> presets = buildAll();
    return presets;
}

const std::vector<PresetGroup>& factoryPresetGroups() {
    // Built on first use from the finished preset list, whose build this call sets off if it has
    // not run yet.
    static const std::vector<PresetGroup> groups = buildGroups();
    return groups;
}

// The parameter value that a preset carries at an address, as the raw float the tree and the
// kernel use; enum fields give their case position, so a preset with model pt1 returns 2.0f for
// ParameterAddress::model.
float presetValue(const FactoryPreset& preset, std::uint64_t address) {
    // A linear scan over the 14 fields, in table order and not by address.
    for (const PresetField& f : presetFields)
        if (f.address == address)
            return f.value(preset);
    // Reached only for an address at or above parameterCount, because the static_assert guarantees
    // that every lower address has a field.
    return 0.0f;
}

// Sized parameterCount - 1 (13) because each preset leaves out exactly one of the two delay-time
// parameters.
std::array<PresetParameterWrite, parameterCount - 1>
presetParameterWrites(const FactoryPreset& preset) {
    // An ms preset skips delayNote and a note preset skips delayMs. For example, Sun Room writes
    // delayMs 120 and no delayNote, and Quarter Master writes delayNote 3 and no delayMs.
    const std::uint64_t unused = preset.delayType == DelayTimeType::ms ? ParameterAddress::delayNote
                                                                       : ParameterAddress::delayMs;
    // Value-initialised, although by the static_assert every slot is written below.
    std::array<PresetParameterWrite, parameterCount - 1> writes{};
    std::size_t next = 0;
    // The writes keep the table's order, so delayType always comes before whichever delay-time
    // parameter is written; skipping exactly one address leaves next at 13, the array's size.
    for (const PresetField& f : presetFields)
        if (f.address != unused)
            writes[next++] = {f.address, f.value(preset)};
    return writes;
}

} // namespace EmberfallExtension
