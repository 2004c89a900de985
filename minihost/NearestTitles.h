// The titles nearest to one a user gave, for messages that refuse an unknown title.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace minihost {

// Edit distance from `wanted` to `title` (insertions, deletions, substitutions of one byte), with ASCII
// letters compared without case. With withinTitle, the title's text before and after the part `wanted` is
// matched against costs nothing: "round filet" is 1 from "Reverse Round Fillet tool". Only the first
// kMaxComparedBytes of each text count, so a long word costs bounded time.
std::size_t titleDistance(std::string_view wanted, std::string_view title, bool withinTitle = false);
constexpr std::size_t kMaxComparedBytes = 256;

// Up to `count` titles nearest to `wanted`, nearest first: by the distance within the title, then by the
// whole title's distance, then in the order of `titles`. A title given twice counts once.
std::vector<std::string> nearestTitles(std::string_view wanted, const std::vector<std::string>& titles,
                                       std::size_t count = 3);

// `no THING has the title "WANTED"; the nearest are "A", "B", "C"` (", the nearest is" for one, nothing
// after the title when there are none).
std::string unknownTitleMessage(const std::string& thing, const std::string& wanted,
                                const std::vector<std::string>& titles);

} // namespace minihost
