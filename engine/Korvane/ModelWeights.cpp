// Parsing of a weight document's text. The parsed document is checked and converted
// where documents held as JSON values are (ModelWeightsDocument.cpp), so the two
// entries refuse the same documents with the same messages.
#include "Korvane/ModelWeights.h"
#include "Korvane/ModelWeightsDocument.h"

#include <exception>
#include <iostream>

namespace Korvane {

std::shared_ptr<const ModelWeights> parseModelWeights(const unsigned char* data,
                                                      unsigned int size) {
    if (data == nullptr || size == 0) {
        std::cerr << "ModelProcessor: Data is null or size is 0" << std::endl;
        return nullptr;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/true,
                                         /*ignore_comments=*/false);
    } catch (const std::exception& e) {
        detail::reportLoadFailure(e.what());
        return nullptr;
    }
    return readModelWeights(document);
}

} // namespace Korvane
