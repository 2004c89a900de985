// What the tests of panels, dialogs and live effects share: reading one element of a payload, polygons
// added to a minihost document, and exact comparison of path segments.
#pragma once

#include "Document.h"

#include <string>
#include <vector>

namespace paneltest {

// The content of the first <name> element of a payload; "<missing>" without one.
inline std::string tag(const std::string& payload, const std::string& name)
{
    auto open = payload.find("<" + name + ">");
    auto close = payload.find("</" + name + ">", open);
    if (open == std::string::npos || close == std::string::npos)
        return "<missing>";
    open += name.size() + 2;
    return payload.substr(open, close - open);
}

// A closed polygon of corner anchors on top of the current layer, not selected.
inline minihost::ObjectId addPolygon(minihost::Document& doc, const std::vector<CCRealPoint>& points)
{
    const minihost::ObjectId id = doc.create(kCCPathArt, kCCPlaceAboveAll, 0);
    minihost::Art* a = doc.edit(id);
    for (CCRealPoint p : points)
        a->segments.push_back(CCPathSegment{p, p, p, 1});
    a->selection.assign(points.size(), kCCSegmentNotSelected);
    a->closed = true;
    return id;
}

inline minihost::ObjectId addSquare(minihost::Document& doc, double x, double y)
{
    return addPolygon(doc, {{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}});
}

// Anchors and handles equal to the last bit.
inline bool sameSegments(const std::vector<CCPathSegment>& a, const std::vector<CCPathSegment>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (auto [p, q] : {std::pair{a[i].anchor, b[i].anchor}, {a[i].in, b[i].in}, {a[i].out, b[i].out}})
            if (p.x != q.x || p.y != q.y)
                return false;
    return true;
}

} // namespace paneltest
