// Smart Rounding as a live effect through PluginMain on minihost: applied from the Effect menu with its
// dialog, edited again, going live again when its source changes, blended, expanded, merged, saved and
// reopened, and giving the same geometry as the filter and as `curvicraft round`.
#include "Commands.h"
#include "Host.h"
#include "HostImpl_p.h"
#include "LiveEffects.h"
#include "PanelTestSupport.h"
#include "TestFiles.h"
#include "io/DocumentFile.h"
#include "plugin/tools/corner/CornerPressFixture.h"
#include "state/CurvicraftGlobals.h"
#include "suites/LiveEffects_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace minihost;
using cornertest::linkedPluginMain;
using paneltest::sameSegments;
using paneltest::tag;

// Event name raised on the host's extension bus to act as the dialog's button press. Each payload
// below goes to the plug-in's handler for this one event.
constexpr const char* kUpdateClicked = "com.adobe.csxs.events.CurvicraftDialog_UpdateClicked";
// The same title opens the effect through applyLiveEffect and names its Effect menu item. The
// filter command carries this title too.
constexpr const char* kEffectTitle = "Smart Rounding...";
// Radians per degree. The instance stores its angle in radians, so a dialog value of 150 degrees
// is compared as 150 * kDegree, about 2.618.
constexpr double kDegree = M_PI / 180;

// Builds the payload for dialog index 2, carrying phase, both lengths, the angle in degrees and
// the preview flag, with constant_ratio always 0. As the tests use it, phase 1 is OK, 2 with
// preview 1 is a preview, and 0 is cancel. std::to_string prints six decimals, so 12 goes out as
// "12.000000".
std::string clicked(int phase, double convex, double concave, double degrees, int preview = 0)
{
    return "<payload><dailog_index>2</dailog_index><phase>" + std::to_string(phase) + "</phase><totsu_length>" +
           std::to_string(convex) + "</totsu_length><ou_length>" + std::to_string(concave) +
           "</ou_length><constant_ratio>0</constant_ratio><effect_angle>" + std::to_string(degrees) +
           "</effect_angle><preview>" + std::to_string(preview) + "</preview></payload>";
}

// Returns NaN when the key is absent or holds a non-double. A missing value then fails
// EXPECT_DOUBLE_EQ instead of reading as 0.
double real(const EffectParams& params, const char* key)
{
    auto it = params.find(key);
    return it != params.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second) : NAN;
}

// Fixture: a host that enters the plug-in through linkedPluginMain, holding one L-shaped path
// named "L" that is selected whole.
class LiveEffect : public ::testing::Test {
  protected:
    std::vector<std::string> lines; // declared first: the host still prints while it shuts down
    Host host;
    ObjectId shape = 0;

    void SetUp() override
    {
        // Every printed line is kept, including those printed during shutdown.
        host.setOutput([this](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(host.loadPlugin(), kCCNoErr);
        // Set after loadPlugin and before launch, so launch and every later message enter the
        // plug-in through linkedPluginMain.
        host.impl().plugin.entry = linkedPluginMain;
        ASSERT_EQ(host.launch(), kCCNoErr);
        // An L shape: five convex corners and one concave.
        shape = addPath({{0, 0}, {200, 0}, {200, 80}, {80, 80}, {80, 200}, {0, 200}});
        // The name lets tests that expand or reload the document find the path again with
        // findByName("L").
        host.document().edit(shape)->name = "L";
        host.document().selectWhole(shape);
        // Messages sent during launch are dropped, so lastParams sees only what the test's own
        // calls dispatch.
        host.extensions().clearDispatched();
    }
    void TearDown() override { host.shutdown(); }

    ObjectId addPath(const std::vector<CCRealPoint>& points) { return paneltest::addPolygon(host.document(), points); }

    // Fails the test at once if the host reports an error while handling the event.
    void raise(const std::string& payload)
    {
        ASSERT_EQ(host.extensions().raise(kUpdateClicked, payload), kCCNoErr);
    }
    // Walks the dispatched log from newest to oldest. It returns the payload of the latest
    // SendData whose contents tag is "params", which holds the values last shown in the dialog. It
    // returns an empty string when none was sent.
    std::string lastParams()
    {
        const auto& sent = host.extensions().dispatched();
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->command == "SendData" && tag(it->payload, "contents") == "params")
                return it->payload;
        return {};
    }
    const std::vector<EffectInstance>& effects(ObjectId id) { return effectsOf(host.document(), id); }
    // Returns the geometry the object displays. That is the effect's result art when effectResult
    // gives a non-zero id, otherwise the object's own segments.
    std::vector<CCPathSegment> shown(ObjectId id)
    {
        const ObjectId result = effectResult(host.document(), id);
        return host.document().get(result ? result : id)->segments;
    }
    // The same path rounded by the filter command with its dialog.
    std::vector<CCPathSegment> filtered(const std::vector<CCPathSegment>& source, double convex, double concave,
                                        double degrees)
    {
        // Only anchors are copied, so handles are dropped. The reference is therefore right only
        // for sources whose handles sit on their anchors, as the straight-edged polygons in these
        // tests do.
        std::vector<CCRealPoint> points;
        for (const auto& s : source)
            points.push_back(s.anchor);
        const ObjectId copy = addPath(points);
        // The copy is made the only selection, because the filter rounds whatever is selected.
        host.document().deselectAll();
        host.document().selectWhole(copy);
        EXPECT_TRUE(chooseMenuCommand(host, "Smart Rounding..."));
        // Dialog index 0 is the filter's own dialog. Its OK payload carries the same lengths and
        // degrees the effect was given.
        EXPECT_EQ(host.extensions().raise(kUpdateClicked, "<payload><dailog_index>0</dailog_index><phase>1</phase>"
                                                          "<totsu_length>" + std::to_string(convex) +
                                                              "</totsu_length><ou_length>" + std::to_string(concave) +
                                                              "</ou_length><effect_angle>" + std::to_string(degrees) +
                                                              "</effect_angle></payload>"),
                  kCCNoErr);
        auto out = host.document().get(copy)->segments;
        // The copy is read, then disposed, so it does not linger beside the objects later checks
        // look up.
        host.document().dispose(copy);
        return out;
    }
    // Opens the effect's dialog on the current selection and answers OK. This leaves one instance
    // with these values on each selected object.
    void applyWith(double convex, double concave, double degrees)
    {
        ASSERT_EQ(applyLiveEffect(host, kEffectTitle), kCCNoErr);
        raise(clicked(1, convex, concave, degrees));
    }
};

TEST_F(LiveEffect, RegisteredWithItsMenuItem)
{
    const auto effects = liveEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].name, "Curvicraft");
    EXPECT_EQ(effects[0].title, "Smart Rounding...");
    EXPECT_EQ(effects[0].majorVersion, 1);
    EXPECT_EQ(effects[0].inputKinds, 7);
    EXPECT_EQ(effects[0].styleFlags, 1);
    const auto items = effectMenuItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].category, "Curvicraft");
    EXPECT_EQ(items[0].title, "Smart Rounding...");
}

// Applying opens the dialog on the first-use values; OK gives the object the instance with the dialog's
// values, whose result is the filter's rounding of the same path, in one undo step.
TEST_F(LiveEffect, ApplyingOpensTheDialogAndOkMakesTheInstance)
{
    const auto source = host.document().get(shape)->segments;
    const std::size_t steps = host.journal()->undoCount();
    // Applying only opens the dialog; no instance is stored until an OK arrives.
    ASSERT_EQ(applyLiveEffect(host, kEffectTitle), kCCNoErr);
    EXPECT_EQ(host.extensions().state("Curvicraft_Dialog_UI"), kCCExtensionLoaded);
    // The first-use values sent to the dialog are 5 and 2.5 for the lengths and 170 degrees.
    const std::string params = lastParams();
    EXPECT_EQ(tag(params, "dialog_index"), "2");
    EXPECT_EQ(tag(params, "totsu_length"), "5");
    EXPECT_EQ(tag(params, "ou_length"), "2.5");
    EXPECT_EQ(tag(params, "effect_angle"), "170");

    raise(clicked(1, 12, 6, 150));
    ASSERT_EQ(effects(shape).size(), 1u);
    EXPECT_EQ(effects(shape)[0].effect, "Curvicraft");
    // Lengths are stored exactly as given; only the angle is converted, to radians.
    EXPECT_DOUBLE_EQ(real(effects(shape)[0].params, "nLength"), 12);
    EXPECT_DOUBLE_EQ(real(effects(shape)[0].params, "uLength"), 6);
    EXPECT_NEAR(real(effects(shape)[0].params, "effectiveAngle"), 150 * kDegree, 1e-12);
    EXPECT_TRUE(sameSegments(host.document().get(shape)->segments, source)); // the source stays
    // Each of the L's six corners becomes two anchors, so the shown result has 12 segments.
    EXPECT_EQ(shown(shape).size(), 12u);
    // The apply and its OK make one undo step, and neither a suite context nor an effect edit
    // stays open.
    EXPECT_EQ(host.journal()->undoCount(), steps + 1);
    EXPECT_EQ(host.contextDepth(), 0);
    EXPECT_EQ(liveEffectEditsInProgress(), 0);

    const auto result = shown(shape);
    // The result is captured before undo, then compared with the filter's rounding of the
    // untouched source.
    ASSERT_TRUE(host.undo());
    EXPECT_TRUE(effects(shape).empty());
    EXPECT_TRUE(sameSegments(result, filtered(source, 12, 6, 150)));
}

// Previews show the rounding with the dialog's values; cancel takes them back and no instance remains.
TEST_F(LiveEffect, PreviewsThenCancelLeaveThePathPlain)
{
    const std::size_t steps = host.journal()->undoCount();
    ASSERT_EQ(applyLiveEffect(host, kEffectTitle), kCCNoErr);
    // Phase 2 with preview 1 puts a temporary instance with nLength 20 on the path.
    raise(clicked(2, 20, 5, 170, 1));
    ASSERT_EQ(effects(shape).size(), 1u);
    EXPECT_DOUBLE_EQ(real(effects(shape)[0].params, "nLength"), 20);
    const auto preview20 = shown(shape);
    raise(clicked(2, 30, 5, 170, 1));
    ASSERT_EQ(effects(shape).size(), 1u); // the earlier preview was taken back
    EXPECT_DOUBLE_EQ(real(effects(shape)[0].params, "nLength"), 30);
    // A length of 30 cuts further along each side than 20, so the shown geometry must differ.
    EXPECT_FALSE(sameSegments(shown(shape), preview20));
    // Phase 0 cancels. The preview instance and its result go away, and the undo count returns to
    // its value before applying.
    raise(clicked(0, 30, 5, 170, 1));
    EXPECT_TRUE(effects(shape).empty());
    EXPECT_EQ(effectResult(host.document(), shape), 0u);
    EXPECT_EQ(host.journal()->undoCount(), steps);
    EXPECT_EQ(liveEffectEditsInProgress(), 0);
    EXPECT_EQ(host.contextDepth(), 0);
}

// Editing again shows the stored values; OK stores the new ones.
TEST_F(LiveEffect, EditingAgainShowsTheStoredValues)
{
    applyWith(12, 6, 150);
    // The log is cleared so lastParams returns what the edit sends, not the values from the
    // earlier apply.
    host.extensions().clearDispatched();
    ASSERT_EQ(editLiveEffect(host, shape), kCCNoErr);
    const std::string params = lastParams();
    // Stored values come back without six-decimal padding: "12", not "12.000000".
    EXPECT_EQ(tag(params, "totsu_length"), "12");
    EXPECT_EQ(tag(params, "ou_length"), "6");
    EXPECT_EQ(tag(params, "effect_angle"), "150");
    raise(clicked(1, 25, 6, 150));
    ASSERT_EQ(effects(shape).size(), 1u);
    EXPECT_DOUBLE_EQ(real(effects(shape)[0].params, "nLength"), 25);
    // The source path is unchanged by the effect, so the filter run on it gives the expected
    // result for 25.
    EXPECT_TRUE(sameSegments(shown(shape), filtered(host.document().get(shape)->segments, 25, 6, 150)));
}

// Changing the source has the instance go live again with its stored values.
TEST_F(LiveEffect, ASourceChangeGoesLiveAgain)
{
    applyWith(12, 6, 150);
    Art* a = host.document().edit(shape);
    // The anchor and both handles move together, keeping both edges straight. This keeps
    // filtered's anchor-only copy equal to the source.
    a->segments[1].anchor = a->segments[1].in = a->segments[1].out = CCRealPoint{260, 0};
    // Rebuilds each live effect's result, here from the moved anchor with the stored 12, 6 and 150
    // degrees.
    updateLiveEffects(host);
    const auto source = host.document().get(shape)->segments;
    EXPECT_TRUE(sameSegments(shown(shape), filtered(source, 12, 6, 150)));
}

// Interpolating "nLength" 10 and 20 at t = 0.25 gives 12.5, and the other values alike.
TEST_F(LiveEffect, BlendingInterpolatesTheParameters)
{
    // Start instance on the L: 10, 2 and 160 degrees.
    applyWith(10, 2, 160);
    const ObjectId other = addPath({{300, 0}, {400, 0}, {400, 100}, {300, 100}});
    host.document().deselectAll();
    host.document().selectWhole(other);
    // End instance on the square, which is the only selection, so the L keeps its 10, 2, 160.
    applyWith(20, 6, 120);
    // Blends at t = 0.25 into an object named "mid". nLength is 10 + 0.25 × 10 = 12.5, uLength is
    // 2 + 0.25 × 4 = 3, and the angle is 160 + 0.25 × (120 − 160) = 150 degrees.
    ASSERT_EQ(blendLiveEffect(host, shape, other, 0.25, "mid"), kCCNoErr);
    const ObjectId mid = host.document().findByName("mid");
    ASSERT_NE(mid, 0u);
    ASSERT_EQ(effects(mid).size(), 1u);
    EXPECT_DOUBLE_EQ(real(effects(mid)[0].params, "nLength"), 12.5);
    EXPECT_DOUBLE_EQ(real(effects(mid)[0].params, "uLength"), 3);
    EXPECT_NEAR(real(effects(mid)[0].params, "effectiveAngle"), 150 * kDegree, 1e-12);
    EXPECT_TRUE(sameSegments(shown(mid), filtered(host.document().get(mid)->segments, 12.5, 3, 150)));
}

TEST_F(LiveEffect, ExpandingLeavesTheResultAsPlainPathsAndMergingDropsTheEffect)
{
    applyWith(12, 6, 150);
    const auto result = shown(shape);
    ASSERT_EQ(expandLiveEffect(host, shape), kCCNoErr);
    const ObjectId expanded = host.document().findByName("L");
    ASSERT_NE(expanded, 0u);
    EXPECT_TRUE(effects(expanded).empty());
    EXPECT_TRUE(sameSegments(host.document().get(expanded)->segments, result));

    const ObjectId other = addPath({{300, 0}, {400, 0}, {400, 100}, {300, 100}});
    const auto plain = host.document().get(other)->segments;
    host.document().deselectAll();
    host.document().selectWhole(other);
    applyWith(12, 6, 150);
    // Merging drops the instance, and shown falls back to the segments captured before the apply.
    ASSERT_EQ(mergeLiveEffect(host, other), kCCNoErr);
    EXPECT_TRUE(effects(other).empty());
    EXPECT_TRUE(sameSegments(shown(other), plain));
}

// A saved document keeps the instance: reopened, it shows the same result and edits with its values.
TEST_F(LiveEffect, ASavedDocumentReopensEditable)
{
    applyWith(12, 6, 150);
    const auto result = shown(shape);
    testfiles::TempDir tmp;
    DocumentFile::save(host.document(), tmp / "effect.json");
    // The reloaded document replaces the current one. The instance, its values and its result must
    // survive the file round trip.
    host.setDocument(DocumentFile::load(tmp / "effect.json"));
    const ObjectId path = host.document().findByName("L");
    ASSERT_NE(path, 0u);
    EXPECT_TRUE(sameSegments(shown(path), result));
    host.extensions().clearDispatched();
    ASSERT_EQ(editLiveEffect(host, path), kCCNoErr);
    EXPECT_EQ(tag(lastParams(), "totsu_length"), "12");
    // Phase 0 closes the edit's dialog before teardown without changing the instance.
    raise(clicked(0, 12, 6, 150));
}

} // namespace

namespace {

// The paths an object shows, in paint order of the walk: the result's for an object with effects.
void collectShown(const Document& doc, ObjectId id, std::vector<std::vector<CCPathSegment>>& out)
{
    // An object with a result contributes the result art in its place. The walk then continues
    // through that art's children.
    if (const ObjectId result = effectResult(doc, id))
        id = result;
    const Art& a = *doc.get(id);
    // Only path art is collected; groups and other art just pass the walk on to their children.
    if (a.type == kCCPathArt)
        out.push_back(a.segments);
    for (ObjectId c : doc.children(id))
        collectShown(doc, c, out);
}

std::vector<std::vector<CCPathSegment>> shownPaths(const Document& doc)
{
    // Layers are walked in order, so two documents compare path by path at matching positions.
    std::vector<std::vector<CCPathSegment>> out;
    for (const Layer& l : doc.layers())
        collectShown(doc, l.group, out);
    return out;
}

// On the bundled logos the effect shows exactly the paths the filter writes with the same values.
TEST(LiveEffectOnLogos, TheEffectShowsWhatTheFilterWrites)
{
    const std::filesystem::path dir = std::filesystem::path(CURVICRAFT_SOURCE_DIR) / "examples/logos";
    for (const char* name : {"github.svg", "gitlab.svg", "mastodon.svg"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> lines;
        Host host;
        // Unlike the fixture, this host keeps the entry point loaded by loadPlugin.
        host.setOutput([&](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(host.loadPlugin(), kCCNoErr);
        ASSERT_EQ(host.launch(), kCCNoErr);
        // Shared tail of both payloads, giving the filter and the effect the same lengths 1 and
        // 0.5 and 170 degrees.
        const std::string values = "<totsu_length>1</totsu_length><ou_length>0.5</ou_length><effect_angle>170"
                                   "</effect_angle></payload>";

        host.setDocument(DocumentFile::load(dir / name));
        const auto original = shownPaths(host.document());
        // Selects every top-level object of each layer, so both runs act on the whole drawing.
        for (const Layer& l : host.document().layers())
            for (ObjectId c : host.document().children(l.group))
                host.document().selectWhole(c);
        ASSERT_TRUE(chooseMenuCommand(host, "Smart Rounding..."));
        ASSERT_EQ(host.extensions().raise(kUpdateClicked,
                                          "<payload><dailog_index>0</dailog_index><phase>1</phase>" + values),
                  kCCNoErr);
        const auto filteredPaths = shownPaths(host.document());
        // An empty list would let the element-by-element comparison below pass trivially.
        ASSERT_FALSE(filteredPaths.empty());
        EXPECT_NE(filteredPaths.front().size(), original.front().size()); // the filter did round

        // Reloads the file, so the effect starts from the same unrounded drawing the filter did.
        host.setDocument(DocumentFile::load(dir / name));
        for (const Layer& l : host.document().layers())
            for (ObjectId c : host.document().children(l.group))
                host.document().selectWhole(c);
        ASSERT_EQ(applyLiveEffect(host, kEffectTitle), kCCNoErr);
        ASSERT_EQ(host.extensions().raise(kUpdateClicked,
                                          "<payload><dailog_index>2</dailog_index><phase>1</phase>" + values),
                  kCCNoErr);
        const auto effectPaths = shownPaths(host.document());
        // The counts must match before each pair of paths is compared in walk order.
        ASSERT_EQ(effectPaths.size(), filteredPaths.size());
        for (std::size_t i = 0; i < effectPaths.size(); ++i)
            EXPECT_TRUE(sameSegments(effectPaths[i], filteredPaths[i])) << i;
        // No line printed while running either command may begin with "alert".
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("alert", 0) == 0; }));
        // Each logo gets its own host, shut down before the next iteration.
        host.shutdown();
    }
}

} // namespace

namespace {

// Blend steps: a value missing at the start counts 0 (the angle takes the end's), at the end 0 (the angle
// takes the start's, or 0 when neither has one).
TEST_F(LiveEffect, InterpolationOfMissingValues)
{
    using effects::Dictionary;
    // Each case gives start and end parameters and the expected nLength, uLength and
    // effectiveAngle at t = 0.25.
    struct Case {
        EffectParams start, end;
        double convex, concave, angle;
    } cases[] = {
        {{{"nLength", 10.0}, {"uLength", 2.0}, {"effectiveAngle", 3.0}},
         {{"nLength", 20.0}, {"uLength", 4.0}, {"effectiveAngle", 2.0}},
         12.5, 2.5, 2.75},
        {{{"nLength", 10.0}}, {{"nLength", 20.0}, {"effectiveAngle", 2.0}}, 12.5, 0, 2.0},
        {{{"effectiveAngle", 1.0}}, {{"nLength", 20.0}}, 5, 0, 1.0},
        {{}, {}, 0, 0, 0},
    };
    // Case 1: 10 + 0.25 × 10 = 12.5, 2 + 0.25 × 2 = 2.5, and 3 + 0.25 × (2 − 3) = 2.75. Case 3:
    // the missing start nLength counts 0, giving 0.25 × 20 = 5, and the angle missing at the end
    // keeps the start's 1.0.
    for (const Case& c : cases) {
        Dictionary start(c.start), end(c.end), out;
        CCEffectInterpolateMessage message{};
        // The handle of the single registered effect routes the message to this plug-in, as a host
        // blend would.
        message.effect = liveEffects().at(0).handle;
        message.startParams = start.ref();
        message.endParams = end.ref();
        message.outputParams = out.ref();
        message.t = 0.25;
        ASSERT_EQ(host.send(kCCLiveEffectCaller, kCCEffectInterpolateSelector, &message), kCCNoErr);
        EXPECT_DOUBLE_EQ(real(out.values, "nLength"), c.convex);
        EXPECT_DOUBLE_EQ(real(out.values, "uLength"), c.concave);
        EXPECT_DOUBLE_EQ(real(out.values, "effectiveAngle"), c.angle);
    }
}

} // namespace

namespace {

// A path with the effect inside a group with the effect: while the path's instance is edited, the group
// goes live with its own values, which must not become the dialog's.
TEST_F(LiveEffect, AnEnclosingInstanceGoingLiveLeavesTheDialogsValues)
{
    Document& doc = host.document();
    // The new group holds the L and an open three-point path. The group gets an instance with 20,
    // 5 and 170 degrees, and the L one with 12, 6 and 150 degrees.
    const ObjectId group = doc.create(kCCGroupArt, kCCPlaceAboveAll, 0);
    ASSERT_TRUE(doc.reorder(shape, kCCPlaceInsideOnTop, group));
    ASSERT_TRUE(doc.reorder(addPath({{300, 0}, {400, 0}, {400, 100}}), kCCPlaceInsideOnTop, group));
    doc.deselectAll();
    doc.selectWhole(group);
    applyWith(20, 5, 170);
    doc.deselectAll();
    doc.selectWhole(shape);
    applyWith(12, 6, 150);
    ASSERT_EQ(effects(group).size(), 1u);
    ASSERT_EQ(effects(shape).size(), 1u);

    ASSERT_EQ(editLiveEffect(host, shape), kCCNoErr);
    // Preview with 30 while editing the L; the group's instance is rebuilt as its contents change.
    raise(clicked(2, 30, 6, 150, 1));
    // This OK carries no values, so the dialog's current ones are stored. These must be the
    // previewed 30, not the group's 20.
    raise("<payload><dailog_index>2</dailog_index><phase>1</phase></payload>");
    EXPECT_DOUBLE_EQ(real(effects(shape)[0].params, "nLength"), 30);
    EXPECT_DOUBLE_EQ(real(effects(group)[0].params, "nLength"), 20);
}

} // namespace
