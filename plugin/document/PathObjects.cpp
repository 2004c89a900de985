/*
 * Path-level helpers that each chain host calls and stop at the first error. They cover stroke
 * expansion over a selection list, reshaping an existing path into a rectangle, and creating an
 * empty path on the current layer.
 */
#include "PathObjects.h"

#include "document/ArtSelection.h"
#include "suites/Suites.h"

namespace curvicraft {

CCErr expandStrokedPaths(CCMemoryHandle list, std::int32_t count, bool openOnly)
{
    if (count <= 0)
        return kCCNoErr;
    ArtHandle* art = nullptr;
    CCErr err = selectionListArt(list, &art);
    // A failed read also reaches continue, and the loop condition then ends the walk on that
    // error.
    for (std::int32_t i = 0; err == kCCNoErr && i < count; ++i) {
        ArtType type = ArtType::Unknown;
        if ((err = getArtType(art[i], &type)) != kCCNoErr || type != ArtType::Path)
            continue;
        CCPathStyle style{};
        if ((err = sPathStyle->GetPathStyle(art[i], &style)) != kCCNoErr || !style.strokePaint)
            continue;
        if (openOnly) {
            CCBool32 closed = 0;
            if ((err = sPath->GetPathClosed(art[i], &closed)) != kCCNoErr || closed || style.fillPaint)
                continue;
        }
        err = sExpand->Expand(art[i], kCCExpandStroke, 1);
    }
    return err;
}

CCErr makeRectanglePath(double x0, double y0, double x1, double y1, ArtHandle* rectangle, ArtHandle path)
{
    // Each handle equals its anchor, so every side is straight.
    const RealPoint corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    PathSegment segments[4];
    for (int i = 0; i < 4; ++i)
        segments[i] = PathSegment{corners[i], corners[i], corners[i], kCornerAnchor};

    std::int16_t oldCount = 0;
    CCErr err = sPath->GetPathSegmentCount(path, &oldCount);
    if (err == kCCNoErr)
        err = sPath->SetPathSegments(path, 0, 4, segments);
    // The count is cut only when the path had more than four anchors.
    if (err == kCCNoErr && oldCount > 4)
        err = sPath->SetPathSegmentCount(path, 4);
    if (err == kCCNoErr)
        err = sPath->SetPathClosed(path, 1);
    if (err == kCCNoErr)
        err = sArt->SetArtUserAttr(path, kAttrSelected, kAttrSelected);
    // *rectangle is set only when every step succeeded.
    if (err == kCCNoErr)
        *rectangle = path;
    return err;
}

CCErr newPathOnCurrentLayer(ArtHandle* path)
{
    CCLayerHandle layer = nullptr;
    if (CCErr err = sLayer->GetCurrentLayer(&layer))
        return err;
    ArtHandle layerArt = nullptr;
    if (CCErr err = sArt->GetFirstArtOfLayer(layer, &layerArt))
        return err;
    // The new path goes inside the layer's first object, on top of its contents.
    return sArt->NewArt(kCCPathArt, kCCPlaceInsideOnTop, layerArt, path);
}

} // namespace curvicraft
