/*
 * Compares two documents field by field and returns the first difference as "where: what" text, or
 * "" when none is found. firstDifference checks the page size, units and unit size, then each
 * layer in order, and hands each layer's group to Comparer::tree. tree walks that object, its
 * effect result and its children depth-first, extending the location string at each step. Doubles
 * are compared by their bit patterns rather than with ==, and the order of the checks decides
 * which difference is reported when there are several.
 */
#include "ModelCompare.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <cstdint>
#include <variant>

using namespace minihost;

namespace fuzzcompare {

namespace {

bool same(double a, double b)
{
    // Comparing bit patterns makes 0.0 and -0.0 differ and makes two NaNs with the same bits
    // equal; == would give the opposite answer in both cases.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool same(CCRealPoint a, CCRealPoint b)
{
    return same(a.x, b.x) && same(a.y, b.y);
}

bool same(const std::optional<Rgb>& a, const std::optional<Rgb>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Two empty colours are equal; otherwise both hold a value here, and each channel is compared
    // to the last bit.
    return !a || (same(a->r, b->r) && same(a->g, b->g) && same(a->b, b->b));
}

bool same(const EffectValue& a, const EffectValue& b)
{
    // A different alternative means a different value, so the alternatives' contents are never
    // compared across types.
    if (a.index() != b.index())
        return false;
    // Only the double alternative needs bitwise comparison; every other alternative falls through
    // to the variant's own ==.
    if (const double* x = std::get_if<double>(&a))
        return same(*x, std::get<double>(b));
    return a == b;
}

bool same(const EffectInstance& a, const EffectInstance& b)
{
    if (a.effect != b.effect || a.params.size() != b.params.size())
        return false;
    // Parameters are matched pairwise in iteration order, keys included. Because the sizes were
    // checked above, j never runs past b's end.
    for (auto i = a.params.begin(), j = b.params.begin(); i != a.params.end(); ++i, ++j)
        if (i->first != j->first || !same(i->second, j->second))
            return false;
    return true;
}

// Shortest text that reads back to the same double, so that a difference in the last bit shows.
std::string num(double v)
{
    // 32 bytes is more than the longest shortest form of a double needs; to_chars without a format
    // writes that shortest round-trip form.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string pointText(CCRealPoint p)
{
    return "(" + num(p.x) + ", " + num(p.y) + ")";
}

class Comparer {
  public:
    Comparer(const Document& a, const Document& b) : a_(a), b_(b) {}

    // where names the path to this object, for example "layer 0 (\"A\") child 2 result", so a
    // message can be traced to one object.
    std::string tree(ObjectId x, ObjectId y, const std::string& where) const
    {
        const Art* p = a_.get(x);
        const Art* q = b_.get(y);
        // If both are missing, the message names the first document.
        if (!p || !q)
            return where + ": object missing in the " + (p ? "second" : "first") + " document";
        const std::string at = where + " (" + (p->name.empty() ? "unnamed" : "\"" + p->name + "\"") + ")";
        if (p->type != q->type)
            return at + ": type " + std::to_string(p->type) + " against " + std::to_string(q->type);
        if (p->name != q->name)
            return at + ": name \"" + p->name + "\" against \"" + q->name + "\"";
        if (p->attrs != q->attrs)
            return at + ": attributes " + std::to_string(p->attrs) + " against " + std::to_string(q->attrs);
        if (p->closed != q->closed)
            return at + ": closed flag differs";
        if (p->guide != q->guide)
            return at + ": guide flag differs";
        if (p->clipped != q->clipped)
            return at + ": clipped flag differs";
        if (!same(p->style.fill, q->style.fill) || !same(p->style.stroke, q->style.stroke) ||
            !same(p->style.strokeWidth, q->style.strokeWidth) || p->style.evenOdd != q->style.evenOdd)
            return at + ": style differs";
        if (p->segments.size() != q->segments.size())
            return at + ": " + std::to_string(p->segments.size()) + " segments against " +
                   std::to_string(q->segments.size());
        for (std::size_t i = 0; i < p->segments.size(); ++i) {
            const CCPathSegment& s = p->segments[i];
            const CCPathSegment& t = q->segments[i];
            const std::string seg = at + ": segment " + std::to_string(i);
            if (!same(s.anchor, t.anchor))
                return seg + " anchor " + pointText(s.anchor) + " against " + pointText(t.anchor);
            if (!same(s.in, t.in))
                return seg + " in handle " + pointText(s.in) + " against " + pointText(t.in);
            if (!same(s.out, t.out))
                return seg + " out handle " + pointText(s.out) + " against " + pointText(t.out);
            if (s.corner != t.corner)
                return seg + " corner flag differs";
        }
        if (p->selection != q->selection)
            return at + ": anchor selection states differ";
        if (p->effects.size() != q->effects.size())
            return at + ": " + std::to_string(p->effects.size()) + " effects against " +
                   std::to_string(q->effects.size());
        for (std::size_t i = 0; i < p->effects.size(); ++i)
            if (!same(p->effects[i], q->effects[i]))
                return at + ": effect " + std::to_string(i) + " (" + p->effects[i].effect + ") differs";
        // Kept keys are compared as JSON values: a real 0.0 written as 0 is the same key with the same value.
        if (p->extra != q->extra && nlohmann::json::parse(p->extra, nullptr, false) !=
                                        nlohmann::json::parse(q->extra, nullptr, false))
            return at + ": kept keys " + p->extra + " against " + q->extra;
        // An id of 0 means no result, so both must agree on having one before the results are
        // compared.
        if ((p->result == 0) != (q->result == 0))
            return at + ": only one has an effect result";
        // The result tree is checked before the children, so a difference there is reported first.
        if (p->result != 0)
            if (std::string d = tree(p->result, q->result, at + " result"); !d.empty())
                return d;
        // Children are matched by position, not by name or id.
        const std::vector<ObjectId> pc = a_.children(x), qc = b_.children(y);
        if (pc.size() != qc.size())
            return at + ": " + std::to_string(pc.size()) + " children against " + std::to_string(qc.size());
        for (std::size_t i = 0; i < pc.size(); ++i)
            if (std::string d = tree(pc[i], qc[i], at + " child " + std::to_string(i)); !d.empty())
                return d;
        return "";
    }

  private:
    const Document& a_;
    const Document& b_;
};

} // namespace

// The page, units and layer count are checked first, so a layer loop never indexes past b's
// layers.
std::string firstDifference(const Document& a, const Document& b)
{
    if (!same(a.width, b.width) || !same(a.height, b.height))
        return "page: " + num(a.width) + " x " + num(a.height) + " against " + num(b.width) + " x " + num(b.height);
    if (a.units != b.units)
        return "units: " + a.units + " against " + b.units;
    if (!same(a.pxPerUnit, b.pxPerUnit))
        return "page: unit size " + num(a.pxPerUnit) + " px against " + num(b.pxPerUnit);
    if (a.layers().size() != b.layers().size())
        return std::to_string(a.layers().size()) + " layers against " + std::to_string(b.layers().size());
    // A single Comparer only holds references to both documents, so it is built once for all
    // layers.
    const Comparer compare(a, b);
    for (std::size_t i = 0; i < a.layers().size(); ++i) {
        const Layer& p = a.layers()[i];
        const Layer& q = b.layers()[i];
        const std::string at = "layer " + std::to_string(i);
        if (p.name != q.name)
            return at + ": name \"" + p.name + "\" against \"" + q.name + "\"";
        if (p.editable != q.editable || p.visible != q.visible)
            return at + ": locked or hidden state differs";
        // Layer ids are never compared directly, because a document read again has its own
        // handles. Only whether each layer is its document's current one must agree.
        if ((p.id == a.currentLayer()) != (q.id == b.currentLayer()))
            return at + ": current in only one document";
        // The layer's group is the root of its tree. The layer label is passed as the location
        // prefix.
        if (std::string d = compare.tree(p.group, q.group, at); !d.empty())
            return d;
    }
    return "";
}

} // namespace fuzzcompare
