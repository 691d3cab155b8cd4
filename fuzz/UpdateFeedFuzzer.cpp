// Update feeds: any bytes read as a feed through the XML parser, without a fault; the
// latest version found is trimmed and has a weight.
#include "Update/SimpleSparklerChecker.h"
#include "Update/VersionWeight.h"

#include "Foundation/CharacterSet.h"
#include "Foundation/Data.h"
#include "Runtime/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Orrery;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto checker = make<SimpleSparklerChecker>();
    checker->parse(Data(data, data + size));
    std::optional<std::string> latest = checker->latestVersion();
    static const CharacterSet space = CharacterSet::whitespacesAndNewlines();
    if (latest && space.trimming(*latest) != *latest) {
        std::fprintf(stderr, "the latest version is not trimmed: '%s'\n", latest->c_str());
        std::abort();
    }
    if (latest)
        (void)convertVersionToWeight(*latest);
    return 0;
}
