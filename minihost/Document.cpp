/*
 * Keeps a document's art objects in a table keyed by handle and links them into trees: each object
 * sits in a doubly linked sibling list under its parent, ordered by rank. Changes first call
 * touch(), directly or through edit(). touch() bumps the mutation count, hands the prior state to
 * the observer, marks effect-bearing ancestors for going live, records the object's counted parent
 * and selection bits, and tells the path index. Container selection counters are settled lazily
 * from those records. refreshContainerSelection then recomputes container bits from the changed
 * parent upward. Objects whose effects need recomputing are collected in a set that
 * takeEffectsToUpdate hands out innermost first.
 */
#include "Document.h"

#include "PathIndex.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <utility>

namespace minihost {

ObjectId nextObjectId()
{
    // Starts above zero, so 0 ("no object") is never returned; the atomic increment lets documents
    // on different threads draw handles without sharing one.
    static std::atomic<ObjectId> counter{0x1000};
    return counter.fetch_add(1);
}

bool isContainerType(std::int16_t type)
{
    // These three types are the only ones link() and reorder() accept as a parent.
    return type == kCCGroupArt || type == kCCCompoundPathArt || type == kCCTextPathArt;
}

namespace {

// The two bits the container counters track; other attribute bits never reach
// settleSelectionCounts.
constexpr std::int32_t kSelectionBits = kCCArtSelected | kCCArtFullySelected;
constexpr std::uint64_t kRankGap = std::uint64_t(1) << 32;
// A lone child starts mid-range, so 2^31 gap-sized steps fit both above and below it before any
// halving.
constexpr std::uint64_t kFirstRank = std::uint64_t(1) << 63;

} // namespace

// The result store group gets a handle but no layer entry, so walk() never reaches it and
// objectCount() subtracts it.
Document::Document() : index_(std::make_unique<PathIndex>())
{
    auto store = std::make_unique<Art>();
    store->id = resultStore_ = nextObjectId();
    store->type = kCCGroupArt;
    objects_.emplace(store->id, std::move(store));
}
Document::~Document() = default;

// A layer's group has parent 0 and layer set to itself, so it can be neither disposed nor placed
// beside; the first layer added becomes current.
ObjectId Document::addLayer(const std::string& name, bool editable, bool visible)
{
    Layer layer;
    layer.id = nextObjectId();
    layer.name = name;
    layer.editable = editable;
    layer.visible = visible;
    auto group = std::make_unique<Art>();
    group->id = nextObjectId();
    group->type = kCCGroupArt;
    group->layer = layer.id;
    layer.group = group->id;
    // Only the group is reported as created; the layer record itself is not journaled here.
    if (observer_)
        observer_->didCreate(group->id);
    objects_.emplace(group->id, std::move(group));
    layers_.push_back(layer);
    if (currentLayer_ == 0)
        currentLayer_ = layer.id;
    return layer.id;
}

Layer* Document::layer(ObjectId id)
{
    for (auto& l : layers_)
        if (l.id == id)
            return &l;
    return nullptr;
}

const Layer* Document::layer(ObjectId id) const
{
    // Casting away const only reuses the lookup; the mutable overload changes nothing.
    return const_cast<Document*>(this)->layer(id);
}

void Document::setCurrentLayer(ObjectId id)
{
    if (layer(id))
        currentLayer_ = id;
}

void Document::setLayerFlags(ObjectId id, bool editable, bool visible)
{
    Layer* l = layer(id);
    if (!l)
        return;
    // The observer receives the record before both flags change, which restoreLayer later puts
    // back whole.
    if (observer_)
        observer_->willChangeLayer(*l);
    l->editable = editable;
    l->visible = visible;
}

void Document::restoreLayer(const Layer& before)
{
    // A layer no longer in the list is silently ignored.
    if (Layer* l = layer(before.id))
        *l = before;
}

const Art* Document::get(ObjectId id) const
{
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

void Document::touch(Art& art)
{
    // Counting every touch is what invalidates the anchor tally kept by setAnchorSelection.
    ++mutations_;
    if (observer_)
        observer_->willChange(art);
    if (styled_ && !quietEffects_)
        markEffects(art);
    // try_emplace keeps the first record since the last settle, so an object touched twice still
    // shows the parent and bits its parent's counters actually took in.
    uncounted_.try_emplace(art.id, Counted{art.parent, art.attrs & kSelectionBits});
    index_->changed(art.id);
}

// A change to an object changes the source of every effect-bearing object it lies in, itself included.
void Document::markEffects(const Art& art)
{
    // The walk stops at a root (parent 0), so a layer group or the result store is checked but
    // nothing above it.
    for (const Art* a = &art; a; a = a->parent ? get(a->parent) : nullptr)
        if (!a->effects.empty())
            dirtyEffects_.insert(a->id);
}

void Document::noteRemoved(ObjectId id)
{
    // Unlike touch(), no observer call and no counter record: the object is already out of the
    // table.
    index_->changed(id);
}

Art* Document::edit(ObjectId id)
{
    auto it = objects_.find(id);
    if (it == objects_.end())
        return nullptr;
    // The object lives behind a unique_ptr, so the returned pointer stays put when the table
    // rehashes.
    touch(*it->second);
    return it->second.get();
}

ObjectId Document::resolveContainer(ObjectId prep) const
{
    if (prep != 0)
        return prep;
    const Layer* l = layer(currentLayer_);
    // 0 when there is no current layer, which link() then refuses.
    return l ? l->group : 0;
}

void Document::unlink(Art& art)
{
    if (art.parent == 0)
        return;
    // The parent and both neighbours are edited before their links change so the journal keeps
    // their old links.
    Art* parent = edit(art.parent);
    if (art.prev) {
        Art* p = edit(art.prev);
        p->next = art.next;
    } else if (parent) {
        parent->firstChild = art.next;
    }
    if (art.next) {
        Art* n = edit(art.next);
        n->prev = art.prev;
    } else if (parent) {
        parent->lastChild = art.prev;
    }
    // Touched while its old parent is still set, so settling decrements the old parent's counters.
    touch(art);
    art.parent = art.prev = art.next = 0;
}

static void setLayerOfTree(Document& doc, Art& art, ObjectId layer)
{
    // Stops early on a matching layer, relying on a subtree always sharing its root's layer.
    if (art.layer == layer)
        return;
    art.layer = layer;
    for (ObjectId c = art.firstChild; c != 0;) {
        Art* child = doc.edit(c);
        setLayerOfTree(doc, *child, layer);
        c = child->next;
    }
}

bool Document::link(Art& art, std::int16_t paintOrder, ObjectId prep)
{
    // Example: kCCPlaceAbove with ref B in A,B,C gives after = A, before = B, so the new object
    // lands between them.
    ObjectId parentId = 0, before = 0, after = 0; // insert between `after` (above) and `before` (below)
    switch (paintOrder) {
    case kCCPlaceAbove:
    case kCCPlaceBelow: {
        const Art* ref = get(prep);
        // A layer group or the result store (parent 0) has no siblings to stand beside.
        if (!ref || ref->parent == 0)
            return false;
        parentId = ref->parent;
        if (paintOrder == kCCPlaceAbove) {
            after = ref->prev;
            before = ref->id;
        } else {
            after = ref->id;
            before = ref->next;
        }
        break;
    }
    case kCCPlaceInsideOnTop:
    case kCCPlaceInsideOnBottom:
    case kCCPlaceAboveAll:
    case kCCPlaceBelowAll: {
        // AboveAll and BelowAll ignore prep and always use the current layer's group.
        ObjectId container = (paintOrder == kCCPlaceAboveAll || paintOrder == kCCPlaceBelowAll) ? resolveContainer(0)
                                                                                                : resolveContainer(prep);
        const Art* c = get(container);
        if (!c || !isContainerType(c->type))
            return false;
        parentId = container;
        // Inside on top: no object above, the old first child below; inside on bottom: the old
        // last child above, nothing below.
        if (paintOrder == kCCPlaceInsideOnTop || paintOrder == kCCPlaceAboveAll)
            before = c->firstChild;
        else
            after = c->lastChild;
        break;
    }
    default:
        return false;
    }
    // An object cannot be placed inside itself or its own descendants.
    for (ObjectId a = parentId; a != 0; a = get(a)->parent)
        if (a == art.id)
            return false;

    // The parent is touched before the art so its old first/last child is recorded before either
    // changes.
    Art* parent = edit(parentId);
    touch(art);
    art.parent = parentId;
    art.prev = after;
    art.next = before;
    if (after)
        edit(after)->next = art.id;
    else
        parent->firstChild = art.id;
    if (before)
        edit(before)->prev = art.id;
    else
        parent->lastChild = art.id;
    // Must follow the relinking, as assignRank reads the new prev and next.
    assignRank(art, parentId);
    // Objects in the result store get the store's layer, 0.
    setLayerOfTree(*this, art, parent->layer);
    return true;
}

// A rank between the neighbours'; new objects at either end step a fixed gap away, so ranks run out only
// after many insertions at one place, and then the whole list is spread out again.
void Document::assignRank(Art& art, ObjectId parentId)
{
    const Art* above = get(art.prev);
    const Art* below = get(art.next);
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (!above && !below) {
        art.rank = kFirstRank;
        return;
    }
    // A bottom neighbour of rank 0 leaves no room, falling to the renumbering below. Example:
    // below at 2^63 gives 2^63 − 2^32; below at 5 gives 2.
    if (!above && below->rank >= 1) {
        art.rank = below->rank > kRankGap ? below->rank - kRankGap : below->rank / 2;
        return;
    }
    // Example: above at max − 3 leaves room 3, so the new rank is max − 1.
    if (!below && above->rank < kMax) {
        std::uint64_t room = kMax - above->rank;
        art.rank = above->rank + (room > kRankGap ? kRankGap : (room + 1) / 2);
        return;
    }
    // Example: neighbours 10 and 13 give 11; neighbours 10 and 11 fall through.
    if (above && below && below->rank - above->rank >= 2) {
        art.rank = above->rank + (below->rank - above->rank) / 2;
        return;
    }
    // Renumbers every sibling, the new object included, to 2^32, 2·2^32, …, touching each so the
    // journal can restore the old ranks.
    std::uint64_t next = 0;
    for (ObjectId c = get(parentId)->firstChild; c != 0;) {
        Art& child = *objects_.find(c)->second;
        touch(child);
        child.rank = (next += kRankGap);
        c = child.next;
    }
}

ObjectId Document::create(std::int16_t type, std::int16_t paintOrder, ObjectId prep)
{
    // Counted here as well because the new object is not touched until link().
    ++mutations_;
    auto art = std::make_unique<Art>();
    art->id = nextObjectId();
    art->type = type;
    Art* raw = art.get();
    ObjectId id = art->id;
    objects_.emplace(id, std::move(art));
    if (observer_)
        observer_->didCreate(id);
    if (!link(*raw, paintOrder, prep)) {
        // A refused placement leaves no object behind; callers see 0.
        objects_.erase(id);
        noteRemoved(id);
        return 0;
    }
    return id;
}

bool Document::reorder(ObjectId id, std::int16_t paintOrder, ObjectId prep)
{
    Art* art = edit(id);
    if (!art || art->parent == 0 || prep == id)
        return false;
    // Check the destination before unlinking so that a refused move changes nothing.
    ObjectId dest = (paintOrder == kCCPlaceAbove || paintOrder == kCCPlaceBelow)
                        ? (get(prep) ? get(prep)->parent : 0)
                        : resolveContainer((paintOrder == kCCPlaceAboveAll || paintOrder == kCCPlaceBelowAll) ? 0 : prep);
    if (dest == 0 || !get(dest) || !isContainerType(get(dest)->type))
        return false;
    for (ObjectId a = dest; a != 0; a = get(a)->parent)
        if (a == id)
            return false;
    unlink(*art);
    // The return value is ignored because the destination and ancestry were already checked.
    link(*art, paintOrder, prep);
    // Settling inside the refresh also decrements the old parent's counters through the record
    // unlink() left.
    refreshContainerSelection(art->parent);
    return true;
}

bool Document::dispose(ObjectId id)
{
    ++mutations_;
    Art* art = edit(id);
    // Layer groups and the result store (parent 0) are refused.
    if (!art || art->parent == 0)
        return false;
    ObjectId parent = art->parent;
    unlink(*art);
    // Remove the subtree, children first.
    std::vector<ObjectId> order;
    // Pre-order stack walk; reading the list backwards removes each child before its parent.
    std::vector<ObjectId> stack{id};
    while (!stack.empty()) {
        ObjectId cur = stack.back();
        stack.pop_back();
        order.push_back(cur);
        for (ObjectId c = get(cur)->firstChild; c != 0; c = get(c)->next)
            stack.push_back(c);
    }
    std::vector<ObjectId> results; // go with their sources
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto node = objects_.find(*it);
        // Results live in the result store, not in the subtree, so they are gathered and disposed
        // afterwards; one equal to id itself is skipped.
        if (ObjectId r = node->second->result; r != 0 && r != id)
            results.push_back(r);
        std::unique_ptr<Art> removed = std::move(node->second);
        objects_.erase(node);
        noteRemoved(*it);
        if (observer_)
            observer_->willDispose(std::move(removed));
    }
    for (ObjectId r : results)
        if (valid(r))
            dispose(r);
    refreshContainerSelection(parent);
    return true;
}

// A plain copy leaves out names, selection and effects, and copies an inner object that has a result as
// that result; a whole copy keeps everything, its result copied into the result store.
ObjectId Document::copyTree(const Art& src, std::int16_t paintOrder, ObjectId prep, bool plain)
{
    // create() refuses the same placements as link(), so a failed copy yields 0 and its children
    // are not copied.
    ObjectId id = create(src.type, paintOrder, prep);
    if (id == 0)
        return 0;
    Art* copy = edit(id);
    copy->name = plain ? std::string() : src.name;
    copy->attrs = plain ? src.attrs & ~kSelectionBits : src.attrs;
    copy->segments = src.segments;
    copy->selection = plain ? std::vector<std::int16_t>(src.selection.size(), kCCSegmentNotSelected) : src.selection;
    copy->closed = src.closed;
    copy->guide = src.guide;
    copy->style = src.style;
    copy->clipped = src.clipped;
    copy->extra = src.extra;
    // Children keep their order: each goes to the bottom of the copy.
    for (ObjectId c = src.firstChild; c != 0; c = get(c)->next) {
        const Art& child = *get(c);
        ObjectId shown = plain ? shownResult(child) : 0;
        // Each child goes to the bottom in turn, so source order A,B,C rebuilds as A,B,C.
        copyTree(shown ? *get(shown) : child, kCCPlaceInsideOnBottom, id, plain);
    }
    if (!plain && !src.effects.empty()) {
        // Set after the children so that linking them does not mark the copy: it comes with its result.
        ObjectId result = 0;
        if (ObjectId r = shownResult(src))
            result = copyTree(Art(*get(r)), kCCPlaceInsideOnTop, resultStore_, true);
        Art& c = *objects_.find(id)->second; // created in this change: nothing to record
        c.effects = src.effects;
        c.result = result;
    }
    return id;
}

ObjectId Document::duplicate(ObjectId id, std::int16_t paintOrder, ObjectId prep)
{
    const Art* src = get(id);
    // Layer groups and the result store cannot be duplicated.
    if (!src || src->parent == 0)
        return 0;
    Art snapshot = *src; // the source may move in the table while the copy grows
    ObjectId copy = copyTree(snapshot, paintOrder, prep, false);
    // A whole copy keeps selection bits, so the new parent's chain must be recomputed.
    if (copy)
        refreshContainerSelection(get(copy)->parent);
    return copy;
}

std::vector<ObjectId> Document::children(ObjectId id) const
{
    std::vector<ObjectId> out;
    const Art* a = get(id);
    // A stale handle yields an empty list.
    if (!a)
        return out;
    for (ObjectId c = a->firstChild; c != 0; c = get(c)->next)
        out.push_back(c);
    return out;
}

void Document::walk(const std::function<bool(const Art&)>& visit) const
{
    std::vector<ObjectId> stack;
    for (const Layer& l : layers_) {
        // Only layer groups are roots here, so the result store and its contents are never
        // visited.
        stack.assign(1, l.group);
        while (!stack.empty()) {
            const Art* a = get(stack.back());
            stack.pop_back();
            if (!visit(*a))
                return;
            // Push children bottom first so the topmost is visited first.
            for (ObjectId c = a->lastChild; c != 0; c = get(c)->prev)
                stack.push_back(c);
        }
    }
}

std::vector<ObjectId> Document::pathsNear(const CCRealPoint& p, double tol) const
{
    std::vector<ObjectId> found;
    index_->near(*this, p, tol, found);
    // Paint order is the order of the keys (layer place, then each rank from the layer group down).
    std::vector<std::pair<std::vector<std::uint64_t>, ObjectId>> keyed;
    keyed.reserve(found.size());
    for (ObjectId id : found) {
        std::vector<std::uint64_t> key;
        const Art* a = get(id);
        // Ranks are gathered from the object up; the chain stops at a root.
        for (; a && a->parent != 0; a = get(a->parent))
            key.push_back(a->rank);
        if (!a)
            continue;
        auto l = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& layer) { return layer.group == a->id; });
        // A root that is no layer group (the result store) drops the path.
        if (l == layers_.end())
            continue;
        key.push_back(static_cast<std::uint64_t>(l - layers_.begin()));
        // Example: a path of rank r2 inside a top-level group of rank r1 on layer 0 gets key {0,
        // r1, r2}; lexicographic order then puts lower layers and ranks, that is, higher paint,
        // first.
        std::reverse(key.begin(), key.end());
        keyed.emplace_back(std::move(key), id);
    }
    std::sort(keyed.begin(), keyed.end());
    found.clear();
    for (const auto& [key, id] : keyed)
        found.push_back(id);
    return found;
}

const PointBox* Document::indexedBox(ObjectId id) const
{
    return index_->box(id);
}

void Document::settleSelectionCounts()
{
    // Touching parents here is counting, not content, so effects are not marked.
    QuietEffects quiet(*this);
    auto count = [&](const Counted& c, std::int32_t delta) {
        auto it = c.parent != 0 ? objects_.find(c.parent) : objects_.end();
        if (it == objects_.end())
            return; // not in a container, or the container is gone too
        Art& parent = *it->second;
        touch(parent);
        parent.childCount += delta;
        parent.selectedChildren += (c.bits & kCCArtSelected) ? delta : 0;
        parent.fullySelectedChildren += (c.bits & kCCArtFullySelected) ? delta : 0;
    };
    // Counting into a parent touches it, which notes the parent too; its own place and bits are unchanged,
    // so the loop ends.
    while (!uncounted_.empty()) {
        // Extracting first means the parent's own touch inside count() may add a fresh entry,
        // which later compares equal and ends the loop.
        auto node = uncounted_.extract(uncounted_.begin());
        const Counted was = node.mapped();
        const Art* a = get(node.key());
        // A removed object reads as parent 0 with no bits, so it is only subtracted from its old
        // parent.
        const Counted now{a ? a->parent : 0, a ? a->attrs & kSelectionBits : 0};
        if (now.parent == was.parent && now.bits == was.bits)
            continue;
        if (now.bits != was.bits)
            ++selectionStamp_;
        // Example: a selected child moved from G1 to G2 gives G1 childCount and selectedChildren
        // −1 each and G2 +1 each.
        count(was, -1);
        count(now, +1);
    }
}

void Document::refreshContainerSelection(ObjectId from)
{
    QuietEffects quiet(*this);
    settleSelectionCounts();
    for (ObjectId id = from; id != 0;) {
        const Art* a = get(id);
        if (!a)
            return;
        bool any = a->selectedChildren > 0;
        // An empty container is never fully selected, and the full bit is set only together with
        // the selected bit.
        bool all = a->childCount > 0 && a->fullySelectedChildren == a->childCount;
        std::int32_t attrs = (a->attrs & ~kSelectionBits) | (any ? kCCArtSelected : 0) |
                             (any && all ? kCCArtFullySelected : 0);
        if (attrs != a->attrs) {
            edit(id)->attrs = attrs;
            // The container's new bits must reach its parent's counters before the next pass reads
            // them.
            settleSelectionCounts(); // into the parent's counters, read next
        }
        // The loop goes on upward even when this container's bits did not change.
        id = a->parent;
    }
}

void Document::setAttrs(ObjectId id, std::int32_t mask, std::int32_t value)
{
    const Art* cur = get(id);
    if (!cur)
        return;
    std::int32_t attrs = (cur->attrs & ~mask) | (value & mask);
    bool wasSelected = cur->attrs & kCCArtSelected;
    bool selected = attrs & kCCArtSelected;
    // Deselecting always drops the full bit, whatever the mask allowed.
    if (!selected)
        attrs &= ~kCCArtFullySelected;
    if (attrs == cur->attrs)
        return;
    std::optional<QuietEffects> quiet;
    // When only selection bits differ, the change is kept from marking effects.
    if (((attrs ^ cur->attrs) & ~kSelectionBits) == 0)
        quiet.emplace(*this);
    Art* art = edit(id);
    art->attrs = attrs;
    // Anchor states follow only a flip of the selected bit: deselecting clears them; selecting
    // marks all only when none was selected, keeping a partial anchor selection.
    if (art->type == kCCPathArt && wasSelected != selected) {
        bool none = true;
        for (auto s : art->selection)
            none = none && s == kCCSegmentNotSelected;
        if (!selected)
            std::fill(art->selection.begin(), art->selection.end(), std::int16_t(kCCSegmentNotSelected));
        else if (none)
            std::fill(art->selection.begin(), art->selection.end(), std::int16_t(kCCSegmentPointSelected));
    }
    refreshContainerSelection(art->parent);
}

void Document::selectWhole(ObjectId id)
{
    const Art* a = get(id);
    if (!a)
        return;
    QuietEffects quiet(*this);
    Art* art = edit(id);
    // Descendants are selected one level at a time; each level refreshes its chain upward.
    art->attrs |= kCCArtSelected | kCCArtFullySelected;
    if (art->type == kCCPathArt)
        std::fill(art->selection.begin(), art->selection.end(), std::int16_t(kCCSegmentPointSelected));
    for (ObjectId c : children(id))
        selectWhole(c);
    refreshContainerSelection(art->parent);
}

void Document::deselectAll()
{
    QuietEffects quiet(*this);
    std::vector<ObjectId> selected;
    // Handles are gathered first and edited afterwards, as walk() hands out const objects.
    walk([&](const Art& a) {
        // Paths with selected anchors but no bits are cleared too; containers carry their own bits
        // and are cleared directly, their counters catching up at the next settle.
        if (a.attrs & (kCCArtSelected | kCCArtFullySelected))
            selected.push_back(a.id);
        else if (a.type == kCCPathArt)
            for (auto s : a.selection)
                if (s != kCCSegmentNotSelected) {
                    selected.push_back(a.id);
                    break;
                }
        return true;
    });
    for (ObjectId id : selected) {
        Art* art = edit(id);
        art->attrs &= ~(kCCArtSelected | kCCArtFullySelected);
        std::fill(art->selection.begin(), art->selection.end(), std::int16_t(kCCSegmentNotSelected));
    }
}

bool Document::setAnchorSelection(ObjectId path, int index, std::int16_t state)
{
    const Art* cur = get(path);
    if (!cur || cur->type != kCCPathArt || index < 0 || index >= static_cast<int>(cur->selection.size()) ||
        state < kCCSegmentNotSelected || state > kCCSegmentInAndOutSelected)
        return false;
    // An unchanged state returns success without touching the document.
    if (cur->selection[index] == state)
        return true;
    // A tool sets anchors one call at a time; the count of selected anchors is kept from the last call on
    // the same path while nothing else changed the document, so a whole path costs linear time.
    const std::size_t n = cur->selection.size();
    // The cached count holds only if this path's same object was last changed here with no
    // mutation since and the same anchor count.
    const bool tallied = tally_.path == path && tally_.art == cur && tally_.stamp == mutations_ && tally_.size == n;
    std::size_t selected = tally_.selected;
    if (!tallied)
        selected = static_cast<std::size_t>(std::count_if(cur->selection.begin(), cur->selection.end(),
                                                          [](std::int16_t s) { return s != kCCSegmentNotSelected; }));
    QuietEffects quiet(*this);
    Art* art = edit(path);
    const bool was = art->selection[index] != kCCSegmentNotSelected;
    art->selection[index] = state;
    const bool now = state != kCCSegmentNotSelected;
    selected = selected - (was ? 1 : 0) + (now ? 1 : 0);
    // Example: 4 anchors, 3 selected, anchor 0 cleared gives 2, so the path keeps kCCArtSelected
    // but loses the full bit.
    const bool any = selected > 0, all = selected == n;
    std::int32_t attrs = art->attrs & ~(kCCArtSelected | kCCArtFullySelected);
    if (any)
        attrs |= kCCArtSelected | (all ? kCCArtFullySelected : 0);
    art->attrs = attrs;
    refreshContainerSelection(art->parent);
    // Stored after refreshContainerSelection, whose touches also bump mutations_, so the stamp
    // matches the final count.
    tally_ = SelectionTally{path, art, mutations_, n, selected};
    return true;
}

ObjectId Document::findByName(const std::string& name) const
{
    ObjectId found = 0;
    walk([&](const Art& a) {
        // Layer groups are skipped, and the first match in walk order, the topmost, wins; the
        // result store is not searched.
        if (a.parent != 0 && a.name == name) {
            found = a.id;
            return false;
        }
        return true;
    });
    return found;
}

void Document::restore(std::unique_ptr<Art> art)
{
    // A journal path: no touch, no observer, no counter record; the index still hears of it.
    ++mutations_;
    ObjectId id = art->id;
    // A restored object with effects switches on ancestor marking for later changes.
    styled_ = styled_ || !art->effects.empty();
    objects_[id] = std::move(art);
    index_->changed(id);
}

void Document::forget(ObjectId id)
{
    ++mutations_;
    // Erasing an absent handle is harmless; the index is told either way.
    objects_.erase(id);
    index_->changed(id);
}

// ---- live effects ----------------------------------------------------------------------------------

bool Document::inResultStore(ObjectId id) const
{
    // Climbs to the root of the object's tree; a stale handle gives false.
    const Art* a = get(id);
    while (a && a->parent != 0)
        a = get(a->parent);
    return a && a->id == resultStore_;
}

void Document::setEffects(ObjectId id, std::vector<EffectInstance> effects)
{
    // edit() already marks ancestors once styled_ is set; the explicit insert below covers the
    // first object to gain effects.
    Art* a = edit(id);
    if (!a)
        return;
    a->effects = std::move(effects);
    if (a->effects.empty()) {
        // The link is cleared before disposing so the object no longer points at a removed result.
        ObjectId old = std::exchange(a->result, 0);
        if (old && valid(old))
            dispose(old);
        return;
    }
    styled_ = true;
    dirtyEffects_.insert(id);
}

void Document::setEffectResult(ObjectId id, ObjectId result, bool keepOld)
{
    auto it = objects_.find(id);
    if (it == objects_.end())
        return;
    Art& a = *it->second;
    // Bypasses touch() so the object is not marked for going live, while the journal still gets
    // its prior state.
    if (observer_)
        observer_->willChange(a);
    ObjectId old = std::exchange(a.result, result);
    if (!keepOld && old && old != result && valid(old))
        dispose(old);
}

std::vector<ObjectId> Document::takeEffectsToUpdate()
{
    std::vector<std::pair<int, ObjectId>> byDepth;
    for (ObjectId id : dirtyEffects_) {
        const Art* a = get(id);
        // Stale handles, objects whose effects were removed and sources inside the result store
        // are dropped.
        if (!a || a->effects.empty() || inResultStore(id))
            continue;
        int depth = 0;
        // Depth counts ancestors up to the root: a path in a layer's group is 1, inside a group in
        // that layer 2.
        for (const Art* p = a; p && p->parent; p = get(p->parent))
            ++depth;
        byDepth.emplace_back(depth, id);
    }
    dirtyEffects_.clear();
    // Innermost first, so that an outer effect takes the new results of the effects inside it.
    std::sort(byDepth.begin(), byDepth.end(), [](const auto& x, const auto& y) {
        // Ties go by handle so the order does not depend on the set's iteration.
        return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    std::vector<ObjectId> out;
    for (const auto& [depth, id] : byDepth)
        out.push_back(id);
    return out;
}

ObjectId Document::copyPlain(ObjectId id, std::int16_t paintOrder, ObjectId prep)
{
    const Art* src = get(id);
    if (!src)
        return 0;
    Art snapshot = *src; // the source may move in the table while the copy grows
    // The object itself is copied as its own source; only objects inside it are replaced by their
    // results.
    return copyTree(snapshot, paintOrder, prep, true);
}

ObjectId Document::shownResult(const Art& art) const
{
    // A result is shown only while effects exist and the result handle is still valid.
    return !art.effects.empty() && art.result != 0 && valid(art.result) ? art.result : 0;
}

} // namespace minihost
