// Pictures of .svg files as they are, drawn by librsvg: their size, their look, what is refused, and where a
// user meets them (`curvicraft render`, the before/after sheet of `curvicraft round --compare`).
#include "TestFiles.h"
#include "io/DocumentFile.h"
#include "render/Render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using minihost::render::Picture;
using minihost::render::RenderError;
using minihost::render::RenderOptions;
using minihost::render::Rgba;
using minihost::render::renderSvg;
using testfiles::readFile;
using testfiles::TempDir;
using testfiles::writeFile;

bool near(Rgba p, int r, int g, int b, int tol = 12)
{
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol && p.a == 255;
}
bool red(Rgba p) { return near(p, 255, 0, 0); }
bool white(Rgba p) { return near(p, 255, 255, 255, 0); }

std::string svg(const std::string& rootAttrs, const std::string& body)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )" + rootAttrs +
           ">" + body + "</svg>";
}

const std::string kRedSquare = R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)";

int cli(const std::string& args, const fs::path& errors)
{
    std::string cmd = std::string(CURVICRAFT_CLI_PATH) + " " + args + " >/dev/null 2>" + errors.string();
    return WEXITSTATUS(std::system(cmd.c_str()));
}

// The picture has the drawing's intrinsic size, a pixel per CSS pixel (96 an inch), and the drawing fills
// it: a red square of 10 user units at the origin covers `square` pixels.
TEST(SvgPicture, SizeIsTheIntrinsicSizeInCssPixels)
{
    struct Case {
        const char* what;
        std::string attrs;
        int width; // --width, 0 for none
        int w, h;
        double square;
    };
    const Case cases[] = {
        {"pixels", R"(width="200" height="100")", 0, 200, 100, 10},
        {"points", R"(width="72pt" height="36pt")", 0, 96, 48, 10},
        {"millimetres and inches with a viewBox", R"(width="25.4mm" height="1in" viewBox="0 0 40 40")", 0, 96, 96, 24},
        {"a viewBox drawn at the size given", R"(width="100pt" height="200pt" viewBox="0 0 40 80")", 0, 134, 267,
         33.33},
        {"a viewBox alone", R"(viewBox="0 0 40 20")", 0, 40, 20, 10},
        {"percentages follow the viewBox", R"(width="100%" height="50%" viewBox="0 0 40 20")", 0, 40, 20, 10},
        {"one side, the other from the viewBox", R"(width="80" viewBox="0 0 40 20")", 0, 80, 40, 20},
        {"no size at all: the host's default page", "", 0, 612, 792, 10},
        {"scaled to a width, proportions kept", R"(width="200" height="100")", 50, 50, 25, 2.5},
        {"scaled up", R"(viewBox="0 0 40 20")", 400, 400, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderOptions options;
        options.width = c.width;
        const Picture p = renderSvg(svg(c.attrs, kRedSquare), "t.svg", options);
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
        const int inside = static_cast<int>(c.square / 2), outside = static_cast<int>(c.square) + 2;
        EXPECT_TRUE(red(p.at(inside, inside))) << "inside the square at " << inside;
        EXPECT_TRUE(red(p.at(0, 0)));
        EXPECT_TRUE(white(p.at(outside, outside))) << "beyond the square at " << outside;
        EXPECT_TRUE(white(p.at(p.width - 1, p.height - 1))) << "the page is white and opaque";
    }
}

std::string deepGroups(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<g>";
    for (int i = 0; i < depth; ++i)
        s += "</g>";
    return s;
}

TEST(SvgPicture, UnreadableOrUndrawableTextIsRefusedNamingTheFile)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "cannot draw the SVG: the file is empty"},
        {"cut short", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10"><rect)", "cannot draw the SVG: XML parse error"},
        {"not SVG", "<html><body/></html>", "cannot draw the SVG"},
        {"no width", svg(R"(width="0" height="10")", kRedSquare), "has no size"},
        {"too large", svg(R"(width="20000" height="10")", kRedSquare), "larger than 16384 pixels"},
        {"nested deeper than the parser allows", svg(R"(width="10" height="10")", deepGroups(100000)),
         "cannot draw the SVG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            renderSvg(c.text, "dir/bad.svg", {});
            ADD_FAILURE() << "drawn";
        } catch (const RenderError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("dir/bad.svg: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

// An image given by another file, by absolute or relative name, stays undrawn: nothing but the text is
// read. An image inside the text is drawn.
TEST(SvgPicture, NothingOutsideTheTextIsRead)
{
    TempDir dir;
    Picture red20;
    red20.width = red20.height = 20;
    red20.pixels.assign(400, 0xffff0000u);
    minihost::render::writePng(red20, dir / "red.png");
    const std::string absolute = "file://" + (dir / "red.png").string();
    const Picture p = renderSvg(svg(R"(width="40" height="20")",
                                    R"(<image x="0" y="0" width="20" height="20" xlink:href=")" + absolute +
                                        R"("/><image x="20" y="0" width="20" height="20" href="red.png"/>)"),
                                (dir / "page.svg").string(), {});
    EXPECT_TRUE(white(p.at(10, 10)));
    EXPECT_TRUE(white(p.at(30, 10)));

    const std::string png = readFile(dir / "red.png");
    std::string base64;
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < png.size(); i += 3) {
        std::uint32_t v = std::uint8_t(png[i]) << 16;
        if (i + 1 < png.size())
            v |= std::uint8_t(png[i + 1]) << 8;
        if (i + 2 < png.size())
            v |= std::uint8_t(png[i + 2]);
        base64 += digits[v >> 18];
        base64 += digits[(v >> 12) & 63];
        base64 += i + 1 < png.size() ? digits[(v >> 6) & 63] : '=';
        base64 += i + 2 < png.size() ? digits[v & 63] : '=';
    }
    const Picture inline_ = renderSvg(
        svg(R"(width="40" height="20")", R"(<image x="0" y="0" width="20" height="20" href="data:image/png;base64,)" +
                                              base64 + R"("/>)"),
        "page.svg", {});
    EXPECT_TRUE(red(inline_.at(10, 10)));
}

// `render` draws an .svg file as it is: a half-transparent fill shows pink over the white page, which the
// host's model (no opacity) does not show. With --show-anchors the model draws it, with its selection.
TEST(SvgPicture, RenderCommandDrawsTheFileAsItIs)
{
    TempDir dir;
    writeFile(dir / "page.svg",
              svg(R"(width="200" height="100")",
                  R"(<rect id="r" x="10" y="10" width="50" height="50" fill="#ff0000" fill-opacity="0.5"/>)"));
    ASSERT_EQ(cli("render " + (dir / "page.svg").string() + " -o " + (dir / "page.png").string(), dir / "err"), 0)
        << readFile(dir / "err");
    const Picture p = minihost::render::readPng(dir / "page.png");
    EXPECT_EQ(p.width, 200);
    EXPECT_TRUE(near(p.at(30, 30), 255, 128, 128)) << int(p.at(30, 30).g);
    EXPECT_TRUE(white(p.at(100, 30)));

    ASSERT_EQ(cli("render " + (dir / "page.svg").string() + " --show-anchors -o " + (dir / "model.png").string(),
                  dir / "err"),
              0)
        << readFile(dir / "err");
    const Picture m = minihost::render::readPng(dir / "model.png");
    EXPECT_EQ(m.width, 200);
    EXPECT_FALSE(near(m.at(30, 30), 255, 128, 128)) << "the model's picture, not librsvg's";

    writeFile(dir / "bad.svg", "<svg");
    EXPECT_EQ(cli("render " + (dir / "bad.svg").string() + " -o " + (dir / "bad.png").string(), dir / "err"), 1);
    EXPECT_EQ(readFile(dir / "err").rfind("curvicraft render: " + (dir / "bad.svg").string() + ": cannot draw the SVG", 0), 0u)
        << readFile(dir / "err");
    EXPECT_FALSE(fs::exists(dir / "bad.png"));
}

// The sheet of `round --compare`: an .svg document is drawn before from its input file and after from the
// output file written, both by librsvg; a .json document from the host's model.
TEST(SvgPicture, CompareSheetDrawsSvgFilesAsTheyAre)
{
    TempDir dir;
    writeFile(dir / "page.svg", svg(R"(width="200" height="100")",
                                    R"(<rect x="10" y="10" width="80" height="80" fill="#ff0000" fill-opacity="0.5"/>)"));
    const std::string json = R"({ "format": "curvicraft-document", "version": 1, "width": 200, "height": 100,
        "layers": [ { "art": [ { "type": "path", "closed": true, "fill": "#0000ff", "segments": [
        { "anchor": [10, 10] }, { "anchor": [90, 10] }, { "anchor": [90, 90] }, { "anchor": [10, 90] } ] } ] } ] })";
    writeFile(dir / "page.json", json);
    ASSERT_EQ(cli("round " + (dir / "page.svg").string() + " " + (dir / "page.json").string() + " --out-dir " +
                      (dir / "out").string() + " --compare " + (dir / "sheet.png").string() + " --convex 20",
                  dir / "err"),
              0)
        << readFile(dir / "err");
    const Picture sheet = minihost::render::readPng(dir / "sheet.png");
    RenderOptions column;
    column.width = 320;
    const Picture beforeSvg = renderSvg(readFile(dir / "page.svg"), "page.svg", column);
    const Picture afterSvg = renderSvg(readFile(dir / "out" / "page.svg"), "out.svg", column);
    const Picture beforeJson =
        minihost::render::renderDocument(*minihost::DocumentFile::load(dir / "page.json"), column);
    ASSERT_EQ(beforeSvg.height, 160);
    // The first row's pictures start 52 pixels down (under the captions and the row's label), the before
    // column 16 pixels in and the after column at 352; the next row's a margin and a label further down.
    const int row1 = 52, row2 = row1 + 160 + 16 + 16;
    for (auto [x, y] : {std::pair{40, 40}, std::pair{20, 20}, std::pair{16, 16}, std::pair{150, 80}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_EQ(sheet.at(16 + x, row1 + y), beforeSvg.at(x, y));
        EXPECT_EQ(sheet.at(352 + x, row1 + y), afterSvg.at(x, y));
        EXPECT_EQ(sheet.at(16 + x, row2 + y), beforeJson.at(x, y));
    }
    EXPECT_TRUE(near(sheet.at(16 + 40, row1 + 40), 255, 128, 128)) << "librsvg's look, not the model's";
    EXPECT_FALSE(white(sheet.at(16 + 17, row1 + 17))) << "the square's corner before";
    EXPECT_TRUE(white(sheet.at(352 + 17, row1 + 17))) << "rounded off after";
    EXPECT_TRUE(near(sheet.at(16 + 40, row2 + 40), 0, 0, 255)) << "the .json document from the model";
}

} // namespace
