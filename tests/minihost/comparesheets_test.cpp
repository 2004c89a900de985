// Before/after sheets written a page at a time: page files, their layout, and what is refused.
#include "render/CompareSheets.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using minihost::render::CompareSheets;
using minihost::render::Picture;
using minihost::render::readPng;
using minihost::render::Rgba;
using testfiles::TempDir;

// An opaque picture of one colour.
Picture solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Picture p;
    p.width = width;
    p.height = height;
    // Pixels are packed as 0xAARRGGBB with full alpha, so solid(.., 255, 0, 0) fills with
    // 0xffff0000.
    p.pixels.assign(static_cast<std::size_t>(width) * height,
                    0xff000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
    return p;
}

bool is(Rgba p, int r, int g, int b)
{
    return p.r == r && p.g == g && p.b == b;
}
bool gray(Rgba p)
{
    // The pictures in these tests are pure colours, so a pixel that passes this test can only be
    // the sheet's background.
    return p.r == p.g && p.g == p.b && p.r > 200 && p.r < 235;
} // the sheet's ground

std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Layout: 16-pixel margins, a 20-pixel caption line, and each row a 16-pixel label line above its pictures.
constexpr int kTop = 16 + 20;

// Three rows are announced, one of them skipped, so everything fits on one page written under the
// given name.
TEST(CompareSheets, FewRowsMakeOneSheetUnderTheGivenName)
{
    TempDir tmp;
    const fs::path sheet = tmp / "made" / "sheet.png"; // the folder is made
    CompareSheets sheets(sheet, 3);
    EXPECT_EQ(sheets.pages(), 1u);
    sheets.add("a.svg", solid(100, 50, 255, 0, 0), solid(100, 50, 0, 0, 255));
    sheets.skip("b\xff.svg", "out of memory"); // a name that is not UTF-8 is drawn all the same
    sheets.add("c.svg", solid(30, 200, 0, 255, 0), solid(30, 200, 0, 0, 0));
    EXPECT_EQ(sheets.finish(), std::vector<fs::path>{sheet});
    EXPECT_EQ(filesIn(tmp / "made"), std::set<std::string>{"sheet.png"});

    const Picture p = readPng(sheet);
    // Width is three margins plus two columns as wide as the widest picture: 48 + 200 = 248.
    ASSERT_EQ(p.width, 3 * 16 + 2 * 100);
    // A skipped row keeps its label line and margin but has no picture height: 16 + 16.
    ASSERT_EQ(p.height, kTop + (16 + 50 + 16) + (16 + 16) + (16 + 200 + 16));
    // after = 132 is the left edge of the second column. row1 = 36 + 16 = 52. row3 = 52 + 50 + 16
    // (row 1's picture and margin) + 32 (skipped row) + 16 (row 3's label) = 166.
    const int after = 2 * 16 + 100, row1 = kTop + 16, row3 = kTop + 82 + 32 + 16;
    struct Case {
        const char* what;
        int col, row, r, g, b;
    };
    for (const Case& c : {
             // Probing the first and last pixels of a picture shows that it is drawn whole and
             // unscaled.
             Case{"row 1 before, top left", 16, row1, 255, 0, 0},
             Case{"row 1 before, bottom right", 16 + 99, row1 + 49, 255, 0, 0},
             Case{"row 1 after", after + 50, row1 + 25, 0, 0, 255},
             Case{"row 3 before", 16 + 15, row3 + 199, 0, 255, 0},
             Case{"row 3 after", after + 29, row3, 0, 0, 0},
         }) {
        Rgba px = p.at(c.col, c.row);
        EXPECT_TRUE(is(px, c.r, c.g, c.b)) << c.what << ": " << int(px.r) << " " << int(px.g) << " " << int(px.b);
    }
    // Left margin, gap between the columns, the margin under row 1, and the unused width beside
    // the 30-wide green picture in its 100-wide column.
    for (auto [col, row] : {std::pair{15, row1}, {16 + 100, row1}, {16, row1 + 50}, {16 + 30, row3}})
        EXPECT_TRUE(gray(p.at(col, row))) << "beside the pictures at " << col << " " << row;
    // The labels are written in their lines: dark pixels above each row's pictures, none in the margins.
    auto darkIn = [&](int top, int bottom) {
        // Text is counted by red below 128, so the windows avoid the blue pictures, whose red is 0
        // and would count as dark.
        int n = 0;
        for (int row = top; row < bottom; ++row)
            for (int col = 0; col < p.width; ++col)
                n += p.at(col, row).r < 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT(darkIn(kTop, row1), 10) << "label of a.svg";
    // row1 + 66 is just past row 1's picture and margin, which is row 2's label line.
    EXPECT_GT(darkIn(row1 + 66, row1 + 82), 10) << "label and note of b.svg";
    EXPECT_EQ(darkIn(row1 + 50, row1 + 66), 0) << "margin below row 1";
}

// Many rows: pages of a bounded size, each written as soon as it is full, named after the sheet.
TEST(CompareSheets, ManyRowsArePagedAndEachPageIsWrittenWhenFull)
{
    TempDir tmp;
    const fs::path sheet = tmp / "sheet.png";
    // At 20 rows a page, 125 rows make six full pages and a seventh holding 5 rows.
    constexpr int kRows = 125;
    CompareSheets sheets(sheet, kRows);
    ASSERT_EQ(sheets.pages(), 7u);
    for (int i = 0; i < kRows; ++i) {
        // Each row tells itself apart by the red of its before picture.
        sheets.add("icon-" + std::to_string(i) + ".svg", solid(40, 30, std::uint8_t(i), 0, 0),
                   solid(40, 30, 0, 0, 200));
        // i == 19 is the twentieth row, the one that fills page 1.
        if (i == 19) {
            EXPECT_TRUE(fs::exists(tmp / "sheet-1.png")) << "the first page is written once full";
            EXPECT_FALSE(fs::exists(tmp / "sheet-2.png"));
        }
    }
    const std::vector<fs::path> files = sheets.finish();
    ASSERT_EQ(files.size(), 7u);
    EXPECT_FALSE(fs::exists(sheet)) << "a paged sheet has no file of its own name";
    EXPECT_EQ(filesIn(tmp.path).size(), 7u);
    for (std::size_t page = 0; page < files.size(); ++page) {
        EXPECT_EQ(files[page], tmp / ("sheet-" + std::to_string(page + 1) + ".png"));
        const Picture p = readPng(files[page]);
        const int rows = page < 6 ? 20 : 5;
        // Tiny pictures get columns wide enough for the captions.
        EXPECT_EQ(p.width, 3 * 16 + 2 * 96) << files[page];
        EXPECT_EQ(p.height, kTop + rows * (16 + 30 + 16)) << files[page];
        for (int r = 0; r < rows; ++r) {
            // Each row is 16 + 30 + 16 = 62 pixels high. top is the picture's top edge, and top +
            // 15 is its middle line.
            const int index = int(page) * 20 + r, top = kTop + r * 62 + 16;
            // The red channel equals the row's index, 0 to 124, and that value fits a byte.
            EXPECT_TRUE(is(p.at(16 + 20, top + 15), index, 0, 0)) << "row " << index;
            EXPECT_TRUE(is(p.at(2 * 16 + 96 + 20, top + 15), 0, 0, 200)) << "row " << index;
        }
    }
    // The page number in the caption line, right of "after": absent on a sheet of one page.
    auto captionInk = [](const Picture& p) {
        int n = 0;
        // The caption line spans rows 16 to 35. Columns from 40 pixels into the second column
        // onwards lie right of the "after" caption.
        for (int row = 16; row < 36; ++row)
            for (int col = 2 * 16 + 96 + 40; col < p.width; ++col)
                n += p.at(col, row).r < 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT(captionInk(readPng(files[0])), 10);
    CompareSheets single(tmp / "one" / "single.png", 1);
    single.add("x.svg", solid(40, 30, 0, 0, 0), solid(40, 30, 0, 0, 0));
    EXPECT_EQ(captionInk(readPng(single.finish().at(0))), 0);
}

TEST(CompareSheets, PageFileNames)
{
    struct Case {
        fs::path file;
        std::size_t page, pages;
        fs::path expected;
    };
    // The page number is zero-padded to the digit count of the page total (12 pages give "03").
    // Only the last extension is split off, and its case is kept. A single page keeps the plain
    // name.
    for (const Case& c : {
             Case{"sheet.png", 1, 1, "sheet.png"},
             Case{"out/sheet.png", 2, 7, "out/sheet-2.png"},
             Case{"out/sheet.PNG", 3, 12, "out/sheet-03.PNG"},
             Case{"s.v2.pdf", 7, 100, "s.v2-007.pdf"},
             Case{"s.svg", 100, 100, "s-100.svg"},
         })
        EXPECT_EQ(CompareSheets::pageFile(c.file, c.page, c.pages), c.expected) << c.file;
}

// Pictures too large for a row are drawn scaled down, whole; SVG and PDF sheets hold them as images.
TEST(CompareSheets, LargePicturesAreScaledDownAndVectorSheetsEmbedThem)
{
    TempDir tmp;
    {
        CompareSheets sheets(tmp / "wide.png", 1);
        sheets.add("wide.svg", solid(2000, 100, 255, 0, 0), solid(100, 3000, 0, 0, 255));
        sheets.finish();
        const Picture p = readPng(tmp / "wide.png");
        // Columns are capped at 640 pixels, and both pictures are scaled into that bound.
        ASSERT_EQ(p.width, 3 * 16 + 2 * 640);
        ASSERT_EQ(p.height, kTop + 16 + 640 + 16);
        const int top = kTop + 16, after = 2 * 16 + 640;
        // 2000 x 100 is scaled by 640/2000 = 0.32 to 640 x 32, so top + 16 is inside it and top +
        // 40 lies below it.
        EXPECT_TRUE(is(p.at(16 + 600, top + 16), 255, 0, 0)) << "2000 x 100 drawn 640 x 32";
        EXPECT_TRUE(gray(p.at(16 + 320, top + 40)));
        // 100 x 3000 is scaled by 640/3000 to about 21.3 wide, drawn 22 x 640, so after + 30 lies
        // beside it.
        EXPECT_TRUE(is(p.at(after + 10, top + 600), 0, 0, 255)) << "100 x 3000 drawn 22 x 640";
        EXPECT_TRUE(gray(p.at(after + 30, top + 320)));
    }
    // 25 rows make two pages. The upper-case .SVG extension is accepted and kept in the page
    // names.
    CompareSheets svg(tmp / "v" / "sheet.SVG", 25), pdf(tmp / "v" / "sheet.pdf", 2);
    for (int i = 0; i < 25; ++i)
        svg.add("a.svg", solid(40, 30, 255, 0, 0), solid(40, 30, 0, 0, 255));
    for (int i = 0; i < 2; ++i)
        pdf.add("a.svg", solid(40, 30, 255, 0, 0), solid(40, 30, 0, 0, 255));
    EXPECT_EQ(svg.finish(), (std::vector<fs::path>{tmp / "v" / "sheet-1.SVG", tmp / "v" / "sheet-2.SVG"}));
    EXPECT_EQ(pdf.finish(), std::vector<fs::path>{tmp / "v" / "sheet.pdf"});
    const std::string page = testfiles::readFile(tmp / "v" / "sheet-2.SVG");
    EXPECT_EQ(page.rfind("<?xml", 0), 0u);
    // The second SVG page holds the 5 leftover rows: kTop + 5 * 62 high, and 240 wide as in the
    // paged test.
    EXPECT_NE(page.find(R"(width="240px" height=")" + std::to_string(kTop + 5 * 62) + "px\""), std::string::npos)
        << page.substr(0, 300);
    EXPECT_NE(page.find("<image"), std::string::npos);
    const std::string doc = testfiles::readFile(tmp / "v" / "sheet.pdf");
    EXPECT_EQ(doc.rfind("%PDF-", 0), 0u);
    // Two rows fit on one page, so the PDF keeps its own name and its media box is 240 by kTop +
    // 124.
    EXPECT_NE(doc.find("/MediaBox [ 0 0 240 " + std::to_string(kTop + 2 * 62) + " ]"), std::string::npos);
}

// What cannot be written is refused when the sheets are made, before any row is drawn.
TEST(CompareSheets, SheetsThatCannotBeWrittenAreRefusedAtOnce)
{
    TempDir tmp;
    testfiles::writeFile(tmp / "file", "x");
    fs::create_directory(tmp / "folder.png");
    struct Case {
        fs::path file;
        std::string message;
    };
    for (const Case& c : {
             // Each message starts with the path; rfind(..., 0) == 0 tests only that prefix.
             Case{tmp / "new" / "sheet.jpg", ": cannot write .jpg pictures; use .png, .svg or .pdf"},
             Case{tmp / "sheet", ": cannot tell what picture to write without an extension"},
             Case{tmp / "file" / "sheet.png", ": cannot make the folder"},
             Case{tmp / "folder.png", ": is a folder"},
         }) {
        try {
            CompareSheets sheets(c.file, 3);
            ADD_FAILURE() << c.file << " accepted";
        } catch (const minihost::FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.file.string() + c.message, 0), 0u) << e.what();
        }
    }
    // The refused .jpg sheet's "new" folder was never created, so the check is done before
    // anything is made on disk.
    EXPECT_EQ(filesIn(tmp.path), (std::set<std::string>{"file", "folder.png"}));

    CompareSheets sheets(tmp / "s.png", 1);
    sheets.add("a", solid(4, 4, 0, 0, 0), solid(4, 4, 0, 0, 0));
    // A sheet made for one row throws on a second add() instead of growing.
    EXPECT_THROW(sheets.add("b", solid(4, 4, 0, 0, 0), solid(4, 4, 0, 0, 0)), std::logic_error)
        << "more rows than announced";
}

// A page that cannot be written names itself and leaves nothing behind; the pages after it are written.
TEST(CompareSheets, PageThatCannotBeWrittenLeavesNoPartialFile)
{
    TempDir tmp;
    fs::create_directory(tmp / "sheet-2.png"); // the page cannot replace a folder
    testfiles::writeFile(tmp / "sheet-3.png", "an old page");
    // 45 rows make pages of 20, 20 and 5, so page 2 is written during the 40th add (i == 39).
    CompareSheets sheets(tmp / "sheet.png", 45);
    for (int i = 0; i < 45; ++i) {
        auto add = [&] { sheets.add("a.svg", solid(10, 10, 255, 0, 0), solid(10, 10, 0, 0, 255)); };
        if (i == 39) {
            try {
                add();
                ADD_FAILURE() << "page 2 written over a folder";
            } catch (const minihost::FileError& e) {
                // The failing page throws out of add() itself, not out of finish(), and names its
                // own path.
                EXPECT_EQ(std::string(e.what()).rfind((tmp / "sheet-2.png").string() + ": cannot replace the sheet", 0),
                          0u)
                    << e.what();
            }
        } else {
            add();
        }
    }
    // The failed page is left out of the returned list, and page 3 is still written afterwards.
    EXPECT_EQ(sheets.finish(), (std::vector<fs::path>{tmp / "sheet-1.png", tmp / "sheet-3.png"}));
    EXPECT_EQ(filesIn(tmp.path), (std::set<std::string>{"sheet-1.png", "sheet-2.png", "sheet-3.png"}))
        << "no temporary file left";
    // The folder in page 2's place is left empty, so no partial or temporary picture was put
    // inside it.
    EXPECT_TRUE(fs::is_empty(tmp / "sheet-2.png"));
    EXPECT_EQ(readPng(tmp / "sheet-3.png").height, kTop + 5 * (16 + 10 + 16)) << "the old page replaced";
}

} // namespace
