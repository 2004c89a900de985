/*
 * Builds the before/after sheet once every document has been rounded. planSheet checks the sheet's
 * file before any work and, unless a dry run, creates the CompareSheets that collects the rows.
 * writeSheet then walks jobs and results in step. For each document it draws the input and its
 * output at a fixed width and adds them as a row, or adds a note in their place. A failed drawing
 * is reported on standard error and costs only its own row. finish is called after the last row,
 * and the returned flag says whether the sheet came out whole.
 */
#include "RoundSheet.h"

#include "Command.h"
#include "io/DocumentFile.h"
#include "io/FileBytes.h"
#include "io/JsonFormat.h"
#include "io/SvgFormat.h"
#include "render/Render.h"

#include <functional>
#include <iostream>
#include <new>

namespace cli {

namespace render = minihost::render;

namespace {

// Each document of the sheet is drawn this many pixels wide.
constexpr int kSheetColumn = 320;

// A picture for the sheet. It failing does not fail the document, which was rounded and written all the
// same: the sheet goes without its row, and the command reports the sheet failed.
std::optional<render::Picture> sheetPicture(const std::function<render::Picture()>& draw, const std::string& sheet,
                                            const std::string& file)
{
    // The draw runs inside the try, so a failure while reading, parsing or rendering becomes a
    // missing picture rather than a failed document; bad_alloc is caught first because it is also
    // a std::exception.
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

SheetPlan planSheet(const std::string& file, std::size_t rows, bool dryRun)
{
    // Called only for its check: a file whose picture format is unknown throws here, before any
    // document is rounded; the result is not kept.
    render::pictureFormatOf(file);
    SheetPlan plan{file, nullptr};
    // For a dry run sheets stays null, and writeSheet dereferences it, so only a plan made without
    // dryRun is written.
    if (!dryRun)
        plan.sheets = std::make_unique<render::CompareSheets>(file, rows);
    return plan;
}

bool writeSheet(SheetPlan& plan, const std::vector<RoundJob>& jobs,
                const std::vector<std::optional<FileResult>>& results, const std::string& stdinText)
{
    render::RenderOptions options;
    options.width = kSheetColumn;
    bool complete = true;
    // Every message should name the sheet once: one that already starts with the sheet's file name
    // (rfind at 0 is a starts-with test) is printed as it is, any other gets the name put in
    // front.
    auto say = [&](const std::exception& e) {
        const std::string what = e.what();
        std::cerr << "curvicraft round: " << (what.rfind(plan.file, 0) == 0 ? "" : plan.file + ": ") << what << '\n';
        complete = false;
    };
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const RoundJob& job = jobs[i];
        // Each job must have its result by now, at the same index.
        const FileResult& r = *results[i];
        const bool fromStdin = job.input == "-";
        const std::string name = fromStdin ? kStdinName : job.input;
        try {
            // With nothing written there is no output to draw; output to standard output is never
            // written to a file, so "-" still gets a row from outputText.
            if (r.failed || (!r.written && job.output != "-")) {
                plan.sheets->skip(name, r.failed ? "failed: " + r.error : "not written");
                continue;
            }
            // Standard input has no extension, so its kind is judged from its bytes; a file counts
            // as SVG only by its ".svg" extension.
            const bool svgIn = fromStdin ? !looksLikeJson(stdinText) : hasExtension(job.input, ".svg");
            // An .svg document is drawn by librsvg as its files are, before from the input and after from
            // the SVG text written; a .json one from the host's model.
            auto before = sheetPicture(
                [&] {
                    const std::string text = fromStdin ? stdinText : minihost::io::readFileBytes(job.input);
                    return svgIn ? render::renderSvg(text, name, options)
                                 : render::renderDocument(*minihost::JsonFormat::read(text, name), options);
                },
                plan.file, name);
            // after is drawn only when before was, so no work is spent on a row that cannot be
            // whole.
            std::optional<render::Picture> after;
            if (before)
                after = sheetPicture(
                    [&] {
                        // A file output is read back from disk, so the picture shows what was
                        // really written.
                        const std::string text =
                            job.output == "-" ? r.outputText : minihost::io::readFileBytes(job.output);
                        const bool svgOut = job.output == "-" ? svgIn : hasExtension(job.output, ".svg");
                        // Both sides go through the same renderer: a JSON input is drawn from the
                        // model, so an SVG output is read into a document first; an SVG input is
                        // drawn by librsvg, so a JSON output is converted to SVG text first.
                        if (!svgIn) {
                            auto doc = svgOut ? minihost::SvgFormat::read(std::string(text), job.output)
                                              : minihost::JsonFormat::read(text, job.output);
                            return render::renderDocument(*doc, options);
                        }
                        return svgOut ? render::renderSvg(text, job.output, options)
                                      : render::renderSvg(
                                            minihost::SvgFormat::write(*minihost::JsonFormat::read(text, job.output),
                                                                       job.output),
                                            job.output, options);
                    },
                    plan.file, name);
            // sheetPicture has already said why a picture is missing; here the row becomes a note
            // and the sheet is marked incomplete.
            if (before && after) {
                plan.sheets->add(name, std::move(*before), std::move(*after));
            } else {
                complete = false;
                plan.sheets->skip(name, "no picture");
            }
        } catch (const std::bad_alloc&) {
            std::cerr << "curvicraft round: " << plan.file << ": out of memory for the row of " << name << '\n';
            complete = false;
        } catch (const std::exception& e) {
            say(e);
        }
    }
    // finish writes the pages still held; running out of memory there returns false at once, while
    // other errors are reported through say.
    try {
        plan.sheets->finish();
    } catch (const std::bad_alloc&) {
        std::cerr << "curvicraft round: " << plan.file << ": out of memory; its last page was not written\n";
        return false;
    } catch (const std::exception& e) {
        say(e);
    }
    return complete;
}

} // namespace cli
