// Pictures as files: the format an extension names, a drawing encoded as PNG, SVG or PDF, the folder made.
#include "render/Render_p.h"

#include "io/FileError.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cctype>
#include <new>
#include <system_error>

namespace minihost::render {

PictureFormat pictureFormatOf(const std::filesystem::path& file)
{
    const std::string ext = file.extension().string();
    std::string lower = ext;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == ".png")
        return PictureFormat::Png;
    if (lower == ".svg")
        return PictureFormat::Svg;
    if (lower == ".pdf")
        return PictureFormat::Pdf;
    if (ext.empty())
        throw FileError(file.string() +
                        ": cannot tell what picture to write without an extension; use .png, .svg or .pdf");
    throw FileError(file.string() + ": cannot write " + ext + " pictures; use .png, .svg or .pdf");
}

namespace detail {

namespace {

// cairo hands a file over in pieces; they are gathered in memory so that the file is written in one go.
// No exception may cross cairo: a failure to grow the buffer is reported as cairo's own.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

void check(cairo_status_t status)
{
    if (status == CAIRO_STATUS_NO_MEMORY)
        throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS)
        throw RenderError(std::string("cannot make the picture (") + cairo_status_to_string(status) + ")");
}

} // namespace

std::string encodePicture(PictureFormat format, double width, double height, const std::function<void(cairo_t*)>& draw)
{
    std::string bytes; // outlives the surface, which writes into it until it is destroyed
    Surface surface;
    switch (format) {
    case PictureFormat::Png:
        surface = newSurface(wholePixels(width), wholePixels(height));
        break;
    case PictureFormat::Svg:
        surface.reset(cairo_svg_surface_create_for_stream(appendBytes, &bytes, width, height));
        // Sizes in CSS pixels: the SVG shows at the size the PNG has in pixels.
        cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
        break;
    case PictureFormat::Pdf:
        surface.reset(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height));
        break;
    }
    check(cairo_surface_status(surface.get()));
    {
        Context cr(cairo_create(surface.get()));
        draw(cr.get());
        check(cairo_status(cr.get()));
    }
    if (format == PictureFormat::Png) {
        cairo_surface_flush(surface.get());
        check(cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes));
    } else {
        cairo_surface_finish(surface.get()); // writes the rest of the file
        check(cairo_surface_status(surface.get()));
    }
    return bytes;
}

void makeFolderFor(const std::filesystem::path& file)
{
    const std::filesystem::path dir = file.parent_path();
    std::error_code ec;
    if (dir.empty() || std::filesystem::is_directory(dir, ec))
        return;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir))
        throw FileError(file.string() + ": cannot make the folder " + dir.string() + ": " +
                        (ec ? ec.message() : std::string("not a folder")) + "; nothing was written");
}

} // namespace detail

} // namespace minihost::render
