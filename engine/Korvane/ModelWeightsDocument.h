#pragma once
// The checks of a weight document that is already parsed, for code that holds one as
// a JSON value (and edits it) instead of as text.

#include "Korvane/ModelWeights.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace Korvane {

// As parseModelWeights, from the parsed document: the same checks and messages.
std::shared_ptr<const ModelWeights> readModelWeights(const nlohmann::json& document);

namespace detail {
// Writes "ModelProcessor: Failed to load model: <why>" to standard error, as both
// entries do for a document they refuse.
void reportLoadFailure(const char* why);
} // namespace detail

} // namespace Korvane
