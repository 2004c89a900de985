// Loading and saving documents by file extension: .json (native, lossless) or .svg (interchange).
#pragma once

#include "Document.h"
#include "io/FileError.h"

#include <filesystem>
#include <memory>

namespace minihost::DocumentFile {

// Throws FileError naming the file and the place when the file cannot be read or is not a valid document.
std::unique_ptr<Document> load(const std::filesystem::path& file);

// The same for a document's text as it came from elsewhere (an upload): `name` says its kind by its
// extension and names it in messages.
std::unique_ptr<Document> read(std::string text, const std::string& name);
// The document's text in the kind `name`'s extension says; throws FileError as save does.
std::string write(const Document& doc, const std::string& name);
// Writes through a temporary file that replaces the target only once complete: on any failure (FileError)
// an existing file is left untouched.
void save(const Document& doc, const std::filesystem::path& file);

} // namespace minihost::DocumentFile
