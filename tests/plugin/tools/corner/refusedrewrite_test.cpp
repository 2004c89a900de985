// Corner presses whose rewrite does not happen: the host refuses a write, or the path has no room for the
// new anchors. The path stays as it was, and the values the panel and the cursor label show stay those of
// the last corner actually made, so an Alt release can never store a size the document does not have.
#include "plugin/tools/corner/CornerPressFixture.h"
#include "suites/Suites.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace curvicraft;
using cornertest::ArtState;
using cornertest::towards;
using minihost::ObjectId;

namespace {

constexpr CCErr kRefused = kCCOutOfMemoryErr;

// Replaces the path and art suites by copies that refuse one write, passing everything else on.
class WriteRefusal {
  public:
    enum Call { InsertAnchors, SelectPath };

    explicit WriteRefusal(Call refused) : savedPath_(sPath), savedArt_(sArt)
    {
        realPath_ = sPath;
        path_ = *sPath;
        art_ = *sArt;
        // The host refuses to grow the path; putting one anchor back is still allowed.
        if (refused == InsertAnchors)
            path_.InsertPathSegments = [](CCArtHandle p, std::int16_t index, std::int16_t count,
                                          const CCPathSegment* in) {
                return count > 1 ? kRefused : realPath_->InsertPathSegments(p, index, count, in);
            };
        else
            art_.SetArtUserAttr = [](CCArtHandle, std::int32_t, std::int32_t) { return kRefused; };
        sPath = &path_;
        sArt = &art_;
    }
    ~WriteRefusal()
    {
        sPath = savedPath_;
        sArt = savedArt_;
    }
    WriteRefusal(const WriteRefusal&) = delete;
    WriteRefusal& operator=(const WriteRefusal&) = delete;

  private:
    static inline const CCPathSuite* realPath_ = nullptr;
    static inline CCPathSuite path_{};
    static inline CCArtSuite art_{};
    const CCPathSuite* savedPath_;
    const CCArtSuite* savedArt_;
};

class RefusedRewrite : public cornertest::CornerPressTest {};

} // namespace

TEST_F(RefusedRewrite, LeavesThePathAndTheShownValuesAsTheyWere)
{
    start("Round Fillet tool");
    struct Tool {
        const char* name;
        int extraAnchors;                            // anchors the corner gains
        std::function<void()> poison;                // marks the recorded values
        std::function<std::vector<double>()> shown;  // the recorded values
    };
    CurvicraftGlobals* g = globals();
    const Tool tools[] = {
        {"Round Fillet tool", 2, [&] { g->roundCorner.lastRadius = 7; },
         [&] { return std::vector<double>{g->roundCorner.lastRadius}; }},
        {"Reverse Round Fillet tool", 2, [&] { g->revRoundCorner.lastRadius = 7; },
         [&] { return std::vector<double>{g->revRoundCorner.lastRadius}; }},
        {"Oval Fillet tool", 1,
         [&] {
             g->ovalCorner.lastLen1 = 7;
             g->ovalCorner.lastLen2 = 8;
             g->ovalCorner.lastShift = 1;
         },
         [&] {
             return std::vector<double>{g->ovalCorner.lastLen1, g->ovalCorner.lastLen2,
                                        double(g->ovalCorner.lastShift)};
         }},
        {"Chamfer tool", 1,
         [&] {
             g->bevelCorner.lengths.lastLen1 = 7;
             g->bevelCorner.lengths.lastLen2 = 8;
             g->bevelCorner.lastOpening = 9;
         },
         [&] {
             return std::vector<double>{g->bevelCorner.lengths.lastLen1, g->bevelCorner.lengths.lastLen2,
                                        g->bevelCorner.lastOpening};
         }},
    };
    struct Failure {
        const char* what;
        std::optional<WriteRefusal::Call> refused;
        int roomLeft; // anchors the path can still take; -1 for a small path
    };
    const Failure failures[] = {
        {"insertion refused", WriteRefusal::InsertAnchors, -1},
        {"selection refused", WriteRefusal::SelectPath, -1},
        {"one anchor short of room", std::nullopt, -1},
        // The edit fits only once the corner anchor is gone: it goes first and is put back.
        {"insertion refused at the anchor limit", WriteRefusal::InsertAnchors, 0},
    };
    const RealPoint o{100, 100};
    const RealPoint inwards = towards(o, 30, 225);

    for (const Tool& tool : tools) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(tool.name) + ": " + failure.what);
            host.setDocument(nullptr);
            auto d = std::make_unique<minihost::Document>();
            layer = d->addLayer("Layer 1");
            doc = d.get();
            host.setDocument(std::move(d));
            ASSERT_EQ(host.selectTool(host.findTool(tool.name)), kCCNoErr);

            // The corner at (100, 100) of an open square, the path running on along y = 100 when it must
            // hold as many anchors as leave it the given room for the corner's new ones.
            std::string text = "M 0,0 L 100,0 L 100,100 L 0,100";
            int anchors = 4;
            if (!failure.refused)
                anchors = kCCMaxPathSegments - tool.extraAnchors + 1;
            else if (failure.roomLeft >= 0)
                anchors = kCCMaxPathSegments - tool.extraAnchors - failure.roomLeft;
            for (int i = 4; i < anchors; ++i)
                text += " L " + std::to_string(-i * 0.001) + ",100";
            const ObjectId path = addPath(text);
            const std::vector<ArtState> before = snapshot();
            const std::vector<CCPathSegment> segsBefore = segs(path);
            tool.poison();
            const std::vector<double> poisoned = tool.shown();
            {
                std::optional<WriteRefusal> refusal;
                if (failure.refused)
                    refusal.emplace(*failure.refused);
                press(o, {inwards});
            }
            EXPECT_EQ(tool.shown(), poisoned);
            if (failure.roomLeft < 0) {
                EXPECT_EQ(snapshot(), before);
            } else {
                // Putting the anchor's selection back makes the host work out the path's selection
                // attributes afresh, so only the path data is compared.
                ASSERT_EQ(segs(path).size(), segsBefore.size());
                EXPECT_EQ(std::memcmp(segs(path).data(), segsBefore.data(), segsBefore.size() * sizeof(CCPathSegment)),
                          0);
                EXPECT_EQ(doc->get(path)->selection[2], before.back().selection[2]);
            }

            // The same press with the host willing makes the corner and records it: the refusal was all
            // that stood in the way.
            if (failure.refused) {
                press(o, {inwards});
                EXPECT_EQ(segs(path).size(), anchors + std::size_t(tool.extraAnchors));
                EXPECT_NE(tool.shown(), poisoned);
            }
        }
    }
}
