// Structure-aware: the input is a list of edits applied to a shipped weight document
// (a number set to any value or magnitude, an array scaled, an entry of another type,
// an entry removed, added or wrapped, a key dropped or added). The loader checks the
// edited document as it stands, parsed (the text parser has a fuzzer of its own), and
// whatever it accepts must run to finite output. The document is parsed once, edited
// in place and put back after each input: a run costs what its edits touch, not a
// reading of the whole document.
#include "NetworkCheck.h"

#include "BinaryData.h"
#include "Korvane/ModelWeightsDocument.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;

// The shipped document, which each input edits and puts back.
Json& shippedDocument() {
    static Json document = Json::parse(BinaryData::model12_json,
                                       BinaryData::model12_json + BinaryData::model12_jsonSize);
    return document;
}

const std::vector<std::string>& shippedKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (const auto& item : shippedDocument().items())
            all.push_back(item.key());
        return all;
    }();
    return keys;
}

// The entries one input's edits touch, as they were before it: the document is whole
// again when this goes.
class Undo {
  public:
    explicit Undo(Json& document) : document(document) {}
    ~Undo() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                document[it->first] = std::move(*it->second);
            else
                document.erase(it->first);
        }
    }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    // Call before the entry under `key` changes.
    void keep(const std::string& key) {
        for (const auto& entry : saved)
            if (entry.first == key)
                return;
        auto found = document.find(key);
        saved.emplace_back(key,
                           found == document.end() ? std::nullopt : std::optional<Json>(*found));
    }

  private:
    Json& document;
    std::vector<std::pair<std::string, std::optional<Json>>> saved;
};

// Every number under value multiplied by factor.
void scale(Json& value, double factor) {
    if (value.is_number())
        value = value.get<double>() * factor;
    else if (value.is_array())
        for (Json& item : value)
            scale(item, factor);
}

Json otherKind(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return nullptr;
    case 1:
        return input.ConsumeBool();
    case 2:
        return input.ConsumeRandomLengthString(16);
    case 3:
        return Json::object();
    case 4:
        return Json::array();
    default:
        return input.ConsumeIntegral<std::int64_t>();
    }
}

void applyEdit(Json& document, Undo& undo, FuzzedDataProvider& input) {
    const std::vector<std::string>& keys = shippedKeys();
    const int operation = input.ConsumeIntegralInRange(0, 8);
    const std::string& key = keys[input.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
    if (operation == 7) {
        undo.keep(key);
        document.erase(key);
        return;
    }
    if (operation == 8) {
        const std::string added =
            input.ConsumeBool() ? key + "x" : input.ConsumeRandomLengthString(24);
        undo.keep(added);
        document[added] = otherKind(input);
        return;
    }
    auto found = document.find(key);
    if (found == document.end())
        return;
    undo.keep(key);
    found = document.find(key);
    // Down into the arrays as far as the input says.
    Json* value = &*found;
    while (value->is_array() && !value->empty() && input.ConsumeBool())
        value = &(*value)[input.ConsumeIntegralInRange<std::size_t>(0, value->size() - 1)];
    switch (operation) {
    case 0: // any double, as the input's bytes give it
        *value = input.ConsumeFloatingPoint<double>();
        break;
    case 1: { // a magnitude from the subnormal to beyond float's range
        const double mantissa = input.ConsumeFloatingPointInRange(-10.0, 10.0);
        *value = mantissa * std::pow(10.0, input.ConsumeIntegralInRange(-46, 40));
        break;
    }
    case 2:
        scale(*value, std::pow(10.0, input.ConsumeIntegralInRange(-10, 40)));
        break;
    case 3:
        *value = otherKind(input);
        break;
    case 4:
        if (value->is_array() && !value->empty())
            value->erase(input.ConsumeIntegralInRange<std::size_t>(0, value->size() - 1));
        break;
    case 5:
        if (value->is_array())
            value->push_back(value->empty() ? Json(0.5) : Json(value->back()));
        break;
    default:
        *value = Json::array({*value});
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.rdbuf(nullptr); // the loader reports each refusal there
    shippedKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Json& document = shippedDocument();
    Undo undo(document);
    for (int edits = 0; edits < 8 && input.remaining_bytes() > 0; ++edits)
        applyEdit(document, undo, input);
    if (auto weights = Korvane::readModelWeights(document))
        fuzzing::requireFiniteOutput(weights);
    return 0;
}
