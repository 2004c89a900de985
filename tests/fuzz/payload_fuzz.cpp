// Fuzzes the panel payloads the plug-in reads: the input's first byte picks a scene, the rest is split at
// NUL bytes into payloads (at most kMaxPayloads), each raised as a panel event while the scene is up.
//   scene % 3 == 0: one of the plug-in's tools is selected (tool number scene / 3) with its options panel
//                   running; payloads go to the panel's UpdateParams, and then a press, drags and a release
//                   on a corner use what they set.
//   scene % 3 == 1: the Smart Rounding dialog of the filter (all corners, or selected corners when
//                   scene / 3 is odd) is open over two selected shapes; payloads go to its UpdateClicked.
//   scene % 3 == 2: the same dialog opened by applying the live effect.
// A payload whose first byte is 1 to 4 goes to another event of the same panel: 1 the menu, 2 the ready
// answer, 3 the dialog's Closed, 4 the About dialog's UpdateClicked.
// Any crash, sanitizer report, what the plug-in keeps after shut-down (FuzzHost.h, checkShutDown) or a
// non-finite coordinate in the document is a finding.
#include "Commands.h"
#include "FuzzHost.h"
#include "LiveEffects.h"
#include "io/DocumentFile.h"
#include "panels/UtilsDialogController.h"
#include "smartround/ModalDialogController.h"
#include "tools/framework/ToolPanelController.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace minihost;

namespace {

constexpr std::size_t kMaxPayloads = 8;
const std::filesystem::path kSource = CURVICRAFT_SOURCE_DIR;

std::vector<std::string> payloads(std::string_view rest)
{
    std::vector<std::string> out;
    while (out.size() < kMaxPayloads) {
        const std::size_t end = rest.find('\0');
        out.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return out;
}

// The event a payload goes to, and the payload without its selector byte.
std::pair<const char*, std::string> routed(std::string payload, bool tool)
{
    const unsigned char first = payload.empty() ? 0 : static_cast<unsigned char>(payload[0]);
    const char* type = tool ? curvicraft::kToolUpdateParamsEvent : curvicraft::kDialogUpdateClickedEvent;
    if (first >= 1 && first <= 4) {
        payload.erase(0, 1);
        switch (first) {
        case 1:
            type = tool ? curvicraft::kToolPanelMenuSelectEvent : curvicraft::kDialogPanelMenuSelectEvent;
            break;
        case 2:
            type = tool ? curvicraft::kToolPanelReadyEvent : curvicraft::kDialogPanelReadyEvent;
            break;
        case 3:
            type = curvicraft::kDialogClosedEvent;
            break;
        case 4:
            type = curvicraft::kUtilsUpdateClickedEvent;
            break;
        }
    }
    return {type, std::move(payload)};
}

void raiseAll(Host& host, const std::vector<std::string>& list, bool tool)
{
    for (const std::string& p : list) {
        auto [type, payload] = routed(p, tool);
        host.extensions().raise(type, payload); // nobody listening is an expected answer
    }
}

void checkCoordinates(const Document& doc)
{
    doc.walk([](const Art& a) {
        for (const CCPathSegment& s : a.segments)
            for (CCRealPoint p : {s.anchor, s.in, s.out})
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    fuzzhost::fail("non-finite coordinate in \"" + a.name + "\"");
        return true;
    });
}

void toolScene(Host& host, unsigned scene, const std::vector<std::string>& list)
{
    host.setDocument(DocumentFile::load(kSource / "tests/fixtures/panel_corner.json"));
    const std::vector<Host::ToolInfo> tools = host.tools();
    if (tools.empty())
        fuzzhost::fail("the plug-in added no tools");
    if (const CCErr e = host.selectTool(tools[scene % tools.size()].handle))
        fuzzhost::fail("selecting a tool failed (" + errorCodeText(e) + ")");
    raiseAll(host, list, true);
    // The corner of the L-shaped path, pressed and dragged both ways along its bisector.
    host.trackCursor({100, 100});
    if (host.mouseDown({100, 100}) == kCCNoErr) {
        host.mouseDrag({130, 130});
        host.mouseDrag({70, 70}, kCCEventModifierShift);
        host.mouseUp({90, 90}, kCCEventModifierOption);
    }
}

void dialogScene(Host& host, bool liveEffect, bool selectedCorners, const std::vector<std::string>& list)
{
    host.setDocument(DocumentFile::load(kSource / "tests/sessions/smartround.json"));
    Document& doc = host.document();
    for (const Layer& l : doc.layers())
        for (ObjectId c : doc.children(l.group))
            doc.selectWhole(c);
    if (liveEffect) {
        if (applyLiveEffect(host, "Smart Rounding...") != kCCNoErr)
            return;
    } else if (!chooseMenuCommand(host,
                                  selectedCorners ? "Smart Rounding (Selected Corners)..." : "Smart Rounding...")) {
        fuzzhost::fail("no Smart Rounding menu command");
    }
    raiseAll(host, list, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned scene = data[0];
    const std::vector<std::string> list = payloads({reinterpret_cast<const char*>(data) + 1, size - 1});

    auto host = fuzzhost::loadedHost();
    if (const CCErr e = host->launch())
        fuzzhost::fail("the plug-in did not start (" + errorCodeText(e) + ")");
    switch (scene % 3) {
    case 0:
        toolScene(*host, scene / 3, list);
        break;
    case 1:
        dialogScene(*host, false, (scene / 3) % 2 == 1, list);
        break;
    case 2:
        dialogScene(*host, true, false, list);
        break;
    }
    checkCoordinates(host->document());
    host->shutdown();
    fuzzhost::checkShutDown(*host);
    return 0;
}
