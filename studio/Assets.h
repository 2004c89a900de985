// The studio's page, styles, scripts and panels, built into the program from studio/web.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace studio {

struct Asset {
    const char* path; // "/index.html", "/panels/tool.html"
    const unsigned char* data;
    std::size_t size;
    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

std::span<const Asset> assets();

} // namespace studio
