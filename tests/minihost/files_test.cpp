// Document files and session scripts: exact JSON round trips, SVG geometry (arcs, relative and shorthand
// commands, basic shapes, transforms, y-up), real logos, refusal of bad files, and the script interpreter.
#include "Host.h"
#include "Session.h"
#include "TestFiles.h"
#include "io/DocumentFile.h"
#include "io/DocumentInfo.h"
#include "io/JsonFormat.h"
#include "io/SvgFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

using namespace minihost;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ helpers

using testfiles::readFile;
using testfiles::TempDir;
using testfiles::writeFile;

// memcmp tells -0 from +0 and compares NaN payloads, which == cannot do. The exact round trips
// depend on this.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares two documents object by object. With tolerance < 0 every double must be bitwise equal and corner
// flags and colours exact; otherwise coordinates may differ by `tolerance` times their magnitude (at least 1).
void expectSameDocument(const Document& a, const Document& b, double tolerance = -1)
{
    // A negative tolerance, the default, selects exact comparison.
    bool exact = tolerance < 0;
    auto num = [&](double x, double y, const std::string& what) {
        if (exact) {
            EXPECT_TRUE(sameBits(x, y)) << what << ": " << x << " vs " << y;
        } else {
            // The allowed error is relative, with a floor of 1. With a tolerance of 1e-14, x = 500
            // may differ by 5e-12 and x = 1e-20 by 1e-14.
            EXPECT_NEAR(x, y, tolerance * std::max({1.0, std::fabs(x)})) << what;
        }
    };
    num(a.width, b.width, "width");
    num(a.height, b.height, "height");
    EXPECT_EQ(a.units, b.units);
    ASSERT_EQ(a.layers().size(), b.layers().size());
    // Uses a std::function so that the lambda can call itself. It pairs the children of x and y by
    // position and builds a slash-separated label for failure messages, using names or, for
    // unnamed objects, indexes.
    std::function<void(ObjectId, ObjectId, const std::string&)> tree = [&](ObjectId x, ObjectId y,
                                                                           const std::string& where) {
        std::vector<ObjectId> cx = a.children(x), cy = b.children(y);
        ASSERT_EQ(cx.size(), cy.size()) << where;
        for (std::size_t i = 0; i < cx.size(); ++i) {
            const Art& p = *a.get(cx[i]);
            const Art& q = *b.get(cy[i]);
            std::string w = where + "/" + (p.name.empty() ? std::to_string(i) : p.name);
            EXPECT_EQ(p.type, q.type) << w;
            EXPECT_EQ(p.name, q.name) << w;
            EXPECT_EQ(p.attrs, q.attrs) << w;
            EXPECT_EQ(p.extra, q.extra) << w;
            // Fields are compared only for the types that carry them: clipping for groups, and
            // geometry, guide, anchor states and style for paths.
            if (p.type == kCCGroupArt) {
                EXPECT_EQ(p.clipped, q.clipped) << w;
            }
            if (p.type == kCCPathArt) {
                EXPECT_EQ(p.closed, q.closed) << w;
                EXPECT_EQ(p.guide, q.guide) << w;
                EXPECT_EQ(p.selection, q.selection) << w;
                EXPECT_EQ(p.style.fill.has_value(), q.style.fill.has_value()) << w;
                EXPECT_EQ(p.style.stroke.has_value(), q.style.stroke.has_value()) << w;
                // In tolerant mode only the fill's green channel is compared, within 1/510, which
                // is half of one 8-bit step of 1/255.
                if (exact) {
                    EXPECT_TRUE(p.style == q.style) << w;
                } else if (p.style.fill && q.style.fill) {
                    EXPECT_NEAR(p.style.fill->g, q.style.fill->g, 1.0 / 510) << w;
                }
                EXPECT_NEAR(p.style.strokeWidth, q.style.strokeWidth, 1e-9) << w;
                ASSERT_EQ(p.segments.size(), q.segments.size()) << w;
                for (std::size_t k = 0; k < p.segments.size(); ++k) {
                    const CCPathSegment &s = p.segments[k], &t = q.segments[k];
                    std::string sw = w + " anchor " + std::to_string(k);
                    num(s.anchor.x, t.anchor.x, sw), num(s.anchor.y, t.anchor.y, sw);
                    num(s.in.x, t.in.x, sw + " in"), num(s.in.y, t.in.y, sw + " in");
                    num(s.out.x, t.out.x, sw + " out"), num(s.out.y, t.out.y, sw + " out");
                    // Corner flags are compared only in exact mode.
                    if (exact) {
                        EXPECT_EQ(s.corner, t.corner) << sw;
                    }
                }
            }
            // Recurses after the fields, so a mismatched subtree is reported under its full label.
            tree(cx[i], cy[i], w);
        }
    };
    // Matches layers by index; the count was asserted equal above.
    for (std::size_t i = 0; i < a.layers().size(); ++i) {
        const Layer &l = a.layers()[i], &m = b.layers()[i];
        EXPECT_EQ(l.name, m.name);
        EXPECT_EQ(l.editable, m.editable) << l.name;
        EXPECT_EQ(l.visible, m.visible) << l.name;
        tree(l.group, m.group, l.name);
    }
}

// Creates a named path on top inside parent, with one zero selection state per segment.
ObjectId addPath(Document& doc, ObjectId parent, const std::string& name, std::vector<CCPathSegment> segs, bool closed)
{
    ObjectId id = doc.create(kCCPathArt, kCCPlaceInsideOnTop, parent);
    Art& a = *doc.edit(id);
    a.name = name;
    a.segments = std::move(segs);
    a.selection.assign(a.segments.size(), 0);
    a.closed = closed;
    return id;
}

// Creates a container of the given type on top inside parent and names it.
ObjectId addContainer(Document& doc, ObjectId parent, std::int16_t type, const std::string& name)
{
    ObjectId id = doc.create(type, kCCPlaceInsideOnTop, parent);
    doc.edit(id)->name = name;
    return id;
}

// A document with every kind of object and attribute the formats carry. `wild` draws coordinates from all
// double bit patterns within the allowed range (subnormals, -0, huge), else from a drawing-sized range.
std::unique_ptr<Document> richDocument(bool wild, std::uint64_t seed = 20240611)
{
    // The generator is seeded, so a given seed always builds the same document.
    std::mt19937_64 rng(seed);
    // Wild mode reinterprets random 64-bit patterns as doubles and keeps the finite ones up to
    // 1e15 in magnitude, so subnormals, -0 and large values all appear. The readers refuse
    // anything above 1e15.
    auto coord = [&]() {
        if (!wild)
            return std::uniform_real_distribution<double>(-500, 1500)(rng);
        while (true) {
            std::uint64_t bits = rng();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (std::isfinite(v) && std::fabs(v) <= 1e15)
                return v;
        }
    };
    auto segments = [&](int n) {
        std::vector<CCPathSegment> s(static_cast<std::size_t>(n));
        for (auto& seg : s) {
            seg.anchor = {coord(), coord()};
            seg.in = {coord(), coord()};
            // Half of the out handles are retracted onto their anchor; the other half point
            // elsewhere.
            seg.out = (rng() & 1) ? seg.anchor : CCRealPoint{coord(), coord()};
            seg.corner = static_cast<CCBool32>(rng() & 1);
        }
        return s;
    };
    auto doc = std::make_unique<Document>();
    doc->width = 1000.5;
    doc->height = 700.25;
    doc->units = "mm";
    // The quote and markup characters in this name must survive escaping in both formats. The
    // second argument marks a layer editable and the third marks it visible, as the Locked and
    // Hidden layers show in the SVG round trip.
    ObjectId top = doc->layer(doc->addLayer("Ink \"top\" <&>", true, true))->group;
    ObjectId locked = doc->layer(doc->addLayer("Locked", false, true))->group;
    ObjectId hidden = doc->layer(doc->addLayer("Hidden", true, false))->group;

    ObjectId p1 = addPath(*doc, top, "p1", segments(7), true);
    Art& a1 = *doc->edit(p1);
    a1.attrs = kCCArtSelected;
    // Uses every anchor state from 0 to 4.
    a1.selection = {0, 1, 2, 3, 4, 0, 1};
    a1.style.fill = Rgb{1.0 / 3, 0.5, 0.125}; // not expressible as #rrggbb
    a1.style.stroke = Rgb{0, 0, 1};
    a1.style.strokeWidth = 2.5;
    a1.style.evenOdd = true;
    // Keys the formats do not model travel as JSON text in extra and must come back unchanged.
    a1.extra = R"({"note":"kept","weight":[1,2.5]})";

    ObjectId g = addContainer(*doc, top, kCCGroupArt, "g1");
    // These bits are set through edit(), bypassing the selection rules, and the round trip must
    // still keep them exactly as given.
    doc->edit(g)->attrs = kCCArtSelected | kCCArtFullySelected;
    ObjectId p2 = addPath(*doc, g, "p2", segments(3), false);
    doc->edit(p2)->attrs = kCCArtSelected | kCCArtFullySelected | kCCArtLocked;
    doc->edit(p2)->guide = true;
    doc->edit(p2)->style.fill.reset();
    ObjectId clip = addContainer(*doc, g, kCCGroupArt, "clip");
    doc->edit(clip)->clipped = true;
    addPath(*doc, clip, "clipped-content", segments(4), true);
    ObjectId mask = addPath(*doc, clip, "mask", segments(5), true); // topmost: the clipping path
    doc->edit(mask)->attrs = kCCArtHidden;

    ObjectId c = addContainer(*doc, top, kCCCompoundPathArt, "c1");
    addPath(*doc, c, "outer", segments(6), true);
    // An unnamed path is labelled by its index in comparison messages.
    ObjectId hole = addPath(*doc, c, "", segments(2), true);
    doc->edit(hole)->selection = {4, 0};
    doc->edit(hole)->attrs = kCCArtSelected;

    // A text path holds a single baseline, which the JSON reader requires. The plug-in object
    // carries only extra data. Both sit on the locked layer.
    ObjectId t = addContainer(*doc, locked, kCCTextPathArt, "t1");
    addPath(*doc, t, "baseline", segments(2), false);
    ObjectId plugin = addContainer(*doc, locked, kCCPluginArt, "fx");
    doc->edit(plugin)->extra = R"({"effect":"wobble"})";
    // Edge cases: an unnamed path with one anchor and a named path with no anchors at all.
    addPath(*doc, hidden, "", segments(1), false);
    addPath(*doc, hidden, "empty", {}, false);
    return doc;
}

// ------------------------------------------------------------------ JSON

TEST(JsonFormat, RoundTripKeepsEveryBitAndAttribute)
{
    TempDir dir;
    for (bool wild : {false, true}) {
        SCOPED_TRACE(wild ? "all double bit patterns" : "drawing-sized coordinates");
        auto doc = richDocument(wild);
        DocumentFile::save(*doc, dir / "doc.json");
        auto back = DocumentFile::load(dir / "doc.json");
        // The comparison is exact: every double must come back bit for bit, including -0 and the
        // subnormals of wild mode.
        expectSameDocument(*doc, *back);
        // Writing what was read gives the same text: nothing drifts from one save to the next.
        EXPECT_EQ(JsonFormat::write(*back, "again.json"), readFile(dir / "doc.json"));
    }
}

TEST(JsonFormat, WritesTheDocumentedLayout)
{
    Document doc;
    ObjectId layer = doc.layer(doc.addLayer("Layer 1"))->group;
    addPath(doc, layer, "p1", {{{0.1, -0.0}, {0.1, -0.0}, {1e-300, 612}, 1}}, true);
    std::string text = JsonFormat::write(doc, "t.json");
    for (const char* expected : {R"("format": "curvicraft-document")", R"("version": 1)", R"("width": 612)",
                                 R"("height": 792)", R"("units": "pt")", R"("anchor": [0.1, -0.0])",
                                 R"("out": [1e-300, 612])", R"("fill": "#000000")", R"("stroke": null)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// A missing width falls back to 612 and missing units to pt. The path's unknown key "tag" lands in
// extra as compact JSON. A segment given only an anchor gets both handles retracted onto that
// anchor, (1, 2).
TEST(JsonFormat, UnknownKeysAreKeptOrIgnoredAndDefaultsFillIn)
{
    const char* text = R"({ "format": "curvicraft-document", "version": 1, "generator": "elsewhere",
      "layers": [ { "name": "L", "colour": "red", "art": [
        { "type": "path", "id": "p", "segments": [ { "anchor": [1, 2], "bezier": true } ], "tag": {"a": [1]} },
        { "type": "group", "children": [], "fill": "#ff0000" } ] } ] })";
    auto doc = JsonFormat::read(text, "k.json");
    EXPECT_EQ(doc->width, 612);
    EXPECT_EQ(doc->units, "pt");
    const Art& p = *doc->get(doc->findByName("p"));
    ASSERT_EQ(p.segments.size(), 1u);
    EXPECT_EQ(p.segments[0].in.x, 1); // a missing handle is retracted
    EXPECT_EQ(p.segments[0].out.y, 2);
    EXPECT_EQ(p.extra, R"({"tag":{"a":[1]}})");
    // Style keys on a group are not the group's: kept as they are, and written back.
    std::string again = JsonFormat::write(*doc, "k.json");
    EXPECT_NE(again.find(R"("tag": { "a": [1] })"), std::string::npos) << again;
    EXPECT_NE(again.find(R"("fill": "#ff0000")"), std::string::npos) << again;
}

// One refused input, with text fragments that must all appear in its error message.
struct BadFile {
    const char* name;
    std::string text;
    std::vector<std::string> expected; // parts of the message
};

// Wraps art items in a version 1 document with one layer. top replaces the default units entry, so
// a case can put a bad top-level key there.
std::string jsonDoc(const std::string& art, const std::string& top = R"("units": "pt")")
{
    return R"({ "format": "curvicraft-document", "version": 1, )" + top + R"(, "layers": [ { "art": [ )" + art +
           " ] } ] }";
}

// A path object with the given segment list, which may be empty.
std::string jsonPath(const std::string& segments)
{
    return R"({ "type": "path", "segments": [ )" + segments + " ] }";
}

// Builds n anchors, either as JSON segment objects or as SVG point pairs. x is i mod 1000 and y is
// i / 1000, so anchor 1234 is (234, 1) and the numbers stay short.
std::string manyAnchors(std::size_t n, bool json)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        std::string x = std::to_string(i % 1000), y = std::to_string(i / 1000);
        s += json ? (i ? ", " : "") + std::string(R"({ "anchor": [)") + x + ", " + y + "] }" : x + "," + y + " ";
    }
    return s;
}

TEST(JsonFormat, BadFilesAreRefusedNamingTheFileAndPlace)
{
    const std::vector<BadFile> cases = {
        {"syntax", "{ \"format\": \"curvicraft-document\",\n  \"version\": 1,, }", {"bad.json:2:"}},
        {"not a document", R"({ "format": "drawing", "version": 1, "layers": [] })", {"at /format"}},
        {"newer version",
         R"({ "format": "curvicraft-document", "version": 2, "layers": [] })",
         {"at /version", "version 2"}},
        {"missing layers", R"({ "format": "curvicraft-document", "version": 1 })", {"at /:", "\"layers\""}},
        {"wrong type", jsonDoc("", R"("width": "wide")"), {"at /width", "expected a number"}},
        {"unknown units", jsonDoc("", R"("units": "furlong")"), {"at /units", "furlong"}},
        {"missing segments", jsonDoc(R"({ "type": "path" })"), {"at /layers/0/art/0:", "\"segments\""}},
        {"missing type", jsonDoc(R"({ "id": "x" })"), {"at /layers/0/art/0:", "\"type\""}},
        {"unknown type", jsonDoc(R"({ "type": "blob" })"), {"at /layers/0/art/0/type", "blob"}},
        {"point of three", jsonDoc(jsonPath(R"({ "anchor": [1, 2, 3] })")), {"at /layers/0/art/0/segments/0/anchor"}},
        {"huge", jsonDoc(jsonPath(R"({ "anchor": [0, 2e15] })")), {"at /layers/0/art/0/segments/0/anchor/1", "1e15"}},
        {"overflow", "{ \"format\": \"curvicraft-document\",\n \"width\": -1e400 }", {"bad.json:2:11:", "-1e400"}},
        {"selection state",
         jsonDoc(jsonPath(R"({ "anchor": [0, 0], "selection": 5 })")),
         {"at /layers/0/art/0/segments/0/selection"}},
        {"corner not boolean",
         jsonDoc(jsonPath(R"({ "anchor": [0, 0], "corner": 1 })")),
         {"at /layers/0/art/0/segments/0/corner", "true or false"}},
        {"textpath of two",
         jsonDoc(R"({ "type": "textpath", "children": [ )" + jsonPath("") + ", " + jsonPath("") + " ] }"),
         {"at /layers/0/art/0/children", "exactly one path"}},
        {"group in compound",
         jsonDoc(R"({ "type": "compound", "children": [ { "type": "group" } ] })"),
         {"at /layers/0/art/0/children/0/type", "only paths"}},
        {"too many anchors", jsonDoc(jsonPath(manyAnchors(32768, true))), {"at /layers/0/art/0/segments", "32767"}},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            JsonFormat::read(c.text, "bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            std::string msg = e.what();
            // rfind at position 0 tests that the message starts with the file name.
            EXPECT_EQ(msg.rfind("bad.json:", 0), 0u) << msg;
            for (const std::string& part : c.expected)
                EXPECT_NE(msg.find(part), std::string::npos) << msg << "\n  lacks: " << part;
        }
    }
    // The largest path a host holds is fine.
    EXPECT_EQ(JsonFormat::read(jsonDoc(jsonPath(manyAnchors(32767, true))), "ok.json")->objectCount(), 2u);
}

// ------------------------------------------------------------------ SVG geometry

const Art& onlyPath(const Document& doc)
{
    // Returns the first path in walk order. It throws rather than asserting so that it can return
    // a reference; the test framework reports the exception as a failure.
    const Art* found = nullptr;
    doc.walk([&](const Art& a) {
        if (a.type == kCCPathArt && !found)
            found = &a;
        return true;
    });
    if (!found)
        throw std::runtime_error("no path");
    return *found;
}

// The root defaults to a 100 by 100 page, so y_doc = 100 - y_svg in the cases that use it.
std::unique_ptr<Document> svg(const std::string& body, const std::string& root = R"(width="100" height="100")")
{
    return SvgFormat::read("<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>", "t.svg");
}

struct Pt {
    double x, y;
};

// Anchors (doc coordinates) of the first path, with every handle retracted.
void expectPolygon(const Art& a, const std::vector<Pt>& pts, bool closed)
{
    EXPECT_EQ(a.closed, closed);
    ASSERT_EQ(a.segments.size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const CCPathSegment& s = a.segments[i];
        EXPECT_NEAR(s.anchor.x, pts[i].x, 1e-12) << "anchor " << i;
        EXPECT_NEAR(s.anchor.y, pts[i].y, 1e-12) << "anchor " << i;
        EXPECT_TRUE(s.in.x == s.anchor.x && s.in.y == s.anchor.y) << "in handle of anchor " << i;
        EXPECT_TRUE(s.out.x == s.anchor.x && s.out.y == s.anchor.y) << "out handle of anchor " << i;
        EXPECT_EQ(s.corner, 1) << "anchor " << i;
    }
}

TEST(SvgFormat, StraightCommandsAndShapesArriveAsRetractedCubicsYUp)
{
    // In "rect in percent", lengths are taken against the 100 by 100 page and the missing y is 0,
    // so the rectangle spans y_doc 100 down to 0. In "matrix and nesting", (1, 1) scaled by (2, 3)
    // becomes (2, 3), then translated by 5 becomes (7, 8), which is y_doc 92.
    struct Case {
        const char* name;
        std::string body;
        std::vector<Pt> pts;
        bool closed;
    };
    // Page 100 high: y_doc = 100 - y_svg.
    const std::vector<Case> cases = {
        {"absolute", R"(<path d="M10 20 L30 20 L30 40"/>)", {{10, 80}, {30, 80}, {30, 60}}, false},
        {"relative and h/v", R"(<path d="m10 10 h20 v20 h-20 z"/>)", {{10, 90}, {30, 90}, {30, 70}, {10, 70}}, true},
        {"implicit lineto", R"(<path d="M0,0 10,0 10,10Z"/>)", {{0, 100}, {10, 100}, {10, 90}}, true},
        {"back to start then z", R"(<path d="M0 0 L10 0 L10 10 L0 0 Z"/>)", {{0, 100}, {10, 100}, {10, 90}}, true},
        {"compact numbers", R"(<path d="M.5.5l1-1h-.5e1"/>)", {{0.5, 99.5}, {1.5, 100.5}, {-3.5, 100.5}}, false},
        {"rect", R"(<rect x="10" y="20" width="30" height="40"/>)", {{10, 80}, {40, 80}, {40, 40}, {10, 40}}, true},
        {"rect in percent", R"(<rect x="10%" width="50%" height="100%"/>)", {{10, 100}, {60, 100}, {60, 0}, {10, 0}}, true},
        {"line", R"(<line x1="1" y1="2" x2="3" y2="4"/>)", {{1, 98}, {3, 96}}, false},
        {"polyline", R"(<polyline points="0,0 10,0 10 10"/>)", {{0, 100}, {10, 100}, {10, 90}}, false},
        {"polygon", R"(<polygon points="0,0 10,0 10,10"/>)", {{0, 100}, {10, 100}, {10, 90}}, true},
        {"translate then scale",
         R"~(<g transform="translate(10,0) scale(2)"><path d="M1 1 L2 1"/></g>)~",
         {{12, 98}, {14, 98}},
         false},
        {"rotate about a point",
         R"~(<path transform="rotate(90 50 50)" d="M60 50 L70 50"/>)~",
         {{50, 40}, {50, 30}},
         false},
        {"matrix and nesting",
         R"~(<g transform="matrix(1 0 0 1 5 5)"><g transform="scale(2 3)"><path d="M1 1 L2 2"/></g></g>)~",
         {{7, 92}, {9, 89}},
         false},
    };
    // In "compact numbers", .5.5 reads as 0.5 0.5, l1-1 moves to (1.5, -0.5), which is y_doc
    // 100.5, and h-.5e1 moves by -5 to x -3.5. In "back to start then z", the closing L0 0 adds no
    // anchor on the start point. In "rotate about a point", (60, 50) turned 90 degrees about (50,
    // 50) reaches (50, 60), which is y_doc 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = svg(c.body);
        expectPolygon(onlyPath(*doc), c.pts, c.closed);
    }
}

TEST(SvgFormat, TheDocumentUnitIsTheRootUserUnit)
{
    struct Case {
        const char* root;
        double width, height;
        Pt point;         // where the user point (1, 1) lands
        double pxPerUnit; // how long a user unit is on the page
    };
    const std::vector<Case> cases = {
        {R"(viewBox="0 0 10 20" width="100pt" height="200pt")", 10, 20, {1, 19}, 40.0 / 3},
        {R"(viewBox="-1 -1 10 10")", 10, 10, {2, 8}, 1},
        {R"(viewBox="0 0 10 10" width="1in")", 10, 10, {1, 9}, 9.6},
        {R"(width="1in" height="2in")", 96, 192, {1, 191}, 1}, // no viewBox: a user unit is a pixel
        {R"(viewBox="0 0 24 24" width="100%")", 24, 24, {1, 23}, 1},
        {R"(viewBox="0 0 24 24" width="16px" height="16px")", 24, 24, {1, 23}, 16.0 / 24},
        // The viewBox meets the viewport: the smaller scale wins, and the box is centred.
        {R"(viewBox="0 0 10 20" width="100" height="100")", 10, 20, {1, 19}, 5},
    };
    // In the first case, 100pt is 400/3 px spread over 10 user units, 40/3 px each, and (1, 1)
    // lands at y_doc 20 - 1 = 19. With viewBox -1 -1 the origin shifts, so (1, 1) becomes (2, 10 -
    // 2) = (2, 8). A width of 1in, 96 px, over 10 units gives 9.6 px per unit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        auto doc = svg(R"(<path d="M1 1 L2 1"/>)", c.root);
        EXPECT_NEAR(doc->width, c.width, 1e-12);
        EXPECT_NEAR(doc->height, c.height, 1e-12);
        EXPECT_NEAR(doc->pxPerUnit, c.pxPerUnit, 1e-12);
        const CCPathSegment& s = onlyPath(*doc).segments[0];
        EXPECT_NEAR(s.anchor.x, c.point.x, 1e-12);
        EXPECT_NEAR(s.anchor.y, c.point.y, 1e-12);
    }
}

CCRealPoint bezierAt(const CCPathSegment& from, const CCPathSegment& to, double t)
{
    // Evaluates the cubic from from's anchor through from.out and to.in to to's anchor, in
    // Bernstein form with u = 1 - t.
    double u = 1 - t;
    auto f = [&](double a, double b, double c, double d) {
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
    };
    return {f(from.anchor.x, from.out.x, to.in.x, to.anchor.x), f(from.anchor.y, from.out.y, to.in.y, to.anchor.y)};
}

// Largest relative deviation from the circle (cx, cy, r) over samples of every curve of a path.
double circleDeviation(const Art& a, double cx, double cy, double r)
{
    double worst = 0;
    // An open path has one curve fewer than it has anchors; a closed one wraps its last anchor to
    // the first through the modulo. The samples are t = 0, 0.125, ..., 1; steps of 1/8 are exact
    // in binary, so the loop reaches t = 1.
    std::size_t n = a.segments.size(), curves = a.closed ? n : n - 1;
    for (std::size_t k = 0; k < curves; ++k)
        for (double t = 0; t <= 1; t += 0.125) {
            CCRealPoint p = bezierAt(a.segments[k], a.segments[(k + 1) % n], t);
            // The radial error is divided by r, so circles of any size share one bound.
            worst = std::max(worst, std::fabs(std::hypot(p.x - cx, p.y - cy) - r) / r);
        }
    return worst;
}

TEST(SvgFormat, ArcsAndRoundShapesBecomeQuarterCubicsOnTheCircle)
{
    struct Case {
        const char* name;
        std::string body;
        std::size_t anchors;
        bool closed;
        double cx, cy, r; // doc coordinates
        Pt through;       // an anchor that must exist: the far point of the arc
    };
    const std::vector<Case> cases = {
        // From (0,50) to (100,50) clockwise on screen: over the top, which is y_doc = 100.
        {"semicircle", R"(<path d="M0 50 A50 50 0 0 1 100 50"/>)", 3, false, 50, 50, 50, {50, 100}},
        {"other sweep", R"(<path d="M0 50 A50 50 0 0 0 100 50"/>)", 3, false, 50, 50, 50, {50, 0}},
        {"relative large arc", R"(<path d="M50 10 a40 40 0 1 1 -40 40"/>)", 4, false, 50, 50, 40, {90, 50}},
        {"radii too small grow", R"(<path d="M0 50 A1 1 0 0 1 100 50"/>)", 3, false, 50, 50, 50, {50, 100}},
        {"circle", R"(<circle cx="50" cy="40" r="20"/>)", 4, true, 50, 60, 20, {30, 60}},
        {"scaled circle", R"~(<circle transform="scale(2)" cx="10" cy="10" r="5"/>)~", 4, true, 20, 80, 10, {20, 70}},
    };
    // In "relative large arc", the arc runs from (50, 10) to (10, 50) the long way round the
    // centre (50, 50): three quarter turns, four anchors, and the far point (90, 50). In "radii
    // too small grow", radius 1 cannot span the 100-wide chord and is scaled up to 50. The scaled
    // circle has centre (20, 20) and radius 10 on the page, so its centre is (20, 80) in doc, and
    // (20, 70) is its lowest point on screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = svg(c.body);
        const Art& a = onlyPath(*doc);
        ASSERT_EQ(a.segments.size(), c.anchors);
        EXPECT_EQ(a.closed, c.closed);
        // A quarter-turn cubic strays from its circle by about 2.7e-4 of the radius.
        EXPECT_LT(circleDeviation(a, c.cx, c.cy, c.r), 3e-4);
        bool found = false;
        for (const CCPathSegment& s : a.segments) {
            found = found || (std::fabs(s.anchor.x - c.through.x) < 1e-9 && std::fabs(s.anchor.y - c.through.y) < 1e-9);
            // Every handle is tangent: perpendicular to the radius at its anchor.
            for (CCRealPoint h : {s.in, s.out}) {
                // For a tangent handle, the dot product of the handle vector with the radius
                // vector is near zero; a retracted handle gives zero as well. The tolerance grows
                // with r squared because both vectors scale with r.
                double dot = (h.x - s.anchor.x) * (s.anchor.x - c.cx) + (h.y - s.anchor.y) * (s.anchor.y - c.cy);
                EXPECT_NEAR(dot, 0, 1e-9 * c.r * c.r);
            }
        }
        EXPECT_TRUE(found) << "no anchor at (" << c.through.x << ", " << c.through.y << ")";
    }
    // The handle length of a quarter circle: 4/3 tan(pi/8) of the radius; inner anchors are smooth.
    auto doc = svg(R"(<circle cx="50" cy="50" r="30"/>)");
    for (const CCPathSegment& s : onlyPath(*doc).segments) {
        EXPECT_NEAR(std::hypot(s.out.x - s.anchor.x, s.out.y - s.anchor.y), 30 * 0.5522847498307936, 1e-9);
        // A corner flag of 0 marks the circle's anchors as smooth.
        EXPECT_EQ(s.corner, 0);
    }
}

TEST(SvgFormat, ShorthandAndQuadraticCurvesKeepTheirControlPoints)
{
    // Page 100 high. S reflects the previous second control point; Q becomes a cubic with handles at 2/3.
    auto doc =
        svg(R"(<path id="c" d="M0 0 C10 0 20 10 20 20 S30 40 40 40"/><path id="q" d="M0 0 Q10 10 20 0 T40 0"/>)");
    const Art& c = *doc->get(doc->findByName("c"));
    ASSERT_EQ(c.segments.size(), 3u);
    // The second anchor's in handle is the C segment's second control point (20, 10), which is
    // y_doc 90.
    EXPECT_EQ(c.segments[1].in.x, 20);
    EXPECT_EQ(c.segments[1].in.y, 90);
    EXPECT_EQ(c.segments[1].out.x, 20); // reflection of (20,10) about (20,20): (20,30), y_doc 70
    EXPECT_EQ(c.segments[1].out.y, 70);
    // The anchor where S joins the first curve is smooth; the start of the path is a corner.
    EXPECT_EQ(c.segments[1].corner, 0);
    EXPECT_EQ(c.segments[0].corner, 1);

    const Art& q = *doc->get(doc->findByName("q"));
    ASSERT_EQ(q.segments.size(), 3u);
    // Q runs from (0, 0) with control (10, 10) to (20, 0). The first cubic handle is (0, 0) plus
    // 2/3 of (10, 10), that is (20/3, 20/3). The second is (20, 0) plus 2/3 of (-10, 10), which
    // puts it at x 40/3.
    EXPECT_NEAR(q.segments[0].out.x, 20.0 / 3, 1e-12);
    EXPECT_NEAR(q.segments[0].out.y, 100 - 20.0 / 3, 1e-12);
    EXPECT_NEAR(q.segments[1].in.x, 40.0 / 3, 1e-12);
    // T reflects the control point (10,10) about (20,0) to (30,-10): the out handle points down on screen.
    EXPECT_NEAR(q.segments[1].out.x, 20 + 20.0 / 3, 1e-12);
    EXPECT_NEAR(q.segments[1].out.y, 100 + 20.0 / 3, 1e-12);
    EXPECT_EQ(q.segments[1].corner, 0);
}

TEST(SvgFormat, RoundedRectangleHasEightAnchorsWithTangentHandles)
{
    // rx 10 with no ry rounds each corner with radius 10 both ways. The rectangle runs from y_svg
    // 10 to 50, which is y_doc 90 down to 50.
    auto doc = svg(R"(<rect x="10" y="10" width="60" height="40" rx="10"/>)");
    const Art& a = onlyPath(*doc);
    ASSERT_EQ(a.segments.size(), 8u);
    EXPECT_TRUE(a.closed);
    // The corner around the centre (20, 80) doc lies on its circle; straight sides have retracted ends.
    for (std::size_t i = 0; i < 8; ++i) {
        const CCPathSegment& s = a.segments[i];
        bool inOut = s.in.x != s.anchor.x || s.in.y != s.anchor.y;
        bool outOut = s.out.x != s.anchor.x || s.out.y != s.anchor.y;
        EXPECT_NE(inOut, outOut) << "each anchor joins one straight side and one arc, anchor " << i;
        EXPECT_EQ(s.corner, 1);
    }
    // Collects the extremes of the anchors' y values; the straight sides keep anchors at y_doc 50
    // and 90.
    double lo = 1e9, hi = -1e9;
    for (const CCPathSegment& s : a.segments)
        lo = std::min(lo, s.anchor.y), hi = std::max(hi, s.anchor.y);
    EXPECT_EQ(lo, 50);
    EXPECT_EQ(hi, 90);
}

TEST(SvgFormat, LayersStylesGroupsAndCompounds)
{
    const char* text = R"~(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" width="200" height="100">
  <defs><clipPath id="cp"><rect id="mask" width="50" height="50"/></clipPath></defs>
  <path id="stray" d="M0 0 L1 1"/>
  <g inkscape:groupmode="layer" inkscape:label="Bottom" sodipodi:insensitive="true" style="fill:#00ff00">
    <g id="g" clip-path="url(#cp)" stroke="red" stroke-width="2">
      <path id="a" d="M0 0 L10 0 L10 10 Z" style="stroke: blue ; stroke-width:4"/>
      <path id="b" transform="scale(3)" d="M0 0 L10 0" fill="none" style="display:none"/>
    </g>
  </g>
  <g inkscape:groupmode="layer" id="top" style="display:none">
    <path id="donut" fill-rule="evenodd" d="M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z"/>
    <text>ignored</text>
  </g>
</svg>)~";
    auto doc = SvgFormat::read(text, "l.svg");
    // Layers are listed top first, so the last layer group in the file comes first. The stray path
    // outside any layer goes into a new layer named "Layer 1" at the bottom. A layer without a
    // label takes its id as its name.
    ASSERT_EQ(doc->layers().size(), 3u);
    const Layer &top = doc->layers()[0], &bottom = doc->layers()[1], &stray = doc->layers()[2];
    EXPECT_EQ(top.name, "top");
    EXPECT_FALSE(top.visible);
    EXPECT_EQ(bottom.name, "Bottom");
    EXPECT_FALSE(bottom.editable);
    EXPECT_EQ(stray.name, "Layer 1");
    EXPECT_EQ(doc->children(stray.group).size(), 1u);

    const Art& g = *doc->get(doc->findByName("g"));
    EXPECT_TRUE(g.clipped);
    std::vector<ObjectId> kids = doc->children(g.id);
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(doc->get(kids[0])->name, "mask") << "the clipping path goes on top";
    EXPECT_EQ(doc->get(kids[1])->name, "b");

    const Art& a = *doc->get(doc->findByName("a"));
    EXPECT_EQ(a.style.fill, (Rgb{0, 1, 0})) << "fill inherited from the layer";
    EXPECT_EQ(a.style.stroke, (Rgb{0, 0, 1})) << "style wins over the inherited attribute";
    EXPECT_EQ(a.style.strokeWidth, 4);
    // Width 2 inherited from the group, times the element's scale(3), gives 6.
    const Art& b = *doc->get(doc->findByName("b"));
    EXPECT_FALSE(b.style.fill.has_value());
    EXPECT_EQ(b.style.stroke, (Rgb{1, 0, 0}));
    EXPECT_EQ(b.style.strokeWidth, 6) << "stroke width scales with the element's transform";
    EXPECT_EQ(b.attrs & kCCArtHidden, kCCArtHidden);

    // Two subpaths make a compound path with two child paths, and fill-rule evenodd lands on the
    // children.
    const Art& donut = *doc->get(doc->findByName("donut"));
    EXPECT_EQ(donut.type, kCCCompoundPathArt);
    ASSERT_EQ(doc->children(donut.id).size(), 2u);
    EXPECT_TRUE(doc->get(doc->children(donut.id)[0])->style.evenOdd);
    // Text is kept as an object of its own that no tool edits, above the donut as in the file.
    std::vector<ObjectId> topKids = doc->children(top.group);
    ASSERT_EQ(topKids.size(), 2u);
    EXPECT_EQ(doc->get(topKids[0])->type, kCCTextFrameArt);
    EXPECT_EQ(doc->get(topKids[1])->name, "donut");
}

TEST(SvgFormat, RoundTripKeepsGeometryToPrintedPrecisionAndEveryAttribute)
{
    TempDir dir;
    auto doc = richDocument(false);
    // SVG colours have 8 bits per component, and path data has no place for the handles before the first
    // and after the last anchor of an open path.
    doc->walk([&](const Art& a) {
        if (a.type != kCCPathArt || a.segments.empty())
            return true;
        Art& e = *doc->edit(a.id);
        // The channels 0.2, 0.4 and 1 are 51, 102 and 255 out of 255, so they survive #rrggbb
        // exactly.
        if (e.style.fill)
            e.style.fill = Rgb{0.2, 0.4, 1};
        if (!e.closed) {
            e.segments.front().in = e.segments.front().anchor;
            e.segments.back().out = e.segments.back().anchor;
        }
        return true;
    });
    DocumentFile::save(*doc, dir / "doc.svg");
    auto back = DocumentFile::load(dir / "doc.svg");
    // y is written as height - y: reading it back costs at most a rounding of the page height's order.
    expectSameDocument(*doc, *back, 1e-15 * 2000);
    // And the file reads as SVG to others: layers, hidden and locked marks, absolute path data.
    std::string text = readFile(dir / "doc.svg");
    for (const char* part : {R"(inkscape:groupmode="layer")", R"(inkscape:label="Locked" sodipodi:insensitive="true")",
                             R"(inkscape:label="Hidden" style="display:none")", R"~(clip-path="url(#clip-clip1)")~",
                             R"(data-selection="0 1 2 3 4 0 1")"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find(" c "), std::string::npos);
}

// ------------------------------------------------------------------ SVG: real logos

TEST(SvgFormat, LogosLoadAndSurviveBothFormats)
{
    // Looks first in a shared corpus directory, then beside the source tree, and skips the test
    // when neither exists.
    fs::path corpus = "/work/shared/corpus/simple-icons";
    if (!fs::exists(corpus))
        corpus = fs::path(CURVICRAFT_SOURCE_DIR) / "../shared/corpus/simple-icons";
    if (!fs::exists(corpus))
        GTEST_SKIP() << "no logo corpus on this machine";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(corpus))
        if (e.path().extension() == ".svg")
            files.push_back(e.path());
    // Sorting fixes which files are chosen, since directory order is unspecified.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 50u);
    TempDir dir;
    // Picks fifty files spread evenly: with 120 files, step 2 takes files 0, 2, ..., 98.
    std::size_t step = files.size() / 50, anchors = 0;
    for (std::size_t i = 0; i < 50; ++i) {
        const fs::path& file = files[i * step];
        SCOPED_TRACE(file.filename().string());
        auto doc = DocumentFile::load(file);
        // The logos are drawn inside their 24 x 24 view box; a wrong flip or scale would leave it.
        doc->walk([&](const Art& a) {
            for (const CCPathSegment& s : a.segments) {
                ++anchors;
                EXPECT_TRUE(s.anchor.x > -0.5 && s.anchor.x < 24.5 && s.anchor.y > -0.5 && s.anchor.y < 24.5)
                    << s.anchor.x << ", " << s.anchor.y;
            }
            return true;
        });
        DocumentFile::save(*doc, dir / "logo.svg");
        // The SVG round trip allows a relative error of 1e-14; the JSON round trip after it must
        // be exact.
        expectSameDocument(*doc, *DocumentFile::load(dir / "logo.svg"), 1e-14);
        DocumentFile::save(*doc, dir / "logo.json");
        expectSameDocument(*doc, *DocumentFile::load(dir / "logo.json"));
    }
    // More than 2000 anchors checked across the fifty files keeps the sample from being trivially
    // small.
    EXPECT_GT(anchors, 2000u);
}

// ------------------------------------------------------------------ SVG: bad files

TEST(SvgFormat, BadFilesAreRefusedNamingTheFileAndPlace)
{
    auto wrap = [](const std::string& body, const std::string& root = R"(width="10" height="10")") {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">\n" + body + "\n</svg>";
    };
    const std::vector<BadFile> cases = {
        {"malformed XML", "<svg>\n  <g>\n</svg>", {"bad.svg:3:", "XML error"}},
        {"not svg", "<html/>", {"not an SVG document"}},
        {"path data", wrap(R"(<path id="p3" d="M0 0 L 1"/>)"), {"bad.svg:2:", "id=\"p3\"", "unparsable path data"}},
        {"no id", wrap(R"(<g><path d="M0 0 X 1"/></g>)"), {"bad.svg:2:", "(element 3)", "unparsable"}},
        {"nan", wrap(R"(<rect x="nan" width="1" height="1"/>)"), {"bad.svg:2:", "expected a length"}},
        {"huge", wrap(R"(<path d="M0 0 L 1e16 0"/>)"), {"bad.svg:2:", "1e+16", "1e15"}},
        {"overflow", wrap(R"(<path d="M0 0 L 1e999 0"/>)"), {"bad.svg:2:"}},
        {"huge transform",
         wrap(R"~(<path transform="scale(1e300)" d="M0 0 L 1e10 0"/>)~"),
         {"bad.svg:2:", "coordinate"}},
        {"page units", wrap("", R"(width="10em" height="10")"), {"bad.svg:1:", "unknown units \"em\""}},
        {"length units", wrap(R"(<circle r="2ex"/>)"), {"unknown units \"ex\""}},
        {"document units", wrap("", R"(width="10" data-units="furlong")"), {"unknown units \"furlong\""}},
        {"view box", wrap("", R"(viewBox="0 0 0 10")"), {"viewBox"}},
        {"transform", wrap(R"~(<path transform="spin(3)" d="M0 0 L1 1"/>)~"), {"unparsable transform"}},
        {"too many anchors", wrap("<polyline points=\"" + manyAnchors(32768, false) + "\"/>"), {"bad.svg:2:", "32767"}},
    };
    // "(element 3)" counts elements from the root: svg, g, path. In "huge transform", 1e10 scaled
    // by 1e300 leaves the double range, so the refusal names a coordinate. In "view box", the box
    // has zero width.
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SvgFormat::read(c.text, "bad.svg");
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            std::string msg = e.what();
            EXPECT_EQ(msg.rfind("bad.svg", 0), 0u) << msg;
            for (const std::string& part : c.expected)
                EXPECT_NE(msg.find(part), std::string::npos) << msg << "\n  lacks: " << part;
        }
    }
    // One anchor below the limit is read without error.
    EXPECT_NO_THROW(SvgFormat::read(wrap("<polyline points=\"" + manyAnchors(32767, false) + "\"/>"), "ok.svg"));
}

// ------------------------------------------------------------------ damaged files

// Damaged copies of valid files either load, and then survive a save and a load unchanged, or are refused
// with a FileError; nothing else escapes the readers.
TEST(DocumentFile, DamagedFilesLoadOrAreRefusedCleanly)
{
    TempDir dir;
    auto doc = richDocument(false, 7);
    DocumentFile::save(*doc, dir / "seed.json");
    DocumentFile::save(*doc, dir / "seed.svg");
    std::mt19937_64 rng(99);
    // Damage is drawn from characters that matter to both grammars, so the edits often stay close
    // to valid syntax.
    const std::string alphabet = "{}[]<>\"',:;/ 0123456789.-+eEMLCZzAaHhVvSsQqTtnul#()=";
    for (const char* seed : {"seed.json", "seed.svg"}) {
        const std::string original = readFile(dir / seed);
        int loaded = 0;
        for (int round = 0; round < 300; ++round) {
            std::string text = original;
            // Makes one to four edits per copy: overwrite one character, erase one to eight, or
            // insert one.
            int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                std::size_t at = rng() % text.size();
                switch (rng() % 3) {
                case 0:
                    text[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    text.erase(at, 1 + rng() % 8);
                    break;
                default:
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
                }
            }
            // DocumentFile chooses the format from the extension, so the damaged copy keeps the
            // extension of its seed.
            fs::path file = dir / (std::string("damaged") + fs::path(seed).extension().string());
            writeFile(file, text);
            try {
                auto back = DocumentFile::load(file);
                ++loaded;
                fs::path again = dir / (std::string("again") + fs::path(seed).extension().string());
                DocumentFile::save(*back, again);
                // A file that loads must save and load again to the same document: exactly for
                // JSON, within a relative 1e-12 for SVG.
                expectSameDocument(*back, *DocumentFile::load(again),
                                   fs::path(seed).extension() == ".svg" ? 1e-12 : -1);
            } catch (const FileError& e) {
                // A refusal must start with the damaged file's full path.
                EXPECT_EQ(std::string(e.what()).rfind(file.string(), 0), 0u) << e.what();
            }
            // FAIL returns from the test and prints the damaged text of the first failing round,
            // so that round can be reproduced.
            if (::testing::Test::HasFailure())
                FAIL() << "damaged text:\n" << text;
        }
        EXPECT_GT(loaded, 0) << seed << ": some damage (in a number, a name) leaves a readable file";
    }
}

// ------------------------------------------------------------------ saving

TEST(DocumentFile, FailedSaveLeavesTheExistingFileUntouched)
{
    TempDir dir;
    Document good;
    addPath(good, good.layer(good.addLayer("L"))->group, "p", {{{1, 2}, {1, 2}, {1, 2}, 1}}, false);
    for (const char* name : {"doc.json", "doc.svg"}) {
        SCOPED_TRACE(name);
        DocumentFile::save(good, dir / name);
        std::string before = readFile(dir / name);

        struct Bad {
            const char* why;
            std::function<void(Document&)> spoil;
            const char* expected;
        };
        // Each spoil makes a document that the writers must refuse. 32768 anchors is one over the
        // limit.
        const std::vector<Bad> spoils = {
            {"nan", [](Document& d) { d.edit(d.findByName("p"))->segments[0].out.x = std::nan(""); },
             "path \"p\": anchor 0"},
            {"infinite", [](Document& d) { d.edit(d.findByName("p"))->segments[0].in.y = -INFINITY; }, "path \"p\""},
            {"too many anchors",
             [](Document& d) {
                 Art& a = *d.edit(d.findByName("p"));
                 a.segments.assign(32768, a.segments[0]);
                 a.selection.assign(32768, 0);
             },
             "32768 anchors"},
            {"units", [](Document& d) { d.units = "ft"; }, "unknown units"},
        };
        for (const Bad& b : spoils) {
            SCOPED_TRACE(b.why);
            // Builds a fresh document for each spoil from a copy of the good path's segments, so
            // one spoil cannot carry into the next.
            Document bad;
            ObjectId layer = bad.layer(bad.addLayer("L"))->group;
            addPath(bad, layer, "p", good.get(good.findByName("p"))->segments, false);
            b.spoil(bad);
            try {
                DocumentFile::save(bad, dir / name);
                ADD_FAILURE() << "saved";
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find((dir / name).string()), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(b.expected), std::string::npos) << e.what();
            }
            // A refused save must leave the earlier file byte for byte as it was.
            EXPECT_EQ(readFile(dir / name), before);
        }
    }
    // A target that cannot be replaced: the directory stays, no temporary file is left behind.
    fs::create_directory(dir / "taken.json");
    EXPECT_THROW(DocumentFile::save(good, dir / "taken.json"), FileError);
    EXPECT_TRUE(fs::is_directory(dir / "taken.json"));
    // A missing parent directory and an unknown extension are refused as well.
    EXPECT_THROW(DocumentFile::save(good, dir / "missing" / "doc.json"), FileError);
    EXPECT_THROW(DocumentFile::save(good, dir / "doc.pdf"), FileError);
    // Exactly three entries shows that no temporary or partial file stayed behind after the
    // refusals.
    std::size_t entries = std::distance(fs::directory_iterator(dir.path), fs::directory_iterator());
    EXPECT_EQ(entries, 3u) << "doc.json, doc.svg and taken.json only";
}

// ------------------------------------------------------------------ session scripts

TEST(Session, SplitsWordsLikeTheScriptLanguage)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"  select  a\tb  ", {"select", "a", "b"}},
        {"tool \"Round Fillet tool\" # a comment", {"tool", "Round Fillet tool"}},
        {R"(panel E "<a>\"x\" \\ \n</a>")", {"panel", "E", R"(<a>"x" \ \n</a>)"}},
        {R"(say "" "#not a comment")", {"say", "", "#not a comment"}},
        {"open my\" \"file.json", {"open", "my file.json"}},
        {"# only a comment", {}},
        {"new 10 20\r", {"new", "10", "20"}},
    };
    // Words split on spaces and tabs. Double quotes group words and join with text on either side,
    // as in my" "file.json. # starts a comment only outside quotes. Inside quotes, a backslash
    // keeps the next quote or backslash, while \n stays as two characters. A trailing carriage
    // return is dropped.
    for (const Case& c : cases)
        EXPECT_EQ(splitScriptLine(c.line), c.words) << c.line;
    // An unclosed quote, and a backslash that escapes the closing quote and so leaves the quote
    // open, both throw ScriptError.
    EXPECT_THROW(splitScriptLine(R"(tool "unterminated)"), ScriptError);
    EXPECT_THROW(splitScriptLine(R"(tool "ends in escape\")"), ScriptError);
}

struct SessionRun {
    int status;
    std::string out, err;
};

// Runs a script on a fresh host with captured streams. script names the file that relative paths
// and error messages refer to.
SessionRun runScript(const std::string& text, const fs::path& script)
{
    Host host;
    std::ostringstream out, err;
    Session session(host, out, err);
    int status = session.run(text, script);
    return {status, out.str(), err.str()};
}

TEST(Session, ScriptErrorsStopWithFileLineAndStatus2)
{
    TempDir dir;
    writeFile(dir / "locked.json",
              jsonDoc(R"({ "type": "path", "id": "p", "locked": true, "segments": [ { "anchor": [0, 0] } ] },
        { "type": "path", "id": "q", "segments": [ { "anchor": [0, 0] }, { "anchor": [1, 0] } ] },
        { "type": "group", "id": "g", "children": [] })"));
    struct Case {
        const char* name;
        std::string script;
        std::string message; // after "FILE:LINE: "
        int line;
    };
    const std::vector<Case> cases = {
        {"unknown command", "new\nfrobnicate 3", "unknown command \"frobnicate\"", 2},
        {"too many words", "new 1 2 3", "usage: new [WIDTH HEIGHT]", 1},
        {"one size", "new 5", "give both WIDTH and HEIGHT", 1},
        {"bad number", "new 10 abc", "height \"abc\" is not a number", 1},
        {"not finite", "new inf 10", "width \"inf\" is not a number", 1},
        {"no document", "# nothing open yet\n\nselect all", "no document is open", 3},
        {"quote", "new\nopen \"locked.json", "unterminated quote", 2},
        {"missing file", "open absent.json", "absent.json: cannot open", 1},
        {"bad file", "open script.play", "unknown kind of document", 1},
        {"unknown id", "open locked.json\nselect q nobody", "no object has the id \"nobody\"", 2},
        {"locked", "open locked.json\nselect p", "cannot select \"p\": it is locked", 2},
        {"anchor count", "open locked.json\nanchors q 1", "\"q\" has 2 anchors, 1 selection states given", 2},
        {"anchor state", "open locked.json\nanchors q 1 5", "selection state \"5\" is not one of 0 1 2 3 4", 2},
        {"anchors of group", "open locked.json\nanchors g 1", "\"g\" is a group, not a path", 2},
        {"save nowhere", "new\nsave missing/out.json", "cannot write", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRun r = runScript(c.script, dir / "script.play");
        EXPECT_EQ(r.status, Session::kScriptError);
        std::string prefix = (dir / "script.play").string() + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Commands before the error ran, the ones after it did not.
    SessionRun r = runScript("new 10 20\nprint\nbogus\nprint", dir / "script.play");
    EXPECT_EQ(r.out, "document 10 x 20 pt\nlayer \"Layer 1\"\n");
}

TEST(Session, StartsThePluginBeforeTheFirstCommandAndShutsItDownAfterTheLast)
{
    // The test plug-in reports every message it receives on the debugger channel.
    for (const char* script : {"new 5 5\nprint\n", "new 5 5\nprint\nnope\nprint\n"}) {
        HostOptions options;
        options.pluginsDir = CURVICRAFT_TEST_PLUGINS_DIR;
        Host host(options);
        ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
        std::ostringstream out, err;
        Session session(host, out, err);
        session.run(script, "s.play");
        EXPECT_EQ(out.str(), "debug SP Interface / Startup result=0\n"
                             "document 5 x 5 pt\nlayer \"Layer 1\"\n"
                             "debug SP Interface / Shutdown\n")
            << script;
    }
}

TEST(Session, SelectsAsAUserClicksAndSavesBesideTheScript)
{
    TempDir dir;
    writeFile(dir / "in.json", jsonDoc(R"(
        { "type": "path", "id": "a", "segments": [ { "anchor": [0, 0] }, { "anchor": [1, 0] }, { "anchor": [1, 1] } ] },
        { "type": "group", "id": "g", "children": [
            { "type": "path", "id": "free", "segments": [ { "anchor": [0, 0] } ] },
            { "type": "path", "id": "fixed", "locked": true, "segments": [ { "anchor": [0, 0] } ] } ] },
        { "type": "path", "id": "gone", "hidden": true, "segments": [ { "anchor": [0, 0] } ] })"));
    // select all skips the locked and the hidden path, and group g is selected through its free
    // child. "anchors a 0 4 3" gives one state per anchor of a. Both saves land beside the script.
    SessionRun r =
        runScript("open in.json\nselect all\nsave all.json\nselect a\nanchors a 0 4 3\nsave out.svg\n", dir / "s.play");
    ASSERT_EQ(r.status, 0) << r.err;
    auto all = DocumentFile::load(dir / "all.json");
    EXPECT_EQ(all->get(all->findByName("a"))->attrs, kCCArtSelected | kCCArtFullySelected);
    EXPECT_EQ(all->get(all->findByName("free"))->attrs, kCCArtSelected | kCCArtFullySelected);
    EXPECT_EQ(all->get(all->findByName("fixed"))->attrs, kCCArtLocked) << "locked objects stay unselected";
    EXPECT_EQ(all->get(all->findByName("gone"))->attrs, kCCArtHidden);
    EXPECT_EQ(all->get(all->findByName("g"))->attrs & kCCArtSelected, kCCArtSelected);

    auto out = DocumentFile::load(dir / "out.svg");
    const Art& a = *out->get(out->findByName("a"));
    EXPECT_EQ(a.selection, (std::vector<std::int16_t>{0, 4, 3}));
    EXPECT_EQ(a.attrs, kCCArtSelected) << "partly selected anchors: selected, not wholly";
    EXPECT_EQ(out->get(out->findByName("free"))->attrs, 0) << "select replaces the selection";
}

TEST(Cli, InfoPrintsTheTreeAndExitStatusesTellFailures)
{
    TempDir dir;
    writeFile(dir / "bad.json", "{ nope");
    writeFile(dir / "err.play", "new\nnope\n");
    // Runs the command line through the shell with both outputs redirected to files. A process
    // that did not exit normally reports -1.
    auto run = [&](const std::string& args) {
        std::string cmd = std::string(CURVICRAFT_CLI_PATH) + " " + args + " >" + (dir / "out").string() + " 2>" +
                          (dir / "err").string();
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    // info prints one line per object, indented two spaces per level, and marks locked layers.
    EXPECT_EQ(run("info " + (fs::path(CURVICRAFT_SOURCE_DIR) / "examples/hello.json").string()), 0);
    EXPECT_EQ(readFile(dir / "out"), "document 400 x 300 pt\n"
                                     "layer \"Drawing\"\n"
                                     "  group badge\n"
                                     "    path stem open 2 anchors\n"
                                     "    path triangle closed 3 anchors\n"
                                     "  path card closed 8 anchors\n"
                                     "layer \"Background\" locked\n"
                                     "  path frame closed 4 anchors\n");
    // Exit status 1 means a file could not be read or a script is missing; 2 means an error inside
    // a script.
    EXPECT_EQ(run("info " + (dir / "bad.json").string()), 1);
    EXPECT_NE(readFile(dir / "err").find((dir / "bad.json").string() + ":1:"), std::string::npos)
        << readFile(dir / "err");
    EXPECT_EQ(run("play " + (dir / "absent.play").string()), 1);
    EXPECT_EQ(run("play " + (dir / "err.play").string()), 2);
    EXPECT_EQ(readFile(dir / "err").rfind((dir / "err.play").string() + ":2: unknown command", 0), 0u)
        << readFile(dir / "err");
}

} // namespace

TEST(DocumentFile, FilesChooseTheLayerNewArtGoesTo)
{
    // SVG: the editor's view settings name it; no setting leaves the topmost layer current.
    const std::string svg = R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" width="200" height="100">
  <sodipodi:namedview id="view" inkscape:current-layer="low"/>
  <g inkscape:groupmode="layer" id="low" inkscape:label="Low"><path d="M0 0 L1 1"/></g>
  <g inkscape:groupmode="layer" id="high" inkscape:label="High"/>
</svg>)~";
    // The named view's current-layer attribute refers to the layer by its id, "low", not by its
    // label.
    auto doc = SvgFormat::read(svg, "current.svg");
    ASSERT_NE(doc->layer(doc->currentLayer()), nullptr);
    EXPECT_EQ(doc->layer(doc->currentLayer())->name, "Low");
    std::string plain = svg;
    // Cuts from the named view line up to the first layer's <g, leaving no view settings. The
    // topmost layer is then the last one in the file, "High".
    plain.erase(plain.find("  <sodipodi:namedview"), plain.find("<g") - plain.find("  <sodipodi:namedview"));
    auto plainDoc = SvgFormat::read(plain, "plain.svg");
    ASSERT_NE(plainDoc->layer(plainDoc->currentLayer()), nullptr);
    EXPECT_EQ(plainDoc->layer(plainDoc->currentLayer())->name, "High");

    // JSON: "current": true, written back only for a layer other than the topmost.
    const std::string json = R"~({ "format": "curvicraft-document", "version": 1, "units": "pt", "width": 10, "height": 10,
  "layers": [ { "name": "Back", "current": true, "art": [] }, { "name": "Front", "art": [] } ] })~";
    auto fromJson = JsonFormat::read(json, "current.json");
    EXPECT_EQ(fromJson->layer(fromJson->currentLayer())->name, "Back");
    // The writer keeps "current" because Back is not the topmost layer. layers().front() is the
    // topmost layer, and making it current drops the key.
    const std::string written = JsonFormat::write(*fromJson, "again.json");
    EXPECT_NE(written.find("\"current\""), std::string::npos);
    auto back = JsonFormat::read(written, "again.json");
    EXPECT_EQ(back->layer(back->currentLayer())->name, "Back");
    back->setCurrentLayer(back->layers().front().id);
    EXPECT_EQ(JsonFormat::write(*back, "top.json").find("\"current\""), std::string::npos);
}
