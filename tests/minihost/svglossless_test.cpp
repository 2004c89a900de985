// SVG files come back as they went in: only what a tool or the filter changed is written anew, in the
// element's own coordinates; everything else keeps its bytes. Units, closing of subpaths whose ends meet,
// and hostile files, seen through the reader, the writer and the `curvicraft` command.
#include "Document.h"
#include "TestFiles.h"
#include "io/DocumentFile.h"
#include "io/SvgFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace minihost;
using namespace testfiles;

namespace {

// Everything a drawing may hold that the model does not: it must survive byte for byte.
const char* const kRich = R"~(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!-- made by hand -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
  <!ENTITY ns_svg "http://www.w3.org/2000/svg">
]>
<svg xmlns="&ns_svg;" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:foo="urn:foo"
     width='16px' height="16px" viewBox="0 0 24 24" preserveAspectRatio="xMinYMin meet" class="icon" data-x="1">
  <title>An icon &amp; its &#233;dition</title>
  <desc>desc</desc>
  <metadata><foo:meta foo:a="b"><foo:deep><foo:deeper/></foo:deep></foo:meta></metadata>
  <style type="text/css"><![CDATA[ .a { fill: red } ]]></style>
  <defs>
    <linearGradient id="lg"><stop offset="0" stop-color="rgba(10, 20, 30, 0.5)"/></linearGradient>
    <symbol id="sym" viewBox="0 0 2 2"><path d="M0 0 L2 2"/></symbol>
    <mask id="m"><rect width="24" height="24" fill="white"/></mask>
    <filter id="f"><feGaussianBlur stdDeviation="1"/></filter>
  </defs>
  <?pi some processing instruction?>
  <g id="layer" transform="translate(2 3) scale(0.5)" opacity="0.5" aria-label="group">
    <path id="edit" class="a" data-role="x" d="M0,0 L20,0 L20,20 L0,20 Z" fill="url(#lg) #fff"
          stroke-dasharray="1 2" stroke-linecap="round" style="stroke:currentColor;color:hsl(120, 50%, 50%)"/>
    <rect id="box" x="1" y="1" width="4" height="4" rx="0" class="b" mask="url(#m)"><title>box</title></rect>
    <text x="1" y="20" font-family="serif">Text<tspan dx="1">span</tspan></text>
    <use xlink:href="#sym" x="5" y="5" width="2" height="2"/>
    <image href="data:image/png;base64,AAAA" width="1" height="1"/>
    <circle id="dot" cx="12" cy="12" r="2" filter="url(#f)" fill="rebeccapurple"/>
  </g>
  <foo:thing foo:x="1"><path d="M0 0 L1 1"/></foo:thing>
</svg>
<!-- trailing comment -->
)~";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

const Art& named(const Document& doc, const std::string& name)
{
    ObjectId id = doc.findByName(name);
    EXPECT_NE(id, 0u) << name;
    return *doc.get(id);
}

// Every path anchor and handle of two documents, bit for bit, in walk order.
void expectSameGeometry(const Document& a, const Document& b)
{
    std::vector<CCPathSegment> sa, sb;
    std::vector<int> ca, cb;
    auto gather = [](const Document& d, std::vector<CCPathSegment>& s, std::vector<int>& c) {
        d.walk([&](const Art& x) {
            c.push_back(x.type * 2 + (x.closed ? 1 : 0));
            s.insert(s.end(), x.segments.begin(), x.segments.end());
            return true;
        });
    };
    gather(a, sa, ca);
    gather(b, sb, cb);
    ASSERT_EQ(ca, cb);
    ASSERT_EQ(sa.size(), sb.size());
    for (std::size_t i = 0; i < sa.size(); ++i)
        for (auto [p, q] : {std::pair{sa[i].anchor, sb[i].anchor}, std::pair{sa[i].in, sb[i].in},
                            std::pair{sa[i].out, sb[i].out}}) {
            EXPECT_EQ(p.x, q.x) << "segment " << i;
            EXPECT_EQ(p.y, q.y) << "segment " << i;
        }
}

struct Cli {
    int status;
    std::string out, err;
};

Cli runCli(const std::string& args)
{
    TempDir dir("cli");
    std::string cmd = std::string(CURVICRAFT_CLI_PATH) + " " + args + " >" + (dir / "out").string() + " 2>" +
                      (dir / "err").string();
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile(dir / "out"), readFile(dir / "err")};
}

std::string quote(const fs::path& p)
{
    return std::string("'").append(p.string()).append("'");
}

} // namespace

TEST(SvgLossless, AnUntouchedDocumentIsWrittenByteForByte)
{
    auto doc = SvgFormat::read(kRich, "rich.svg");
    EXPECT_EQ(SvgFormat::write(*doc, "rich.svg"), kRich);
    // What the model does not hold is there as objects tools skip, in paint order.
    const Art& layer = named(*doc, "layer");
    std::vector<std::int16_t> types;
    for (ObjectId c : doc->children(layer.id))
        types.push_back(doc->get(c)->type);
    EXPECT_EQ(types, (std::vector<std::int16_t>{kCCPathArt, kCCRasterArt, kCCSymbolArt, kCCTextFrameArt, kCCPathArt,
                                                kCCPathArt}));
    // A 16px icon of 24 user units: a unit is two thirds of a pixel, and the model's point is the unit.
    EXPECT_EQ(doc->width, 24);
    EXPECT_NEAR(doc->pxPerUnit, 16.0 / 24, 1e-15);
    // Colours of every CSS form are read for pictures of the model.
    EXPECT_EQ(named(*doc, "dot").style.fill, (Rgb{0x66 / 255.0, 0x33 / 255.0, 0x99 / 255.0}));
    const Rgb& stroke = *named(*doc, "edit").style.stroke;
    EXPECT_NEAR(stroke.g, 0.75, 1e-12) << "currentColor is the element's color, hsl(120, 50%, 50%)";
}

TEST(SvgLossless, AnEditedPathGetsNewDataInItsOwnCoordinatesAndNothingElseChanges)
{
    auto doc = SvgFormat::read(kRich, "rich.svg");
    // Move the third anchor of the path one document unit right and up: inside translate(2 3) scale(0.5)
    // and the y flip that is 2 user units right and 2 up in the path's own coordinates.
    Art& p = *doc->edit(doc->findByName("edit"));
    p.segments[2].anchor.x += 1;
    p.segments[2].in = p.segments[2].out = p.segments[2].anchor;
    p.segments[2].anchor.y += 1;
    p.segments[2].in = p.segments[2].out = p.segments[2].anchor;
    std::string out = SvgFormat::write(*doc, "rich.svg");
    EXPECT_EQ(out, replaced(kRich, R"(d="M0,0 L20,0 L20,20 L0,20 Z")", R"(d="M 0 0 L 20 0 L 22 18 L 0 20 Z")"));
    expectSameGeometry(*doc, *SvgFormat::read(out, "again.svg"));
}

TEST(SvgLossless, AChangedShapeBecomesAPathKeepingItsAttributes)
{
    auto doc = SvgFormat::read(kRich, "rich.svg");
    Art& box = *doc->edit(doc->findByName("box"));
    box.segments[0].anchor.x -= 0.5; // x 1 -> 0 in the rectangle's coordinates
    box.segments[0].in = box.segments[0].out = box.segments[0].anchor;
    std::string out = SvgFormat::write(*doc, "rich.svg");
    EXPECT_NE(out.find(R"~(<path id="box" class="b" mask="url(#m)" d="M 0 1 L 5 1 L 5 5 L 1 5 Z"><title>box</title></path>)~"),
              std::string::npos)
        << out;
    expectSameGeometry(*doc, *SvgFormat::read(out, "again.svg"));
}

TEST(SvgLossless, DeletedArtLeavesAndNewArtArrivesAtItsPaintPlace)
{
    auto doc = SvgFormat::read(kRich, "rich.svg");
    ASSERT_TRUE(doc->dispose(doc->findByName("dot")));
    // A copy of the edited path, painted just above it: written right after it, in the group's coordinates.
    ObjectId copy = doc->duplicate(doc->findByName("edit"), kCCPlaceAbove, doc->findByName("edit"));
    doc->edit(copy)->name = "copy";
    doc->edit(copy)->segments[1].anchor.x += 3;
    std::string out = SvgFormat::write(*doc, "rich.svg");
    EXPECT_EQ(out.find("id=\"dot\""), std::string::npos);
    auto editAt = out.find("id=\"edit\""), copyAt = out.find("id=\"copy\""), boxAt = out.find("id=\"box\"");
    ASSERT_NE(copyAt, std::string::npos) << out;
    EXPECT_LT(editAt, copyAt);
    EXPECT_LT(copyAt, boxAt);
    auto back = SvgFormat::read(out, "again.svg");
    expectSameGeometry(*doc, *back);
    EXPECT_EQ(named(*back, "copy").segments[1].anchor.x, named(*doc, "copy").segments[1].anchor.x);
}

TEST(SvgLossless, HostileFilesAreRefusedNamingTheFileAndPlace)
{
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 20000; ++i)
        deep += "<g>";
    for (int i = 0; i < 20000; ++i)
        deep += "</g>";
    deep += "</svg>";
    struct Case {
        const char* name;
        std::string text;
        std::string expect;
    };
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
    const std::vector<Case> cases = {
        {"deep groups", deep, "nested more than"},
        {"bad UTF-8", head + "<title>\xC3\x28</title></svg>", "h.svg:2:8: XML error: invalid UTF-8"},
        {"overlong UTF-8", head + "<title>\xC0\xAF</title></svg>", "invalid UTF-8"},
        {"control byte", head + "<title>a\x01</title></svg>", "h.svg:2:9: XML error: control character 1"},
        {"bad char reference", head + "<title>&#0;</title></svg>", "bad character reference &#0;"},
        {"surrogate reference", head + "<title>&#xD800;</title></svg>", "bad character reference"},
        {"undefined entity", head + "<title>&nope;</title></svg>", "undefined entity &nope;"},
        {"bare ampersand", head + "<title>a & b</title></svg>", "must start a reference"},
        {"two roots", head + "</svg><svg/>", "h.svg:2:7: XML error: a second root element"},
        {"text after root", head + "</svg>junk", "text after the root element"},
        {"unclosed", head + "<g>", "h.svg:2:1: XML error: <g> is not closed"},
        {"mismatched", head + "<g></a></svg>", "</a> does not close <g>"},
        {"duplicate attribute", head + "<g id=\"a\" id=\"b\"/></svg>", "the attribute id is given twice"},
        {"nan viewBox", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 nan 1\"/>", "viewBox"},
        {"huge width", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e300\"/>", "width"},
        {"UTF-16", std::string("\xFF\xFE<\0s\0", 6), "UTF-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SvgFormat::read(c.text, "h.svg");
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            std::string msg = e.what();
            EXPECT_EQ(msg.rfind("h.svg:", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
    }
    // Depth inside what the model does not hold is no problem: it is only kept.
    std::string deepMeta = head + "<metadata>";
    for (int i = 0; i < 100000; ++i)
        deepMeta += "<x>";
    for (int i = 0; i < 100000; ++i)
        deepMeta += "</x>";
    deepMeta += "</metadata><path d=\"M0 0 L1 1\"/></svg>";
    auto doc = SvgFormat::read(deepMeta, "meta.svg");
    EXPECT_EQ(SvgFormat::write(*doc, "meta.svg"), deepMeta);
}

TEST(SvgLossless, RoundKeepsFilesAndUnitsAndRoundsCornersWhereEndsMeet)
{
    TempDir dir;
    // A 16px icon of 24 units: a square drawn closed by its last anchor but without Z, and a rectangle.
    const std::string icon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16px" height="16px" viewBox="0 0 24 24">
  <!-- keep me -->
  <text x="1" y="1">label</text>
  <path id="sq" d="M2 2 H22 V22 H2 V2" fill="#123456" opacity=".5"/>
  <rect id="r" x="14" y="14" width="8" height="8" class="c"/>
</svg>
)";
    writeFile(dir / "icon.svg", icon);

    // Nothing to round (lengths 0): the file comes back byte for byte, open path and all.
    Cli none = runCli("round --convex 0 --concave 0 -o " + quote(dir / "none.svg") + " " + quote(dir / "icon.svg"));
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(readFile(dir / "none.svg"), icon);

    // 1 mm on a page where a unit is 2/3 px: 96 / 25.4 * 1.5 = 5.6693 units.
    Cli r = runCli("round --convex 1mm --concave 0 -o " + quote(dir / "out.svg") + " " + quote(dir / "icon.svg"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("8 corners rounded"), std::string::npos) << r.out;
    std::string out = readFile(dir / "out.svg");
    for (const char* kept : {R"(width="16px" height="16px" viewBox="0 0 24 24")", "<!-- keep me -->",
                             R"(<text x="1" y="1">label</text>)", R"(fill="#123456" opacity=".5")",
                             R"(<path id="r" class="c" d=")"})
        EXPECT_NE(out.find(kept), std::string::npos) << kept << "\n" << out;
    auto doc = DocumentFile::load(dir / "out.svg");
    const Art& sq = named(*doc, "sq");
    EXPECT_TRUE(sq.closed);
    ASSERT_EQ(sq.segments.size(), 8u) << "all four corners rounded, the one where the ends meet too";
    // The first cut on the top side lies one radius from the corner at (2, 2).
    double radius = 96 / 25.4 * 1.5;
    double best = 1e9;
    for (const CCPathSegment& s : sq.segments)
        if (s.anchor.y == 24 - 2.0)
            best = std::min(best, std::fabs(s.anchor.x - 2 - radius));
    EXPECT_LT(best, 1e-9);

    // --keep-open: the corner where the ends meet stays sharp and the path open.
    Cli k = runCli("round --keep-open --convex 1 --concave 0 -o " + quote(dir / "open.svg") + " " +
                   quote(dir / "icon.svg"));
    ASSERT_EQ(k.status, 0) << k.err;
    auto openDoc = DocumentFile::load(dir / "open.svg");
    EXPECT_FALSE(named(*openDoc, "sq").closed);
}

TEST(SvgLossless, CommandsRefuseHostileFilesWithoutOutput)
{
    TempDir dir;
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 20000; ++i)
        deep += "<g>";
    deep += "<path d=\"M0 0 L1 1\"/>";
    for (int i = 0; i < 20000; ++i)
        deep += "</g>";
    deep += "</svg>";
    writeFile(dir / "deep.svg", deep);
    writeFile(dir / "bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>\xFF</title></svg>");
    for (const char* file : {"deep.svg", "bad.svg"}) {
        SCOPED_TRACE(file);
        for (const std::string& cmd : {"round --convex 1 -o " + quote(dir / "o.svg") + " " + quote(dir / file),
                                       "render -o " + quote(dir / "o.png") + " " + quote(dir / file),
                                       "info " + quote(dir / file)}) {
            Cli r = runCli(cmd);
            EXPECT_EQ(r.status, 1) << cmd;
            EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        }
        EXPECT_FALSE(fs::exists(dir / "o.svg"));
        EXPECT_FALSE(fs::exists(dir / "o.png"));
    }
}

TEST(SvgLossless, ANestedViewportPlacesItsContentAndEditsGoBackInItsUnits)
{
    const std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <svg x="50" y="50" width="50" height="50" viewBox="0 0 10 10"><rect id="inner" width="10" height="5"/></svg>
</svg>)";
    auto doc = SvgFormat::read(text, "nested.svg");
    const Art& inner = named(*doc, "inner");
    // The 10 x 5 rectangle fills the top half of the inner viewport, which sits at (50, 50) 50 wide.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const CCPathSegment& s : inner.segments) {
        minX = std::min(minX, s.anchor.x), maxX = std::max(maxX, s.anchor.x);
        minY = std::min(minY, s.anchor.y), maxY = std::max(maxY, s.anchor.y);
    }
    EXPECT_EQ(minX, 50);
    EXPECT_EQ(maxX, 100);
    EXPECT_EQ(maxY, 50); // y up: the top of the viewport is 100 - 50
    EXPECT_EQ(minY, 25);
    Art& e = *doc->edit(inner.id);
    e.segments[0].anchor.x += 5; // one inner unit: the viewport is 5 document units to each of its own
    e.segments[0].in = e.segments[0].out = e.segments[0].anchor;
    std::string out = SvgFormat::write(*doc, "nested.svg");
    EXPECT_NE(out.find(R"(<path id="inner" d="M 1 0 L 10 0 L 10 5 L 0 5 Z"/>)"), std::string::npos) << out;
}
