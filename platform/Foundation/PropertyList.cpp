/*
 * Implements the property-list accessors and the XML form. Reading drives an XMLParser whose
 * delegate, PlistReader, builds the tree from element events. It keeps a stack of open containers,
 * collects a value's text between its tags, and hands each finished value to the innermost
 * container or makes it the root. The first failure is kept and parsing is aborted. Writing builds
 * indented XML recursively. readFile and writeFile add bounded file reading and atomic
 * replacement.
 */
#include "Foundation/PropertyList.h"

#include "Foundation/AtomicFile.h"
#include "Foundation/FileReading.h"
#include "Foundation/XMLParser.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <sstream>
#include <unistd.h>

std::optional<std::int64_t> PropertyListValue::integer() const {
    if (auto* v = std::get_if<std::int64_t>(&storage))
        return *v;
    return std::nullopt;
}

// An integer widens to double exactly only up to 2^53 in magnitude; larger ones round to the
// nearest double.
std::optional<double> PropertyListValue::number() const {
    if (auto* v = std::get_if<std::int64_t>(&storage))
        return static_cast<double>(*v);
    if (auto* v = std::get_if<double>(&storage))
        return *v;
    return std::nullopt;
}

std::optional<bool> PropertyListValue::boolean() const {
    if (auto* v = std::get_if<bool>(&storage))
        return *v;
    return std::nullopt;
}

const PropertyListValue* PropertyListValue::operator[](const std::string& key) const {
    auto* entries = dictionary();
    if (!entries)
        return nullptr;
    auto it = entries->find(key);
    return it == entries->end() ? nullptr : &it->second;
}

namespace {

constexpr std::string_view base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encodeBase64(const Data& bytes) {
    std::string out;
    // (n + 2) / 3 * 4 is the exact output length: 4 bytes give 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes become four 6-bit digits; '=' pads a short final group.
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size())
            group |= std::uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size())
            group |= bytes[i + 2];
        // For two bytes 0x4D 0x61 the group is 0x4D6100, giving digits 19, 22 and 4, then one '='.
        out += base64Alphabet[(group >> 18) & 63];
        out += base64Alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? base64Alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? base64Alphabet[group & 63] : '=';
    }
    return out;
}

// Whitespace is skipped anywhere and '=' only counted; any digit after a '=' fails. Leftover
// digits make the last bytes: 2 digits hold 12 bits, one byte (group >> 4); 3 digits hold 18 bits,
// two bytes (group >> 10, group >> 2). A single leftover digit cannot make a byte and fails.
std::optional<Data> decodeBase64(std::string_view text) {
    Data out;
    std::uint32_t group = 0;
    int digits = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        auto position = base64Alphabet.find(c);
        if (position == std::string_view::npos || padding > 0)
            return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(position);
        if (++digits == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            digits = 0;
        }
    }
    if (digits == 1 || padding > 2)
        return std::nullopt;
    if (digits == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (digits == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

// Only the four ASCII whitespace characters count; empty or all-space text gives an empty view.
std::string_view trimmed(std::string_view text) {
    const char* space = " \t\n\r";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// from_chars takes '-' but not '+', so '+' is removed by hand. The whole trimmed text must be read
// and fit int64: " 42 " gives 42, while "42abc" and "9223372036854775808" give none.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A decimal number beyond what a double holds, read as strtod reads it (an infinity or
// a zero of its sign), in the C locale so that '.' stays the decimal point.
double beyondRange(std::string_view text) {
    // Made once on first use and kept for the process, so strtod_l reads '.' as the point whatever
    // the global locale is.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, c);
}

std::optional<double> parseReal(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    // from_chars ignores the locale: a decimal point is always '.'.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An out-of-range number is still read to its end, so the end check comes first and the range
    // case goes to beyondRange: "1e400" becomes infinity and "1e-400" zero.
    if (text.empty() || end != text.data() + text.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        return beyondRange(text);
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

// Builds the value tree from the parser's events.
class PlistReader : public XMLParserDelegate {
  public:
    std::optional<PropertyListValue> root;
    // Keeps only the first reason; later failures and parser errors leave it unchanged.
    std::string failure;

    void parserDidStartElement(XMLParser& parser, const std::string& name,
                               const std::optional<std::string>&, const std::optional<std::string>&,
                               const XMLAttributes&) override {
        // Inside a text value any child element fails, so values never nest inside string, key or
        // number elements.
        if (capturing)
            return fail(parser, "element <" + name + "> inside a text value");
        // <plist> must be outermost and appear once; any element before it is refused by the check
        // below.
        if (name == "plist") {
            if (sawPlist || !stack.empty())
                return fail(parser, "nested <plist>");
            sawPlist = true;
            return;
        }
        if (!sawPlist)
            return fail(parser, "the document is not a property list");
        // Depth is the count of open containers, checked before pushing, so at most
        // maxNestingDepth are open at once.
        if ((name == "dict" || name == "array") &&
            stack.size() >= PropertyListSerialization::maxNestingDepth)
            return fail(parser, "containers nested more than " +
                                    std::to_string(PropertyListSerialization::maxNestingDepth) +
                                    " deep");
        if (name == "dict") {
            // A container is pushed empty and filled as its children end; it reaches its parent
            // only at its own end tag.
            stack.emplace_back().value = PropertyListDictionary{};
        } else if (name == "array") {
            stack.emplace_back().value = PropertyListArray{};
        } else if (name == "key") {
            // A key is allowed only directly in a dictionary not already holding a pending key, so
            // two keys in a row fail.
            if (stack.empty() || !stack.back().value.dictionary() || stack.back().pendingKey)
                return fail(parser, "<key> outside a dictionary or without a value");
            startText(name);
        } else if (name == "string" || name == "integer" || name == "real" || name == "data" ||
                   name == "true" || name == "false") {
            startText(name);
        } else {
            fail(parser, "unknown element <" + name + ">");
        }
    }

    // Text may arrive in several pieces, so it is appended; between elements only whitespace is
    // allowed.
    void parserFoundCharacters(XMLParser& parser, const std::string& characters) override {
        if (capturing)
            text += characters;
        else if (!trimmed(characters).empty())
            fail(parser, "text outside a value");
    }

    void parserDidEndElement(XMLParser& parser, const std::string& name,
                             const std::optional<std::string>&,
                             const std::optional<std::string>&) override {
        if (name == "plist") {
            if (!root)
                fail(parser, "empty property list");
            return;
        }
        if (name == "dict" || name == "array") {
            // Popping first makes the parent the top of the stack, so deliver adds the finished
            // container to it or makes it the root.
            Frame frame = std::move(stack.back());
            stack.pop_back();
            if (frame.pendingKey)
                return fail(parser, "key \"" + *frame.pendingKey + "\" has no value");
            return deliver(parser, std::move(frame.value));
        }
        // Any other end tag closes a text value; `text` holds everything captured since startText.
        capturing = false;
        if (name == "key") {
            // The key waits in its dictionary's frame for the next delivered value; a repeated key
            // overwrites the earlier entry.
            stack.back().pendingKey = text;
        } else if (name == "string") {
            deliver(parser, PropertyListValue(text));
        } else if (name == "true" || name == "false") {
            // <true/> and <false/> carry their value in the name; only whitespace may sit inside.
            if (!trimmed(text).empty())
                return fail(parser, "<" + name + "> holds text");
            deliver(parser, PropertyListValue(name == "true"));
        } else if (name == "integer") {
            if (auto v = parseInteger(text))
                deliver(parser, PropertyListValue(*v));
            else
                fail(parser, "not an integer: \"" + text + "\"");
        } else if (name == "real") {
            if (auto v = parseReal(text))
                deliver(parser, PropertyListValue(*v));
            else
                fail(parser, "not a real number: \"" + text + "\"");
        } else if (name == "data") {
            if (auto v = decodeBase64(text))
                deliver(parser, PropertyListValue(std::move(*v)));
            else
                fail(parser, "malformed base64 data");
        }
    }

    // Keeps a reason already set by fail; otherwise records the parser's message with its line.
    void parserParseErrorOccurred(XMLParser&, const XMLParserError& error) override {
        if (failure.empty())
            failure = error.message + " at line " + std::to_string(error.line);
    }

  private:
    struct Frame {
        PropertyListValue value;
        std::optional<std::string> pendingKey;
    };
    std::vector<Frame> stack;
    std::string text;
    bool capturing = false;
    bool sawPlist = false;

    void startText(const std::string&) {
        capturing = true;
        text.clear();
    }

    void fail(XMLParser& parser, std::string reason) {
        if (failure.empty())
            failure = std::move(reason);
        parser.abortParsing();
    }

    // A value goes to the innermost open container: appended to an array, or stored under the
    // dictionary's pending key. The key is then cleared, so the next entry needs a key of its own.
    void deliver(XMLParser& parser, PropertyListValue value) {
        if (stack.empty()) {
            if (root)
                return fail(parser, "more than one top-level value");
            root = std::move(value);
            return;
        }
        Frame& parent = stack.back();
        if (auto* items = parent.value.array()) {
            items->push_back(std::move(value));
        } else if (auto* entries = parent.value.dictionary()) {
            if (!parent.pendingKey)
                return fail(parser, "dictionary value without a key");
            (*entries)[*parent.pendingKey] = std::move(value);
            parent.pendingKey.reset();
        }
    }
};

// Escaping &, < and > is enough inside element text. Bytes of 0x80 and above pass unchanged,
// keeping UTF-8 as it is. XML 1.0 cannot carry other control characters, even as references, so
// one of them fails the whole write.
bool escapeInto(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // A raw carriage return would come back as a newline.
        case '\r':
            out += "&#13;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
                return false;
            out += c;
        }
    }
    return true;
}

bool writeValue(std::string& out, const PropertyListValue& value, int depth) {
    // One tab per level; a container writes its closing tag at its own indent, and its children
    // one level deeper.
    std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent;
    switch (value.kind()) {
    case PropertyListValue::Kind::string:
        out += "<string>";
        if (!escapeInto(out, *value.string()))
            return false;
        out += "</string>\n";
        return true;
    case PropertyListValue::Kind::integer:
        out += "<integer>" + std::to_string(*value.integer()) + "</integer>\n";
        return true;
    case PropertyListValue::Kind::real: {
        char buffer[64];
        // to_chars without a format gives the shortest text that reads back as the same double, so
        // 0.1 is written as "0.1" and reads back exactly.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value.number());
        out += "<real>" + std::string(buffer, end) + "</real>\n";
        return true;
    }
    case PropertyListValue::Kind::boolean:
        out += *value.boolean() ? "<true/>\n" : "<false/>\n";
        return true;
    case PropertyListValue::Kind::data:
        out += "<data>" + encodeBase64(*value.data()) + "</data>\n";
        return true;
    case PropertyListValue::Kind::array: {
        const auto& items = *value.array();
        if (items.empty()) {
            out += "<array/>\n";
            return true;
        }
        out += "<array>\n";
        for (const auto& item : items)
            if (!writeValue(out, item, depth + 1))
                return false;
        out += indent + "</array>\n";
        return true;
    }
    case PropertyListValue::Kind::dictionary: {
        const auto& entries = *value.dictionary();
        if (entries.empty()) {
            out += "<dict/>\n";
            return true;
        }
        out += "<dict>\n";
        // std::map iterates keys in sorted byte order, so an equal value always writes the same
        // text.
        for (const auto& [key, item] : entries) {
            out += indent + "\t<key>";
            if (!escapeInto(out, key))
                return false;
            out += "</key>\n";
            if (!writeValue(out, item, depth + 1))
                return false;
        }
        out += indent + "</dict>\n";
        return true;
    }
    }
    // Every Kind returns above; this is reached only for an index outside Kind.
    return false;
}

} // namespace

namespace PropertyListSerialization {

// The reader is shared with the parser as its delegate. Success needs a finished parse, no
// recorded reason and a root, so a document with no value reports "empty property list".
std::optional<PropertyListValue> read(std::string_view xml, std::string* error) {
    auto reader = std::make_shared<PlistReader>();
    auto parser = make<XMLParser>(xml);
    parser->delegate = reader;
    bool ok = parser->parse();
    if (ok && reader->failure.empty() && reader->root)
        return std::move(reader->root);
    if (error)
        *error = reader->failure.empty() ? "empty property list" : reader->failure;
    return std::nullopt;
}

// The reason from readRegularFile is passed on as it is, without the path.
std::optional<PropertyListValue> readFile(const std::string& path, std::string* error,
                                          std::size_t maximumBytes) {
    std::string contents, reason;
    if (!readRegularFile(path, maximumBytes, contents, reason)) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return read(contents, error);
}

// A string or key that escapeInto refuses makes the whole result none; no partial XML is returned.
std::optional<std::string> write(const PropertyListValue& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!writeValue(out, value, 0))
        return std::nullopt;
    out += "</plist>\n";
    return out;
}

bool writeFile(const std::string& path, const PropertyListValue& value, std::string* error) {
    auto fail = [&](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    // The XML is built in memory first, so a character XML cannot carry fails before the file is
    // touched.
    auto xml = write(value);
    if (!xml)
        return fail("cannot write '" + path +
                    "': a string holds a character that XML cannot carry");
    std::string reason;
    if (!writeFileAtomically(path, xml->data(), xml->size(), reason))
        return fail(reason);
    return true;
}

} // namespace PropertyListSerialization
