// What the picture writers share: cairo handles that follow scope, image surfaces and pictures, and the
// encoding of a drawing as the bytes of a PNG, SVG or PDF file.
#pragma once

#include "render/Render.h"

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace minihost::render::detail {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// An ARGB image surface; throws std::bad_alloc when cairo has no memory for it.
Surface newSurface(int width, int height);
Picture fromSurface(cairo_surface_t* s);

// Paints a picture with its top left at (x, y), `scale` pixels of the page a pixel of the picture.
void paintPicture(cairo_t* cr, const Picture& p, double x, double y, double scale = 1);

// Whole pixels for a side of `size` pixels: rounded up, at least one.
int wholePixels(double size);

// The bytes of a file in `format` whose page is width x height pixels (points in a PDF, CSS pixels in an
// SVG), `draw` painted on it. A PNG page is rounded up to whole pixels and starts transparent; vector pages
// keep their exact size, and what is drawn as paths stays paths. Throws std::bad_alloc when cairo runs out
// of memory and RenderError when it cannot draw; exceptions from `draw` pass through.
std::string encodePicture(PictureFormat format, double width, double height, const std::function<void(cairo_t*)>& draw);

// Makes the folder of `file` when it is missing. Throws FileError "FILE: cannot make the folder DIR: reason".
void makeFolderFor(const std::filesystem::path& file);

} // namespace minihost::render::detail
