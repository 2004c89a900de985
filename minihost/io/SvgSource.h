// What an SVG document keeps of the file it was read from: the file's text with its element extents, and
// for each object read from an element, that element and fingerprints of what the object was. Saving
// writes the text back and changes only the elements whose objects no longer match their fingerprints.
#pragma once

#include "Document.h"
#include "io/XmlText.h"

#include <2geom/affine.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace minihost::io {

struct SvgSource {
    enum class Kind : std::uint8_t {
        Path,     // a <path> with one subpath
        Compound, // a <path> with several subpaths (a compound path; its children have no element)
        Shape,    // rect, circle, ellipse, line, polyline, polygon: becomes a <path> once changed
        Group,    // g, a, switch, a nested svg, an inkscape layer's group
        Opaque,   // drawn by the file but not modelled (text, image, use, ...): tools skip it
        Clip,     // the clipping path of a clipping group, read from the shapes of a <clipPath>
        Own,      // written by this program with data- attributes the model owns (effects): rewritten whole
    };

    struct Fingerprint {
        std::uint64_t geometry = 0, style = 0, state = 0;
        bool operator==(const Fingerprint&) const = default;
    };

    struct Entry {
        ObjectId id = 0;
        std::uint32_t element = XmlText::kNone;
        Kind kind = Kind::Path;
        Fingerprint print;
    };

    explicit SvgSource(XmlText&& x) : xml(std::move(x)) {}

    XmlText xml;
    std::vector<Entry> entries; // in increasing id order
    // The shapes of a clipping path after the first, dropped when the path is written back into the first.
    std::unordered_map<ObjectId, std::vector<std::uint32_t>> clipOthers;
    // Element to document coordinates, for the entries whose element's place in the file does not say it
    // (the shapes of a clipping path are drawn in the coordinates of the group that uses them).
    std::unordered_map<ObjectId, Geom::Affine> ownCtm;
    // Layer groups read from an inkscape layer <g>.
    std::unordered_map<ObjectId, std::uint32_t> layerElements;

    const Entry* find(ObjectId id) const;
};

// Fingerprints of an object as the writer compares them.
SvgSource::Fingerprint fingerprint(const Document& doc, const Art& art);

} // namespace minihost::io
