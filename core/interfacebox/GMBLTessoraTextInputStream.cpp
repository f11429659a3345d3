/*
 * Takes one brace record at a time from the front of the unread text, leaving the parsing to the
 * shared block functions and moving the start of the data past what was used.
 */
#include "core/interfacebox/GMBLTessoraTextInputStream.h"

#include "core/foundation/GTrace.h"
#include "core/interfacebox/GTessoraCommon.h"

int32_t GMBLTessoraTextInputStream::ProcessNextRecord(std::vector<double>* values)
{
    values->clear();
    if (GetBlockCount() == 0)
        return 0;
    const char* text = GetUnreadText();
    const char* end = ParseFullBlock(text, values);
    if (values->empty())
    {
        const char* front = text;
        while (*front == ' ' || *front == '\t' || *front == '\r' || *front == '\n' || *front == '\v' || *front == '\f')
            ++front;
        if (*front == '{')
        {
            // The record at the front gives no value: go past its "}".
            Trace(L"Skipping a reply record that holds no values", "GMBLTessoraTextInputStream", "ProcessNextRecord",
                  __LINE__);
            end = FindFullBlockEnd(text);
            if (end == nullptr)
            {
                Reset();
                return 0;
            }
        }
    }
    // When nothing was parsed, end is still the start of the text. For "ab {1}" this call
    // therefore returns 0 and moves to the "{", and the next call returns the 1.
    const char* next = FindStartOfBlock(end);
    if (next != nullptr)
        SetStartOfDataPointer(next, 1);
    else
        Reset();
    return int32_t(values->size());
}

int32_t GMBLTessoraTextInputStream::CountBlocks() { return CountFullBlocksAvailable(GetUnreadText()); }
