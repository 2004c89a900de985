/*
 * Draws documents, host views and SVG text into pictures and picture files with cairo. Painter
 * walks a document's layers and objects bottom up through a PageTransform from document points to
 * pixels, and can add selection marks; the host's own drawing can be laid on top. renderDocument
 * keeps the pixels, while writeDocumentPicture encodes the same drawing as PNG, SVG or PDF. SVG
 * text is drawn by librsvg in a forked child that reports back through a pipe under a time limit.
 * Pictures hold cairo's premultiplied 32-bit ARGB words; helpers copy them to and from surfaces,
 * build before/after sheets without row labels, and read and write PNG files.
 */
#include "render/Render.h"

#include "io/FileBytes.h"
#include "io/FormatCommon_p.h"
#include "render/Render_p.h"

#include <cairo.h>
#include <fcntl.h>
#include <librsvg/rsvg.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace minihost::render {

using detail::Context;
using detail::newSurface;
using detail::Surface;

namespace {

// Label text in cairo's built-in font, which has no degree sign (the angle labels end in one): the sign is
// drawn as a small ring where the font would have put it, so pictures still need no system fonts.
void showLabelText(cairo_t* cr, const std::string& text, double unit)
{
    static constexpr std::string_view kDegree = "\xC2\xB0";
    std::size_t from = 0;
    // Each pass shows the text up to the next kDegree and then draws the ring. When the text ends
    // with the sign, from equals the size, the last find fails and the loop stops after an empty
    // run.
    while (from <= text.size()) {
        const std::size_t at = text.find(kDegree, from);
        const std::string run = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!run.empty())
            cairo_show_text(cr, run.c_str());
        if (at == std::string::npos)
            break;
        // The ring is placed from the point where the run ended. With unit 1 its radius is 1.6 and
        // its centre is 2.6 to the right of that point and 6.5 above it; the text then continues
        // 6.2 to the right.
        double x = 0, y = 0;
        cairo_get_current_point(cr, &x, &y);
        const double r = 1.6 * unit;
        // A new sub-path keeps the arc from being joined to the current point by a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + unit + r, y - 6.5 * unit, r, 0, 2 * 3.141592653589793);
        // save and restore keep the ring's line width out of the caller's later strokes.
        cairo_save(cr);
        cairo_set_line_width(cr, 0.9 * unit);
        cairo_stroke(cr);
        cairo_restore(cr);
        // cairo_stroke clears the path and with it the current point, so the point after the ring
        // has to be set again.
        cairo_move_to(cr, x + 2 * unit + 2 * r + unit, y);
        from = at + kDegree.size();
    }
}

// Marks and guides keep these pixel sizes at any scale.
constexpr double kGuideWidth = 1;         // pixels
constexpr double kSelectionWidth = 1;     // pixels
constexpr double kAnchorSize = 5;         // pixels, side of an anchor square
constexpr double kHandleRadius = 2;       // pixels
constexpr Rgb kGuideColor{0, 1, 1};       // cyan
constexpr Rgb kSelectionColor{0.1, 0.35, 1};

void setColor(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

bool finitePoint(const CCRealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool finiteSegments(const Art& a)
{
    return std::all_of(a.segments.begin(), a.segments.end(), [](const CCPathSegment& s) {
        return finitePoint(s.anchor) && finitePoint(s.in) && finitePoint(s.out);
    });
}

// Far-off points are pinned this far outside the picture: cairo's fixed-point coordinates cannot hold more.
constexpr double kFarPixels = 1e6;

// Maps document points to picture pixels (y flipped).
struct PageTransform {
    double scale = 1, height = 0;
    // Clamping keeps huge or far-off coordinates within cairo's range by moving the point rather
    // than dropping it.
    double x(double docX) const { return std::clamp(docX * scale, -kFarPixels, kFarPixels); }
    // Document y grows upwards and picture y grows downwards. With height 792 and scale 2, docY 0
    // maps to 1584 and docY 792 maps to 0.
    double y(double docY) const { return std::clamp((height - docY) * scale, -kFarPixels, kFarPixels); }
};

class Painter {
  public:
    // The document is held by reference and the context as a plain pointer, and neither is
    // released here. drawDocument makes one Painter for a single page() call.
    Painter(const Document& doc, cairo_t* cr, PageTransform t, bool selection)
        : doc_(doc), cr_(cr), t_(t), selection_(selection)
    {
    }

    void page()
    {
        // Layers are listed top first; paint from the bottom one up.
        const auto& layers = doc_.layers();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if (it->visible)
                children(it->group);
        // Selection marks come after every layer, so they sit above all art.
        if (selection_)
            marks();
    }

  private:
    void children(ObjectId parent)
    {
        // Children are listed top first like layers, so the reverse walk paints each child over
        // the ones below it.
        std::vector<ObjectId> kids = doc_.children(parent); // top first
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            object(*it);
    }

    void addPath(const Art& a)
    {
        const auto& s = a.segments;
        // A path with any non-finite coordinate is skipped whole rather than drawn in part.
        if (s.empty() || !finiteSegments(a))
            return;
        cairo_move_to(cr_, t_.x(s[0].anchor.x), t_.y(s[0].anchor.y));
        // An open path of n segments has n − 1 curves. A closed path adds one more, from the last
        // anchor back to the first through the (i + 1) % n wrap. A single open segment adds only
        // the move_to.
        std::size_t n = s.size(), curves = a.closed ? n : n - 1;
        for (std::size_t i = 0; i < curves; ++i) {
            const CCPathSegment &from = s[i], &to = s[(i + 1) % n];
            // Each curve uses the out handle of its start and the in handle of its end as its
            // control points.
            cairo_curve_to(cr_, t_.x(from.out.x), t_.y(from.out.y), t_.x(to.in.x), t_.y(to.in.y), t_.x(to.anchor.x),
                           t_.y(to.anchor.y));
        }
        if (a.closed)
            cairo_close_path(cr_);
    }

    void paint(const PathStyle& style)
    {
        // Fill and stroke both preserve the path so the same path serves for both. The stroke goes
        // over the fill, and the path is cleared only at the end.
        if (style.fill) {
            setColor(cr_, *style.fill);
            cairo_set_fill_rule(cr_, style.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(cr_);
        }
        // The stroke width is in document units; it is scaled to pixels and capped at 1e6 like the
        // coordinates.
        if (style.stroke && std::isfinite(style.strokeWidth) && style.strokeWidth > 0) {
            setColor(cr_, *style.stroke);
            cairo_set_line_width(cr_, std::min(style.strokeWidth * t_.scale, 1e6));
            cairo_stroke_preserve(cr_);
        }
        cairo_new_path(cr_);
    }

    void guide(const Art& a)
    {
        // Guides are only outlined, at a fixed pixel width. The stroke consumes the current path.
        addPath(a);
        setColor(cr_, kGuideColor);
        cairo_set_line_width(cr_, kGuideWidth);
        cairo_stroke(cr_);
    }

    void object(ObjectId id)
    {
        const Art* a = doc_.get(id);
        if (!a || (a->attrs & kCCArtHidden))
            return;
        // A non-zero result stands in for the object. It goes through object() again, so it may be
        // any kind of art and is checked for being hidden like any other.
        if (ObjectId result = doc_.shownResult(*a)) { // live effects show what they made
            object(result);
            return;
        }
        switch (a->type) {
        case kCCPathArt:
            if (a->guide) {
                guide(*a);
            } else {
                addPath(*a);
                paint(a->style);
            }
            break;
        case kCCCompoundPathArt: {
            // One shape from all member paths, painted with the style they share.
            const PathStyle* style = nullptr;
            // Missing, hidden and non-path members are left out. Guide members are stroked on
            // their own as guides.
            for (ObjectId c : doc_.children(id)) {
                const Art* p = doc_.get(c);
                if (!p || p->type != kCCPathArt || (p->attrs & kCCArtHidden))
                    continue;
                if (p->guide) {
                    guide(*p);
                    continue;
                }
                addPath(*p);
                cairo_new_sub_path(cr_);
                // The compound takes the style of its first painted member; the styles of the
                // other members are not used.
                if (!style)
                    style = &p->style;
            }
            // With no painted member the path is cleared, so nothing is carried into the next
            // object.
            if (style)
                paint(*style);
            else
                cairo_new_path(cr_);
            break;
        }
        case kCCGroupArt:
            if (a->clipped)
                clippedGroup(id);
            else
                children(id);
            break;
        default:
            break; // text, placed and raster art have no geometry of their own here
        }
    }

    // A clipping group: its topmost path clips the rest and is not painted.
    void clippedGroup(ObjectId id)
    {
        // Children are listed top first, so the front child is the topmost and serves as the clip.
        std::vector<ObjectId> kids = doc_.children(id);
        const Art* clip = kids.empty() ? nullptr : doc_.get(kids.front());
        // Without a path on top, the group is drawn as an ordinary group.
        if (!clip || clip->type != kCCPathArt) {
            children(id);
            return;
        }
        // save and restore limit the clip to this group's members.
        cairo_save(cr_);
        addPath(*clip);
        cairo_clip(cr_);
        // Painting runs bottom up and stops before the front child, so the clip path itself is
        // never painted.
        for (auto it = kids.rbegin(); it + 1 != kids.rend(); ++it)
            object(*it);
        cairo_restore(cr_);
    }

    // The marks of each selected path are drawn in a few batches (outline and handle lines, handle ends,
    // filled anchors, hollow anchors) rather than several fills and strokes per anchor. Batching a whole
    // selection into one path is slower: cairo's rasteriser pays for the size of a path.
    struct Marks {
        std::vector<const Art*> paths;
        std::vector<std::pair<CCRealPoint, CCRealPoint>> handles; // anchor to handle end, in pixels
        std::vector<CCRealPoint> filled, hollow;                   // anchor squares' centres, in pixels
    };

    void gather(ObjectId parent, Marks& m)
    {
        // Visible selected paths with finite coordinates are collected. Anything else with
        // children is searched, so selected paths inside groups are found at any depth.
        for (ObjectId id : doc_.children(parent)) {
            const Art* a = doc_.get(id);
            if (!a || (a->attrs & kCCArtHidden))
                continue;
            if (a->type == kCCPathArt && (a->attrs & kCCArtSelected) && finiteSegments(*a))
                m.paths.push_back(a);
            else if (a->firstChild)
                gather(id, m);
        }
    }

    void gatherPath(const Art& a, Marks& m)
    {
        for (std::size_t i = 0; i < a.segments.size(); ++i) {
            const CCPathSegment& s = a.segments[i];
            // When the selection list is shorter than the segments, the remaining segments count
            // as not selected.
            std::int16_t state = i < a.selection.size() ? a.selection[i] : std::int16_t{kCCSegmentNotSelected};
            // Anchors are rounded to whole pixels so the anchor squares line up on the pixel grid.
            CCRealPoint at{std::round(t_.x(s.anchor.x)), std::round(t_.y(s.anchor.y))};
            // Handle lines show only for segments with some selection state. Every anchor gets a
            // square: filled when its point is selected, hollow otherwise.
            if (state != kCCSegmentNotSelected)
                for (const CCRealPoint& h : {s.in, s.out}) {
                    CCRealPoint end{t_.x(h.x), t_.y(h.y)};
                    if (std::hypot(end.x - at.x, end.y - at.y) >= 0.5) // a retracted handle has nothing to show
                        m.handles.push_back({at, end});
                }
            (state == kCCSegmentPointSelected ? m.filled : m.hollow).push_back(at);
        }
    }

    void marks()
    {
        Marks all;
        const auto& layers = doc_.layers();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if (it->visible)
                gather(it->group, all);
        // One Marks is reused for every path; clearing it keeps the vectors' storage.
        Marks m;
        for (const Art* a : all.paths) {
            m.handles.clear();
            m.filled.clear();
            m.hollow.clear();
            gatherPath(*a, m);
            pathMarks(*a, m);
        }
    }

    void pathMarks(const Art& a, const Marks& m)
    {
        // Each path is drawn in four steps: one stroke for the outline and all handle lines, one
        // fill for the handle-end dots, one fill for the filled squares, and then the hollow
        // squares filled white and outlined.
        cairo_set_line_width(cr_, kSelectionWidth);
        setColor(cr_, kSelectionColor);
        addPath(a);
        for (const auto& [from, to] : m.handles) {
            cairo_move_to(cr_, from.x, from.y);
            cairo_line_to(cr_, to.x, to.y);
        }
        cairo_stroke(cr_);
        for (const auto& h : m.handles) {
            // Each circle starts its own sub-path, so no line joins one handle end to the next.
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, h.second.x, h.second.y, kHandleRadius, 0, 2 * M_PI);
        }
        cairo_fill(cr_);
        const double half = kAnchorSize / 2;
        auto squares = [&](const std::vector<CCRealPoint>& centres) {
            for (const CCRealPoint& c : centres)
                cairo_rectangle(cr_, c.x - half, c.y - half, kAnchorSize, kAnchorSize);
        };
        squares(m.filled);
        cairo_fill(cr_);
        squares(m.hollow);
        // fill_preserve keeps the hollow squares' path for the outline stroke that follows in the
        // selection colour.
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_fill_preserve(cr_);
        setColor(cr_, kSelectionColor);
        cairo_stroke(cr_);
    }

    const Document& doc_;
    cairo_t* cr_;
    PageTransform t_;
    bool selection_;
};

// The annotators' drawing, taken from view pixels to picture pixels.
void paintOverlay(cairo_t* cr, const ViewDrawing& d, PageTransform t)
{
    // The !(zoom > 0) form also rejects NaN. Without a usable zoom or origin, no overlay is drawn.
    if (!(d.zoom > 0) || !std::isfinite(d.zoom) || !finitePoint(d.viewOrigin))
        return;
    // A view pixel is 1/zoom document points from viewOrigin. v is subtracted because view rows
    // grow downwards while document y grows upwards.
    auto px = [&](std::int32_t h) { return t.x(d.viewOrigin.x + h / d.zoom); };
    auto py = [&](std::int32_t v) { return t.y(d.viewOrigin.y - v / d.zoom); };
    // With scale 2 and zoom 4, one view pixel is 0.5 picture pixel, and line widths are kept at 1
    // pixel or more.
    double unit = t.scale / d.zoom; // picture pixels per view pixel
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, std::max(1.0, unit));
    for (const Host::DrawOp& op : d.ops) {
        const auto& v = op.values;
        switch (op.kind) {
        case Host::DrawOp::Color:
            // Colour components are 16-bit, with 65535 as full intensity. Each op with fewer
            // values than it needs is skipped.
            if (v.size() >= 3)
                cairo_set_source_rgb(cr, v[0] / 65535.0, v[1] / 65535.0, v[2] / 65535.0);
            break;
        case Host::DrawOp::Line:
            if (v.size() >= 4) {
                cairo_move_to(cr, px(v[0]), py(v[1]));
                cairo_line_to(cr, px(v[2]), py(v[3]));
                cairo_stroke(cr);
            }
            break;
        case Host::DrawOp::Rect:
            if (v.size() >= 5) {
                double l = px(v[0]), tp = py(v[1]);
                cairo_rectangle(cr, l, tp, px(v[2]) - l, py(v[3]) - tp);
                // A non-zero fifth value fills the rectangle; zero strokes its outline.
                v[4] ? cairo_fill(cr) : cairo_stroke(cr);
            }
            break;
        case Host::DrawOp::Text:
            // The host's text metric: 12 view pixels high, drawn upwards from its origin. cairo's own
            // built-in font keeps pictures alike on every machine and leaves fontconfig out.
            if (v.size() >= 2) {
                cairo_select_font_face(cr, "@cairo:sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
                cairo_set_font_size(cr, 11 * unit);
                // Text is set 11 view pixels high, with its baseline raised 2 view pixels above
                // the op's origin.
                cairo_move_to(cr, px(v[0]), py(v[1]) - 2 * unit);
                showLabelText(cr, op.text, unit);
                // Clears the current point the text left, so the next op starts afresh.
                cairo_new_path(cr);
            }
            break;
        case Host::DrawOp::Point:
            if (v.size() >= 3) {
                // The point's size is in view pixels and at least 1, and the square is centred on
                // the point.
                double half = std::max(1, v[2]) * unit / 2;
                cairo_rectangle(cr, px(v[0]) - half, py(v[1]) - half, 2 * half, 2 * half);
                cairo_fill(cr);
            }
            break;
        }
    }
}

} // namespace

namespace detail {

Picture fromSurface(cairo_surface_t* s)
{
    // Flushing makes pending drawing reach the surface's memory before that memory is read
    // directly.
    cairo_surface_flush(s);
    Picture p;
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    // Rows are copied one at a time because cairo's stride may be wider than width × 4 bytes.
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The top byte of RGB24 pixels carries no alpha; setting it to 0xff makes them read as opaque.
    bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int row = 0; row < p.height; ++row) {
        std::memcpy(&p.pixels[static_cast<std::size_t>(row) * p.width], data + static_cast<std::size_t>(row) * stride,
                    static_cast<std::size_t>(p.width) * 4);
        if (opaque)
            for (int col = 0; col < p.width; ++col)
                p.pixels[static_cast<std::size_t>(row) * p.width + col] |= 0xff000000u;
    }
    return p;
}

Surface newSurface(int width, int height)
{
    // ARGB32 is the layout of every Picture's pixels.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Sizes are capped at kMaxSide before any surface is made: a failure here is one of memory.
    if (cairo_surface_status(s.get()) == CAIRO_STATUS_NO_MEMORY)
        throw std::bad_alloc();
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw RenderError("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels");
    return s;
}

void paintPicture(cairo_t* cr, const Picture& p, double x, double y, double scale)
{
    if (p.width <= 0 || p.height <= 0)
        return;
    // A fresh surface of the picture's size takes the pixels row by row, following its stride.
    Surface s = newSurface(p.width, p.height);
    unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    for (int row = 0; row < p.height; ++row)
        std::memcpy(data + static_cast<std::size_t>(row) * stride, &p.pixels[static_cast<std::size_t>(row) * p.width],
                    static_cast<std::size_t>(p.width) * 4);
    // mark_dirty tells cairo its memory was written directly, which must happen before the surface
    // is used as a source.
    cairo_surface_mark_dirty(s.get());
    // The translation comes before the scale, so x and y stay in the caller's units while only the
    // picture's pixels are scaled; save and restore keep both local.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

int wholePixels(double size)
{
    // Rounds up after allowing 1e-9 for floating error, and never returns less than 1:
    // 300.0000000001 gives 300, 300.2 gives 301 and 0.2 gives 1.
    return std::max(1, static_cast<int>(std::ceil(size - 1e-9)));
}

} // namespace detail

using detail::fromSurface;
using detail::paintPicture;

Rgba Picture::at(int col, int row) const
{
    // Outside the picture the default Rgba is returned instead of reading out of range.
    if (col < 0 || row < 0 || col >= width || row >= height)
        return {};
    std::uint32_t v = pixels[static_cast<std::size_t>(row) * width + col];
    // Unpacks the ARGB word: red from bits 16–23, green from 8–15, blue from 0–7 and alpha from
    // 24–31. The values stay premultiplied as cairo stored them.
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
            static_cast<std::uint8_t>(v >> 24)};
}

double pictureScale(const Document& doc, const RenderOptions& options)
{
    // The !(x > 0) form also rejects NaN.
    if (!(doc.width > 0) || !(doc.height > 0) || !std::isfinite(doc.width) || !std::isfinite(doc.height))
        throw RenderError("the document has no page to draw");
    // A requested width wins over the scale: a page 612 points wide with width 1224 gets scale 2.
    double scale = options.width > 0 ? options.width / doc.width : options.scale;
    if (!(scale > 0) || !std::isfinite(scale))
        throw RenderError("the scale must be a positive number");
    // This check uses ceil, the same rounding up as wholePixels, so no surface made from this
    // scale exceeds kMaxSide.
    if (std::ceil(doc.width * scale) > kMaxSide || std::ceil(doc.height * scale) > kMaxSide)
        throw RenderError("the picture would be larger than " + std::to_string(kMaxSide) + " pixels a side");
    return scale;
}

namespace {

// The page over white, as a host shows it: the same drawing for pixels and for vectors.
void drawDocument(cairo_t* cr, const Document& doc, double scale, const RenderOptions& options,
                  const ViewDrawing* overlay)
{
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PageTransform t{scale, doc.height};
    Painter(doc, cr, t, options.showSelection).page();
    if (overlay)
        paintOverlay(cr, *overlay, t);
    // cairo records drawing failures in the context instead of returning them, so they are checked
    // once after all drawing. Running out of memory becomes std::bad_alloc.
    if (cairo_status(cr) == CAIRO_STATUS_NO_MEMORY)
        throw std::bad_alloc();
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw RenderError(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
}

} // namespace

Picture renderDocument(const Document& doc, const RenderOptions& options, const ViewDrawing* overlay)
{
    double scale = pictureScale(doc, options);
    // The surface size rounds up, so a fractional page gains one partial column or row of white.
    Surface surface = newSurface(detail::wholePixels(doc.width * scale), detail::wholePixels(doc.height * scale));
    Context cr(cairo_create(surface.get()));
    drawDocument(cr.get(), doc, scale, options, overlay);
    return fromSurface(surface.get());
}

void writeDocumentPicture(const Document& doc, const RenderOptions& options, const std::filesystem::path& file)
{
    const PictureFormat format = pictureFormatOf(file);
    const double scale = pictureScale(doc, options);
    auto draw = [&](cairo_t* cr) { drawDocument(cr, doc, scale, options, nullptr); };
    // Vector formats keep the exact fractional size; only PNG is rounded to whole pixels inside
    // encodePicture.
    const std::string bytes = detail::encodePicture(format, doc.width * scale, doc.height * scale, draw);
    // The folder is made only after encoding succeeds, so a failed drawing leaves no new folder.
    detail::makeFolderFor(file);
    io::writeFileAtomically(file, bytes, "the picture");
}

Picture renderHostView(Host& host, RenderOptions options)
{
    // options is a copy, so forcing the selection marks on leaves the caller's options unchanged.
    options.showSelection = true;
    ViewDrawing d{host.lastDrawing(), host.viewOrigin(), host.zoom()};
    return renderDocument(host.document(), options, &d);
}

namespace {

// How long librsvg may take over one picture.
constexpr std::chrono::seconds kSvgTimeLimit{120};

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
using SvgHandle = std::unique_ptr<RsvgHandle, GObjectDeleter>;

struct GErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
using ErrorHolder = std::unique_ptr<GError, GErrorDeleter>;

// librsvg's message, without the line break some of its messages end with.
std::string messageOf(const GError* error, const char* otherwise)
{
    // Falls back to otherwise when there is no error or the error has no message.
    std::string m = error && error->message ? error->message : otherwise;
    while (!m.empty() && std::isspace(static_cast<unsigned char>(m.back())))
        m.pop_back();
    return m;
}

// A side of the drawing in CSS pixels (96 an inch); nothing for a side in percent of a viewer's window,
// or in em or ex.
std::optional<double> cssPixels(gboolean given, const RsvgLength& length)
{
    // Sizes are converted at 96 pixels an inch, which is 72 points, 2.54 cm, 25.4 mm or 6 picas.
    // So 210 mm becomes about 793.7 pixels.
    if (!given)
        return std::nullopt;
    const double v = length.length;
    switch (length.unit) {
    case RSVG_UNIT_PX:
        return v;
    case RSVG_UNIT_PT:
        return v * 96 / 72;
    case RSVG_UNIT_IN:
        return v * 96;
    case RSVG_UNIT_CM:
        return v * 96 / 2.54;
    case RSVG_UNIT_MM:
        return v * 96 / 25.4;
    case RSVG_UNIT_PC:
        return v * 16;
    default:
        return std::nullopt;
    }
}

// The drawing's page in CSS pixels and the scale it is drawn at.
struct SvgPage {
    double width = 0, height = 0, scale = 1;
};

SvgPage svgPage(RsvgHandle* handle, const std::string& name, const RenderOptions& options)
{
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    std::optional<double> w = cssPixels(hasWidth, width), h = cssPixels(hasHeight, height);
    // When both sides are given but one is in em or ex, librsvg's pixel size replaces both. Sides
    // in percent are left to the viewBox rule below.
    if (double cw = 0, ch = 0;
        hasWidth && hasHeight && (!w || !h) && width.unit != RSVG_UNIT_PERCENT && height.unit != RSVG_UNIT_PERCENT &&
        rsvg_handle_get_intrinsic_size_in_pixels(handle, &cw, &ch)) {
        w = cw; // em and ex, as librsvg measures them
        h = ch;
    }
    // A side in percent (of a viewer's window) or not given at all: the viewBox's proportions settle it, or
    // without a viewBox the host's default page, as when the host opens the file.
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        // With only one side known, the other follows the viewBox's ratio: a width of 200 and a
        // viewBox of 400 × 300 give a height of 150. With neither side known, the viewBox's own
        // size is used.
        if (!w)
            w = h ? *h * viewBox.width / viewBox.height : viewBox.width;
        if (!h)
            h = *w * viewBox.height / viewBox.width;
    } else {
        // A default Document supplies the host's page size.
        const Document page;
        if (!w)
            w = page.width;
        if (!h)
            h = page.height;
    }
    const double docWidth = *w, docHeight = *h;
    // Zero, negative, NaN and infinite sides end here, with both numbers in the message.
    if (!(docWidth > 0) || !(docHeight > 0) || !std::isfinite(docWidth) || !std::isfinite(docHeight))
        throw RenderError(name + ": the drawing has no size to draw (width " + io::formatNumber(docWidth) +
                          ", height " + io::formatNumber(docHeight) + ")");

    // These are the same scale and size rules as pictureScale, with messages that name the file.
    double scale = options.width > 0 ? options.width / docWidth : options.scale;
    if (!(scale > 0) || !std::isfinite(scale))
        throw RenderError("the scale must be a positive number");
    if (std::ceil(docWidth * scale) > kMaxSide || std::ceil(docHeight * scale) > kMaxSide)
        throw RenderError(name + ": the picture would be larger than " + std::to_string(kMaxSide) +
                          " pixels a side");
    return {docWidth, docHeight, scale};
}

// What is made of SVG text: a picture, or the bytes of a vector file.
struct SvgDrawing {
    Picture picture;
    std::string file;
};

// Draws the text in this process, as a picture or, given a format, as a file; renderSvg and
// writeSvgPicture run it in a child process.
SvgDrawing drawSvg(std::string_view svg, const std::string& name, const RenderOptions& options,
                   std::optional<PictureFormat> fileFormat)
{
    if (svg.empty())
        throw RenderError(name + ": cannot draw the SVG: the file is empty");
    GError* error = nullptr;
    // No base file is given: references to other files cannot be resolved, so nothing outside the text is
    // ever read. The parser keeps its default limits on nesting and on the number of elements.
    SvgHandle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    // The holder takes the GError at once, so it is freed on every path, including the throws
    // below.
    ErrorHolder held(error);
    if (!handle)
        throw RenderError(name + ": cannot draw the SVG: " + messageOf(error, "not an SVG document"));
    // 96 DPI matches the pixel conversions in cssPixels.
    rsvg_handle_set_dpi(handle.get(), 96);
    const SvgPage page = svgPage(handle.get(), name, options);

    auto draw = [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1); // the white page of every picture
        cairo_paint(cr);
        // The white ground is painted before scaling and covers the whole surface. The scale then
        // makes the CSS-pixel viewport fill the picture.
        cairo_scale(cr, page.scale, page.scale);
        RsvgRectangle viewport{0, 0, page.width, page.height};
        GError* drawError = nullptr;
        if (!rsvg_handle_render_document(handle.get(), cr, &viewport, &drawError)) {
            ErrorHolder heldDrawError(drawError);
            throw RenderError(name + ": cannot draw the SVG: " + messageOf(drawError, "librsvg failed"));
        }
        // Out of memory recorded in the context becomes std::bad_alloc, which the child reports as
        // OutOfMemory.
        if (cairo_status(cr) == CAIRO_STATUS_NO_MEMORY)
            throw std::bad_alloc();
    };
    SvgDrawing out;
    if (fileFormat) {
        out.file = detail::encodePicture(*fileFormat, page.width * page.scale, page.height * page.scale, draw);
    } else {
        Surface surface = newSurface(detail::wholePixels(page.width * page.scale),
                                     detail::wholePixels(page.height * page.scale));
        Context cr(cairo_create(surface.get()));
        draw(cr.get());
        out.picture = fromSurface(surface.get());
    }
    return out;
}

// What the child process reports: a kind, then the picture, the file's bytes, or a message.
enum class SvgOutcome : std::int32_t { Picture, File, RenderError, OutOfMemory, Failed };

// The largest vector file taken from the child.
constexpr std::uint64_t kMaxSvgFileBytes = std::uint64_t{1} << 32;

// Writes in a loop because a pipe may take fewer bytes than asked. Interrupted writes are retried;
// any other error, or a write of zero bytes, fails.
bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes unless the deadline passes or the writer goes away first.
bool readAll(int fd, void* data, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        // Each poll waits at most a second, so the deadline is checked at least once a second; a
        // poll that times out just loops.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pfd{fd, POLLIN, 0};
        int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of zero bytes means the child closed its end, so the rest will never come.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The child: draws, reports through the pipe and ends without running the parent's exit handlers.
[[noreturn]] void drawSvgInChild(int fd, std::string_view svg, const std::string& name, const RenderOptions& options,
                                 std::optional<PictureFormat> fileFormat)
{
    // Failed covers any other exception and carries its message. OutOfMemory carries none, so a
    // message length of zero follows it.
    SvgOutcome outcome = SvgOutcome::Failed;
    std::string message;
    SvgDrawing drawing;
    try {
        drawing = drawSvg(svg, name, options, fileFormat);
        outcome = fileFormat ? SvgOutcome::File : SvgOutcome::Picture;
    } catch (const RenderError& e) {
        outcome = SvgOutcome::RenderError;
        message = e.what();
    } catch (const std::bad_alloc&) {
        outcome = SvgOutcome::OutOfMemory;
    } catch (const std::exception& e) {
        message = e.what();
    }
    // The pipe carries the outcome as an int32. For Picture it is followed by the width and height
    // as two int32 and then width × height 4-byte pixels. For File it is followed by a uint64
    // length and the bytes. Otherwise it is followed by a uint32 length and the message. The
    // parent reads in the same order.
    bool ok = writeAll(fd, &outcome, sizeof outcome);
    if (outcome == SvgOutcome::Picture) {
        const Picture& picture = drawing.picture;
        const std::int32_t size[2] = {picture.width, picture.height};
        ok = ok && writeAll(fd, size, sizeof size) &&
             writeAll(fd, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    } else if (outcome == SvgOutcome::File) {
        const std::uint64_t length = drawing.file.size();
        // A file over kMaxSvgFileBytes is not sent: only the outcome goes out and the child exits
        // with status 1, so the parent's read of the length fails.
        ok = ok && length <= kMaxSvgFileBytes && writeAll(fd, &length, sizeof length) &&
             writeAll(fd, drawing.file.data(), drawing.file.size());
    } else {
        const auto length = static_cast<std::uint32_t>(message.size());
        ok = ok && writeAll(fd, &length, sizeof length) && writeAll(fd, message.data(), message.size());
    }
    ::_exit(ok ? 0 : 1);
}

// librsvg runs in a child process: it ends the process when an allocation fails, may crash on hostile
// text, and may take very long on it. In a child, each of those becomes an error naming the file.
SvgDrawing drawSvgIsolated(std::string_view svg, const std::string& name, const RenderOptions& options,
                           std::optional<PictureFormat> fileFormat)
{
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of any program started through exec.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw RenderError(name + ": cannot draw the SVG: " + std::strerror(errno));
    // Output buffered so far is written out before fork, so the child does not start with a copy
    // of it.
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        // Running out of memory or processes for fork is reported as running out of memory.
        if (error == ENOMEM || error == EAGAIN)
            throw std::bad_alloc();
        throw RenderError(name + ": cannot draw the SVG: " + std::strerror(error));
    }
    // In the child the read end is closed, and drawSvgInChild never returns.
    if (pid == 0) {
        ::close(fds[0]);
        drawSvgInChild(fds[1], svg, name, options, fileFormat);
    }
    ::close(fds[1]);
    // Child owns the read end and the child process. On every exit from this function the read end
    // is closed, and a child not yet reaped is killed and reaped, so none is left running or
    // unreaped.
    struct Child {
        pid_t pid;
        int fd;
        bool reaped = false;
        int status = 0;
        // The status is kept, so later calls, including the destructor's, do not wait again.
        int wait()
        {
            if (!reaped) {
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                reaped = true;
            }
            return status;
        }
        ~Child()
        {
            ::close(fd);
            if (!reaped) {
                ::kill(pid, SIGKILL);
                wait();
            }
        }
    } child{pid, fds[0]};

    const auto deadline = std::chrono::steady_clock::now() + kSvgTimeLimit;
    // Kills the child in case it still runs, reaps it, and builds the error from the clock and the
    // exit status: the time limit, a signal other than the SIGKILL sent here, or otherwise a bare
    // failure.
    auto stopped = [&]() -> RenderError {
        ::kill(pid, SIGKILL);
        const int status = child.wait();
        if (std::chrono::steady_clock::now() >= deadline)
            return RenderError(name + ": cannot draw the SVG: librsvg took longer than " +
                               std::to_string(kSvgTimeLimit.count()) + " s");
        if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
            return RenderError(name + ": cannot draw the SVG: librsvg stopped with signal " +
                               std::to_string(WTERMSIG(status)) + " (out of memory, or a crash on this file)");
        return RenderError(name + ": cannot draw the SVG: librsvg stopped without a picture");
    };
    SvgOutcome outcome{};
    if (!readAll(fds[0], &outcome, sizeof outcome, deadline))
        throw stopped();
    SvgDrawing drawing;
    // The outcome must match what was asked: a picture only when no file format was given, and a
    // file only when one was. Anything else is treated as a failed child.
    if (outcome == SvgOutcome::Picture && !fileFormat) {
        std::int32_t size[2] = {};
        // Both sides are checked against kMaxSide before the pixel buffer is sized from them.
        if (!readAll(fds[0], size, sizeof size, deadline) || size[0] <= 0 || size[1] <= 0 || size[0] > kMaxSide ||
            size[1] > kMaxSide)
            throw stopped();
        Picture& picture = drawing.picture;
        picture.width = size[0];
        picture.height = size[1];
        picture.pixels.resize(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
        if (!readAll(fds[0], picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t), deadline))
            throw stopped();
        child.wait();
        return drawing;
    }
    if (outcome == SvgOutcome::File && fileFormat) {
        std::uint64_t length = 0;
        // A length over the cap is refused before any memory is taken for it.
        if (!readAll(fds[0], &length, sizeof length, deadline) || length > kMaxSvgFileBytes)
            throw stopped();
        drawing.file.resize(static_cast<std::size_t>(length));
        if (!readAll(fds[0], drawing.file.data(), drawing.file.size(), deadline))
            throw stopped();
        child.wait();
        return drawing;
    }
    if (outcome == SvgOutcome::Picture || outcome == SvgOutcome::File)
        throw stopped();
    std::uint32_t length = 0;
    // A message over 1u << 20 bytes is refused, as from a failed child.
    if (!readAll(fds[0], &length, sizeof length, deadline) || length > (1u << 20))
        throw stopped();
    std::string message(length, '\0');
    if (!readAll(fds[0], message.data(), length, deadline))
        throw stopped();
    child.wait();
    switch (outcome) {
    case SvgOutcome::RenderError:
        // drawSvg's errors already name the file, so they pass on unchanged; only Failed messages
        // get the prefix.
        throw RenderError(message);
    case SvgOutcome::OutOfMemory:
        throw std::bad_alloc();
    default:
        throw RenderError(name + ": cannot draw the SVG: " + message);
    }
}

} // namespace

Picture renderSvg(std::string_view svg, const std::string& name, const RenderOptions& options)
{
    return std::move(drawSvgIsolated(svg, name, options, std::nullopt).picture);
}

void writeSvgPicture(std::string_view svg, const std::string& name, const RenderOptions& options,
                     const std::filesystem::path& file)
{
    const PictureFormat format = pictureFormatOf(file);
    std::string bytes;
    // A PNG is drawn as pixels in the child and encoded here. SVG and PDF are encoded in the
    // child, so their vectors are kept.
    if (format == PictureFormat::Png) {
        const Picture picture = renderSvg(svg, name, options);
        bytes = detail::encodePicture(format, picture.width, picture.height,
                                      [&](cairo_t* cr) { paintPicture(cr, picture, 0, 0); });
    } else {
        bytes = std::move(drawSvgIsolated(svg, name, options, format).file);
    }
    // As in writeDocumentPicture, the folder is made only after drawing succeeds.
    detail::makeFolderFor(file);
    io::writeFileAtomically(file, bytes, "the picture");
}

namespace {

constexpr int kSheetMargin = 16, kSheetCaption = 20;

struct SheetSize {
    int width = 0, height = 0, column = 0;
};

SheetSize sheetSize(const std::vector<std::pair<Picture, Picture>>& rows)
{
    // In 64 bits: a sum of many rows must not wrap before it is compared.
    std::int64_t column = 0, height = kSheetMargin + kSheetCaption;
    for (const auto& [before, after] : rows) {
        column = std::max<std::int64_t>({column, before.width, after.width});
        height += std::max(before.height, after.height) + kSheetMargin;
    }
    std::int64_t width = 3 * kSheetMargin + 2 * column;
    // Results are capped at kMaxSide + 1, which is still over the limit for sheetFits yet always
    // fits an int.
    auto clamp = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, kMaxSide + 1)); };
    return {clamp(width), clamp(height), clamp(column)};
}

} // namespace

bool sheetFits(const std::vector<std::pair<Picture, Picture>>& rows)
{
    SheetSize size = sheetSize(rows);
    return size.width <= kMaxSide && size.height <= kMaxSide;
}

// Pictures are drawn at full size under the two captions, with no row labels and no minimum
// column, so an empty list gives a 48 × 36 sheet.
Picture beforeAfterSheet(const std::vector<std::pair<Picture, Picture>>& rows)
{
    constexpr int kMargin = kSheetMargin;
    if (!sheetFits(rows))
        throw RenderError("the sheet would be larger than " + std::to_string(kMaxSide) + " pixels a side");
    // sheetFits passed, so the clamp cut none of these sizes.
    const SheetSize size = sheetSize(rows);
    const int colWidth = size.column, width = size.width, height = size.height;
    Surface surface = newSurface(width, height);
    Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 0.85, 0.85, 0.85);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0.2, 0.2, 0.2);
    cairo_select_font_face(cr.get(), "@cairo:sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr.get(), 13);
    cairo_move_to(cr.get(), kMargin, kMargin + 12);
    cairo_show_text(cr.get(), "before");
    cairo_move_to(cr.get(), 2 * kMargin + colWidth, kMargin + 12);
    cairo_show_text(cr.get(), "after");
    int y = kMargin + kSheetCaption;
    for (const auto& [before, after] : rows) {
        paintPicture(cr.get(), before, kMargin, y);
        paintPicture(cr.get(), after, 2 * kMargin + colWidth, y);
        y += std::max(before.height, after.height) + kMargin;
    }
    return fromSurface(surface.get());
}

void writePng(const Picture& picture, const std::filesystem::path& file)
{
    if (picture.width <= 0 || picture.height <= 0)
        throw RenderError(file.string() + ": the picture is empty");
    const std::string png = detail::encodePicture(PictureFormat::Png, picture.width, picture.height,
                                                  [&](cairo_t* cr) { paintPicture(cr, picture, 0, 0); });
    // A file failure is rethrown as a RenderError with the same message.
    try {
        io::writeFileAtomically(file, png, "the picture");
    } catch (const FileError& e) {
        throw RenderError(e.what());
    }
}

Picture readPng(const std::filesystem::path& file)
{
    // cairo reports a missing or unreadable file through the surface's status rather than a null
    // pointer.
    Surface s(cairo_image_surface_create_from_png(file.c_str()));
    cairo_status_t st = cairo_surface_status(s.get());
    if (st != CAIRO_STATUS_SUCCESS)
        throw RenderError(file.string() + ": cannot read the picture (" + cairo_status_to_string(st) + ")");
    cairo_format_t f = cairo_image_surface_get_format(s.get());
    // These two formats already have Picture's layout, and fromSurface makes RGB24 pixels opaque.
    if (f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24)
        return fromSurface(s.get());
    // Gray or other formats: draw onto an ARGB surface first.
    Surface argb = newSurface(cairo_image_surface_get_width(s.get()), cairo_image_surface_get_height(s.get()));
    Context cr(cairo_create(argb.get()));
    cairo_set_source_surface(cr.get(), s.get(), 0, 0);
    cairo_paint(cr.get());
    return fromSurface(argb.get());
}

} // namespace minihost::render
