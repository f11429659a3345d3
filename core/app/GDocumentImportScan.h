// The scan of another document file for the elements its import takes: the
// data sets and calculated-column sources, found by their start tags.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>

// The elements the scan hands over.
enum class GImportElement
{
    dataSet,
    calcColumnSource
};

// Reads the stream character by character to its end.  Right after each
// start tag of an element to take, take reads that element from the stream
// (the scan goes on after what it read); an answer of false (a damaged
// element) ends the scan.  At the end of every line the last base-column tag
// after the line's last element tag, when there is one, sets baseColumnID to
// the number after it; of a very long line only its last few thousand
// characters are searched.  Exceptions of take leave the scan.
void ScanDocumentForImport(std::wistream* stream, uint32_t* baseColumnID,
                           const std::function<bool(GImportElement)>& take);
