// A property of both document formats: whatever the reader takes, the writer writes so that reading it
// back gives the same document (ModelCompare: same tree, numbers to the last bit, names, attributes,
// styles, effects), and writing that document again gives the same bytes. A document the reader took
// that the writer refuses, or whose written text the reader refuses, is a finding too.
//
// An SVG document that keeps the text it was read from is also written once as a document that never was an
// SVG file, so that the writer's own output is held to the same property and not only the text it keeps.
// That part fails on an open finding (findings/README.md) and runs only with CURVICRAFT_FUZZ_OPEN_FINDINGS set.
#include "ModelCompare.h"
#include "io/JsonFormat.h"
#include "io/SvgFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace minihost;

namespace {

const bool openFindings = std::getenv("CURVICRAFT_FUZZ_OPEN_FINDINGS") != nullptr;

[[noreturn]] void fail(const char* format, const std::string& what)
{
    std::fprintf(stderr, "roundtrip_fuzz: %s: %s\n", format, what.c_str());
    std::abort();
}

template <class Read, class Write>
void checkWritten(const char* format, const std::string& file, Read read, Write write, const Document& doc)
{
    std::string written;
    try {
        written = write(doc, file);
    } catch (const FileError& e) {
        fail(format, std::string("a document read from a file cannot be written: ") + e.what());
    }
    std::unique_ptr<Document> again;
    try {
        again = read(written, file);
    } catch (const FileError& e) {
        fail(format, std::string("the written text does not read back: ") + e.what());
    }
    if (const std::string d = fuzzcompare::firstDifference(doc, *again); !d.empty())
        fail(format, "the document read back differs: " + d);
    std::string rewritten;
    try {
        rewritten = write(*again, file);
    } catch (const FileError& e) {
        fail(format, std::string("the document read back cannot be written: ") + e.what());
    }
    if (rewritten != written)
        fail(format, "writing the document read back gives other text");
}

// Makes the document one that never was an SVG file, as one made in the editor or read from a native file:
// no source text and the native unit size. False when it kept no source text.
bool forgetSourceText(Document& doc)
{
    if (!doc.svgSource)
        return false;
    doc.svgSource.reset();
    doc.pxPerUnit = Document().pxPerUnit;
    return true;
}

template <class Read, class Write>
void roundTrip(const char* format, const std::string& file, Read read, Write write, std::string_view text)
{
    std::unique_ptr<Document> doc;
    try {
        doc = read(text, file);
    } catch (const FileError&) {
        return;
    }
    checkWritten(format, file, read, write, *doc);
    if (openFindings && forgetSourceText(*doc))
        checkWritten("svg without its source text", file, read, write, *doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip(
        "svg", "fuzz.svg", [](std::string_view t, const std::string& f) { return SvgFormat::read(t, f); },
        SvgFormat::write, text);
    roundTrip(
        "json", "fuzz.json", [](std::string_view t, const std::string& f) { return JsonFormat::read(t, f); },
        JsonFormat::write, text);
    return 0;
}
