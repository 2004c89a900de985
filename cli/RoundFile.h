// One document through Smart Rounding: read, round through the plug-in's action, count what happened to
// every path, write. The result is plain data, so that worker processes can hand it back as JSON.
#pragma once

#include "Host.h"
#include "Round.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace cli {

// The filter leaves a path of more anchors than this as it is, and one that would have more once rounded.
constexpr int kFilterAnchorLimit = 8000;

// The name standard input goes by in messages.
inline const char* const kStdinName = "<stdin>";

// One document to round and where its result goes.
struct RoundJob {
    std::string input;  // a file, or "-" for standard input
    std::string output; // the file to write; "-" for standard output; empty for none (a dry run)
};

// The settings every document is rounded with.
struct RoundSettings {
    Length convex, concave;
    double degrees = 180;
    bool selectedOnly = false, keepOpen = false, dryRun = false;
    std::vector<std::string> ids;
};

// A path the rounding left as it was, and why.
struct UnchangedPath {
    std::string id; // the document's own id, or empty
    int index = 0;  // among the paths rounded, in paint order from 0
    int anchors = 0, corners = 0;
    std::string reason;
    bool refused = false; // it had corners to round: the exit status tells
};

struct FileResult {
    bool failed = false;
    std::string error; // for a failed file: the message, naming the file
    int paths = 0, found = 0, rounded = 0;
    std::vector<UnchangedPath> unchanged;
    std::vector<std::string> warnings; // problems that did not fail the file (an --id naming nothing)
    std::vector<std::string> hostLines; // what the host showed while the file was worked on
    bool written = false;
    std::string outputText; // the output for standard output, or for the sheet of a dry run (not sent by workers)
    int refused() const;
};

nlohmann::json toJson(const FileResult& r);
FileResult fileResultFromJson(const nlohmann::json& j);

// Reads, rounds and (unless a dry run or writing standard output) writes one document through a host
// whose plug-in has started. `stdinText` is standard input's bytes for the input "-". Never throws for a
// problem of the file: that is a failed result.
FileResult roundFile(minihost::Host& host, const RoundJob& job, const RoundSettings& settings,
                     const std::string& stdinText);

// Whether a document's bytes are the native JSON format rather than SVG (for standard input).
bool looksLikeJson(const std::string& text);

} // namespace cli
