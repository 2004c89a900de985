/*
 * Parses an XML file kept as one string into a flat array of element extents, checking
 * well-formedness in one pass with an explicit stack instead of recursion, and reads or decodes
 * attributes later on demand. The constructor keeps a needed order: size limit, rejection of a
 * UTF-16 byte order mark, a full UTF-8 and character check, then parse, which can then treat bytes
 * of 0x80 and above as name characters without decoding them. parse links each new element to its
 * parent and previous sibling, so elements_ lists elements in the order of their start tags.
 * DOCTYPE declarations fill entities_ and externalEntities_, which skipReference consults during
 * parse and decode consults afterwards. Every error goes through fail, which turns a byte offset
 * into line and column and throws FileError.
 */
#include "io/XmlText.h"

#include <algorithm>
#include <limits>

namespace minihost::io {

namespace {

// Only the four blanks of XML's S production count; form feed or vertical tab are not blanks and
// end up as errors.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(unsigned char c)
{
    // Every byte from 0x80 up is accepted, so a multibyte UTF-8 name passes byte by byte;
    // checkCharacters has already proved those bytes form valid sequences.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Characters XML 1.0 allows in a document.
bool allowedChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Encodes c in 1 to 4 bytes, e.g. U+00E9: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) =
// 0xA9. Callers pass only values charReference accepted, so c is at most 0x10FFFF and never a
// surrogate.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool startsWith(std::string_view s, std::size_t i, std::string_view prefix)
{
    // Requires i <= s.size(), since the unsigned subtraction would wrap otherwise; the length test
    // comes first so compare never reads past the end.
    return s.size() - i >= prefix.size() && s.compare(i, prefix.size(), prefix) == 0;
}

// The code point of a character reference's digits ("#65" or "#x41" without '&' and ';'); 0 when bad.
std::uint32_t charReference(std::string_view digits)
{
    // Only a lowercase 'x' marks hex, as in XML. Example "x41": hex, d = "41", v = 4, then 4 * 16
    // + 1 = 65.
    bool hex = !digits.empty() && digits[0] == 'x';
    std::string_view d = digits.substr(hex ? 1 : 0);
    if (d.empty())
        return 0;
    std::uint32_t v = 0;
    for (char c : d) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checking after each digit keeps v within 32 bits: the largest value before a step is
        // 0x10FFFF * 16 + 15, which still fits.
        if (v > 0x10FFFF)
            return 0;
    }
    // 0 can serve as the failure value because U+0000 is never allowed in XML, so no valid
    // reference yields it.
    return allowedChar(v) ? v : 0;
}

// The five entities XML predefines; any other name gives nullptr, and the returned strings are
// literals that live for the whole program.
const char* predefined(std::string_view name)
{
    if (name == "amp")
        return "&";
    if (name == "lt")
        return "<";
    if (name == "gt")
        return ">";
    if (name == "quot")
        return "\"";
    if (name == "apos")
        return "'";
    return nullptr;
}

} // namespace

XmlText::XmlText(std::string text, const std::string& file) : text_(std::move(text)), file_(file)
{
    // Offsets are stored in uint32_t fields of Element and Attribute, so the whole text must fit
    // below the largest uint32_t.
    if (text_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw FileError(file_ + ": the file is too large (4 GB or more)");
    // A UTF-16 byte order mark gets its own message here; the character check below would
    // otherwise report it only as invalid UTF-8.
    if (startsWith(text_, 0, "\xFE\xFF") || startsWith(text_, 0, "\xFF\xFE"))
        fail(0, "the file is in UTF-16; save it as UTF-8");
    // Must run before parse: parse scans bytes and relies on every multibyte sequence already
    // being valid.
    checkCharacters();
    parse();
}

// Scans from the start of the text on each call, so its cost grows with offset. Clamping lets
// fail(n, ...) report the position just past the last byte.
std::pair<int, int> XmlText::position(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text_[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    // Columns count characters, not bytes.
    int column = 1;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é"
    // advances the column by one.
    for (std::size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80)
            ++column;
    return {line, column};
}

void XmlText::fail(std::size_t offset, const std::string& message) const
{
    auto [line, column] = position(offset);
    throw FileError(file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": XML error: " + message);
}

void XmlText::checkCharacters() const
{
    // Decodes the whole text once; any control character other than tab, newline or carriage
    // return, malformed UTF-8 or a character XML disallows stops the read.
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t n = text_.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                fail(i, "control character " + std::to_string(c) + " is not allowed in XML");
            ++i;
            continue;
        }
        // The lead byte gives the sequence length; a stray continuation byte (0x80 to 0xBF) gives
        // 0 and fails below.
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // Lead bytes above 0xF4 could only encode values above 0x10FFFF, and i + len > n catches a
        // sequence cut off at the end of the file.
        if (len == 0 || c > 0xF4 || i + len > n)
            fail(i, "invalid UTF-8 (the file must be UTF-8)");
        // Keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
        std::uint32_t v = c & (0x3F >> (len - 1));
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                fail(i, "invalid UTF-8 (the file must be UTF-8)");
            v = (v << 6) | (s[i + k] & 0x3F);
        }
        static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum per length rejects overlong forms, e.g. C0 80 decodes to 0, which is below
        // 0x80; UTF-16 surrogate values are rejected as well.
        if (v < kMin[len] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
            fail(i, "invalid UTF-8 (the file must be UTF-8)");
        // This still rejects valid UTF-8 that XML forbids, such as U+FFFE and U+FFFF.
        if (!allowedChar(v))
            fail(i, "character U+" + std::to_string(v) + " is not allowed in XML");
        i += len;
    }
}

// Returns one past the name that starts at i, or throws with what was expected when no name starts
// there.
std::size_t XmlText::expectName(std::size_t i, const char* what) const
{
    if (i >= text_.size() || !isNameStart(static_cast<unsigned char>(text_[i])))
        fail(i, std::string("expected ") + what);
    while (i < text_.size() && isNameChar(static_cast<unsigned char>(text_[i])))
        ++i;
    return i;
}

// Called at a '&' in content or in an attribute value; returns one past the ';' of a reference
// parse accepts.
std::size_t XmlText::skipReference(std::size_t i) const
{
    std::size_t semi = text_.find(';', i + 1);
    // A reference is short; a far-off ';' means a bare '&'.
    if (semi == std::string::npos || semi - i > 64)
        fail(i, "'&' must start a reference such as &amp;");
    std::string_view body(text_.data() + i + 1, semi - i - 1);
    if (!body.empty() && body[0] == '#') {
        if (charReference(body.substr(1)) == 0)
            fail(i, "bad character reference &" + std::string(body) + ";");
        return semi + 1;
    }
    // The name must fill the body exactly: in "&a b;" expectName stops at the blank, which is not
    // semi, so the reference fails.
    if (body.empty() || expectName(i + 1, "an entity name after '&'") != semi)
        fail(i, "'&' must start a reference such as &amp;");
    // Because a DOCTYPE is only accepted before the root element, every entity a reference may
    // name is already declared when this runs.
    if (predefined(body) || entities_.count(body))
        return semi + 1;
    if (externalEntities_.count(body))
        fail(i, "the external entity &" + std::string(body) + "; is not read");
    fail(i, "undefined entity &" + std::string(body) + ";");
}

// Called at "<!DOCTYPE"; returns one past its final '>'. It records entity declarations and skips
// every other part without validating it.
std::size_t XmlText::parseDoctype(std::size_t i)
{
    const std::size_t n = text_.size();
    std::size_t start = i;
    auto skipQuoted = [&](std::size_t at) {
        char q = text_[at];
        std::size_t close = text_.find(q, at + 1);
        if (close == std::string::npos)
            fail(at, "unterminated quoted text in the DOCTYPE");
        return close + 1;
    };
    auto skipBlanks = [&](std::size_t at) {
        while (at < n && isBlank(text_[at]))
            ++at;
        return at;
    };
    // To the end of a declaration, past quoted text.
    auto declarationEnd = [&](std::size_t at) {
        while (at < n && text_[at] != '>')
            at = (text_[at] == '"' || text_[at] == '\'') ? skipQuoted(at) : at + 1;
        if (at >= n)
            fail(start, "unterminated declaration in the DOCTYPE");
        return at + 1;
    };
    // Past the nine characters of "<!DOCTYPE", then over the name and any quoted external
    // identifier up to '[' or '>'.
    i += 9;
    while (i < n && text_[i] != '[' && text_[i] != '>')
        i = (text_[i] == '"' || text_[i] == '\'') ? skipQuoted(i) : i + 1;
    if (i >= n)
        fail(start, "unterminated DOCTYPE");
    if (text_[i] == '>')
        return i + 1;
    ++i; // the internal subset
    while (true) {
        i = skipBlanks(i);
        if (i >= n)
            fail(start, "unterminated DOCTYPE");
        if (text_[i] == ']')
            break;
        if (startsWith(text_, i, "<!--")) {
            std::size_t close = text_.find("-->", i + 4);
            if (close == std::string::npos)
                fail(i, "unterminated comment");
            i = close + 3;
        } else if (startsWith(text_, i, "<?")) {
            std::size_t close = text_.find("?>", i + 2);
            if (close == std::string::npos)
                fail(i, "unterminated processing instruction");
            i = close + 2;
        } else if (text_[i] == '%') {
            std::size_t semi = expectName(i + 1, "a parameter entity name");
            if (semi >= n || text_[semi] != ';')
                fail(i, "bad parameter entity reference");
            i = semi + 1;
        } else if (startsWith(text_, i, "<!ENTITY")) {
            std::size_t at = skipBlanks(i + 8);
            bool parameter = at < n && text_[at] == '%';
            if (parameter)
                at = skipBlanks(at + 1);
            std::size_t nameEnd = expectName(at, "an entity name");
            std::string name = text_.substr(at, nameEnd - at);
            at = skipBlanks(nameEnd);
            if (at < n && (text_[at] == '"' || text_[at] == '\'')) {
                std::size_t close = skipQuoted(at);
                if (!parameter && !entities_.count(name) && !externalEntities_.count(name))
                    entities_.emplace(name, text_.substr(at + 1, close - at - 2));
            } else if (!parameter && !entities_.count(name)) {
                externalEntities_.emplace(name, true);
            }
            // Starts at the value or identifier and skips quoted text again, so a '>' inside a
            // value does not end the declaration.
            i = declarationEnd(at);
        } else if (startsWith(text_, i, "<!")) {
            // ELEMENT, ATTLIST, NOTATION and other declarations are skipped whole, quoted text
            // included.
            i = declarationEnd(i + 2);
        } else {
            fail(i, "unexpected text in the DOCTYPE");
        }
    }
    // After the ']' closing the internal subset, only blanks may come before the DOCTYPE's '>'.
    i = skipBlanks(i + 1);
    if (i >= n || text_[i] != '>')
        fail(start, "unterminated DOCTYPE");
    return i + 1;
}

void XmlText::parse()
{
    const std::size_t n = text_.size();
    // A UTF-8 byte order mark is skipped; first marks the only place an XML declaration may start.
    std::size_t i = startsWith(text_, 0, "\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t first = i;
    // lastChild lets a new child be linked to its previous sibling without walking the parent's
    // child list.
    struct Open {
        std::uint32_t element;
        std::uint32_t lastChild;
    };
    std::vector<Open> stack;
    bool seenDoctype = false;
    std::vector<std::string_view> names;
    while (true) {
        // Outside the root element only blanks and markup may appear; any other text fails.
        if (stack.empty()) {
            while (i < n && isBlank(text_[i]))
                ++i;
            if (i >= n)
                break;
            if (text_[i] != '<')
                fail(i, root_ == kNone ? "text before the root element" : "text after the root element");
        } else {
            // Character data inside an element is skipped, but each reference in it is still
            // checked.
            while (i < n && text_[i] != '<') {
                if (text_[i] == '&')
                    i = skipReference(i);
                else
                    ++i;
            }
            // At the end of the text with elements still open, the innermost one is reported at
            // its start tag.
            if (i >= n)
                fail(elements_[stack.back().element].start,
                     std::string("<").append(name(stack.back().element)).append("> is not closed"));
        }
        // At '<'.
        if (startsWith(text_, i, "<?")) {
            std::size_t close = text_.find("?>", i + 2);
            if (close == std::string::npos)
                fail(i, "unterminated processing instruction");
            std::size_t targetEnd = expectName(i + 2, "a processing instruction's name");
            std::string target = text_.substr(i + 2, targetEnd - i - 2);
            // The target is compared in lowercase, so "<?XML" counts too; a declaration after a
            // leading blank fails because i != first.
            std::transform(target.begin(), target.end(), target.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (target == "xml" && i != first)
                fail(i, "the XML declaration must come first");
            i = close + 2;
        } else if (startsWith(text_, i, "<!--")) {
            std::size_t close = text_.find("-->", i + 4);
            if (close == std::string::npos)
                fail(i, "unterminated comment");
            i = close + 3;
        } else if (startsWith(text_, i, "<![CDATA[")) {
            // CDATA is allowed only inside the root element; its contents are skipped unchecked.
            if (stack.empty())
                fail(i, "CDATA outside the root element");
            std::size_t close = text_.find("]]>", i + 9);
            if (close == std::string::npos)
                fail(i, "unterminated CDATA section");
            i = close + 3;
        } else if (startsWith(text_, i, "<!DOCTYPE")) {
            if (seenDoctype || root_ != kNone)
                fail(i, "a DOCTYPE must come once, before the root element");
            seenDoctype = true;
            i = parseDoctype(i);
        } else if (startsWith(text_, i, "</")) {
            if (stack.empty())
                fail(i, "an end tag without its start tag");
            std::uint32_t e = stack.back().element;
            std::size_t nameEnd = expectName(i + 2, "an element name");
            // The end tag must repeat the open element's name byte for byte.
            if (std::string_view(text_).substr(i + 2, nameEnd - i - 2) != name(e))
                fail(i, "</" + text_.substr(i + 2, nameEnd - i - 2) + "> does not close <" + std::string(name(e)) +
                            "> (line " + std::to_string(position(elements_[e].start).first) + ")");
            std::size_t j = nameEnd;
            while (j < n && isBlank(text_[j]))
                ++j;
            if (j >= n || text_[j] != '>')
                fail(j, "expected '>' to end the end tag");
            // The element's extent is known only now; closeStart and end stay 0 until its end tag
            // is read.
            elements_[e].closeStart = static_cast<std::uint32_t>(i);
            elements_[e].end = static_cast<std::uint32_t>(j + 1);
            stack.pop_back();
            i = j + 1;
        } else if (startsWith(text_, i, "<!")) {
            fail(i, "unexpected markup");
        } else {
            // A start tag with nothing open after a root was read would be a second root.
            if (stack.empty() && root_ != kNone)
                fail(i, "a second root element; a document has one");
            std::size_t nameEnd = expectName(i + 1, "an element name after '<'");
            Element el;
            el.start = static_cast<std::uint32_t>(i);
            el.nameLength = static_cast<std::uint32_t>(nameEnd - i - 1);
            std::size_t j = nameEnd;
            names.clear();
            while (true) {
                std::size_t blankStart = j;
                while (j < n && isBlank(text_[j]))
                    ++j;
                if (j >= n)
                    fail(i, "unterminated start tag");
                if (text_[j] == '>') {
                    ++j;
                    break;
                }
                if (text_[j] == '/') {
                    if (j + 1 >= n || text_[j + 1] != '>')
                        fail(j, "expected '/>'");
                    el.selfClosing = true;
                    j += 2;
                    break;
                }
                // Requires a blank before each attribute, so <a x="1"y="2"> fails at y.
                if (j == blankStart)
                    fail(j, "expected a blank between attributes");
                std::size_t attrEnd = expectName(j, "an attribute name");
                names.push_back(std::string_view(text_).substr(j, attrEnd - j));
                j = attrEnd;
                while (j < n && isBlank(text_[j]))
                    ++j;
                if (j >= n || text_[j] != '=')
                    fail(j, "expected '=' after the attribute name");
                ++j;
                while (j < n && isBlank(text_[j]))
                    ++j;
                if (j >= n || (text_[j] != '"' && text_[j] != '\''))
                    fail(j, "expected a quoted attribute value");
                char quote = text_[j++];
                // Within a value '<' is forbidden and each '&' must start a valid reference; the
                // value ends at the next matching quote.
                while (j < n && text_[j] != quote) {
                    if (text_[j] == '<')
                        fail(j, "'<' is not allowed in an attribute value");
                    j = text_[j] == '&' ? skipReference(j) : j + 1;
                }
                if (j >= n)
                    fail(i, "unterminated attribute value");
                ++j;
            }
            if (names.size() > 1) {
                // Sorting the views of the names as written puts duplicates next to each other, so
                // adjacent_find finds any repeated name.
                std::sort(names.begin(), names.end());
                auto dup = std::adjacent_find(names.begin(), names.end());
                if (dup != names.end())
                    fail(i, "the attribute " + std::string(*dup) + " is given twice");
            }
            el.tagEnd = static_cast<std::uint32_t>(j);
            if (el.selfClosing)
                el.closeStart = el.end = el.tagEnd;
            auto index = static_cast<std::uint32_t>(elements_.size());
            // The new index is linked as the parent's first child or after its previous last
            // child, so children stay in document order.
            if (!stack.empty()) {
                Open& parent = stack.back();
                el.parent = parent.element;
                if (parent.lastChild == kNone)
                    elements_[parent.element].firstChild = index;
                else
                    elements_[parent.lastChild].nextSibling = index;
                parent.lastChild = index;
            } else {
                root_ = index;
            }
            elements_.push_back(el);
            // Self-closing elements never open, so they are never pushed on the stack.
            if (!el.selfClosing)
                stack.push_back({index, kNone});
            i = j;
        }
    }
    if (root_ == kNone)
        fail(n, "no root element");
}

// Re-scans the start tag that parse already validated, so it needs no error checks: it jumps over
// '=' and blanks straight to the opening quote.
std::vector<XmlText::Attribute> XmlText::attributes(std::uint32_t e) const
{
    std::vector<Attribute> out;
    const Element& el = elements_[e];
    std::size_t j = el.start + 1 + el.nameLength;
    const std::size_t stop = el.tagEnd;
    while (j < stop) {
        // begin includes the blanks before the name, so removing [begin, end) deletes the
        // attribute together with its separating whitespace.
        std::size_t begin = j;
        while (j < stop && isBlank(text_[j]))
            ++j;
        if (j >= stop || text_[j] == '>' || text_[j] == '/')
            break;
        std::size_t nameStart = j;
        while (isNameChar(static_cast<unsigned char>(text_[j])))
            ++j;
        Attribute a;
        a.name = std::string_view(text_).substr(nameStart, j - nameStart);
        a.begin = static_cast<std::uint32_t>(begin);
        while (text_[j] != '"' && text_[j] != '\'')
            ++j;
        char quote = text_[j];
        // The first matching quote closes the value, the same rule parse applied.
        std::size_t close = text_.find(quote, j + 1);
        a.valueBegin = static_cast<std::uint32_t>(j + 1);
        a.raw = std::string_view(text_).substr(j + 1, close - j - 1);
        a.end = static_cast<std::uint32_t>(close + 1);
        out.push_back(a);
        j = close + 1;
    }
    return out;
}

std::string XmlText::decode(std::string_view raw) const
{
    if (std::none_of(raw.begin(), raw.end(), [](char c) { return c == '&' || c == '\t' || c == '\n' || c == '\r'; }))
        return std::string(raw); // nothing to expand or normalise: most values
    std::string out;
    out.reserve(raw.size());
    // Expanded entities may not make a value much larger than the whole file.
    const std::size_t limit = text_.size() + (1u << 20);
    // Applies XML attribute-value normalisation: each tab, newline or carriage return becomes one
    // blank and references are replaced by their text.
    auto plain = [&](std::string_view s, bool expandEntities) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            // A CR LF pair becomes a single blank, e.g. "a\r\nb" gives "a b".
            if (c == '\r') {
                out += ' ';
                if (i + 1 < s.size() && s[i + 1] == '\n')
                    ++i;
            } else if (c == '\t' || c == '\n') {
                out += ' ';
            } else if (c == '&') {
                std::size_t semi = s.find(';', i + 1);
                // A '&' with no later ';' is copied as it is.
                if (semi == std::string_view::npos) {
                    out += c;
                    continue;
                }
                std::string_view body = s.substr(i + 1, semi - i - 1);
                if (!body.empty() && body[0] == '#') {
                    // A character reference charReference rejects is dropped and writes nothing.
                    if (std::uint32_t v = charReference(body.substr(1)))
                        appendUtf8(out, v);
                } else if (const char* p = predefined(body)) {
                    out += p;
                } else if (auto it = entities_.find(body); it != entities_.end() && expandEntities) {
                    // One level: the entity's own references to other entities stay as written.
                    std::string_view value = it->second;
                    for (std::size_t k = 0; k < value.size(); ++k) {
                        if (value[k] == '&') {
                            std::size_t vs = value.find(';', k + 1);
                            std::string_view vb = vs == std::string_view::npos ? std::string_view()
                                                                                : value.substr(k + 1, vs - k - 1);
                            // Inside an entity's value, character references and the five
                            // predefined entities are expanded; any other '&' is copied as
                            // written.
                            if (!vb.empty() && vb[0] == '#' && charReference(vb.substr(1))) {
                                appendUtf8(out, charReference(vb.substr(1)));
                                k = vs;
                                continue;
                            }
                            if (const char* p = vb.empty() ? nullptr : predefined(vb)) {
                                out += p;
                                k = vs;
                                continue;
                            }
                        }
                        out += value[k] == '\t' || value[k] == '\n' || value[k] == '\r' ? ' ' : value[k];
                    }
                    // Checked after each expansion. The error offset is raw's place in the text
                    // when raw lies inside it, else 0.
                    if (out.size() > limit) {
                        auto offset = static_cast<std::size_t>(raw.data() - text_.data());
                        fail(offset < text_.size() ? offset : 0, "entities expand beyond the size of the file");
                    }
                } else {
                    // A name neither predefined nor declared as internal is kept as written, '&'
                    // and ';' included.
                    out.append(s.substr(i, semi - i + 1));
                }
                i = semi;
            } else {
                out += c;
            }
        }
    };
    plain(raw, true);
    return out;
}

// For values between double quotes, so a single quote is left as it is. Tab, newline and carriage
// return become character references because decode would turn them, written literally, into
// blanks; "&#9;" decodes back to a tab.
std::string escapeAttribute(std::string_view value)
{
    if (std::none_of(value.begin(), value.end(), [](char c) {
            return c == '&' || c == '<' || c == '>' || c == '"' || c == '\t' || c == '\n' || c == '\r';
        }))
        return std::string(value);
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace minihost::io
