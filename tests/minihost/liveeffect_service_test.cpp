// Live effects in minihost, end to end through the tests' own plug-in and its "Test Offset" effect (every
// anchor moves by the parameter "dx"): applying, editing, dialog previews and cancel, go-live after a
// source edit, undo, blend, expand, merge, document files; and the timer, browser and question services.
#include "Host.h"
#include "LiveEffects.h"
#include "Session.h"
#include "TestFiles.h"
#include "io/DocumentFile.h"
#include "io/JsonFormat.h"
#include "io/SvgFormat.h"
#include "render/Render.h"
#include "suites/Suites_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace minihost;

namespace {

// The message sent with each "Test" selector: the header followed by the number the selector
// takes, such as dx for "Effect OK" or 10 for "Timer".
struct TestValueMessage {
    CCMessageHeader d;
    double value;
};

// Two squares side by side (p1 selected) and a group holding a third one.
const char* const kDoc = R"({ "format": "curvicraft-document", "version": 1, "layers": [ { "art": [
  { "type": "group", "id": "g1", "children": [
    { "type": "path", "id": "q1", "closed": true, "segments": [
      { "anchor": [0, 40] }, { "anchor": [10, 40] }, { "anchor": [10, 50] }, { "anchor": [0, 50] } ] } ] },
  { "type": "path", "id": "p2", "closed": true, "segments": [
    { "anchor": [20, 0] }, { "anchor": [30, 0] }, { "anchor": [30, 10] }, { "anchor": [20, 10] } ] },
  { "type": "path", "id": "p1", "closed": true, "selected": true, "segments": [
    { "anchor": [0, 0] }, { "anchor": [10, 0] }, { "anchor": [10, 10] }, { "anchor": [0, 10] } ] } ] } ] })";

// kTitle is what applying and the menu name the effect by; kEffect is the name stored in each
// instance it leaves on an object.
const char* const kTitle = "Test Offset...";
const char* const kEffect = "Test Offset Effect";

// Each test gets a host with the test plug-in loaded and started and kDoc open; lines gathers
// every line the host outputs, and the checks count plug-in debug lines in it.
struct LiveEffects : ::testing::Test {
    std::vector<std::string> lines;
    Host host{HostOptions{CURVICRAFT_TEST_PLUGINS_DIR, CURVICRAFT_DEFAULT_APP_DIR, {}}};

    void SetUp() override
    {
        // Output goes to lines before the plug-in loads, so nothing it writes while loading or
        // starting is lost.
        host.setOutput([this](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
        ASSERT_EQ(host.startup(), kCCNoErr);
        host.setDocument(JsonFormat::read(kDoc, "doc.json"));
    }

    Document& doc() { return host.document(); }
    ObjectId id(const std::string& name) { return doc().findByName(name); }
    // Sends a "Test" selector with a zeroed message carrying value; the plug-in's answer comes
    // back as the error code.
    CCErr test(const char* selector, double value = 0)
    {
        TestValueMessage m{};
        m.value = value;
        return host.send("Test", selector, &m);
    }
    // Deselecting first leaves the named object as the only selection, which applyLiveEffect acts
    // on.
    void select(const std::string& name)
    {
        doc().deselectAll();
        doc().selectWhole(id(name));
    }
    // The x coordinates of every anchor of a path, or of the paths of a tree (top first).
    std::vector<double> xs(ObjectId object)
    {
        std::vector<double> out;
        const Art* a = doc().get(object);
        // An unknown or 0 id gives an empty list, so xs of a missing result differs from any
        // shifted source.
        if (!a)
            return out;
        for (const CCPathSegment& s : a->segments)
            out.push_back(s.anchor.x);
        // Children follow the object's own anchors depth first, so a group's list is its paths'
        // anchors in children order.
        for (ObjectId c : doc().children(object))
            for (double x : xs(c))
                out.push_back(x);
        return out;
    }
    static std::vector<double> plus(std::vector<double> v, double dx)
    {
        for (double& x : v)
            x += dx;
        return v;
    }
    // Returns -1 when the object has no such instance or the instance has no "dx"; std::get throws
    // if "dx" holds anything but a double.
    double dx(ObjectId object, std::size_t instance = 0)
    {
        const auto& fx = effectsOf(doc(), object);
        if (instance >= fx.size() || !fx[instance].params.count("dx"))
            return -1;
        return std::get<double>(fx[instance].params.at("dx"));
    }
    int count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    // "Effect Auto" 0 makes applying open the dialog instead of finishing at once, as the dialog
    // test shows, and "Effect OK" then closes it with dxValue as the stored parameter.
    std::string applyOnce(const std::string& name, double dxValue)
    {
        select(name);
        EXPECT_EQ(test("Effect Auto", 0), kCCNoErr);
        EXPECT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
        EXPECT_EQ(test("Effect OK", dxValue), kCCNoErr);
        return name;
    }
};

// The debug line written each time the effect goes live; tests count it to see how often results
// were remade.
const std::string kGoLive = "debug AI Live Effect / AI Live Effect Go Live";

TEST_F(LiveEffects, ApplyDoneAtOnceGoesLiveAndIsOneUndoStep)
{
    const std::vector<double> source = xs(id("p1"));
    std::size_t steps = host.journal()->undoCount();
    ASSERT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
    // Applying straight away uses the plug-in's default dx of 5, logged as a new edit.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "debug effect edit new=1 dx=5") != lines.end());
    ASSERT_EQ(effectsOf(doc(), id("p1")).size(), 1u);
    EXPECT_EQ(effectsOf(doc(), id("p1"))[0].effect, kEffect);
    EXPECT_EQ(dx(id("p1")), 5);
    ObjectId result = effectResult(doc(), id("p1"));
    ASSERT_NE(result, 0u);
    EXPECT_EQ(xs(result), plus(source, 5));
    EXPECT_EQ(xs(id("p1")), source) << "the source stays as it was";
    // The result lives in the result store and hit tests skip it: (15, 5) lies inside the shifted
    // square from x 5 to 15 but finds no path.
    EXPECT_TRUE(doc().inResultStore(result));
    EXPECT_EQ(doc().pathsNear({15, 5}, 1).size(), 0u) << "results are not hit";
    EXPECT_EQ(count(kGoLive), 1);
    EXPECT_EQ(liveEffectEditsInProgress(), 0);
    EXPECT_EQ(host.journal()->undoCount(), steps + 1);

    // Undo drops both the instance and its result; redo brings back the same result id without the
    // plug-in going live again.
    ASSERT_TRUE(host.undo());
    EXPECT_TRUE(effectsOf(doc(), id("p1")).empty());
    EXPECT_FALSE(doc().valid(result));
    ASSERT_TRUE(host.redo());
    EXPECT_EQ(effectResult(doc(), id("p1")), result);
    EXPECT_EQ(xs(result), plus(source, 5));
    EXPECT_EQ(count(kGoLive), 1) << "undo and redo never go live";
}

TEST_F(LiveEffects, DialogPreviewsThenCancelLeaveTheDocumentAsBefore)
{
    const std::vector<double> source = xs(id("p1"));
    std::size_t steps = host.journal()->undoCount();
    ASSERT_EQ(test("Effect Auto", 0), kCCNoErr);
    ASSERT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
    // With the dialog open one edit is in progress and the host sits one context deep.
    EXPECT_EQ(liveEffectEditsInProgress(), 1);
    EXPECT_EQ(host.contextDepth(), 1);
    EXPECT_TRUE(effectsOf(doc(), id("p1")).empty()) << "nothing applies before the first preview";

    // Each preview applies the effect with the dialog's current value, replacing the last
    // preview's instance and result.
    ASSERT_EQ(test("Effect Preview", 3), kCCNoErr);
    EXPECT_EQ(dx(id("p1")), 3);
    EXPECT_EQ(xs(effectResult(doc(), id("p1"))), plus(source, 3));
    ASSERT_EQ(test("Effect Preview", 7), kCCNoErr);
    ASSERT_EQ(effectsOf(doc(), id("p1")).size(), 1u) << "a preview replaces the previous one";
    EXPECT_EQ(xs(effectResult(doc(), id("p1"))), plus(source, 7));
    // Cancel removes what the previews made, result store included, and records no undo step.
    ASSERT_EQ(test("Effect Cancel"), kCCNoErr);

    EXPECT_TRUE(effectsOf(doc(), id("p1")).empty());
    EXPECT_EQ(effectResult(doc(), id("p1")), 0u);
    EXPECT_TRUE(doc().children(doc().resultStore()).empty());
    EXPECT_EQ(host.journal()->undoCount(), steps) << "a cancelled dialog leaves no undo step";
    EXPECT_EQ(liveEffectEditsInProgress(), 0);
    EXPECT_EQ(test("Effect Stale"), kCCStaleHandleErr) << "the closed dialog's dictionary names no edit";
}

TEST_F(LiveEffects, DialogOkIsOneUndoStepAndEditingAgainStartsFromTheStoredValues)
{
    const std::vector<double> source = xs(id("p1"));
    std::size_t steps = host.journal()->undoCount();
    applyOnce("p1", 9);
    EXPECT_EQ(dx(id("p1")), 9);
    EXPECT_EQ(host.journal()->undoCount(), steps + 1);
    EXPECT_EQ(liveEffectEditsInProgress(), 0);

    lines.clear();
    // Editing opens the dialog from the stored value, logged as new=0 dx=9; a preview then OK
    // leaves one instance with dx 4.
    ASSERT_EQ(editLiveEffect(host, id("p1")), kCCNoErr);
    EXPECT_EQ(lines.front(), "debug AI Live Effect / AI Live Effect Edit Parameters");
    EXPECT_EQ(lines.at(1), "debug effect edit new=0 dx=9");
    ASSERT_EQ(test("Effect Preview", 2), kCCNoErr);
    ASSERT_EQ(test("Effect OK", 4), kCCNoErr);
    ASSERT_EQ(effectsOf(doc(), id("p1")).size(), 1u) << "the instance is edited, not added";
    EXPECT_EQ(dx(id("p1")), 4);
    EXPECT_EQ(xs(effectResult(doc(), id("p1"))), plus(source, 4));

    // The first undo takes back only the edit, restoring dx 9 and its result; the second removes
    // the apply.
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(dx(id("p1")), 9);
    EXPECT_EQ(xs(effectResult(doc(), id("p1"))), plus(source, 9));
    ASSERT_TRUE(host.undo());
    EXPECT_TRUE(effectsOf(doc(), id("p1")).empty());
}

TEST_F(LiveEffects, EditingTheSourceGoesLiveAgainOncePerMessage)
{
    ASSERT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
    lines.clear();
    // The quarter turn moves p1's anchors to x 10, 10, 0, 0 and the result follows shifted by 5;
    // one message that changed the source gives exactly one go-live.
    ASSERT_EQ(host.send("Test", "Rotate Selection"), kCCNoErr); // a quarter turn about (5, 5)
    EXPECT_EQ(count(kGoLive), 1);
    std::vector<double> rotated = xs(id("p1"));
    EXPECT_EQ(rotated, (std::vector<double>{10, 10, 0, 0}));
    EXPECT_EQ(xs(effectResult(doc(), id("p1"))), plus(rotated, 5));

    lines.clear();
    doc().deselectAll(); // selection is no part of what the effect makes
    ASSERT_EQ(host.send("Test", "Alert"), kCCNoErr);
    EXPECT_EQ(count(kGoLive), 0);
}

TEST_F(LiveEffects, AGroupGoesLiveWhenAPathInsideItChanges)
{
    // The effect sits on the group; rotating q1 inside it must remake the group's result from the
    // group's new paths.
    select("g1");
    ASSERT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
    ObjectId result = effectResult(doc(), id("g1"));
    ASSERT_NE(result, 0u);
    EXPECT_EQ(xs(result), plus(xs(id("g1")), 5));
    select("q1");
    ASSERT_EQ(host.send("Test", "Rotate Selection"), kCCNoErr);
    EXPECT_EQ(xs(effectResult(doc(), id("g1"))), plus(xs(id("g1")), 5));
}

TEST_F(LiveEffects, InputTypeDecidesWhichSelectedObjectsTakeTheEffect)
{
    struct Case {
        double pathsOnly;
        bool groupTakes;
    };
    // "Effect Paths Only" 1 makes the effect take paths only, so the selected group is skipped
    // while p2 still takes it; each case is undone so the next starts from kDoc.
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.pathsOnly);
        ASSERT_EQ(test("Effect Paths Only", c.pathsOnly), kCCNoErr);
        doc().deselectAll();
        doc().selectWhole(id("g1"));
        doc().selectWhole(id("p2"));
        CCErr err = applyLiveEffect(host, kTitle);
        EXPECT_EQ(err, kCCNoErr);
        EXPECT_EQ(effectsOf(doc(), id("g1")).size(), c.groupTakes ? 1u : 0u);
        EXPECT_EQ(effectsOf(doc(), id("p2")).size(), 1u);
        EXPECT_TRUE(effectsOf(doc(), id("q1")).empty()) << "the group's path is not a top-level object";
        ASSERT_TRUE(host.undo());
    }
    doc().deselectAll();
    EXPECT_EQ(applyLiveEffect(host, kTitle), kCCNoSelectionErr);
    EXPECT_EQ(applyLiveEffect(host, "No Such Effect"), kCCBadParameterErr);
}

TEST_F(LiveEffects, BlendTakesInterpolatedParametersOnACopyOfTheFirstSource)
{
    applyOnce("p1", 10);
    applyOnce("p2", 20);
    // At t 0.25 between dx 10 and 20 the blend gets 10 + 0.25 × 10 = 12.5, on a copy of p1's
    // anchors, and its result is that copy shifted by 12.5.
    ASSERT_EQ(blendLiveEffect(host, id("p1"), id("p2"), 0.25, "b1"), kCCNoErr);
    ObjectId b1 = id("b1");
    ASSERT_NE(b1, 0u);
    EXPECT_EQ(doc().get(b1)->next, id("p1")) << "the blend goes just above the first object";
    EXPECT_DOUBLE_EQ(dx(b1), 12.5);
    EXPECT_EQ(xs(b1), xs(id("p1")));
    EXPECT_EQ(xs(effectResult(doc(), b1)), plus(xs(id("p1")), 12.5));

    // Both sources need an effect and t must lie within 0 to 1; neither refusal creates b2.
    EXPECT_EQ(blendLiveEffect(host, id("p1"), id("q1"), 0.5, "b2"), kCCBadParameterErr) << "q1 has no effect";
    EXPECT_EQ(blendLiveEffect(host, id("p1"), id("p2"), 1.5, "b2"), kCCBadParameterErr);
    EXPECT_EQ(id("b2"), 0u);
}

TEST_F(LiveEffects, ExpandReplacesTheObjectByItsResultInOneStep)
{
    const std::vector<double> source = xs(id("p1"));
    ASSERT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
    ObjectId before = id("p1");
    std::size_t steps = host.journal()->undoCount();
    // Expanding gives p1 a new id: an ordinary object outside the result store, holding the
    // result's anchors (source + 5) and no effects, with the store emptied, all in one undo step.
    ASSERT_EQ(expandLiveEffect(host, before), kCCNoErr);
    ObjectId expanded = id("p1");
    ASSERT_NE(expanded, before);
    EXPECT_FALSE(doc().inResultStore(expanded));
    EXPECT_TRUE(effectsOf(doc(), expanded).empty());
    EXPECT_EQ(xs(expanded), plus(source, 5));
    EXPECT_TRUE(doc().children(doc().resultStore()).empty());
    EXPECT_EQ(host.journal()->undoCount(), steps + 1);
    ASSERT_TRUE(host.undo());
    // Undo brings back the original object id with its dx of 5.
    EXPECT_EQ(id("p1"), before);
    EXPECT_EQ(dx(before), 5);
    EXPECT_EQ(expandLiveEffect(host, id("p2")), kCCCantErr) << "an object without result";
}

TEST_F(LiveEffects, MergeLetsThePluginBakeItsEffectIntoTheSource)
{
    const std::vector<double> source = xs(id("p1"));
    ASSERT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
    // After merging, the source itself is moved by dx and the instance and its result are gone, so
    // a second merge finds no effect.
    ASSERT_EQ(mergeLiveEffect(host, id("p1")), kCCNoErr);
    EXPECT_TRUE(effectsOf(doc(), id("p1")).empty());
    EXPECT_EQ(effectResult(doc(), id("p1")), 0u);
    EXPECT_EQ(xs(id("p1")), plus(source, 5));
    EXPECT_EQ(mergeLiveEffect(host, id("p1")), kCCBadParameterErr);
}

// An effect whose output is a group of its own around the input.
TEST_F(LiveEffects, AnOutputOtherThanTheInputBecomesTheResult)
{
    ObjectId p1 = id("p1");
    // Two instances on p1: the first, with "wrap", makes a group around its input and moves it by
    // 1; the second moves that by 2, so the result is a group 3 to the right.
    doc().setEffects(p1, {EffectInstance{kEffect, {{"dx", 1.0}, {"wrap", true}}},
                          EffectInstance{kEffect, {{"dx", 2.0}}}});
    // updateLiveEffects builds the result for the instances set directly above.
    updateLiveEffects(host);
    ObjectId result = effectResult(doc(), p1);
    ASSERT_NE(result, 0u);
    EXPECT_EQ(doc().get(result)->type, kCCGroupArt);
    EXPECT_EQ(xs(result), plus(xs(p1), 3)) << "the effects chain in order";
    EXPECT_EQ(doc().children(doc().resultStore()), std::vector<ObjectId>{result}) << "nothing else is left behind";
}

TEST_F(LiveEffects, AFailingGoLiveKeepsThePreviousResultAndSaysSo)
{
    ASSERT_EQ(applyLiveEffect(host, kTitle), kCCNoErr);
    ObjectId result = effectResult(doc(), id("p1"));
    lines.clear();
    // With "dx" missing the next go-live fails; the host keeps the old result and logs one
    // effect-error line carrying the plug-in's error code.
    doc().setEffects(id("p1"), {EffectInstance{kEffect, {{"dy", 1.0}}}}); // no "dx"
    ASSERT_EQ(host.send("Test", "Alert"), kCCNoErr);
    EXPECT_EQ(effectResult(doc(), id("p1")), result);
    EXPECT_EQ(count("effect-error \"Test Offset\" on path \"p1\": 'DKEY' (the previous result stays)"), 1);
    EXPECT_EQ(doc().children(doc().resultStore()).size(), 1u);
}

TEST_F(LiveEffects, JsonKeepsEffectsTypedWithTheirResultAndReopensEditable)
{
    applyOnce("p1", 6);
    Art& p1 = *doc().edit(id("p1"));
    // Parameters of four more kinds are added so the file must keep each type apart, 2.0 included.
    p1.effects[0].params["n"] = std::int32_t(3);
    p1.effects[0].params["on"] = true;
    p1.effects[0].params["label"] = std::string("a \"b\"");
    p1.effects[0].params["whole"] = 2.0;
    const std::vector<EffectInstance> fx = p1.effects;
    const std::vector<double> shown = xs(effectResult(doc(), id("p1")));
    std::string text = JsonFormat::write(doc(), "doc.json");

    // Without a plug-in the file shows what it holds.
    auto plain = JsonFormat::read(text, "doc.json");
    ObjectId p = plain->findByName("p1");
    ASSERT_EQ(plain->get(p)->effects, fx);
    const Art* result = plain->get(plain->shownResult(*plain->get(p)));
    ASSERT_TRUE(result);
    std::vector<double> x;
    for (const CCPathSegment& s : result->segments)
        x.push_back(s.anchor.x);
    EXPECT_EQ(x, shown);
    EXPECT_EQ(JsonFormat::write(*plain, "doc.json"), text);

    // With the plug-in running the effects go live on opening, and edit as before.
    lines.clear();
    // Opening with the plug-in remakes the result once, matching the saved one, and records no
    // undo step.
    host.setDocument(JsonFormat::read(text, "doc.json"));
    EXPECT_EQ(count(kGoLive), 1);
    EXPECT_EQ(xs(effectResult(doc(), id("p1"))), shown);
    EXPECT_EQ(host.journal()->undoCount(), 0u) << "going live on opening is no undo step";
    ASSERT_EQ(editLiveEffect(host, id("p1")), kCCNoErr);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "debug effect edit new=0 dx=6") != lines.end());
}

TEST_F(LiveEffects, RenderShowsTheResultInsteadOfTheSource)
{
    applyOnce("p1", 6); // the square from x 0 to 10 shows from 6 to 16
    const render::Picture p = render::renderDocument(doc(), {});
    // Picture rows run downward, so document y becomes row doc().height - y; dark means nearly
    // opaque and close to black.
    auto dark = [&](double x, double y) {
        render::Rgba px = p.at(int(x), int(doc().height - y));
        return px.a > 200 && px.r < 60 && px.g < 60 && px.b < 60;
    };
    // x 14 lies only in the result (6 to 16), x 3 only in the source (0 to 10).
    EXPECT_TRUE(dark(14, 5));
    EXPECT_FALSE(dark(3, 5));
}

TEST_F(LiveEffects, SvgWritesTheResultAndReadsAPathBackWithItsEffects)
{
    applyOnce("p1", 6);
    const std::vector<double> source = xs(id("p1"));
    std::string svg = SvgFormat::write(doc(), "doc.svg");
    EXPECT_NE(svg.find("data-effects="), std::string::npos);
    // The page is written as viewBox 0 -792 612 792: y in the file is minus y in the document.
    EXPECT_NE(svg.find("d=\"M 6 0 L 16 0"), std::string::npos) << "d draws the result:\n" << svg;

    // Reading the SVG back gives p1 with its source anchors and a shown result shifted by 6,
    // whatever d drew.
    auto back = SvgFormat::read(svg, "doc.svg");
    ObjectId p = back->findByName("p1");
    ASSERT_NE(p, 0u);
    const Art& a = *back->get(p);
    ASSERT_EQ(a.effects, effectsOf(doc(), id("p1")));
    std::vector<double> x, rx;
    for (const CCPathSegment& s : a.segments)
        x.push_back(s.anchor.x);
    for (const CCPathSegment& s : back->get(back->shownResult(a))->segments)
        rx.push_back(s.anchor.x);
    EXPECT_EQ(x, source);
    EXPECT_EQ(rx, plus(source, 6));
}

TEST(LiveEffectFiles, BadEffectsAreRefusedWithTheFileAndThePlace)
{
    // Wraps one art object in a minimal document.
    auto json = [](const std::string& art) {
        return R"({ "format": "curvicraft-document", "version": 1, "layers": [ { "art": [ )" + art + " ] } ] }";
    };
    const std::string path = R"("type": "path", "id": "p1", "segments": [ { "anchor": [0, 0] } ])";
    struct Case {
        std::string art, message;
    };
    // Each bad effect value or layout is refused with the pointer to it: a string where a real
    // belongs, an unknown value type, a fraction for an integer, a missing name, effects that are
    // not a list, a result with no effects, and effects on plug-in art.
    const Case cases[] = {
        {"{" + path + R"(, "effects": [ { "name": "E", "params": { "dx": { "real": "5" } } } ] })",
         "doc.json: at /layers/0/art/0/effects/0/params/dx/real: expected a finite number"},
        {"{" + path + R"(, "effects": [ { "name": "E", "params": { "dx": { "float": 5 } } } ] })",
         "doc.json: at /layers/0/art/0/effects/0/params/dx: unknown value type \"float\""},
        {"{" + path + R"(, "effects": [ { "name": "E", "params": { "n": { "integer": 1.5 } } } ] })",
         "doc.json: at /layers/0/art/0/effects/0/params/n/integer: expected a 32-bit integer"},
        {"{" + path + R"(, "effects": [ { "params": {} } ] })", "doc.json: at /layers/0/art/0/effects/0/name:"},
        {"{" + path + R"(, "effects": {} })", "doc.json: at /layers/0/art/0/effects: expected a list"},
        {"{" + path + R"(, "result": { "type": "path", "segments": [] } })",
         "doc.json: at /layers/0/art/0/result: a result without \"effects\""},
        {R"({ "type": "plugin", "effects": [ { "name": "E" } ] })",
         "doc.json: at /layers/0/art/0/effects: only paths, groups and compound paths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        try {
            JsonFormat::read(json(c.art), "doc.json");
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    const std::string svgHead = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)";
    for (const std::string& attrs : {std::string(R"(data-effects="[" data-source-d="M 0 0 L 1 1")"),
                                     std::string(R"(data-effects='[{"name":"E"}]')"),
                                     std::string(R"(data-effects='[{"name":"E","params":{"dx":{"real":null}}}]' data-source-d="M 0 0 L 1 1")")}) {
        SCOPED_TRACE(attrs);
        std::string svg = svgHead + R"(<path id="p1" d="M 0 0 L 5 5" )" + attrs + "/></svg>";
        try {
            SvgFormat::read(svg, "doc.svg");
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("doc.svg:1: <path id=\"p1\">: data-", 0), 0u) << e.what();
        }
    }
}

TEST_F(LiveEffects, AnEffectNoPluginKnowsStaysInactiveWithItsResult)
{
    // "Elsewhere" belongs to no loaded plug-in, so its saved result is kept as is.
    const std::string text = R"({ "format": "curvicraft-document", "version": 1, "layers": [ { "art": [
      { "type": "path", "id": "p1", "selected": true, "segments": [ { "anchor": [0, 0] }, { "anchor": [4, 0] } ],
        "effects": [ { "name": "Elsewhere", "params": { "k": { "integer": 2 } } } ],
        "result": { "type": "path", "segments": [ { "anchor": [1, 1] }, { "anchor": [2, 2] } ] } } ] } ] })";
    host.setDocument(JsonFormat::read(text, "doc.json"));
    ObjectId result = effectResult(doc(), id("p1"));
    ASSERT_NE(result, 0u);
    // Rotating the source does not remake that result, whose anchors stay at x 1 and 2, and the
    // effect can be neither edited nor merged.
    ASSERT_EQ(host.send("Test", "Rotate Selection"), kCCNoErr);
    EXPECT_EQ(effectResult(doc(), id("p1")), result);
    EXPECT_EQ(xs(result), (std::vector<double>{1, 2}));
    EXPECT_EQ(editLiveEffect(host, id("p1")), kCCCantErr);
    EXPECT_EQ(mergeLiveEffect(host, id("p1")), kCCCantErr);
}

TEST_F(LiveEffects, TimersBrowserAndQuestions)
{
    // With the timer set to 10, waiting 35 ticks gives three go messages; after Timer Off, 100
    // ticks give none, and a negative wait is refused.
    ASSERT_EQ(test("Timer", 10), kCCNoErr);
    lines.clear();
    ASSERT_EQ(waitTicks(host, 35), kCCNoErr);
    EXPECT_EQ(count("debug AI Timer / AI Go"), 3);
    ASSERT_EQ(test("Timer Off"), kCCNoErr);
    lines.clear();
    ASSERT_EQ(waitTicks(host, 100), kCCNoErr);
    EXPECT_EQ(count("debug AI Timer / AI Go"), 0);
    EXPECT_EQ(waitTicks(host, -1), kCCBadParameterErr);

    // The browser service writes the address it is asked to open as an open-url line.
    ASSERT_EQ(test("Browse"), kCCNoErr);
    EXPECT_EQ(count("open-url https://example.com/curvicraft"), 1);

    // The one queued no answers the first question; the second finds the queue empty and gets yes,
    // so no is logged before yes.
    suites::queueConfirmAnswer(false);
    ASSERT_EQ(test("Ask"), kCCNoErr);
    ASSERT_EQ(test("Ask"), kCCNoErr); // the queue is empty: yes
    EXPECT_EQ(count("confirm Proceed?"), 2);
    auto no = std::find(lines.begin(), lines.end(), "debug answer no");
    ASSERT_NE(no, lines.end());
    EXPECT_NE(std::find(no, lines.end(), "debug answer yes"), lines.end());
}

TEST(LiveEffectSession, EffectCommandsDriveThePlugin)
{
    testfiles::TempDir dir("live-effects");
    testfiles::writeFile(dir / "doc.json", kDoc);
    Host host{HostOptions{CURVICRAFT_TEST_PLUGINS_DIR, CURVICRAFT_DEFAULT_APP_DIR, {}}};
    ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
    std::ostringstream out, err;
    Session session(host, out, err);
    int status = session.run(R"(open doc.json
select p1
effect apply "Test Offset..."
select p2
menu "Test Offset..."
effect blend p1 p2 0.5 b1
print b1
effect expand b1
print b1
wait 10
effect merge p1
effect edit p1
)",
                             dir / "s.play");
    const std::string text = out.str();
    EXPECT_EQ(status, Session::kScriptError);
    EXPECT_NE(text.find("effect \"Test Offset Effect\" dx:real=5\n  result path - closed 4 anchors\n"
                        "    0: anchor 5 0 in 5 0 out 5 0 corner"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("path b1 closed 4 anchors\n  0: anchor 5 0"), std::string::npos) << text;
    EXPECT_EQ(err.str(), (dir / "s.play").string() + ":12: \"p1\" has no live effect\n");
}

TEST(LiveEffectSession, BadEffectCommandsStopTheScript)
{
    struct Case {
        std::string line, message;
    };
    const Case cases[] = {
        {"effect apply \"Nothing\"", "no live effect has the title \"Nothing\"; the nearest are \"Test Offset\", \"Test Offset...\""},
        {"effect apply \"Test Offset...\"", "no selected object takes the effect \"Test Offset...\""},
        {"effect blend p1 p2 2 b1", "t 2 lies outside 0 to 1"},
        {"effect blend p1 p2 0.5 p2", "an object already has the id \"p2\""},
        {"effect spin p1", "\"spin\" is not an effect command (apply, edit, expand, blend, merge)"},
        {"effect edit", "usage: effect apply \"TITLE\" | edit ID | expand ID | blend ID1 ID2 T NEWID | merge ID"},
        {"wait -1", "ticks \"-1\" must be a whole number from 0 to 216000"},
    };
    testfiles::TempDir dir("live-effects");
    testfiles::writeFile(dir / "doc.json", kDoc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh host per case keeps each script's document and plug-in state apart.
        Host host{HostOptions{CURVICRAFT_TEST_PLUGINS_DIR, CURVICRAFT_DEFAULT_APP_DIR, {}}};
        ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
        std::ostringstream out, err;
        Session session(host, out, err);
        EXPECT_EQ(session.run("open doc.json\nselect none\n" + c.line + "\n", dir / "s.play"), Session::kScriptError);
        EXPECT_EQ(err.str(), (dir / "s.play").string() + ":3: " + c.message + "\n");
    }
}

} // namespace
