// Whole files in and out. Writing is safe: the bytes go to a temporary file in the target's folder, which
// replaces the target only once it is complete. A failure at any step leaves an existing target as it was
// and removes the temporary file.
#pragma once

#include "io/FileError.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace minihost::io {

// The file's bytes; throws FileError "FILE: cannot open: reason" or "FILE: cannot read: reason".
std::string readFileBytes(const std::filesystem::path& file);

// Throws FileError "FILE: cannot write[ WHAT]: reason; nothing was written", WHAT naming what the bytes are
// ("the picture") when given. A replaced file keeps its permissions; a new one gets the usual ones (0666
// less the umask).
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, const char* what = nullptr);

} // namespace minihost::io
