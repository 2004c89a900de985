// Pictures of documents: the page as a host shows it, drawn with cairo into an image, or into SVG and PDF
// files as vectors.
//
// Document coordinates are y-up with the page from (0, 0) to (width, height); a picture shows the page the
// right way up, pixel (col, row) covering document point (col / scale, height - row / scale). Paths are
// filled and stroked as styled (even-odd where set), anti-aliased, over a white page. Hidden objects and
// objects on hidden layers are not drawn; guides are thin cyan lines whatever their style. With
// showSelection, the selection is drawn as an editor shows it: selected paths outlined with their anchors,
// anchors in state 1 filled, the others hollow, and the handles of every selected anchor.
#pragma once

#include "Document.h"
#include "Host.h"
#include "io/FileError.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace minihost::render {

// A picture that cannot be made, written or read.
class RenderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// An image of 8-bit premultiplied ARGB pixels in native words, one row after another.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    Rgba at(int col, int row) const; // transparent black outside the picture
};

// Largest picture side in pixels; a larger scale or width is refused rather than allocating gigabytes.
inline constexpr int kMaxSide = 16384;

struct RenderOptions {
    double scale = 1; // pixels per point
    int width = 0;    // when positive, the picture's width in pixels (the scale follows from it)
    bool showSelection = false;
};

// What the annotators drew in the last redraw, in view pixels, and the view they drew in.
struct ViewDrawing {
    std::vector<Host::DrawOp> ops;
    CCRealPoint viewOrigin{0, 0}; // document point at the view's top left
    double zoom = 1;
};

// The picture's scale for a document: options.scale, or the one that gives options.width pixels.
// Throws RenderError for a scale that is not positive and finite or a picture larger than kMaxSide.
double pictureScale(const Document& doc, const RenderOptions& options);

Picture renderDocument(const Document& doc, const RenderOptions& options, const ViewDrawing* overlay = nullptr);

// The host's current document as the editor shows it: selection marks and the annotators' last drawing.
Picture renderHostView(Host& host, RenderOptions options);

// A picture of SVG text as it is, drawn by librsvg over a white page: the drawing's intrinsic size at one
// pixel per CSS pixel (96 an inch), times options.scale, or scaled to options.width pixels keeping its
// proportions. A side in percent or not given follows the viewBox; without a viewBox such a side is the
// host's default page, as when the host opens the file. Nothing outside the text is read (other files, the
// network). librsvg runs in a child process, so that its running out of memory, crashing on a hostile file
// or taking more than two minutes is an error rather than the end of this process.
// options.showSelection is ignored: SVG text has no selection. Throws RenderError naming `name` for text
// librsvg cannot read or draw, a drawing without size, or a picture larger than kMaxSide.
Picture renderSvg(std::string_view svg, const std::string& name, const RenderOptions& options);

// Rows of before and after pictures side by side, captioned, on a light gray sheet.
Picture beforeAfterSheet(const std::vector<std::pair<Picture, Picture>>& rows);
// Whether beforeAfterSheet can make a sheet of these rows (no side larger than kMaxSide).
bool sheetFits(const std::vector<std::pair<Picture, Picture>>& rows);

// Writes the picture to the file as it is named, its folder not made. Throws RenderError naming the file.
void writePng(const Picture& picture, const std::filesystem::path& file);
Picture readPng(const std::filesystem::path& file);

// The formats pictures are written in: PNG pixels, or SVG and PDF vectors, where paths stay paths (pictures
// placed on a page, such as a sheet's, are embedded as images).
enum class PictureFormat { Png, Svg, Pdf };

// The format a file's extension names, in any case: .png, .svg or .pdf. Throws FileError
// "FILE: cannot write .EXT pictures; use .png, .svg or .pdf" for any other extension or none.
PictureFormat pictureFormatOf(const std::filesystem::path& file);

// Writes a picture of the document to `file` in the format its extension names. A PNG is renderDocument's
// picture; an SVG or PDF is the same drawing as vectors, on a page of as many CSS pixels (SVG) or points
// (PDF) as the PNG has pixels. The file's folder is made when missing, and the file is written through a
// temporary file beside it: a failed write leaves nothing, and an existing file as it was. Throws
// FileError naming the file for an extension or a file that cannot be written, RenderError for a picture
// that cannot be drawn (see pictureScale).
void writeDocumentPicture(const Document& doc, const RenderOptions& options, const std::filesystem::path& file);

// The same for SVG text drawn by librsvg, as renderSvg draws it (in a child process, at the same size).
// Throws RenderError naming `name` for text that cannot be drawn.
void writeSvgPicture(std::string_view svg, const std::string& name, const RenderOptions& options,
                     const std::filesystem::path& file);

} // namespace minihost::render
