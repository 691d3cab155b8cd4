// The characters of a set, the alphanumerics of every script from the Unicode tables,
// and object arguments put into a format.

#include "Foundation/CharacterSet.h"
#include "Foundation/StringFormat.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CharacterSet, AlphanumericsAreLettersMarksAndNumbersOfEveryScript) {
    // Adding "$_" to the alphanumerics is what lets the listed-characters case pass while an
    // unlisted hyphen fails.
    const CharacterSet allowed =
        CharacterSet::alphanumerics().united(CharacterSet::characters("$_"));
    struct Case {
        const char* what;
        std::string text;
        bool contained;
    } cases[] = {
        {"ASCII letters and digits", "Az09", true},
        {"precomposed accent", "caf\xc3\xa9", true},
        {"decomposed accent (e, combining acute)", "cafe\xcc\x81", true},
        {"superscript two", "x\xc2\xb2", true},
        {"roman numeral twelve (a letter number)", "\xe2\x85\xab", true},
        {"Han", "\xe4\xb8\xad\xe6\x96\x87", true},
        {"listed characters", "$a_b", true},
        {"empty", "", true},
        {"space", "a b", false},
        {"hyphen, not listed", "a-b", false},
        {"em dash", "x\xe2\x80\x94y", false},
        {"malformed UTF-8", "a\xff", false},
        {"a cut-off sequence", "caf\xc3", false},
    };
    // Empty text is contained because it has no character outside the set; malformed or cut-off
    // UTF-8 makes the check false instead of skipping bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(allowed.containsEveryCharacter(c.text), c.contained);
    }
    // A combining mark alone counts as alphanumeric, which is why the decomposed accent passes;
    // "$" passes only through the united set.
    EXPECT_TRUE(CharacterSet::alphanumerics().contains(U'\u0301'));
    EXPECT_FALSE(CharacterSet::alphanumerics().contains(U'$'));
    EXPECT_TRUE(CharacterSet::characters("-.").contains(U'.'));
}

TEST(CharacterSet, WhitespacesAndNewlinesOfEveryScriptAreTrimmedFromBothEnds) {
    const CharacterSet space = CharacterSet::whitespacesAndNewlines();
    // Each code point is printed in hex on failure, so a failing member can be identified.
    for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u00a0', U'\u2003',
                       U'\u2028', U'\u2029', U'\u3000'})
        EXPECT_TRUE(space.contains(c)) << std::hex << std::uint32_t(c);
    for (char32_t c : {U'a', U'1', U'.', U'\u200b', U'\u00ad', U'\0'})
        EXPECT_FALSE(space.contains(c)) << std::hex << std::uint32_t(c);

    struct Case {
        const char* what;
        std::string text, trimmed;
    } cases[] = {
        {"ASCII blanks and breaks", " \t\r\n1.3.0 \n", "1.3.0"},
        {"no-break space and line separator",
         "\xc2\xa0"
         "1.3.1\xe2\x80\xa8",
         "1.3.1"},
        {"next line and ideographic space",
         "\xc2\x85\xe3\x80\x80"
         "2.0\xe3\x80\x80",
         "2.0"},
        {"inner spaces stay",
         " 1 .\xc2\xa0"
         "2 ",
         "1 .\xc2\xa0"
         "2"},
        {"only spaces", " \xc2\xa0\n", ""},
        {"empty", "", ""},
        {"nothing to trim", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"malformed UTF-8 left as it is", " a\xff ", " a\xff "},
    };
    // Only the ends are trimmed: inner blanks stay, and text with malformed UTF-8 comes back
    // unchanged, its blanks included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(space.trimming(c.text), c.trimmed);
    }
    // With "-" added, hyphens and spaces are stripped together from each end: "- x -" gives "x".
    EXPECT_EQ(CharacterSet::characters("-").united(space).trimming("- x -"), "x");
}

TEST(StringWithFormat, PutsObjectArgumentsInPlace) {
    struct Case {
        const char* format;
        std::string expected;
    } cases[] = {
        {"no placeholder", "no placeholder"},
        {"names start with %@", "names start with $"},
        {"%@ and %@", "$ and #"},
        {"%2$@ before %1$@", "# before $"},
        {"100%% sure, %@", "100% sure, $"},
        {"%@ %@ %@", "$ # %@"}, // a third argument is missing
        {"%d stays", "%d stays"},
        {"%5d stays", "%5d stays"},
        {"trailing %", "trailing %"},
    };
    // %@ takes the next argument, %n$@ the nth, and %% gives %; other conversions, a lone trailing
    // % and a %@ beyond the two arguments are copied unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(stringWithFormat(c.format, {"$", "#"}), c.expected) << c.format;
}

} // namespace
