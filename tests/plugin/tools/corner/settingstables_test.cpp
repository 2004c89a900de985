// The tools' panel texts as the tool-options panel exchanges them. For every built tool with settings, found
// through the group tables so that a new tool is covered as soon as its row has a controller: params written
// in each ruler unit read back and written again give the same text, the values survive to the printed
// precision, and the limit fragments name the params' limited fields. The corner tools' field tables carry
// the start-up defaults and limits.
#include "plugin/tools/corner/CornerPressFixture.h"
#include "settings/Units.h"
#include "tools/corner/CornerTools.h"
#include "tools/corner/RadiusCornerParams.h"
#include "tools/corner/TwoLengthCornerParams.h"
#include "tools/framework/ToolTable.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace curvicraft;

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// The <tag>value</tag> elements of a settings text, in order; a malformed text fails the test.
Elements elements(const std::string& text)
{
    Elements out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t close = text.find('>', at);
        if (text[at] != '<' || close == std::string::npos) {
            ADD_FAILURE() << "not an element at " << at << " of " << text;
            break;
        }
        const std::string tag = text.substr(at + 1, close - at - 1);
        const std::size_t end = text.find("</" + tag + ">", close);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unclosed " << tag << " in " << text;
            break;
        }
        out.emplace_back(tag, text.substr(close + 1, end - close - 1));
        at = end + tag.size() + 3;
    }
    return out;
}

std::vector<std::string> tagsOf(const Elements& list)
{
    std::vector<std::string> tags;
    for (const auto& [tag, value] : list)
        tags.push_back(tag);
    return tags;
}

double number(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(end && *end == '\0' && !text.empty()) << "not a number: " << text;
    return value;
}

std::string value(const Elements& list, const std::string& tag)
{
    for (const auto& [t, v] : list)
        if (t == tag)
            return v;
    ADD_FAILURE() << "no element " << tag;
    return "";
}

// Whether `part` appears in `whole` in the same order.
bool inOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    std::size_t next = 0;
    for (const std::string& tag : whole)
        if (next < part.size() && part[next] == tag)
            ++next;
    return next == part.size();
}

template <class Record> std::vector<std::string> limitedTags(std::span<const Field<Record>> fields)
{
    std::vector<std::string> tags;
    for (const Field<Record>& field : fields)
        if (field.limits)
            tags.emplace_back(field.tag);
    return tags;
}

// Every field of a table has a default, and the record start-up left holds it.
template <class Record> void expectStartUpDefaults(std::span<const Field<Record>> fields, const Record& record)
{
    for (const Field<Record>& field : fields) {
        SCOPED_TRACE(std::string(field.tag));
        ASSERT_TRUE(field.initial.has_value());
        Record fresh = record;
        field.slot.set(fresh, -12345);
        setFieldDefaults(fields, fresh);
        EXPECT_EQ(field.slot.get(fresh), field.slot.get(record));
    }
}

// The limit fragments are the table's limited fields, in its order, with its limits.
template <class Record>
void expectLimitFragments(std::span<const Field<Record>> fields, void (*writeMin)(SettingsWriter&),
                          void (*writeMax)(SettingsWriter&))
{
    SettingsWriter low;
    SettingsWriter high;
    writeMin(low);
    writeMax(high);
    const Elements lows = elements(low.text());
    const Elements highs = elements(high.text());
    EXPECT_EQ(tagsOf(lows), limitedTags(fields));
    EXPECT_EQ(tagsOf(highs), limitedTags(fields));
    for (const Field<Record>& field : fields) {
        if (!field.limits)
            continue;
        EXPECT_EQ(number(value(lows, std::string(field.tag))), field.limits->min) << field.tag;
        EXPECT_EQ(number(value(highs, std::string(field.tag))), field.limits->max) << field.tag;
    }
}

class SettingsTables : public cornertest::CornerPressTest {
  protected:
    void SetUp() override { start("Round Fillet tool"); }
};

TEST_F(SettingsTables, CornerTablesCarryTheStartUpDefaults)
{
    const CurvicraftGlobals& g = *globals();
    expectStartUpDefaults(radiusCornerFields(), g.roundCorner);
    expectStartUpDefaults(radiusCornerFields(), g.revRoundCorner);
    expectStartUpDefaults(twoLengthFields(), g.ovalCorner);
    expectStartUpDefaults(twoLengthFields(), g.revOvalCorner);
    expectStartUpDefaults(twoLengthFields(), g.rectCorner);
    expectStartUpDefaults(chamferFields(), g.bevelCorner);
}

TEST_F(SettingsTables, CornerLimitFragmentsAreTheTablesLimitedFields)
{
    expectLimitFragments(radiusCornerFields(), writeRadiusCornerMinValues, writeRadiusCornerMaxValues);
    expectLimitFragments(
        twoLengthFields(), +[](SettingsWriter& s) { writeTwoLengthMinValues(s, false); },
        +[](SettingsWriter& s) { writeTwoLengthMaxValues(s, false); });
    expectLimitFragments(
        chamferFields(), +[](SettingsWriter& s) { writeTwoLengthMinValues(s, true); },
        +[](SettingsWriter& s) { writeTwoLengthMaxValues(s, true); });
    // The segment-mode lengths are the signed ones.
    EXPECT_EQ(chamferFields()[4].limits->min, -4000);
    EXPECT_EQ(chamferFields()[5].limits->min, -4000);
}

// Chamfer's params differ from the other two-length tools' only by fixed_face_drag after fixed_drag.
TEST_F(SettingsTables, ChamferParamsAddTheFixedFaceAfterTheFixedDrag)
{
    CurvicraftGlobals& g = *globals();
    g.unitsIndex = unitsIndexValue(UnitsIndex::Inches);
    g.bevelCorner.lengths = g.ovalCorner;
    g.bevelCorner.fixedFaceDrag = 36;
    SettingsWriter oval;
    SettingsWriter chamfer;
    ASSERT_EQ(createToolCtrlr(kOvalFilletSlot)->writeParams(oval), kCCNoErr);
    ASSERT_EQ(createToolCtrlr(kChamferSlot)->writeParams(chamfer), kCCNoErr);
    std::string expected = oval.text();
    const std::string afterDrag = "</fixed_drag>";
    expected.insert(expected.find(afterDrag) + afterDrag.size(), "<fixed_face_drag>0.5</fixed_face_drag>");
    EXPECT_EQ(chamfer.text(), expected);

    // Reading the face leaves the oval tool's record alone, and the oval tool never reads it.
    const TwoLengthCornerSettings ovalBefore = g.ovalCorner;
    createToolCtrlr(kChamferSlot)->readParams("<fixed_face_drag>2</fixed_face_drag><fixed_len1>-1</fixed_len1>");
    EXPECT_EQ(g.bevelCorner.fixedFaceDrag, 144);
    EXPECT_EQ(g.bevelCorner.lengths.fixedLen1, -72);
    createToolCtrlr(kOvalFilletSlot)->readParams("<fixed_face_drag>3</fixed_face_drag>");
    EXPECT_EQ(g.bevelCorner.fixedFaceDrag, 144);
    EXPECT_EQ(g.ovalCorner.fixedLen1, ovalBefore.fixedLen1);
}

// Every built tool through its row's controller, in every ruler unit.
TEST_F(SettingsTables, EveryToolsParamsSurviveAReadInEveryUnit)
{
    CurvicraftGlobals& g = *globals();
    std::set<int> covered;
    for (std::span<const ToolRow> group : toolGroupTables()) {
        for (const ToolRow& row : group) {
            if (!row.controller)
                continue;
            SCOPED_TRACE(row.title);
            const std::unique_ptr<ToolCtrlr> ctrlr = row.controller();
            ASSERT_NE(ctrlr, nullptr);
            SettingsWriter low;
            SettingsWriter high;
            ctrlr->writeMinValues(low);
            ctrlr->writeMaxValues(high);
            if (row.panel == ToolPanelKind::Blank) {
                SettingsWriter params;
                ASSERT_EQ(ctrlr->writeParams(params), kCCNoErr);
                EXPECT_EQ(low.text() + high.text() + params.text(), "");
                continue;
            }
            covered.insert(row.slot);

            const Elements lows = elements(low.text());
            const Elements highs = elements(high.text());
            ASSERT_EQ(tagsOf(lows), tagsOf(highs));

            // Seed every limited field, in points, with a value of many digits inside its range.
            g.unitsIndex = unitsIndexValue(UnitsIndex::Points);
            std::string seed;
            std::vector<std::pair<std::string, double>> seeded;
            for (std::size_t i = 0; i < lows.size(); ++i) {
                const double lo = number(lows[i].second);
                const double hi = number(highs[i].second);
                ASSERT_LE(lo, hi) << lows[i].first;
                const double v = lo + (hi - lo) * 0.2718281828;
                seeded.emplace_back(lows[i].first, v);
                seed += "<" + lows[i].first + ">" + std::to_string(v) + "</" + lows[i].first + ">";
            }
            ASSERT_EQ(ctrlr->readParams(seed), 1);
            SettingsWriter inPoints;
            ASSERT_EQ(ctrlr->writeParams(inPoints), kCCNoErr);
            const Elements base = elements(inPoints.text());
            ASSERT_FALSE(base.empty());
            // Tools with lengths say their units first; tools of ratios and switches have none to say.
            const bool hasUnits = std::any_of(base.begin(), base.end(), [](const auto& e) { return e.first == "units"; });
            if (hasUnits) {
                EXPECT_EQ(base.front().first, "units");
            }
            EXPECT_TRUE(inOrderWithin(tagsOf(lows), tagsOf(base))) << low.text() << " in " << inPoints.text();
            std::set<std::string> distinct;
            for (const auto& [tag, v] : base)
                EXPECT_TRUE(distinct.insert(tag).second) << "twice: " << tag;

            for (std::int16_t units = 0; units < kUnitsCount; ++units) {
                SCOPED_TRACE("units " + std::to_string(units));
                g.unitsIndex = unitsIndexValue(UnitsIndex::Points);
                ASSERT_EQ(ctrlr->readParams(seed), 1);
                g.unitsIndex = units;
                SettingsWriter first;
                ASSERT_EQ(ctrlr->writeParams(first), kCCNoErr);
                if (hasUnits) {
                    EXPECT_EQ(value(elements(first.text()), "units"), unitsName(units));
                }
                ASSERT_EQ(ctrlr->readParams(first.text()), 1);
                SettingsWriter second;
                ASSERT_EQ(ctrlr->writeParams(second), kCCNoErr);
                EXPECT_EQ(second.text(), first.text());

                // Back in points, each seeded value is what was seeded to six significant digits.
                g.unitsIndex = unitsIndexValue(UnitsIndex::Points);
                SettingsWriter again;
                ASSERT_EQ(ctrlr->writeParams(again), kCCNoErr);
                const Elements after = elements(again.text());
                EXPECT_EQ(tagsOf(after), tagsOf(base));
                for (const auto& [tag, v] : seeded)
                    EXPECT_NEAR(number(value(after, tag)), v, std::fabs(v) * 1.1e-5) << tag;
            }
        }
    }
    for (int slot : {kRoundFilletSlot, kReverseRoundFilletSlot, kOvalFilletSlot, kReverseOvalFilletSlot,
                     kChamferSlot, kLChamferSlot})
        EXPECT_TRUE(covered.count(slot)) << slot;
}

} // namespace
