// The document tree as text, for `curvicraft info` and the session `print` command:
//
//   document 612 x 792 pt
//   layer "Layer 1"
//     group g1 selected
//       path p1 closed 4 anchors selected wholly selection 1 1 1 1
//
// Layers and objects are listed top first, as a layers panel shows them. Flags: locked and hidden on layers;
// clipped, selected, wholly, locked, hidden and guide on objects; a path's anchor selection states follow
// "selection" when any anchor is selected. An object with live effects is followed by one line per effect
// with its typed parameters and by the result it shows:
//       path p2 closed 4 anchors
//         effect "Offset" dx:real=5 label:string="a"
//         result path - closed 4 anchors
#pragma once

#include "Document.h"

#include <string>

namespace minihost {

std::string describeDocument(const Document& doc);

// An object's line, then one line per anchor of a path with its exact coordinates:
//   0: anchor 10 20 in 10 20 out 15 20 corner
// For a container, the lines of its whole subtree; effects and result as above, with the result's anchors.
std::string describeObject(const Document& doc, ObjectId id);

} // namespace minihost
