/*
 * Reads a feed with an event-driven XML parser and picks its newest version. Parsing counts every
 * item and keeps one version per item that names one, taking the trimmed text of its version
 * element first and the enclosure's version attribute otherwise. Versions compare part by part:
 * digit runs as numbers, dots as separators, other runs as text that ranks below a number in the
 * same place. newest then keeps the highest of the listed versions.
 */
#include "Sparkle/SUAppcast.h"

#include <cctype>

#include "Foundation/CharacterSet.h"
#include "Foundation/XMLParser.h"

namespace SUAppcast {
namespace {

// The same trimming as the extension's feed check, so both read one feed alike.
std::string trimmed(const std::string& s) {
    static const CharacterSet blanks = CharacterSet::whitespacesAndNewlines();
    return blanks.trimming(s);
}

// Holds the state of the item being read. Each item start resets both candidate versions, so one
// item's values never carry into the next.
class Reader : public XMLParserDelegate {
  public:
    Parsed result;
    void parserDidStartElement(XMLParser&, const std::string& name,
                               const std::optional<std::string>&, const std::optional<std::string>&,
                               const XMLAttributes& attributes) override {
        if (name == "item") {
            inItem = true;
            itemVersion.clear();
            enclosureVersion.clear();
            // Every item counts, even one that names no version, so a feed can have items but no
            // versions.
            ++result.items;
        } else if (inItem && name == "sparkle:shortVersionString") {
            // Text is gathered only between the version element's start and end. A second version
            // element in one item replaces the first.
            collecting = true;
            text.clear();
        } else if (inItem && name == "enclosure") {
            if (auto it = attributes.find("sparkle:shortVersionString"); it != attributes.end())
                enclosureVersion = trimmed(it->second);
        }
    }
    void parserFoundCharacters(XMLParser&, const std::string& characters) override {
        if (collecting)
            text += characters;
    }
    void parserDidEndElement(XMLParser&, const std::string& name, const std::optional<std::string>&,
                             const std::optional<std::string>&) override {
        if (collecting && name == "sparkle:shortVersionString") {
            collecting = false;
            itemVersion = trimmed(text);
        } else if (inItem && name == "item") {
            inItem = false;
            // The element's text wins over the enclosure attribute. An item with neither adds no
            // version.
            const std::string& v = itemVersion.empty() ? enclosureVersion : itemVersion;
            if (!v.empty())
                result.versions.push_back(v);
        }
    }

  private:
    bool inItem = false, collecting = false;
    std::string text, itemVersion, enclosureVersion;
};

// The next part of a version: a run of digits, a run of other characters, or a dot.
std::string_view nextPart(std::string_view& s) {
    // An empty view gives an empty part, which the caller reads as "no more parts". A dot is
    // always a part of its own, so ".." gives two parts.
    if (s.empty())
        return {};
    size_t n = 1;
    if (std::isdigit(static_cast<unsigned char>(s[0])))
        while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n])))
            ++n;
    else if (s[0] != '.')
        while (n < s.size() && s[n] != '.' && !std::isdigit(static_cast<unsigned char>(s[n])))
            ++n;
    std::string_view part = s.substr(0, n);
    s.remove_prefix(n);
    return part;
}

// Leading zeros are dropped, keeping at least one digit, so "007" and "7" are equal. After that
// the longer run is larger and runs of equal length compare as text, so digit runs of any length
// never overflow.
int compareNumbers(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a[0] == '0')
        a.remove_prefix(1);
    while (b.size() > 1 && b[0] == '0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

bool isNumber(std::string_view p) {
    return !p.empty() && std::isdigit(static_cast<unsigned char>(p[0]));
}

} // namespace

// The result is returned whether or not the parse succeeded. A malformed feed may still carry the
// items and versions read before the error.
Parsed parse(const Data& feed) {
    auto reader = std::make_shared<Reader>();
    auto parser = make<XMLParser>(feed);
    parser->delegate = reader;
    reader->result.wellFormed = parser->parse();
    return reader->result;
}

int compareVersions(std::string_view a, std::string_view b) {
    for (;;) {
        // Example: "1.0.0" against "1.0" gives 1 and 1, then 0 and 0, then the dot and an empty
        // part; the dot is skipped, the empty part stands for "0", and the next turn ends with
        // both empty, so the result is 0.
        std::string_view pa = nextPart(a), pb = nextPart(b);
        if (pa.empty() && pb.empty())
            return 0;
        // A missing part is 0 ("1.0" is "1.0.0"); a dot against a number: the number's
        // version is the longer one.
        if (pa == ".")
            pa = nextPart(a);
        if (pb == ".")
            pb = nextPart(b);
        if (pa.empty() && pb.empty())
            return 0;
        std::string_view na = pa.empty() ? "0" : pa, nb = pb.empty() ? "0" : pb;
        if (isNumber(na) && isNumber(nb)) {
            if (int c = compareNumbers(na, nb))
                return c;
        } else if (isNumber(na) != isNumber(nb)) {
            // "1.0" is newer than "1.0b1": a number beats text (a pre-release) there.
            return isNumber(na) ? 1 : -1;
        } else if (int c = na.compare(nb)) {
            // Text parts compare as plain bytes, so "b" < "rc" and "B" < "b".
            return c < 0 ? -1 : 1;
        }
    }
}

// Only a strictly greater version replaces the best, so among equal versions such as "1.1" and
// "1.1.0" the first listed is kept. An empty list gives no value.
std::optional<std::string> newest(const std::vector<std::string>& versions) {
    std::optional<std::string> best;
    for (const auto& v : versions)
        if (!best || compareVersions(v, *best) > 0)
            best = v;
    return best;
}

} // namespace SUAppcast
