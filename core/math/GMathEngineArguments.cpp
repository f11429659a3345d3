// The argument checks the built-in families share.
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"

// Each check returns the object itself so that calls can be chained, and Report then turns the
// message of the first failed check into the evaluation error for fCode.
GArgumentChecks& GArgumentChecks::Column(const GTreeValue& value, int position)
{
    return Fail(value.scalar, L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", position);
}

GArgumentChecks& GArgumentChecks::Number(const GTreeValue& value, int position)
{
    return Fail(!value.scalar, L"IDSX_ARGUMENT_SHOULD_BE_REAL", position);
}

GArgumentChecks& GArgumentChecks::Fail(bool failed, const wchar_t* kindKey, int position)
{
    return FailWithOrdinal(failed, kindKey, GetOrdinalKey(position));
}

GArgumentChecks& GArgumentChecks::FailWithOrdinal(bool failed, const wchar_t* kindKey, const wchar_t* ordinalKey)
{
    // Once a message is held, later failures change nothing, so the order of the chained calls
    // decides which argument is named.
    if (failed && fMessage.empty())
        fMessage = FormatArgumentError(kindKey, ordinalKey);
    return *this;
}

bool GArgumentChecks::Report() const
{
    if (fMessage.empty())
        return true;
    SetEvaluationErrorForCode(fMessage, fCode);
    return false;
}
