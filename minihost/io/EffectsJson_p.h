// Live effects in document files: the list of an object's effects as JSON, each value tagged with its
// type so that a real 5 stays a real and an integer 5 an integer:
//   [ { "name": "Offset", "params": { "dx": { "real": 5 }, "on": { "boolean": true } } } ]
// The native format keeps it under "effects", SVG export in a data-effects attribute.
#pragma once

#include "Document.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace minihost::io {

using EffectsJson = nlohmann::ordered_json;

EffectsJson effectsToJson(const std::vector<EffectInstance>& effects);

// What is wrong with a list of effects and where, as a JSON pointer below the list.
struct EffectsError {
    std::string pointer;
    std::string message;
};
// Throws EffectsError for anything but a list of effects with names and typed, finite values. Effects of
// any name are taken: one no plug-in knows stays inactive.
std::vector<EffectInstance> effectsFromJson(const EffectsJson& list);

} // namespace minihost::io
