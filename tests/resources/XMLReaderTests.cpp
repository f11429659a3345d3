/*
 * Checks the XML reader from single tags up to whole documents, on good and on damaged input. Most
 * tests build a Document, which reads a text through GXMLUtils::ReadDocument and frees the
 * elements, and then compare names, attributes, text and children. The result flag and the element
 * list are separate outcomes: a failed read can still leave the elements that came before the
 * damage, and a successful one can have passed over input. Several tests therefore check both,
 * along with the trace.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/foundation/GTextUtils.h"
#include "core/objects/GXMLUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/resources/ResourcesTestSupport.h"

namespace
{
// One document read from a text; the elements are freed with it.
struct Document
{
    explicit Document(const cppstring& text)
    {
        std::wistringstream in(text);
        ok = GXMLUtils::ReadDocument(&in, &elements);
    }
    // Runs after a failed read too, which may have left elements in the list.
    ~Document() { DeleteXMLElements(elements); }
    // A copy would hold the same pointers and free them a second time.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const GXMLElement& At(size_t i) const { return *elements.at(i); }

    bool ok = false;
    std::vector<GXMLElement*> elements;
};

cppstring Attribute(const GXMLElement& element, const cppstring& name)
{
    // GetAttributeValue leaves the output alone when the attribute is missing, so this text tells
    // a missing attribute from an empty one.
    cppstring value = L"<missing>";
    element.GetAttributeValue(name, value);
    return value;
}

// An element and its descendants as name[attribute=value ...]{text}(children).
cppstring Describe(const GXMLElement& element)
{
    // Empty parts are left out, and a semicolon closes each element: a with a child b that has x=1
    // and the text t gives a(b[x=1]{t};);. The method calls itself for each child, so its depth
    // follows that of the tree.
    cppstring text = element.GetName();
    if (!element.GetAttributes().empty())
    {
        text += L"[";
        for (size_t i = 0; i < element.GetAttributes().size(); ++i)
            text += (i > 0 ? L" " : L"") + element.GetAttributes()[i].name + L"=" + element.GetAttributes()[i].value;
        text += L"]";
    }
    if (!element.GetValue().empty())
        text += L"{" + element.GetValue() + L"}";
    if (!element.GetChildren().empty())
    {
        text += L"(";
        for (const GXMLElement* child : element.GetChildren())
            text += Describe(*child);
        text += L")";
    }
    return text + L";";
}

std::vector<cppstring> ChildNames(const GXMLElement& element)
{
    std::vector<cppstring> names;
    for (const GXMLElement* child : element.GetChildren())
        names.push_back(child->GetName());
    return names;
}
}

TEST(XMLReader, DeclarationIsATopLevelElementBeforeTheRoot)
{
    Document doc(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\">\n  <child />\n</root>\n");
    ASSERT_TRUE(doc.ok);
    // The declaration keeps the question mark in its name and counts as an element, so the root is
    // at index 1. The question mark that closes it adds no attribute.
    ASSERT_EQ(doc.elements.size(), 2u);
    const GXMLElement& declaration = doc.At(0);
    EXPECT_EQ(declaration.GetName(), L"?xml");
    ASSERT_EQ(declaration.GetAttributes().size(), 2u);
    EXPECT_EQ(Attribute(declaration, L"version"), L"1.0");
    EXPECT_EQ(Attribute(declaration, L"encoding"), L"UTF-8");
    EXPECT_TRUE(declaration.GetChildren().empty());
    const GXMLElement& root = doc.At(1);
    EXPECT_EQ(root.GetName(), L"root");
    EXPECT_EQ(Attribute(root, L"a"), L"1");
    EXPECT_EQ(ChildNames(root), std::vector<cppstring>{L"child"});
}

TEST(XMLReader, CommentsArePassedOverBeforeStartTagsAndEndTags)
{
    TraceCapture traces;
    Document doc(L"<!-- top --><!-- two -->\n<a><!-- first --><b x=\"1\"><!-- inside b --></b>"
                 L"<!-- before c --><c /><!-- one --> <!-- two --></a><d />");
    ASSERT_TRUE(doc.ok) << traces.Text();
    // Two elements at top level are accepted: the reader does not insist on a single root.
    ASSERT_EQ(doc.elements.size(), 2u);
    const GXMLElement& a = doc.At(0);
    EXPECT_EQ(a.GetName(), L"a");
    EXPECT_EQ(ChildNames(a), (std::vector<cppstring>{L"b", L"c"}));
    EXPECT_TRUE(a.GetChildren()[0]->GetChildren().empty());
    EXPECT_EQ(doc.At(1).GetName(), L"d");
}

TEST(XMLReader, CommentAfterTheLastElementFailsTheDocument)
{
    TraceCapture traces;
    Document doc(L"<a />\n<!-- trailing -->\n");
    // More than blanks follows the element, so the reader looks for another tag, finds none behind
    // the comment and fails. The element a was already in the list and stays there.
    EXPECT_FALSE(doc.ok);
    ASSERT_EQ(doc.elements.size(), 1u);
    EXPECT_NE(traces.Text().find(L"ReadTag() failed!"), cppstring::npos);
}

TEST(XMLReader, EmptyElementNames)
{
    Document doc(L"<r><a/><b /><c x=\"1\"/></r>");
    ASSERT_TRUE(doc.ok);
    // The slash of "<a/>" ends the element, not its name.
    EXPECT_EQ(ChildNames(doc.At(0)), (std::vector<cppstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(Attribute(*doc.At(0).GetChildren()[2], L"x"), L"1");
}

TEST(XMLReader, ValuesOutsideDoubleQuotesAreNotValues)
{
    Document doc(L"<a x=5 y=\"2\"/>");
    ASSERT_TRUE(doc.ok);
    const std::vector<GXMLAttribute>& attributes = doc.At(0).GetAttributes();
    // No quote follows x=, so x gets an empty value. The 5 then becomes the name of the next
    // attribute and takes the quoted "2", and y is lost.
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].name, L"x");
    EXPECT_EQ(attributes[0].value, L"");
    EXPECT_EQ(attributes[1].name, L"5");
    EXPECT_EQ(attributes[1].value, L"2");
}

TEST(XMLReader, QuotesInsideValues)
{
    // A ">" inside quotes does not end the tag; an escaped quote does not end the value.
    Document doc(L"<a x=\"say \\\"hi\\\" > there\" y=\"2\"></a>");
    ASSERT_TRUE(doc.ok);
    EXPECT_EQ(Attribute(doc.At(0), L"x"), L"say \\\"hi\\\" > there");
    EXPECT_EQ(Attribute(doc.At(0), L"y"), L"2");
}

TEST(XMLReader, CharacterReferencesInAttributesOnly)
{
    Document doc(L"<a v=\"&#65;&#x42;C &amp;\">  A &lt; B  </a>");
    ASSERT_TRUE(doc.ok);
    // Code 65 is A and hexadecimal 42 is B, while the C is written as it is. The named reference
    // stays undecoded.
    EXPECT_EQ(Attribute(doc.At(0), L"v"), L"ABC &amp;");
    // Leading blanks passed over, trailing ones kept, nothing decoded.
    EXPECT_EQ(doc.At(0).GetValue(), L"A &lt; B  ");
}

TEST(XMLReader, ElementText)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* value;
        std::vector<cppstring> children;
    };
    // Inside text, a < before a blank is part of the text, while before b or _b it ends the text
    // and starts a child. A comment is passed over before the text begins but becomes part of it
    // afterwards. Line breaks inside and at the end are kept.
    const Case cases[] = {
        {L"<a>1 < 2</a>", L"1 < 2", {}},
        {L"<a>x<b /></a>", L"x", {L"b"}},
        {L"<a>x<_b /></a>", L"x", {L"_b"}},
        {L"<a>\n  line one\n  line two\n</a>", L"line one\n  line two\n", {}},
        {L"<a>text <!-- note --> more</a>", L"text <!-- note --> more", {}},
        {L"<a><!-- note --><b /></a>", L"", {L"b"}},
        {L"<a>caf\u00e9 \u00b0C</a>", L"caf\u00e9 \u00b0C", {}},
    };
    for (const Case& c : cases)
    {
        Document doc(c.text);
        ASSERT_TRUE(doc.ok) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(doc.At(0).GetValue(), c.value) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(ChildNames(doc.At(0)), c.children) << ConvertWideToUTF8(c.text);
    }
}

TEST(XMLReader, TextAfterAChildEndsTheElement)
{
    TraceCapture traces;
    Document doc(L"<r><a><b />tail</a>\n<c /></r>");
    ASSERT_TRUE(doc.ok);
    const GXMLElement& r = doc.At(0);
    // The failed read consumed "tail</a>"; a ends there and c is read into r.
    ASSERT_EQ(ChildNames(r), (std::vector<cppstring>{L"a", L"c"}));
    EXPECT_EQ(ChildNames(*r.GetChildren()[0]), std::vector<cppstring>{L"b"});
    EXPECT_TRUE(r.GetChildren()[0]->GetValue().empty());
    EXPECT_NE(traces.Text().find(L"ReadTag() failed!  Next string:"), cppstring::npos);
    EXPECT_NE(traces.Text().find(L"tail</a>"), cppstring::npos);
}

TEST(XMLReader, InputEndingInsideAnElementIsAccepted)
{
    TraceCapture traces;
    Document doc(L"<a><b x=\"1\">text");
    // Both end tags are missing, yet the document counts as read and keeps b with its text. The
    // trace is what tells this from a complete file.
    ASSERT_TRUE(doc.ok);
    ASSERT_EQ(ChildNames(doc.At(0)), std::vector<cppstring>{L"b"});
    EXPECT_EQ(doc.At(0).GetChildren()[0]->GetValue(), L"text");
    EXPECT_NE(traces.Text().find(L"end of file detected"), cppstring::npos);
    EXPECT_NE(traces.Text().find(L"ReadTag() failed!  Next string:"), cppstring::npos);
}

TEST(XMLReader, DocumentsThatAreNotXML)
{
    TraceCapture traces;
    // In none of these does a complete start tag come first, so no element is made.
    const wchar_t* texts[] = {L"", L"   \n\t ", L"hello <a/>", L"</a>", L"<a x=\"", L"<", L"<!-- open"};
    for (const wchar_t* text : texts)
    {
        Document doc(text);
        EXPECT_FALSE(doc.ok) << ConvertWideToUTF8(text);
        EXPECT_TRUE(doc.elements.empty()) << ConvertWideToUTF8(text);
    }
}

TEST(XMLReader, MismatchedEndTagLeavesAnIncompleteTree)
{
    TraceCapture traces;
    Document doc(L"<r><a><b></c></b></a><z/></r>");
    // At(0) would throw on an empty list. The result flag is not checked here, just that the
    // outermost element survives.
    ASSERT_FALSE(doc.elements.empty());
    EXPECT_EQ(doc.At(0).GetName(), L"r");
}

TEST(XMLReader, ListIsEmptiedBeforeReading)
{
    std::vector<GXMLElement*> elements;
    std::wistringstream first(L"<a /><b />");
    ASSERT_TRUE(GXMLUtils::ReadDocument(&first, &elements));
    ASSERT_EQ(elements.size(), 2u);
    std::wistringstream second(L"<c />");
    // The list goes in with the pointers of the first reading still in it, and afterwards holds c
    // alone, not three elements.
    ASSERT_TRUE(GXMLUtils::ReadDocument(&second, &elements));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->GetName(), L"c");
    // No Document holds these elements, so they are freed by hand.
    DeleteXMLElements(elements);
}

TEST(XMLReader, ReadTagPassesOverCommentsAndKeepsDeclarations)
{
    std::wistringstream in(L"  <!-- a --> <!--b--><x y=\"1\"> <?pi v?> <!DOCTYPE d ->");
    cppstring tag;
    // The calls share one stream, so each goes on where the last one stopped. The tag comes back
    // without its angle brackets.
    ASSERT_TRUE(GXMLUtils::ReadTag(&in, &tag));
    EXPECT_EQ(tag, L"x y=\"1\"");
    ASSERT_TRUE(GXMLUtils::ReadTag(&in, &tag));
    EXPECT_EQ(tag, L"?pi v?");
    ASSERT_TRUE(GXMLUtils::ReadTag(&in, &tag));
    EXPECT_EQ(tag, L"!DOCTYPE d -");
    TraceCapture traces;
    // At the end of the input the call fails and clears the tag, so no earlier text is left in it.
    EXPECT_FALSE(GXMLUtils::ReadTag(&in, &tag));
    EXPECT_TRUE(tag.empty());
}

// The call can move the stream whether or not it matches. A match takes out the whole end tag,
// including blanks before it and before its closing bracket. Another name is consumed as well, but
// its > stays, which is where the > at the start of some traces further down comes from.
TEST(XMLReader, PeekForClosingTag)
{
    std::wistringstream matching(L"  </a >rest");
    EXPECT_TRUE(GXMLUtils::PeekForClosingTag(&matching, L"a"));
    EXPECT_EQ(matching.get(), L'r');

    std::wistringstream start(L"<b>");
    EXPECT_FALSE(GXMLUtils::PeekForClosingTag(&start, L"a"));
    EXPECT_EQ(start.get(), L'<');   // put back

    std::wistringstream other(L"</b>");
    EXPECT_FALSE(GXMLUtils::PeekForClosingTag(&other, L"a"));
    EXPECT_EQ(other.get(), L'>');   // left behind the name
}

TEST(XMLReader, IntegerAttributesAreDecimalUnlessHex)
{
    Document doc(L"<a oct=\"010\" eight=\"08\" hex=\"0x10\" HEX=\"0X1f\" neg=\"-0x10\" dec=\"-42\" sp=\"  7\" "
                 L"tail=\"12abc\" word=\"true\" one=\"1\" empty=\"\" big=\"99999999999\" real=\"2.5e3\" />");
    ASSERT_TRUE(doc.ok);
    const GXMLElement& a = doc.At(0);
    struct Case
    {
        const wchar_t* name;
        int32_t value;
    };
    // Leading zeros do not mean octal: "010" is 10 and "08" is 8. A 0x or 0X prefix means
    // hexadecimal, also after a minus sign, so "-0x10" is -16. Conversion stops at the first
    // character that does not fit, so "12abc" gives 12 and "true" gives 0, and 99999999999 is held
    // at the largest 32-bit value.
    const Case cases[] = {{L"oct", 10},  {L"eight", 8}, {L"hex", 16},   {L"HEX", 31},
                          {L"neg", -16}, {L"dec", -42}, {L"sp", 7},     {L"tail", 12},
                          {L"word", 0},  {L"one", 1},   {L"empty", 0},  {L"big", INT32_MAX}};
    for (const Case& c : cases)
    {
        int32_t value = -999;
        EXPECT_TRUE(a.GetAttributeIntValue(c.name, value)) << ConvertWideToUTF8(c.name);
        EXPECT_EQ(value, c.value) << ConvertWideToUTF8(c.name);
    }
    // Each of the four calls must turn the flag over, so one that changed nothing would fail. The
    // text is converted as a number and compared with zero, which is why the word "true" gives
    // false.
    bool flag = true;
    EXPECT_TRUE(a.GetAttributeBoolValue(L"word", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(a.GetAttributeBoolValue(L"one", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(a.GetAttributeBoolValue(L"empty", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(a.GetAttributeBoolValue(L"oct", flag));
    EXPECT_TRUE(flag);
    double real = -1;
    EXPECT_TRUE(a.GetAttributeRealValue(L"real", real));
    EXPECT_EQ(real, 2500.0);
    EXPECT_TRUE(a.GetAttributeRealValue(L"empty", real));
    EXPECT_EQ(real, 0.0);

    // A missing attribute leaves the output alone.
    int32_t number = 77;
    bool truth = true;
    double other = 1.5;
    cppstring text = L"kept";
    EXPECT_FALSE(a.GetAttributeIntValue(L"none", number));
    EXPECT_FALSE(a.GetAttributeBoolValue(L"none", truth));
    EXPECT_FALSE(a.GetAttributeRealValue(L"none", other));
    EXPECT_FALSE(a.GetAttributeValue(L"Oct", text));   // case counts
    EXPECT_EQ(number, 77);
    EXPECT_TRUE(truth);
    EXPECT_EQ(other, 1.5);
    EXPECT_EQ(text, L"kept");
}

TEST(XMLReader, ElementValuesConvertLikeAttributes)
{
    GXMLElement e;
    EXPECT_EQ(e.GetIntValue(), 0);
    EXPECT_EQ(e.GetRealValue(), 0.0);
    EXPECT_FALSE(e.GetBoolValue());
    e.SetValue(L"08");
    EXPECT_EQ(e.GetIntValue(), 8);
    e.SetValue(L"0x1A");
    EXPECT_EQ(e.GetIntValue(), 26);
    EXPECT_TRUE(e.GetBoolValue());
    e.SetValue(true);
    EXPECT_EQ(e.GetValue(), L"1");
    e.SetValue(false);
    EXPECT_EQ(e.GetValue(), L"0");
    e.SetValue(int32_t(-12));
    EXPECT_EQ(e.GetValue(), L"-12");
    // Six significant digits are kept, so 3.14159265 comes back as 3.14159. A value that needs
    // more digits does not survive being stored.
    e.SetValue(3.14159265);
    EXPECT_EQ(e.GetValue(), L"3.14159");
    EXPECT_DOUBLE_EQ(e.GetRealValue(), 3.14159);
}

TEST(XMLReader, FirstOfDuplicateAttributesAndSetters)
{
    Document doc(L"<a k=\"first\" k=\"second\"/>");
    ASSERT_TRUE(doc.ok);
    EXPECT_EQ(Attribute(doc.At(0), L"k"), L"first");

    GXMLElement e;
    e.SetAttributeValue(L"k", L"1");
    e.SetAttributeValue(L"n", int32_t(5));
    e.SetAttributeValue(L"k", L"2");
    e.SetAttributeValue(L"b", true);
    e.SetAttributeValue(L"d", 0.5);
    // Five calls leave four attributes, because the second call for k replaces its value.
    ASSERT_EQ(e.GetAttributes().size(), 4u);
    EXPECT_EQ(Attribute(e, L"k"), L"2");
    EXPECT_EQ(Attribute(e, L"n"), L"5");
    EXPECT_EQ(Attribute(e, L"b"), L"1");
    EXPECT_EQ(Attribute(e, L"d"), L"0.5");
}

TEST(XMLReader, FindChildByNameAndIndex)
{
    Document doc(L"<r><x i=\"0\"/><y/><x i=\"1\"/></r>");
    ASSERT_TRUE(doc.ok);
    const GXMLElement& r = doc.At(0);
    ASSERT_NE(r.FindChild(L"x"), nullptr);
    EXPECT_EQ(Attribute(*r.FindChild(L"x"), L"i"), L"0");
    // The index counts the children of that name alone: the second x is index 1 although y stands
    // between them, and index 2 gives null.
    ASSERT_NE(r.FindChild(L"x", 1), nullptr);
    EXPECT_EQ(Attribute(*r.FindChild(L"x", 1), L"i"), L"1");
    EXPECT_EQ(r.FindChild(L"x", 2), nullptr);
    EXPECT_EQ(r.FindChild(L"X"), nullptr);

    GXMLElement parent;
    // Null is ignored, so the single child counted below is the real one.
    parent.AppendChild(nullptr);
    parent.AppendChild(new GXMLElement);
    EXPECT_EQ(parent.GetChildren().size(), 1u);
}

// --- Damaged files -------------------------------------------------------------

TEST(XMLReaderDamage, DeepNestingIsAnErrorNotACrash)
{
    TraceCapture traces;
    cppstring text;
    // The depth has to be refused by count, since following 100000 levels by nested calls could
    // use up the stack.
    for (int i = 0; i < 100000; ++i)
        text += L"<a>";
    Document doc(text);
    EXPECT_FALSE(doc.ok);
    EXPECT_NE(traces.Text().find(L"nested too deeply"), cppstring::npos);

    // Nesting within the limit reads.
    cppstring fine;
    // Exactly the limit is still accepted, so the check refuses the first level beyond it.
    for (int i = 0; i < kMaxXMLNestingDepth; ++i)
        fine += L"<a>";
    for (int i = 0; i < kMaxXMLNestingDepth; ++i)
        fine += L"</a>";
    Document ok(fine);
    EXPECT_TRUE(ok.ok);
}

TEST(XMLReaderDamage, OversizedPiecesAreErrors)
{
    TraceCapture traces;
    {
        // Each block exceeds a limit. Here the quoted value alone is longer than a whole tag may
        // be.
        Document doc(L"<a x=\"" + cppstring(kMaxXMLTagLength + 10, L'v') + L"\"/>");
        EXPECT_FALSE(doc.ok);
    }
    {
        // One character over the limit for a value. The piece sits in a child, so this also shows
        // that the error fails the whole document and does not merely end the parent.
        Document doc(L"<r><a x=\"" + cppstring(kMaxXMLAttributeValueLength + 1, L'v') + L"\"/></r>");
        EXPECT_FALSE(doc.ok);
    }
    {
        cppstring references;
        // Running up to and including the limit gives one reference too many; the attribute loop
        // below counts the same way.
        for (size_t i = 0; i <= kMaxXMLReferencesPerValue; ++i)
            references += L"&#65;";
        Document doc(L"<r><a v=\"" + references + L"\"/></r>");
        EXPECT_FALSE(doc.ok);
    }
    {
        cppstring many = L"<a";
        for (size_t i = 0; i <= kMaxXMLAttributeCount; ++i)
            many += L" k=\"\"";
        Document doc(many + L"/>");
        EXPECT_FALSE(doc.ok);
    }
}

// Damaged input ends the reading with what a person's file then gives:
// whether the document reads, the elements read before the damage (as
// name[attribute=value]{text}(children)), and the trace of the failure.
TEST(XMLReaderDamage, GarbageEndsWithTheElementsReadBeforeItAndTheFailureTraced)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        const wchar_t* tree;
        const wchar_t* trace;   // a part of the trace, or empty for none
    };
    // In the first case c meets the end tag of a: the name is consumed, the > stays, and reading
    // the next tag from there fails, so the rest is traced while a, b and c all end. An attribute
    // without a name shows as =1 in the tree, so [=1 =2 "3"/=] means two nameless attributes and a
    // third named "3"/ with an empty value.
    const Case cases[] = {
        // End tags out of order: each element ends where its own end tag is
        // missing; the rest of the input is passed over as the next word.
        {L"<a><b><c></a></b></c>", true, L"a(b(c;););", L" : ></b></c>\n"},
        // A child named "<<" holding ">>"; the end tag of a, read in its
        // place, leaves a ">" behind.
        {L"<a x=\"1\" x2=\"\\\"\\\"\"><<<>>></a>", true, L"a[x=1 x2=\\\"\\\"](<<{>>};);", L" : >\n"},
        {L"<<<<<<<<", false, L"", L"ReadTag() failed!  Next string:\n"},
        // Characters that are not printable are no text.
        {L"<a>\x01\x02\x03</a>", true, L"a;", L""},
        // End tags of no element fail the document after what came before.
        {L"<a></a></a></a>", false, L"a;", L""},
        {L"</></></>", false, L"", L""},
        {L"<?xml?><?xml?><?xml", false, L"?xml?;?xml?;", L"ReadTag() failed!  Next string:\n"},
        {L"<a><!-- --></b><!-- --></a>", false, L"a;", L"Unexpected end tag: b\n"},
        {L"<a =\"1\" = \"2\" \"3\"/>", true, L"a[=1 =2 \"3\"/=];", L""},
        {L"<a><b/>x<c/>y<d/>z</a>", true, L"a(b;);", L" : x<c/>y<d/>z</a>\n"},
        // Malformed character references stay as written.
        {L"<a>&#;&#x;&#99999999;</a>", true, L"a{&#;&#x;&#99999999;};", L""},
        {L"<a v=\"&#&#&#&#&#&#;\"/>", true, L"a[v=&#&#&#&#&#&#;];", L"Unknown char-escape code:\n"},
        // An end tag inside a value, noncharacters in the text.
        {L"<a v=\"</a>\">x\uFFFE\uFFFFy</a>", true, L"a[v=</a>]{x\uFFFE\uFFFFy};", L""},
        // Input that ends inside an element keeps what was read.
        {L"<r><a x=\"1\"/><b>", true, L"r(a[x=1];b;);", L"end of file detected\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.text));
        // A new capture for each case, so traces of earlier cases cannot match.
        TraceCapture traces;
        // Filled in the inner block, because the elements are freed when doc leaves it.
        cppstring tree;
        bool ok = false;
        {
            Document doc(c.text);
            ok = doc.ok;
            for (const GXMLElement* element : doc.elements)
                tree += Describe(*element);
        }
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(ConvertWideToUTF8(tree), ConvertWideToUTF8(c.tree));
        const cppstring traced = traces.Text();
        // An empty entry needs its own comparison: searching for an empty string succeeds in any
        // trace and would hide an unexpected message.
        if (*c.trace == 0)
            EXPECT_EQ(ConvertWideToUTF8(traced), "");
        else
            EXPECT_NE(traced.find(c.trace), cppstring::npos) << ConvertWideToUTF8(traced);
    }
}

TEST_F(ResourcesTest, MissingXMLStreamEndsTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    std::vector<GXMLElement*> elements;
    // ReadDocument treats a missing stream as fatal, seen here as a ProcessExit exception. The
    // three calls below get null or empty input too and simply return false.
    EXPECT_THROW(GXMLUtils::ReadDocument(nullptr, &elements), ProcessExit);
    EXPECT_FALSE(GXMLUtils::ReadElement(nullptr, nullptr));
    cppstring name;
    std::vector<GXMLAttribute> attributes;
    bool empty = false;
    EXPECT_FALSE(GXMLUtils::ParseTag(L"", &name, &attributes, &empty));
    EXPECT_FALSE(GXMLUtils::HasTextBeforeNextTag(nullptr));
}
