// `curvicraft render IN -o OUT`: a picture of a document, in the format OUT's extension names.
#include "Command.h"

#include "MemoryReserve.h"
#include "io/DocumentFile.h"
#include "io/FileBytes.h"
#include "render/Render.h"

#include <iostream>

namespace cli {

Command addRenderCommand(CLI::App& app)
{
    struct Options {
        std::string in, out;
        int width = 0;
        bool showAnchors = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "render", "Draw a document (.json or .svg) to a picture: PNG, or SVG or PDF as vectors, by OUT's extension");
    cmd->add_option("IN", o->in, "The document")->required();
    cmd->add_option("-o", o->out, "The picture (.png, .svg or .pdf); a missing folder is made")->required();
    cmd->add_option("--width", o->width,
                    "Width of the picture in pixels (points in a PDF; default: one pixel a point of the page)")
        ->check(CLI::Range(1, minihost::render::kMaxSide));
    cmd->add_flag("--show-anchors", o->showAnchors,
                  "Draw the selection: selected paths with their anchors and handles");
    return {cmd, [o]() {
                namespace render = minihost::render;
                // A picture format we cannot write is a mistake in the command line: refused before any work.
                try {
                    render::pictureFormatOf(o->out);
                } catch (const minihost::FileError& e) {
                    std::cerr << "curvicraft render: " << e.what() << '\n';
                    return kExitUsage;
                }
                setOutOfMemoryReport("render", o->in, kExitFailed);
                render::RenderOptions options;
                options.width = o->width;
                options.showSelection = o->showAnchors;
                // Errors of the output name it (FileError); any other is one of the input.
                auto draw = [&](const std::function<void()>& write) {
                    try {
                        write();
                    } catch (const minihost::FileError& e) {
                        reportFailure("render", o->out, e);
                        return kExitFailed;
                    } catch (const std::exception& e) {
                        reportFailure("render", o->in, e);
                        return kExitFailed;
                    }
                    return kExitOk;
                };
                // An .svg file is drawn by librsvg as it is; the selection marks need the host's model of it.
                if (hasExtension(o->in, ".svg") && !o->showAnchors) {
                    std::string svg;
                    try {
                        svg = minihost::io::readFileBytes(o->in);
                    } catch (const std::exception& e) {
                        reportFailure("render", o->in, e);
                        return kExitFailed;
                    }
                    return draw([&] { render::writeSvgPicture(svg, o->in, options, o->out); });
                }
                std::unique_ptr<minihost::Document> doc;
                try {
                    doc = minihost::DocumentFile::load(o->in);
                } catch (const std::exception& e) {
                    reportFailure("render", o->in, e);
                    return kExitFailed;
                }
                return draw([&] { render::writeDocumentPicture(*doc, options, o->out); });
            }};
}

} // namespace cli
