/*
 * Checks two label formatters. DefaultLabelFormatter prints a value to the given number of decimal
 * places, after the unit's scaling, and reads back only a string that is entirely one finite
 * number. LabelNameFormatter shows the value string at the rounded index, reads names back without
 * regard to case, and ends the program when a value has no string.
 */
#include "LabelFormatter.h"

#include "Parameters/AudioParameter.h"

#include <gtest/gtest.h>

using namespace Orrery;
using namespace OrreryDials;

namespace {

using Unit = AudioUnitParameterUnit;

// Builds a parameter over 0...10000 with the given unit and, optionally, value strings.
std::shared_ptr<AudioParameter> param(Unit unit = Unit::milliseconds,
                                      std::optional<std::vector<std::string>> strings = {}) {
    return AudioParameter::create(1, "p", "P", unit, {0, 10000}, 0, ValueIncrement::linear(),
                                  strings);
}

// Absolute cents show divided by 100, so 5000 becomes "50.0". 12.25 shows as "12.2". A small
// negative keeps its sign as "-0.0". Negative places give no decimals, so 7.6 becomes "8".
TEST(DefaultLabelFormatter, FormatsWithItsPlacesAndTheSaveScale) {
    struct Case {
        Unit unit;
        int places;
        float value;
        const char* text;
    } cases[] = {
        {Unit::milliseconds, 0, 349.6f, "350"}, {Unit::milliseconds, 2, 5, "5.00"},
        {Unit::absoluteCents, 1, 5000, "50.0"}, {Unit::percent, 1, 12.25f, "12.2"},
        {Unit::percent, 1, -0.04f, "-0.0"},     {Unit::percent, -3, 7.6f, "8"},
    };
    for (const auto& c : cases) {
        DefaultLabelFormatter formatter(*param(c.unit), c.places);
        EXPECT_EQ(formatter.format(c.value), c.text) << c.value << " " << c.places;
    }
}

// Surrounding space, a trailing unit, a comma, nan, inf and 1e39 (past the float range) are all
// refused with no value.
TEST(DefaultLabelFormatter, ReadsOnlyAWholeFiniteNumber) {
    DefaultLabelFormatter formatter(*param(Unit::absoluteCents), 1);
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"12.5", 12.5f},        {"-3", -3.0f},         {"1e3", 1000.0f},
        {"", std::nullopt},     {" 12", std::nullopt}, {"12 ", std::nullopt},
        {"12ms", std::nullopt}, {"abc", std::nullopt}, {"12,5", std::nullopt},
        {"nan", std::nullopt},  {"inf", std::nullopt}, {"1e39", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter.value(c.text), c.value) << '"' << c.text << '"';
}

// Values round to the nearest index, so 0.5 reaches "On" and −0.4 stays at "Off". Reading ignores
// case but not a leading space.
TEST(LabelNameFormatter, ShowsAndReadsTheValueStrings) {
    LabelNameFormatter formatter(*param(Unit::indexed, std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(formatter.format(0.4f), "Off");
    EXPECT_EQ(formatter.format(0.5f), "On");
    EXPECT_EQ(formatter.format(-0.4f), "Off");
    for (const char* typed : {"on", "ON", "On"})
        EXPECT_EQ(formatter.value(typed), 1.0f) << typed;
    EXPECT_EQ(formatter.value("off"), 0.0f);
    for (const char* typed : {"maybe", "", " on"})
        EXPECT_EQ(formatter.value(typed), std::nullopt) << typed;
    EXPECT_TRUE(LabelNameFormatter(*param()).valueStrings.empty());
}

// 7 is past both strings, and −0.6 rounds to −1. The message gives the value with one decimal
// place.
TEST(LabelNameFormatterDeathTest, AValueWithoutAStringEndsTheProgram) {
    LabelNameFormatter formatter(*param(Unit::indexed, std::vector<std::string>{"Off", "On"}));
    EXPECT_DEATH(formatter.format(7), "Unable to format value 7.0, no value string found");
    EXPECT_DEATH(formatter.format(-0.6f), "Unable to format value -0.6, no value string found");
    EXPECT_DEATH(formatter.format(1e30f), "no value string found");
}

} // namespace
