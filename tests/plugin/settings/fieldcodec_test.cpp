// The field-table codec on a record of every kind: the params fragment in the table's order and the current
// units, the limit fragments, reading with and without clamping, and the defaults a table carries.
#include "settings/FieldCodec.h"
#include "settings/Units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

using namespace curvicraft;

namespace {

// A nested record, so the table can reach a member of a member through a two-step member path.
struct Inner {
    double length = 0;
};

// Holds 16-bit and 32-bit integers and doubles, one of them nested. The field kinds in the table
// below are checked against these member types.
struct Probe {
    std::int16_t style = 0;
    std::int32_t flag = 0;
    double length = 0;
    double ratio = 0;
    double angle = 0; // radians
    Inner inner;
    std::int32_t count = 0;
};

// The codec walks this table in its order, not the struct's. Only four entries carry limits, given
// in points and degrees, and only style, length and angle carry an initial value. Flag and count
// have neither.
constexpr Field<Probe> kProbeFields[] = {
    {.tag = "style", .kind = FieldKind::Integer, .slot = member<&Probe::style>(), .initial = 2},
    {.tag = "flag", .kind = FieldKind::Flag, .slot = member<&Probe::flag>()},
    {.tag = "length", .kind = FieldKind::Length, .slot = member<&Probe::length>(), .limits = FieldLimits{0, 4000},
     .initial = 20},
    {.tag = "ratio", .kind = FieldKind::Real, .slot = member<&Probe::ratio>(), .limits = FieldLimits{-1, 1}},
    {.tag = "angle", .kind = FieldKind::Degrees, .slot = member<&Probe::angle>(), .limits = FieldLimits{1, 180},
     .initial = 45},
    {.tag = "inner", .kind = FieldKind::Length, .slot = member<&Probe::inner, &Inner::length>(),
     .limits = FieldLimits{-4000, 4000}},
    {.tag = "count", .kind = FieldKind::Integer, .slot = member<&Probe::count>()},
};
// The table is checked at compile time, so an inconsistent table stops the build rather than
// failing a test.
static_assert(fieldsAreConsistent<Probe>(kProbeFields));
// Every codec call in these tests takes the table through this span.
constexpr std::span<const Field<Probe>> kProbe{kProbeFields};

// A kind that does not fit its member, and a range upside down, are caught where the table is defined.
constexpr Field<Probe> kLengthOnAShort[] = {
    {.tag = "style", .kind = FieldKind::Length, .slot = member<&Probe::style>()}};
// An Integer kind on a double member is rejected just as a Length kind on a 16-bit member is.
constexpr Field<Probe> kIntegerOnAReal[] = {
    {.tag = "ratio", .kind = FieldKind::Integer, .slot = member<&Probe::ratio>()}};
// Limits with the low end above the high end are rejected even though the kind fits the member.
constexpr Field<Probe> kReversedRange[] = {
    {.tag = "ratio", .kind = FieldKind::Real, .slot = member<&Probe::ratio>(), .limits = FieldLimits{1, -1}}};
static_assert(!fieldsAreConsistent<Probe>(kLengthOnAShort));
static_assert(!fieldsAreConsistent<Probe>(kIntegerOnAReal));
static_assert(!fieldsAreConsistent<Probe>(kReversedRange));

// The index value for millimetres. It is used as the current units wherever a test converts
// lengths.
constexpr std::int16_t kMillimetres = unitsIndexValue(UnitsIndex::Millimeters);

} // namespace

// Worked through: length 72 pt is 72 / 72 × 25.4 = 25.4 mm, and inner −144 pt is −50.8 mm. The
// angle π/4 is written as 45 degrees, and ratio, flag, style and count are written as stored.
TEST(FieldCodec, ParamsFollowTheTableWithLengthsInTheCurrentUnitsAndAnglesInDegrees)
{
    // Stored values are in points and radians, the units the codec converts from.
    const Probe probe{3, 1, 72, 0.5, kPi / 4, Inner{-144}, -7};
    std::int16_t units = kMillimetres;
    SettingsWriter stream;
    writeFieldParams(stream, kProbe, probe, units);
    EXPECT_EQ(stream.text(), "<style>3</style><flag>1</flag><length>25.4</length><ratio>0.5</ratio><angle>45</angle>"
                             "<inner>-50.8</inner><count>-7</count>");

    // In points the lengths come out unchanged: 72 and −144.
    std::int16_t points = unitsIndexValue(UnitsIndex::Points);
    SettingsWriter inPoints;
    writeFieldParams(inPoints, kProbe, probe, points);
    EXPECT_EQ(inPoints.text(), "<style>3</style><flag>1</flag><length>72</length><ratio>0.5</ratio><angle>45</angle>"
                               "<inner>-144</inner><count>-7</count>");
}

// No units are passed here. The limits are written just as the table holds them, in points and
// degrees, and fields without limits are left out.
TEST(FieldCodec, LimitFragmentsListOnlyTheLimitedFieldsUnconverted)
{
    SettingsWriter low;
    SettingsWriter high;
    writeFieldMinValues(low, kProbe);
    writeFieldMaxValues(high, kProbe);
    EXPECT_EQ(low.text(), "<length>0</length><ratio>-1</ratio><angle>1</angle><inner>-4000</inner>");
    EXPECT_EQ(high.text(), "<length>4000</length><ratio>1</ratio><angle>180</angle><inner>4000</inner>");
}

TEST(FieldCodec, ReadingConvertsEachKindAndKeepsWhatIsMissingOrNoNumber)
{
    Probe probe{};
    std::int16_t units = kMillimetres;
    // The tags come in reverse table order inside a wrapper element, which shows each field is
    // found by its name. Worked through: 25.4 mm is read as 72 pt, −50.8 mm as −144, and 90
    // degrees as π/2.
    readFieldParams("<payload><count>12</count><inner>-50.8</inner><angle>90</angle><ratio>0.25</ratio>"
                    "<length>25.4</length><flag>5</flag><style>-3</style></payload>",
                    kProbe, probe, units);
    EXPECT_EQ(probe.style, -3);
    EXPECT_EQ(probe.flag, 1); // any number but 0 switches on
    EXPECT_DOUBLE_EQ(probe.length, 72);
    EXPECT_EQ(probe.ratio, 0.25); // a plain real is not converted
    EXPECT_DOUBLE_EQ(probe.angle, kPi / 2);
    EXPECT_DOUBLE_EQ(probe.inner.length, -144);
    EXPECT_EQ(probe.count, 12);

    // Each field is compared with its value before the read. Flag, length and style hold text that
    // is no number, angle and count are absent, and only the empty ratio changes.
    const Probe before = probe;
    readFieldParams("<flag>abc</flag><length>abc</length><style>x1</style><ratio></ratio>", kProbe, probe, units);
    EXPECT_EQ(probe.flag, before.flag);
    EXPECT_EQ(probe.length, before.length);
    EXPECT_EQ(probe.style, before.style);
    EXPECT_EQ(probe.ratio, 0); // an empty element reads as 0
    EXPECT_EQ(probe.angle, before.angle);
    EXPECT_EQ(probe.count, before.count);

    // A 0 is the one flag value that switches the flag off again.
    readFieldParams("<flag>0</flag>", kProbe, probe, units);
    EXPECT_EQ(probe.flag, 0);
}

// Limits are in points and degrees: a length is clamped after it became points, an angle before it becomes
// radians. Fields without limits are never clamped.
TEST(FieldCodec, ClampedReadingBringsValuesIntoTheLimitsKeptReadingDoesNot)
{
    // The kept and clamped values are what the member holds after each reading mode. Both are in
    // points or radians.
    struct Case {
        const char* payload;
        std::int16_t units;
        double Probe::*member;
        double kept;
        double clamped;
    };
    constexpr double kDeg = kRadiansPerDegree;
    // Worked through: 2000 mm is about 5669.3 pt, above the limit 4000, so it is clamped to 4000.
    // 1000 mm is about 2834.6 pt and stays. Index 0 reads lengths unchanged, so −5 is clamped up
    // to 0. Ratio 3 is clamped to 1. The angles 200 and 0.5 degrees, and an empty angle read as 0,
    // are clamped to 180 and 1 degrees.
    const Case cases[] = {
        {"<length>2000</length>", kMillimetres, &Probe::length, 2000 * 72 / 25.4, 4000},
        {"<length>1000</length>", kMillimetres, &Probe::length, 1000 * 72 / 25.4, 1000 * 72 / 25.4},
        {"<length>-5</length>", 0, &Probe::length, -5, 0},
        {"<ratio>3</ratio>", 0, &Probe::ratio, 3, 1},
        {"<angle>200</angle>", 0, &Probe::angle, 200 * kDeg, 180 * kDeg},
        {"<angle>0.5</angle>", 0, &Probe::angle, 0.5 * kDeg, 1 * kDeg},
        {"<angle></angle>", 0, &Probe::angle, 0, 1 * kDeg},
    };
    // Each case reads into fresh zeroed records, so only the field named in the payload differs
    // between the two modes.
    for (const Case& c : cases) {
        Probe kept{};
        Probe clamped{};
        std::int16_t units = c.units;
        readFieldParams(c.payload, kProbe, kept, units, OutOfLimits::Kept);
        readFieldParams(c.payload, kProbe, clamped, units, OutOfLimits::Clamped);
        EXPECT_DOUBLE_EQ(kept.*c.member, c.kept) << c.payload;
        EXPECT_DOUBLE_EQ(clamped.*c.member, c.clamped) << c.payload;
    }

    Probe probe{};
    std::int16_t units = 0;
    // Count and style have no limits, so clamped reading leaves them as scanned. Count is a 32-bit
    // member, yet it ends at the 16-bit bound.
    readFieldParams("<count>40000</count><style>-40000</style>", kProbe, probe, units, OutOfLimits::Clamped);
    EXPECT_EQ(probe.count, 32767); // the 16-bit scan saturates
    EXPECT_EQ(probe.style, -32768);
}

TEST(FieldCodec, DefaultsSetOnlyTheFieldsThatHaveOneAnglesInRadians)
{
    // Every member starts at 9 and flag at 1, so a field that takes no default shows as unchanged.
    Probe probe{9, 1, 9, 9, 9, Inner{9}, 9};
    // Only style, length and angle change. Angle's 45 is stored in radians, and flag keeps the 1
    // it already had.
    setFieldDefaults(kProbe, probe);
    EXPECT_EQ(probe.style, 2);
    EXPECT_EQ(probe.flag, 1);
    EXPECT_EQ(probe.length, 20);
    EXPECT_EQ(probe.ratio, 9);
    EXPECT_EQ(probe.angle, 45 * kRadiansPerDegree);
    EXPECT_EQ(probe.inner.length, 9);
    EXPECT_EQ(probe.count, 9);
}
