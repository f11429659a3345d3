// The small XML reader of the support files: a wide input stream becomes a
// tree of elements with their attributes, children and text.  It validates
// nothing; there is no writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

#include "core/foundation/cppstring.h"

struct GXMLAttribute
{
    cppstring name;
    cppstring value;
};

class GXMLElement
{
public:
    GXMLElement() = default;
    virtual ~GXMLElement();
    GXMLElement(const GXMLElement&) = delete;
    GXMLElement& operator=(const GXMLElement&) = delete;

    const cppstring& GetName() const { return fName; }
    void SetName(const cppstring& name) { fName = name; }

    // The text after the start tag, before the first child or the end tag.
    cppstring GetValue() const { return fValue; }
    void SetValue(const cppstring& value) { fValue = value; }
    void SetValue(const wchar_t* value) { fValue = value; }
    void SetValue(bool value);     // "1" or "0"
    void SetValue(int32_t value);  // decimal
    void SetValue(double value);   // six significant digits
    // Empty gives 0 (0.0, false).  Integers are decimal unless they begin
    // with "0x": "010" is 10, "0x10" is 16.
    long GetIntValue() const;
    double GetRealValue() const;
    bool GetBoolValue() const;

    // The first attribute of that name (exact comparison).  When there is
    // none the result is false and the value is left as it was.
    bool GetAttributeValue(const cppstring& name, cppstring& value) const;
    bool GetAttributeIntValue(const cppstring& name, int32_t& value) const;
    bool GetAttributeRealValue(const cppstring& name, double& value) const;
    bool GetAttributeBoolValue(const cppstring& name, bool& value) const;
    // Replaces the first attribute of that name, else appends one.
    void SetAttributeValue(const cppstring& name, const cppstring& value);
    void SetAttributeValue(const cppstring& name, const wchar_t* value);
    void SetAttributeValue(const cppstring& name, bool value);
    void SetAttributeValue(const cppstring& name, int32_t value);
    void SetAttributeValue(const cppstring& name, double value);
    const std::vector<GXMLAttribute>& GetAttributes() const { return fAttributes; }
    std::vector<GXMLAttribute>& GetAttributes() { return fAttributes; }

    // The index-th child (from 0) among the children of that name, or null.
    GXMLElement* FindChild(const cppstring& name, size_t index = 0) const;
    // Takes ownership; null is ignored.
    void AppendChild(GXMLElement* child);
    const std::vector<GXMLElement*>& GetChildren() const { return fChildren; }

private:
    cppstring fName;
    std::vector<GXMLAttribute> fAttributes;
    std::vector<GXMLElement*> fChildren;   // owned
    cppstring fValue;
};

// Deletes every element of the list and empties it.
void DeleteXMLElements(std::vector<GXMLElement*>& elements);

// Limits on what one document may hold; a document beyond them is damaged
// and its reading fails.
constexpr size_t kMaxXMLInputLength = size_t(16) * 1024 * 1024;   // characters
constexpr size_t kMaxXMLElementCount = size_t(1024) * 1024;
constexpr int kMaxXMLNestingDepth = 200;
constexpr size_t kMaxXMLTagLength = size_t(256) * 1024;         // characters between "<" and ">"
constexpr size_t kMaxXMLAttributeValueLength = 8 * 1024;
constexpr size_t kMaxXMLAttributeCount = 1024;
// Character references ("&#") in one attribute value and in one document.
constexpr size_t kMaxXMLReferencesPerValue = 64;
constexpr size_t kMaxXMLReferenceCount = 100000;

namespace GXMLUtils
{
// Reads the whole input and fills the list (emptied first, its elements
// deleted) with the top-level elements; an XML declaration is one of them.
// False for empty input, text where a tag should start, a top-level element
// that fails, or a damaged document; what was read until then stays listed.
bool ReadDocument(std::wistream* stream, std::vector<GXMLElement*>* elements);
// One element with its attributes, text and descendants.
bool ReadElement(std::wistream* stream, GXMLElement* element);
// The next tag without its "<" and ">", comments passed over.
bool ReadTag(std::wistream* stream, cppstring* tagText);
// Consumes the end tag of the named element when it comes next.
bool PeekForClosingTag(std::wistream* stream, const cppstring& name);
// Splits a tag text into its name and attributes.
bool ParseTag(const cppstring& tagText, cppstring* name, std::vector<GXMLAttribute>* attributes, bool* isEmpty);
// Whether printable text comes before the next "<".
bool HasTextBeforeNextTag(std::wistream* stream);
// Element text up to the next tag, as written.
bool ReadText(std::wistream* stream, cppstring* text);
void IgnoreWhiteSpaceAndQuestionMarks(std::wistream* stream);
}
