/*
 * Checks property list serialization through PropertyListSerialization's read, write, readFile and
 * writeFile. It covers round trips through XML text and files, hand-written documents read through
 * the typed accessors, and refusal of malformed, too deeply nested or unwritable input with a
 * non-empty reason. It also reads files under a size bound with exact error messages. Files go in
 * the temporary directory under names carrying the process id and are removed at the end of each
 * test.
 */
#include "Foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds values that the writer must escape or format exactly: markup characters and CRLF in text
// and in a key, the lowest int64, 0.1, a real of tiny magnitude, infinity and empty containers.
// The data lengths leave 0, 1 and 2 bytes after the last full three-byte group, so every base64
// padding form is written.
PropertyListValue nestedSample() {
    PropertyListDictionary inner{
        {"flag", true},
        {"off", false},
        {"empty", PropertyListDictionary{}},
        {"none", PropertyListArray{}},
    };
    PropertyListArray list{
        PropertyListValue("first"),
        PropertyListValue(std::int64_t{-9223372036854775807LL - 1}),
        PropertyListValue(0.1),
        PropertyListValue(-2.5e-300),
        PropertyListValue(std::numeric_limits<double>::infinity()),
        PropertyListValue(inner),
    };
    PropertyListDictionary root{
        {"text", "a < b & c > d\r\nline \"two\" é"},
        {"blank", ""},
        {"count", 42},
        {"gain", 0.75},
        {"list", list},
        {"bytes0", Data{}},
        {"bytes1", Data{0xFF}},
        {"bytes2", Data{0x00, 0x10}},
        {"bytes5", Data{1, 2, 3, 4, 5}},
        {"key & <odd>", "x"},
    };
    return root;
}

TEST(PropertyList, NestedValuesSurviveWritingAndReading) {
    PropertyListValue original = nestedSample();
    auto xml = PropertyListSerialization::write(original);
    ASSERT_TRUE(xml);
    std::string error;
    auto back = PropertyListSerialization::read(*xml, &error);
    ASSERT_TRUE(back) << error << "\n" << *xml;
    // Exact equality means reals such as 0.1 must come back bit-for-bit, so the writer has to emit
    // enough digits.
    EXPECT_EQ(*back, original);

    // The process id keeps concurrent test processes from sharing a file.
    auto path = (std::filesystem::temp_directory_path() /
                 ("plist-test-" + std::to_string(getpid()) + ".plist"))
                    .string();
    ASSERT_TRUE(PropertyListSerialization::writeFile(path, original, &error)) << error;
    auto fromFile = PropertyListSerialization::readFile(path, &error);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_EQ(*fromFile, original);
    std::filesystem::remove(path);
}

TEST(PropertyList, ReadsHandWrittenDocumentsAndTypedAccessors) {
    // Exercises whitespace between elements and inside <integer>, a leading plus, a real with no
    // decimal point, base64 split over lines with padding, and an empty <string/>.
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "plist.dtd">
<plist version="1.0">
  <dict>
    <key>Name</key>   <string>Fx</string>
    <key>Version</key> <integer> +65536 </integer>
    <key>Ratio</key>  <real>2</real>
    <key>Blob</key>   <data>
      AAEC
      Aw==
    </data>
    <key>Items</key>  <array><true/><string/></array>
  </dict>
</plist>)";
    std::string error;
    auto value = PropertyListSerialization::read(xml, &error);
    ASSERT_TRUE(value) << error;
    ASSERT_TRUE(value->dictionary());
    EXPECT_EQ(*(*value)["Name"]->string(), "Fx");
    // An integer answers both integer() and number(); a real answers only number().
    EXPECT_EQ((*value)["Version"]->integer(), 65536);
    EXPECT_EQ((*value)["Version"]->number(), 65536.0); // integers read as numbers too
    EXPECT_EQ((*value)["Ratio"]->integer(), std::nullopt);
    EXPECT_EQ((*value)["Ratio"]->number(), 2.0);
    EXPECT_EQ(*(*value)["Blob"]->data(), (Data{0, 1, 2, 3}));
    ASSERT_TRUE((*value)["Items"]->array());
    EXPECT_EQ((*value)["Items"]->array()->at(0).boolean(), true);
    EXPECT_EQ(*(*value)["Items"]->array()->at(1).string(), "");
    // operator[] yields nullptr for a missing key and for a value that is not a dictionary.
    EXPECT_EQ((*value)["Missing"], nullptr);
    EXPECT_EQ((*(*value)["Name"])["x"], nullptr); // not a dictionary
    EXPECT_EQ((*value)["Name"]->boolean(), std::nullopt);

    // Every integer type makes an integer; bool stays a boolean.
    EXPECT_EQ(PropertyListValue(7LL).integer(), 7);
    EXPECT_EQ(PropertyListValue(std::uint16_t{9}).integer(), 9);
    EXPECT_EQ(PropertyListValue(true).kind(), PropertyListValue::Kind::boolean);
    EXPECT_EQ(PropertyListValue(0.5f).kind(), PropertyListValue::Kind::real);
}

TEST(PropertyList, RealsBeyondWhatADoubleHoldsReadAsInfinityOrZero) {
    // As the platform's reader takes them: a state whose one value is out of range is
    // still a state, and the value is then judged on its own.
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    };
    // Exponents far beyond any integer type must still read, as infinity or zero.
    const Case cases[] = {
        {"1e999", infinity},
        {"-1e999", -infinity},
        {"+1E400", infinity},
        {"1e-999", 0.0},
        {"-1e-999", -0.0},
        {"0.0000001e-400", 0.0},
        {"123456e305", infinity},
        {"1e99999999999999999999", infinity},
        {"1e-99999999999999999999", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto value = PropertyListSerialization::read(
            std::string("<plist><real>") + c.text + "</real></plist>", &error);
        ASSERT_TRUE(value) << error;
        ASSERT_TRUE(value->number());
        EXPECT_EQ(*value->number(), c.value);
        // -0.0 == 0.0, so the sign is checked separately from the value.
        EXPECT_EQ(std::signbit(*value->number()), std::signbit(c.value));
    }
}

TEST(PropertyList, MalformedDocumentsAreRefusedWithAReason) {
    // Each must fail with a non-empty reason. The cases cover a missing or doubled root, a key
    // without a value or outside a dict, a value without a key, scalar text that does not parse or
    // fit, dates, and elements or text where none may appear.
    const char* cases[] = {
        "",
        "<plist><dict>",
        "not xml at all <",
        "<dict/>",
        "<plist></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
        "<plist><dict><string>x</string></dict></plist>",
        "<plist><array><key>a</key></array></plist>",
        "<plist><integer>1.5</integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><data>!!!!</data></plist>",
        "<plist><date>2020-01-01T00:00:00Z</date></plist>",
        "<plist><string>a<b/></string></plist>",
        "<plist>text<string>a</string></plist>",
        "<plist><plist><true/></plist></plist>",
    };
    for (const char* xml : cases) {
        std::string error;
        EXPECT_FALSE(PropertyListSerialization::read(xml, &error)) << xml;
        EXPECT_FALSE(error.empty()) << xml;
    }
    std::string error;
    EXPECT_FALSE(PropertyListSerialization::readFile("/nonexistent/x.plist", &error));
    EXPECT_FALSE(error.empty());
}

// Containers nest at most maxNestingDepth deep: a deeper document (a crafted saved
// state) is refused with a reason instead of building a value whose destruction
// would overflow the stack.
TEST(PropertyList, NestingIsLimited) {
    // Alternates dict levels (each with its key) and array levels; the closing loop runs i back
    // down so each close matches its open. Depth 3 gives
    // <dict><key>k</key><array><dict><key>k</key><true/></dict></array></dict>.
    auto nested = [](std::size_t depth) {
        std::string xml = "<plist>";
        for (std::size_t i = 0; i < depth; ++i)
            xml += i % 2 ? "<array>" : "<dict><key>k</key>";
        xml += "<true/>";
        for (std::size_t i = depth; i-- > 0;)
            xml += i % 2 ? "</array>" : "</dict>";
        return xml + "</plist>";
    };
    const std::size_t limit = PropertyListSerialization::maxNestingDepth;
    std::string error;
    EXPECT_TRUE(PropertyListSerialization::read(nested(limit), &error)) << error;
    // One past the limit and a very deep document must both fail with "nested" in the reason.
    for (std::size_t depth : {limit + 1, std::size_t{300000}}) {
        error.clear();
        EXPECT_FALSE(PropertyListSerialization::read(nested(depth), &error)) << depth;
        EXPECT_NE(error.find("nested"), std::string::npos) << error;
    }
}

TEST(PropertyList, WritingRefusesTextThatXMLCannotCarry) {
    // Control characters like these cannot be carried in XML 1.0 text, so write returns nothing
    // whether they sit in a value or in a key.
    EXPECT_FALSE(PropertyListSerialization::write(PropertyListValue("bell\x07")));
    EXPECT_FALSE(PropertyListSerialization::write(
        PropertyListDictionary{{std::string("k\x01"), PropertyListValue(1)}}));
    std::string error;
    EXPECT_FALSE(PropertyListSerialization::writeFile("/tmp/never-written.plist",
                                                      PropertyListValue("\x02"), &error));
    // A refused write must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.plist"));
    EXPECT_FALSE(PropertyListSerialization::writeFile("/nonexistent/dir/x.plist",
                                                      PropertyListValue(1), &error));
}

} // namespace

namespace {

// A property list is read only from a regular file within the bound: what is no file
// (a device that never ends, a pipe nobody writes to, a folder) or is larger is refused
// before it is read, and a file that says it is empty but goes on (/proc's) is read no
// further than the bound.
TEST(PropertyList, FilesAreReadWithABound) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("plist-bound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Opening this pipe for reading would block with no writer, so that case finishes only if
    // readFile refuses it first.
    const std::string fifo = (folder / "fifo").string(), small = (folder / "small").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(small) << "<plist><string>" << std::string(1000, 'a') << "</string></plist>";
    const std::size_t smallBytes = std::filesystem::file_size(small);
    struct Case {
        std::string path;
        std::size_t bound;
        std::string error; // "" when it is read
    };
    // 1 << 20 is 1 MiB, so for the first four cases only the kind of path decides. The small file
    // reads at exactly its size and is refused one byte under, so the bound is inclusive. A bound
    // of 1024 is named "1 KB" while others are given in bytes.
    const Case cases[] = {
        {"/dev/zero", 1 << 20, "it is a device, not a file"},
        {fifo, 1 << 20, "it is a pipe, not a file"},
        {folder.string(), 1 << 20, "it is a folder"},
        {(folder / "missing").string(), 1 << 20, "no such file or folder"},
        {small, smallBytes, ""},
        {small, smallBytes - 1, "it is larger than " + std::to_string(smallBytes - 1) + " bytes"},
        {small, 1024, "it is larger than 1 KB"},
        {"/proc/self/maps", 16, "it is larger than 16 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.bound));
        std::string error;
        const std::optional<PropertyListValue> value =
            PropertyListSerialization::readFile(c.path, &error, c.bound);
        EXPECT_EQ(value.has_value(), c.error.empty()) << error;
        if (!c.error.empty())
            EXPECT_EQ(error, c.error);
    }
    // remove_all also takes away the pipe and the small file.
    std::filesystem::remove_all(folder);
}

} // namespace
