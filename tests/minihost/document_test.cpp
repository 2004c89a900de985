// The host's document tree: placement, disposal, stale handles and selection propagation.
#include "Document.h"

#include "UndoJournal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace minihost;

namespace {

// Each test gets a fresh document with one layer. doc is declared before layer, so doc is built
// first and the layer's initializer can call addLayer on it.
struct DocFixture : ::testing::Test {
    Document doc;
    ObjectId layer = doc.addLayer("Layer 1");
    // The layer's root group is where art created with a preposition object of 0 lands, as the
    // placement test checks through children(group()).
    ObjectId group() const { return doc.layer(layer)->group; }
    // Makes a path with three default segments and one unselected state per segment.
    // setAnchorSelection rejects index 3 on such a path, so the two vectors are kept the same
    // length.
    ObjectId path(std::int16_t order = kCCPlaceInsideOnTop, ObjectId prep = 0)
    {
        ObjectId id = doc.create(kCCPathArt, order, prep);
        Art* a = doc.edit(id);
        a->segments.assign(3, CCPathSegment{});
        a->selection.assign(3, 0);
        return id;
    }
};

// Placement traced step by step: a alone; b on top gives b, a; c below a gives b, a, c; d above a
// gives b, d, a, c; e at the bottom gives b, d, a, c, e. Children are listed from the top down.
TEST_F(DocFixture, PlacementOrdersChildrenTopFirst)
{
    ObjectId a = path();
    ObjectId b = path();                      // on top of a
    ObjectId c = path(kCCPlaceBelow, a);      // below a
    ObjectId d = path(kCCPlaceAbove, a);      // between b and a
    ObjectId e = path(kCCPlaceInsideOnBottom); // bottom of the layer
    EXPECT_EQ(doc.children(group()), (std::vector<ObjectId>{b, d, a, c, e}));
    EXPECT_EQ(doc.get(b)->parent, group());
    EXPECT_EQ(doc.get(e)->layer, layer);
}

// Disposing a group invalidates its own handle and every handle below it, leaves its siblings
// alone and drops it from its parent's child list.
TEST_F(DocFixture, DisposeMakesTheWholeSubtreeStale)
{
    ObjectId g = doc.create(kCCGroupArt, kCCPlaceInsideOnTop, 0);
    ObjectId p = path(kCCPlaceInsideOnTop, g);
    ObjectId q = path();
    ASSERT_TRUE(doc.dispose(g));
    EXPECT_FALSE(doc.valid(g));
    EXPECT_FALSE(doc.valid(p));
    EXPECT_TRUE(doc.valid(q));
    EXPECT_EQ(doc.children(group()), std::vector<ObjectId>{q});
    EXPECT_FALSE(doc.dispose(group())) << "a layer group cannot be disposed";
    EXPECT_EQ(doc.create(kCCPathArt, kCCPlaceInsideOnTop, q), 0u) << "a path holds no children";
}

// Moving g into its own child would make a cycle, so reorder returns false and the tree stays as
// it was. Moving an unrelated path into inner succeeds.
TEST_F(DocFixture, ReorderRefusesToMoveIntoItself)
{
    ObjectId g = doc.create(kCCGroupArt, kCCPlaceInsideOnTop, 0);
    ObjectId inner = doc.create(kCCGroupArt, kCCPlaceInsideOnTop, g);
    EXPECT_FALSE(doc.reorder(g, kCCPlaceInsideOnTop, inner));
    EXPECT_EQ(doc.get(inner)->parent, g);
    ObjectId p = path();
    EXPECT_TRUE(doc.reorder(p, kCCPlaceInsideOnTop, inner));
    EXPECT_EQ(doc.children(inner), std::vector<ObjectId>{p});
}

// One of three anchors in the selected state marks the path selected but not fully selected, and
// the selection reaches its group. The sibling path q stays untouched.
TEST_F(DocFixture, AnchorSelectionSelectsThePathAndItsContainers)
{
    ObjectId g = doc.create(kCCGroupArt, kCCPlaceInsideOnTop, 0);
    ObjectId p = path(kCCPlaceInsideOnTop, g);
    ObjectId q = path(kCCPlaceInsideOnTop, g);
    ASSERT_TRUE(doc.setAnchorSelection(p, 1, kCCSegmentInSelected));
    EXPECT_EQ(doc.get(p)->attrs & kCCArtSelected, kCCArtSelected);
    EXPECT_EQ(doc.get(p)->attrs & kCCArtFullySelected, 0);
    EXPECT_EQ(doc.get(g)->attrs & kCCArtSelected, kCCArtSelected);
    EXPECT_EQ(doc.get(q)->attrs, 0);
    // deselectAll clears the containers' bits and resets every anchor state to 0.
    doc.deselectAll();
    EXPECT_EQ(doc.get(g)->attrs, 0);
    EXPECT_EQ(doc.get(p)->selection, (std::vector<std::int16_t>{0, 0, 0}));
    // selectWhole on a group reaches each child path: both attribute bits are set and every anchor
    // state becomes 1.
    doc.selectWhole(g);
    EXPECT_EQ(doc.get(q)->attrs, kCCArtSelected | kCCArtFullySelected);
    EXPECT_EQ(doc.get(q)->selection, (std::vector<std::int16_t>{1, 1, 1}));
    EXPECT_FALSE(doc.setAnchorSelection(p, 3, 1)) << "index past the last anchor";
    EXPECT_FALSE(doc.setAnchorSelection(p, 0, 5)) << "no such state";
}

// A fresh id after a dispose differs from the disposed one, so an old handle held elsewhere stays
// invalid instead of naming new art.
TEST_F(DocFixture, HandlesAreNeverReused)
{
    ObjectId a = path();
    doc.dispose(a);
    ObjectId b = path();
    EXPECT_NE(a, b);
    EXPECT_FALSE(doc.valid(a));
}

// A loader sets attributes through edit() without the selection rules; the containers' counters must
// still see those children when a later change asks for the container's selection.
TEST_F(DocFixture, ChildrenSelectedThroughEditStillCount)
{
    // Trace: loaded gets both bits through edit(), bypassing propagation, and other is selected
    // through setAttrs, so g is selected. Deselecting other keeps g selected because loaded still
    // counts, but g is not fully selected while other is not. Once other is disposed, the only
    // child left is fully selected, so g gets both bits.
    ObjectId g = doc.create(kCCGroupArt, kCCPlaceInsideOnTop, 0);
    ObjectId loaded = path(kCCPlaceInsideOnTop, g);
    ObjectId other = path(kCCPlaceInsideOnTop, g);
    doc.edit(loaded)->attrs = kCCArtSelected | kCCArtFullySelected;
    doc.setAttrs(other, kCCArtSelected, kCCArtSelected);
    EXPECT_EQ(doc.get(g)->attrs & kCCArtSelected, kCCArtSelected);
    doc.setAttrs(other, kCCArtSelected, 0);
    EXPECT_EQ(doc.get(g)->attrs & kCCArtSelected, kCCArtSelected) << "the loaded child is still selected";
    EXPECT_EQ(doc.get(g)->attrs & kCCArtFullySelected, 0);
    doc.dispose(other);
    EXPECT_EQ(doc.get(g)->attrs, kCCArtSelected | kCCArtFullySelected) << "the one child left is fully selected";
}

// Random selection changes, moves, copies and disposals, inside transactions that are reverted, undone
// and redone: every container's counters must match a count of its children, and each change must leave
// the containers above it selected exactly as their children say.
TEST(SelectionCounters, MatchAFullRecount)
{
    // The two bits a container derives from its children; other attribute bits are left out of the
    // comparison.
    constexpr std::int32_t kBits = kCCArtSelected | kCCArtFullySelected;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Returns a uniform index from 0 to n - 1, so callers pass the size of the list they
        // index.
        auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
        Document doc;
        UndoJournal journal(doc);
        doc.addLayer("A");
        doc.addLayer("B");
        // Lists every object the walk reaches, or only the containers; the callback returns true
        // for each object.
        auto objects = [&](bool containersOnly) {
            std::vector<ObjectId> ids;
            doc.walk([&](const Art& a) {
                if (!containersOnly || isContainerType(a.type))
                    ids.push_back(a.id);
                return true;
            });
            return ids;
        };
        auto any = [&](bool containersOnly) {
            std::vector<ObjectId> ids = objects(containersOnly);
            return ids[pick(ids.size())];
        };
        // Walks from the given object up through its parents until get finds none, and recomputes
        // each container's bits from its children. allFull starts false for a childless container,
        // so such a container must have neither bit. Example: children carrying both bits and only
        // kCCArtSelected give the parent just kCCArtSelected.
        auto expectConsistentFrom = [&](ObjectId from, const char* what) {
            for (const Art* a = doc.get(from); a; a = doc.get(a->parent)) {
                bool anySelected = false, allFull = a->firstChild != 0;
                for (ObjectId c : doc.children(a->id)) {
                    anySelected = anySelected || (doc.get(c)->attrs & kCCArtSelected);
                    allFull = allFull && (doc.get(c)->attrs & kCCArtFullySelected);
                }
                std::int32_t want = (anySelected ? kCCArtSelected : 0) | (anySelected && allFull ? kCCArtFullySelected : 0);
                ASSERT_EQ(a->attrs & kBits, want) << what << ": container " << a->id;
            }
        };
        // Settles the counters before recounting, since case 8 changes attributes through edit()
        // without the selection rules. Each container's child, selected-child and
        // fully-selected-child counts must then equal a fresh count.
        auto expectCounted = [&](const char* when) {
            doc.settleSelectionCounts();
            for (ObjectId id : objects(true)) {
                std::int32_t n = 0, selected = 0, full = 0;
                for (ObjectId c : doc.children(id)) {
                    ++n;
                    selected += (doc.get(c)->attrs & kCCArtSelected) ? 1 : 0;
                    full += (doc.get(c)->attrs & kCCArtFullySelected) ? 1 : 0;
                }
                const Art* a = doc.get(id);
                ASSERT_EQ(a->childCount, n) << when << ": container " << id;
                ASSERT_EQ(a->selectedChildren, selected) << when << ": container " << id;
                ASSERT_EQ(a->fullySelectedChildren, full) << when << ": container " << id;
            }
        };
        for (int round = 0; round < 60; ++round) {
            journal.begin("change");
            // Makes between one and five changes per transaction.
            for (int k = 0, n = 1 + static_cast<int>(pick(5)); k < n; ++k) {
                ObjectId target = any(false);
                const Art* t = doc.get(target);
                switch (pick(10)) {
                case 0:
                case 1: {
                    // One creation in three is a group, so both paths and containers keep growing.
                    std::int16_t type = pick(3) == 0 ? kCCGroupArt : kCCPathArt;
                    ObjectId id = doc.create(type, kCCPlaceInsideOnTop, any(true));
                    if (type == kCCPathArt) {
                        Art* a = doc.edit(id);
                        // Gives the path one to three unselected anchors, with one selection state
                        // per segment.
                        a->segments.assign(1 + pick(3), CCPathSegment{});
                        a->selection.assign(a->segments.size(), kCCSegmentNotSelected);
                    }
                    break;
                }
                case 2: {
                    // A change that changes nothing leaves the containers as they are.
                    std::int32_t before = t->attrs;
                    doc.setAttrs(target, kCCArtSelected, pick(2) ? kCCArtSelected : 0);
                    if (doc.get(target)->attrs != before)
                        expectConsistentFrom(t->parent, "setAttrs");
                    break;
                }
                case 3:
                    // Only paths that have anchors qualify; the state is drawn from 0 to 4.
                    if (t->type == kCCPathArt && !t->selection.empty()) {
                        std::vector<std::int16_t> before = t->selection;
                        doc.setAnchorSelection(target, static_cast<int>(pick(t->selection.size())),
                                               static_cast<std::int16_t>(pick(5)));
                        if (doc.get(target)->selection != before)
                            expectConsistentFrom(t->parent, "setAnchorSelection");
                    }
                    break;
                case 4:
                    doc.selectWhole(target);
                    expectConsistentFrom(t->parent, "selectWhole");
                    break;
                case 5: {
                    // Saves the parent before dispose, because the target's record is stale
                    // afterwards.
                    ObjectId parent = t->parent;
                    // dispose refuses some targets, such as a layer's group, and then there is
                    // nothing to check.
                    if (doc.dispose(target))
                        expectConsistentFrom(parent, "dispose");
                    break;
                }
                case 6: {
                    ObjectId into = any(true);
                    // reorder returns false when into is the target or lies inside it; only a
                    // completed move is checked.
                    if (doc.reorder(target, kCCPlaceInsideOnBottom, into))
                        expectConsistentFrom(into, "reorder");
                    break;
                }
                case 7:
                    // duplicate returns 0 when it fails. A copy placed above target shares
                    // target's parent.
                    if (ObjectId copy = doc.duplicate(target, kCCPlaceAbove, target))
                        expectConsistentFrom(doc.get(copy)->parent, "duplicate");
                    break;
                case 8:
                    // Flips one bit directly; no consistency check follows, because edit() does
                    // not propagate the change to the containers above.
                    doc.edit(target)->attrs ^= pick(2) ? kCCArtSelected : kCCArtFullySelected; // as a loader does
                    break;
                // Reached only for a draw of 9, and it then deselects everything one time in four.
                default:
                    if (pick(4) == 0)
                        doc.deselectAll();
                    break;
                }
                // An ASSERT inside the lambdas only returns from the lambda, so the test checks
                // for a fatal failure here and stops.
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            // One round in four reverts the open changes and then commits. One in four commits and
            // undoes, and half of those also redo. The remaining half simply commit.
            switch (pick(4)) {
            case 0:
                journal.revertOpen();
                journal.commit();
                expectCounted("reverted");
                break;
            case 1:
                journal.commit();
                journal.undo();
                expectCounted("undone");
                if (pick(2)) {
                    journal.redo();
                    expectCounted("redone");
                }
                break;
            default:
                journal.commit();
                expectCounted("committed");
                break;
            }
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

} // namespace
