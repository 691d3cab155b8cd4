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

// The way back from one input's edits, each undone in turn from the last: what an edit
// replaced or removed is moved here, not copied, so that an input costs what it
// changes rather than a copy of the entries it touches.
class Undo {
  public:
    enum class Kind { put, unwrap, insert, pop, numbers };
    // Where an edit happened: a key, then indices down its arrays.
    struct Place {
        std::string key;
        std::vector<std::size_t> indices;
    };

    explicit Undo(Json& document) : document(document) {}
    ~Undo() {
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
            if (step->kind == Kind::put && step->place.indices.empty() && !step->existed) {
                document.erase(step->place.key);
                continue;
            }
            Json* at = &document[step->place.key];
            for (std::size_t i : step->place.indices)
                at = &(*at)[i];
            switch (step->kind) {
            case Kind::put:
                *at = std::move(step->value);
                break;
            case Kind::unwrap: {
                Json inner = std::move((*at)[0]);
                *at = std::move(inner);
                break;
            }
            case Kind::insert:
                at->insert(at->begin() + std::ptrdiff_t(step->index), std::move(step->value));
                break;
            case Kind::pop:
                at->erase(at->size() - 1);
                break;
            case Kind::numbers: {
                std::size_t next = 0;
                putNumbersBack(*at, step->value, next);
                break;
            }
            }
        }
    }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    // What was at `place` goes back there (`existed` false: a key that was not there).
    void put(const Place& place, Json old, bool existed = true) {
        steps.push_back({Kind::put, place, 0, std::move(old), existed});
    }
    void unwrap(const Place& place) { steps.push_back({Kind::unwrap, place, 0, {}, true}); }
    void insert(const Place& place, std::size_t index, Json old) {
        steps.push_back({Kind::insert, place, index, std::move(old), true});
    }
    void pop(const Place& place) { steps.push_back({Kind::pop, place, 0, {}, true}); }
    // The numbers under `place` go back, in order, from `numbers` (an edit that changed
    // numbers only): one array of scalars instead of a copy of every nested array.
    void numbers(const Place& place, Json numbers) {
        steps.push_back({Kind::numbers, place, 0, std::move(numbers), true});
    }

  private:
    static void putNumbersBack(Json& value, const Json& numbers, std::size_t& next) {
        if (value.is_number())
            value = numbers[next++]; // with its kind: a scaled integer became a double
        else if (value.is_array())
            for (Json& item : value)
                putNumbersBack(item, numbers, next);
    }

    struct Step {
        Kind kind;
        Place place;
        std::size_t index;
        Json value;
        bool existed;
    };
    Json& document;
    std::vector<Step> steps;
};

std::size_t countNumbers(const Json& value) {
    if (value.is_number())
        return 1;
    std::size_t count = 0;
    if (value.is_array())
        for (const Json& item : value)
            count += countNumbers(item);
    return count;
}

// Every number under value multiplied by factor; what they were is appended to `was`.
void scale(Json& value, double factor, Json::array_t& was) {
    if (double* d = value.get_ptr<double*>()) {
        was.emplace_back(*d);
        *d *= factor; // in place: most numbers of a document are doubles
    } else if (value.is_number()) {
        was.push_back(value);
        value = value.get<double>() * factor;
    } else if (value.is_array()) {
        for (Json& item : value)
            scale(item, factor, was);
    }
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
        if (auto found = document.find(key); found != document.end()) {
            undo.put({key, {}}, std::move(*found));
            document.erase(found);
        }
        return;
    }
    if (operation == 8) {
        const std::string added =
            input.ConsumeBool() ? key + "x" : input.ConsumeRandomLengthString(24);
        Json kind = otherKind(input);
        auto found = document.find(added);
        const bool existed = found != document.end();
        undo.put({added, {}}, existed ? std::move(*found) : Json(), existed);
        document[added] = std::move(kind);
        return;
    }
    auto found = document.find(key);
    if (found == document.end())
        return;
    // Down into the arrays as far as the input says.
    Undo::Place place{key, {}};
    Json* value = &*found;
    while (value->is_array() && !value->empty() && input.ConsumeBool()) {
        place.indices.push_back(input.ConsumeIntegralInRange<std::size_t>(0, value->size() - 1));
        value = &(*value)[place.indices.back()];
    }
    auto replace = [&](Json with) {
        undo.put(place, std::move(*value));
        *value = std::move(with);
    };
    switch (operation) {
    case 0: // any double, as the input's bytes give it
        replace(input.ConsumeFloatingPoint<double>());
        break;
    case 1: { // a magnitude from the subnormal to beyond float's range
        const double mantissa = input.ConsumeFloatingPointInRange(-10.0, 10.0);
        replace(mantissa * std::pow(10.0, input.ConsumeIntegralInRange(-46, 40)));
        break;
    }
    case 2: { // scaling back would not be exact: the numbers it changed are kept
        Json was = Json::array();
        auto& numbers = was.get_ref<Json::array_t&>();
        numbers.reserve(countNumbers(*value));
        scale(*value, std::pow(10.0, input.ConsumeIntegralInRange(-10, 40)), numbers);
        undo.numbers(place, std::move(was));
        break;
    }
    case 3:
        replace(otherKind(input));
        break;
    case 4:
        if (value->is_array() && !value->empty()) {
            const auto index = input.ConsumeIntegralInRange<std::size_t>(0, value->size() - 1);
            undo.insert(place, index, std::move((*value)[index]));
            value->erase(index);
        }
        break;
    case 5:
        if (value->is_array()) {
            value->push_back(value->empty() ? Json(0.5) : Json(value->back()));
            undo.pop(place);
        }
        break;
    default: {
        Json inner = std::move(*value);
        *value = Json::array();
        value->push_back(std::move(inner));
        undo.unwrap(place);
        break;
    }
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
