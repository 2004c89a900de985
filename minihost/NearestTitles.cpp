#include "NearestTitles.h"

#include <algorithm>
#include <numeric>

namespace minihost {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::size_t titleDistance(std::string_view wanted, std::string_view title, bool withinTitle)
{
    const std::string_view a = wanted.substr(0, kMaxComparedBytes);
    const std::string_view b = title.substr(0, kMaxComparedBytes);
    // One row of the table at a time: row[j] is the distance between a's prefix so far and b's first j
    // bytes (within the title: b's bytes before the match are free, so the first row is all zero).
    std::vector<std::size_t> row(b.size() + 1, 0);
    if (!withinTitle)
        std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t substitute = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({substitute, above + 1, row[j - 1] + 1});
            diagonal = above;
        }
    }
    // Within the title, the bytes after the match are free as well.
    return withinTitle ? *std::min_element(row.begin(), row.end()) : row[b.size()];
}

std::vector<std::string> nearestTitles(std::string_view wanted, const std::vector<std::string>& titles,
                                       std::size_t count)
{
    struct Candidate {
        std::size_t within, whole;
        const std::string* title;
    };
    std::vector<Candidate> candidates;
    for (const std::string& t : titles)
        if (std::none_of(candidates.begin(), candidates.end(), [&](const Candidate& c) { return *c.title == t; }))
            candidates.push_back({titleDistance(wanted, t, true), titleDistance(wanted, t), &t});
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.within != y.within ? x.within < y.within : x.whole < y.whole;
    });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < candidates.size() && i < count; ++i)
        out.push_back(*candidates[i].title);
    return out;
}

std::string unknownTitleMessage(const std::string& thing, const std::string& wanted,
                                const std::vector<std::string>& titles)
{
    std::string message = "no " + thing + " has the title \"" + wanted + "\"";
    const std::vector<std::string> nearest = nearestTitles(wanted, titles);
    if (nearest.empty())
        return message;
    message += nearest.size() == 1 ? "; the nearest is " : "; the nearest are ";
    for (std::size_t i = 0; i < nearest.size(); ++i)
        message.append(i == 0 ? "" : ", ").append("\"").append(nearest[i]).append("\"");
    return message;
}

} // namespace minihost
