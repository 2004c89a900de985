/*
 * Rounds one document per call through the host and the plug-in's action. roundFile loads the
 * document from a file or from text the caller has already read from standard input, builds the
 * action's parameters, and makes the selection the way the interactive command would. It then
 * records each selected path's corners, plays the action, and compares anchors afterwards to count
 * rounded corners and explain the paths left unchanged. The helpers in the anonymous namespace
 * copy the host's click selection so both commands see the same objects. FileResult gathers
 * counts, warnings, host lines and the error, and toJson and fileResultFromJson carry it through
 * JSON under the same keys.
 */
#include "RoundFile.h"

#include "Command.h"
#include "Commands.h"
#include "MemoryFailures.h"
#include "MemoryReserve.h"
#include "OpenEnds.h"
#include "io/DocumentFile.h"
#include "io/FileBytes.h"
#include "io/JsonFormat.h"
#include "io/SvgFormat.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

namespace cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kActionName = "Orvo_SmartRound_Action";
constexpr double kPi = 3.14159265358979323846;

// Packs four characters big-endian, so the first character lands in the top byte; "abcd" gives
// 0x61626364.
constexpr std::int32_t fourcc(const char (&s)[5])
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(s[0])) << 24) |
                                     (std::uint32_t(std::uint8_t(s[1])) << 16) |
                                     (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3])));
}

bool lockedOrHidden(const minihost::Art& a)
{
    return (a.attrs & (kCCArtLocked | kCCArtHidden)) != 0;
}

// Searches the whole subtree depth first and returns true as soon as any descendant, at any depth,
// is locked or hidden.
bool hasLockedOrHiddenInside(const minihost::Document& doc, minihost::ObjectId id)
{
    for (minihost::ObjectId c : doc.children(id))
        if (lockedOrHidden(*doc.get(c)) || hasLockedOrHiddenInside(doc, c))
            return true;
    return false;
}

// Selects an object wholly, as a click does; locked and hidden objects inside it stay unselected.
void clickSelect(minihost::Document& doc, minihost::ObjectId id)
{
    // A locked or hidden object is skipped together with everything inside it.
    if (lockedOrHidden(*doc.get(id)))
        return;
    // Only a subtree with nothing excluded is selected whole; otherwise the children are visited
    // one by one, so a leaf with no children always ends here.
    if (!hasLockedOrHiddenInside(doc, id)) {
        doc.selectWhole(id);
        return;
    }
    for (minihost::ObjectId c : doc.children(id))
        clickSelect(doc, c);
}

// Selects everything a user could click on the editable, visible layers (the host's Select All), so the
// filter command and this command see the same selection.
void selectAll(minihost::Document& doc)
{
    // Clears the file's own selection first so the result does not depend on what the document had
    // selected.
    doc.deselectAll();
    for (const minihost::Layer& l : doc.layers())
        if (l.editable && l.visible)
            for (minihost::ObjectId c : doc.children(l.group))
                clickSelect(doc, c);
}

// Selects the objects with the given ids as clicks on them would; the ids that name nothing are returned.
std::vector<std::string> selectIds(minihost::Document& doc, const std::vector<std::string>& ids)
{
    doc.deselectAll();
    const std::set<std::string> wanted(ids.begin(), ids.end());
    std::set<std::string> seen;
    std::vector<minihost::ObjectId> hits;
    // Every object carrying a wanted id is hit, including several objects that share one id; they
    // are selected only after the walk ends.
    doc.walk([&](const minihost::Art& a) {
        if (!a.name.empty() && wanted.count(a.name)) {
            seen.insert(a.name);
            hits.push_back(a.id);
        }
        return true;
    });
    for (minihost::ObjectId id : hits)
        clickSelect(doc, id);
    // Keeps the order the ids were given and lists each one once; ids {a, b, b} with nothing
    // matched give {a, b}.
    std::vector<std::string> missing;
    for (const std::string& id : ids)
        if (!seen.count(id) && std::find(missing.begin(), missing.end(), id) == missing.end())
            missing.push_back(id);
    return missing;
}

using AnchorSet = std::vector<std::pair<double, double>>;

// Sorted and deduplicated so binary_search can be used on it, and so two anchors at one position
// count as one.
AnchorSet anchorSet(const minihost::Art& a)
{
    AnchorSet out;
    out.reserve(a.segments.size());
    for (const auto& seg : a.segments)
        out.emplace_back(seg.anchor.x, seg.anchor.y);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The anchors the filter takes for corners: those where the path turns by more than 180 degrees less the
// angle limit (open paths' ends excepted, and with --selected-only those not selected). The same test the
// filter makes, on the same handles. Their positions, sorted.
AnchorSet cornersOf(const minihost::Art& a, double effectAngle, bool selectedOnly)
{
    const std::size_t n = a.segments.size();
    AnchorSet corners;
    for (std::size_t i = 0; i < n; ++i) {
        // An open path's first and last anchors have only one side, so they are never corners.
        if (!a.closed && (i == 0 || i + 1 == n))
            continue;
        const CCPathSegment& s = a.segments[i];
        // Adding n before subtracting keeps the unsigned index from wrapping below zero when i is
        // 0.
        const CCPathSegment& prev = a.segments[(i + n - 1) % n];
        const CCPathSegment& next = a.segments[(i + 1) % n];
        // A retracted in handle (equal to its anchor) gives no direction, so the previous
        // segment's out handle is used instead; the out side below does the same with the next
        // segment's in handle.
        double ux = s.in.x - s.anchor.x, uy = s.in.y - s.anchor.y;
        if (ux == 0 && uy == 0)
            ux = prev.out.x - s.anchor.x, uy = prev.out.y - s.anchor.y;
        double wx = s.out.x - s.anchor.x, wy = s.out.y - s.anchor.y;
        if (wx == 0 && wy == 0)
            wx = next.in.x - s.anchor.x, wy = next.in.y - s.anchor.y;
        // phi is the signed turn from the incoming direction (-u) to the outgoing one (w): 0 on a
        // straight run, ±pi for a hairpin, and 0 when both directions vanish.
        const double phi = std::atan2(-ux * wy + uy * wx, -ux * wx - uy * wy);
        // A square corner turns pi/2: with a 180 degree limit it is a corner (pi/2 > 0), but with
        // a 90 degree limit it is not (pi/2 is not > pi/2).
        if (std::fabs(phi) <= kPi - effectAngle)
            continue;
        // A selection vector shorter than the segments counts its missing entries as unselected.
        if (selectedOnly && (i >= a.selection.size() || a.selection[i] != kCCSegmentPointSelected))
            continue;
        corners.emplace_back(s.anchor.x, s.anchor.y);
    }
    std::sort(corners.begin(), corners.end());
    return corners;
}

// A snapshot taken before the action, which replaces the art's segments; the counts and corner
// positions are later compared with the result.
struct PathBefore {
    minihost::ObjectId id;
    std::string name;
    int anchors, corners;
    bool closed;
    AnchorSet cornerPoints;
};

// Why a path with no corner rounded stayed as it was.
void explain(UnchangedPath& u, const PathBefore& p, const RoundSettings& s)
{
    // Open paths need one more anchor than closed ones because their two ends never count as
    // corners.
    const bool tooFew = p.closed ? p.anchors < 2 : p.anchors < 3;
    // The order of the tests matters: the anchor limit is checked before everything else, and the
    // once-rounded limit counts one extra anchor per corner.
    if (p.anchors > kFilterAnchorLimit) {
        u.reason = "over the anchor limit (" + std::to_string(p.anchors) + " anchors; the filter takes at most " +
                   std::to_string(kFilterAnchorLimit) + ")";
        u.refused = p.corners > 0;
    } else if (p.corners == 0) {
        u.reason = tooFew ? "too few anchors (" + std::to_string(p.anchors) + ")"
                          : "no corners sharper than the angle limit";
    } else if (s.convex.value == 0 && s.concave.value == 0) {
        u.reason = "both lengths are 0";
    } else if (p.anchors + p.corners > kFilterAnchorLimit) {
        u.reason = "over the anchor limit once rounded (" + std::to_string(p.anchors) + " anchors and " +
                   std::to_string(p.corners) + " corners; the filter takes at most " +
                   std::to_string(kFilterAnchorLimit) + ")";
        u.refused = true;
    } else {
        u.reason = "no room to round its corners (sides too short, or a length is 0 for their kind)";
    }
}

std::string messageNaming(const std::string& file, const std::string& what)
{
    // rfind at position 0 is a prefix test; with file a.svg, "a.svg: bad" is kept as it is and
    // "bad" becomes "a.svg: bad".
    return what.rfind(file + ":", 0) == 0 ? what : file + ": " + what;
}

} // namespace

int FileResult::refused() const
{
    return static_cast<int>(std::count_if(unchanged.begin(), unchanged.end(), [](const UnchangedPath& u) {
        return u.refused;
    }));
}

// Skips a UTF-8 byte order mark and then ASCII whitespace; the text is JSON only when the next
// character is '{', so empty or blank text counts as SVG.
bool looksLikeJson(const std::string& text)
{
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return i < text.size() && text[i] == '{';
}

FileResult roundFile(minihost::Host& host, const RoundJob& job, const RoundSettings& settings,
                     const std::string& stdinText)
{
    FileResult r;
    const bool fromStdin = job.input == "-";
    const std::string name = fromStdin ? kStdinName : job.input;
    setOutOfMemoryReport("round", name, kExitFailed);
    // The lambda holds a reference to the local result, which is why the output is reset to a
    // no-op before returning.
    host.setOutput([&r](const std::string& line) { r.hostLines.push_back(line); });
    try {
        bool json = false;
        if (fromStdin) {
            json = looksLikeJson(stdinText);
            host.setDocument(json ? minihost::JsonFormat::read(stdinText, name)
                                  : minihost::SvgFormat::read(std::string(stdinText), name));
        } else {
            // For a file input the extension sets the json flag, which also picks the output
            // format when no other is implied.
            json = hasExtension(job.input, ".json");
            host.setDocument(minihost::DocumentFile::load(job.input));
        }
        minihost::Document& doc = host.document();

        // Lengths are converted into the document's units: a physical 96 CSS pixels with pxPerUnit
        // 2 becomes 48.
        minihost::ActionParams params;
        params[fourcc("selP")] = minihost::ActionValue{kCCActionTypeBool, 0, settings.selectedOnly, 0};
        params[fourcc("nLen")] = minihost::ActionValue{kCCActionTypeReal, kCCActionUnitPixels, false,
                                                       settings.convex.inUnits(doc.pxPerUnit)};
        params[fourcc("uLen")] = minihost::ActionValue{kCCActionTypeReal, kCCActionUnitPixels, false,
                                                       settings.concave.inUnits(doc.pxPerUnit)};
        params[fourcc("eAgl")] = minihost::ActionValue{kCCActionTypeReal, kCCActionUnitAngle, false, settings.degrees};

        // Ends that meet are closed before selecting and rounding; the returned list lets
        // reopenUnrounded undo this afterwards.
        const std::vector<ClosedEnds> closedEnds = settings.keepOpen ? std::vector<ClosedEnds>() : closeMeetingEnds(doc);
        if (!settings.ids.empty()) {
            const std::vector<std::string> missing = selectIds(doc, settings.ids);
            // If none of the given ids is found the file fails; if only some are missing, each one
            // becomes a warning.
            if (missing.size() == settings.ids.size())
                throw std::runtime_error("no object has the id \"" + missing.front() +
                                         "\" (give the ids of objects of the document to --id)");
            for (const std::string& id : missing)
                r.warnings.push_back(name + ": no object has the id \"" + id + "\"");
        } else if (!settings.selectedOnly) {
            selectAll(doc);
        }

        std::vector<PathBefore> before;
        // Degrees to radians: 180 gives pi.
        const double effectAngle = settings.degrees * kPi / 180;
        doc.walk([&](const minihost::Art& a) {
            if (a.type == kCCPathArt && (a.attrs & kCCArtSelected)) {
                AnchorSet corners = cornersOf(a, effectAngle, settings.selectedOnly);
                const int count = static_cast<int>(corners.size());
                before.push_back({a.id, a.name, static_cast<int>(a.segments.size()), count, a.closed, std::move(corners)});
            }
            return true;
        });

        // The counter is read before the action so that any allocation failure during it shows up
        // as a change.
        const auto failures = minihost::suiteAllocationFailures();
        if (CCErr err = minihost::playAction(host, kActionName, params, false)) {
            if (err == kCCOutOfMemoryErr)
                throw std::bad_alloc();
            throw std::runtime_error("the plug-in refused the rounding (" + minihost::errorCodeText(err) + ")");
        }
        // The played action goes on past a path it could not round for want of memory: such a document
        // is only partly rounded, and is not written.
        if (minihost::suiteAllocationFailures() != failures)
            throw std::bad_alloc();
        armMemoryReserve(); // the plug-in's working memory is back: hold the reserve again for writing

        // Paths appear in the order they were met in the walk, and i becomes the path's index in
        // the report.
        for (std::size_t i = 0; i < before.size(); ++i) {
            const PathBefore& p = before[i];
            ++r.paths;
            r.found += p.corners;
            int rounded = 0;
            // A path that no longer exists counts as having no corners rounded.
            if (const minihost::Art* a = doc.get(p.id)) {
                const AnchorSet now = anchorSet(*a);
                // A corner was rounded when its anchor is gone (two corners at one place count once).
                for (const auto& point : p.cornerPoints)
                    rounded += std::binary_search(now.begin(), now.end(), point) ? 0 : 1;
            }
            r.rounded += rounded;
            if (rounded == 0) {
                UnchangedPath u{p.name, static_cast<int>(i), p.anchors, p.corners, {}, false};
                explain(u, p, settings);
                r.unchanged.push_back(std::move(u));
            }
        }

        // The selection this command made is not the user's: the output keeps none (with --selected-only
        // it keeps the file's own).
        if (!settings.selectedOnly)
            doc.deselectAll();
        reopenUnrounded(doc, closedEnds);

        const bool toStdout = job.output == "-";
        // Standard output, or no output at all, keeps the input's format and name; otherwise the
        // output's extension decides.
        const bool outJson = toStdout || job.output.empty() ? json : hasExtension(job.output, ".json");
        const std::string outName = toStdout || job.output.empty() ? name : job.output;
        std::string text = outJson ? minihost::JsonFormat::write(doc, outName) : minihost::SvgFormat::write(doc, outName);
        // Text for standard output is returned even in a dry run; with no output given, the text
        // is built and then dropped.
        if (toStdout) {
            r.outputText = std::move(text);
        } else if (!job.output.empty() && !settings.dryRun) {
            const fs::path out(job.output);
            if (out.has_parent_path()) {
                std::error_code ec;
                fs::create_directories(out.parent_path(), ec);
                if (ec)
                    throw minihost::FileError(job.output + ": cannot make its folder " + out.parent_path().string() +
                                              ": " + ec.message() + "; nothing was written");
            }
            minihost::io::writeFileAtomically(out, text);
            r.written = true;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory throws away the whole partial result, host lines included.
        r = FileResult{};
        r.failed = true;
        r.error = name + ": out of memory (the system gave no more memory for this file)" +
                  (job.output.empty() || job.output == "-" ? std::string() : "; " + job.output + " was not written");
        armMemoryReserve(); // given back if this file ran out of memory
    } catch (const std::exception& e) {
        // Other failures keep the host's lines, since they may explain the error.
        std::vector<std::string> lines = std::move(r.hostLines);
        r = FileResult{};
        r.hostLines = std::move(lines);
        r.failed = true;
        const std::string what = e.what();
        // A message that already starts with the output's name is kept as it is instead of being
        // prefixed with the input's name.
        r.error = !job.output.empty() && what.rfind(job.output + ":", 0) == 0 ? what : messageNaming(name, what);
    }
    // Detaches the document and the output callback so nothing on the host still refers to this
    // file or to r.
    host.setDocument(nullptr);
    host.setOutput([](const std::string&) {});
    return r;
}

// The keys written here are the same ones fileResultFromJson reads back.
nlohmann::json toJson(const FileResult& r)
{
    nlohmann::json j;
    j["failed"] = r.failed;
    j["error"] = r.error;
    j["paths"] = r.paths;
    j["found"] = r.found;
    j["rounded"] = r.rounded;
    j["written"] = r.written;
    j["warnings"] = r.warnings;
    j["hostLines"] = r.hostLines;
    auto& u = j["unchanged"] = nlohmann::json::array();
    for (const UnchangedPath& p : r.unchanged)
        u.push_back({{"id", p.id},
                     {"index", p.index},
                     {"anchors", p.anchors},
                     {"corners", p.corners},
                     {"reason", p.reason},
                     {"refused", p.refused}});
    return j;
}

// at() throws on a missing key and get() on a wrong type, so malformed JSON raises an exception
// instead of leaving fields at their defaults.
FileResult fileResultFromJson(const nlohmann::json& j)
{
    FileResult r;
    r.failed = j.at("failed").get<bool>();
    r.error = j.at("error").get<std::string>();
    r.paths = j.at("paths").get<int>();
    r.found = j.at("found").get<int>();
    r.rounded = j.at("rounded").get<int>();
    r.written = j.at("written").get<bool>();
    r.warnings = j.at("warnings").get<std::vector<std::string>>();
    r.hostLines = j.at("hostLines").get<std::vector<std::string>>();
    for (const auto& p : j.at("unchanged"))
        r.unchanged.push_back({p.at("id").get<std::string>(), p.at("index").get<int>(), p.at("anchors").get<int>(),
                               p.at("corners").get<int>(), p.at("reason").get<std::string>(),
                               p.at("refused").get<bool>()});
    return r;
}

} // namespace cli
