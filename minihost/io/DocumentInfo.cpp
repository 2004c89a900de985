/*
 * Renders the document tree as indented text, two spaces per depth. describeDocument prints the
 * page line and each layer, then hands each layer's group to tree. tree prints one objectLine per
 * child, then the child's effects through effectLines, then recurses into its children;
 * effectLines recurses through tree into the result an object shows. describeObject starts at one
 * object and lists anchors for it and for its result's subtree, but not for its other descendants.
 */
#include "io/DocumentInfo.h"

#include "io/FormatCommon_p.h"

#include <cmath>
#include <string>
#include <variant>

namespace minihost {

using io::formatNumber;

namespace {

std::string objectLine(const Art& a)
{
    std::string line = io::artTypeName(a.type);
    // A type artTypeName cannot name falls back to "art", and the name no longer maps back to the
    // same type, so the number is appended: type number N prints as art(N).
    if (a.type == kCCUnknownArt || io::artTypeFromName(line) != a.type)
        line.append("(").append(std::to_string(a.type)).append(")"); // appended: g++ -O3 warns on "(" + temporary
    line += " " + (a.name.empty() ? std::string("-") : a.name);
    if (a.type == kCCPathArt) {
        line += a.closed ? " closed " : " open ";
        line += std::to_string(a.segments.size()) + (a.segments.size() == 1 ? " anchor" : " anchors");
    }
    if (a.type == kCCGroupArt && a.clipped)
        line += " clipped";
    if (a.attrs & kCCArtSelected)
        line += " selected";
    if (a.attrs & kCCArtFullySelected)
        line += " wholly";
    if (a.attrs & kCCArtLocked)
        line += " locked";
    if (a.attrs & kCCArtHidden)
        line += " hidden";
    if (a.type == kCCPathArt && a.guide)
        line += " guide";
    // The states are listed only when at least one anchor is selected, and then all of them,
    // unselected ones included, in anchor order.
    bool any = false;
    for (auto s : a.selection)
        any = any || s != kCCSegmentNotSelected;
    if (any) {
        line += " selection";
        for (auto s : a.selection)
            line.append(" ").append(std::to_string(s));
    }
    return line;
}

std::string point(const CCRealPoint& p)
{
    return formatNumber(p.x) + " " + formatNumber(p.y);
}

std::string indent(int depth)
{
    return std::string(static_cast<std::size_t>(2 * depth), ' ');
}

std::string valueText(const EffectValue& v)
{
    struct Text {
        std::string operator()(std::int32_t i) const { return "integer=" + std::to_string(i); }
        std::string operator()(bool b) const { return std::string("boolean=") + (b ? "true" : "false"); }
        std::string operator()(double d) const { return "real=" + formatNumber(d); }
        std::string operator()(const std::string& s) const { return "string=\"" + s + "\""; }
    };
    return std::visit(Text{}, v);
}

void anchors(const Art& a, int depth, std::string& out)
{
    for (std::size_t i = 0; i < a.segments.size(); ++i) {
        const CCPathSegment& s = a.segments[i];
        out += indent(depth) + std::to_string(i) + ": anchor " + point(s.anchor) + " in " + point(s.in) + " out " +
               point(s.out) + (s.corner ? " corner" : " smooth") + "\n";
    }
}

// Declared ahead because tree and effectLines call each other.
void tree(const Document& doc, ObjectId id, int depth, std::string& out, bool withAnchors = false);

// An object's effects, one line each with their parameters, and the result they made.
void effectLines(const Document& doc, const Art& a, int depth, std::string& out, bool withAnchors)
{
    for (const EffectInstance& e : a.effects) {
        out += indent(depth) + "effect \"" + e.effect + "\"";
        for (const auto& [key, value] : e.params)
            out += " " + key + ":" + valueText(value);
        out += "\n";
    }
    // A zero id means the object shows no result; otherwise the result follows the effect lines
    // one level deeper, then its own subtree.
    if (ObjectId r = doc.shownResult(a)) {
        const Art& result = *doc.get(r);
        out += indent(depth) + "result " + objectLine(result) + "\n";
        if (withAnchors)
            anchors(result, depth + 1, out);
        tree(doc, r, depth + 1, out, withAnchors);
    }
}

void tree(const Document& doc, ObjectId id, int depth, std::string& out, bool withAnchors)
{
    for (ObjectId c : doc.children(id)) {
        const Art& a = *doc.get(c);
        out += indent(depth) + objectLine(a) + "\n";
        if (withAnchors)
            anchors(a, depth + 1, out);
        effectLines(doc, a, depth + 1, out, withAnchors);
        tree(doc, c, depth + 1, out, withAnchors);
    }
}

} // namespace

std::string describeDocument(const Document& doc)
{
    // A native document's unit is a point; a file's user unit is as long as its own sizes make it.
    std::string out = "document " + formatNumber(doc.width) + " x " + formatNumber(doc.height);
    const bool points = io::unitIsPoint(doc.pxPerUnit);
    // The page in pixels, to a precision a reader can use.
    auto px = [](double v) { return formatNumber(std::stod(std::to_string(std::round(v * 1e6) / 1e6))); };
    if (points)
        out += " pt";
    else
        out += " user units (" + px(doc.width * doc.pxPerUnit) + " x " + px(doc.height * doc.pxPerUnit) + " px)";
    // The ruler units are left out only when they are pt and the unit is a point, since the line
    // already ends in pt.
    out += doc.units == "pt" && points ? "\n" : ", ruler units " + doc.units + "\n";
    for (const Layer& l : doc.layers()) {
        out += "layer \"" + l.name + "\"";
        if (!l.editable)
            out += " locked";
        if (!l.visible)
            out += " hidden";
        out += "\n";
        // Each layer's objects start one level in, below the layer line.
        tree(doc, l.group, 1, out);
    }
    return out;
}

std::string describeObject(const Document& doc, ObjectId id)
{
    const Art* a = doc.get(id);
    // An id that names no object gives empty text.
    if (!a)
        return "";
    std::string out = objectLine(*a) + "\n";
    anchors(*a, 1, out);
    effectLines(doc, *a, 1, out, true);
    // The anchors flag stays off here, so descendants list no anchors; only the object and its
    // result did above.
    tree(doc, id, 1, out);
    return out;
}

} // namespace minihost
