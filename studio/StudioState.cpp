/*
 * Turns a minihost Document into the JSON the page draws. Collector walks the visible layers and
 * each container's children bottom first, flattens groups, and draws a live effect's result in
 * place of its object. It emits one path object per path or compound path, with SVG path data and
 * one segment row per anchor. Coordinates pass through coord, and a path holding any non-finite
 * value contributes neither path data nor segments. drawingJson converts the annotators' draw
 * operations and scales their colors to 0-255.
 */
#include "StudioState.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace studio {

namespace {

using Json = nlohmann::json;
using minihost::Art;
using minihost::Document;
using minihost::ObjectId;

// A coordinate for the page: finite, and short (JSON has no NaN; a path with one is not drawn).
double coord(double v)
{
    // Rounds to a millionth, so 1.23456789 becomes 1.234568; NaN and infinities become 0.
    return std::isfinite(v) ? std::round(v * 1e6) / 1e6 : 0;
}

bool finiteSegments(const Art& a)
{
    for (const CCPathSegment& s : a.segments)
        for (double v : {s.anchor.x, s.anchor.y, s.in.x, s.in.y, s.out.x, s.out.y})
            if (!std::isfinite(v))
                return false;
    return true;
}

void appendNumber(std::string& d, double v)
{
    char buf[32];
    // %.6g keeps six significant digits after coord's rounding, so 1234.5678 prints as 1234.57 and
    // 0.0000001 as 0.
    std::snprintf(buf, sizeof buf, "%.6g", coord(v));
    d += buf;
}

// SVG path data in document coordinates (y up; the page flips it).
void appendPathData(std::string& d, const Art& a)
{
    const auto& s = a.segments;
    // An empty path, or one with any non-finite value, adds nothing, not even its M.
    if (s.empty() || !finiteSegments(a))
        return;
    auto point = [&](const CCRealPoint& p) {
        appendNumber(d, p.x);
        d += ' ';
        appendNumber(d, p.y);
    };
    // The members of a compound path append to one string, and each starts its own subpath with M.
    d += d.empty() ? "M" : " M";
    point(s[0].anchor);
    // An open path of n anchors has n-1 curves; a closed one has n, the last running from anchor
    // n-1 back to anchor 0 through the modulo. Three closed anchors give three C commands and then
    // Z.
    const std::size_t n = s.size(), curves = a.closed ? n : n - 1;
    for (std::size_t i = 0; i < curves; ++i) {
        const CCPathSegment &from = s[i], &to = s[(i + 1) % n];
        d += " C";
        point(from.out);
        d += ' ';
        point(to.in);
        d += ' ';
        point(to.anchor);
    }
    if (a.closed)
        d += " Z";
}

Json color(const std::optional<minihost::Rgb>& c)
{
    if (!c)
        return nullptr;
    // Clamps each channel to 0..1, with NaN counted as 0, then scales and rounds: 0.5 gives 127.5,
    // rounded to 128 and printed as 80.
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c->r), byte(c->g), byte(c->b));
    return buf;
}

Json segmentsJson(const Art& a)
{
    Json rows = Json::array();
    if (!finiteSegments(a))
        return rows;
    for (std::size_t i = 0; i < a.segments.size(); ++i) {
        const CCPathSegment& s = a.segments[i];
        // Anchors beyond the end of the selection vector get state 0.
        const int state = i < a.selection.size() ? a.selection[i] : 0;
        rows.push_back({coord(s.anchor.x), coord(s.anchor.y), coord(s.in.x), coord(s.in.y), coord(s.out.x),
                        coord(s.out.y), s.corner ? 1 : 0, state});
    }
    return rows;
}

class Collector {
  public:
    explicit Collector(const Document& doc) : doc_(doc) {}

    Json run()
    {
        const auto& layers = doc_.layers(); // top first
        // Layers are listed top first, so iterating in reverse gives bottom-first paint order; an
        // invisible layer is skipped along with everything in it.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if (it->visible)
                children(it->group);
        return std::move(out_);
    }

  private:
    const Document& doc_;
    Json out_ = Json::array();

    void children(ObjectId parent)
    {
        std::vector<ObjectId> kids = doc_.children(parent); // top first
        // Children are listed top first as well, and each starts out shown as itself.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            object(*it, *it);
    }

    // `shownAs` is the object whose id and selection the page shows: a live effect's result is drawn
    // in place of the object it belongs to.
    void object(ObjectId id, ObjectId shownAs)
    {
        const Art* a = doc_.get(id);
        if (!a || (a->attrs & kCCArtHidden))
            return;
        // Draws the result instead while keeping shownAs, so the page shows the original object's
        // id and selection; if the result has a result of its own, that one is followed the same
        // way.
        if (ObjectId result = doc_.shownResult(*a)) {
            object(result, shownAs);
            return;
        }
        switch (a->type) {
        case kCCPathArt:
            path(*a, {a}, shownAs);
            break;
        // Only visible path members are drawn; the first supplies the style, flags and segment
        // rows, and a compound path with no such member emits nothing.
        case kCCCompoundPathArt: {
            std::vector<const Art*> members;
            for (ObjectId c : doc_.children(id)) {
                const Art* p = doc_.get(c);
                if (p && p->type == kCCPathArt && !(p->attrs & kCCArtHidden))
                    members.push_back(p);
            }
            if (!members.empty())
                path(*members.front(), members, shownAs);
            break;
        }
        case kCCGroupArt:
            // Inside a group, including a group drawn as an effect's result, each child is shown
            // under its own id.
            children(id);
            break;
        default:
            break; // text, placed and raster art have no geometry of their own here
        }
    }

    void path(const Art& first, const std::vector<const Art*>& members, ObjectId shownAs)
    {
        std::string d;
        for (const Art* m : members)
            appendPathData(d, *m);
        const Art* shown = doc_.get(shownAs);
        Json o;
        // Objects without a document id are named by their handle. (Appended, not "#" + text: GCC 12 at -O3
        // warns falsely about the copy in operator+.)
        std::string id = "#";
        id += std::to_string(shownAs);
        // A named object is identified by its name, any other by # and its number, for example
        // #42.
        o["id"] = shown && !shown->name.empty() ? shown->name : id;
        o["kind"] = "path";
        o["d"] = d;
        o["closed"] = first.closed;
        o["guide"] = first.guide;
        o["selected"] = shown && (shown->attrs & kCCArtSelected) != 0;
        o["fill"] = color(first.style.fill);
        o["stroke"] = color(first.style.stroke);
        // A non-finite stroke width is sent as 1.
        o["strokeWidth"] = std::isfinite(first.style.strokeWidth) ? first.style.strokeWidth : 1.0;
        o["evenOdd"] = first.style.evenOdd;
        o["segments"] = segmentsJson(first);
        out_.push_back(std::move(o));
    }
};

} // namespace

Json documentObjects(const Document& doc)
{
    return Collector(doc).run();
}

Json drawingJson(const std::vector<minihost::Host::DrawOp>& ops)
{
    // The kind name is looked up by using op.kind as an index.
    static const char* const kKinds[] = {"color", "line", "rect", "text", "point"};
    Json out = Json::array();
    for (const auto& op : ops) {
        Json o{{"kind", kKinds[op.kind]}, {"values", op.values}};
        if (op.kind == minihost::Host::DrawOp::Color) // the drawer's 16-bit channels, as 0-255
            for (auto& v : o["values"])
                v = (v.get<std::int32_t>() + 128) / 257;
        if (op.kind == minihost::Host::DrawOp::Text)
            o["text"] = op.text;
        out.push_back(std::move(o));
    }
    return out;
}

} // namespace studio
