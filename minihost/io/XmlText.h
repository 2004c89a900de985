// An XML file kept as its own text, with the extent of every element, so that a writer can change one
// attribute or one element and leave every other byte as it was.
//
// Reading checks well-formedness without recursion (any depth of nesting is fine here): UTF-8 only,
// characters XML allows, one root element, matching tags, unique attribute names, references that name
// a character XML allows or a declared entity. Entities declared in the internal DTD subset are expanded
// one level in attribute values (their own references other than character references are not), and the
// expanded size is bounded, so a file cannot grow in memory beyond a small multiple of its size.
#pragma once

#include "io/FileError.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace minihost::io {

class XmlText {
  public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    struct Element {
        std::uint32_t start = 0;      // the '<' of the start tag
        std::uint32_t tagEnd = 0;     // one past the start tag's '>'
        std::uint32_t closeStart = 0; // the '<' of the end tag; tagEnd's value for an empty-element tag
        std::uint32_t end = 0;        // one past the element's last byte
        std::uint32_t parent = kNone;
        std::uint32_t firstChild = kNone;
        std::uint32_t nextSibling = kNone;
        std::uint32_t nameLength = 0;
        bool selfClosing = false;
    };

    // One attribute of a start tag as written: its name, its value's raw text (between the quotes) and
    // where that text lies in the file.
    struct Attribute {
        std::string_view name;
        std::string_view raw;
        std::uint32_t begin = 0; // first byte of the whitespace before the name
        std::uint32_t valueBegin = 0;
        std::uint32_t end = 0; // one past the closing quote
    };

    // Throws FileError "FILE:LINE:COLUMN: ..." for text that is not well-formed XML in UTF-8.
    XmlText(std::string text, const std::string& file);

    const std::string& text() const { return text_; }
    const std::vector<Element>& elements() const { return elements_; }
    std::uint32_t root() const { return root_; }

    std::string_view name(std::uint32_t e) const
    {
        return std::string_view(text_).substr(elements_[e].start + 1, elements_[e].nameLength);
    }
    // The attributes of an element in the order written.
    std::vector<Attribute> attributes(std::uint32_t e) const;
    // A value with its references expanded and its blanks normalised as XML readers do.
    std::string decode(std::string_view raw) const;

    // Line and column (from 1) of a byte offset.
    std::pair<int, int> position(std::size_t offset) const;

  private:
    [[noreturn]] void fail(std::size_t offset, const std::string& message) const;
    void checkCharacters() const;
    void parse();
    std::size_t skipReference(std::size_t i) const;
    std::size_t parseDoctype(std::size_t i);
    std::size_t expectName(std::size_t i, const char* what) const;

    std::string text_;
    std::string file_;
    std::vector<Element> elements_;
    std::uint32_t root_ = kNone;
    std::map<std::string, std::string, std::less<>> entities_; // declared general entities: their raw values
    std::map<std::string, bool, std::less<>> externalEntities_; // declared, but their text lives elsewhere
};

// Escapes text for an attribute value written between double quotes.
std::string escapeAttribute(std::string_view value);

} // namespace minihost::io
