// Fuzzes the native document reader with arbitrary text: a FileError is the reader's answer to a file it
// cannot take; a crash, a sanitizer report, a hang or any other exception is a finding.
#include "io/JsonFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        minihost::JsonFormat::read(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const minihost::FileError&) {
    }
    return 0;
}
