// Objects of the document: type, attributes, the tree, creation and disposal, bounds.
#include "SuiteSupport_p.h"
#include "Suites_p.h"

#include <cmath>
#include <limits>

namespace minihost::suites {

namespace {

// Accepts a type only when it lies in the closed range kCCGroupArt to kCCSymbolArt, so every
// constant between those two counts as known.
bool knownType(std::int16_t type)
{
    return type >= kCCGroupArt && type <= kCCSymbolArt;
}

// Accepts a placement only within kCCPlaceAbove to kCCPlaceBelowAll inclusive, so every constant
// in between is allowed.
bool knownPlacement(std::int16_t order)
{
    return order >= kCCPlaceAbove && order <= kCCPlaceBelowAll;
}

// The reference object of a placement: null is allowed for placements that default to the current
// layer; a stale one is not.
CCErr resolvePrep(Document& doc, std::int16_t paintOrder, CCArtHandle prep, ObjectId& out)
{
    // A handle of 0 means no reference object. Above and below are placed beside an object and
    // need one, so they are refused. Every other placement goes on with ref 0.
    out = fromHandle(prep);
    if (out == 0)
        return (paintOrder == kCCPlaceAbove || paintOrder == kCCPlaceBelow) ? kCCBadParameterErr : kCCNoErr;
    // A nonzero id that the document no longer holds reports kCCStaleHandleErr, which is kept
    // apart from a bad parameter.
    return doc.valid(out) ? kCCNoErr : kCCStaleHandleErr;
}

CCErr GetArtType(CCArtHandle art, int16_t* type)
{
    Document* doc;
    const Art* a;
    // The handle is looked up before the output pointer is checked, so a stale handle reports its
    // own error even when type is null; the other getters here keep the same order.
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    if (!type)
        return kCCBadParameterErr;
    *type = a->type;
    return kCCNoErr;
}

// Only the bits chosen by mask are returned; e.g. attrs 0b1011 with mask 0b0010 gives 0b0010.
CCErr GetArtUserAttr(CCArtHandle art, int32_t mask, int32_t* attr)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    if (!attr)
        return kCCBadParameterErr;
    *attr = a->attrs & mask;
    return kCCNoErr;
}

CCErr SetArtUserAttr(CCArtHandle art, int32_t mask, int32_t attr)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    return guarded([&] {
        // Only the handle is checked here; how mask and attr are merged into the stored bits is
        // left to Document::setAttrs.
        doc->setAttrs(a->id, mask, attr);
        return kCCNoErr;
    });
}

// One of the tree links of an object; null when there is none.
template <ObjectId Art::*Link> CCErr getLink(CCArtHandle art, CCArtHandle* out)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    if (!out)
        return kCCBadParameterErr;
    *out = toHandle(a->*Link);
    return kCCNoErr;
}

CCErr GetArtParent(CCArtHandle art, CCArtHandle* parent)
{
    // Each of the four tree getters instantiates getLink with the Art member it reads, so all of
    // them share one lookup and null check.
    return getLink<&Art::parent>(art, parent);
}
CCErr GetArtFirstChild(CCArtHandle art, CCArtHandle* child)
{
    return getLink<&Art::firstChild>(art, child);
}
CCErr GetArtSibling(CCArtHandle art, CCArtHandle* sibling)
{
    return getLink<&Art::next>(art, sibling);
}
CCErr GetArtPriorSibling(CCArtHandle art, CCArtHandle* sibling)
{
    return getLink<&Art::prev>(art, sibling);
}

CCBool32 ValidArt(CCArtHandle art)
{
    // The result is a plain boolean, so a missing document gives false rather than an error code.
    Document* doc = currentDocument();
    return doc && doc->valid(fromHandle(art));
}

CCErr NewArt(int16_t type, int16_t paintOrder, CCArtHandle prep, CCArtHandle* newArt)
{
    Document* doc = currentDocument();
    if (!doc)
        return kCCNoDocumentErr;
    // Type and placement are range-checked before prep is resolved, so a bad paintOrder never
    // reaches resolvePrep.
    if (!newArt || !knownType(type) || !knownPlacement(paintOrder))
        return kCCBadParameterErr;
    ObjectId ref;
    if (CCErr err = resolvePrep(*doc, paintOrder, prep, ref))
        return err;
    // New art never lands on a layer the user locked or hid, as the application refuses to draw there.
    const Art* place = ref != 0 ? doc->get(ref) : nullptr;
    // With no reference object the current layer decides. A null Layer is not refused here, and
    // creation goes on.
    const Layer* layer = doc->layer(place ? place->layer : doc->currentLayer());
    if (layer && (!layer->editable || !layer->visible))
        return kCCLayerLockedErr;
    return guarded([&] {
        // create returns 0 when the placement cannot hold a new object, and that becomes a bad
        // parameter.
        ObjectId id = doc->create(type, paintOrder, ref);
        if (id == 0)
            return kCCBadParameterErr; // no place there (inside a path, beside a layer group)
        // Only paths take the document's current style when created; other types keep what create
        // gave them.
        if (type == kCCPathArt)
            doc->edit(id)->style = doc->currentStyle;
        *newArt = toHandle(id);
        return kCCNoErr;
    });
}

CCErr DisposeArt(CCArtHandle art)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    // The handle has already been found valid, so a false from dispose is reported as a bad
    // parameter and not as a stale handle.
    return guarded([&] { return doc->dispose(a->id) ? kCCNoErr : kCCBadParameterErr; });
}

CCErr ReorderArt(CCArtHandle art, int16_t paintOrder, CCArtHandle prep)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    // Checks run in this order: art handle, placement range, reference object. A false from
    // reorder becomes kCCBadParameterErr.
    if (!knownPlacement(paintOrder))
        return kCCBadParameterErr;
    ObjectId ref;
    if (CCErr err = resolvePrep(*doc, paintOrder, prep, ref))
        return err;
    return guarded([&] { return doc->reorder(a->id, paintOrder, ref) ? kCCNoErr : kCCBadParameterErr; });
}

CCErr DuplicateArt(CCArtHandle art, int16_t paintOrder, CCArtHandle prep, CCArtHandle* newArt)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    // The type comes from the source, so only the placement is range-checked. A zero id from
    // duplicate is refused and leaves newArt untouched.
    if (!newArt || !knownPlacement(paintOrder))
        return kCCBadParameterErr;
    ObjectId ref;
    if (CCErr err = resolvePrep(*doc, paintOrder, prep, ref))
        return err;
    return guarded([&] {
        ObjectId id = doc->duplicate(a->id, paintOrder, ref);
        if (id == 0)
            return kCCBadParameterErr;
        *newArt = toHandle(id);
        return kCCNoErr;
    });
}

CCErr GetFirstArtOfLayer(CCLayerHandle layer, CCArtHandle* art)
{
    Document* doc;
    const Layer* l;
    if (CCErr err = lookupLayer(layer, doc, l))
        return err;
    if (!art)
        return kCCBadParameterErr;
    *art = toHandle(l->group);
    return kCCNoErr;
}

CCErr GetLayerOfArt(CCArtHandle art, CCLayerHandle* layer)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    if (!layer)
        return kCCBadParameterErr;
    *layer = toLayerHandle(a->layer);
    return kCCNoErr;
}

// Bounds of every anchor and direction point in the tree, y-up: top is the largest y. An object
// without points has an empty rectangle at the origin.
CCErr GetArtTransformBounds(CCArtHandle art, const CCRealMatrix* matrix, int32_t, CCRealRect* bounds)
{
    Document* doc;
    const Art* a;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    if (!bounds)
        return kCCBadParameterErr;
    // A null matrix means identity (a = d = 1, the rest 0), so the bounds come out in document
    // coordinates. The unnamed int32_t option is not read.
    CCRealMatrix m = matrix ? *matrix : CCRealMatrix{1, 0, 0, 1, 0, 0};
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting at the infinities lets the first point set all four edges. When no point is added,
    // left stays greater than right, and this is caught below.
    double left = inf, right = -inf, bottom = inf, top = -inf;
    auto add = [&](const CCRealPoint& p) {
        // Affine map x' = a·x + c·y + tx, y' = b·x + d·y + ty; e.g. a scale by 2 (a = d = 2) with
        // tx = 10 maps (1, 3) to (12, 6).
        double x = m.a * p.x + m.c * p.y + m.tx;
        double y = m.b * p.x + m.d * p.y + m.ty;
        // std::fmin and std::fmax return the other argument when one is NaN, so a NaN coordinate
        // leaves the edges as they were.
        left = std::fmin(left, x);
        right = std::fmax(right, x);
        bottom = std::fmin(bottom, y);
        top = std::fmax(top, y);
    };
    return guarded([&] {
        // An explicit stack walks the subtree depth-first, with no recursion, starting from the
        // object itself.
        std::vector<ObjectId> stack{a->id};
        while (!stack.empty()) {
            const Art* cur = doc->get(stack.back());
            stack.pop_back();
            // Direction handles count along with anchors, so the box can be larger than the drawn
            // curve.
            for (const CCPathSegment& s : cur->segments) {
                add(s.anchor);
                add(s.in);
                add(s.out);
            }
            // Children are pushed in next order, so the last child is popped first; the order does
            // not change the union.
            for (ObjectId c = cur->firstChild; c != 0; c = doc->get(c)->next)
                stack.push_back(c);
        }
        // No points in the whole subtree gives {0, 0, 0, 0}. Otherwise the fields are filled as
        // left, top, right, bottom.
        if (left > right || bottom > top)
            *bounds = CCRealRect{0, 0, 0, 0};
        else
            *bounds = CCRealRect{left, top, right, bottom};
        return kCCNoErr;
    });
}

} // namespace

const CCArtSuite& art()
{
    // Built once, on the first call. Positional initialization binds each function to the slot at
    // the same position in CCArtSuite, so this order must follow the struct's field order.
    static const CCArtSuite table{
        GetArtType,    GetArtUserAttr,     SetArtUserAttr,     GetArtParent,  GetArtFirstChild,
        GetArtSibling, GetArtPriorSibling, ValidArt,           NewArt,        DisposeArt,
        ReorderArt,    DuplicateArt,       GetFirstArtOfLayer, GetLayerOfArt, GetArtTransformBounds,
    };
    return table;
}

} // namespace minihost::suites
