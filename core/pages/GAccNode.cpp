/*
 * Copies, compares and hashes accessibility nodes; equality and hash read the same six fields, the
 * four bounds, provider and index, so equal nodes hash alike, while text differences affect
 * neither.
 */
#include "core/pages/GAccNode.h"

GAccNode::~GAccNode() = default;

GAccNode* GAccNode::Clone() const
{
    auto* node = new GAccNode;
    node->valueIndex = valueIndex;
    node->text2 = text2;
    node->valueText = valueText;
    node->providerID = providerID;
    node->text4 = text4;
    node->valueKind = valueKind;
    node->bounds = bounds;
    node->number1 = number1;
    node->number2 = number2;
    for (int i = 0; i < 4; ++i)
        node->flags[i] = flags[i];
    return node;
}

bool GAccNode::operator==(const GAccNode& other) const
{
    return bounds.top == other.bounds.top && bounds.left == other.bounds.left &&
           bounds.bottom == other.bounds.bottom && bounds.right == other.bounds.right &&
           providerID == other.providerID && valueIndex == other.valueIndex;
}

uint32_t GAccNode::Hash() const
{
    const uint32_t provider = uint32_t(16u * providerID);
    // The default index -1 wraps to 4294967264 here, so it adds a large positive amount instead of
    // -32.
    const uint32_t index = uint32_t(32u * uint32_t(valueIndex));
    // A NaN bound makes the sum NaN, which fails the negated range test below and hashes to 0.
    const long double sum = 2.0L * bounds.top + bounds.left + 4.0L * bounds.right + 8.0L * bounds.bottom +
                            (long double)provider + (long double)index;
    // Out of the 64-bit range the truncation has no meaning: 0.
    if (!(sum > -9.2e18L && sum < 9.2e18L))
        return 0;
    return uint32_t(uint64_t(int64_t(sum)));
}
