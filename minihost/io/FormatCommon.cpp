/*
 * Helpers shared by the file formats: checks on raw text (JSON nesting depth, UTF-8 validity,
 * escaping for messages), shortest-form numbers and #rrggbb colours with their parsers, names for
 * art types, and line and column positions. checkWritable walks the document as a native file
 * would nest it and throws FileError at the first object that cannot be written, before any bytes
 * are produced.
 */
#include "io/FormatCommon_p.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace minihost::io {

// Counts brackets outside strings without checking that the text is JSON, and returns the offset
// of the first bracket that goes past limit: for [[1]] with limit 1, that is offset 1. A backslash
// skips the next character, so an escaped quote keeps the string open.
std::optional<std::size_t> jsonNestingBeyond(std::string_view json, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

namespace {

// The length of the valid UTF-8 character at text[i], or 0.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return 1;
    // Lead bytes C2 to DF start two-byte characters, E0 to EF three-byte and F0 to F4 four-byte
    // ones; continuation bytes, C0, C1 and F5 and above start none.
    const std::size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
            return 0;
    // Here the length is at least 2 and fits the text, so the second byte exists; its limits catch
    // what the lead byte alone lets through.
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second > 0x9f) || (c == 0xf0 && second < 0x90) ||
        (c == 0xf4 && second > 0x8f))
        return 0; // overlong, a surrogate, or beyond U+10FFFF
    return length;
}

} // namespace

// Gives the offset of the first byte that starts no valid character, or nothing when the text,
// empty included, is all valid.
std::optional<std::size_t> invalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        if (n == 0)
            return i;
        i += n;
    }
    return std::nullopt;
}

std::string printableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8Length(text, i);
        // Control characters other than tab, DEL, and each byte of an invalid sequence become \xNN
        // one byte at a time, so a newline shows as \x0a; a valid character of any length is
        // copied whole.
        if (n == 0 || (c < 0x20 && c != '\t') || c == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string formatNumber(double v, bool keepNegativeZero)
{
    // Negative zero is handled first so that keepNegativeZero chooses between "-0" and "-0.0";
    // other values take to_chars' shortest form that reads back exactly.
    if (v == 0 && std::signbit(v))
        return keepNegativeZero ? "-0.0" : "-0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec; // 64 bytes hold any double in shortest form
    return std::string(buf, end);
}

std::optional<double> parseNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // from_chars also takes "inf" and "nan"; a document number must start like a decimal.
    char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!(first >= '0' && first <= '9') && first != '.')
        return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

bool knownUnits(std::string_view units)
{
    return units == "pt" || units == "in" || units == "cm" || units == "mm" || units == "px" || units == "H";
}

const char* artTypeName(std::int16_t type)
{
    switch (type) {
    case kCCPathArt:
        return "path";
    case kCCGroupArt:
        return "group";
    case kCCCompoundPathArt:
        return "compound";
    case kCCTextPathArt:
        return "textpath";
    case kCCPluginArt:
        return "plugin";
    case kCCTextFrameArt:
        return "text";
    case kCCRasterArt:
        return "image";
    case kCCSymbolArt:
        return "symbol";
    case kCCMysteryPathArt:
        return "foreign";
    default:
        return "art";
    }
}

// The inverse of artTypeName over the named types: "art" and any other text give kCCUnknownArt.
std::int16_t artTypeFromName(std::string_view name)
{
    for (std::int16_t t : {kCCPathArt, kCCGroupArt, kCCCompoundPathArt, kCCTextPathArt, kCCPluginArt, kCCTextFrameArt,
                           kCCRasterArt, kCCSymbolArt, kCCMysteryPathArt})
        if (name == artTypeName(t))
            return t;
    return kCCUnknownArt;
}

std::string describeForMessage(const Document& doc, const Art& art)
{
    std::string kind = artTypeName(art.type);
    if (!art.name.empty())
        return kind + " \"" + art.name + "\"";
    // An unnamed object is named by its place in walk order, counting from 1 and skipping objects
    // whose parent is 0; walk stops there, and an object it never reaches gets #0.
    int number = 0, found = 0;
    doc.walk([&](const Art& a) {
        if (a.parent == 0)
            return true;
        ++number;
        if (a.id == art.id) {
            found = number;
            return false;
        }
        return true;
    });
    return kind + " #" + std::to_string(found);
}

void checkWritable(const Document& doc, const std::string& file)
{
    auto fail = [&](const std::string& where, const std::string& what) {
        throw FileError(file + ": " + where + ": " + what + "; nothing was written");
    };
    if (!knownUnits(doc.units))
        fail("document", "unknown units \"" + doc.units + "\"");
    if (!validCoordinate(doc.width) || !validCoordinate(doc.height) || doc.width <= 0 || doc.height <= 0)
        fail("document", "page size " + formatNumber(doc.width) + " x " + formatNumber(doc.height) + " is not valid");
    // Only paths are checked, for anchor count, coordinates and stroke width; other objects pass.
    std::function<void(const Art&)> check = [&](const Art& a) {
        if (a.type != kCCPathArt)
            return;
        if (a.segments.size() > kCCMaxPathSegments)
            fail(describeForMessage(doc, a), std::to_string(a.segments.size()) + " anchors, more than a path holds (" +
                                                 std::to_string(kCCMaxPathSegments) + ")");
        for (std::size_t i = 0; i < a.segments.size(); ++i) {
            const CCPathSegment& s = a.segments[i];
            for (double v : {s.anchor.x, s.anchor.y, s.in.x, s.in.y, s.out.x, s.out.y})
                if (!validCoordinate(v))
                    fail(describeForMessage(doc, a), "anchor " + std::to_string(i) + " has coordinate " +
                                                         formatNumber(v) + " (not a finite number within +-1e15)");
        }
        if (!validCoordinate(a.style.strokeWidth) || a.style.strokeWidth < 0)
            fail(describeForMessage(doc, a), "stroke width " + formatNumber(a.style.strokeWidth) + " is not valid");
    };
    // Kept keys go back into the object they came from, which a native file nests 3 + 2 * depth levels
    // deep: together they must stay within what a reader takes.
    auto checkKept = [&](const Art& a, int depth) {
        // Each level of art depth costs the file two levels, so the limit for kept keys drops by 2
        // per level and deeper objects get less room.
        if (!a.extra.empty() && jsonNestingBeyond(a.extra, kMaxJsonNesting - 2 - 2 * depth))
            fail(describeForMessage(doc, a), "its kept keys nest too deep for a file (" +
                                                 std::to_string(kMaxJsonNesting) + " levels in all)");
    };
    // Objects nested as the file would nest them (a result below its object), each checked once; the
    // results of live effects are written too. Iterative: the depth is what is being checked.
    struct Entry {
        ObjectId id;
        int depth;
    };
    std::vector<Entry> stack;
    for (const Layer& l : doc.layers())
        for (ObjectId c : doc.children(l.group))
            stack.push_back({c, 1});
    while (!stack.empty()) {
        Entry e = stack.back();
        stack.pop_back();
        const Art& a = *doc.get(e.id);
        // Depth is checked before the object's content. A result counts one level deeper than the
        // object that shows it, as the file nests it.
        if (e.depth > kMaxArtNesting)
            fail(describeForMessage(doc, a), "art nested deeper than " + std::to_string(kMaxArtNesting) +
                                                 " levels (groups within groups)");
        check(a);
        checkKept(a, e.depth);
        if (ObjectId r = doc.shownResult(a))
            stack.push_back({r, e.depth + 1});
        for (ObjectId c : doc.children(e.id))
            stack.push_back({c, e.depth + 1});
    }
}

static int component8(double c)
{
    // Scales 0..1 to 0..255, rounding half away from zero and clamping: 0.5 gives 128, -0.2 gives
    // 0 and 1.3 gives 255.
    double v = std::round(c * 255);
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
}

std::string hexColor(const Rgb& c)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (double v : {c.r, c.g, c.b}) {
        int b = component8(v);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool hexColorIsExact(const Rgb& c)
{
    // True only when every channel equals its 8-bit value divided by 255; 0.5 fails because
    // 128/255 is 0.50196..., so hexColor would change it.
    for (double v : {c.r, c.g, c.b})
        if (component8(v) / 255.0 != v)
            return false;
    return true;
}

std::optional<Rgb> parseHexColor(std::string_view text)
{
    // Only #rgb and #rrggbb are taken. In the short form each digit is doubled, so #f80 gives 255,
    // 136 and 0 out of 255.
    if (text.size() != 4 && text.size() != 7)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    auto hex = [](char ch) {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    int v[3];
    for (int i = 0; i < 3; ++i) {
        int hi, lo;
        if (text.size() == 4)
            hi = lo = hex(text[1 + i]);
        else
            hi = hex(text[1 + 2 * i]), lo = hex(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        v[i] = hi * 16 + lo;
    }
    return Rgb{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0};
}

TextPosition positionOf(std::string_view text, std::size_t offset)
{
    TextPosition p;
    // Counts newlines before offset, and an offset past the end stops at the text's end. Columns
    // count bytes, so a two-byte UTF-8 character moves them on by two.
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

} // namespace minihost::io
