/*
 * Saves the application's current document through its own save call, then reads the written file
 * back from disk. With no document, or when the save fails, it adds a test failure and returns an
 * empty string before any file is read.
 */
#include "tests/support/SavedDocumentSupport.h"

#include <gtest/gtest.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileRef.h"
#include "tests/support/KelmoraTestSupport.h"

std::string SavedDocumentBytes(const std::string& path)
{
    GDocument* document = GetAppBrain() != nullptr ? GetAppBrain()->GetDocument() : nullptr;
    if (document == nullptr)
    {
        ADD_FAILURE() << "no document to save";
        return std::string();
    }
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring displayName;
    if (!document->DoSaveCurrentFile(0, false, &target, displayName, true, true))
    {
        ADD_FAILURE() << "the document was not saved to " << path;
        return std::string();
    }
    std::string bytes = ReadFileBytes(path);
    // The minute of the save is no change of the document's.
    const std::string open = "<ModifiedDateTime>", close = "</ModifiedDateTime>";
    const size_t start = bytes.find(open);
    // Without an opening tag, end becomes npos too and the bytes stay whole. Both tags remain: an
    // element holding 12:30 loses just those five characters.
    const size_t end = start == std::string::npos ? start : bytes.find(close, start);
    if (end != std::string::npos)
        bytes.erase(start + open.size(), end - start - open.size());
    return bytes;
}
