/*
 * Lays out before/after comparison sheets and writes them one page at a time. The constructor sets
 * the page count from the announced number of rows and checks that the target folder can be
 * written. add and skip both go through push, which buffers rows and calls writePage every
 * kRowsPerPage rows, and finish flushes the rest. writePage sizes each page from its own rows,
 * draws captions, labels and scaled pictures with cairo, encodes the page in the format the
 * extension names, and records each file written.
 */
#include "render/CompareSheets.h"

#include "io/FileBytes.h"
#include "render/Render_p.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace minihost::render {

namespace {

constexpr int kMargin = 16;
constexpr int kCaption = 20;   // the line of "before" and "after"
constexpr int kLabel = 16;     // a row's label line
constexpr int kMinColumn = 96; // room for the captions and the page number beside tiny pictures

// With every cell at kMaxCell, 20 rows need 16 + 20 + 20 × (16 + 640 + 16) = 13476 pixels of
// height, so a full page never asks for an over-size surface.
static_assert(kMargin + kCaption + int(CompareSheets::kRowsPerPage) * (kLabel + CompareSheets::kMaxCell + kMargin) <=
                  kMaxSide,
              "a full page of the largest rows fits a picture");
static_assert(3 * kMargin + 2 * CompareSheets::kMaxCell <= kMaxSide, "a row of the largest pictures fits a picture");

// How a picture sits on the sheet: scaled down to fit kMaxCell a side, never up.
struct Cell {
    double scale = 1;
    int width = 0, height = 0;
};

Cell cellOf(const Picture& p)
{
    if (p.width <= 0 || p.height <= 0)
        return {};
    // The smaller ratio keeps the proportions, and 1.0 stops small pictures from growing: 1280 ×
    // 640 gets ratios 0.5 and 1, so it is drawn 640 × 320.
    const double scale =
        std::min({1.0, double(CompareSheets::kMaxCell) / p.width, double(CompareSheets::kMaxCell) / p.height});
    return {scale, detail::wholePixels(p.width * scale), detail::wholePixels(p.height * scale)};
}

// The text with each byte that is not part of valid UTF-8 replaced by '?': cairo refuses such text, and
// file names need not be UTF-8.
std::string validUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // n is the length the lead byte announces. A continuation byte, or 0xf8 and above, gives 0
        // and always becomes '?'.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // A sequence cut off by the end of the text is rejected, and so are 0xc0 and 0xc1, which
        // can only start overlong forms.
        bool ok = n > 0 && i + n <= text.size() && !(n == 2 && c < 0xc2);
        for (std::size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (ok && n == 3) { // no overlong forms, no surrogates
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);
        }
        if (ok && n == 4) { // no overlong forms, nothing past U+10FFFF
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            ok = !(c == 0xf0 && c1 < 0x90) && c <= 0xf4 && !(c == 0xf4 && c1 >= 0x90);
        }
        if (ok) {
            out.append(text, i, n);
            i += n;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

void setFont(cairo_t* cr, cairo_font_weight_t weight, double size)
{
    // cairo's own built-in font keeps sheets alike on every machine and leaves fontconfig out.
    cairo_select_font_face(cr, "@cairo:sans-serif", CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_set_font_size(cr, size);
}

} // namespace

// The page count rounds up and is at least 1: 0 rows give one empty page, 20 give 1, 41 give 3.
CompareSheets::CompareSheets(std::filesystem::path file, std::size_t rows)
    : file_(std::move(file)), format_(pictureFormatOf(file_)), rows_(rows),
      pages_(std::max<std::size_t>(1, (rows + kRowsPerPage - 1) / kRowsPerPage))
{
    std::error_code ec;
    if (std::filesystem::is_directory(file_, ec))
        throw FileError(file_.string() + ": is a folder; name a .png, .svg or .pdf file for the sheet");
    detail::makeFolderFor(file_);
    const std::filesystem::path dir = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        throw FileError(file_.string() + ": cannot write in the folder " + dir.string() + ": " + std::strerror(errno) +
                        "; nothing was written");
}

std::filesystem::path CompareSheets::pageFile(const std::filesystem::path& file, std::size_t page, std::size_t pages)
{
    if (pages <= 1)
        return file;
    std::string number = std::to_string(page);
    // Numbers are padded to the width of the page count: page 3 of 12 of sheet.png becomes
    // sheet-03.png.
    const std::size_t digits = std::to_string(pages).size();
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    std::string name = file.stem().string();
    name.append("-").append(number).append(file.extension().string());
    return file.parent_path() / name;
}

void CompareSheets::add(std::string label, Picture before, Picture after)
{
    push({std::move(label), {}, std::move(before), std::move(after)});
}

void CompareSheets::skip(std::string label, std::string note)
{
    push({std::move(label), std::move(note), {}, {}});
}

void CompareSheets::push(Row row)
{
    if (finished_)
        throw std::logic_error("a row after the sheet was finished");
    if (added_ >= rows_)
        throw std::logic_error("more rows than the sheet was made for");
    ++added_;
    pending_.push_back(std::move(row));
    if (pending_.size() == kRowsPerPage)
        writePage();
}

std::vector<std::filesystem::path> CompareSheets::finish()
{
    if (!finished_) {
        finished_ = true;
        // page_ is 0 only when no page was begun, so a sheet without rows still yields one empty
        // page. A sheet whose last page was just full writes nothing more.
        if (!pending_.empty() || page_ == 0)
            writePage();
    }
    return written_;
}

void CompareSheets::writePage()
{
    // The rows leave the sheet whatever happens to the page: a page that cannot be written is not retried.
    const std::vector<Row> rows = std::move(pending_);
    pending_.clear();
    // Pages are counted as begun, so a failed page still uses its number and the next rows go to
    // the following file.
    const std::size_t page = ++page_;
    const std::filesystem::path target = pageFile(file_, page, pages_);

    // The column is at least kMinColumn and widens to this page's widest scaled picture, so pages
    // may differ in width.
    int column = kMinColumn, height = kMargin + kCaption;
    for (const Row& r : rows) {
        const Cell b = cellOf(r.before), a = cellOf(r.after);
        column = std::max({column, b.width, a.width});
        height += kLabel + std::max(b.height, a.height) + kMargin;
    }
    const int width = 3 * kMargin + 2 * column;

    auto draw = [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        setFont(cr, CAIRO_FONT_WEIGHT_BOLD, 13);
        cairo_move_to(cr, kMargin, kMargin + 12);
        cairo_show_text(cr, "before");
        cairo_move_to(cr, 2 * kMargin + column, kMargin + 12);
        cairo_show_text(cr, "after");
        setFont(cr, CAIRO_FONT_WEIGHT_NORMAL, 11);
        if (pages_ > 1) {
            const std::string text = "page " + std::to_string(page) + " of " + std::to_string(pages_);
            cairo_text_extents_t extents{};
            cairo_text_extents(cr, text.c_str(), &extents);
            // The x_advance of the text at this font places the page number so that it ends
            // kMargin from the right edge.
            cairo_move_to(cr, width - kMargin - extents.x_advance, kMargin + 12);
            cairo_show_text(cr, text.c_str());
        }
        int y = kMargin + kCaption;
        for (const Row& r : rows) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            cairo_move_to(cr, kMargin, y + 12);
            cairo_show_text(cr,
                            validUtf8(r.note.empty() ? r.label : r.label + ": no pictures (" + r.note + ")").c_str());
            cairo_new_path(cr);
            y += kLabel;
            const Cell b = cellOf(r.before), a = cellOf(r.after);
            detail::paintPicture(cr, r.before, kMargin, y, b.scale);
            detail::paintPicture(cr, r.after, 2 * kMargin + column, y, a.scale);
            y += std::max(b.height, a.height) + kMargin;
        }
    };
    std::string bytes;
    try {
        bytes = detail::encodePicture(format_, width, height, draw);
    } catch (const RenderError& e) {
        throw FileError(target.string() + ": " + e.what() + "; nothing was written");
    }
    io::writeFileAtomically(target, bytes, "the sheet");
    written_.push_back(target);
}

} // namespace minihost::render
