/*
 * Reads XML text into a tree of elements and converts their values to and from numbers.
 * ReadDocument copies the whole input, then ReadElementAt and ReadContent call each other down the
 * tree: one parses a start tag, the other takes the text, children and end tag. They share the
 * stream position through short-lived Input objects and the running totals through one
 * ReadContext. Crossing a limit marks the context damaged and fails the whole reading; any other
 * failed child merely ends the element around it. Each element owns its children and deletes them.
 */
#include "core/objects/GXMLUtils.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <locale>
#include <sstream>

#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GTrace.h"

// --- Element -----------------------------------------------------------------

namespace
{
bool IsXMLSpace(std::wint_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// Control characters and white space are not printable; every other
// character is, whatever the process locale.
bool IsXMLPrintable(std::wint_t c)
{
    // The end-of-input value would pass as printable, so callers test for it first.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return false;
    return !IsXMLSpace(c);
}

bool IsASCIILetter(std::wint_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Decimal, or hexadecimal after "0x"; leading white space and a sign are
// allowed, anything after the number is ignored.
long ConvertXMLInteger(const cppstring& text)
{
    const wchar_t* start = text.c_str();
    const wchar_t* p = start;
    while (IsXMLSpace(std::wint_t(*p)))
        ++p;
    if (*p == L'+' || *p == L'-')
        ++p;
    // wcstol gets base 10 or 16, not 0, which would read a leading zero as octal: "010" is 10
    // here, and "-0x1F" is -31. p only finds the base; the conversion starts again from the
    // beginning.
    const int base = (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) ? 16 : 10;
    const int savedErrno = errno;
    long value = std::wcstol(start, nullptr, base);
    // An out-of-range number gives the nearest long, and its ERANGE is hidden from the caller.
    errno = savedErrno;
    return value;
}

long IntFromValue(const cppstring& text) { return text.empty() ? 0 : ConvertXMLInteger(text); }

double RealFromValue(const cppstring& text)
{
    if (text.empty())
        return 0.0;
    const int savedErrno = errno;
    double value = std::wcstod(text.c_str(), nullptr);
    errno = savedErrno;
    return value;
}

// The classic locale keeps the decimal point and leaves out digit grouping whatever the global
// locale. The default precision is six significant digits, so 1234567 is written as 1.23457e+06.
cppstring FormatXMLReal(double value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

cppstring FormatInt(int32_t value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}
}

GXMLElement::~GXMLElement() { DeleteXMLElements(fChildren); }

void GXMLElement::SetValue(bool value) { fValue = value ? L"1" : L"0"; }
void GXMLElement::SetValue(int32_t value) { fValue = FormatInt(value); }
void GXMLElement::SetValue(double value) { fValue = FormatXMLReal(value); }

long GXMLElement::GetIntValue() const { return IntFromValue(fValue); }
double GXMLElement::GetRealValue() const { return RealFromValue(fValue); }
// Only a non-zero number is true: "1" and "-2" are, but "true" converts to 0 and is false.
bool GXMLElement::GetBoolValue() const { return IntFromValue(fValue) != 0; }

// The first match wins, which matters because the parser keeps repeated names. A missing name
// leaves value untouched, so a caller can put a default there beforehand.
bool GXMLElement::GetAttributeValue(const cppstring& name, cppstring& value) const
{
    for (const GXMLAttribute& attribute : fAttributes)
        if (attribute.name == name)
        {
            value = attribute.value;
            return true;
        }
    return false;
}

bool GXMLElement::GetAttributeIntValue(const cppstring& name, int32_t& value) const
{
    cppstring text;
    if (!GetAttributeValue(name, text))
        return false;
    // long may be wider than 32 bits, so the number is clamped rather than cut: 3000000000 gives
    // 2147483647. An attribute that is present but empty gives 0 and true.
    long number = IntFromValue(text);
    if (number > INT32_MAX)
        number = INT32_MAX;
    else if (number < INT32_MIN)
        number = INT32_MIN;
    value = int32_t(number);
    return true;
}

bool GXMLElement::GetAttributeRealValue(const cppstring& name, double& value) const
{
    cppstring text;
    if (!GetAttributeValue(name, text))
        return false;
    value = RealFromValue(text);
    return true;
}

bool GXMLElement::GetAttributeBoolValue(const cppstring& name, bool& value) const
{
    cppstring text;
    if (!GetAttributeValue(name, text))
        return false;
    value = IntFromValue(text) != 0;
    return true;
}

void GXMLElement::SetAttributeValue(const cppstring& name, const cppstring& value)
{
    for (GXMLAttribute& attribute : fAttributes)
        if (attribute.name == name)
        {
            attribute.value = value;
            return;
        }
    fAttributes.push_back(GXMLAttribute{name, value});
}

// Without this overload a string literal would pick the bool one, since a pointer converts to bool
// before it converts to a cppstring.
void GXMLElement::SetAttributeValue(const cppstring& name, const wchar_t* value)
{
    SetAttributeValue(name, cppstring(value));
}

void GXMLElement::SetAttributeValue(const cppstring& name, bool value)
{
    SetAttributeValue(name, cppstring(value ? L"1" : L"0"));
}

void GXMLElement::SetAttributeValue(const cppstring& name, int32_t value) { SetAttributeValue(name, FormatInt(value)); }

void GXMLElement::SetAttributeValue(const cppstring& name, double value) { SetAttributeValue(name, FormatXMLReal(value)); }

// The index counts only children of this name: with children a, b, a, asking for a with index 1
// gives the third child.
GXMLElement* GXMLElement::FindChild(const cppstring& name, size_t index) const
{
    for (GXMLElement* child : fChildren)
        if (child->fName == name)
        {
            if (index == 0)
                return child;
            --index;
        }
    return nullptr;
}

// Takes ownership: the destructor deletes the child, so the caller must not.
void GXMLElement::AppendChild(GXMLElement* child)
{
    if (child != nullptr)
        fChildren.push_back(child);
}

void DeleteXMLElements(std::vector<GXMLElement*>& elements)
{
    for (GXMLElement* element : elements)
        delete element;
    elements.clear();
}

// --- Reader ------------------------------------------------------------------

namespace
{
typedef std::wstreambuf::traits_type XMLTraits;
const std::wint_t kEnd = XMLTraits::eof();

// Characters straight from the stream's buffer, so that the end of input
// sets only the end-of-file state.
class Input
{
public:
    // Holds no position of its own, so several of these can be made over one stream in turn, each
    // going on where the last stopped. A null stream reads as ended.
    explicit Input(std::wistream* stream) : fStream(stream), fBuffer(stream != nullptr ? stream->rdbuf() : nullptr) {}

    std::wint_t Peek()
    {
        if (fBuffer == nullptr)
            return kEnd;
        std::wint_t c = fBuffer->sgetc();
        if (c == kEnd)
            fStream->setstate(std::ios_base::eofbit);
        return c;
    }
    std::wint_t Get()
    {
        if (fBuffer == nullptr)
            return kEnd;
        std::wint_t c = fBuffer->sbumpc();
        if (c == kEnd)
            fStream->setstate(std::ios_base::eofbit);
        return c;
    }
    // Puts back the character just read.
    void Unget()
    {
        if (fBuffer != nullptr)
        {
            fBuffer->sungetc();
            // A peek after the character may have met the end, as when input stops at a lone "<";
            // with a character back in the buffer, that state no longer holds.
            fStream->clear(fStream->rdstate() & ~std::ios_base::eofbit);
        }
    }
    bool AtEnd() { return Peek() == kEnd; }
    std::wistream* Stream() const { return fStream; }
    void SkipSpace()
    {
        while (IsXMLSpace(Peek()))
            Get();
    }
    // The next white-space-delimited word, consumed.
    cppstring ReadWord()
    {
        SkipSpace();
        cppstring word;
        for (std::wint_t c = Peek(); c != kEnd && !IsXMLSpace(c); c = Peek())
            word.push_back(wchar_t(Get()));
        return word;
    }

private:
    std::wistream* fStream;
    std::wstreambuf* fBuffer;
};

void TraceXML(const cppstring& text, const char* function, int line) { Trace(text, "GXMLUtils", function, line); }

// What one document reading has used up, and whether it found damage.
struct ReadContext
{
    // The totals run over the whole tree, so many small elements meet the limits just as a few
    // large ones do.
    size_t elements = 0;
    size_t references = 0;
    bool damaged = false;
};

enum class ElementResult
{
    Failed,
    Read,
    EndTag   // an end tag stood where an element should start
};

// As ReadTag, with the limit on the tag's length.
bool ReadTagText(Input& in, cppstring& text, ReadContext* context)
{
    for (;;)
    {
        text.clear();
        if (in.AtEnd())
        {
            TraceXML(L"end of file detected", "ReadTag", __LINE__);
            return false;
        }
        in.SkipSpace();
        // A character that is not "<" stays unread, so ReadElementAt can trace the word it begins.
        if (in.Peek() != L'<')
            return false;
        in.Get();
        const std::wint_t first = in.Peek();
        const bool declaration = (first == L'?');
        const bool bang = (first == L'!');
        bool inQuotes = false;
        bool escaped = false;
        bool complete = false;
        for (;;)
        {
            std::wint_t c = in.Get();
            if (c == kEnd)
                return false;
            // Checked before the character is added, so the text stays within the limit even when
            // the tag is not closed.
            if (text.size() >= kMaxXMLTagLength)
            {
                TraceXML(L"tag too long", "ReadTag", __LINE__);
                if (context != nullptr)
                    context->damaged = true;
                return false;
            }
            if (declaration || bang)
            {
                // These tags end only at "?>" or "->", without regard to quotes, and keep the mark
                // before ">". A declaration's text therefore ends in "?", which ParseTagText takes
                // to mean an empty element.
                const wchar_t closer = declaration ? L'?' : L'-';
                if (c == std::wint_t(closer) && in.Peek() == L'>')
                {
                    text.push_back(closer);
                    in.Get();
                    complete = true;
                    break;
                }
                text.push_back(wchar_t(c));
                continue;
            }
            if (c == L'>' && !inQuotes)
            {
                complete = true;
                break;
            }
            if (c == L'\\')
                escaped = true;
            else if (c == L'"')
            {
                // A quote after a backslash does not close the value, so in a="x\"y>z" the ">"
                // belongs to it. ParseTagText follows the same rule, and the two must agree on
                // where a value ends.
                if (inQuotes && escaped)
                    escaped = false;
                else
                    inQuotes = !inQuotes;
            }
            else
                escaped = false;
            text.push_back(wchar_t(c));
        }
        if (!complete)
            return false;
        if (text.compare(0, 3, L"!--") == 0)
            continue;   // a comment: the tag comes after it
        return true;
    }
}

class StringInput
{
public:
    // Keeps a reference, so the text must outlive this object.
    explicit StringInput(const cppstring& text) : fText(text) {}
    bool AtEnd() const { return fPos >= fText.size(); }
    wchar_t Peek() const { return AtEnd() ? L'\0' : fText[fPos]; }
    wchar_t Get() { return AtEnd() ? L'\0' : fText[fPos++]; }
    void SkipSpace()
    {
        while (!AtEnd() && IsXMLSpace(std::wint_t(fText[fPos])))
            ++fPos;
    }
    void SkipSpaceAndQuestionMarks()
    {
        while (!AtEnd() && (IsXMLSpace(std::wint_t(fText[fPos])) || fText[fPos] == L'?'))
            ++fPos;
    }

private:
    const cppstring& fText;
    size_t fPos = 0;
};

size_t CountReferences(const cppstring& value)
{
    size_t count = 0;
    for (size_t at = value.find(L"&#"); at != cppstring::npos; at = value.find(L"&#", at + 2))
        ++count;
    return count;
}

// ParseTag; a value beyond the limits fails it and marks the document
// damaged (when there is one).
bool ParseTagText(const cppstring& tagText, cppstring* name, std::vector<GXMLAttribute>* attributes, bool* isEmpty,
                  ReadContext* context)
{
    if (tagText.empty() || name == nullptr || attributes == nullptr || isEmpty == nullptr)
        return false;
    StringInput in(tagText);
    in.SkipSpace();
    name->clear();
    while (!in.AtEnd() && !IsXMLSpace(std::wint_t(in.Peek())))
        name->push_back(in.Get());
    // In "<a/>" the slash marks the empty element; it is no part of the name.
    if (in.AtEnd() && name->size() > 1 && name->back() == L'/')
        name->pop_back();
    bool result = !name->empty();
    in.SkipSpaceAndQuestionMarks();
    // The text a b="1"/ gives name a and attribute b with value 1, then stops at the slash, which
    // marks the element empty below.
    while (!in.AtEnd() && in.Peek() != L'/')
    {
        GXMLAttribute attribute;
        while (!in.AtEnd() && !IsXMLSpace(std::wint_t(in.Peek())) && in.Peek() != L'=')
            attribute.name.push_back(in.Get());
        in.SkipSpaceAndQuestionMarks();
        while (!in.AtEnd() && in.Get() != L'=')
        {
        }
        in.SkipSpace();
        if (in.Peek() == L'"' && !in.AtEnd())
        {
            in.Get();
            if (in.AtEnd())
            {
                result = false;   // the text ends right after the opening quote
                break;
            }
            while (!in.AtEnd())
            {
                wchar_t c = in.Get();
                if (c == L'"')
                    break;
                attribute.value.push_back(c);
                if (c == L'\\' && in.Peek() == L'"' && !in.AtEnd())
                    attribute.value.push_back(in.Get());
            }
            if (attribute.value.size() > kMaxXMLAttributeValueLength)
            {
                TraceXML(L"attribute value too long", "ParseTag", __LINE__);
                if (context != nullptr)
                    context->damaged = true;
                return false;
            }
            // Counted before the replacement below, so a value with too many references is refused
            // unconverted. The condition also adds to the document's total; without a document
            // only the limit per value applies.
            const size_t references = CountReferences(attribute.value);
            if (references > kMaxXMLReferencesPerValue ||
                (context != nullptr && (context->references += references) > kMaxXMLReferenceCount))
            {
                TraceXML(L"too many character references", "ParseTag", __LINE__);
                if (context != nullptr)
                    context->damaged = true;
                return false;
            }
        }
        ReplaceCharacterEscapesWithCharacters(attribute.value);
        attributes->push_back(std::move(attribute));
        in.SkipSpaceAndQuestionMarks();
    }
    // A declaration ends in "?" and has no end tag, so it counts as empty too.
    const wchar_t last = tagText[tagText.size() - 1];
    *isEmpty = (last == L'/' || last == L'?');
    return result;
}

ElementResult ReadElementAt(Input& in, GXMLElement* element, int depth, ReadContext& context);

// The children, text and end tag of an element whose start tag has been read.
bool ReadContent(Input& in, GXMLElement* element, int depth, ReadContext& context)
{
    std::wistream* stream = in.Stream();
    // Text is taken only here, ahead of the first child. The test has already skipped leading
    // white space, so "  hi " becomes "hi "; white space alone leaves the value unset.
    if (GXMLUtils::HasTextBeforeNextTag(stream))
    {
        cppstring text;
        GXMLUtils::ReadText(stream, &text);
        element->SetValue(text);
    }
    for (;;)
    {
        // A matching end tag is consumed here. One that follows a comment is not seen, because the
        // comment is read inside ReadElementAt, which then answers EndTag.
        if (GXMLUtils::PeekForClosingTag(stream, element->GetName()))
            return true;
        GXMLElement* child = new GXMLElement;
        ElementResult result = ReadElementAt(in, child, depth + 1, context);
        if (result == ElementResult::Read)
        {
            element->AppendChild(child);
            continue;
        }
        const cppstring childName = child->GetName();
        delete child;
        // Damage is passed up through all the enclosing elements and stops the reading.
        if (context.damaged)
            return false;
        if (result == ElementResult::EndTag && childName != element->GetName())
            TraceXML(L"Unexpected end tag: " + childName, "ReadElement", __LINE__);
        // The element ends here; a failed child is not passed up.
        return true;
    }
}

ElementResult ReadElementAt(Input& in, GXMLElement* element, int depth, ReadContext& context)
{
    // Bounds the recursion between this function and ReadContent, and so the stack that reading
    // and later deleting the tree take.
    if (depth > kMaxXMLNestingDepth)
    {
        TraceXML(L"elements nested too deeply", "ReadElement", __LINE__);
        context.damaged = true;
        return ElementResult::Failed;
    }
    if (++context.elements > kMaxXMLElementCount)
    {
        TraceXML(L"too many elements", "ReadElement", __LINE__);
        context.damaged = true;
        return ElementResult::Failed;
    }
    cppstring tag;
    if (!ReadTagText(in, tag, &context))
    {
        if (context.damaged)
            return ElementResult::Failed;
        cppstring word = in.ReadWord();
        TraceXML(L"ReadTag() failed!  Next string:", "ReadElement", __LINE__);
        TraceXML(word, "ReadElement", __LINE__);
        return ElementResult::Failed;
    }
    if (!tag.empty() && tag[0] == L'/')
    {
        // An end tag after a comment: it belongs to the enclosing element.
        size_t end = 1;
        while (end < tag.size() && !IsXMLSpace(std::wint_t(tag[end])))
            ++end;
        // The name travels back in the child element, where ReadContent compares it with the open
        // one; "/a " gives a.
        element->SetName(tag.substr(1, end - 1));
        return ElementResult::EndTag;
    }
    cppstring name;
    bool isEmpty = false;
    std::vector<GXMLAttribute>& attributes = element->GetAttributes();
    if (!ParseTagText(tag, &name, &attributes, &isEmpty, &context))
        return ElementResult::Failed;
    if (attributes.size() > kMaxXMLAttributeCount)
    {
        TraceXML(L"too many attributes", "ReadElement", __LINE__);
        context.damaged = true;
        return ElementResult::Failed;
    }
    element->SetName(name);
    if (isEmpty)
        return ElementResult::Read;
    return ReadContent(in, element, depth, context) ? ElementResult::Read : ElementResult::Failed;
}
}

namespace GXMLUtils
{
bool ReadDocument(std::wistream* stream, std::vector<GXMLElement*>* elements)
{
    OSAssert(stream != nullptr && elements != nullptr, "GXMLUtils", "ReadDocument", __LINE__);
    // Deletes what the vector held, so it must own its elements or be empty.
    DeleteXMLElements(*elements);

    // The whole text is held in memory, up to the limit. A string stream can step back over any
    // character it has read, which Unget relies on; a buffer that refills, as GTLXStreambuf does,
    // cannot step back past the refill.
    cppstring text;
    {
        Input whole(stream);
        for (std::wint_t c = whole.Get(); c != kEnd; c = whole.Get())
        {
            if (text.size() >= kMaxXMLInputLength)
            {
                TraceXML(L"input too long", "ReadDocument", __LINE__);
                return false;
            }
            text.push_back(wchar_t(c));
        }
    }
    std::wistringstream source(text);
    Input in(&source);
    ReadContext context;
    bool failed = false;
    while (!in.AtEnd())
    {
        // Input is left over after a failure. Elements read before it stay in the vector for the
        // caller to delete.
        if (failed)
            return false;
        GXMLElement* element = new GXMLElement;
        if (ReadElementAt(in, element, 0, context) == ElementResult::Read)
        {
            elements->push_back(element);
            // Without this, a line break after the last element would look like another element
            // and fail the document.
            IgnoreWhiteSpaceAndQuestionMarks(&source);
        }
        else
        {
            delete element;
            failed = true;
        }
    }
    return !failed && !elements->empty();
}

bool ReadElement(std::wistream* stream, GXMLElement* element)
{
    if (stream == nullptr || element == nullptr)
        return false;
    // Reads straight from the caller's stream, with the limits counted afresh for each call. On
    // failure the element may already hold a name, attributes or children.
    Input in(stream);
    ReadContext context;
    return ReadElementAt(in, element, 0, context) == ElementResult::Read;
}

bool ReadTag(std::wistream* stream, cppstring* tagText)
{
    OSAssert(stream != nullptr && tagText != nullptr, "GXMLUtils", "ReadTag", __LINE__);
    Input in(stream);
    // Without a context the tag length is still limited, but passing the limit shows only as a
    // plain failure.
    return ReadTagText(in, *tagText, nullptr);
}

bool PeekForClosingTag(std::wistream* stream, const cppstring& name)
{
    if (stream == nullptr)
        return false;
    Input in(stream);
    in.SkipSpace();
    if (in.Peek() != L'<')
        return false;
    in.Get();
    if (in.Peek() != L'/')
    {
        // Only "<" has been consumed and the next character merely peeked at, so one step back
        // restores the tag.
        in.Unget();
        return false;
    }
    in.Get();
    cppstring endName;
    for (std::wint_t c = in.Peek(); c != kEnd && c != L'>' && !IsXMLSpace(c); c = in.Peek())
        endName.push_back(wchar_t(in.Get()));
    if (endName != name)
        return false;
    // Skips white space and anything else up to ">"; the end of input also counts as closed.
    for (std::wint_t c = in.Get(); c != kEnd && c != L'>'; c = in.Get())
    {
    }
    return true;
}

bool ParseTag(const cppstring& tagText, cppstring* name, std::vector<GXMLAttribute>* attributes, bool* isEmpty)
{
    return ParseTagText(tagText, name, attributes, isEmpty, nullptr);
}

bool HasTextBeforeNextTag(std::wistream* stream)
{
    if (stream == nullptr)
        return false;
    Input in(stream);
    for (std::wint_t c = in.Peek(); c != kEnd; c = in.Peek())
    {
        if (c == L'<')
            return false;
        if (IsXMLPrintable(c))
            return true;
        // White space and control characters are consumed, so the text read next starts at its
        // first printable character.
        in.Get();
    }
    return false;
}

bool ReadText(std::wistream* stream, cppstring* text)
{
    if (stream == nullptr || text == nullptr)
        return false;
    Input in(stream);
    for (std::wint_t c = in.Get(); c != kEnd; c = in.Get())
    {
        if (c == L'<')
        {
            std::wint_t next = in.Peek();
            // "<" starts a tag only before a letter, an underscore or a slash, so "1 < 2" stays
            // text, and so does a comment. The characters are added to what the string already
            // holds.
            if (IsASCIILetter(next) || next == L'_' || next == L'/')
            {
                in.Unget();
                break;
            }
        }
        text->push_back(wchar_t(c));
    }
    return true;
}

void IgnoreWhiteSpaceAndQuestionMarks(std::wistream* stream)
{
    if (stream == nullptr)
        return;
    Input in(stream);
    for (std::wint_t c = in.Peek(); IsXMLSpace(c) || c == L'?'; c = in.Peek())
        in.Get();
}
}
