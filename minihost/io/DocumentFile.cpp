/*
 * Picks a document's format by its name's extension, compared without regard to case, so "A.SVG"
 * counts as .svg. It then hands the text to the JSON or SVG reader or writer. load reads the whole
 * file before parsing, and save formats the complete text before writing it through an atomic
 * replace.
 */
#include "io/DocumentFile.h"

#include "io/FileBytes.h"
#include "io/JsonFormat.h"
#include "io/SvgFormat.h"

#include <cctype>

namespace minihost::DocumentFile {

namespace {

enum class Kind { Json, Svg };

Kind kindOf(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".json")
        return Kind::Json;
    if (ext == ".svg")
        return Kind::Svg;
    // An unknown extension throws before any file is touched: load never opens it, and save never
    // makes a temporary file, because write calls kindOf first.
    throw FileError(file.string() + ": unknown kind of document (the name must end in .json or .svg)");
}

} // namespace

std::unique_ptr<Document> load(const std::filesystem::path& file)
{
    Kind kind = kindOf(file);
    std::string text = io::readFileBytes(file);
    std::string name = file.string();
    return kind == Kind::Json ? JsonFormat::read(text, name) : SvgFormat::read(std::move(text), name);
}

std::unique_ptr<Document> read(std::string text, const std::string& name)
{
    Kind kind = kindOf(name);
    return kind == Kind::Json ? JsonFormat::read(text, name) : SvgFormat::read(std::move(text), name);
}

std::string write(const Document& doc, const std::string& name)
{
    return kindOf(name) == Kind::Json ? JsonFormat::write(doc, name) : SvgFormat::write(doc, name);
}

void save(const Document& doc, const std::filesystem::path& file)
{
    io::writeFileAtomically(file, write(doc, file.string()));
}

} // namespace minihost::DocumentFile
