/*
 * Checks the shared helpers by example: padding, index-tolerant access, clamping, case mapping,
 * the font names and the site address.
 */
#include "Utilities/OrreryFont.h"
#include "Utilities/Utilities.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace Orrery;

namespace {

TEST(Utilities, PaddedIndexStringHasTwoDigitsUpToNine) {
    struct Case {
        long value;
        const char* text;
    } cases[] = {{0, "00"}, {1, "01"}, {7, "07"}, {9, "09"}, {10, "10"}, {51, "51"}, {123, "123"}};
    for (const auto& c : cases)
        EXPECT_EQ(paddedIndexString(c.value), c.text) << c.value;
}

TEST(Utilities, SafeIndexGivesNoneOutsideTheCollection) {
    const std::vector<std::string> three{"a", "b", "c"};
    EXPECT_EQ(safe(three, 2), "c");
    EXPECT_EQ(safe(three, 0), "a");
    EXPECT_EQ(safe(three, 3), std::nullopt);
    EXPECT_EQ(safe(three, -1), std::nullopt);
    // An empty collection has no index 0, and an absent optional gives none before any index
    // check.
    EXPECT_EQ(safe(std::vector<int>{}, 0), std::nullopt);
    const std::optional<std::vector<std::string>> none;
    EXPECT_EQ(safe(none, 0), std::nullopt);
    const std::optional<std::vector<std::string>> some = three;
    EXPECT_EQ(safe(some, 1), "b");
    // A fixed-size array works too, since safe uses std::size and std::begin rather than members.
    EXPECT_EQ(safe(std::array<int, 2>{4, 5}, 1), 5);
}

TEST(Utilities, ClampedToTheThreeKindsOfRange) {
    EXPECT_EQ(clamped(5, ClosedRange<int>{0, 3}), 3);
    EXPECT_EQ(clamped(-2, ClosedRange<int>{0, 3}), 0);
    EXPECT_EQ(clamped(2, ClosedRange<int>{0, 3}), 2);
    EXPECT_EQ(clamped(5, atLeast(7)), 7);
    EXPECT_EQ(clamped(9, atLeast(7)), 9);
    EXPECT_EQ(clamped(5, atMost(4)), 4);
    EXPECT_EQ(clamped(3, atMost(4)), 3);
    // The lower bound is applied first, so an inverted range gives the upper bound.
    EXPECT_EQ(clamped(5.0f, ClosedRange<float>{10, 0}), 0.0f);
}

TEST(Utilities, TextCaseFollowsUnicode) {
    EXPECT_EQ(uppercased("chorus"), "CHORUS");
    EXPECT_EQ(uppercased("1.2.0 Available"), "1.2.0 AVAILABLE");
    // Case mapping can change length: the sharp s becomes two capitals.
    EXPECT_EQ(uppercased("größe"), "GRÖSSE");
    EXPECT_EQ(lowercased("ÉCHO On"), "écho on");
    EXPECT_EQ(lowercased(""), "");
    // Invalid UTF-8 is returned unchanged rather than mapped.
    const std::string broken = "a\xff";
    EXPECT_EQ(uppercased(broken), broken);
}

TEST(Utilities, FontNamesAndCompanySite) {
    EXPECT_STREQ(fontName(OrreryFont::rocket), "Rocket");
    EXPECT_STREQ(fontName(OrreryFont::dosisLight), "Dosis-Light");
    EXPECT_STREQ(fontName(OrreryFont::dosisMedium), "Dosis-Medium");
    EXPECT_EQ(companySite().scheme(), "https");
    EXPECT_FALSE(companySite().host().empty());
    // The same address on two calls: the site is made once.
    EXPECT_EQ(&companySite(), &companySite());
}

} // namespace
