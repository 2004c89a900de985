#include "Round.h"

#include "Command.h"

#include "Commands.h"
#include "MemoryFailures.h"
#include "MemoryReserve.h"
#include "OpenEnds.h"
#include "io/DocumentFile.h"
#include "io/FileBytes.h"
#include "io/SvgFormat.h"
#include "render/Render.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <set>
#include <unistd.h>

namespace cli {

namespace fs = std::filesystem;

namespace {

constexpr int kFailed = 1;
constexpr int kBadOptions = 2;
constexpr const char* kActionName = "Orvo_SmartRound_Action";
constexpr std::int32_t fourcc(const char (&s)[5])
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(s[0])) << 24) |
                                     (std::uint32_t(std::uint8_t(s[1])) << 16) |
                                     (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3])));
}

bool lockedOrHidden(const minihost::Art& a)
{
    return (a.attrs & (kCCArtLocked | kCCArtHidden)) != 0;
}

bool hasLockedOrHiddenInside(const minihost::Document& doc, minihost::ObjectId id)
{
    for (minihost::ObjectId c : doc.children(id))
        if (lockedOrHidden(*doc.get(c)) || hasLockedOrHiddenInside(doc, c))
            return true;
    return false;
}

// Selects an object wholly, as a click does; locked and hidden objects inside it stay unselected.
void clickSelect(minihost::Document& doc, minihost::ObjectId id)
{
    if (lockedOrHidden(*doc.get(id)))
        return;
    if (!hasLockedOrHiddenInside(doc, id)) {
        doc.selectWhole(id);
        return;
    }
    for (minihost::ObjectId c : doc.children(id))
        clickSelect(doc, c);
}

// Selects everything a user could click on the editable, visible layers (the host's Select All), so the
// filter command and this command see the same selection.
void selectAll(minihost::Document& doc)
{
    doc.deselectAll();
    for (const minihost::Layer& l : doc.layers())
        if (l.editable && l.visible)
            for (minihost::ObjectId c : doc.children(l.group))
                clickSelect(doc, c);
}

struct PathSnapshot {
    minihost::ObjectId id;
    std::vector<std::pair<double, double>> anchors; // sorted, without repeats
};

std::vector<std::pair<double, double>> anchorSet(const minihost::Art& a)
{
    std::vector<std::pair<double, double>> out;
    out.reserve(a.segments.size());
    for (const auto& seg : a.segments)
        out.emplace_back(seg.anchor.x, seg.anchor.y);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The selected paths with their anchor positions, to count the corners that were replaced.
std::vector<PathSnapshot> selectedPaths(const minihost::Document& doc)
{
    std::vector<PathSnapshot> out;
    doc.walk([&](const minihost::Art& a) {
        if (a.type == kCCPathArt && (a.attrs & kCCArtSelected))
            out.push_back({a.id, anchorSet(a)});
        return true;
    });
    return out;
}

int replacedAnchors(const minihost::Document& doc, const std::vector<PathSnapshot>& before)
{
    int count = 0;
    for (const PathSnapshot& s : before) {
        const minihost::Art* a = doc.get(s.id);
        if (!a)
            continue;
        const auto now = anchorSet(*a);
        for (const auto& p : s.anchors)
            count += std::binary_search(now.begin(), now.end(), p) ? 0 : 1;
    }
    return count;
}

void drawProgress(std::size_t done, std::size_t total, const std::string& name)
{
    constexpr int kWidth = 30;
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, ' ');
    std::fprintf(stderr, "\r[%s] %zu/%zu %-40.40s", bar.c_str(), done, total, name.c_str());
    std::fflush(stderr);
}

// A failure of one file: messages that name the file already are printed as they are.
void reportFailure(const std::string& file, const fs::path& out, const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        std::cerr << "curvicraft round: " << file << ": out of memory (the system gave no more memory for this "
                  << "file); " << out.string() << " was not written\n";
        return;
    }
    const std::string what = e.what();
    if (what.rfind(file + ":", 0) == 0 || what.rfind(out.string() + ":", 0) == 0)
        std::cerr << what << '\n';
    else
        std::cerr << "curvicraft round: " << file << ": " << what << '\n';
}

bool isSvgFile(const fs::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

// A picture for the before/after sheet. It failing does not fail the document, which was rounded and
// written all the same: the sheet goes without its row, and the command reports the sheet failed.
std::optional<minihost::render::Picture> sheetPicture(const std::function<minihost::render::Picture()>& draw,
                                                      const std::string& sheet, const std::string& file)
{
    try {
        return draw();
    } catch (const std::bad_alloc&) {
        std::cerr << "curvicraft round: " << sheet << ": no row for " << file << ": out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "curvicraft round: " << sheet << ": no row for " << file << ": " << e.what() << '\n';
    }
    return std::nullopt;
}

} // namespace

std::optional<Length> parseLength(const std::string& text)
{
    struct Unit {
        const char* suffix;
        double px;
    };
    static constexpr Unit kUnits[] = {{"pt", 96.0 / 72}, {"px", 1},         {"in", 96},
                                      {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"pc", 16}};
    std::string number = text;
    double scale = 1;
    bool physical = false;
    for (const Unit& u : kUnits) {
        const std::string suffix = u.suffix;
        if (number.size() > suffix.size() &&
            number.compare(number.size() - suffix.size(), suffix.size(), suffix) == 0) {
            number.resize(number.size() - suffix.size());
            scale = u.px;
            physical = true;
            break;
        }
    }
    if (number.empty())
        return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(number, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != number.size() || !std::isfinite(value) || value < 0 || value > 1e6)
        return std::nullopt;
    return Length{value * scale, physical};
}

int runRound(const RoundOptions& options)
{
    const auto convex = parseLength(options.convex), concave = parseLength(options.concave);
    if (!convex || !concave) {
        std::cerr << "curvicraft round: the lengths must be non-negative numbers of points or of pt, px, in, mm, cm, pc"
                  << " (got \"" << (convex ? options.concave : options.convex) << "\")\n";
        return kBadOptions;
    }
    double degrees = 0;
    try {
        std::size_t used = 0;
        degrees = std::stod(options.angle, &used);
        if (used != options.angle.size() || !(degrees >= 0 && degrees <= 180))
            throw std::invalid_argument("range");
    } catch (const std::exception&) {
        std::cerr << "curvicraft round: --ignore-above must be an angle from 0 to 180 degrees (got \"" << options.angle
                  << "\")\n";
        return kBadOptions;
    }
    if (options.output.empty() == options.outputDir.empty()) {
        std::cerr << "curvicraft round: give either -o OUT or --out-dir DIR\n";
        return kBadOptions;
    }
    if (!options.output.empty() && options.inputs.size() != 1) {
        std::cerr << "curvicraft round: -o takes one input; use --out-dir for several\n";
        return kBadOptions;
    }
    if (!options.outputDir.empty()) {
        std::set<std::string> names;
        for (const std::string& input : options.inputs)
            if (!names.insert(fs::path(input).filename().string()).second) {
                std::cerr << "curvicraft round: two inputs are named " << fs::path(input).filename()
                          << "; their outputs would overwrite each other in " << options.outputDir << '\n';
                return kBadOptions;
            }
        std::error_code ec;
        fs::create_directories(options.outputDir, ec);
        if (!fs::is_directory(options.outputDir)) {
            std::cerr << "curvicraft round: cannot make the folder " << options.outputDir << '\n';
            return kBadOptions;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    minihost::Host host(options.host);
    host.setOutput([](const std::string& line) { std::cerr << line << '\n'; });
    if (CCErr err = host.loadPlugin(); err != kCCNoErr || host.startup() != kCCNoErr) {
        std::cerr << "curvicraft round: the plug-in did not start (" << err << ")\n";
        return kFailed;
    }

    minihost::ActionParams params;
    params[fourcc("selP")] = minihost::ActionValue{kCCActionTypeBool, 0, options.selectedOnly, 0};
    // The lengths in each document's own units, set once it is read.
    auto setLengths = [&](const minihost::Document& doc) {
        params[fourcc("nLen")] =
            minihost::ActionValue{kCCActionTypeReal, kCCActionUnitPixels, false, convex->inUnits(doc.pxPerUnit)};
        params[fourcc("uLen")] =
            minihost::ActionValue{kCCActionTypeReal, kCCActionUnitPixels, false, concave->inUnits(doc.pxPerUnit)};
    };
    params[fourcc("eAgl")] = minihost::ActionValue{kCCActionTypeReal, kCCActionUnitAngle, false, degrees};

    // Each document of the sheet is drawn this many pixels wide. An .svg document is drawn by librsvg as its
    // files are, before from the input and after from the SVG text written; a .json one from the host's model.
    constexpr int kSheetColumn = 320;
    minihost::render::RenderOptions sheetOptions;
    sheetOptions.width = kSheetColumn;
    std::vector<std::pair<minihost::render::Picture, minihost::render::Picture>> sheet;
    const std::string& sheetFile = options.compareSheet;
    bool sheetFailed = false, sheetFull = false;

    const bool progress = options.inputs.size() > 1 && ::isatty(STDERR_FILENO);
    std::size_t failed = 0, paths = 0, done = 0;
    long corners = 0;
    for (const std::string& input : options.inputs) {
        setOutOfMemoryReport("round", input, kFailed);
        if (progress)
            drawProgress(done, options.inputs.size(), fs::path(input).filename().string());
        const fs::path out = options.output.empty() ? fs::path(options.outputDir) / fs::path(input).filename()
                                                    : fs::path(options.output);
        const bool drawRow = !sheetFile.empty() && !sheetFull;
        const bool svgInput = isSvgFile(input);
        try {
            host.setDocument(minihost::DocumentFile::load(input));
            minihost::Document& doc = host.document();
            std::optional<minihost::render::Picture> pictureBefore;
            if (drawRow)
                pictureBefore = sheetPicture(
                    [&] {
                        return svgInput ? minihost::render::renderSvg(minihost::io::readFileBytes(input), input,
                                                                      sheetOptions)
                                        : minihost::render::renderDocument(doc, sheetOptions);
                    },
                    sheetFile, input);
            setLengths(doc);
            const std::vector<ClosedEnds> closedEnds = options.keepOpen ? std::vector<ClosedEnds>() : closeMeetingEnds(doc);
            if (!options.selectedOnly)
                selectAll(doc);
            const auto before = selectedPaths(doc);
            const auto failures = minihost::suiteAllocationFailures();
            if (CCErr err = minihost::playAction(host, kActionName, params, false)) {
                if (err == kCCOutOfMemoryErr)
                    throw std::bad_alloc();
                throw std::runtime_error(input + ": the plug-in refused the rounding (" + std::to_string(err) + ")");
            }
            // The played action goes on past a path it could not round for want of memory: such a document
            // is only partly rounded, and is not written.
            if (minihost::suiteAllocationFailures() != failures)
                throw std::bad_alloc();
            armMemoryReserve(); // the plug-in's working memory is back: hold the reserve again for writing
            paths += before.size();
            corners += replacedAnchors(doc, before);
            // The selection this command made is not the user's: the output keeps none (with --selected-only
            // it keeps the file's own).
            if (!options.selectedOnly)
                doc.deselectAll();
            reopenUnrounded(doc, closedEnds);
            minihost::DocumentFile::save(doc, out);
            std::optional<minihost::render::Picture> pictureAfter;
            if (pictureBefore)
                pictureAfter = sheetPicture(
                    [&] {
                        if (!svgInput)
                            return minihost::render::renderDocument(doc, sheetOptions);
                        // The SVG text as it was written: read back from the output, or made again for a
                        // .json output.
                        return isSvgFile(out)
                                   ? minihost::render::renderSvg(minihost::io::readFileBytes(out), out.string(),
                                                                 sheetOptions)
                                   : minihost::render::renderSvg(minihost::SvgFormat::write(doc, out.string()),
                                                                 out.string(), sheetOptions);
                    },
                    sheetFile, input);
            if (pictureBefore && pictureAfter) {
                sheet.emplace_back(std::move(*pictureBefore), std::move(*pictureAfter));
                // Rows past the largest sheet would only be held to be thrown away.
                if (!minihost::render::sheetFits(sheet)) {
                    sheet.clear();
                    sheetFull = true;
                }
            } else if (drawRow) {
                sheetFailed = true;
            }
        } catch (const std::exception& e) {
            ++failed;
            if (progress)
                std::fputs("\r\033[K", stderr);
            reportFailure(input, out, e);
            armMemoryReserve(); // given back if this file ran out of memory
        }
        host.setDocument(nullptr);
        ++done;
    }
    if (progress) {
        drawProgress(done, options.inputs.size(), "");
        std::fputs("\n", stderr);
    }
    host.shutdown();
    if (sheetFull) {
        sheetFailed = true;
        std::cerr << "curvicraft round: " << sheetFile << ": the sheet of " << options.inputs.size()
                  << " documents would be larger than " << minihost::render::kMaxSide
                  << " pixels a side; nothing was written\n";
    } else if (!sheetFile.empty()) {
        try {
            minihost::render::writePng(minihost::render::beforeAfterSheet(sheet), sheetFile);
        } catch (const std::bad_alloc&) {
            sheetFailed = true;
            std::cerr << "curvicraft round: " << sheetFile << ": out of memory; nothing was written\n";
        } catch (const std::exception& e) {
            sheetFailed = true;
            const std::string what = e.what();
            std::cerr << (what.rfind(sheetFile + ":", 0) == 0 ? "" : "curvicraft round: " + sheetFile + ": ") << what
                      << '\n';
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char summary[200];
    std::snprintf(summary, sizeof summary, "%zu files, %zu paths, %ld corners rounded, %.2f s",
                  options.inputs.size() - failed, paths, corners, seconds);
    std::cout << summary;
    if (failed)
        std::cout << "; " << failed << " failed";
    std::cout << '\n';
    return failed || sheetFailed ? kFailed : 0;
}

Command addRoundCommand(CLI::App& app)
{
    auto round = std::make_shared<RoundOptions>();
    auto pluginsDir = std::make_shared<std::string>();
    CLI::App* roundCmd = app.add_subcommand(
        "round", "Smart Rounding of whole documents (.svg or .json). A subpath whose last anchor meets its first "
                 "(within 0.1 unit) without a closing Z is closed first, so that corner is rounded too; it is "
                 "written closed only when a corner of it was rounded (--keep-open turns this off).");
    roundCmd->add_option("IN", round->inputs, "Documents to round")->required();
    roundCmd->add_option("-o", round->output, "The output document (one input)");
    roundCmd->add_option("--out-dir", round->outputDir, "Folder for the outputs, named as the inputs");
    roundCmd->add_option("--convex", round->convex,
                         "Most length along a convex corner: a bare number is in the document's units (an SVG "
                         "file's viewBox units); 5mm, 0.1in, 2pt, 3px are lengths on the page");
    roundCmd->add_option("--concave", round->concave, "Most length along a concave corner");
    roundCmd->add_option("--ignore-above", round->angle, "Leave corners with an inner angle this wide or wider (degrees)");
    roundCmd->add_flag("--selected-only", round->selectedOnly, "Keep the file's selection; round anchors in state 1 only");
    roundCmd->add_flag("--keep-open", round->keepOpen, "Leave subpaths whose ends meet without a closing Z open");
    roundCmd->add_option("--compare", round->compareSheet, "Also write a before/after sheet of the documents (PNG)");
    roundCmd->add_option("--plugins", *pluginsDir, "Folder searched for the plug-in");
    return {roundCmd, [round, pluginsDir]() {
                if (!pluginsDir->empty())
                    round->host.pluginsDir = *pluginsDir;
                try {
                    return runRound(*round);
                } catch (const std::bad_alloc&) {
                    std::cerr << "curvicraft round: out of memory (the system gave no more memory)\n";
                    return kFailed;
                } catch (const std::exception& e) {
                    std::cerr << "curvicraft round: " << e.what() << '\n';
                    return kFailed;
                }
            }};
}

} // namespace cli
