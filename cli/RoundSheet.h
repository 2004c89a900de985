// The before/after sheet of `round --compare`: a row for each document rounded, the input as it was drawn
// beside the output as written.
#pragma once

#include "RoundFile.h"
#include "render/CompareSheets.h"

#include <memory>

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct SheetPlan {
    std::string file;
    std::unique_ptr<minihost::render::CompareSheets> sheets; // none for a dry run
};

// Checks, before any work, that a sheet of `rows` documents can be written to `file` (its format, its
// folder); throws FileError naming the file otherwise.
SheetPlan planSheet(const std::string& file, std::size_t rows, bool dryRun);

// Draws a row for each document (a note for those that failed) and writes the sheet's pages; false (said
// on standard error) when it could not be written whole.
bool writeSheet(SheetPlan& plan, const std::vector<RoundJob>& jobs,
                const std::vector<std::optional<FileResult>>& results, const std::string& stdinText);

} // namespace cli
