// What the page draws, as JSON: the document's paths in paint order and the annotators' drawing.
#pragma once

#include "Document.h"
#include "Host.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace studio {

// The visible paths, bottom first, containers flattened: {id, kind: "path", d, closed, guide, selected,
// fill, stroke, strokeWidth, evenOdd, segments: [[ax, ay, inx, iny, outx, outy, corner, state]...]}.
// A compound path is one object whose d holds every member; its segments are its first member's.
nlohmann::json documentObjects(const minihost::Document& doc);

// The annotators' drawing operations in view pixels: {kind: color|line|rect|text|point, values, text};
// colors in 0-255.
nlohmann::json drawingJson(const std::vector<minihost::Host::DrawOp>& ops);

} // namespace studio
