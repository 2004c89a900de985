// The dialog panels end to end: the Smart Rounding dialog of the two filter commands (opening, ranges and
// params, previews, OK, cancel), the About dialog of the utilities panel, and the plug-in's start-up,
// notifications and shut-down around them, through PluginMain on minihost with the simulated panels.
#include "Commands.h"
#include "Host.h"
#include "HostImpl_p.h"
#include "PanelTestSupport.h"
#include "Session.h"
#include "plugin/tools/corner/CornerPressFixture.h"
#include "smartround/ModalDialogController.h"
#include "smartround/SmartRoundFilter.h"
#include "state/InternalNotifierData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace minihost;
namespace fs = std::filesystem;
using cornertest::linkedPluginMain;
using paneltest::sameSegments;
using paneltest::tag;

constexpr const char* kUpdateClicked = "com.adobe.csxs.events.CurvicraftDialog_UpdateClicked";
constexpr const char* kDialogClosed = "com.adobe.csxs.events.CurvicraftDialog_Closed";
constexpr const char* kDialogMenu = "com.adobe.csxs.events.CurvicraftDialog_PanelMenuSelect";
constexpr const char* kUtilsClicked = "com.adobe.csxs.events.CurvicraftUtils_UpdateClicked";
constexpr const char* kAllCorners = "Smart Rounding...";
constexpr const char* kSelectedCorners = "Smart Rounding (Selected Corners)...";

// What the dialog panel sends back when a button is clicked.
std::string clicked(int index, int phase, double convex = -1, double concave = -1, double degrees = -1,
                    int preview = 0)
{
    std::string p = "<payload><dailog_index>" + std::to_string(index) + "</dailog_index><phase>" +
                    std::to_string(phase) + "</phase>";
    if (convex >= 0)
        p += "<totsu_length>" + std::to_string(convex) + "</totsu_length><ou_length>" + std::to_string(concave) +
             "</ou_length><constant_ratio>0</constant_ratio><effect_angle>" + std::to_string(degrees) +
             "</effect_angle><preview>" + std::to_string(preview) + "</preview>";
    return p + "</payload>";
}

class Dialogs : public ::testing::Test {
  protected:
    std::vector<std::string> lines; // declared first: the host still prints while it shuts down
    Host host;
    ObjectId square = 0;

    void SetUp() override
    {
        host.setOutput([this](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(host.loadPlugin(), kCCNoErr);
        host.impl().plugin.entry = linkedPluginMain; // the plug-in's globals are visible to the test
        ASSERT_EQ(host.launch(), kCCNoErr);
        square = addSquare(0, 0);
        host.document().selectWhole(square);
        host.extensions().clearDispatched();
        lines.clear();
    }
    void TearDown() override { host.shutdown(); }

    ObjectId addSquare(double x, double y) { return paneltest::addSquare(host.document(), x, y); }
    std::vector<CCPathSegment> segs(ObjectId id) { return host.document().get(id)->segments; }
    void raise(const char* type, const std::string& payload)
    {
        ASSERT_EQ(host.extensions().raise(type, payload), kCCNoErr) << type;
    }
    int count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    // The params payload the dialog panel got last.
    std::string lastParams()
    {
        for (auto it = host.extensions().dispatched().rbegin(); it != host.extensions().dispatched().rend(); ++it)
            if (it->command == "SendData" && tag(it->payload, "contents") == "params")
                return it->payload;
        return {};
    }
    std::size_t undoSteps() { return host.journal()->undoCount(); }
    curvicraft::CurvicraftGlobals& globals() { return *curvicraft::globals(); }
    curvicraft::CurvicraftPlugin& plugin() { return *curvicraft::CurvicraftPlugin::instance(); }

    // The square rounded by the action's playback, which calls the rounding directly with these values.
    std::vector<CCPathSegment> roundedDirectly(double convex, double concave, double degrees)
    {
        ObjectId fresh = addSquare(0, 0);
        host.document().deselectAll();
        host.document().selectWhole(fresh);
        const ActionParams params = {
            {CC_FOURCC('s', 'e', 'l', 'P'), {kCCActionTypeBool, 0, false, 0}},
            {CC_FOURCC('n', 'L', 'e', 'n'), {kCCActionTypeReal, kCCActionUnitPixels, false, convex}},
            {CC_FOURCC('u', 'L', 'e', 'n'), {kCCActionTypeReal, kCCActionUnitPixels, false, concave}},
            {CC_FOURCC('e', 'A', 'g', 'l'), {kCCActionTypeReal, kCCActionUnitAngle, false, degrees}}};
        EXPECT_EQ(playAction(host, "Orvo_SmartRound_Action", params, false), kCCNoErr);
        std::vector<CCPathSegment> out = segs(fresh);
        host.document().dispose(fresh);
        host.document().selectWhole(square);
        return out;
    }
};

// ---- the Smart Rounding dialog of the filters ----

TEST_F(Dialogs, FirstOpeningShowsTheFirstUseValuesAndReopeningTheValuesUsedLast)
{
    const auto before = segs(square);
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    // "AI Get Parameters" opened the dialog; the "AI Go" that followed did nothing.
    EXPECT_TRUE(sameSegments(segs(square), before));
    EXPECT_EQ(count("extension load Curvicraft_Dialog_UI"), 1);
    const auto& sent = host.extensions().dispatched();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, "com.adobe.csxs.events.CurvicraftDialog_UpdatePanelSettings");
    EXPECT_EQ(sent[0].command, "SendMinValues");
    EXPECT_EQ(sent[0].payload, "<payload><dialog_index>0</dialog_index><contents>min_values</contents><totsu_length>0"
                               "</totsu_length><ou_length>0</ou_length><effect_angle>1</effect_angle></payload>");
    EXPECT_EQ(sent[1].payload, "<payload><dialog_index>0</dialog_index><contents>max_values</contents><totsu_length>"
                               "4000</totsu_length><ou_length>4000</ou_length><effect_angle>180</effect_angle>"
                               "</payload>");
    EXPECT_EQ(sent[2].payload, "<payload><dialog_index>0</dialog_index><contents>params</contents><units>pt</units>"
                               "<totsu_length>5</totsu_length><ou_length>2.5</ou_length><constant_ratio>0"
                               "</constant_ratio><effect_angle>170</effect_angle><preview>0</preview></payload>");
    EXPECT_EQ(host.contextDepth(), 1); // the dialog holds the plug-in's context while it is up

    raise(kUpdateClicked, clicked(0, 1, 10, 4, 150));
    EXPECT_EQ(count("extension unload Curvicraft_Dialog_UI"), 1);
    EXPECT_EQ(host.contextDepth(), 0);
    EXPECT_TRUE(sameSegments(segs(square), roundedDirectly(10, 4, 150)));

    host.extensions().clearDispatched();
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    const std::string params = lastParams();
    EXPECT_EQ(tag(params, "totsu_length"), "10");
    EXPECT_EQ(tag(params, "ou_length"), "4");
    EXPECT_EQ(tag(params, "effect_angle"), "150");
    raise(kUpdateClicked, clicked(0, 0));
}

// Lengths travel in the ruler units, the angle in degrees.
TEST_F(Dialogs, ValuesAreShownAndReadInTheRulerUnits)
{
    ASSERT_EQ(host.setRulerUnits("mm"), kCCNoErr);
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    EXPECT_EQ(tag(lastParams(), "units"), "mm");
    EXPECT_EQ(tag(lastParams(), "totsu_length"), "1.76389"); // 5 pt
    raise(kUpdateClicked, clicked(0, 1, 3.5277777777777777, 1.7638888888888888, 150));
    EXPECT_NEAR(globals().smartRound.totsu_length, 10, 1e-5);
    EXPECT_NEAR(globals().smartRound.ou_length, 5, 1e-5);
    EXPECT_NEAR(globals().smartRound.effect_angle, 150 * M_PI / 180, 1e-12);
}

// Each preview reverts the one before: the third shows one rounding with its own values, and OK leaves
// one rounding and one undo step that brings the square back exactly.
TEST_F(Dialogs, PreviewsRevertEachOtherAndOkIsOneUndoStep)
{
    const auto before = segs(square);
    const std::size_t steps = undoSteps();
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    for (double convex : {30.0, 20.0, 10.0}) {
        raise(kUpdateClicked, clicked(0, 2, convex, 2.5, 170, 1));
        EXPECT_EQ(segs(square).size(), 8u) << convex;
    }
    const auto previewed = segs(square);
    EXPECT_EQ(globals().dialogActive, 1);
    raise(kUpdateClicked, clicked(0, 1, 10, 2.5, 170, 1));
    EXPECT_EQ(globals().dialogActive, 0);
    EXPECT_EQ(count("extension unload Curvicraft_Dialog_UI"), 1);
    EXPECT_TRUE(sameSegments(segs(square), previewed));
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_TRUE(host.undo());
    EXPECT_TRUE(sameSegments(segs(square), before));
    EXPECT_TRUE(sameSegments(roundedDirectly(10, 2.5, 170), previewed));
}

// A preview with the check box off changes nothing; cancel, by the button or by closing the panel, takes
// back the preview and the values edited in the dialog.
TEST_F(Dialogs, CancelAfterPreviewsLeavesTheDocumentAsBefore)
{
    for (const bool byClosing : {false, true}) {
        const auto before = segs(square);
        const std::size_t steps = undoSteps();
        lines.clear();
        ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
        raise(kUpdateClicked, clicked(0, 2, 20, 2.5, 170, 0));
        EXPECT_TRUE(sameSegments(segs(square), before));
        raise(kUpdateClicked, clicked(0, 2, 20, 2.5, 170, 1));
        raise(kUpdateClicked, clicked(0, 2, 25, 2.5, 170, 1));
        EXPECT_FALSE(sameSegments(segs(square), before));
        if (byClosing)
            raise(kDialogClosed, "<payload><phase>0</phase></payload>");
        else
            raise(kUpdateClicked, clicked(0, 0, 25, 2.5, 170, 1));
        EXPECT_TRUE(sameSegments(segs(square), before)) << byClosing;
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_EQ(count("extension unload Curvicraft_Dialog_UI"), 1);
        EXPECT_EQ(host.contextDepth(), 0);
        EXPECT_EQ(globals().smartRound.totsu_length, 5);
    }
}

TEST_F(Dialogs, ClicksOfAnotherDialogIndexOrWithoutPhaseAreIgnored)
{
    const auto before = segs(square);
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    raise(kUpdateClicked, clicked(1, 1, 10, 4, 150));
    raise(kUpdateClicked, "<payload><dailog_index>0</dailog_index><totsu_length>10</totsu_length></payload>");
    raise(kUpdateClicked, "<payload><phase>1</phase></payload>");
    EXPECT_TRUE(sameSegments(segs(square), before));
    EXPECT_EQ(count("extension unload Curvicraft_Dialog_UI"), 0);
    EXPECT_EQ(host.extensions().state("Curvicraft_Dialog_UI"), kCCExtensionLoaded);
    raise(kUpdateClicked, clicked(0, 0));
}

// A second command while the dialog is up prepares it again for that command without restarting the panel.
TEST_F(Dialogs, ShowingTheDialogWhileItIsUpPreparesWithoutRestartingThePanel)
{
    const std::int16_t states[4] = {kCCSegmentPointSelected, kCCSegmentInAndOutSelected, kCCSegmentNotSelected,
                                    kCCSegmentPointSelected};
    for (int i = 0; i < 4; ++i)
        host.document().setAnchorSelection(square, i, states[i]);
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    ASSERT_TRUE(chooseMenuCommand(host, kSelectedCorners));
    EXPECT_EQ(count("extension load Curvicraft_Dialog_UI"), 1);
    raise(kUpdateClicked, clicked(0, 1, 10, 4, 150)); // the index now is 1
    EXPECT_EQ(segs(square).size(), 4u);
    raise(kUpdateClicked, clicked(1, 1, 10, 4, 150));
    EXPECT_EQ(segs(square).size(), 6u); // anchors 0 and 3 only
}

TEST_F(Dialogs, WithoutASelectionTheAlertAndNoPanel)
{
    host.document().deselectAll();
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    EXPECT_EQ(lines, std::vector<std::string>{"alert You must select a path first.\\n!sel"});
    EXPECT_EQ(host.extensions().state("Curvicraft_Dialog_UI"), kCCExtensionUnknown);
}

// "AI Get Parameters" and its "AI Go" run the filter once, through the dialog; a second "AI Go" (the
// host's repeat of the last filter) rounds with the stored values without a dialog.
TEST_F(Dialogs, RepeatingTheFilterRoundsWithTheStoredValues)
{
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    raise(kUpdateClicked, clicked(0, 1, 10, 4, 150));
    const auto once = segs(square);
    ObjectId next = addSquare(0, 0);
    host.document().deselectAll();
    host.document().selectWhole(next);
    lines.clear();
    ASSERT_TRUE(repeatLastFilter(host));
    EXPECT_EQ(count("extension load Curvicraft_Dialog_UI"), 0);
    EXPECT_TRUE(sameSegments(segs(next), once));
}

TEST_F(Dialogs, TheDialogsMenuOpensAboutWhichOpensLinksAndCloses)
{
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    host.extensions().clearDispatched();
    raise(kDialogMenu, "<payload><menu_id>About</menu_id></payload>");
    EXPECT_EQ(count("extension load Curvicraft_Utils_UI"), 1);
    const std::string params = lastParams();
    EXPECT_EQ(tag(params, "dialog_index"), "0");
    EXPECT_EQ(tag(params, "version"), "<![CDATA[Curvicraft 1.0.0]]>");

    raise(kUtilsClicked, "<payload><dailog_index>1</dailog_index><phase>4</phase><url>https://x.test/</url></payload>");
    EXPECT_EQ(count("open-url https://x.test/"), 0);
    raise(kUtilsClicked, "<payload><dailog_index>0</dailog_index><phase>4</phase><url>https://x.test/</url></payload>");
    EXPECT_EQ(count("open-url https://x.test/"), 1);
    EXPECT_EQ(host.extensions().state("Curvicraft_Utils_UI"), kCCExtensionLoaded);
    raise(kUtilsClicked, "<payload><dailog_index>0</dailog_index><phase>1</phase></payload>");
    EXPECT_EQ(count("extension unload Curvicraft_Utils_UI"), 1);
    raise(kUpdateClicked, clicked(0, 0));
    EXPECT_EQ(host.contextDepth(), 0);
}

// About opened from the dialog's menu pushes its context on top of the dialog's: cancelling the dialog
// while About is up pops both in order, and About goes on working with contexts of its own.
TEST_F(Dialogs, CancellingTheDialogUnderAboutLeavesNoContextPushed)
{
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    raise(kDialogMenu, "<payload><menu_id>About</menu_id></payload>");
    ASSERT_EQ(host.contextDepth(), 2);
    raise(kUpdateClicked, clicked(0, 0));
    EXPECT_EQ(host.contextDepth(), 0);
    raise(kUtilsClicked, "<payload><dailog_index>0</dailog_index><phase>4</phase><url>https://x.test/</url></payload>");
    EXPECT_EQ(count("open-url https://x.test/"), 1);
    EXPECT_EQ(host.contextDepth(), 0);
    raise(kUtilsClicked, "<payload><dailog_index>0</dailog_index><phase>1</phase></payload>");
    EXPECT_EQ(count("extension unload Curvicraft_Utils_UI"), 1);
    EXPECT_EQ(host.contextDepth(), 0);
}

// The same through a session script, to the plug-in's shut-down.
TEST(DialogSession, AboutOverTheCancelledDialogLeavesNoContextAfterShutDown)
{
    Host host;
    std::ostringstream out, err;
    {
        Session session(host, out, err);
        const fs::path script = fs::path(CURVICRAFT_SOURCE_DIR) / "tests/sessions/about-over-dialog.play";
        ASSERT_EQ(session.run("open smartround.json\nselect square\nmenu \"Smart Rounding...\"\n"
                              "panel com.adobe.csxs.events.CurvicraftDialog_PanelMenuSelect "
                              "\"<payload><menu_id>About</menu_id></payload>\"\n"
                              "panel com.adobe.csxs.events.CurvicraftDialog_UpdateClicked "
                              "\"<payload><dailog_index>0</dailog_index><phase>0</phase></payload>\"\n",
                              script),
                  Session::kOk)
            << err.str();
    }
    EXPECT_EQ(host.contextDepth(), 0);
}

// The About dialog holds the plug-in's context too, but edits made while it is up stay undo steps of
// their own.
TEST_F(Dialogs, CommandsWhileAboutIsUpAreUndoneOneByOne)
{
    ASSERT_EQ(host.selectTool(host.findTool("Round Fillet tool")), kCCNoErr);
    raise("com.adobe.csxs.events.CurvicraftTool_PanelMenuSelect", "<payload><menu_id>About</menu_id></payload>");
    ASSERT_EQ(host.contextDepth(), 1);
    const auto before = segs(square);
    const std::size_t steps = undoSteps();
    for (double convex : {10.0, 20.0}) {
        ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
        raise(kUpdateClicked, clicked(0, 1, convex, 2.5, 170));
    }
    EXPECT_EQ(undoSteps(), steps + 2);
    ASSERT_TRUE(host.undo());
    ASSERT_TRUE(host.undo());
    EXPECT_TRUE(sameSegments(segs(square), before));
}

// ---- notifications ----

TEST_F(Dialogs, RulerUnitsWithoutTheToolPanelChangeTheUnitsAndSendNothing)
{
    ASSERT_EQ(host.setRulerUnits("cm"), kCCNoErr);
    EXPECT_EQ(globals().unitsIndex, 2);
    EXPECT_TRUE(host.extensions().dispatched().empty());
}

// Selection changes reach the plug-in only while one of the three drawing tools is selected.
TEST_F(Dialogs, TheSelectionNotifierIsActiveOnlyWithTheDrawingTools)
{
    const auto active = [&] {
        for (const auto& n : host.impl().notifiers)
            if (n.type == kCCArtSelectionChangedNotifier)
                return n.active;
        return true;
    };
    EXPECT_FALSE(active());
    for (const char* tool : {"Multi-Line tool", "Round Fillet tool", "Multi-Arc tool", "Chamfer tool",
                             "Multi-Curve tool", "Segment Edit tool"}) {
        ASSERT_EQ(host.selectTool(host.findTool(tool)), kCCNoErr) << tool;
        EXPECT_EQ(active(), std::string(tool).rfind("Multi-", 0) == 0) << tool;
    }
}

// The drawn path is forgotten when it is deselected, but only while the tool panel runs.
TEST_F(Dialogs, DeselectingTheDrawnPathForgetsItOnlyWhileTheToolPanelRuns)
{
    ASSERT_EQ(host.selectTool(host.findTool("Multi-Line tool")), kCCNoErr);
    CCArtHandle drawn = toHandle(square);
    for (const bool panelRuns : {false, true}) {
        if (!panelRuns)
            host.extensions().unload("Curvicraft_Tool_UI");
        else
            host.extensions().load("Curvicraft_Tool_UI");
        host.document().selectWhole(square);
        globals().drawingPath = drawn;
        globals().drawingState = 1;
        ASSERT_EQ(host.notify(kCCArtSelectionChangedNotifier, nullptr), kCCNoErr);
        EXPECT_EQ(globals().drawingPath, drawn); // still selected
        host.document().deselectAll();
        ASSERT_EQ(host.notify(kCCArtSelectionChangedNotifier, nullptr), kCCNoErr);
        EXPECT_EQ(globals().drawingPath, panelRuns ? nullptr : drawn) << panelRuns;
        EXPECT_EQ(globals().drawingState, panelRuns ? 0 : 1);
    }
}

TEST_F(Dialogs, SmartRoundNoticesOpenTheDialogAndPreviewOthersAreIgnored)
{
    using curvicraft::InternalNotifierData;
    InternalNotifierData other;
    std::strcpy(other.command, "Get Filter Parms");
    ASSERT_EQ(host.notify(curvicraft::kInternalNotifierType, &other), kCCNoErr);
    EXPECT_EQ(host.extensions().state("Curvicraft_Dialog_UI"), kCCExtensionUnknown);

    CCFilterMessage filter{};
    filter.filter = globals().filterHandles[0];
    InternalNotifierData open;
    std::strcpy(open.command, curvicraft::kGetFilterParmsCommand);
    open.argument = &filter;
    ASSERT_EQ(host.notify(curvicraft::kInternalNotifierType, &open), kCCNoErr);
    EXPECT_EQ(host.extensions().state("Curvicraft_Dialog_UI"), kCCExtensionLoaded);
    raise(kUpdateClicked, clicked(0, 0, 10, 2.5, 170, 1)); // cancel: the block keeps preview on
    globals().smartRound.preview = 1;
    globals().smartRound.totsu_length = 10;
    InternalNotifierData preview;
    std::strcpy(preview.command, curvicraft::kSmartRoundPreviewCommand);
    ASSERT_EQ(host.notify(curvicraft::kInternalNotifierType, &preview), kCCNoErr);
    EXPECT_EQ(segs(square).size(), 8u);
}

} // namespace

namespace {

// A panel that answers 35 to its unload is still showing: it is told to close, then unloaded again.
TEST_F(Dialogs, AnUnloadAnswered35SendsTheCloseAndUnloadsAgain)
{
    ASSERT_TRUE(chooseMenuCommand(host, kAllCorners));
    host.extensions().clearDispatched();
    host.extensions().refuseUnloads(35, 1);
    raise(kUpdateClicked, clicked(0, 0));
    const auto& sent = host.extensions().dispatched();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "SendData");
    EXPECT_EQ(sent[0].payload, "<payload><dialog_index>0</dialog_index><contents>close</contents></payload>");
    EXPECT_EQ(host.extensions().state("Curvicraft_Dialog_UI"), kCCExtensionUnloaded);
    EXPECT_EQ(host.contextDepth(), 0);
}

} // namespace
