/*
 * Answers value requests for accessibility nodes by passing them to the object that a node names
 * through its provider ID, and collects the screen-reader texts of a page. The kind of value in
 * the node decides whether its own text, a provider's single value or one of its indexed values is
 * meant. Nothing is cached: the provider is looked up anew on each call.
 */
#include "core/pages/GXAccessible.h"

#include "core/pages/GAccNode.h"
#include "core/pages/GAccValueProviderMixin.h"
#include "core/foundation/GAssert.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdObject.h"
#include "core/pageobjects/GUIObject.h"

namespace
{
const char kXAccessibleFile[] = "GXAccessible";

// A cast across to the mixin: null when the lookup finds nothing or when the object found does not
// implement it.
GAccValueProviderMixin* ProviderOf(const GAccNode& node)
{
    return dynamic_cast<GAccValueProviderMixin*>(FindObjectByID(node.providerID));
}
}   // namespace

GAccValueProviderMixin::~GAccValueProviderMixin() = default;

cppstring GXAccessible::GetValue(const GAccNode& node)
{
    // Looked up for every kind but checked only where it is needed, so a node with its own text
    // may have no provider.
    GAccValueProviderMixin* provider = ProviderOf(node);
    switch (node.valueKind)
    {
    case kAccValueSingle:
        OSAssert(provider != nullptr, kXAccessibleFile, "GetValue", __LINE__);
        return provider != nullptr ? provider->GetValue() : cppstring();
    case kAccValueIndexed:
        OSAssert(provider != nullptr, kXAccessibleFile, "GetValue", __LINE__);
        return provider != nullptr ? provider->GetValue(node.valueIndex) : cppstring();
    case kAccValueOwnText: return node.valueText;
    default: return cppstring();
    }
}

bool GXAccessible::IsValueReadWritable(const GAccNode& node)
{
    if (node.valueKind != kAccValueSingle && node.valueKind != kAccValueIndexed)
        return false;
    GAccValueProviderMixin* provider = ProviderOf(node);
    OSAssert(provider != nullptr, kXAccessibleFile, "IsValueReadWritable", __LINE__);
    if (provider == nullptr)
        return false;
    // Index -1 asks about the single value, so a real index 0 stays distinct from it. SetValue
    // uses the same convention.
    return provider->IsValueReadWritable(node.valueKind == kAccValueSingle ? -1 : node.valueIndex);
}

void GXAccessible::SetValue(const GAccNode& node, const cppstring& text)
{
    if (node.valueKind != kAccValueSingle && node.valueKind != kAccValueIndexed)
        return;
    GAccValueProviderMixin* provider = ProviderOf(node);
    OSAssert(provider != nullptr, kXAccessibleFile, "SetValue", __LINE__);
    if (provider == nullptr)
        return;
    // The provider is asked for permission right before the write, with the same index that the
    // write uses.
    if (node.valueKind == kAccValueSingle)
    {
        if (provider->IsValueReadWritable(-1))
            provider->SetValue(text);
    }
    else if (provider->IsValueReadWritable(node.valueIndex))
        provider->SetValue(text, node.valueIndex);
}

// Appends without clearing, so the caller should pass empty lists. The selection list is optional.
void GetJAWSStrings(GPage* page, std::vector<cppstring>* strings, std::vector<bool>* selected)
{
    OSAssert(strings != nullptr, kXAccessibleFile, "GetJAWSStrings", __LINE__);
    if (page == nullptr || strings == nullptr)
        return;
    for (uint32_t id : GetChildIDVector(page))
    {
        auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id));
        OSAssert(object != nullptr, kXAccessibleFile, "GetJAWSStrings", __LINE__);
        // Skipping here leaves the object out of both lists, which keeps their positions matched.
        if (object == nullptr)
            continue;
        strings->push_back(object->GetJAWSString());
        if (selected != nullptr)
            selected->push_back(object->IsSelected());
    }
}
