// The `curvicraft` command: a thin front end over the minimal host.
//   curvicraft play FILE   run a session script (exit 0, 1 when the script cannot be read, 2 on a script error)
//   curvicraft info FILE   print a document's tree (exit 0, or 1 for a bad file)
//   curvicraft round IN... (-o OUT | --out-dir DIR) [--convex L] [--concave L] [--ignore-above DEG] [--selected-only]
//                          [--compare SHEET.png]
//                          Smart Rounding of whole documents (exit 0, 1 when a file failed, 2 for bad options)
//   curvicraft render IN -o OUT.png [--width PX] [--show-anchors]
//                          a picture of a document (exit 0, 1 for a bad file or picture); an .svg file is drawn
//                          as it is by librsvg, except with --show-anchors, which needs the host's model
// Every failure, running out of memory included, is reported naming the file, and leaves no partial output.
#include "Host.h"
#include "MemoryReserve.h"
#include "Round.h"
#include "Session.h"
#include "io/DocumentFile.h"
#include "io/DocumentInfo.h"
#include "io/FileBytes.h"
#include "render/Render.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>

namespace {

constexpr int kBadFile = 1;

// Reports a failure of `command` on `file`: messages that already name a file are printed as they are,
// others are prefixed with the command and the file.
void report(const char* command, const std::string& file, const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        std::cerr << "curvicraft " << command << ": " << file
                  << ": out of memory (the system gave no more memory for this file)\n";
        return;
    }
    const std::string what = e.what();
    if (dynamic_cast<const minihost::FileError*>(&e) || what.rfind(file + ":", 0) == 0)
        std::cerr << what << '\n';
    else
        std::cerr << "curvicraft " << command << ": " << file << ": " << what << '\n';
}

bool isSvg(const std::string& file)
{
    std::string ext = std::filesystem::path(file).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

int info(const std::string& file)
{
    cli::setOutOfMemoryReport("info", file, kBadFile);
    try {
        std::string text = minihost::describeDocument(*minihost::DocumentFile::load(file));
        std::cout << text;
        return 0;
    } catch (const std::exception& e) {
        report("info", file, e);
        return kBadFile;
    }
}

int render(const std::string& in, const std::string& out, int width, bool showAnchors)
{
    cli::setOutOfMemoryReport("render", in, kBadFile);
    namespace render = minihost::render;
    render::RenderOptions options;
    options.width = width;
    options.showSelection = showAnchors;
    render::Picture picture;
    try {
        // An .svg file is drawn as it is; the selection marks need the host's model of it.
        if (isSvg(in) && !showAnchors)
            picture = render::renderSvg(minihost::io::readFileBytes(in), in, options);
        else
            picture = render::renderDocument(*minihost::DocumentFile::load(in), options);
    } catch (const std::exception& e) {
        report("render", in, e);
        return kBadFile;
    }
    try {
        render::writePng(picture, out);
    } catch (const std::exception& e) {
        report("render", out, e);
        return kBadFile;
    }
    return 0;
}

int play(const std::string& script, const minihost::HostOptions& options)
{
    cli::setOutOfMemoryReport("play", script, 2);
    minihost::Host host(options);
    minihost::Session session(host, std::cout, std::cerr);
    return session.runFile(script);
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Curvicraft: precision path tools and Smart Rounding, run through the minimal host"};
    app.require_subcommand(1);

    minihost::HostOptions options;
    std::string pluginsDir, appDir, script, document;

    CLI::App* playCmd = app.add_subcommand("play", "Run a session script");
    playCmd->add_option("FILE", script, "The script (.play)")->required();
    playCmd->add_option("--plugins", pluginsDir, "Folder searched for the plug-in");
    playCmd->add_option("--app", appDir, "The host's application folder");
    std::map<std::string, minihost::PanelLibrary> panelLibraries{{"installed", minihost::PanelLibrary::Installed},
                                                                 {"none", minihost::PanelLibrary::Absent},
                                                                 {"partial", minihost::PanelLibrary::LacksEntry}};
    playCmd->add_option("--panel-library", options.panelLibrary,
                        "The extension event library the host offers: installed, none, or partial (one entry missing)")
        ->transform(CLI::CheckedTransformer(panelLibraries, CLI::ignore_case));
    std::string preferences;
    playCmd->add_option("--preferences", preferences, "The host's preferences file");

    CLI::App* infoCmd = app.add_subcommand("info", "Print the tree of a document (.json or .svg)");
    infoCmd->add_option("FILE", document, "The document")->required();

    cli::RoundOptions round;
    CLI::App* roundCmd = app.add_subcommand(
        "round", "Smart Rounding of whole documents (.svg or .json). A subpath whose last anchor meets its first "
                 "(within 0.1 unit) without a closing Z is closed first, so that corner is rounded too; it is "
                 "written closed only when a corner of it was rounded (--keep-open turns this off).");
    roundCmd->add_option("IN", round.inputs, "Documents to round")->required();
    roundCmd->add_option("-o", round.output, "The output document (one input)");
    roundCmd->add_option("--out-dir", round.outputDir, "Folder for the outputs, named as the inputs");
    roundCmd->add_option("--convex", round.convex,
                         "Most length along a convex corner: a bare number is in the document's units (an SVG "
                         "file's viewBox units); 5mm, 0.1in, 2pt, 3px are lengths on the page");
    roundCmd->add_option("--concave", round.concave, "Most length along a concave corner");
    roundCmd->add_option("--ignore-above", round.angle, "Leave corners with an inner angle this wide or wider (degrees)");
    roundCmd->add_flag("--selected-only", round.selectedOnly, "Keep the file's selection; round anchors in state 1 only");
    roundCmd->add_flag("--keep-open", round.keepOpen, "Leave subpaths whose ends meet without a closing Z open");
    roundCmd->add_option("--compare", round.compareSheet, "Also write a before/after sheet of the documents (PNG)");
    roundCmd->add_option("--plugins", pluginsDir, "Folder searched for the plug-in");

    std::string renderIn, renderOut;
    int renderWidth = 0;
    bool showAnchors = false;
    CLI::App* renderCmd = app.add_subcommand("render", "Draw a document (.json or .svg) to a PNG picture");
    renderCmd->add_option("IN", renderIn, "The document")->required();
    renderCmd->add_option("-o", renderOut, "The picture (.png)")->required();
    renderCmd->add_option("--width", renderWidth, "Width of the picture in pixels (default: one pixel a point)")
        ->check(CLI::Range(1, minihost::render::kMaxSide));
    renderCmd->add_flag("--show-anchors", showAnchors, "Draw the selection: selected paths with their anchors and handles");

    CLI11_PARSE(app, argc, argv);

    // A write past the file size limit fails with an error the writers report, rather than ending the
    // process halfway through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    cli::armMemoryReserve();

    if (*infoCmd)
        return info(document);
    if (*renderCmd)
        return render(renderIn, renderOut, renderWidth, showAnchors);
    if (*roundCmd) {
        if (!pluginsDir.empty())
            round.host.pluginsDir = pluginsDir;
        try {
            return cli::runRound(round);
        } catch (const std::bad_alloc&) {
            // Starting the host or the plug-in: no file is being worked on.
            std::cerr << "curvicraft round: out of memory (the system gave no more memory)\n";
            return kBadFile;
        } catch (const std::exception& e) {
            std::cerr << "curvicraft round: " << e.what() << '\n';
            return kBadFile;
        }
    }
    if (!pluginsDir.empty())
        options.pluginsDir = pluginsDir;
    if (!appDir.empty())
        options.appDir = appDir;
    if (!preferences.empty())
        options.preferencesFile = preferences;
    try {
        return play(script, options);
    } catch (const std::exception& e) {
        // Outside the script's commands (those stop with FILE:LINE and status 2): reading the script or
        // starting the host.
        report("play", script, e);
        return kBadFile;
    }
}
