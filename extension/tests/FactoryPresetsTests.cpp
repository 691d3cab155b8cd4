/*
 * Checks the factory preset catalogue: its size and order, its grouping by style, the range of
 * every value, a full table of all 61 presets, and the order in which a preset becomes parameter
 * writes. The tests read the catalogue only through allFactoryPresets, factoryPresetGroups,
 * defaultFactoryPreset, presetValue and presetParameterWrites, and check these against each other:
 * groups against the flat list, values read by address against the struct fields, and note-synced
 * times against milliseconds at 120 BPM. Each test only reads the catalogue, so the tests can run
 * in any order.
 */
#include "FactoryPresets.h"
#include "ParameterDefinitions.h"

#include <gtest/gtest.h>

#include <set>

using namespace Engine;
using namespace EmberfallExtension;

namespace {

// The expected size 61 is one Default preset plus six styles of ten presets each (1 + 6 × 10). The
// first and last ids fix both ends of the list, so moving a preset to the front or back fails here
// before the full table below is checked.
TEST(FactoryPresets, ListStartsWithDefaultThenSixStylesOfTen) {
    // The list is held by const reference and indexed directly, so every later index (all[1],
    // all[next]) depends on the ASSERT on size just below.
    const auto& all = allFactoryPresets();
    ASSERT_EQ(all.size(), 61u);
    EXPECT_EQ(all.front().id(), "Default-Default");
    EXPECT_EQ(all[1].id(), "Echo-Quarter Master");
    EXPECT_EQ(all.back().id(), "Runaway-Singing Emberfall");

    // A std::set drops duplicates, so its size matches the list size only when no two presets
    // share an id. Saved projects recall presets by id, so two equal ids would make one of them
    // unreachable.
    std::set<std::string> ids;
    for (const auto& preset : all)
        ids.insert(preset.id());
    EXPECT_EQ(ids.size(), all.size()) << "ids must be distinct";

    // The groups must cover the list after Default with no gaps or reordering. Group g holds
    // entries 1 + 10g to 10 + 10g of the flat list, so for example Chorus (g = 2) holds entries 21
    // to 30.
    const auto& groups = factoryPresetGroups();
    // The style names in group order. Each group's id and each member's style field must equal the
    // matching name here, so renaming or reordering a style means changing this array and the full
    // table together.
    const char* styles[] = {"Echo", "Slapback", "Chorus", "Flanger", "Vibrato", "Runaway"};
    // This ASSERT stops the test before styles[g] is read, so a seventh group cannot index past
    // the six names.
    ASSERT_EQ(groups.size(), 6u);
    // Starts at 1 because Default belongs to no group. After the last group, next reaches 61,
    // which equals the list size checked above.
    std::size_t next = 1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].id(), styles[g]);
        // ASSERT rather than EXPECT: if a group's size is wrong, the walk through all[next] would
        // drift or run past the end, so the test stops here.
        ASSERT_EQ(groups[g].presets.size(), 10u);
        for (const auto& preset : groups[g].presets) {
            EXPECT_EQ(preset.style, styles[g]);
            // The ids compared here join style and name with a hyphen; for example, style "Echo"
            // and name "Quarter Master" appear as "Echo-Quarter Master".
            EXPECT_EQ(preset.id(), all[next++].id()) << "groups keep list order";
        }
    }
}

// The Default preset's values are also checked through defaultFactoryPreset, apart from the list.
// Its delay time 375 ms is a dotted eighth at 120 BPM: a quarter is 60000 / 120 = 500 ms, an
// eighth is 250 ms, and dotting multiplies by 1.5, giving 375.
TEST(FactoryPresets, DefaultPresetValues) {
    const FactoryPreset& d = defaultFactoryPreset();
    EXPECT_EQ(d.mix, 30);
    EXPECT_EQ(d.feedback, 45);
    EXPECT_EQ(d.delayType, DelayTimeType::note);
    EXPECT_EQ(d.delayNote, DelayNoteDivision::dottedEighth);
    EXPECT_EQ(d.delayMs, 375);
    // Modulation depth is 0 while the rate is still nonzero, so the rate is stored even when it
    // has no effect.
    EXPECT_EQ(d.modulationDepth, 0);
    // An exact float comparison is sound here because 0.01f rounds to the same single-precision
    // value the full table writes as 0.00999999978f.
    EXPECT_EQ(d.modulationRate, 0.01f);
    EXPECT_EQ(d.lfoType, ModulationLFOType::triangle);
    EXPECT_EQ(d.width, 100);
    EXPECT_EQ(d.spread, 0);
    EXPECT_EQ(d.lowCut, 20);
    EXPECT_EQ(d.highCut, 20000);
    EXPECT_EQ(d.model, DelayModel::bbd1);
    EXPECT_EQ(d.dirt, 0);
}

// Each preset value must be one its parameter accepts, note presets carry their
// division's time at 120 BPM and ms presets carry the quarter note.
TEST(FactoryPresets, EveryValueLiesInItsParameterRange) {
    // Every preset is checked against every parameter definition, including both delayNote and
    // delayMs whatever the delay type. So a placeholder value in the unused field must still lie
    // in its parameter's range.
    for (const auto& p : allFactoryPresets()) {
        // Labels every failure in this iteration with the preset id, since the inner loop's
        // message names only the parameter.
        SCOPED_TRACE(p.id());
        for (const ParameterDefinition& d : parameterDefinitions()) {
            // presetValue reads the preset's value for a parameter address as a float. This is how
            // each value is mapped to the range it is tested against.
            const float value = presetValue(p, d.address);
            // Both bounds are inclusive. A NaN fails, since both comparisons are false. Runaway
            // presets carry feedback up to 140 and Chorus presets carry width up to 200, so those
            // parameters' maximums must hold at least those values for this to pass.
            EXPECT_TRUE(value >= d.minimum && value <= d.maximum) << d.identifier << " " << value;
        }
        // Strict inequality, so a preset whose low cut equals its high cut fails as well as one
        // where the two are swapped.
        EXPECT_LT(p.lowCut, p.highCut);
        // Note-synced presets store the millisecond time their division has at 120 BPM, compared
        // exactly. For example, a quarter gives 500 and an eighth triplet gives 500 × 0.5 × 2/3 ≈
        // 166.67. Millisecond presets must instead leave the division at quarter, so the unused
        // field holds one fixed value.
        if (p.delayType == DelayTimeType::note)
            EXPECT_EQ(p.delayMs, milliseconds(p.delayNote, 120.0f));
        else
            EXPECT_EQ(p.delayNote, DelayNoteDivision::quarter);
    }
}

// Checks a few presets against values worked out by hand instead of copied from the full table, so
// a mistake copied into both the catalogue and the table can still show up here.
TEST(FactoryPresets, SampledRowsMatchTheirTable) {
    // One expected row: the id to look up and only the fields chosen for this check. Mix, spread,
    // cuts, modulation and dirt are left to the full-table test.
    struct Case {
        const char* id;
        DelayTimeType type;
        DelayNoteDivision note;
        float delayMs, feedback, width, highCut;
        ModulationLFOType lfo;
        DelayModel model;
    };
    using N = DelayNoteDivision;
    using L = ModulationLFOType;
    using M = DelayModel;
    // The rows cover three styles, both delay types, four LFO shapes and three models. The Triplet
    // Trouble time is written as arithmetic: an eighth (0.5) of a triplet (2/3) of a 500 ms
    // quarter at 120 BPM. Because it is compared exactly, the float result of this expression must
    // match the stored value bit for bit, and changing the order of operations could change the
    // last bit.
    const Case cases[] = {
        {"Echo-Triplet Trouble", DelayTimeType::note, N::eighthTriplet,
         0.5f * 0.6666667f * 60000 / 120, 38, 110, 6500, L::smoothRandom, M::pt1},
        {"Slapback-Tight Tuck", DelayTimeType::ms, N::quarter, 62, 0, 100, 9000, L::sine, M::pt2},
        {"Flanger-Comb Over", DelayTimeType::ms, N::quarter, 6, 55, 120, 20000, L::square, M::pt2},
        {"Runaway-Self Portrait", DelayTimeType::note, N::quarterTriplet, 0.6666667f * 500, 98, 130,
         3600, L::sine, M::pt1},
        {"Runaway-Oscillator Down", DelayTimeType::ms, N::quarter, 2000, 115, 155, 2200, L::sine,
         M::bbd2},
    };
    // For each row, the preset is found by id, and then each chosen field is compared and tagged
    // with that id.
    for (const Case& c : cases) {
        // A linear search that keeps the last match. The first test shows the ids are distinct, so
        // there is at most one match.
        const FactoryPreset* found = nullptr;
        for (const auto& p : allFactoryPresets())
            if (p.id() == c.id)
                found = &p;
        // ASSERT ends the test on an unknown id before found is dereferenced below.
        ASSERT_NE(found, nullptr) << c.id;
        EXPECT_EQ(found->delayType, c.type) << c.id;
        EXPECT_EQ(found->delayNote, c.note) << c.id;
        // An exact float comparison: for note-synced rows this ties the stored time to the
        // hand-worked arithmetic in the row, not just to a nearby value.
        EXPECT_EQ(found->delayMs, c.delayMs) << c.id;
        // Oscillator Down's feedback of 115 checks that Runaway presets keep feedback above 100
        // exactly as stored.
        EXPECT_EQ(found->feedback, c.feedback) << c.id;
        EXPECT_EQ(found->width, c.width) << c.id;
        EXPECT_EQ(found->highCut, c.highCut) << c.id;
        EXPECT_EQ(found->lfoType, c.lfo) << c.id;
        EXPECT_EQ(found->model, c.model) << c.id;
    }
    // Index 4 is Echo-Triplet Trouble (Default, then Quarter Master, Eighth Wonder, Dotted Line,
    // then Triplet Trouble). EXPECT_FLOAT_EQ allows a few units of rounding, so this checks the
    // time is 166.67 ms at 120 BPM even apart from the exact check above.
    EXPECT_FLOAT_EQ(allFactoryPresets()[4].delayMs, 166.66667f);
}

// Every factory preset, in list order, with every value it carries, each to the bit
// (the printed values round-trip in single precision): a host's saved projects recall
// them by id, and users know them by ear.
TEST(FactoryPresets, EveryPresetCarriesItsValuesInListOrder) {
    using T = DelayTimeType;
    using N = DelayNoteDivision;
    using L = ModulationLFOType;
    using M = DelayModel;
    // clang-format off
    const FactoryPreset expected[] = {
        {.name = "Default", .style = "Default", .mix = 30, .feedback = 45, .delayType = T::note,
         .delayNote = N::dottedEighth, .delayMs = 375, .modulationDepth = 0,
         .modulationRate = 0.00999999978f, .lfoType = L::triangle, .width = 100, .spread = 0,
         .lowCut = 20, .highCut = 20000, .model = M::bbd1, .dirt = 0},
        {.name = "Quarter Master", .style = "Echo", .mix = 35, .feedback = 45, .delayType = T::note,
         .delayNote = N::quarter, .delayMs = 500, .modulationDepth = 1.5f,
         .modulationRate = 0.300000012f, .lfoType = L::smoothRandom, .width = 120, .spread = 6,
         .lowCut = 150, .highCut = 5000, .model = M::bbd1, .dirt = 0},
        {.name = "Eighth Wonder", .style = "Echo", .mix = 32, .feedback = 40, .delayType = T::note,
         .delayNote = N::eighth, .delayMs = 250, .modulationDepth = 1,
         .modulationRate = 0.349999994f, .lfoType = L::smoothRandom, .width = 115, .spread = 4,
         .lowCut = 180, .highCut = 6000, .model = M::bbd1, .dirt = 0},
        {.name = "Dotted Line", .style = "Echo", .mix = 38, .feedback = 52, .delayType = T::note,
         .delayNote = N::dottedEighth, .delayMs = 375, .modulationDepth = 1.5f,
         .modulationRate = 0.25f, .lfoType = L::smoothRandom, .width = 130, .spread = 8,
         .lowCut = 200, .highCut = 4500, .model = M::bbd2, .dirt = 0},
        {.name = "Triplet Trouble", .style = "Echo", .mix = 30, .feedback = 38,
         .delayType = T::note, .delayNote = N::eighthTriplet, .delayMs = 166.666672f,
         .modulationDepth = 1, .modulationRate = 0.400000006f, .lfoType = L::smoothRandom,
         .width = 110, .spread = 3, .lowCut = 160, .highCut = 6500, .model = M::pt1, .dirt = 0},
        {.name = "Sixteenth Chapel", .style = "Echo", .mix = 28, .feedback = 32,
         .delayType = T::note, .delayNote = N::sixteenth, .delayMs = 125, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 105, .spread = 2, .lowCut = 200,
         .highCut = 7000, .model = M::pt1, .dirt = 0},
        {.name = "Cathedral Quarter", .style = "Echo", .mix = 42, .feedback = 58,
         .delayType = T::note, .delayNote = N::dottedQuarter, .delayMs = 750, .modulationDepth = 2,
         .modulationRate = 0.200000003f, .lfoType = L::sine, .width = 145, .spread = 14,
         .lowCut = 220, .highCut = 3600, .model = M::bbd2, .dirt = 0},
        {.name = "Magnetic Drum", .style = "Echo", .mix = 34, .feedback = 44, .delayType = T::note,
         .delayNote = N::dottedSixteenth, .delayMs = 187.5f, .modulationDepth = 2.5f,
         .modulationRate = 0.449999988f, .lfoType = L::smoothRandom, .width = 120, .spread = 5,
         .lowCut = 180, .highCut = 5200, .model = M::pt2, .dirt = 0},
        {.name = "Oil Can Rain", .style = "Echo", .mix = 36, .feedback = 60, .delayType = T::note,
         .delayNote = N::quarterTriplet, .delayMs = 333.333344f, .modulationDepth = 4,
         .modulationRate = 0.349999994f, .lfoType = L::smoothRandom, .width = 125, .spread = 7,
         .lowCut = 300, .highCut = 2200, .model = M::bbd2, .dirt = 0},
        {.name = "Cosmic Chamber", .style = "Echo", .mix = 45, .feedback = 65, .delayType = T::note,
         .delayNote = N::dottedQuarter, .delayMs = 750, .modulationDepth = 2.5f,
         .modulationRate = 0.219999999f, .lfoType = L::sine, .width = 160, .spread = 15,
         .lowCut = 200, .highCut = 3200, .model = M::bbd1, .dirt = 0},
        {.name = "Bounce Alley", .style = "Echo", .mix = 40, .feedback = 50, .delayType = T::note,
         .delayNote = N::eighth, .delayMs = 250, .modulationDepth = 0, .modulationRate = 0.5f,
         .lfoType = L::sine, .width = 180, .spread = 20, .lowCut = 200, .highCut = 5000,
         .model = M::pt1, .dirt = 0},
        {.name = "Sun Room", .style = "Slapback", .mix = 35, .feedback = 8, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 120, .modulationDepth = 0, .modulationRate = 0.5f,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 150, .highCut = 6500,
         .model = M::bbd1, .dirt = 0},
        {.name = "Rockabilly Snap", .style = "Slapback", .mix = 40, .feedback = 5,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 95, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 120,
         .highCut = 7000, .model = M::bbd1, .dirt = 0},
        {.name = "Memphis Bounce", .style = "Slapback", .mix = 38, .feedback = 12,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 135, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 180,
         .highCut = 5500, .model = M::bbd2, .dirt = 0},
        {.name = "Doubled Down", .style = "Slapback", .mix = 45, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 75, .modulationDepth = 0, .modulationRate = 0.5f,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 8000,
         .model = M::pt1, .dirt = 0},
        {.name = "Quiff Slap", .style = "Slapback", .mix = 42, .feedback = 6, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 110, .modulationDepth = 0, .modulationRate = 0.5f,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 140, .highCut = 6000,
         .model = M::bbd1, .dirt = 0},
        {.name = "Tight Tuck", .style = "Slapback", .mix = 35, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 62, .modulationDepth = 0, .modulationRate = 0.5f,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 9000,
         .model = M::pt2, .dirt = 0},
        {.name = "Nashville Tuck", .style = "Slapback", .mix = 30, .feedback = 4,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 85, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 120,
         .highCut = 7500, .model = M::pt1, .dirt = 0},
        {.name = "Hard Snap", .style = "Slapback", .mix = 48, .feedback = 10, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 100, .modulationDepth = 0, .modulationRate = 0.5f,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 200, .highCut = 5000,
         .model = M::pt2, .dirt = 0},
        {.name = "Warm Bounce", .style = "Slapback", .mix = 36, .feedback = 15, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 145, .modulationDepth = 0, .modulationRate = 0.5f,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 200, .highCut = 4200,
         .model = M::bbd2, .dirt = 0},
        {.name = "Cardboard Clap", .style = "Slapback", .mix = 50, .feedback = 3,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 70, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 400,
         .highCut = 3500, .model = M::bbd2, .dirt = 0},
        {.name = "Seaside Wide", .style = "Chorus", .mix = 40, .feedback = 5, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 16, .modulationDepth = 6,
         .modulationRate = 0.550000012f, .lfoType = L::sine, .width = 150, .spread = 4,
         .lowCut = 20, .highCut = 20000, .model = M::bbd1, .dirt = 0},
        {.name = "Sea Two Classic", .style = "Chorus", .mix = 35, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 14, .modulationDepth = 4,
         .modulationRate = 0.800000012f, .lfoType = L::sine, .width = 130, .spread = 3,
         .lowCut = 20, .highCut = 20000, .model = M::bbd1, .dirt = 0},
        {.name = "Tiny Duplicate", .style = "Chorus", .mix = 45, .feedback = 8, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 12, .modulationDepth = 8,
         .modulationRate = 0.649999976f, .lfoType = L::triangle, .width = 160, .spread = 5,
         .lowCut = 20, .highCut = 20000, .model = M::bbd2, .dirt = 0},
        {.name = "Lush Eight", .style = "Chorus", .mix = 42, .feedback = 6, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 20, .modulationDepth = 10,
         .modulationRate = 0.400000006f, .lfoType = L::sine, .width = 175, .spread = 6,
         .lowCut = 20, .highCut = 20000, .model = M::pt1, .dirt = 0},
        {.name = "Glass Shimmer", .style = "Chorus", .mix = 38, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 8, .modulationDepth = 3, .modulationRate = 1.20000005f,
         .lfoType = L::sine, .width = 140, .spread = 2, .lowCut = 20, .highCut = 12000,
         .model = M::pt2, .dirt = 0},
        {.name = "Warm Ensemble", .style = "Chorus", .mix = 44, .feedback = 10, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 24, .modulationDepth = 9,
         .modulationRate = 0.349999994f, .lfoType = L::triangle, .width = 165, .spread = 8,
         .lowCut = 120, .highCut = 6500, .model = M::bbd2, .dirt = 0},
        {.name = "String Machine", .style = "Chorus", .mix = 48, .feedback = 4, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 28, .modulationDepth = 12,
         .modulationRate = 0.280000001f, .lfoType = L::sine, .width = 185, .spread = 10,
         .lowCut = 20, .highCut = 5500, .model = M::bbd2, .dirt = 0},
        {.name = "Analogue Drift", .style = "Chorus", .mix = 36, .feedback = 6, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 18, .modulationDepth = 5,
         .modulationRate = 0.219999999f, .lfoType = L::smoothRandom, .width = 145, .spread = 5,
         .lowCut = 20, .highCut = 20000, .model = M::pt1, .dirt = 0},
        {.name = "Wide Awake", .style = "Chorus", .mix = 40, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 15, .modulationDepth = 7,
         .modulationRate = 0.699999988f, .lfoType = L::sine, .width = 200, .spread = 12,
         .lowCut = 20, .highCut = 20000, .model = M::pt2, .dirt = 0},
        {.name = "Velvet Swirl", .style = "Chorus", .mix = 46, .feedback = 12, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 22, .modulationDepth = 6, .modulationRate = 0.5f,
         .lfoType = L::triangle, .width = 155, .spread = 7, .lowCut = 20, .highCut = 7000,
         .model = M::bbd1, .dirt = 0},
        {.name = "Jet Wash", .style = "Flanger", .mix = 50, .feedback = 75, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 1.5f, .modulationDepth = 4,
         .modulationRate = 0.150000006f, .lfoType = L::triangle, .width = 100, .spread = 0,
         .lowCut = 20, .highCut = 20000, .model = M::bbd1, .dirt = 0},
        {.name = "Electric Paramour", .style = "Flanger", .mix = 45, .feedback = 60,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 2.5f, .modulationDepth = 3,
         .modulationRate = 0.200000003f, .lfoType = L::triangle, .width = 120, .spread = 1,
         .lowCut = 20, .highCut = 20000, .model = M::bbd1, .dirt = 0},
        {.name = "Electric Mistrust", .style = "Flanger", .mix = 48, .feedback = 70,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 3, .modulationDepth = 5,
         .modulationRate = 0.0799999982f, .lfoType = L::triangle, .width = 130, .spread = 2,
         .lowCut = 20, .highCut = 20000, .model = M::pt1, .dirt = 0},
        {.name = "Sweep Thing", .style = "Flanger", .mix = 50, .feedback = 65, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 2, .modulationDepth = 6,
         .modulationRate = 0.300000012f, .lfoType = L::sine, .width = 100, .spread = 0,
         .lowCut = 20, .highCut = 20000, .model = M::bbd2, .dirt = 0},
        {.name = "Metal Sweep", .style = "Flanger", .mix = 50, .feedback = 85, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 1.20000005f, .modulationDepth = 3.5f,
         .modulationRate = 0.449999988f, .lfoType = L::triangle, .width = 100, .spread = 0,
         .lowCut = 20, .highCut = 20000, .model = M::pt2, .dirt = 0},
        {.name = "Turbine", .style = "Flanger", .mix = 47, .feedback = 72, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 4, .modulationDepth = 8,
         .modulationRate = 0.119999997f, .lfoType = L::sine, .width = 140, .spread = 3,
         .lowCut = 20, .highCut = 20000, .model = M::bbd2, .dirt = 0},
        {.name = "Hollow Body", .style = "Flanger", .mix = 42, .feedback = 50, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 5, .modulationDepth = 2,
         .modulationRate = 0.600000024f, .lfoType = L::sine, .width = 115, .spread = 2,
         .lowCut = 20, .highCut = 6000, .model = M::bbd1, .dirt = 0},
        {.name = "Chrome Sweep", .style = "Flanger", .mix = 50, .feedback = 80, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 1.79999995f, .modulationDepth = 4.5f,
         .modulationRate = 0.25f, .lfoType = L::triangle, .width = 110, .spread = 1, .lowCut = 20,
         .highCut = 11000, .model = M::pt1, .dirt = 0},
        {.name = "Comb Over", .style = "Flanger", .mix = 45, .feedback = 55, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 6, .modulationDepth = 3,
         .modulationRate = 0.899999976f, .lfoType = L::square, .width = 120, .spread = 2,
         .lowCut = 20, .highCut = 20000, .model = M::pt2, .dirt = 0},
        {.name = "Through Zero", .style = "Flanger", .mix = 50, .feedback = 68, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 1, .modulationDepth = 2.5f,
         .modulationRate = 0.180000007f, .lfoType = L::triangle, .width = 160, .spread = 1,
         .lowCut = 20, .highCut = 20000, .model = M::bbd2, .dirt = 0},
        {.name = "Seasick", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 6, .modulationDepth = 7, .modulationRate = 4.5f,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
         .model = M::bbd1, .dirt = 0},
        {.name = "Gentle Waver", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 8, .modulationDepth = 2.5f, .modulationRate = 4,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
         .model = M::bbd1, .dirt = 0},
        {.name = "Wobble Box", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 7, .modulationDepth = 5, .modulationRate = 5,
         .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
         .model = M::bbd2, .dirt = 0},
        {.name = "Rotary Lite", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 10, .modulationDepth = 4,
         .modulationRate = 3.20000005f, .lfoType = L::sine, .width = 140, .spread = 3, .lowCut = 20,
         .highCut = 20000, .model = M::pt1, .dirt = 0},
        {.name = "Warble Warble", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 5, .modulationDepth = 6, .modulationRate = 2.4000001f,
         .lfoType = L::triangle, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
         .model = M::bbd2, .dirt = 0},
        {.name = "Pitch Drift", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 12, .modulationDepth = 3,
         .modulationRate = 0.600000024f, .lfoType = L::smoothRandom, .width = 100, .spread = 0,
         .lowCut = 20, .highCut = 20000, .model = M::pt1, .dirt = 0},
        {.name = "Slow Sway", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 15, .modulationDepth = 8,
         .modulationRate = 0.899999976f, .lfoType = L::sine, .width = 130, .spread = 4,
         .lowCut = 20, .highCut = 20000, .model = M::pt2, .dirt = 0},
        {.name = "Panic Vibrato", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 4, .modulationDepth = 9, .modulationRate = 5,
         .lfoType = L::triangle, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
         .model = M::bbd2, .dirt = 0},
        {.name = "Tape Flutter", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 9, .modulationDepth = 2, .modulationRate = 1.79999995f,
         .lfoType = L::smoothRandom, .width = 100, .spread = 0, .lowCut = 20, .highCut = 6000,
         .model = M::bbd2, .dirt = 0},
        {.name = "Stepped Waver", .style = "Vibrato", .mix = 100, .feedback = 0, .delayType = T::ms,
         .delayNote = N::quarter, .delayMs = 8, .modulationDepth = 5, .modulationRate = 1.5f,
         .lfoType = L::square, .width = 100, .spread = 0, .lowCut = 20, .highCut = 20000,
         .model = M::pt2, .dirt = 0},
        {.name = "Infinite Regress", .style = "Runaway", .mix = 45, .feedback = 95,
         .delayType = T::note, .delayNote = N::quarter, .delayMs = 500, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 140, .spread = 10, .lowCut = 200,
         .highCut = 4000, .model = M::bbd1, .dirt = 0},
        {.name = "Runaway Train", .style = "Runaway", .mix = 50, .feedback = 120,
         .delayType = T::note, .delayNote = N::eighth, .delayMs = 250, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 8, .lowCut = 250,
         .highCut = 3500, .model = M::bbd2, .dirt = 0},
        {.name = "Feedback Loop", .style = "Runaway", .mix = 48, .feedback = 105,
         .delayType = T::note, .delayNote = N::dottedQuarter, .delayMs = 750, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 150, .spread = 15, .lowCut = 180,
         .highCut = 3000, .model = M::pt1, .dirt = 0},
        {.name = "Event Horizon", .style = "Runaway", .mix = 55, .feedback = 110,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 1200, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 170, .spread = 20, .lowCut = 150,
         .highCut = 2500, .model = M::bbd2, .dirt = 0},
        {.name = "Screaming Kettle", .style = "Runaway", .mix = 60, .feedback = 140,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 12, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 300,
         .highCut = 8000, .model = M::pt2, .dirt = 0},
        {.name = "Drone Chamber", .style = "Runaway", .mix = 50, .feedback = 100,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 750, .modulationDepth = 2,
         .modulationRate = 0.200000003f, .lfoType = L::sine, .width = 160, .spread = 18,
         .lowCut = 220, .highCut = 2800, .model = M::bbd1, .dirt = 0},
        {.name = "Self Portrait", .style = "Runaway", .mix = 46, .feedback = 98,
         .delayType = T::note, .delayNote = N::quarterTriplet, .delayMs = 333.333344f,
         .modulationDepth = 0, .modulationRate = 0.5f, .lfoType = L::sine, .width = 130,
         .spread = 6, .lowCut = 200, .highCut = 3600, .model = M::pt1, .dirt = 0},
        {.name = "Oscillator Down", .style = "Runaway", .mix = 52, .feedback = 115,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 2000, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 155, .spread = 22, .lowCut = 120,
         .highCut = 2200, .model = M::bbd2, .dirt = 0},
        {.name = "Wall of Noise", .style = "Runaway", .mix = 65, .feedback = 135,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 60, .modulationDepth = 0,
         .modulationRate = 0.5f, .lfoType = L::sine, .width = 100, .spread = 0, .lowCut = 300,
         .highCut = 5000, .model = M::pt2, .dirt = 0},
        {.name = "Singing Emberfall", .style = "Runaway", .mix = 55, .feedback = 125,
         .delayType = T::ms, .delayNote = N::quarter, .delayMs = 180, .modulationDepth = 1,
         .modulationRate = 0.300000012f, .lfoType = L::smoothRandom, .width = 100, .spread = 5,
         .lowCut = 250, .highCut = 4500, .model = M::bbd1, .dirt = 0},
    };
    // clang-format on
    const auto& all = allFactoryPresets();
    // ASSERT so that all[i] below stays in range. If a preset is added or removed, this fails
    // first instead of reading past the end.
    ASSERT_EQ(all.size(), std::size(expected));
    // The list is compared with the table by position, so reordering presets fails even when every
    // preset still exists somewhere in the list.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FactoryPreset& e = expected[i];
        const FactoryPreset& p = all[i];
        // Tags every field failure with the expected preset's id, since position alone is hard to
        // map back to a preset.
        SCOPED_TRACE(e.id());
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.style, e.style);
        EXPECT_EQ(p.mix, e.mix);
        EXPECT_EQ(p.feedback, e.feedback);
        EXPECT_EQ(p.delayType, e.delayType);
        EXPECT_EQ(p.delayNote, e.delayNote);
        // delayMs and modulationRate use exact comparison. The table's long decimals are written
        // so that they parse to exactly the stored float, such as 166.666672f and 333.333344f.
        EXPECT_EQ(p.delayMs, e.delayMs);
        EXPECT_EQ(p.modulationDepth, e.modulationDepth);
        EXPECT_EQ(p.modulationRate, e.modulationRate);
        EXPECT_EQ(p.lfoType, e.lfoType);
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.spread, e.spread);
        EXPECT_EQ(p.lowCut, e.lowCut);
        EXPECT_EQ(p.highCut, e.highCut);
        EXPECT_EQ(p.model, e.model);
        EXPECT_EQ(p.dirt, e.dirt);
        // What a preset carries for each parameter, read by address.
        namespace A = ParameterAddress;
        // presetValue must agree with the struct field for each address checked here. This links
        // the address lookup to the fields, which the range test relies on when it checks values
        // only through presetValue.
        EXPECT_EQ(presetValue(p, A::width), e.width);
        EXPECT_EQ(presetValue(p, A::spread), e.spread);
        // A division is read by address as its enum's raw value, not as milliseconds, so the
        // address lookup and rawValue must give the same encoding.
        EXPECT_EQ(presetValue(p, A::delayNote), rawValue(e.delayNote));
        EXPECT_EQ(presetValue(p, A::modDepth), e.modulationDepth);
        // modulationRate is compared exactly through presetValue too, so the address lookup must
        // return the stored float with no rescaling.
        EXPECT_EQ(presetValue(p, A::modRate), e.modulationRate);
    }
}

// presetParameterWrites turns a preset into an ordered list of address/value writes. Exactly one
// delay write follows the delay-type write, and which one is chosen by the preset's delay type.
TEST(FactoryPresets, WritesTheDelayTypeBeforeTheDelayItUses) {
    namespace A = ParameterAddress;
    // One case: a preset id, the delay address its writes must use at position 3, and the value
    // written there.
    struct Case {
        const char* id;
        std::uint64_t delayAddress;
        float delayValue;
    };
    // One note-synced preset and one millisecond preset. Dotted Line must write delayNote with
    // dottedEighth's raw value, and Sun Room must write delayMs with 120, so both branches of the
    // delay choice are covered.
    const Case cases[] = {
        {"Echo-Dotted Line", A::delayNote, rawValue(DelayNoteDivision::dottedEighth)},
        {"Slapback-Sun Room", A::delayMs, 120},
    };
    // The search is the same as in the sampled-rows test: it keeps the last match, and ids are
    // distinct.
    for (const Case& c : cases) {
        const FactoryPreset* preset = nullptr;
        for (const auto& p : allFactoryPresets())
            if (p.id() == c.id)
                preset = &p;
        // ASSERT so that preset is never dereferenced as null below.
        ASSERT_TRUE(preset) << c.id;
        // The expected order has 13 writes. The delay type comes third and the one delay it uses
        // comes fourth; the other delay field is not written at all. Positions 2, 3 and 11 are
        // checked by value below.
        const std::uint64_t order[] = {A::mix,      A::feedback, A::delayType, c.delayAddress,
                                       A::modDepth, A::modRate,  A::lfoType,   A::width,
                                       A::spread,   A::lowCut,   A::highCut,   A::model,
                                       A::dirt};
        // The list is held as a local value and indexed by k. The loop below is bounded by its
        // length.
        const auto writes = presetParameterWrites(*preset);
        for (std::size_t k = 0; k < writes.size(); ++k)
            EXPECT_EQ(writes[k].address, order[k]) << c.id << " write " << k;
        // The delay type is written as its enum's raw value, the same encoding presetValue uses
        // for enum parameters.
        EXPECT_EQ(writes[2].value, rawValue(preset->delayType)) << c.id;
        // For Dotted Line this is the division's raw value, not 375 ms, so a note-synced preset's
        // write carries the division and not the time.
        EXPECT_EQ(writes[3].value, c.delayValue) << c.id;
        // Position 11 is model, per the order above, and is also written as its enum's raw value.
        EXPECT_EQ(writes[11].value, rawValue(preset->model)) << c.id;
    }
}

} // namespace
