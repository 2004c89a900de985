// Before/after sheets of any number of documents, written a page at a time so that memory stays bounded.
//
// A page shows, on a light gray ground under the captions "before" and "after", one row a document: its label
// (the file name) above its two pictures side by side. A picture larger than kMaxCell on a side is drawn
// scaled down to fit; a page holds up to kRowsPerPage rows, so no page is larger than kMaxSide a side.
#pragma once

#include "render/Render.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace minihost::render {

class CompareSheets {
  public:
    static constexpr std::size_t kRowsPerPage = 20;
    static constexpr int kMaxCell = 640; // pixels a side of a picture on the sheet

    // `rows` is how many rows will be added or skipped in all. When they fit one page the sheet is `file`
    // itself; otherwise its pages are FILE-STEM-1.EXT, -2, ... beside it, numbered with as many digits as
    // the number of pages has (sheet-01.png ... sheet-12.png). The format follows the extension (.png, .svg
    // or .pdf, in any case; pictures on an SVG or PDF page are embedded images, the text is vectors).
    // Checks at once that the sheet can be written: its extension, its folder (made when missing) and that
    // files can be made there. Throws FileError naming the file otherwise; nothing is written then.
    CompareSheets(std::filesystem::path file, std::size_t rows);

    // Adds a document's row; the page is written as soon as it is full. Throws FileError naming the page
    // when it cannot be written (its rows are dropped; the next row starts the next page), std::bad_alloc
    // when out of memory, std::logic_error for more rows than announced or a row after finish().
    void add(std::string label, Picture before, Picture after);

    // A row without pictures (a document whose pictures failed): its label and the note instead.
    void skip(std::string label, std::string note);

    // Writes the last page (a page without rows when none came at all) and returns the files written, in
    // order. Throws as add does.
    std::vector<std::filesystem::path> finish();

    // The file of page `page` (from 1) of `pages`: `file` itself when there is one page.
    static std::filesystem::path pageFile(const std::filesystem::path& file, std::size_t page, std::size_t pages);

    std::size_t pages() const { return pages_; }

  private:
    struct Row {
        std::string label, note;
        Picture before, after;
    };

    void push(Row row);
    void writePage();

    std::filesystem::path file_;
    PictureFormat format_;
    std::size_t rows_, pages_;
    std::size_t added_ = 0, page_ = 0; // rows taken, pages begun
    bool finished_ = false;
    std::vector<Row> pending_;
    std::vector<std::filesystem::path> written_;
};

} // namespace minihost::render
