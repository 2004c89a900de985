// `curvicraft round`: Smart Rounding of whole documents, many at once, through the real plug-in.
#pragma once

#include "Host.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct RoundOptions {
    std::vector<std::string> inputs; // files, folders (their .svg and .json files, recursed), or "-" (standard input)
    std::string output;              // -o: one input only; "-" writes standard output
    std::string outputDir;           // --out-dir: outputs named as the inputs, folders' layout kept
    bool inPlace = false;            // --in-place: each input replaced by its output
    bool dryRun = false;             // --dry-run: all the work, nothing written but the report
    std::string report;              // --report: JSON of every file and path; "-" for standard output
    int verbosity = 0;               // -q -1 (errors only), 0 totals, -v 1 (a line per file)
    unsigned jobs = 0;               // -j: worker processes; 0 for the number of cores
    std::vector<std::string> ids;    // --id: round only these objects (by the document's own ids)
    std::string convex = "5", concave = "2.5";
    std::string angle = "180";
    bool selectedOnly = false;
    bool keepOpen = false;    // --keep-open: leave subpaths whose ends meet open
    std::string compareSheet; // --compare: a picture of every document before and after, side by side
    minihost::HostOptions host;
};

// A length from the command line: a bare number is in the document's own units (an SVG file's root user
// units); with pt, px, in, mm, cm or pc it is a physical length, held in CSS pixels (96 to the inch).
struct Length {
    double value = 0;
    bool physical = false;
    // The length in a document's units, through the document's own size.
    double inUnits(double pxPerUnit) const { return physical ? value / pxPerUnit : value; }
};

// Nothing for anything else (negative, not finite, unknown unit).
std::optional<Length> parseLength(const std::string& text);

// Rounds every input and writes its output; prints a message for each failed file and a summary.
// 0 when every file was rounded and written, 1 when any failed, 2 for bad options (nothing done),
// 3 when every file was done but some path with corners to round was refused.
int runRound(const RoundOptions& options);

} // namespace cli
