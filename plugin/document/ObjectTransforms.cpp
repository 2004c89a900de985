/*
 * Each public transform builds an affine matrix about a point with the host's real-math calls and
 * passes it to transformArtTree, which descends through groups and compound paths so that the host
 * only ever transforms leaf objects. Reflection is built once in reflectionMatrix and shared by
 * the object and single-point forms. Within every builder the order of calls matters: the move of
 * origin to (0, 0) is set first, each later step applies after the ones before it, and the move
 * back comes last.
 */
#include "ObjectTransforms.h"

#include "document/ArtSelection.h"
#include "suites/Suites.h"

namespace curvicraft {

// Reads the type first. A leaf object is transformed directly with stroke-scale factor 1.0, and
// containers recurse, so nested groups reach any depth.
CCErr transformArtTree(ArtHandle art, const RealMatrix& matrix, std::int32_t flags)
{
    ArtType type = ArtType::Unknown;
    CCErr err = getArtType(art, &type);
    if (err != kCCNoErr)
        return err;
    if (type != ArtType::Group && type != ArtType::CompoundPath)
        return sTransformArt->TransformArt(art, &matrix, 1.0, flags);
    ArtHandle child = nullptr;
    err = sArt->GetArtFirstChild(art, &child);
    // The walk ends when the next sibling is null or a sibling read fails; that read error is what
    // gets returned.
    while (err == kCCNoErr && child != nullptr) {
        if ((err = transformArtTree(child, matrix, flags)) != kCCNoErr)
            return err;
        err = sArt->GetArtSibling(child, &child);
    }
    return err;
}

RealMatrix reflectionMatrix(const RealPoint& origin, double angle)
{
    RealMatrix m{};
    // Moves origin to (0, 0), turns the mirror line onto the x axis, flips y, turns it back and
    // moves back. With origin (0, 5) and angle 0, the point (3, 7) becomes (3, 2), then (3, -2),
    // then (3, 3).
    sRealMath->MatrixSetTranslate(&m, -origin.x, -origin.y);
    sRealMath->MatrixConcatRotate(&m, -angle);
    sRealMath->MatrixConcatScale(&m, 1, -1);
    sRealMath->MatrixConcatRotate(&m, angle);
    sRealMath->MatrixConcatTranslate(&m, origin.x, origin.y);
    return m;
}

CCErr transformArtAbout(ArtHandle art, double angle, double sx, double sy, const RealPoint& origin)
{
    RealMatrix m{};
    sRealMath->MatrixSetTranslate(&m, -origin.x, -origin.y);
    // A zero angle or unit scale adds nothing, so those steps are skipped.
    if (angle != 0)
        sRealMath->MatrixConcatRotate(&m, angle);
    if (sx != 1 || sy != 1)
        sRealMath->MatrixConcatScale(&m, sx, sy);
    sRealMath->MatrixConcatTranslate(&m, origin.x, origin.y);
    return transformArtTree(art, m, kTransformObjectOptions);
}

CCErr scaleArtAbout(ArtHandle art, double sx, double sy, const RealPoint& origin)
{
    RealMatrix m{};
    sRealMath->MatrixSetTranslate(&m, -origin.x, -origin.y);
    sRealMath->MatrixConcatScale(&m, sx, sy);
    sRealMath->MatrixConcatTranslate(&m, origin.x, origin.y);
    return transformArtTree(art, m, kTransformAllOptions);
}

CCErr scaleMoveArtAbout(ArtHandle art, double sx, double sy, double dx, double dy, const RealPoint& origin)
{
    RealMatrix m{};
    sRealMath->MatrixSetTranslate(&m, -origin.x, -origin.y);
    sRealMath->MatrixConcatScale(&m, sx, sy);
    // Adding the move to the return translation folds both into one matrix. With origin (10, 0),
    // sx 2 and dx 5, the point (12, 0) becomes (2, 0), then (4, 0), then (19, 0).
    sRealMath->MatrixConcatTranslate(&m, origin.x + dx, origin.y + dy);
    return transformArtTree(art, m, kTransformAllOptions);
}

CCErr reflectArtAcross(ArtHandle art, double angle, const RealPoint& origin)
{
    return transformArtTree(art, reflectionMatrix(origin, angle), kTransformAllOptions);
}

CCErr rotateArtAbout(ArtHandle art, double angle, const RealPoint& origin)
{
    RealMatrix m{};
    sRealMath->MatrixSetTranslate(&m, -origin.x, -origin.y);
    sRealMath->MatrixConcatRotate(&m, angle);
    sRealMath->MatrixConcatTranslate(&m, origin.x, origin.y);
    return transformArtTree(art, m, kTransformAllOptions);
}

CCErr translateArt(ArtHandle art, double dx, double dy)
{
    RealMatrix m{};
    sRealMath->MatrixSetTranslate(&m, dx, dy);
    return transformArtTree(art, m, kTransformAllOptions);
}

void reflectPointAcross(RealPoint& point, const RealPoint& origin, double angle)
{
    RealMatrix m = reflectionMatrix(origin, angle);
    // The input is copied, so the call reads from a separate source while it writes the result
    // into point.
    RealPoint in = point;
    sRealMath->MatrixXformPoint(&m, &in, &point);
}

} // namespace curvicraft
