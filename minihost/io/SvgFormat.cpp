/*
 * Reads SVG text into a Document of layers, groups, paths and placeholder objects, and writes a
 * Document back out as SVG text. Reader walks the XML tree and carries a Context (transform,
 * paint, viewport) down from parent to child. It turns every drawn shape into cubic-segment paths
 * in document coordinates and records, in a shared SvgSource, each object's element, kind and a
 * three-part fingerprint. When a document has that source, writing goes through Splicer, which
 * recomputes the fingerprints and edits the original text only where they differ; otherwise Writer
 * builds a fresh file with pugixml. Both writers use Coords to turn document points back into the
 * shortest local numbers that map onto exactly the same point.
 */
#include "io/SvgFormat.h"

#include "io/EffectsJson_p.h"
#include "io/FormatCommon_p.h"
#include "io/SvgSource.h"
#include "io/XmlText.h"

#include <2geom/elliptical-arc.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace minihost {

namespace io {

// Binary search by id, so entries must be sorted by id, which read() does before any lookup.
// Returns nullptr when no entry has this id.
const SvgSource::Entry* SvgSource::find(ObjectId id) const
{
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& e, ObjectId v) { return e.id < v; });
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

namespace {

// Folds 64-bit words into h one at a time: each step xors in the word mixed with shifted copies of
// h, multiplies, then folds the high bits down. Callers feed fields in a fixed order so that two
// prints of unchanged data compare equal.
struct Hasher {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(std::uint64_t v)
    {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // Hashes the bit pattern rather than the value, so 0.0 and -0.0 give different words, and so
    // do NaNs with different payloads.
    void real(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        word(bits);
    }
    // The length goes in first so that adjacent strings cannot run together: "ab" then "c" hashes
    // differently from "a" then "bc".
    void text(std::string_view s)
    {
        word(s.size());
        for (char c : s)
            word(static_cast<unsigned char>(c));
    }
};

// Feeds the segment count, the closed flag, then for each segment the x and y of its anchor, in
// handle and out handle, followed by its corner kind.
void hashPath(Hasher& g, const Art& a)
{
    g.word(a.segments.size());
    g.word(a.closed);
    for (const CCPathSegment& s : a.segments) {
        for (const CCRealPoint* p : {&s.anchor, &s.in, &s.out}) {
            g.real(p->x);
            g.real(p->y);
        }
        g.word(static_cast<std::uint64_t>(s.corner));
    }
}

// A missing fill or stroke contributes only a 0 presence word, so switching paint off changes the
// hash even when the stored colour would be the same.
void hashStyle(Hasher& s, const PathStyle& st)
{
    for (const auto* c : {&st.fill, &st.stroke}) {
        s.word(c->has_value());
        if (*c) {
            s.real((*c)->r);
            s.real((*c)->g);
            s.real((*c)->b);
        }
    }
    s.real(st.strokeWidth);
    s.word(st.evenOdd);
}

} // namespace

// Builds three independent hashes: g for geometry, s for paint style and t for names, flags,
// selection, extra data and effects. Splicer compares the parts separately to decide which
// attributes to rewrite. For a compound path, g covers every path child's geometry, s only the
// style of the first path child met from firstChild, and t the state of every path child. Must be
// called after the whole document is read, since children and effect results enter the hash.
SvgSource::Fingerprint fingerprint(const Document& doc, const Art& a)
{
    Hasher g, s, t;
    g.word(static_cast<std::uint64_t>(a.type));
    if (a.type == kCCPathArt) {
        hashPath(g, a);
        hashStyle(s, a.style);
    } else if (a.type == kCCCompoundPathArt) {
        bool first = true;
        // Walks the sibling chain through next and stops early at a child the document no longer
        // holds.
        for (ObjectId c = a.firstChild; c != 0;) {
            const Art* child = doc.get(c);
            if (!child)
                break;
            g.word(child->type);
            if (child->type == kCCPathArt) {
                hashPath(g, *child);
                if (first)
                    hashStyle(s, child->style);
                first = false;
                t.text(child->name);
                t.word(static_cast<std::uint64_t>(child->attrs));
                t.word(child->guide);
                for (auto v : child->selection)
                    t.word(static_cast<std::uint64_t>(v));
                t.text(child->extra);
            }
            c = child->next;
        }
    }
    t.text(a.name);
    // Only these four attribute bits are hashed, so other bits in attrs never cause a rewrite.
    t.word(static_cast<std::uint64_t>(a.attrs & (kCCArtSelected | kCCArtLocked | kCCArtHidden | kCCArtFullySelected)));
    t.word(a.guide);
    t.word(a.clipped);
    for (auto v : a.selection)
        t.word(static_cast<std::uint64_t>(v));
    t.text(a.extra);
    t.word(a.effects.size());
    // Objects read with data-effects were recorded as Own, so any change here makes Splicer
    // replace their whole element. The shown result's path is hashed so that a recomputed result
    // also counts as a change.
    if (!a.effects.empty()) {
        t.text(effectsToJson(a.effects).dump());
        if (ObjectId r = doc.shownResult(a))
            if (const Art* result = doc.get(r)) {
                t.word(result->type);
                if (result->type == kCCPathArt)
                    hashPath(t, *result);
            }
    }
    return {g.h, s.h, t.h};
}

} // namespace io

namespace SvgFormat {

using io::formatNumber;
using io::XmlText;
using Json = nlohmann::ordered_json;
using Source = io::SvgSource;

namespace {

constexpr double kPi = 3.141592653589793;
// An anchor is smooth when its two handles point in opposite directions within this angle.
constexpr double kSmoothTolerance = 0.008726646259971648; // 0.5 degree
// Relative path data rarely lands exactly on the subpath's start before a Z; closer than this counts as there.
constexpr double kCloseSnap = 1e-9;
// Groups nested deeper than this are refused: the document's own walks would run out of stack long
// before any drawing needs such depth.
constexpr int kMaxNesting = io::kMaxArtNesting;

const char* const kSvgNs = "http://www.w3.org/2000/svg";
const char* const kInkscapeNs = "http://www.inkscape.org/namespaces/inkscape";
const char* const kSodipodiNs = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";

// The part after the first colon: "svg:path" gives "path", and a name with no colon is returned
// unchanged.
std::string_view localName(std::string_view name)
{
    std::string_view n(name);
    auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Blanks are space, tab, LF, CR and FF; an all-blank or empty input gives an empty view.
std::string_view trim(std::string_view s)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Each byte goes through unsigned char before tolower, because a negative char value would be
// undefined behaviour for tolower.
std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Splits a list of numbers separated by blanks and/or commas; numbers may also abut ("1-2", ".5.5").
bool splitNumbers(std::string_view s, std::vector<double>& out)
{
    // Appends to out without clearing it, and returns true on empty or all-separator input.
    // Example "1-2": the first number stops at '-', giving 1, then '-' starts the next number,
    // giving -2. For ".5.5", the second dot ends the first number, so the values are 0.5 and 0.5.
    // A number needs at least one digit, so a lone "-" or "." fails.
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == ','))
            ++i;
        if (i == s.size())
            return true;
        std::size_t start = i;
        if (s[i] == '+' || s[i] == '-')
            ++i;
        bool dot = false, digits = false;
        while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == '.' && !dot))) {
            dot = dot || s[i] == '.';
            digits = digits || s[i] != '.';
            ++i;
        }
        if (!digits)
            return false;
        // The exponent is taken only when a digit follows 'e' and its optional sign. In "2e" the
        // 'e' is left behind; the next pass finds no digits there and returns false.
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            std::size_t e = i + 1;
            if (e < s.size() && (s[e] == '+' || s[e] == '-'))
                ++e;
            if (e < s.size() && s[e] >= '0' && s[e] <= '9') {
                i = e;
                while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                    ++i;
            }
        }
        // io::parseNumber may still reject the text it is given (for example, one out of range);
        // the whole list then fails.
        auto v = io::parseNumber(s.substr(start, i - start));
        if (!v)
            return false;
        out.push_back(*v);
    }
}

CCRealPoint toPoint(const Geom::Point& p)
{
    return {p[Geom::X], p[Geom::Y]};
}

// Exact comparison. A handle counts as retracted only when it equals its anchor bit for bit, which
// is how the parser stores straight segments.
bool samePoint(const CCRealPoint& a, const CCRealPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Smooth when both handles are out and point in opposite directions through the anchor.
bool isSmooth(const CCPathSegment& s)
{
    if (samePoint(s.in, s.anchor) || samePoint(s.out, s.anchor))
        return false;
    double ax = s.in.x - s.anchor.x, ay = s.in.y - s.anchor.y;
    double bx = s.out.x - s.anchor.x, by = s.out.y - s.anchor.y;
    double angle = std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
    return angle >= kPi - kSmoothTolerance;
}

// The first segment is the moveto anchor. Each segment's in handle is the curve arriving at its
// anchor and its out handle the curve leaving it, so a curve's two controls sit on two different
// segments.
struct Subpath {
    std::vector<CCPathSegment> segs;
    bool closed = false;
};


// SVG path data as subpaths of cubic segments in the element's own coordinates; false when the data is not
// path data. Straight segments get retracted handles, quadratics their exact cubics, arcs pieces of at most
// a quarter turn. A closed subpath whose last point lies on its start (within kCloseSnap) ends there.
class PathDataParser {
  public:
    // Holds references to the text and to out; parsed subpaths are appended to out, which is not
    // cleared first.
    PathDataParser(std::string_view d, std::vector<Subpath>& out) : d_(d), out_(out) {}

    // A number where a command letter is expected repeats the previous command, except after a
    // moveto, where it becomes a lineto. Example "M0 0 10 10": moveTo(0,0), then "10 10" runs as
    // L. Numbers before any command, or right after Z, make the data invalid.
    bool parse()
    {
        char command = 0;
        while (true) {
            skipBlanks();
            if (i_ >= d_.size())
                return true;
            char c = d_[i_];
            if (std::isalpha(static_cast<unsigned char>(c))) {
                command = c;
                ++i_;
            } else if (command == 0 || command == 'z' || command == 'Z') {
                return false; // numbers with no command before them
            } else if (command == 'm') {
                command = 'l'; // numbers after a moveto are linetos
            } else if (command == 'M') {
                command = 'L';
            }
            if (!segment(command))
                return false;
        }
    }

  private:
    void skipBlanks()
    {
        while (i_ < d_.size() && (d_[i_] == ' ' || d_[i_] == '\t' || d_[i_] == '\n' || d_[i_] == '\r' || d_[i_] == '\f'))
            ++i_;
    }
    void skipSeparator()
    {
        skipBlanks();
        if (i_ < d_.size() && d_[i_] == ',') {
            ++i_;
            skipBlanks();
        }
    }
    // A leading '+' is stepped over by moving start as well, because std::from_chars does not
    // accept '+' but does accept '-'. The number must begin with a digit or a dot. Overflow
    // (from_chars reports an error) and infinities are rejected. i_ moves to where from_chars
    // stopped, which can be before end (for example for a lone "." the call fails).
    bool number(double& v)
    {
        skipSeparator();
        std::size_t start = i_;
        if (i_ < d_.size() && d_[i_] == '+')
            ++start, ++i_;
        if (i_ < d_.size() && d_[i_] == '-')
            ++i_;
        if (i_ >= d_.size() || !(std::isdigit(static_cast<unsigned char>(d_[i_])) || d_[i_] == '.'))
            return false;
        // The number's extent first: from_chars may look at all of the text it is given.
        std::size_t end = i_;
        bool dot = false;
        while (end < d_.size() && (std::isdigit(static_cast<unsigned char>(d_[end])) || (d_[end] == '.' && !dot))) {
            dot = dot || d_[end] == '.';
            ++end;
        }
        if (end < d_.size() && (d_[end] == 'e' || d_[end] == 'E')) {
            std::size_t e = end + 1;
            if (e < d_.size() && (d_[e] == '+' || d_[e] == '-'))
                ++e;
            if (e < d_.size() && std::isdigit(static_cast<unsigned char>(d_[e]))) {
                while (e < d_.size() && std::isdigit(static_cast<unsigned char>(d_[e])))
                    ++e;
                end = e;
            }
        }
        auto [ptr, ec] = std::from_chars(d_.data() + start, d_.data() + end, v);
        if (ec != std::errc() || !std::isfinite(v))
            return false;
        i_ = static_cast<std::size_t>(ptr - d_.data());
        return true;
    }
    // A flag is exactly one character, so flags may abut what follows: "A5 5 0 1110 10" reads
    // large = 1, sweep = 1 and the end point (10, 10).
    bool flag(bool& f)
    {
        skipSeparator();
        if (i_ >= d_.size() || (d_[i_] != '0' && d_[i_] != '1'))
            return false;
        f = d_[i_++] == '1';
        return true;
    }
    // A relative point is offset from cur_, the point before the whole command. cubic() moves cur_
    // only after all the command's points are read, so every control of a relative C or Q is
    // relative to the same start.
    bool point(Geom::Point& p, bool relative)
    {
        double x, y;
        if (!number(x) || !number(y))
            return false;
        p = relative ? Geom::Point(cur_[Geom::X] + x, cur_[Geom::Y] + y) : Geom::Point(x, y);
        return true;
    }

    // Each subpath starts with one segment whose handles are retracted onto its anchor. start_ is
    // kept for Z and for drawing after Z.
    void moveTo(const Geom::Point& p)
    {
        out_.emplace_back();
        CCRealPoint q = toPoint(p);
        out_.back().segs.push_back({q, q, q, 1});
        start_ = cur_ = p;
        open_ = true;
    }
    void ensureOpen()
    {
        if (!open_)
            moveTo(cur_); // drawing after a Z starts a new subpath where the closed one started
    }
    // The curve's first control is stored as the out handle of the segment before it; the new
    // segment gets c2 as its in handle and a retracted out handle until a following curve sets it.
    void cubic(const Geom::Point& c1, const Geom::Point& c2, const Geom::Point& p)
    {
        ensureOpen();
        Subpath& sp = out_.back();
        sp.segs.back().out = toPoint(c1);
        CCRealPoint end = toPoint(p);
        sp.segs.push_back({end, toPoint(c2), end, 1});
        cur_ = p;
    }
    // Both controls equal the endpoints, so both handles stay retracted and pathData writes the
    // segment back as L.
    void line(const Geom::Point& p) { cubic(cur_, p, p); }

    // previous is the prior command letter in upper case, needed by S and T to decide whether
    // there is a control point to reflect.
    bool segment(char command)
    {
        bool rel = std::islower(static_cast<unsigned char>(command)) != 0;
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        Geom::Point p, c1, c2;
        double v;
        char previous = last_;
        last_ = upper;
        switch (upper) {
        case 'M':
            if (!point(p, rel))
                return false;
            moveTo(p);
            return true;
        // Z on a subpath that is already closed, or before any moveto, only moves cur_ back to
        // start_. Example "M0 0 L10 0 L0 0 Z": the third anchor lies on the start, so it is
        // dropped, its in handle moves onto the first anchor, and the path closes with two
        // anchors.
        case 'Z':
            if (open_) {
                Subpath& sp = out_.back();
                sp.closed = true;
                // The last point on the start: one anchor, as drawn.
                if (sp.segs.size() > 1 && Geom::distance(cur_, start_) <= kCloseSnap) {
                    sp.segs.front().in = sp.segs.back().in;
                    sp.segs.pop_back();
                }
            }
            cur_ = start_;
            open_ = false;
            return true;
        case 'L':
            if (!point(p, rel))
                return false;
            line(p);
            return true;
        case 'H':
            if (!number(v))
                return false;
            line(Geom::Point(rel ? cur_[Geom::X] + v : v, cur_[Geom::Y]));
            return true;
        case 'V':
            if (!number(v))
                return false;
            line(Geom::Point(cur_[Geom::X], rel ? cur_[Geom::Y] + v : v));
            return true;
        case 'C':
            if (!point(c1, rel) || !point(c2, rel) || !point(p, rel))
                return false;
            cubic(c1, c2, p);
            control_ = c2;
            return true;
        case 'S':
            if (!point(c2, rel) || !point(p, rel))
                return false;
            // Reflects the previous cubic's second control through the current point. Example: a C
            // ending at (10,0) with its second control at (8,2) gives c1 = (12,-2). After any
            // other command c1 is the current point.
            c1 = previous == 'C' || previous == 'S' ? cur_ * 2 - control_ : cur_;
            cubic(c1, c2, p);
            control_ = c2;
            return true;
        case 'Q':
            if (!point(c1, rel) || !point(p, rel))
                return false;
            quadratic(c1, p);
            return true;
        case 'T':
            if (!point(p, rel))
                return false;
            // control_ holds the quadratic control set by quadratic(), so T after Q or T reflects
            // the implied control point, as S does for cubics.
            c1 = previous == 'Q' || previous == 'T' ? cur_ * 2 - control_ : cur_;
            quadratic(c1, p);
            return true;
        case 'A': {
            double rx, ry, angle;
            bool large, sweep;
            if (!number(rx) || !number(ry) || !number(angle) || !flag(large) || !flag(sweep) || !point(p, rel))
                return false;
            // Radii are taken as absolute values, so a negative radius draws the same as a
            // positive one.
            arc(std::fabs(rx), std::fabs(ry), angle, large, sweep, p);
            return true;
        }
        default:
            return false;
        }
    }

    // A quadratic's cubic has its handles 2/3 of the way to the control point.
    void quadratic(const Geom::Point& c, const Geom::Point& p)
    {
        Geom::Point from = cur_;
        // Example: from (0,0) with control (3,3) to (6,0), the cubic's controls are (2,2) and
        // (4,2).
        cubic(from + (c - from) * (2.0 / 3), p + (c - p) * (2.0 / 3), p);
        control_ = c;
    }

    // An arc whose radii are zero, or that 2geom reports as a chord, becomes a straight line.
    // Otherwise the sweep is cut into n equal pieces, each drawn as the standard cubic for a
    // circular arc, with handle length h = 4/3 tan(step/4) along the tangents. The pieces are
    // built on the unit circle and mapped by the arc's unit-circle transform.
    void arc(double rx, double ry, double degrees, bool large, bool sweep, const Geom::Point& p)
    {
        if (p == cur_)
            return; // an arc to its own start point draws nothing
        if (rx == 0 || ry == 0) {
            line(p);
            return;
        }
        Geom::EllipticalArc a(cur_, Geom::Point(rx, ry), degrees * kPi / 180, large, sweep, p);
        if (a.isChord()) {
            line(p);
            return;
        }
        // Pieces of at most a quarter turn on the unit circle, mapped onto the ellipse.
        double sweepAngle = a.sweepAngle();
        // The 1e-9 keeps an exact quarter turn from rounding up to two pieces. Example: a half
        // turn gives pieces = 2, step = pi/2, and h is about 0.5523.
        int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepAngle) / (kPi / 2) - 1e-9)));
        double step = sweepAngle / pieces, h = 4.0 / 3 * std::tan(step / 4);
        double a0 = a.initialAngle().radians();
        Geom::Affine u = a.unitCircleTransform();
        for (int k = 0; k < pieces; ++k) {
            double ta = a0 + k * step, tb = a0 + (k + 1) * step;
            Geom::Point pa(std::cos(ta), std::sin(ta)), pb(std::cos(tb), std::sin(tb));
            Geom::Point q1 = (pa + Geom::Point(-pa[Geom::Y], pa[Geom::X]) * h) * u;
            Geom::Point q2 = (pb - Geom::Point(-pb[Geom::Y], pb[Geom::X]) * h) * u;
            // The last piece ends at p itself instead of the mapped unit point, so rounding leaves
            // no gap at the arc's end.
            cubic(q1, q2, k + 1 == pieces ? p : pb * u);
        }
    }

    // i_ is the read position in d_. cur_ is the current point and start_ the current subpath's
    // start. control_ is the last control used for S/T reflection. open_ tells whether segments
    // may be added to out_.back(), and last_ holds the previous command letter.
    std::string_view d_;
    std::vector<Subpath>& out_;
    std::size_t i_ = 0;
    Geom::Point cur_{0, 0}, start_{0, 0}, control_{0, 0};
    bool open_ = false;
    char last_ = 0;
};

// On failure, out keeps the subpaths parsed before the bad token; callers treat the whole data as
// invalid.
bool parsePathData(std::string_view d, std::vector<Subpath>& out)
{
    return PathDataParser(d, out).parse();
}

// Starts at SVG's initial values: a fill present with Rgb{}, no stroke, width 1 and the nonzero
// fill rule.
struct Paint {
    std::optional<Rgb> fill = Rgb{};
    std::optional<Rgb> stroke;
    double strokeWidth = 1;
    bool evenOdd = false;
};

// Passed by value from parent to child, so a child's changes never reach its siblings.
struct Context {
    Geom::Affine ctm = Geom::identity(); // element coordinates to document coordinates
    Paint paint;
    Rgb color;                         // what currentColor stands for
    double viewport[2] = {612, 792};   // the nearest viewport's size in user units, for percentages
};

// The CSS colour keywords.
std::optional<Rgb> namedColour(std::string_view name)
{
    // Looked up by the lowercased name. Each value packs three 8-bit channels, red in the highest
    // byte, which are split and scaled to 0..1.
    static const std::map<std::string, unsigned, std::less<>> table = {
        {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
        {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
        {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
        {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
        {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
        {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
        {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
        {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc},
        {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
        {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1},
        {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969},
        {"dimgrey", 0x696969}, {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0},
        {"forestgreen", 0x228b22}, {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff},
        {"gold", 0xffd700}, {"goldenrod", 0xdaa520}, {"gray", 0x808080}, {"grey", 0x808080}, {"green", 0x008000},
        {"greenyellow", 0xadff2f}, {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c},
        {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa},
        {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6},
        {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff}, {"lightgoldenrodyellow", 0xfafad2},
        {"lightgray", 0xd3d3d3}, {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1},
        {"lightsalmon", 0xffa07a}, {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa},
        {"lightslategray", 0x778899}, {"lightslategrey", 0x778899}, {"lightsteelblue", 0xb0c4de},
        {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32}, {"linen", 0xfaf0e6},
        {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66cdaa}, {"mediumblue", 0x0000cd},
        {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371},
        {"mediumslateblue", 0x7b68ee}, {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc},
        {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1},
        {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead}, {"navy", 0x000080}, {"oldlace", 0xfdf5e6},
        {"olive", 0x808000}, {"olivedrab", 0x6b8e23}, {"orange", 0xffa500}, {"orangered", 0xff4500},
        {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee},
        {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5}, {"peachpuff", 0xffdab9}, {"peru", 0xcd853f},
        {"pink", 0xffc0cb}, {"plum", 0xdda0dd}, {"powderblue", 0xb0e0e6}, {"purple", 0x800080},
        {"rebeccapurple", 0x663399}, {"red", 0xff0000}, {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1},
        {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072}, {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57},
        {"seashell", 0xfff5ee}, {"sienna", 0xa0522d}, {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb},
        {"slateblue", 0x6a5acd}, {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xfffafa},
        {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4}, {"tan", 0xd2b48c}, {"teal", 0x008080},
        {"thistle", 0xd8bfd8}, {"tomato", 0xff6347}, {"turquoise", 0x40e0d0}, {"violet", 0xee82ee},
        {"wheat", 0xf5deb3}, {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00},
        {"yellowgreen", 0x9acd32},
    };
    auto it = table.find(lower(name));
    if (it == table.end())
        return std::nullopt;
    unsigned v = it->second;
    return Rgb{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// A paint value: nullopt when it is not understood (the inherited value stays), else a colour or none.
std::optional<std::optional<Rgb>> parsePaint(std::string_view value)
{
    value = trim(value);
    std::string v = lower(value);
    if (v == "none" || v == "transparent")
        return std::optional<Rgb>{};
    if (v.rfind("url(", 0) == 0) {
        // Gradients and patterns are not kept: use the fallback colour, else black.
        auto close = v.find(')');
        // close is found in the lowercased copy but used on the original text; tolower changes no
        // lengths, so the offsets agree.
        if (close != std::string::npos)
            if (auto fallback = parsePaint(std::string_view(value).substr(close + 1));
                fallback && !trim(value.substr(close + 1)).empty())
                return fallback;
        return std::optional<Rgb>{Rgb{}};
    }
    if (auto c = io::parseHexColor(v))
        return std::optional<Rgb>{c};
    auto open = v.find('(');
    std::string fn = open == std::string::npos ? std::string() : v.substr(0, open);
    if ((fn == "rgb" || fn == "rgba" || fn == "hsl" || fn == "hsla") && v.back() == ')') {
        // Colour functions, comma or blank separated; the alpha after '/' or a fourth number is not kept.
        std::string inner = v.substr(open + 1, v.size() - open - 2);
        if (auto slash = inner.find('/'); slash != std::string::npos)
            inner.resize(slash);
        std::vector<bool> percent;
        std::string cleaned;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            char c = inner[i];
            // Percent signs become blanks so that "50%" splits as the number 50.
            if (c == '%')
                cleaned += ' ';
            else if (fn[0] == 'h' && std::isalpha(static_cast<unsigned char>(c)))
                cleaned += ' '; // "deg"
            else
                cleaned += c;
        }
        std::vector<double> n;
        // Three or four numbers are accepted; a fourth one, the alpha, is read but never used.
        if (!splitNumbers(cleaned, n) || n.size() < 3 || n.size() > 4)
            return std::nullopt;
        for (double x : n)
            if (!std::isfinite(x))
                return std::nullopt;
        if (fn[0] == 'r') {
            // One '%' anywhere switches all three channels to the percent scale. Example:
            // "rgb(255, 128, 0)" gives (1, 0.502, 0), and "rgb(50%, 0%, 100%)" gives (0.5, 0, 1).
            // Values outside the range are clamped to 0..1.
            bool pct = inner.find('%') != std::string::npos;
            double scale = pct ? 100 : 255;
            auto clamp = [&](double x) { return std::clamp(x / scale, 0.0, 1.0); };
            return std::optional<Rgb>{Rgb{clamp(n[0]), clamp(n[1]), clamp(n[2])}};
        }
        // Hue is wrapped into [0, 360) (negative values too) and divided into six 60-degree
        // sectors. Example hsl(120, 100%, 50%): hue = 2, c = 1, x = 0, m = 0; case 2 gives (0, 1,
        // 0).
        double hue = std::fmod(std::fmod(n[0], 360) + 360, 360) / 60;
        double sat = std::clamp(n[1] / 100, 0.0, 1.0), light = std::clamp(n[2] / 100, 0.0, 1.0);
        double c = (1 - std::fabs(2 * light - 1)) * sat, x = c * (1 - std::fabs(std::fmod(hue, 2) - 1));
        double m = light - c / 2, r = 0, g = 0, b = 0;
        // hue lies in [0, 6), so the cast gives 0 to 5, and the default case is sector 5.
        switch (static_cast<int>(hue)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
        }
        return std::optional<Rgb>{Rgb{r + m, g + m, b + m}};
    }
    if (auto c = namedColour(v))
        return std::optional<Rgb>{c};
    return std::nullopt;
}

// An element with its attributes decoded.
struct Node {
    std::uint32_t e = XmlText::kNone;
    std::vector<std::pair<std::string_view, std::string>> attrs;

    const char* attr(std::string_view name) const
    {
        for (const auto& a : attrs)
            if (a.first == name)
                return a.second.c_str();
        return "";
    }
    bool has(std::string_view name) const
    {
        for (const auto& a : attrs)
            if (a.first == name)
                return true;
        return false;
    }
    explicit operator bool() const { return e != XmlText::kNone; }
};

// Element names read as drawn shapes, as groups, and as drawn content the model does not hold.
const std::set<std::string_view> kShapes = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
const std::set<std::string_view> kGroups = {"g", "a", "switch", "svg"};
// Elements the model keeps only as placeholders map to a placeholder art type. kCCUnknownArt means
// "not a placeholder", and element() then skips the element unless it is a shape or a group.
std::int16_t opaqueType(std::string_view kind)
{
    if (kind == "text")
        return kCCTextFrameArt;
    if (kind == "image")
        return kCCRasterArt;
    if (kind == "use")
        return kCCSymbolArt;
    if (kind == "foreignObject" || kind == "video" || kind == "audio" || kind == "canvas" || kind == "iframe")
        return kCCMysteryPathArt;
    return kCCUnknownArt;
}

// An element is SVG's when it has no prefix or the svg prefix; other namespaces are not drawn here.
bool svgName(std::string_view name)
{
    auto colon = name.find(':');
    return colon == std::string_view::npos || name.substr(0, colon) == "svg";
}

// The first constructor builds a new Source owning the XML text, for read(). The second only
// borrows an existing XmlText for contentCtm and node, leaving source_ empty, so read() and
// remember() must not be used with it. xml_ is bound to source_->xml, which works only because
// source_ is declared before xml_. file_ is a reference, so the caller's string must outlive the
// Reader.
class Reader {
  public:
    Reader(std::string text, const std::string& file)
        : file_(file), source_(std::make_shared<Source>(XmlText(std::move(text), file))), xml_(source_->xml)
    {
    }
    // Answers contentCtm for a file already read.
    Reader(const XmlText& xml, const std::string& file) : file_(file), xml_(xml) {}

    // Element to document coordinates for what an element draws (its own transform included), computed
    // as reading computes it.
    Geom::Affine contentCtm(std::uint32_t e)
    {
        // The first call seeds the cache with the root's context. rootContext writes units and
        // sizes into doc_, so a throwaway Document is made first. Contexts are then derived down
        // from the nearest cached ancestor, and every element on the way is cached for later
        // calls.
        const auto& els = xml_.elements();
        if (contexts_.empty()) {
            doc_ = std::make_unique<Document>();
            contexts_.emplace(xml_.root(), rootContext(node(xml_.root())));
        }
        std::vector<std::uint32_t> chain;
        std::uint32_t at = e;
        while (at != XmlText::kNone && !contexts_.count(at)) {
            chain.push_back(at);
            at = els[at].parent;
        }
        // An element whose ancestor chain never reaches a cached element (that is, not under the
        // root) gets the identity.
        if (at == XmlText::kNone)
            return Geom::identity();
        Context ctx = contexts_.at(at);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            Node n = node(*it);
            // length() resolves percentages against viewport_, so it is set to the parent's
            // viewport before each step, as element() does during reading.
            viewport_[0] = ctx.viewport[0], viewport_[1] = ctx.viewport[1];
            ctx = localName(xml_.name(*it)) == "svg" ? nestedViewport(n, ctx) : derive(n, ctx);
            contexts_.emplace(*it, ctx);
        }
        return ctx.ctm;
    }

    // Fails unless the root is an <svg> with no foreign prefix. Builds the document in three
    // passes: layers, then elements in file order, then fingerprints.
    std::unique_ptr<Document> read()
    {
        const auto& els = xml_.elements();
        Node root = node(xml_.root());
        if (localName(xml_.name(root.e)) != "svg" || !svgName(xml_.name(root.e)))
            fail(root, "not an SVG document (the root element is <" + std::string(xml_.name(root.e)) + ">)");
        // Every clipPath's id is collected first, so a clip-path reference may name a clipPath
        // that comes later in the file. With duplicate ids, emplace keeps the first.
        for (std::uint32_t e = 0; e < els.size(); ++e) // clipPath elements by id, for clip-path references
            if (localName(xml_.name(e)) == "clipPath")
                for (const auto& a : xml_.attributes(e))
                    if (a.name == "id")
                        ids_.emplace(xml_.decode(a.raw), e);

        doc_ = std::make_unique<Document>();
        Context base = rootContext(root);

        // Top-level layer groups become layers; other top-level content is gathered into layers between them.
        struct LayerSource {
            std::string name;
            std::string id;
            bool editable = true, visible = true;
            std::uint32_t element = XmlText::kNone;
            std::vector<std::uint32_t> nodes;
            Context ctx;
        };
        std::vector<LayerSource> sources;
        // Starting at true makes the first non-layer child open a gathered layer. Example: root
        // children [rect, layer A, circle, path] give three sources: {rect}, A and {circle, path}.
        bool lastWasLayer = true;
        std::string currentLayer; // the id the editor's view settings name as the layer to draw on
        for (std::uint32_t c = els[root.e].firstChild; c != XmlText::kNone; c = els[c].nextSibling) {
            Node n = node(c);
            // The current-layer id may come from a namedview anywhere among the root's children;
            // it is matched against layer ids after the loop.
            if (xml_.name(c) == "sodipodi:namedview")
                currentLayer = n.attr("inkscape:current-layer");
            if (xml_.name(c) == "g" && std::string_view(n.attr("inkscape:groupmode")) == "layer") {
                LayerSource s;
                s.id = n.attr("id");
                s.name = n.attr("inkscape:label");
                if (s.name.empty())
                    s.name = n.attr("id");
                s.editable = !isTrue(n.attr("sodipodi:insensitive"));
                s.visible = !isHiddenByStyle(n);
                s.ctx = derive(n, base);
                s.element = c;
                for (std::uint32_t k = els[c].firstChild; k != XmlText::kNone; k = els[k].nextSibling)
                    s.nodes.push_back(k);
                sources.push_back(std::move(s));
                lastWasLayer = true;
            } else {
                if (lastWasLayer) {
                    sources.emplace_back();
                    sources.back().ctx = base;
                }
                sources.back().nodes.push_back(c);
                lastWasLayer = false;
            }
        }
        // A root with no children still gets one empty layer, so the document always has at least
        // one.
        if (sources.empty())
            sources.emplace_back();
        // Unnamed sources (gathered content, or a layer with neither label nor id) are named by
        // their position: the second source becomes "Layer 2".
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i].name.empty())
                sources[i].name = "Layer " + std::to_string(i + 1);

        // Bottom first in the file; the document adds each new layer below the others.
        std::vector<ObjectId> groups(sources.size());
        // Runs from the last source to the first, because addLayer puts each new layer below the
        // others; the first source in the file thus ends at the bottom.
        for (std::size_t i = sources.size(); i-- > 0;) {
            const ObjectId layer = doc_->addLayer(sources[i].name, sources[i].editable, sources[i].visible);
            groups[i] = doc_->layer(layer)->group;
            if (!currentLayer.empty() && sources[i].id == currentLayer)
                doc_->setCurrentLayer(layer);
        }
        for (std::size_t i = 0; i < sources.size(); ++i) {
            // Only real layer groups are mapped to an element. Gathered layers have none, and
            // Splicer's containerElement puts their new objects into the root.
            if (sources[i].element != XmlText::kNone)
                source_->layerElements.emplace(groups[i], sources[i].element);
            for (std::uint32_t n : sources[i].nodes)
                element(n, sources[i].ctx, groups[i], 1);
        }
        // Fingerprints last: an object is complete only once its children are read.
        std::sort(source_->entries.begin(), source_->entries.end(),
                  [](const Source::Entry& a, const Source::Entry& b) { return a.id < b.id; });
        for (Source::Entry& entry : source_->entries)
            if (const Art* a = doc_->get(entry.id))
                entry.print = io::fingerprint(*doc_, *a);
        doc_->svgSource = source_;
        return std::move(doc_);
    }

    // Decodes every attribute value once, so later lookups compare plain strings.
    Node node(std::uint32_t e) const
    {
        Node n;
        n.e = e;
        for (const auto& a : xml_.attributes(e))
            n.attrs.emplace_back(a.name, xml_.decode(a.raw));
        return n;
    }

    // An element carrying data-effects or data-children is recorded as Own whatever its shape, so
    // any change makes Splicer rewrite it whole. Entries are appended in creation order and sorted
    // by id at the end of read().
    void remember(ObjectId id, const Node& n, Source::Kind kind)
    {
        if (n.has("data-effects") || n.has("data-children"))
            kind = Source::Kind::Own;
        source_->entries.push_back({id, n.e, kind, {}});
    }

  private:
    // ------------------------------------------------------------ errors

    [[noreturn]] void fail(const Node& n, const std::string& message) const
    {
        std::string where = file_;
        if (n) {
            where += ":" + std::to_string(xml_.position(xml_.elements()[n.e].start).first);
            std::string id = n.attr("id");
            std::string name(xml_.name(n.e));
            where += id.empty() ? ": <" + name + "> (element " + std::to_string(n.e + 1) + ")"
                                : ": <" + name + " id=\"" + id + "\">";
        }
        throw FileError(where + ": " + message);
    }

    // ------------------------------------------------------------ attributes

  public:
    // Only "true" and "1" count as true; "yes" or "TRUE" do not.
    static bool isTrue(std::string_view v) { return v == "true" || v == "1"; }

    // The value of a presentation property: the style attribute wins over the attribute of that name.
    static std::optional<std::string> property(const Node& n, const char* name)
    {
        std::string_view style = n.attr("style");
        std::optional<std::string> found;
        while (!style.empty()) {
            auto semi = style.find(';');
            std::string_view decl = style.substr(0, semi);
            style = semi == std::string_view::npos ? std::string_view() : style.substr(semi + 1);
            auto colon = decl.find(':');
            if (colon == std::string_view::npos)
                continue;
            if (lower(trim(decl.substr(0, colon))) == name) {
                std::string_view v = trim(decl.substr(colon + 1));
                if (auto bang = v.find("!important"); bang != std::string_view::npos)
                    v = trim(v.substr(0, bang));
                found = std::string(v);
            }
        }
        if (found)
            return found;
        if (n.has(name))
            return std::string(trim(n.attr(name)));
        return std::nullopt;
    }

    // Only this element's own properties are looked at; a hidden ancestor does not make it hidden
    // here.
    static bool isHiddenByStyle(const Node& n)
    {
        auto display = property(n, "display");
        auto visibility = property(n, "visibility");
        return (display && lower(*display) == "none") ||
               (visibility && (lower(*visibility) == "hidden" || lower(*visibility) == "collapse"));
    }

  private:
    // A length in user units. Plain numbers and px are user units; absolute units convert at 96 px per inch.
    double length(const Node& n, const char* name, double fallback) const
    {
        if (!n.has(name))
            return fallback;
        auto [value, unit] = splitLength(n, name, n.attr(name));
        double factor = unit == "%" ? percentBase(name) / 100 : cssPixels(unit);
        if (factor == 0)
            fail(n, std::string("unknown units \"") + unit + "\" in " + name + "=\"" + n.attr(name) + "\"");
        return check(n, value * factor, name);
    }

    // What 100% of a length is: the viewport's width or height, or its normalised diagonal for radii.
    double percentBase(std::string_view name) const
    {
        if (name == "x" || name == "width" || name == "cx" || name == "rx" || name == "x1" || name == "x2")
            return viewport_[0];
        if (name == "y" || name == "height" || name == "cy" || name == "ry" || name == "y1" || name == "y2")
            return viewport_[1];
        return std::sqrt((viewport_[0] * viewport_[0] + viewport_[1] * viewport_[1]) / 2);
    }

    // Trailing letters and '%' form the unit and the rest must be a number: "12.5mm" gives (12.5,
    // "mm") and "7" gives (7, ""). A value without a number fails.
    std::pair<double, std::string> splitLength(const Node& n, const char* name, std::string_view text) const
    {
        text = trim(text);
        std::size_t end = text.size();
        while (end > 0 && (std::isalpha(static_cast<unsigned char>(text[end - 1])) || text[end - 1] == '%'))
            --end;
        auto v = io::parseNumber(text.substr(0, end));
        if (!v)
            fail(n, std::string("expected a length in ") + name + "=\"" + std::string(text) + "\"");
        return {*v, std::string(text.substr(end))};
    }

    // 0 marks an unknown unit; every caller turns it into an error. "em" and other relative units
    // are therefore refused.
    static double cssPixels(std::string_view unit)
    {
        if (unit.empty() || unit == "px")
            return 1;
        if (unit == "pt")
            return 96.0 / 72;
        if (unit == "pc")
            return 16;
        if (unit == "in")
            return 96;
        if (unit == "cm")
            return 96 / 2.54;
        if (unit == "mm")
            return 96 / 25.4;
        if (unit == "Q")
            return 96 / 101.6;
        return 0;
    }

    double check(const Node& n, double v, const char* what) const
    {
        if (!io::validCoordinate(v))
            fail(n, std::string(what) + " " + formatNumber(v) + " is not a finite number within +-1e15");
        return v;
    }

    // Returns an empty vector when there is no viewBox. Otherwise it must be exactly four numbers,
    // all valid coordinates, with a positive width and height; the !(x > 0) test also rejects NaN.
    std::vector<double> viewBox(const Node& n) const
    {
        std::vector<double> vb;
        if (!n.has("viewBox"))
            return vb;
        if (!splitNumbers(n.attr("viewBox"), vb) || vb.size() != 4)
            fail(n, std::string("viewBox=\"") + n.attr("viewBox") + "\" is not four numbers");
        for (double v : vb)
            check(n, v, "viewBox value");
        if (!(vb[2] > 0) || !(vb[3] > 0))
            fail(n, std::string("viewBox=\"") + n.attr("viewBox") + "\" has no area");
        return vb;
    }

    // The scale factors a viewBox of size (vw, vh) gets in a viewport of size (w, h), as
    // preserveAspectRatio says, and the offset of the aligned box.
    static Geom::Affine fitViewBox(const std::vector<double>& vb, double w, double h, std::string_view aspect)
    {
        double sx = w / vb[2], sy = h / vb[3];
        std::string a = lower(trim(aspect));
        if (a.rfind("defer", 0) == 0)
            a = std::string(trim(std::string_view(a).substr(5)));
        std::string align = a.substr(0, a.find(' '));
        if (align.empty())
            align = "xmidymid";
        double tx = -vb[0] * sx, ty = -vb[1] * sy;
        if (align != "none") {
            bool slice = a.find("slice") != std::string::npos;
            double s = slice ? std::max(sx, sy) : std::min(sx, sy);
            sx = sy = s;
            double dx = w - vb[2] * s, dy = h - vb[3] * s;
            double fx = align.find("xmid") != std::string::npos ? 0.5 : align.find("xmax") != std::string::npos ? 1 : 0;
            double fy = align.find("ymid") != std::string::npos ? 0.5 : align.find("ymax") != std::string::npos ? 1 : 0;
            tx = -vb[0] * s + dx * fx;
            ty = -vb[1] * s + dy * fy;
        }
        return Geom::Affine(sx, 0, 0, sy, tx, ty);
    }

    // The document's unit is the root's user unit: a path at user (x, y) lies at (x - vx, vh - (y - vy)).
    Context rootContext(const Node& root)
    {
        // Sets doc_->units, pxPerUnit, width and height as side effects, so doc_ must already
        // exist.
        std::vector<double> vb = viewBox(root);
        struct Side {
            bool given = false;
            double px = 0;
            double value = 0, unit = 1; // as written: px = value * unit
        } side[2];
        const char* names[2] = {"width", "height"};
        for (int i = 0; i < 2; ++i) {
            if (!root.has(names[i]))
                continue;
            const char* text = root.attr(names[i]);
            auto [value, unit] = splitLength(root, names[i], text);
            if (unit == "%")
                continue; // relative to a viewer's window: no page size
            if (cssPixels(unit) == 0)
                fail(root, "unknown units \"" + unit + "\" in " + names[i] + "=\"" + text + "\"");
            if (!(value > 0))
                fail(root, std::string(names[i]) + "=\"" + text + "\" is not a positive length");
            side[i] = {true, check(root, value * cssPixels(unit), names[i]), value, cssPixels(unit)};
            if (i == 0 && !root.has("data-units"))
                doc_->units = unit.empty() ? "px" : unit == "Q" ? "H" : unit == "pc" ? "pt" : unit;
        }
        if (root.has("data-units")) {
            doc_->units = root.attr("data-units");
            if (!io::knownUnits(doc_->units))
                fail(root, "unknown units \"" + doc_->units + "\" (pt, in, cm, mm, px or H)");
        }

        double vx = 0, vy = 0, vw, vh;
        doc_->pxPerUnit = 1;
        if (vb.size() == 4) {
            vx = vb[0], vy = vb[1], vw = vb[2], vh = vb[3];
            if (side[0].given || side[1].given) {
                // A missing side follows the viewBox's proportions.
                double w = side[0].given ? side[0].px : side[1].px * vw / vh;
                double h = side[1].given ? side[1].px : side[0].px * vh / vw;
                Geom::Affine fit = fitViewBox(vb, w, h, root.attr("preserveAspectRatio"));
                // A non-uniform fit has no single scale; the square root of the determinant's
                // magnitude stands in for it.
                doc_->pxPerUnit = fit[0] == fit[3] ? fit[0] : std::sqrt(std::fabs(fit.det()));
                // A size that is the viewBox's own in some unit makes the user unit exactly that unit.
                for (int i = 0; i < 2; ++i)
                    if (side[i].given && side[i].value == vb[2 + i] && fit[0] == fit[3] &&
                        (!side[1 - i].given || side[1 - i].value == vb[3 - i]) &&
                        (!side[1 - i].given || side[1 - i].unit == side[i].unit))
                        doc_->pxPerUnit = side[i].unit;
            }
        } else {
            // Without a viewBox, a missing side keeps the size the new Document starts with.
            vw = side[0].given ? side[0].px : doc_->width;
            vh = side[1].given ? side[1].px : doc_->height;
        }
        doc_->width = vw, doc_->height = vh;
        if (!io::validCoordinate(doc_->pxPerUnit) || !(doc_->pxPerUnit > 0))
            fail(root, "the page size and viewBox give no usable scale");
        Context ctx;
        // The root's user units are the document's units; pxPerUnit alone carries the physical
        // size. The root is derived without its transform attribute.
        ctx.ctm = Geom::Affine(1, 0, 0, -1, -vx, vh + vy);
        ctx.viewport[0] = vw, ctx.viewport[1] = vh;
        return derive(root, ctx, false);
    }

    // Parses each function in turn and composes it as t * m. 2geom applies the left factor first,
    // so the rightmost function in the list acts first. Example: "translate(10) scale(2)" maps
    // (1,0) to (2,0) and then to (12,0). A wrong argument count, an unknown name or unbalanced
    // parentheses throws.
    Geom::Affine transform(const Node& n) const
    {
        Geom::Affine m = Geom::identity();
        std::string_view s = n.attr("transform");
        auto bad = [&]() { fail(n, "unparsable transform=\"" + std::string(n.attr("transform")) + "\""); };
        while (true) {
            while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == ','))
                s.remove_prefix(1);
            if (s.empty())
                break;
            auto open = s.find('(');
            auto close = s.find(')');
            if (open == std::string_view::npos || close == std::string_view::npos || close < open)
                bad();
            std::string name(trim(s.substr(0, open)));
            std::vector<double> a;
            if (!splitNumbers(s.substr(open + 1, close - open - 1), a))
                bad();
            s.remove_prefix(close + 1);
            Geom::Affine t;
            double deg = kPi / 180;
            if (name == "matrix" && a.size() == 6)
                t = Geom::Affine(a[0], a[1], a[2], a[3], a[4], a[5]);
            else if (name == "translate" && (a.size() == 1 || a.size() == 2))
                t = Geom::Affine(1, 0, 0, 1, a[0], a.size() == 2 ? a[1] : 0);
            else if (name == "scale" && (a.size() == 1 || a.size() == 2))
                t = Geom::Affine(a[0], 0, 0, a.size() == 2 ? a[1] : a[0], 0, 0);
            else if (name == "rotate" && (a.size() == 1 || a.size() == 3)) {
                double c = std::cos(a[0] * deg), si = std::sin(a[0] * deg);
                t = Geom::Affine(c, si, -si, c, 0, 0);
                if (a.size() == 3)
                    t = Geom::Affine(1, 0, 0, 1, -a[1], -a[2]) * t * Geom::Affine(1, 0, 0, 1, a[1], a[2]);
            } else if (name == "skewX" && a.size() == 1)
                t = Geom::Affine(1, 0, std::tan(a[0] * deg), 1, 0, 0);
            else if (name == "skewY" && a.size() == 1)
                t = Geom::Affine(1, std::tan(a[0] * deg), 0, 1, 0, 0);
            else
                bad();
            // The rightmost transform of the list applies first.
            m = t * m;
        }
        return m;
    }

    // The context of an element's content: its transform, then its paint over the inherited one.
    Context derive(const Node& n, const Context& parent, bool withTransform = true) const
    {
        // color is resolved before fill and stroke, so currentColor in this element's own paint
        // already sees this element's color.
        Context ctx = parent;
        if (withTransform && n.has("transform"))
            ctx.ctm = transform(n) * parent.ctm;
        if (auto v = property(n, "color"))
            if (auto p = parsePaint(*v); p && *p)
                ctx.color = **p;
        // An unparsable paint leaves the inherited value in place; none clears it.
        auto paint = [&](const char* name, std::optional<Rgb>& into) {
            if (auto v = property(n, name)) {
                if (lower(trim(*v)) == "currentcolor")
                    into = ctx.color;
                else if (auto p = parsePaint(*v))
                    into = *p;
            }
        };
        paint("fill", ctx.paint.fill);
        paint("stroke", ctx.paint.stroke);
        // Unit letters are stripped without any conversion ("2mm" counts as 2). Negative or
        // invalid widths are ignored, keeping the inherited width.
        if (auto v = property(n, "stroke-width")) {
            std::string_view t = trim(*v);
            std::size_t end = t.size();
            while (end > 0 && std::isalpha(static_cast<unsigned char>(t[end - 1])))
                --end;
            if (auto w = io::parseNumber(t.substr(0, end)); w && *w >= 0 && io::validCoordinate(*w))
                ctx.paint.strokeWidth = *w; // in the user units of whichever element draws it
        }
        // Any value other than evenodd, nonzero included, sets the nonzero rule.
        if (auto v = property(n, "fill-rule"))
            ctx.paint.evenOdd = lower(*v) == "evenodd";
        return ctx;
    }

    // A nested <svg> is a new viewport: placed at (x, y), its viewBox fitted into its width and height.
    Context nestedViewport(const Node& n, const Context& parent)
    {
        // x, y, width and height are lengths in the parent's viewport, so viewport_ is set to it
        // before length() runs.
        viewport_[0] = parent.viewport[0], viewport_[1] = parent.viewport[1];
        double x = length(n, "x", 0), y = length(n, "y", 0);
        double w = n.has("width") ? length(n, "width", 0) : parent.viewport[0];
        double h = n.has("height") ? length(n, "height", 0) : parent.viewport[1];
        if (w < 0 || h < 0)
            fail(n, "a viewport has a negative width or height");
        Context ctx = parent;
        Geom::Affine local = Geom::Affine(1, 0, 0, 1, x, y);
        std::vector<double> vb = viewBox(n);
        // A zero width or height leaves the viewBox unfitted; the viewport then becomes that zero
        // size.
        if (vb.size() == 4 && w > 0 && h > 0) {
            // The viewBox mapping applies first, then the placement at (x, y), then the parent's
            // transform. The nested <svg>'s transform attribute is not applied.
            local = fitViewBox(vb, w, h, n.attr("preserveAspectRatio")) * local;
            ctx.viewport[0] = vb[2], ctx.viewport[1] = vb[3];
        } else {
            ctx.viewport[0] = w, ctx.viewport[1] = h;
        }
        ctx.ctm = local * parent.ctm;
        return derive(n, ctx, false);
    }

    // Path data of a basic shape in its own coordinates; empty when the shape draws nothing.
    std::string shapeData(const Node& n, std::string_view kind) const
    {
        auto num = [](double v) { return formatNumber(v); };
        std::string d;
        if (kind == "path")
            return n.attr("d");
        if (kind == "rect") {
            double x = length(n, "x", 0), y = length(n, "y", 0);
            double w = length(n, "width", 0), h = length(n, "height", 0);
            if (w < 0 || h < 0)
                fail(n, "a rectangle has a negative width or height");
            if (w == 0 || h == 0)
                return d;
            bool hasRx = n.has("rx"), hasRy = n.has("ry");
            double rx = length(n, "rx", 0), ry = length(n, "ry", 0);
            if (rx < 0 || ry < 0)
                fail(n, "a rectangle has a negative corner radius");
            // A missing rx or ry copies the other, then both are capped at half the size. Example:
            // width 10, height 4, rx="3" gives rx = 3 and ry = min(3, 2) = 2. If either ends at 0,
            // the corners are square.
            if (hasRx && !hasRy)
                ry = rx;
            if (hasRy && !hasRx)
                rx = ry;
            rx = std::min(rx, w / 2), ry = std::min(ry, h / 2);
            if (rx == 0 || ry == 0)
                return "M" + num(x) + "," + num(y) + " H" + num(x + w) + " V" + num(y + h) + " H" + num(x) + " Z";
            // Quarter arcs with sweep 1 go clockwise in the file's y-down coordinates, starting
            // after the top-left corner.
            std::string a = " A" + num(rx) + "," + num(ry) + " 0 0 1 ";
            return "M" + num(x + rx) + "," + num(y) + " H" + num(x + w - rx) + a + num(x + w) + "," + num(y + ry) +
                   " V" + num(y + h - ry) + a + num(x + w - rx) + "," + num(y + h) + " H" + num(x + rx) + a + num(x) +
                   "," + num(y + h - ry) + " V" + num(y + ry) + a + num(x + rx) + "," + num(y) + " Z";
        }
        if (kind == "circle" || kind == "ellipse") {
            double cx = length(n, "cx", 0), cy = length(n, "cy", 0), rx, ry;
            if (kind == "circle")
                rx = ry = length(n, "r", 0);
            else {
                rx = length(n, "rx", 0), ry = length(n, "ry", 0);
                if (!n.has("rx"))
                    rx = ry;
                if (!n.has("ry"))
                    ry = rx;
            }
            if (rx < 0 || ry < 0)
                fail(n, "a negative radius");
            if (rx == 0 || ry == 0)
                return d;
            // Four quarter arcs from (cx + rx, cy) round to the same point, then a close.
            std::string a = " A" + num(rx) + "," + num(ry) + " 0 0 1 ";
            return "M" + num(cx + rx) + "," + num(cy) + a + num(cx) + "," + num(cy + ry) + a + num(cx - rx) + "," +
                   num(cy) + a + num(cx) + "," + num(cy - ry) + a + num(cx + rx) + "," + num(cy) + " Z";
        }
        // A line has no Z, so it reads back as an open two-anchor path.
        if (kind == "line")
            return "M" + num(length(n, "x1", 0)) + "," + num(length(n, "y1", 0)) + " L" + num(length(n, "x2", 0)) +
                   "," + num(length(n, "y2", 0));
        // polyline, polygon
        std::vector<double> pts;
        if (!splitNumbers(n.attr("points"), pts))
            fail(n, "unparsable points=\"" + std::string(n.attr("points")) + "\"");
        pts.resize(pts.size() & ~std::size_t(1)); // an odd last number is ignored, as SVG viewers do
        for (std::size_t i = 0; i < pts.size(); i += 2)
            d += (i == 0 ? "M" : " L") + num(pts[i]) + "," + num(pts[i + 1]);
        if (!d.empty() && kind == "polygon")
            d += " Z";
        return d;
    }

    // Every anchor and handle is mapped by m into document coordinates and checked against the
    // coordinate range. Corners are decided after mapping, from the mapped handles. Path data that
    // fails to parse is shown in the error cut to 57 characters plus "...".
    std::vector<Subpath> subpaths(const Node& n, std::string_view data, const Geom::Affine& m) const
    {
        std::vector<Subpath> out;
        if (!parsePathData(data, out)) {
            std::string shown(data.size() > 60 ? data.substr(0, 57) : data);
            fail(n, "unparsable path data \"" + shown + (data.size() > 60 ? "..." : "") + "\"");
        }
        for (Subpath& sp : out) {
            sp.segs.shrink_to_fit(); // kept as long as the document: no room to grow
            for (CCPathSegment& s : sp.segs) {
                for (CCRealPoint* p : {&s.anchor, &s.in, &s.out}) {
                    Geom::Point q = Geom::Point(p->x, p->y) * m;
                    *p = toPoint(q);
                    check(n, p->x, "coordinate");
                    check(n, p->y, "coordinate");
                }
            }
            for (CCPathSegment& s : sp.segs)
                s.corner = isSmooth(s) ? 0 : 1;
            // The segment limit holds per subpath; a compound path may hold more anchors in total.
            if (sp.segs.size() > kCCMaxPathSegments)
                fail(n, "a path with " + std::to_string(sp.segs.size()) + " anchors, more than a path holds (" +
                            std::to_string(kCCMaxPathSegments) + ")");
        }
        return out;
    }

    // ------------------------------------------------------------ objects

    static std::vector<std::int16_t> selectionList(std::string_view text, std::size_t count)
    {
        std::vector<double> v;
        std::vector<std::int16_t> out(count, kCCSegmentNotSelected);
        // A list that no longer fits the path (another editor changed it) is dropped, not fatal.
        if (!splitNumbers(text, v) || v.size() != count)
            return out;
        for (std::size_t i = 0; i < count; ++i) {
            if (v[i] != std::floor(v[i]) || v[i] < 0 || v[i] > 4)
                return std::vector<std::int16_t>(count, kCCSegmentNotSelected);
            out[i] = static_cast<std::int16_t>(v[i]);
        }
        return out;
    }

    // data-extra is kept only when it parses to a non-empty JSON object. It is stored re-dumped,
    // with invalid UTF-8 replaced rather than thrown on.
    void commonAttributes(const Node& n, Art& a, bool hidden) const
    {
        a.name = n.attr("id");
        if (isTrue(n.attr("data-selected")))
            a.attrs |= kCCArtSelected;
        if (isTrue(n.attr("data-wholly")))
            a.attrs |= kCCArtFullySelected;
        if (isTrue(n.attr("sodipodi:insensitive")))
            a.attrs |= kCCArtLocked;
        if (hidden)
            a.attrs |= kCCArtHidden;
        if (n.has("data-extra")) {
            Json extra = parseBoundedJson(n.attr("data-extra"));
            if (extra.is_object() && !extra.empty()) // anything else is not ours to keep
                a.extra = extra.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }

    // JSON kept in an attribute; nesting deeper than a few levels is not ours and is dropped unread.
    static Json parseBoundedJson(std::string_view text)
    {
        constexpr int kMaxJsonDepth = 64;
        if (io::jsonNestingBeyond(text, kMaxJsonDepth))
            return Json(nullptr);
        return Json::parse(text, nullptr, false);
    }

    // The stroke width is scaled into document units by sqrt|det| of the transform; fabs removes
    // the y flip's sign. Example: under scale(2), a stroke-width of 3 becomes 6. The selection is
    // reset to all not selected.
    void fillPath(Art& a, Subpath&& sp, const Context& ctx) const
    {
        const Paint& paint = ctx.paint;
        a.segments = std::move(sp.segs);
        a.closed = sp.closed;
        a.selection.assign(a.segments.size(), kCCSegmentNotSelected);
        a.style.fill = paint.fill;
        a.style.stroke = paint.stroke;
        a.style.strokeWidth = paint.strokeWidth * std::sqrt(std::fabs(ctx.ctm.det()));
        a.style.evenOdd = paint.evenOdd;
    }

    // Reads one element and its subtree into objects under parent. Elements in other namespaces,
    // or with names that draw nothing, are skipped, and clipPath contents are reached only through
    // clip-path. Placeholder elements become one object and their children are not read. Shapes
    // become paths, and groups recurse with depth + 1.
    void element(std::uint32_t e, const Context& parentCtx, ObjectId parent, int depth)
    {
        const auto& els = xml_.elements();
        std::string_view fullName = xml_.name(e);
        if (!svgName(fullName))
            return; // another namespace's content: kept in the file, not drawn here
        std::string_view kind = localName(fullName);
        bool isShape = kShapes.count(kind) > 0;
        std::int16_t opaque = isShape ? std::int16_t(kCCUnknownArt) : opaqueType(kind);
        if (!isShape && !kGroups.count(kind) && opaque == kCCUnknownArt)
            return; // definitions and metadata draw nothing by themselves
        Node n = node(e);
        if (depth > kMaxNesting)
            fail(n, "groups nested more than " + std::to_string(kMaxNesting) + " deep");
        // Lengths inside this element resolve against the viewport it sits in, so viewport_ is set
        // before the context is derived.
        viewport_[0] = parentCtx.viewport[0], viewport_[1] = parentCtx.viewport[1];
        Context ctx = kind == "svg" ? nestedViewport(n, parentCtx) : derive(n, parentCtx);
        // Only this element's own display and visibility set its hidden flag; each descendant gets
        // its own flag from its own style.
        bool hidden = isHiddenByStyle(n);

        if (opaque != kCCUnknownArt) {
            ObjectId id = doc_->create(opaque, kCCPlaceInsideOnTop, parent);
            commonAttributes(n, *doc_->edit(id), hidden);
            remember(id, n, Source::Kind::Opaque);
            return;
        }
        if (isShape) {
            // A singular transform gives a placeholder instead of a path, because Coords needs the
            // inverse to write the geometry back.
            if (!invertible(ctx.ctm)) {
                // Drawn flat by its transform: nothing a tool could edit and write back.
                ObjectId id = doc_->create(kCCMysteryPathArt, kCCPlaceInsideOnTop, parent);
                commonAttributes(n, *doc_->edit(id), hidden);
                remember(id, n, Source::Kind::Opaque);
                return;
            }
            std::string data = shapeData(n, kind);
            if (kind == "path" && trim(data).empty()) {
                // An empty path is an object of its own (a path whose anchors were all removed).
                ObjectId id = doc_->create(kCCPathArt, kCCPlaceInsideOnTop, parent);
                fillPath(*doc_->edit(id), Subpath{}, ctx);
                commonAttributes(n, *doc_->edit(id), hidden);
                doc_->edit(id)->guide = isTrue(n.attr("data-guide"));
                remember(id, n, Source::Kind::Path);
                return;
            }
            shape(n, subpaths(n, data, ctx.ctm), ctx, parent, hidden, kind == "path" ? Source::Kind::Path : Source::Kind::Shape);
            return;
        }
        std::string_view type = n.attr("data-type");
        if (type == "plugin") {
            ObjectId id = doc_->create(kCCPluginArt, kCCPlaceInsideOnTop, parent);
            commonAttributes(n, *doc_->edit(id), hidden);
            remember(id, n, Source::Kind::Own);
            return;
        }
        // Any data-type other than plugin or textpath reads as a plain group.
        std::int16_t artType = type == "textpath" ? kCCTextPathArt : kCCGroupArt;
        ObjectId id = doc_->create(artType, kCCPlaceInsideOnTop, parent);
        commonAttributes(n, *doc_->edit(id), hidden);
        remember(id, n, artType == kCCTextPathArt ? Source::Kind::Own : Source::Kind::Group);
        for (std::uint32_t c = els[e].firstChild; c != XmlText::kNone; c = els[c].nextSibling)
            element(c, ctx, id, depth + 1);
        // Reading a textpath fails unless its children produced exactly one object, and that
        // object is a path.
        if (artType == kCCTextPathArt) {
            std::vector<ObjectId> kids = doc_->children(id);
            if (kids.size() != 1 || doc_->get(kids[0])->type != kCCPathArt)
                fail(n, "a textpath holds exactly one path");
            return;
        }
        if (isTrue(n.attr("data-clipped")))
            doc_->edit(id)->clipped = true;
        if (std::uint32_t clip = clipSource(n); clip != XmlText::kNone) {
            // The clipping path is drawn in the group's coordinates and goes on top of its contents.
            Node clipNode = node(clip);
            Context clipCtx = derive(clipNode, ctx);
            std::vector<Subpath> all;
            Node first;
            Context firstCtx;
            std::vector<std::uint32_t> others;
            // Only SVG shapes directly inside the clipPath count; nested groups and elements with
            // singular transforms are skipped. All their subpaths form one object whose attributes
            // come from the first shape.
            for (std::uint32_t c = els[clip].firstChild; c != XmlText::kNone; c = els[c].nextSibling) {
                std::string_view ck = localName(xml_.name(c));
                if (!kShapes.count(ck) || !svgName(xml_.name(c)))
                    continue;
                Node cn = node(c);
                Context cc = derive(cn, clipCtx);
                if (!invertible(cc.ctm))
                    continue;
                for (Subpath& sp : subpaths(cn, shapeData(cn, ck), cc.ctm))
                    all.push_back(std::move(sp));
                if (!first) {
                    first = std::move(cn);
                    firstCtx = cc;
                } else {
                    // The other shapes are remembered so Splicer can delete them once the first
                    // shape's d holds every subpath.
                    others.push_back(c);
                }
            }
            if (first) {
                std::size_t before = source_->entries.size();
                // shape() creates the clip object after the group's children, on top of them. Its
                // transform is stored in ownCtm because the clipPath's place in the file, often in
                // defs, is not where it draws.
                if (ObjectId clipArt = shape(first, std::move(all), firstCtx, id, isHiddenByStyle(first), Source::Kind::Clip)) {
                    doc_->edit(id)->clipped = true;
                    source_->ownCtm.emplace(clipArt, firstCtx.ctm);
                    if (!others.empty())
                        source_->clipOthers.emplace(clipArt, std::move(others));
                } else {
                    source_->entries.resize(before);
                }
            }
        }
    }

    static bool invertible(const Geom::Affine& m)
    {
        // Only a transform that flattens everything onto a line or point: huge ones are caught by the
        // coordinate checks of what they draw.
        return m.det() != 0;
    }

    // A path or compound path from path data; 0 when the data draws nothing.
    ObjectId shape(const Node& n, std::vector<Subpath> sps, const Context& ctx, ObjectId parent, bool hidden,
                   Source::Kind kind)
    {
        // One subpath without data-type="compound" gives a plain path. Anything else gives a
        // compound path with one child per subpath. The children are created each on top, so the
        // last subpath ends on top, and compoundData's bottom-first order writes them back in file
        // order. Returns 0 when there are no subpaths.
        bool compound = std::string_view(n.attr("data-type")) == "compound";
        if (sps.empty())
            return 0;
        if (sps.size() == 1 && !compound) {
            // A path with live effects: d draws the result, data-source-d the path the effects work on.
            std::optional<Subpath> shown;
            std::vector<EffectInstance> effects;
            // With effects, d is the shown result and data-source-d the editable path. They swap
            // roles: the source becomes the object, and the result goes into the document's result
            // store, linked to it.
            if (n.has("data-effects")) {
                effects = effectList(n, n.attr("data-effects"));
                std::vector<Subpath> source = subpaths(n, n.attr("data-source-d"), ctx.ctm);
                if (source.size() != 1)
                    fail(n, "data-source-d must draw one path, as the source of the effects");
                shown = std::move(sps[0]);
                sps[0] = std::move(source[0]);
            }
            ObjectId id = doc_->create(kCCPathArt, kCCPlaceInsideOnTop, parent);
            Art& a = *doc_->edit(id);
            fillPath(a, std::move(sps[0]), ctx);
            commonAttributes(n, a, hidden);
            a.guide = isTrue(n.attr("data-guide"));
            a.selection = selectionList(n.attr("data-selection"), a.segments.size());
            if (shown) {
                ObjectId result = doc_->create(kCCPathArt, kCCPlaceInsideOnTop, doc_->resultStore());
                fillPath(*doc_->edit(result), std::move(*shown), ctx);
                doc_->setEffects(id, std::move(effects));
                doc_->setEffectResult(id, result);
            }
            remember(id, n, kind);
            return id;
        }
        ObjectId id = doc_->create(kCCCompoundPathArt, kCCPlaceInsideOnTop, parent);
        commonAttributes(n, *doc_->edit(id), hidden);
        Json children = n.has("data-children") ? parseBoundedJson(n.attr("data-children")) : Json();
        // data-children is used only when it is an array with exactly one entry per subpath; entry
        // i then describes child i.
        bool described = children.is_array() && children.size() == sps.size();
        for (std::size_t i = 0; i < sps.size(); ++i) {
            ObjectId child = doc_->create(kCCPathArt, kCCPlaceInsideOnTop, id);
            Art& a = *doc_->edit(child);
            fillPath(a, std::move(sps[i]), ctx);
            if (described && children[i].is_object())
                childAttributes(children[i], a);
        }
        // Path and Shape kinds become Compound, while Clip stays Clip, so Splicer still finds the
        // clip's stored transform.
        remember(id, n, kind == Source::Kind::Path || kind == Source::Kind::Shape ? Source::Kind::Compound : kind);
        return id;
    }

    // Invalid JSON or effect data throws through fail, naming the JSON pointer of the fault, or
    // "/" for the whole list.
    std::vector<EffectInstance> effectList(const Node& n, const char* text) const
    {
        Json list = parseBoundedJson(text);
        if (list.is_discarded() || list.is_null())
            fail(n, "data-effects is not JSON");
        try {
            return io::effectsFromJson(list);
        } catch (const io::EffectsError& e) {
            fail(n, "data-effects at " + (e.pointer.empty() ? std::string("/") : e.pointer) + ": " + e.message);
        }
    }

    static void childAttributes(const Json& j, Art& a)
    {
        // A flag counts only when it is a JSON true. Strings such as "true" do not count.
        auto flag = [&](const char* key) { return j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); };
        if (j.contains("id") && j["id"].is_string())
            a.name = j["id"].get<std::string>();
        a.attrs |= (flag("selected") ? kCCArtSelected : 0) | (flag("locked") ? kCCArtLocked : 0) |
                   (flag("hidden") ? kCCArtHidden : 0) | (flag("wholly") ? kCCArtFullySelected : 0);
        a.guide = flag("guide");
        // The array is turned back into text so that selectionList applies its usual rules. A
        // non-number becomes "x", which cannot be split, so the whole selection is dropped.
        if (j.contains("selection") && j["selection"].is_array() && j["selection"].size() == a.segments.size()) {
            std::string text;
            for (const auto& s : j["selection"])
                text += (s.is_number() ? formatNumber(s.get<double>()) : std::string("x")) + " ";
            a.selection = selectionList(text, a.segments.size());
        }
        if (j.contains("extra") && j["extra"].is_object() && !j["extra"].empty())
            a.extra = j["extra"].dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    // The clipPath element a group's clip-path attribute names, if any.
    std::uint32_t clipSource(const Node& n) const
    {
        auto v = property(n, "clip-path");
        if (!v)
            return XmlText::kNone;
        std::string_view s = trim(*v);
        if (s.rfind("url(", 0) != 0 || s.back() != ')')
            return XmlText::kNone;
        s = trim(s.substr(4, s.size() - 5));
        if (s.size() >= 2 && (s.front() == '"' || s.front() == '\''))
            s = s.substr(1, s.size() - 2);
        if (s.empty() || s.front() != '#')
            return XmlText::kNone;
        auto it = ids_.find(std::string(s.substr(1)));
        return it == ids_.end() ? XmlText::kNone : it->second;
    }

    // ids_ maps clipPath ids to element indexes. contexts_ caches contentCtm's results. viewport_
    // is the viewport that length() resolves percentages against.
    const std::string& file_;
    std::shared_ptr<Source> source_;
    const XmlText& xml_;
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::unordered_map<std::uint32_t, Context> contexts_; // for contentCtm
    std::unique_ptr<Document> doc_;
    double viewport_[2] = {0, 0}; // user units
};

// Document coordinates to the text of an element's own coordinates: the shortest numbers that its reader
// maps back onto exactly the same document point, so unchanged anchors keep the numbers they were read
// from and new ones carry no noise beyond what their value needs.
struct Coords {
    Geom::Affine toDoc = Geom::identity();
    Geom::Affine toLocal = Geom::identity();
    double scale = 1; // how much longer a length is in document units than in the element's

    explicit Coords(const Geom::Affine& elementToDoc)
        : toDoc(elementToDoc), toLocal(elementToDoc.inverse()), scale(std::sqrt(std::fabs(elementToDoc.det())))
    {
    }

    // A value's shortest significant digits, from which roundings to fewer digits are made without printing
    // again.
    struct Digits {
        char digits[20] = {};
        int count = 0;
        int exp = 0;
        bool negative = false;

        explicit Digits(double v)
        {
            char text[40];
            auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
            const char* p = text;
            negative = *p == '-';
            p += negative ? 1 : 0;
            for (; p < r.ptr && *p != 'e'; ++p)
                if (*p != '.')
                    digits[count++] = *p;
            if (p < r.ptr)
                std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exp);
        }

        // The value rounded to n significant digits (1..17).
        double rounded(int n) const
        {
            char d[20];
            std::copy(digits, digits + count, d);
            int e = exp;
            if (n < count && d[n] >= '5') {
                int i = n - 1;
                while (i >= 0 && d[i] == '9')
                    d[i--] = '0';
                if (i >= 0) {
                    ++d[i];
                } else {
                    d[0] = '1';
                    ++e;
                }
            }
            char buf[48];
            int len = 0;
            if (negative)
                buf[len++] = '-';
            buf[len++] = d[0];
            if (n > 1) {
                buf[len++] = '.';
                for (int i = 1; i < n && i < count; ++i)
                    buf[len++] = d[i];
            }
            buf[len++] = 'e';
            auto end = std::to_chars(buf + len, buf + sizeof buf, e).ptr;
            double back = 0;
            std::from_chars(buf, end, back);
            return back;
        }
    };

    // The fewest digits of `local` whose value `maps` onto the wanted document value: a rounding to more
    // digits is closer to the exact value, so once some count works the larger ones do too. Most values
    // either need all their digits (one trial) or are the few digits the file was written with.
    template <typename Maps>
    static double shortest(double local, const Maps& maps)
    {
        // If the exact value does not map, no shorter one is trusted and it is returned as is. If
        // count - 1 digits fail, every digit is needed. Otherwise a binary search finds the
        // smallest count. Example: a local 2.9999999999999996 whose file number was 3 rounds to 3
        // at 16 digits, and the search ends at one digit, giving "3".
        if (!maps(local))
            return local;
        Digits d(local);
        if (d.count <= 1)
            return local;
        double best = d.rounded(d.count - 1);
        if (!maps(best))
            return local;
        int lo = 1, hi = d.count - 1;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            double r = d.rounded(mid);
            if (maps(r)) {
                best = r;
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return best;
    }

    static void append(std::string& out, double v)
    {
        if (v == 0) {
            out += '0'; // either zero reads back onto the same point (the file's offsets are +0)
            return;
        }
        char buf[32];
        // std::to_chars with no format picks the shortest text that reads back exactly, such as
        // "0.1" or "1e+20", both valid in SVG numbers.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }

    // Points the element's data held before the edit, by where they lie in the document: an unmoved point
    // is written with the number the file had for it.
    struct Known {
        double docX, docY, x, y;
        bool operator<(const Known& o) const { return docX != o.docX ? docX < o.docX : docY < o.docY; }
    };
    std::vector<Known> known;

    // Must run before point() for the stored numbers to be reused. Each anchor and handle of the
    // element's current d is mapped into the document and paired with its written numbers.
    void learn(const std::vector<Subpath>& original)
    {
        for (const Subpath& sp : original)
            for (const CCPathSegment& s : sp.segs)
                for (const CCRealPoint* q : {&s.anchor, &s.in, &s.out}) {
                    Geom::Point d = Geom::Point(q->x, q->y) * toDoc;
                    known.push_back({d[Geom::X], d[Geom::Y], q->x, q->y});
                }
        std::sort(known.begin(), known.end());
    }

    // Appends "x y" for a document point.
    void point(const CCRealPoint& p, std::string& out) const
    {
        // The stored numbers are reused only on an exact match of both document coordinates; a
        // point that moved at all is computed afresh.
        if (!known.empty()) {
            Known key{p.x, p.y, 0, 0};
            auto it = std::lower_bound(known.begin(), known.end(), key);
            if (it != known.end() && it->docX == p.x && it->docY == p.y) {
                append(out, it->x);
                out += ' ';
                append(out, it->y);
                return;
            }
        }
        Geom::Point v = Geom::Point(p.x, p.y) * toLocal;
        double x = v[Geom::X], y = v[Geom::Y];
        // With no rotation or skew, each coordinate depends on one number only, so each is
        // shortened on its own with its own check.
        if (toDoc[1] == 0 && toDoc[2] == 0) {
            // Axis-aligned: each coordinate on its own.
            x = shortest(x, [&](double c) { return c * toDoc[0] + toDoc[4] == p.x; });
            y = shortest(y, [&](double c) { return c * toDoc[3] + toDoc[5] == p.y; });
        } else {
            // Otherwise both coordinates use the same digit count, from 1 up, until the pair maps
            // back exactly. If no count works, the unrounded inverse values are written.
            Digits dx(x), dy(y);
            for (int digits = 1; digits <= 17; ++digits) {
                double rx = dx.rounded(digits), ry = dy.rounded(digits);
                Geom::Point back = Geom::Point(rx, ry) * toDoc;
                if (back[Geom::X] == p.x && back[Geom::Y] == p.y) {
                    x = rx, y = ry;
                    break;
                }
            }
        }
        append(out, x);
        out += ' ';
        append(out, y);
    }
};

// Writes "M" for the first anchor, then one command per following anchor: "L" when both handles of
// the segment are retracted, else "C" with the previous out handle and this in handle. The numbers
// are produced by coords. An empty path gives empty text.
std::string pathData(const Art& a, const Coords& coords)
{
    const auto& s = a.segments;
    std::string d;
    if (s.empty())
        return d;
    d.reserve(s.size() * 120);
    d += "M ";
    coords.point(s[0].anchor, d);
    auto curve = [&](const CCPathSegment& from, const CCPathSegment& to) {
        if (samePoint(from.out, from.anchor) && samePoint(to.in, to.anchor)) {
            d += " L ";
        } else {
            d += " C ";
            coords.point(from.out, d);
            d += ' ';
            coords.point(to.in, d);
            d += ' ';
        }
        coords.point(to.anchor, d);
    };
    for (std::size_t i = 1; i < s.size(); ++i)
        curve(s[i - 1], s[i]);
    // A single-anchor closed path writes the curve from its own out handle to its own in handle.
    if (a.closed) {
        const CCPathSegment& last = s.back();
        // The closing curve is written unless it is straight (Z draws that); a single anchor may close
        // on itself through its two handles. A last anchor on the start would be taken for the closing
        // point by a reader: the closing segment is then written too, and that is the point it drops.
        const bool straight = samePoint(last.out, last.anchor) && samePoint(s[0].in, s[0].anchor);
        const bool lastOnStart =
            s.size() > 1 && std::hypot(last.anchor.x - s[0].anchor.x, last.anchor.y - s[0].anchor.y) <= kCloseSnap;
        if (!straight || lastOnStart)
            curve(last, s[0]);
        d += " Z";
    }
    return d;
}

// The subpaths of a compound path bottom first, as one path data text.
std::string compoundData(const Document& doc, const Art& a, const Coords& coords, const PathStyle** style = nullptr)
{
    std::string d;
    std::vector<ObjectId> ids = doc.children(a.id);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const Art& c = *doc.get(*it);
        if (c.type != kCCPathArt || c.segments.empty())
            continue; // only paths draw in a compound path
        if (style && !*style)
            *style = &c.style;
        d.append(d.empty() ? "" : " ").append(pathData(c, coords));
    }
    return d;
}

// Empty when every entry is 0, so that no attribute is written; otherwise every entry is written.
// Example: [0, 2, 0] gives "0 2 0".
std::string selectionText(const Art& a)
{
    bool any = std::any_of(a.selection.begin(), a.selection.end(), [](std::int16_t v) { return v != 0; });
    if (!any)
        return "";
    std::string t;
    for (std::size_t i = 0; i < a.selection.size(); ++i)
        t.append(i ? " " : "").append(std::to_string(a.selection[i]));
    return t;
}

// Writes objects as new SVG elements: a whole document that has no file of its own, or objects added to one.
class Writer {
  public:
    Writer(const Document& doc, const Geom::Affine& elementToDoc)
        : doc_(doc), coords_(elementToDoc)
    {
        doc.walk([&](const Art& a) {
            if (!a.name.empty())
                used_.insert(a.name);
            return true;
        });
    }

    std::string write()
    {
        pugi::xml_document x;
        pugi::xml_node decl = x.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        pugi::xml_node svg = x.append_child("svg");
        svg.append_attribute("xmlns") = kSvgNs;
        svg.append_attribute("xmlns:inkscape") = kInkscapeNs;
        svg.append_attribute("xmlns:sodipodi") = kSodipodiNs;
        // A document unit is a point unless the document says otherwise.
        bool points = io::unitIsPoint(doc_.pxPerUnit);
        double sizeScale = points ? 1 : doc_.pxPerUnit;
        const char* sizeUnit = points ? "pt" : "";
        svg.append_attribute("width") = (formatNumber(doc_.width * sizeScale) + sizeUnit).c_str();
        svg.append_attribute("height") = (formatNumber(doc_.height * sizeScale) + sizeUnit).c_str();
        // y up in the document is y down in the file by negation alone, which reads back exactly.
        svg.append_attribute("viewBox") =
            ("0 " + formatNumber(-doc_.height) + " " + formatNumber(doc_.width) + " " + formatNumber(doc_.height)).c_str();
        svg.append_attribute("data-units") = doc_.units.c_str();
        const auto& layers = doc_.layers();
        // layers() runs top first; reversed, the bottom layer comes first in the file and is drawn
        // first.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) { // bottom first
            pugi::xml_node g = svg.append_child("g");
            g.append_attribute("id") = uniqueId("layer").c_str();
            g.append_attribute("inkscape:groupmode") = "layer";
            g.append_attribute("inkscape:label") = it->name.c_str();
            if (!it->editable)
                g.append_attribute("sodipodi:insensitive") = "true";
            if (!it->visible)
                g.append_attribute("style") = "display:none";
            children(g, it->group, 0);
        }
        std::ostringstream out;
        x.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
        return out.str();
    }

    // One object as the text of a new element.
    std::string fragment(const Art& a)
    {
        pugi::xml_document x;
        art(x, a);
        std::ostringstream out;
        for (pugi::xml_node n : x.children())
            n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
        return out.str();
    }

  private:
    // Tries stem1, stem2 and so on, taking and registering the first name not in use.
    std::string uniqueId(const std::string& stem)
    {
        for (int i = 1;; ++i) {
            std::string id = stem + std::to_string(i);
            if (used_.insert(id).second)
                return id;
        }
    }

    // Children bottom first, leaving out `skip`.
    void children(pugi::xml_node node, ObjectId parent, ObjectId skip)
    {
        std::vector<ObjectId> ids = doc_.children(parent);
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (*it != skip)
                art(node, *doc_.get(*it));
    }

    std::string num(double v) const { return formatNumber(v); }
    std::string pathData(const Art& a) const { return SvgFormat::pathData(a, coords_); }

    // Only used on new elements, so the style attribute written for hidden cannot collide with one
    // already in the file.
    static void common(pugi::xml_node n, const Art& a)
    {
        if (!a.name.empty())
            n.append_attribute("id") = a.name.c_str();
        if (a.attrs & kCCArtSelected)
            n.append_attribute("data-selected") = "true";
        if (a.attrs & kCCArtFullySelected)
            n.append_attribute("data-wholly") = "true";
        if (a.attrs & kCCArtLocked)
            n.append_attribute("sodipodi:insensitive") = "true";
        if (a.attrs & kCCArtHidden)
            n.append_attribute("style") = "display:none";
        if (!a.extra.empty())
            n.append_attribute("data-extra") = a.extra.c_str();
    }

    void paint(pugi::xml_node n, const PathStyle& s) const
    {
        // Written even without fill, since an absent fill attribute would read back as the initial
        // colour.
        n.append_attribute("fill") = s.fill ? io::hexColor(*s.fill).c_str() : "none";
        n.append_attribute("stroke") = s.stroke ? io::hexColor(*s.stroke).c_str() : "none";
        // Written even without a stroke: the width is kept for when a stroke is given again.
        n.append_attribute("stroke-width") = num(s.strokeWidth / coords_.scale).c_str();
        if (s.evenOdd)
            n.append_attribute("fill-rule") = "evenodd";
    }

    // An object with live effects is written as its result, with its effects in data-effects; a path keeps
    // its own geometry in data-source-d, so that it reads back with its effects.
    void effectArt(pugi::xml_node parent, const Art& a, const Art& result)
    {
        std::string effects = io::effectsToJson(a.effects).dump(-1, ' ', false, Json::error_handler_t::replace);
        if (a.type == kCCPathArt && result.type == kCCPathArt) {
            pugi::xml_node n = parent.append_child("path");
            common(n, a);
            n.append_attribute("d") = pathData(result).c_str();
            paint(n, result.style);
            if (a.guide)
                n.append_attribute("data-guide") = "true";
            if (std::string sel = selectionText(a); !sel.empty())
                n.append_attribute("data-selection") = sel.c_str();
            n.append_attribute("data-source-d") = pathData(a).c_str();
            n.append_attribute("data-effects") = effects.c_str();
            return;
        }
        pugi::xml_node g = parent.append_child("g");
        common(g, a);
        g.append_attribute("data-effects") = effects.c_str();
        art(g, result);
    }

    // Objects whose effects show a result are written by effectArt instead. Other objects are
    // written by type: paths, compounds, groups and textpaths, and plugins. Any other type writes
    // nothing.
    void art(pugi::xml_node parent, const Art& a)
    {
        if (ObjectId result = doc_.shownResult(a)) {
            effectArt(parent, a, *doc_.get(result));
            return;
        }
        switch (a.type) {
        case kCCPathArt: {
            pugi::xml_node n = parent.append_child("path");
            common(n, a);
            n.append_attribute("d") = pathData(a).c_str();
            paint(n, a.style);
            if (a.guide)
                n.append_attribute("data-guide") = "true";
            if (std::string sel = selectionText(a); !sel.empty())
                n.append_attribute("data-selection") = sel.c_str();
            break;
        }
        case kCCCompoundPathArt: {
            pugi::xml_node n = parent.append_child("path");
            common(n, a);
            // One path element holds every child's subpath. data-children gives per-child state in
            // the same bottom-first order that compoundData uses. Both skip non-path and empty
            // children, so entry i matches subpath i when read back.
            n.append_attribute("data-type") = "compound";
            Json described = Json::array();
            const PathStyle* style = nullptr;
            std::string d = compoundData(doc_, a, coords_, &style);
            std::vector<ObjectId> ids = doc_.children(a.id);
            for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
                const Art& c = *doc_.get(*it);
                if (c.type != kCCPathArt || c.segments.empty())
                    continue;
                Json j = Json::object();
                if (!c.name.empty())
                    j["id"] = c.name;
                for (auto [bit, key] : {std::pair{kCCArtSelected, "selected"}, std::pair{kCCArtLocked, "locked"},
                                        std::pair{kCCArtHidden, "hidden"}, std::pair{kCCArtFullySelected, "wholly"}})
                    if (c.attrs & bit)
                        j[key] = true;
                if (c.guide)
                    j["guide"] = true;
                if (!selectionText(c).empty())
                    j["selection"] = c.selection;
                if (!c.extra.empty())
                    if (Json e = Json::parse(c.extra, nullptr, false); e.is_object())
                        j["extra"] = e;
                described.push_back(std::move(j));
            }
            n.append_attribute("d") = d.c_str();
            // The element's paint comes from the bottom-most path child; with no path children,
            // default PathStyle values are written.
            paint(n, style ? *style : PathStyle{});
            n.append_attribute("data-children") =
                described.dump(-1, ' ', false, Json::error_handler_t::replace).c_str();
            break;
        }
        case kCCGroupArt:
        case kCCTextPathArt: {
            pugi::xml_node g = parent.append_child("g");
            common(g, a);
            ObjectId skip = 0;
            if (a.type == kCCTextPathArt) {
                g.append_attribute("data-type") = "textpath";
            } else if (a.clipped) {
                const Art* top = doc_.get(a.firstChild);
                if (top && (top->type == kCCPathArt || top->type == kCCCompoundPathArt)) {
                    std::string clipId = uniqueId((a.name.empty() ? std::string("clip") : a.name + "-clip"));
                    g.append_attribute("clip-path") = ("url(#" + clipId + ")").c_str();
                    pugi::xml_node clip = g.append_child("clipPath");
                    clip.append_attribute("id") = clipId.c_str();
                    art(clip, *top);
                    skip = top->id;
                } else {
                    g.append_attribute("data-clipped") = "true";
                }
            }
            children(g, a.id, skip);
            break;
        }
        case kCCPluginArt: {
            pugi::xml_node g = parent.append_child("g");
            common(g, a);
            // Only the plugin object's own attributes are written; its children are not written.
            g.append_attribute("data-type") = "plugin";
            break;
        }
        default:
            break; // other art has no SVG form
        }
    }

    const Document& doc_;
    Coords coords_;
    std::set<std::string> used_;
};


// Writes a document read from an SVG file back as that file's text, changing only the elements whose
// objects changed: new path data for edited geometry, attributes for edited style and state, removed
// elements for deleted objects and new elements for new objects, each at its place in paint order.
class Splicer {
  public:
    Splicer(const Document& doc, const Source& source, const std::string& file)
        : doc_(doc), src_(source), xml_(source.xml), ctm_(source.xml, file)
    {
    }

    std::string write()
    {
        // An entry is removed when its object was deleted, moved into the result store or lost its
        // layer. A deleted group's children have entries of their own whose removals fall inside
        // the group's range; apply() skips those.
        for (const Source::Entry& entry : src_.entries) {
            const Art* a = doc_.get(entry.id);
            if (!a || doc_.inResultStore(entry.id) || !reachable(*a)) {
                remove(entry.element);
                if (auto it = src_.clipOthers.find(entry.id); it != src_.clipOthers.end())
                    for (std::uint32_t e : it->second)
                        remove(e);
                continue;
            }
            io::SvgSource::Fingerprint now = io::fingerprint(doc_, *a);
            if (now == entry.print)
                continue;
            // Groups and placeholders get only their state attributes, since their children have
            // entries of their own. Own elements are replaced whole. Paths, shapes, compounds and
            // clips get targeted geometry, style and state edits.
            switch (entry.kind) {
            case Source::Kind::Opaque:
            case Source::Kind::Group:
                if (now.state != entry.print.state)
                    state(entry.element, *a);
                break;
            case Source::Kind::Own:
                replaceWhole(entry, *a);
                break;
            default:
                geometry(entry, *a, now);
                break;
            }
        }
        // New objects are placed after all changes to existing ones are recorded, so they can be
        // put beside the elements already in the file.
        for (const Layer& layer : doc_.layers())
            newObjects(layer.group);
        return apply();
    }

  private:
    // begin and end bound the original text replaced by text; begin == end is an insertion. seq is
    // the order of creation, used to break ties at the same place.
    struct Edit {
        std::uint32_t begin, end;
        std::string text;
        std::uint32_t seq;
    };
    struct TagEdit {
        std::optional<std::string> rename;
        std::vector<std::pair<std::string, std::optional<std::string>>> set; // nullopt removes
        bool open = false;                                                   // "<g/>" becomes "<g>"
        std::string inside;                                                  // content after an opened tag
    };

    bool reachable(const Art& a) const
    {
        // Objects whose layer is gone are not part of the document any more.
        return a.layer != 0 && doc_.layer(a.layer) != nullptr;
    }

    // seq is the edit's index, so later edits at the same place sort after earlier ones.
    void edit(std::uint32_t begin, std::uint32_t end, std::string text)
    {
        edits_.push_back({begin, end, std::move(text), static_cast<std::uint32_t>(edits_.size())});
    }

    // A second value for the same name replaces the first; nullopt removes the attribute. Setting
    // a sodipodi: attribute flags the root as needing that namespace declared.
    void setAttr(std::uint32_t e, const std::string& name, std::optional<std::string> value)
    {
        TagEdit& t = tags_[e];
        for (auto& kv : t.set)
            if (kv.first == name) {
                kv.second = std::move(value);
                return;
            }
        t.set.emplace_back(name, std::move(value));
        if (name.rfind("sodipodi:", 0) == 0 && t.set.back().second)
            needSodipodi_ = true;
    }

    // The blanks before an element on its own line, taken out with it.
    std::uint32_t lineStart(std::uint32_t at) const
    {
        // Example: for "\n  <path/>", starting at '<', it returns the index of the '\n' (or of a
        // '\r' before it), so a removal also takes the line break and indent. If other text comes
        // before the element on its line, it returns at unchanged.
        const std::string& t = xml_.text();
        std::uint32_t b = at;
        while (b > 0 && (t[b - 1] == ' ' || t[b - 1] == '\t'))
            --b;
        if (b > 0 && t[b - 1] == '\n') {
            --b;
            if (b > 0 && t[b - 1] == '\r')
                --b;
            return b;
        }
        return at;
    }

    // The line break and indent before an element, or "" when the element does not start its own
    // line. New elements are prefixed with it so they get a line of their own at the same depth.
    std::string indentBefore(std::uint32_t at) const
    {
        std::uint32_t b = lineStart(at);
        return xml_.text().substr(b, at - b);
    }

    // The root is never removed, and kNone is ignored.
    void remove(std::uint32_t e)
    {
        if (e == XmlText::kNone || e == xml_.root())
            return;
        const XmlText::Element& el = xml_.elements()[e];
        edit(lineStart(el.start), el.end, "");
    }

    Geom::Affine elementCtm(const Source::Entry& entry)
    {
        // Clip shapes draw in their group's coordinates, not where their clipPath sits in the
        // file, so their transform is taken from what reading stored.
        if (auto it = src_.ownCtm.find(entry.id); it != src_.ownCtm.end())
            return it->second;
        return ctm_.contentCtm(entry.element);
    }

    // A property set where the file sets it: inside the style attribute when that declares it, else as
    // an attribute.
    void property(std::uint32_t e, const std::vector<XmlText::Attribute>& attrs, const std::string& name,
                  const std::string& value)
    {
        // The style is decoded from the file's original attribute. The edited text is also kept in
        // styleEdited_ so that state() judges visibility from it.
        for (const auto& a : attrs)
            if (a.name == "style") {
                std::string style = xml_.decode(a.raw);
                if (auto edited = editDeclaration(style, name, value)) {
                    setAttr(e, "style", *edited);
                    styleEdited_[e] = *edited;
                    return;
                }
            }
        setAttr(e, name, value);
    }

    // The style text with one declaration's value replaced (or removed, for an empty value); nullopt when
    // the style does not declare it.
    static std::optional<std::string> editDeclaration(const std::string& style, const std::string& name,
                                                      const std::string& value)
    {
        std::string out;
        bool found = false;
        std::size_t i = 0;
        while (i <= style.size()) {
            std::size_t semi = style.find(';', i);
            if (semi == std::string::npos)
                semi = style.size();
            std::string decl = style.substr(i, semi - i);
            auto colon = decl.find(':');
            bool match = colon != std::string::npos && lower(trim(std::string_view(decl).substr(0, colon))) == name;
            if (match) {
                found = true;
                if (!value.empty())
                    out += (out.empty() ? "" : ";") + name + ":" + value;
            } else if (!trim(decl).empty()) {
                out += (out.empty() ? "" : ";") + decl;
            }
            i = semi + 1;
        }
        if (!found)
            return std::nullopt;
        return out;
    }

    void geometry(const Source::Entry& entry, const Art& a, const io::SvgSource::Fingerprint& now)
    {
        std::uint32_t e = entry.element;
        Coords coords(elementCtm(entry));
        std::vector<XmlText::Attribute> attrs = xml_.attributes(e);
        // Only a path's d can hold numbers worth reusing; other shapes have no stored numbers, and
        // all their points are computed afresh.
        if (now.geometry != entry.print.geometry) {
            if (localName(xml_.name(e)) == "path")
                for (const auto& at : attrs)
                    if (at.name == "d") {
                        std::vector<Subpath> original;
                        if (parsePathData(xml_.decode(at.raw), original))
                            coords.learn(original);
                    }
            std::string d = a.type == kCCCompoundPathArt ? compoundData(doc_, a, coords) : pathData(a, coords);
            std::string_view name = xml_.name(e);
            // The element is renamed to path with the same prefix, and the shape's geometry
            // attributes are removed. Its other attributes stay as they are.
            if (localName(name) != "path") {
                // A changed shape becomes a path with the shape's other attributes.
                static const std::set<std::string_view> shapeAttrs = {"x",  "y",  "width", "height", "rx", "ry", "cx",
                                                                       "cy", "r",  "x1",    "y1",     "x2", "y2", "points"};
                for (const auto& at : attrs)
                    if (shapeAttrs.count(at.name))
                        setAttr(e, std::string(at.name), std::nullopt);
                auto colon = name.find(':');
                tags_[e].rename = (colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1))) + "path";
            }
            setAttr(e, "d", d);
            // The first clip shape's d now holds every clip subpath, so the other shapes are
            // removed to avoid drawing them twice.
            if (auto it = src_.clipOthers.find(entry.id); it != src_.clipOthers.end())
                for (std::uint32_t other : it->second)
                    remove(other);
        }
        if (now.style != entry.print.style) {
            const Art* styled = &a;
            if (a.type == kCCCompoundPathArt) {
                styled = nullptr;
                // For a compound, the style written is the bottom-most path child's, the one
                // compoundData and Writer take.
                for (ObjectId c = a.lastChild; c != 0 && !styled; c = doc_.get(c)->prev)
                    if (doc_.get(c)->type == kCCPathArt)
                        styled = doc_.get(c);
            }
            if (styled) {
                const PathStyle& s = styled->style;
                property(e, attrs, "fill", s.fill ? io::hexColor(*s.fill) : "none");
                property(e, attrs, "stroke", s.stroke ? io::hexColor(*s.stroke) : "none");
                property(e, attrs, "stroke-width", formatNumber(s.strokeWidth / coords.scale));
                // nonzero is written explicitly so that a rule inherited from an ancestor in the
                // file no longer applies.
                property(e, attrs, "fill-rule", s.evenOdd ? "evenodd" : "nonzero");
            }
        }
        if (now.state != entry.print.state)
            state(e, a);
    }

    // Selection, locks, visibility, guides and names, as the program's own attributes say them.
    void state(std::uint32_t e, const Art& a)
    {
        // Setting a flag off removes its attribute, so the file holds only flags that are on.
        auto flag = [&](const char* name, bool on) { setAttr(e, name, on ? std::optional<std::string>("true") : std::nullopt); };
        // An empty name leaves any existing id as it is.
        if (!a.name.empty())
            setAttr(e, "id", a.name);
        flag("data-selected", a.attrs & kCCArtSelected);
        flag("data-wholly", a.attrs & kCCArtFullySelected);
        flag("sodipodi:insensitive", a.attrs & kCCArtLocked);
        if (a.type == kCCPathArt) {
            flag("data-guide", a.guide);
            std::string sel = selectionText(a);
            setAttr(e, "data-selection", sel.empty() ? std::nullopt : std::optional<std::string>(sel));
        }
        Node n = ctm_.node(e);
        // Uses the style as edited in this run, so the visibility check and the rewrite below
        // start from the latest text.
        if (auto it = styleEdited_.find(e); it != styleEdited_.end())
            for (auto& kv : n.attrs)
                if (kv.first == "style")
                    kv.second = it->second;
        bool hiddenNow = (a.attrs & kCCArtHidden) != 0;
        if (hiddenNow != Reader::isHiddenByStyle(n)) {
            std::string style = n.attr("style");
            // Hiding appends display:none to the style. Showing removes display and visibility
            // declarations and attributes, and drops the style attribute if nothing remains.
            // Example: "fill:red;display:none" becomes "fill:red".
            if (hiddenNow) {
                setAttr(e, "style", style.empty() ? "display:none" : style + ";display:none");
            } else {
                for (const char* p : {"display", "visibility"})
                    if (auto d = editDeclaration(style, p, ""))
                        style = *d;
                setAttr(e, "style", style.empty() ? std::nullopt : std::optional<std::string>(style));
                setAttr(e, "display", std::nullopt);
                setAttr(e, "visibility", std::nullopt);
            }
        }
    }

    // The element, its transform included, is replaced by one written fresh. Its numbers are
    // computed from the parent's content transform, so it draws in the same place without a
    // transform of its own.
    void replaceWhole(const Source::Entry& entry, const Art& a)
    {
        const XmlText::Element& el = xml_.elements()[entry.element];
        Geom::Affine parentCtm = el.parent == XmlText::kNone ? Geom::identity() : ctm_.contentCtm(el.parent);
        std::string text = Writer(doc_, parentCtm).fragment(a);
        noteNamespaces(text);
        edit(el.start, el.end, std::move(text));
    }

    // A plain text search of the new text; a declaration is added later in apply() only if the
    // root lacks it.
    void noteNamespaces(const std::string& text)
    {
        needSodipodi_ = needSodipodi_ || text.find("sodipodi:") != std::string::npos;
        needInkscape_ = needInkscape_ || text.find("inkscape:") != std::string::npos;
    }

    // The element that holds a container's children in the file: a group's own, a layer's <g>, or the
    // root for layers gathered from top-level content; kNone when the container has none.
    std::uint32_t containerElement(ObjectId id) const
    {
        // Layer groups map to their own <g>. Entries of kind Group map to their element; other
        // entries, such as paths and Own elements, get kNone, so new children are never placed
        // inside them.
        if (auto it = src_.layerElements.find(id); it != src_.layerElements.end())
            return it->second;
        if (const Source::Entry* entry = src_.find(id))
            return entry->kind == Source::Kind::Group ? entry->element : XmlText::kNone;
        for (const Layer& l : doc_.layers())
            if (l.group == id)
                return xml_.root();
        return XmlText::kNone;
    }

    // Objects with no element yet, placed among their siblings' elements in paint order.
    void newObjects(ObjectId layerGroup)
    {
        std::vector<ObjectId> stack{layerGroup};
        while (!stack.empty()) {
            ObjectId container = stack.back();
            stack.pop_back();
            std::uint32_t parentEl = containerElement(container);
            if (parentEl == XmlText::kNone)
                continue;
            std::vector<ObjectId> kids = doc_.children(container); // top first
            for (std::size_t i = kids.size(); i-- > 0;) {          // bottom first: equal places keep this order
                ObjectId id = kids[i];
                if (const Source::Entry* entry = src_.find(id)) {
                    if (entry->kind == Source::Kind::Group)
                        stack.push_back(id);
                    continue;
                }
                insert(kids, i, parentEl);
            }
        }
    }

    // Writes the object as a fragment in the parent's content coordinates and places it by its
    // nearest placed sibling under the same element. Clip entries do not count, since their
    // elements live in a clipPath. Example: kids top first [n1, n2, old] give n2 after old, then
    // n1 after old with a later seq, so n1 ends up on top as in the document.
    void insert(const std::vector<ObjectId>& kids, std::size_t i, std::uint32_t parentEl)
    {
        const Art& a = *doc_.get(kids[i]);
        std::string text = Writer(doc_, ctm_.contentCtm(parentEl)).fragment(a);
        noteNamespaces(text);
        const auto& els = xml_.elements();
        auto placed = [&](std::size_t k) -> std::uint32_t {
            const Source::Entry* entry = src_.find(kids[k]);
            return entry && entry->kind != Source::Kind::Clip ? entry->element : XmlText::kNone;
        };
        // After the nearest element below it, else before the nearest above it, else last in its parent.
        for (std::size_t k = i + 1; k < kids.size(); ++k)
            if (std::uint32_t below = placed(k); below != XmlText::kNone && els[below].parent == parentEl) {
                edit(els[below].end, els[below].end, indentBefore(els[below].start) + text);
                return;
            }
        for (std::size_t k = i; k-- > 0;)
            if (std::uint32_t above = placed(k); above != XmlText::kNone && els[above].parent == parentEl) {
                edit(els[above].start, els[above].start, text + indentBefore(els[above].start));
                return;
            }
        // With no placed sibling, it goes before the parent's end tag; a self-closing parent is
        // opened in startTag.
        const XmlText::Element& p = els[parentEl];
        if (p.selfClosing) {
            tags_[parentEl].open = true;
            tags_[parentEl].inside += text;
        } else {
            edit(p.closeStart, p.closeStart, text);
        }
    }

    // Untouched attributes are copied with their exact original text. An edited one keeps its text
    // up to the '=' and gets a double-quoted, escaped value. A removed one is left out. New
    // attributes follow, each with a leading space. rest is what follows the last attribute up to
    // tagEnd, such as " />" or ">".
    std::string startTag(std::uint32_t e, const TagEdit& t) const
    {
        const std::string& text = xml_.text();
        const XmlText::Element& el = xml_.elements()[e];
        std::vector<XmlText::Attribute> attrs = xml_.attributes(e);
        std::string out = "<" + (t.rename ? *t.rename : std::string(xml_.name(e)));
        std::vector<bool> used(t.set.size(), false);
        std::uint32_t tail = el.start + 1 + el.nameLength;
        for (const auto& a : attrs) {
            tail = a.end;
            bool replaced = false;
            for (std::size_t k = 0; k < t.set.size(); ++k)
                if (t.set[k].first == a.name) {
                    used[k] = true;
                    replaced = true;
                    if (t.set[k].second)
                        out += text.substr(a.begin, a.valueBegin - 1 - a.begin) + "\"" +
                               io::escapeAttribute(*t.set[k].second) + "\"";
                }
            if (!replaced)
                out += text.substr(a.begin, a.end - a.begin);
        }
        for (std::size_t k = 0; k < t.set.size(); ++k)
            if (!used[k] && t.set[k].second)
                out += " " + t.set[k].first + "=\"" + io::escapeAttribute(*t.set[k].second) + "\"";
        std::string rest = text.substr(tail, el.tagEnd - tail);
        if (t.open) {
            // "/>" (with any blanks before it) becomes ">", followed by the new content and an end tag.
            rest = rest.substr(0, rest.rfind('/')) + ">" + t.inside + "</" + std::string(xml_.name(e)) + ">";
        }
        return out + rest;
    }

    std::string apply()
    {
        // Namespace declarations are added to the root only when the new text uses a prefix the
        // root does not declare.
        if (needSodipodi_ || needInkscape_) {
            std::uint32_t root = xml_.root();
            bool hasSodipodi = false, hasInkscape = false;
            for (const auto& a : xml_.attributes(root)) {
                hasSodipodi = hasSodipodi || a.name == "xmlns:sodipodi";
                hasInkscape = hasInkscape || a.name == "xmlns:inkscape";
            }
            if (needSodipodi_ && !hasSodipodi)
                setAttr(root, "xmlns:sodipodi", kSodipodiNs);
            if (needInkscape_ && !hasInkscape)
                setAttr(root, "xmlns:inkscape", kInkscapeNs);
        }
        // Each start tag with edits becomes one replacement of its text; a renamed element with an
        // end tag also gets its end tag renamed.
        for (const auto& [e, t] : tags_) {
            const XmlText::Element& el = xml_.elements()[e];
            edit(el.start, el.tagEnd, startTag(e, t));
            if (t.rename && !el.selfClosing)
                edit(el.closeStart, el.end, "</" + *t.rename + ">");
        }
        std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
            if (a.begin != b.begin)
                return a.begin < b.begin;
            bool ai = a.begin == a.end, bi = b.begin == b.end;
            if (ai != bi)
                return ai; // an insertion goes before a replacement at the same place
            return a.seq < b.seq;
        });
        const std::string& text = xml_.text();
        std::string out;
        out.reserve(text.size() + text.size() / 8);
        std::uint32_t cursor = 0;
        // An edit starting inside a range already replaced is dropped, such as a child's removal
        // or tag edit inside a removed group. An insertion at the end of a replaced range still
        // applies, since its begin equals the cursor.
        for (const Edit& e : edits_) {
            if (e.begin < cursor)
                continue; // inside a part already replaced (a removed group's children)
            out.append(text, cursor, e.begin - cursor);
            out += e.text;
            cursor = e.end;
        }
        out.append(text, cursor, std::string::npos);
        return out;
    }

    // tags_ is keyed by element index; apply() turns each entry into an edit before sorting, so
    // its order does not decide the output.
    const Document& doc_;
    const Source& src_;
    const XmlText& xml_;
    Reader ctm_;
    std::vector<Edit> edits_;
    std::map<std::uint32_t, TagEdit> tags_;
    std::unordered_map<std::uint32_t, std::string> styleEdited_;
    bool needSodipodi_ = false, needInkscape_ = false;
};

} // namespace

// Copies the text into a string the new Source owns.
std::unique_ptr<Document> read(std::string_view text, const std::string& file)
{
    return Reader(std::string(text), file).read();
}

std::unique_ptr<Document> read(std::string&& text, const std::string& file)
{
    return Reader(std::move(text), file).read();
}

// A document read from SVG is spliced into its own file text. Any other document is written fresh,
// with the y-flip that matches the viewBox Writer::write puts on the root.
std::string write(const Document& doc, const std::string& file)
{
    io::checkWritable(doc, file);
    if (doc.svgSource)
        return Splicer(doc, *doc.svgSource, file).write();
    return Writer(doc, Geom::Affine(1, 0, 0, -1, 0, 0)).write();
}

} // namespace SvgFormat
} // namespace minihost
