// Feeds arbitrary bytes (UTF-8 decoded) to the XML reader of the support
// files and walks the tree it builds.  Nothing may crash, hang or end the
// process, and every document must free cleanly.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GXMLUtils.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// Touches every part of every element, as the callers' walks do.
size_t Walk(const GXMLElement& element, int depth)
{
    size_t count = 1;
    int32_t number = 0;
    double real = 0;
    bool flag = false;
    cppstring text;
    for (const GXMLAttribute& attribute : element.GetAttributes())
    {
        element.GetAttributeValue(attribute.name, text);
        element.GetAttributeIntValue(attribute.name, number);
        element.GetAttributeRealValue(attribute.name, real);
        element.GetAttributeBoolValue(attribute.name, flag);
    }
    (void)element.GetIntValue();
    (void)element.GetRealValue();
    (void)element.GetBoolValue();
    for (const GXMLElement* child : element.GetChildren())
    {
        if (element.FindChild(child->GetName(), 1) == child)
            ++count;
        count += Walk(*child, depth + 1);
    }
    return count;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TraceCapture traces;

    const cppstring text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<GXMLElement*> elements;
    {
        std::wistringstream in(text);
        GXMLUtils::ReadDocument(&in, &elements);
        for (const GXMLElement* element : elements)
            Walk(*element, 0);
    }
    // The list is reused: its elements are freed by the next reading.
    {
        std::wistringstream in(text);
        GXMLUtils::ReadDocument(&in, &elements);
    }
    DeleteXMLElements(elements);

    // The pieces on their own, tag after tag.
    {
        std::wistringstream in(text);
        cppstring tag;
        for (int round = 0; round < 1000 && GXMLUtils::ReadTag(&in, &tag); ++round)
        {
            cppstring name;
            std::vector<GXMLAttribute> attributes;
            bool isEmpty = false;
            GXMLUtils::ParseTag(tag, &name, &attributes, &isEmpty);
            if (GXMLUtils::HasTextBeforeNextTag(&in))
            {
                cppstring value;
                GXMLUtils::ReadText(&in, &value);
            }
            GXMLUtils::PeekForClosingTag(&in, name);
            GXMLUtils::IgnoreWhiteSpaceAndQuestionMarks(&in);
        }
    }

    return 0;
}
