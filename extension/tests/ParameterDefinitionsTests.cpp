/*
 * Tests check the parameter catalogue against fixed expectations. They compare each entry that
 * parameterDefinitions() returns with a literal table, in the table's stored order. They also
 * check that lookup by address or identifier returns a pointer into that same table, and they
 * check the value strings, the delayType dependents and the configuration order. A last test reads
 * README.md and requires its parameter table to agree with the definitions field by field.
 */
#include "ParameterDefinitions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace Engine;
using namespace EmberfallExtension;

namespace {

TEST(ParameterDefinitions, TableInCreationOrder) {
    namespace U = ParameterUnit;
    struct Row {
        std::uint64_t address;
        const char* identifier;
        const char* name;
        std::uint32_t unit;
        float minimum, maximum, defaultValue;
        bool logarithmic;
        std::optional<float> midpoint;
        std::size_t valueStrings;
    };
    // Rows follow the order in which the table is stored, not address order; delayNote (12) comes
    // before delayType (11). The last column is only the number of value strings.
    const Row rows[] = {
        {0, "mix", "Mix", U::percent, 0, 100, 30, false, {}, 0},
        {2, "delayMs", "Delay MS", U::milliseconds, 1, 5000, 375, true, 100.0f, 0},
        {12, "delayNote", "Delay Note", U::indexed, 0, 14, 7, false, {}, 15},
        {11, "delayType", "Delay Type", U::indexed, 0, 1, 0, false, {}, 2},
        {1, "feedback", "Feedback", U::percent, 0, 150, 45, false, {}, 0},
        {3, "modDepth", "Depth", U::milliseconds, 0, 100, 0, false, {}, 0},
        {4, "modRate", "Rate", U::hertz, 0.01f, 5, 0.01f, true, 1.0f, 0},
        {5, "lfoType", "Shape", U::indexed, 0, 3, 0, false, {}, 4},
        {6, "width", "Width", U::percent, -200, 200, 100, false, {}, 0},
        {8, "spread", "Spread", U::milliseconds, -25, 25, 0, false, {}, 0},
        {9, "lowCut", "Low Cut", U::hertz, 20, 20000, 20, true, {}, 0},
        {10, "highCut", "High Cut", U::hertz, 20, 20000, 20000, true, {}, 0},
        {7, "model", "Model", U::indexed, 0, 3, 0, false, {}, 4},
        {13, "dirt", "Dirt", U::percent, -100, 100, 0, false, {}, 0},
    };
    const auto& definitions = parameterDefinitions();
    ASSERT_EQ(definitions.size(), std::size(rows));
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const ParameterDefinition& d = definitions[i];
        const Row& r = rows[i];
        SCOPED_TRACE(r.identifier);
        EXPECT_EQ(d.address, r.address);
        EXPECT_EQ(d.identifier, r.identifier);
        EXPECT_EQ(d.name, r.name);
        EXPECT_EQ(d.unit, r.unit);
        EXPECT_EQ(d.minimum, r.minimum);
        EXPECT_EQ(d.maximum, r.maximum);
        EXPECT_EQ(d.defaultValue, r.defaultValue);
        EXPECT_EQ(d.logarithmic, r.logarithmic);
        EXPECT_EQ(d.midpoint, r.midpoint);
        EXPECT_EQ(d.valueStrings.size(), r.valueStrings);
        // Only delayType may have dependents; every other entry must have an empty list.
        EXPECT_EQ(d.dependents.empty(), r.address != ParameterAddress::delayType);
        // Both lookups must return the address of this very element, so a lookup that built its
        // own entry would fail.
        EXPECT_EQ(parameterDefinition(r.address), &d);
        EXPECT_EQ(parameterDefinition(r.identifier), &d);
    }
    // 14 is one past the highest address, 13, and "tempo" is no identifier, so both lookups must
    // return null.
    EXPECT_EQ(parameterDefinition(14), nullptr);
    EXPECT_EQ(parameterDefinition("tempo"), nullptr);
}

TEST(ParameterDefinitions, ValueStringsAndDependents) {
    const auto* note = parameterDefinition(ParameterAddress::delayNote);
    // Fifteen strings, one per value of delayNote's range 0 to 14: five plain notes, then dotted,
    // then triplet.
    const std::vector<std::string> notes{"1/32",  "1/16",  "1/8",  "1/4",  "1/2",
                                         "1/32.", "1/16.", "1/8.", "1/4.", "1/2.",
                                         "1/32T", "1/16T", "1/8T", "1/4T", "1/2T"};
    EXPECT_EQ(note->valueStrings, notes);
    EXPECT_EQ(parameterDefinition("delayType")->valueStrings,
              (std::vector<std::string>{"NOTE", "MS"}));
    EXPECT_EQ(parameterDefinition("lfoType")->valueStrings,
              (std::vector<std::string>{"TRI", "SIN", "SQR", "RND"}));
    EXPECT_EQ(parameterDefinition("model")->valueStrings,
              (std::vector<std::string>{"BBD 1", "BBD 2", "PT 1", "PT 2"}));
    EXPECT_EQ(parameterDefinition("delayType")->dependents,
              (std::vector<std::uint64_t>{ParameterAddress::delayMs, ParameterAddress::delayNote}));
}

// The order of the tree's children as a host lists them, and of the first push into
// the kernel.
TEST(ParameterDefinitions, ConfigurationOrderStartsWithTheDelayTypeAndNamesEachOnce) {
    // This is the table's order with delayType moved to the front; the rest keep their relative
    // order.
    const auto& order = parameterConfigurationOrder();
    const std::array<std::string_view, 14> expected{
        "delayType", "mix",   "delayMs", "delayNote", "feedback", "modDepth", "modRate",
        "lfoType",   "width", "spread",  "lowCut",    "highCut",  "model",    "dirt"};
    EXPECT_EQ(order, expected);
    std::set<std::uint64_t> addresses;
    for (std::string_view identifier : order) {
        const ParameterDefinition* d = parameterDefinition(identifier);
        ASSERT_NE(d, nullptr) << identifier;
        addresses.insert(d->address);
    }
    // Distinct addresses, parameterCount of them, with the largest equal to parameterCount - 1,
    // can only be 0 to parameterCount - 1 with no gap.
    EXPECT_EQ(addresses.size(), parameterCount);
    EXPECT_EQ(*addresses.rbegin(), parameterCount - 1);
}

// The README's table of parameters says what the definitions say: every parameter
// once, with its range, unit, default and words, and the editor's title for it.
TEST(ParameterDefinitions, TheReadmeTableListsEachParameterAsDefined) {
    std::ifstream file(EMBERFALL_SOURCE_DIR "/README.md");
    ASSERT_TRUE(file) << "README.md";
    // Splits a table line into trimmed cells after dropping the leading '|'. For "| `mix` | Mix |
    // 0 to 100 | % | 30 |  |" it gives "`mix`", "Mix", "0 to 100", "%", "30" and "", because a
    // trailing '|' adds no empty cell.
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) {
            const auto first = cell.find_first_not_of(' ');
            const auto last = cell.find_last_not_of(' ');
            out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        return out;
    };
    std::map<std::string, std::vector<std::string>> rows;
    bool inTable = false;
    // The header and separator lines don't start with "| `", so they are skipped. Blank lines
    // before the first row don't end the scan either, because no rows exist yet; the first line
    // without a leading '|' after a row ends it.
    for (std::string line; std::getline(file, line);) {
        if (line == "### The parameters")
            inTable = true;
        else if (inTable && line.rfind("| `", 0) == 0) {
            std::vector<std::string> row = cells(line);
            ASSERT_EQ(row.size(), 6u) << line;
            // Drops the surrounding backticks, so "`mix`" becomes "mix".
            const std::string identifier = row[0].substr(1, row[0].size() - 2);
            // emplace returns false when the identifier is already present, which flags a
            // duplicate row.
            EXPECT_TRUE(rows.emplace(identifier, row).second) << identifier << " twice";
        } else if (inTable && !rows.empty() && line.rfind("|", 0) != 0)
            break;
    }
    // "%g" prints the shortest form to six significant digits: 5000 as "5000", 0.01f as "0.01".
    auto number = [](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return std::string(text);
    };
    const std::map<std::uint32_t, std::string> units{{ParameterUnit::indexed, ""},
                                                     {ParameterUnit::percent, "%"},
                                                     {ParameterUnit::hertz, "Hz"},
                                                     {ParameterUnit::milliseconds, "ms"}};
    EXPECT_EQ(rows.size(), parameterDefinitions().size());
    for (const ParameterDefinition& d : parameterDefinitions()) {
        SCOPED_TRACE(d.identifier);
        const auto found = rows.find(d.identifier);
        ASSERT_NE(found, rows.end());
        const std::vector<std::string>& row = found->second;
        // The name in upper case, such as "DELAY MS", is what the second cell must start with.
        std::string title = d.name;
        for (char& c : title)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // The size check keeps substr in range. A cell ending in " buttons" must instead start
        // with the first value string, such as "NOTE".
        const bool buttons = row[1].size() > 8 && row[1].substr(row[1].size() - 8) == " buttons";
        if (buttons)
            EXPECT_EQ(row[1].rfind(d.valueStrings.front(), 0), 0u) << row[1];
        else
            EXPECT_EQ(row[1].rfind(title, 0), 0u) << row[1];
        EXPECT_EQ(row[2], number(d.minimum) + " to " + number(d.maximum));
        EXPECT_EQ(row[3], units.at(d.unit));
        std::string defaultText = number(d.defaultValue);
        std::string words;
        for (const std::string& word : d.valueStrings)
            words += (words.empty() ? "" : ", ") + word;
        if (!d.valueStrings.empty())
            defaultText += " (" + d.valueStrings.at(std::size_t(d.defaultValue)) + ")";
        EXPECT_EQ(row[4], defaultText);
        // The words cell joins all value strings with ", ", such as "TRI, SIN, SQR, RND", and is
        // empty for parameters with none.
        EXPECT_EQ(row[5], words);
    }
}

} // namespace
