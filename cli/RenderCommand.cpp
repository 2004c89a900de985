// `curvicraft render IN -o OUT`: a picture of a document.
#include "Command.h"

#include "MemoryReserve.h"
#include "io/DocumentFile.h"
#include "io/FileBytes.h"
#include "render/Render.h"

namespace cli {

Command addRenderCommand(CLI::App& app)
{
    struct Options {
        std::string in, out;
        int width = 0;
        bool showAnchors = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("render", "Draw a document (.json or .svg) to a PNG picture");
    cmd->add_option("IN", o->in, "The document")->required();
    cmd->add_option("-o", o->out, "The picture (.png)")->required();
    cmd->add_option("--width", o->width, "Width of the picture in pixels (default: one pixel a point)")
        ->check(CLI::Range(1, minihost::render::kMaxSide));
    cmd->add_flag("--show-anchors", o->showAnchors,
                  "Draw the selection: selected paths with their anchors and handles");
    return {cmd, [o]() {
                setOutOfMemoryReport("render", o->in, kExitFailed);
                namespace render = minihost::render;
                render::RenderOptions options;
                options.width = o->width;
                options.showSelection = o->showAnchors;
                render::Picture picture;
                try {
                    // An .svg file is drawn as it is; the selection marks need the host's model of it.
                    if (hasExtension(o->in, ".svg") && !o->showAnchors)
                        picture = render::renderSvg(minihost::io::readFileBytes(o->in), o->in, options);
                    else
                        picture = render::renderDocument(*minihost::DocumentFile::load(o->in), options);
                } catch (const std::exception& e) {
                    reportFailure("render", o->in, e);
                    return kExitFailed;
                }
                try {
                    render::writePng(picture, o->out);
                } catch (const std::exception& e) {
                    reportFailure("render", o->out, e);
                    return kExitFailed;
                }
                return kExitOk;
            }};
}

} // namespace cli
