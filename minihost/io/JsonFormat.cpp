/*
 * Turns JSON text into a Document and a Document back into JSON text. Reading first checks bracket
 * depth on the raw text, then parses it into an ordered tree, and Reader walks that tree, checking
 * every value and throwing FileError with a JSON pointer to the bad one. Writing runs
 * checkWritable first, builds a tree with artJson, and prints it with its own dump so that floats
 * keep the text formatNumber gives them. Reader and writer share isKnownArtKey: the keys it
 * rejects for a type are the ones kept in Art::extra on reading and merged back on writing. Each
 * temporary tree has a DismantleOnExit or DismantleOnUnwind guard, so it is torn down leaves
 * first.
 */
#include "io/JsonFormat.h"

#include "io/EffectsJson_p.h"
#include "io/FormatCommon_p.h"
#include "io/JsonTree_p.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace minihost::JsonFormat {

using Json = nlohmann::ordered_json;
using io::formatNumber;

namespace {

constexpr const char* kFormatName = "curvicraft-document";
// The reader compares this as a double, so a file saying 1.0 is accepted and 2 is refused.
constexpr int kVersion = 1;

// Beyond this nesting, values are written on one line: indenting them would make the text grow with the
// square of their depth.
constexpr int kMaxIndentedNesting = 32;

// Refuses nesting deeper than io::kMaxJsonNesting with the line and column of the bracket that goes too
// deep, before the parser builds anything.
void checkNesting(std::string_view text, const std::string& file)
{
    // Runs on the raw text, so a file of deeply nested brackets fails here before the parser
    // builds anything.
    if (auto at = io::jsonNestingBeyond(text)) {
        io::TextPosition p = io::positionOf(text, *at);
        throw FileError(file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
                        ": arrays and objects nested deeper than " + std::to_string(io::kMaxJsonNesting) + " levels");
    }
}

// Keys the reader interprets on an art object of a type; any other key is kept in Art::extra.
bool isKnownArtKey(std::int16_t type, std::string_view key)
{
    // Keys read for every art type; a key outside these lists and outside the per-type rules below
    // ends up in Art::extra.
    static const char* const common[] = {"type", "id", "selected", "locked", "hidden", "wholly"};
    static const char* const path[] = {"closed", "guide", "fill", "stroke", "strokeWidth", "evenOdd", "segments"};
    auto in = [&](const auto& list) {
        return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return key == k; });
    };
    if (in(common))
        return true;
    // liveEffects asks this same question with "effects" to refuse effects on other types, so the
    // two places cannot disagree.
    if ((type == kCCPathArt || type == kCCGroupArt || type == kCCCompoundPathArt) && (key == "effects" || key == "result"))
        return true;
    if (type == kCCPathArt)
        return in(path);
    if (type == kCCGroupArt && key == "clipped")
        return true;
    // "children" counts as known only for types that isContainerType accepts; on a path it is kept
    // as an unknown key instead.
    return isContainerType(type) && key == "children";
}

// ---------------------------------------------------------------- reading

class Reader {
  public:
    explicit Reader(const std::string& file) : file_(file) {}

    // Checks run in this order: root object, format, version, then the optional page fields, then
    // layers. The first bad value throws, and the partly built document is freed with the
    // unique_ptr.
    std::unique_ptr<Document> document(const Json& root)
    {
        if (!root.is_object())
            fail("", "expected an object");
        const Json& format = required(root, "format", "");
        if (!format.is_string() || format.get<std::string>() != kFormatName)
            fail("/format", std::string("expected \"") + kFormatName + "\"");
        double version = number(required(root, "version", ""), "/version");
        if (version != kVersion)
            fail("/version", "version " + formatNumber(version) + " is not supported (this reader knows version 1)");

        auto doc = std::make_unique<Document>();
        // When "units" is absent the document keeps the units it was constructed with; the same
        // holds for width and height.
        if (const Json* u = optional(root, "units")) {
            doc->units = string(*u, "/units");
            if (!io::knownUnits(doc->units))
                fail("/units", "unknown units \"" + doc->units + "\" (pt, in, cm, mm, px or H)");
        }
        if (const Json* w = optional(root, "width"))
            doc->width = positive(*w, "/width");
        if (const Json* h = optional(root, "height"))
            doc->height = positive(*h, "/height");

        const Json& layers = required(root, "layers", "");
        if (!layers.is_array())
            fail("/layers", "expected an array");
        // The file lists layers bottom first; the document adds each new layer below the others.
        std::vector<ObjectId> ids(layers.size());
        // Layers are read from last to first. With three layers, index 2 is added first and index
        // 0 last, so index 0 ends up at the bottom. ids keeps file order for the loops below.
        for (std::size_t i = layers.size(); i-- > 0;) {
            std::string ptr = "/layers/" + std::to_string(i);
            const Json& l = layers[i];
            if (!l.is_object())
                fail(ptr, "expected an object");
            // The default name counts from 1 in file order, so the first layer in the file is
            // "Layer 1".
            std::string name = "Layer " + std::to_string(i + 1);
            bool editable = true, visible = true;
            if (const Json* v = optional(l, "name"))
                name = string(*v, ptr + "/name");
            if (const Json* v = optional(l, "editable"))
                editable = boolean(*v, ptr + "/editable");
            if (const Json* v = optional(l, "visible"))
                visible = boolean(*v, ptr + "/visible");
            ids[i] = doc->addLayer(name, editable, visible);
        }
        // "current": true names the layer new art goes to (the topmost one when no layer says so).
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (const Json* v = optional(layers[i], "current"); v && boolean(*v, "/layers/" + std::to_string(i) + "/current"))
                doc->setCurrentLayer(ids[i]);
        // Art is read only after every layer exists and the current layer is set. Each layer's
        // list goes into that layer's group at depth 1.
        for (std::size_t i = 0; i < layers.size(); ++i) {
            std::string ptr = "/layers/" + std::to_string(i);
            if (const Json* art = optional(layers[i], "art"))
                artList(*doc, doc->layer(ids[i])->group, *art, ptr + "/art", false, 1);
        }
        return doc;
    }

  private:
    // An empty pointer stands for the root and is shown as "/", giving messages like "file: at /:
    // expected an object".
    [[noreturn]] void fail(const std::string& ptr, const std::string& message) const
    {
        throw FileError(file_ + ": at " + (ptr.empty() ? "/" : ptr) + ": " + message);
    }

    // The pointer refers into obj and stays valid only while the parsed root lives.
    static const Json* optional(const Json& obj, const char* key)
    {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    const Json& required(const Json& obj, const char* key, const std::string& ptr) const
    {
        const Json* v = optional(obj, key);
        if (!v)
            fail(ptr, std::string("missing required key \"") + key + "\"");
        return *v;
    }

    // Every number the reader takes passes through here, not only coordinates: version,
    // strokeWidth and selection values beyond 1e15 are refused as well.
    double number(const Json& v, const std::string& ptr) const
    {
        if (!v.is_number())
            fail(ptr, std::string("expected a number, found ") + v.type_name());
        double d = v.get<double>();
        if (!io::validCoordinate(d))
            fail(ptr, "number " + formatNumber(d) + " is not finite or lies beyond +-1e15");
        return d;
    }

    // Written as !(d > 0) so that both 0 and negative values fail.
    double positive(const Json& v, const std::string& ptr) const
    {
        double d = number(v, ptr);
        if (!(d > 0))
            fail(ptr, "expected a positive number");
        return d;
    }

    bool boolean(const Json& v, const std::string& ptr) const
    {
        if (!v.is_boolean())
            fail(ptr, std::string("expected true or false, found ") + v.type_name());
        return v.get<bool>();
    }

    std::string string(const Json& v, const std::string& ptr) const
    {
        if (!v.is_string())
            fail(ptr, std::string("expected a string, found ") + v.type_name());
        return v.get<std::string>();
    }

    // The pointer of the offending element is passed down, so a bad y reports ".../anchor/1".
    CCRealPoint point(const Json& v, const std::string& ptr) const
    {
        if (!v.is_array() || v.size() != 2)
            fail(ptr, "expected a point [x, y]");
        return {number(v[0], ptr + "/0"), number(v[1], ptr + "/1")};
    }

    // null gives no colour. A string must parse as a hex colour. An array needs three numbers,
    // each from 0 to 1. Anything else reaches the final fail, which does not return.
    std::optional<Rgb> colour(const Json& v, const std::string& ptr) const
    {
        if (v.is_null())
            return std::nullopt;
        if (v.is_string()) {
            if (auto c = io::parseHexColor(v.get<std::string>()))
                return c;
            fail(ptr, "expected a colour \"#rrggbb\", [r, g, b] or null");
        }
        if (v.is_array() && v.size() == 3) {
            Rgb c{number(v[0], ptr + "/0"), number(v[1], ptr + "/1"), number(v[2], ptr + "/2")};
            for (double x : {c.r, c.g, c.b})
                if (x < 0 || x > 1)
                    fail(ptr, "colour components lie between 0 and 1");
            return c;
        }
        fail(ptr, "expected a colour \"#rrggbb\", [r, g, b] or null");
    }

    // `depth` is the nesting of the list's objects: 1 for a layer's own art.
    void artList(Document& doc, ObjectId parent, const Json& list, const std::string& ptr, bool pathsOnly, int depth)
    {
        if (!list.is_array())
            fail(ptr, "expected an array");
        // Bottom first in the file: each object goes on top of those read before it.
        for (std::size_t i = 0; i < list.size(); ++i)
            art(doc, parent, list[i], ptr + "/" + std::to_string(i), pathsOnly, depth);
    }

    // The depth test comes before the object is created, so a file nested too deeply fails without
    // adding the level that breaks the limit. pathOnly is set for the children of compounds and
    // textpaths.
    ObjectId art(Document& doc, ObjectId parent, const Json& obj, const std::string& ptr, bool pathOnly, int depth)
    {
        if (!obj.is_object())
            fail(ptr, "expected an object");
        if (depth > io::kMaxArtNesting)
            fail(ptr, "art nested deeper than " + std::to_string(io::kMaxArtNesting) +
                          " levels (groups within groups)");
        std::string typeName = string(required(obj, "type", ptr), ptr + "/type");
        std::int16_t type = io::artTypeFromName(typeName);
        if (type == kCCUnknownArt)
            fail(ptr + "/type", "unknown art type \"" + typeName + "\" (path, group, compound, textpath or plugin)");
        if (pathOnly && type != kCCPathArt)
            fail(ptr + "/type", "only paths may be placed here, found \"" + typeName + "\"");

        // The object is created before its contents are read because its children and its result
        // need its id as their parent.
        ObjectId id = doc.create(type, kCCPlaceInsideOnTop, parent);
        Art& a = *doc.edit(id);
        if (const Json* v = optional(obj, "id"))
            a.name = string(*v, ptr + "/id");
        struct Flag {
            const char* key;
            std::int32_t bit;
        };
        // A flag given as false leaves its bit clear; it does not clear a bit that is already set.
        for (Flag f : {Flag{"selected", kCCArtSelected}, Flag{"locked", kCCArtLocked}, Flag{"hidden", kCCArtHidden},
                       Flag{"wholly", kCCArtFullySelected}})
            if (const Json* v = optional(obj, f.key))
                if (boolean(*v, ptr + "/" + f.key))
                    a.attrs |= f.bit;

        // For example, "clipped" on a path is kept here, because it is known only for groups. Kept
        // keys are stored as compact text, with invalid UTF-8 replaced.
        Json extra = Json::object();
        io::DismantleOnExit extraGuard{extra};
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (!isKnownArtKey(type, it.key()))
                extra[it.key()] = it.value();
        if (!extra.empty())
            a.extra = extra.dump(-1, ' ', false, Json::error_handler_t::replace);

        // Plugin objects fall through to default: only their common keys are read, and the rest go
        // to extra.
        switch (type) {
        case kCCPathArt:
            path(a, obj, ptr);
            break;
        case kCCGroupArt:
        case kCCCompoundPathArt:
        case kCCTextPathArt: {
            if (type == kCCGroupArt)
                if (const Json* v = optional(obj, "clipped"))
                    a.clipped = boolean(*v, ptr + "/clipped");
            const Json* children = optional(obj, "children");
            // A textpath with no children fails here. Its children are read before the count
            // check, so a textpath with two paths fails only after both are created.
            if (!children && type == kCCTextPathArt)
                fail(ptr, "missing required key \"children\" (a textpath holds one path)");
            if (children) {
                // Only group children may be of any type; compound and textpath children must be
                // paths.
                artList(doc, id, *children, ptr + "/children", type != kCCGroupArt, depth + 1);
                if (type == kCCTextPathArt && children->size() != 1)
                    fail(ptr + "/children",
                         "a textpath holds exactly one path, found " + std::to_string(children->size()) + " objects");
            }
            break;
        }
        default:
            break;
        }
        // Read after the object's own content, so a result is created only once the object is
        // complete.
        liveEffects(doc, id, obj, ptr, depth);
        return id;
    }

    // An object's effects and the result kept with them, which shows until the effects go live again.
    void liveEffects(Document& doc, ObjectId id, const Json& obj, const std::string& ptr, int depth)
    {
        // A result without effects is refused, while effects without a result are accepted.
        const Json* effects = optional(obj, "effects");
        const Json* result = optional(obj, "result");
        if (!effects) {
            if (result)
                fail(ptr + "/result", "a result without \"effects\"");
            return;
        }
        if (!isKnownArtKey(doc.get(id)->type, "effects"))
            fail(ptr + "/effects", "only paths, groups and compound paths carry live effects");
        try {
            // An EffectsError carries a pointer relative to the effects value, which is appended
            // so the message points inside "/effects".
            doc.setEffects(id, io::effectsFromJson(*effects));
        } catch (const io::EffectsError& e) {
            fail(ptr + "/effects" + e.pointer, e.message);
        }
        if (result)
            doc.setEffectResult(id, art(doc, doc.resultStore(), *result, ptr + "/result", false, depth + 1));
    }

    // Style keys are optional and keep the Art defaults when absent. "segments" is required, even
    // if it is an empty array.
    void path(Art& a, const Json& obj, const std::string& ptr)
    {
        if (const Json* v = optional(obj, "fill"))
            a.style.fill = colour(*v, ptr + "/fill");
        if (const Json* v = optional(obj, "stroke"))
            a.style.stroke = colour(*v, ptr + "/stroke");
        if (const Json* v = optional(obj, "strokeWidth")) {
            a.style.strokeWidth = number(*v, ptr + "/strokeWidth");
            if (a.style.strokeWidth < 0)
                fail(ptr + "/strokeWidth", "expected a number of 0 or more");
        }
        if (const Json* v = optional(obj, "evenOdd"))
            a.style.evenOdd = boolean(*v, ptr + "/evenOdd");
        if (const Json* v = optional(obj, "closed"))
            a.closed = boolean(*v, ptr + "/closed");
        if (const Json* v = optional(obj, "guide"))
            a.guide = boolean(*v, ptr + "/guide");
        const Json& segs = required(obj, "segments", ptr);
        std::string sptr = ptr + "/segments";
        if (!segs.is_array())
            fail(sptr, "expected an array");
        // The anchor count is checked before the reserve calls, so no reserve is larger than the
        // limit allows.
        if (segs.size() > kCCMaxPathSegments)
            fail(sptr, std::to_string(segs.size()) + " anchors, more than a path holds (" +
                           std::to_string(kCCMaxPathSegments) + ")");
        a.segments.reserve(segs.size());
        a.selection.reserve(segs.size());
        for (std::size_t i = 0; i < segs.size(); ++i) {
            std::string p = sptr + "/" + std::to_string(i);
            const Json& s = segs[i];
            if (!s.is_object())
                fail(p, "expected an object");
            CCPathSegment seg{};
            seg.anchor = point(required(s, "anchor", p), p + "/anchor");
            const Json* in = optional(s, "in");
            const Json* out = optional(s, "out");
            // A missing handle falls on its anchor: a segment given only "anchor" has no handles,
            // and its corner flag defaults to 1.
            seg.in = in ? point(*in, p + "/in") : seg.anchor;
            seg.out = out ? point(*out, p + "/out") : seg.anchor;
            const Json* corner = optional(s, "corner");
            seg.corner = corner ? boolean(*corner, p + "/corner") : 1;
            std::int16_t state = kCCSegmentNotSelected;
            if (const Json* sel = optional(s, "selection")) {
                double v = number(*sel, p + "/selection");
                // Only whole values 0 to 4 are accepted: 3.0 passes, while 2.5 and 5 fail.
                if (v != std::floor(v) || v < 0 || v > 4)
                    fail(p + "/selection", "expected a selection state 0 to 4");
                state = static_cast<std::int16_t>(v);
            }
            a.segments.push_back(seg);
            a.selection.push_back(state);
        }
    }

    // A reference: the Reader must not outlive the string it was built with, which holds for the
    // temporary in read.
    const std::string& file_;
};

// ---------------------------------------------------------------- writing

Json number(double v)
{
    // Stores the double as a float value, so dumpScalar later prints it through formatNumber and
    // keeps -0 as "-0.0".
    return Json(v);
}

Json point(const CCRealPoint& p)
{
    return Json::array({number(p.x), number(p.y)});
}

// Hex text is used only when it keeps the colour exactly. Otherwise the three components are
// written, so 0.5 survives a round trip instead of becoming 128/255.
Json colour(const std::optional<Rgb>& c)
{
    if (!c)
        return nullptr;
    if (io::hexColorIsExact(*c))
        return io::hexColor(*c);
    return Json::array({number(c->r), number(c->g), number(c->b)});
}

// The most keys artJson writes of its own (the kept ones come on top).
constexpr std::size_t kArtKeys = 16;

// Keys are written in insertion order, because the tree keeps its keys in that order. The guard
// tears the tree down only if an exception escapes, since the tree is returned.
Json artJson(const Document& doc, const Art& a)
{
    Json o = io::objectWithRoom<Json>(kArtKeys);
    io::DismantleOnUnwind oGuard{o};
    o["type"] = io::artTypeName(a.type);
    if (!a.name.empty())
        o["id"] = a.name;
    if (a.type == kCCGroupArt)
        o["clipped"] = a.clipped;
    if (a.type == kCCPathArt)
        o["closed"] = a.closed;
    o["selected"] = (a.attrs & kCCArtSelected) != 0;
    o["locked"] = (a.attrs & kCCArtLocked) != 0;
    o["hidden"] = (a.attrs & kCCArtHidden) != 0;
    o["wholly"] = (a.attrs & kCCArtFullySelected) != 0;
    if (a.type == kCCPathArt) {
        o["guide"] = a.guide;
        o["fill"] = colour(a.style.fill);
        o["stroke"] = colour(a.style.stroke);
        o["strokeWidth"] = number(a.style.strokeWidth);
        o["evenOdd"] = a.style.evenOdd;
    }
    if (!a.extra.empty()) {
        // Parsed without exceptions: text that does not parse gives a discarded value, which is
        // not an object, so nothing from it is written.
        Json extra = Json::parse(a.extra, nullptr, false);
        io::DismantleOnExit extraGuard{extra};
        // The room is taken before the kept keys are added, so the object does not grow and copy
        // its members.
        if (extra.is_object())
            o.get_ref<Json::object_t&>().reserve(kArtKeys + extra.size());
        if (extra.is_object())
            for (auto it = extra.begin(); it != extra.end(); ++it)
                if (!isKnownArtKey(a.type, it.key()))
                    o[it.key()] = it.value();
    }
    if (!a.effects.empty()) {
        o["effects"] = io::effectsToJson(a.effects);
        // The result is written only when shownResult gives a nonzero id; effects alone are
        // written otherwise.
        if (ObjectId r = doc.shownResult(a))
            o["result"] = artJson(doc, *doc.get(r));
    }
    if (a.type == kCCPathArt) {
        Json segs = Json::array();
        io::DismantleOnExit segsGuard{segs};
        for (std::size_t i = 0; i < a.segments.size(); ++i) {
            const CCPathSegment& s = a.segments[i];
            Json j = io::objectWithRoom<Json>(5);
            io::DismantleOnExit jGuard{j};
            j["anchor"] = point(s.anchor);
            j["in"] = point(s.in);
            j["out"] = point(s.out);
            j["corner"] = s.corner != 0;
            // An anchor beyond the end of the selection vector is written as not selected.
            j["selection"] = i < a.selection.size() ? a.selection[i] : 0;
            segs.push_back(std::move(j));
        }
        o["segments"] = std::move(segs);
    } else if (isContainerType(a.type)) {
        Json children = Json::array();
        io::DismantleOnExit childrenGuard{children};
        std::vector<ObjectId> ids = doc.children(a.id);
        // Reversed so the file lists children bottom first, which is the order artList reads them
        // back in.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) // bottom first
            children.push_back(artJson(doc, *doc.get(*it)));
        o["children"] = std::move(children);
    }
    return o;
}

// Strings, numbers, booleans and null count as scalars.
bool isScalar(const Json& v)
{
    return !v.is_structured();
}

// Short objects and arrays (only scalars, or arrays of scalars, inside) go on one line.
bool fitsOnOneLine(const Json& v)
{
    // For example, a segment object, whose values are points and scalars, stays on one line, while
    // a path whose "segments" holds objects does not.
    for (const auto& item : v) {
        if (isScalar(item))
            continue;
        if (!item.is_array())
            return false;
        for (const auto& inner : item)
            if (!isScalar(inner))
                return false;
    }
    return true;
}

void dumpScalar(const Json& v, std::string& out)
{
    // Only floats go through formatNumber; integers, strings, booleans and null use the library's
    // text, with invalid UTF-8 replaced.
    if (v.is_number_float())
        out += formatNumber(v.get<double>(), true);
    else
        out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// indent is the column of the value's closing bracket. Each level adds two spaces, and oneLine,
// once set, is passed to every value below.
void dump(const Json& v, int indent, std::string& out, bool oneLine = false)
{
    if (isScalar(v)) {
        dumpScalar(v, out);
        return;
    }
    bool object = v.is_object();
    const char* open = object ? "{" : "[";
    const char* close = object ? "}" : "]";
    if (v.empty()) {
        out += open;
        out += close;
        return;
    }
    // An indent beyond 64 means more than 32 levels. From that point the value and everything
    // inside it go on one line, so the padding stops growing.
    oneLine = oneLine || indent > 2 * kMaxIndentedNesting;
    bool flat = oneLine || fitsOnOneLine(v);
    std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    out += open;
    // A flat object is padded inside its braces, as in { "a": 1 }, while a flat array is not, as
    // in [1, 2].
    out += flat ? (object ? " " : "") : "\n";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first)
            out += flat ? ", " : ",\n";
        first = false;
        if (!flat)
            out += pad;
        if (object) {
            // Keys go through the library's string text, so quotes and control characters in them
            // are escaped.
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ": ";
        }
        dump(it.value(), indent + 2, out, oneLine);
    }
    if (flat)
        out += object ? " " : "";
    else
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ');
    out += close;
}

} // namespace

std::unique_ptr<Document> read(std::string_view text, const std::string& file)
{
    // checkNesting must come first: once the parser runs, the full depth is already built.
    checkNesting(text, file);
    Json root;
    io::DismantleOnExit rootGuard{root};
    try {
        // A parse into an ordered tree, so the reader sees keys in file order and kept keys go
        // back out in that order.
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // e.byte counts from 1 and points at the character that could not be read.
        io::TextPosition at = io::positionOf(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // If the message lacks "parse error", the first find gives npos, the second gives npos
        // too, and the whole message is used.
        auto colon = what.find(": ", what.find("parse error"));
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        // The parser quotes what it last read, which may be anything: bytes that are no text are shown as \xNN.
        throw FileError(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                        io::printableText(reason));
    } catch (const Json::exception& e) {
        // A number beyond the range of a double: the message quotes it, which tells where it is.
        std::string what = e.what();
        std::string where = file;
        // The text between the first and last single quote is searched for in the input. When it
        // is found, line:column is added; otherwise only the file is named.
        auto open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            auto at = text.find(what.substr(open + 1, close - open - 1));
            if (at != std::string_view::npos) {
                io::TextPosition p = io::positionOf(text, at);
                where += ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
            }
        }
        // Cuts the library's bracketed exception tag and keeps the text after it.
        auto bracket = what.find("] ");
        throw FileError(where + ": " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
    }
    return Reader(file).document(root);
}

std::string write(const Document& doc, const std::string& file)
{
    // Runs before any tree is built, so a document with a bad value fails without writing
    // anything.
    io::checkWritable(doc, file);
    Json root = io::objectWithRoom<Json>(6);
    io::DismantleOnExit rootGuard{root};
    root["format"] = kFormatName;
    root["version"] = kVersion;
    root["units"] = doc.units;
    root["width"] = number(doc.width);
    root["height"] = number(doc.height);
    Json layers = Json::array();
    io::DismantleOnExit layersGuard{layers};
    const auto& ls = doc.layers();
    // layers() is walked backwards so that the file lists layers bottom first, matching the order
    // the reader's loop rebuilds.
    for (auto it = ls.rbegin(); it != ls.rend(); ++it) { // bottom first
        Json l = io::objectWithRoom<Json>(4);
        io::DismantleOnExit layerGuard{l};
        l["name"] = it->name;
        l["editable"] = it->editable;
        l["visible"] = it->visible;
        // "current" is written only when the current layer is not ls.front(), the layer the
        // document lists first, so a default choice leaves no key.
        if (it->id == doc.currentLayer() && it->id != ls.front().id)
            l["current"] = true;
        Json art = Json::array();
        io::DismantleOnExit artGuard{art};
        std::vector<ObjectId> ids = doc.children(it->group);
        for (auto c = ids.rbegin(); c != ids.rend(); ++c)
            art.push_back(artJson(doc, *doc.get(*c)));
        l["art"] = std::move(art);
        layers.push_back(std::move(l));
    }
    root["layers"] = std::move(layers);
    std::string out;
    // The top-level call starts at indent 0, and the trailing newline ends the file's last line.
    dump(root, 0, out);
    out += '\n';
    return out;
}

} // namespace minihost::JsonFormat
