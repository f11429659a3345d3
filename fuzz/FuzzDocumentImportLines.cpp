// Feeds bytes as another document file to the line scan of the data-set
// import, which finds the start tags of the data sets and calculated-column
// sources to take and the base-column tags.  The first byte chooses: bit 0
// the elements are read by their own readers (else the scan goes on right
// after each tag), bit 1 the scan is told to stop at an element (the one
// numbered by bits 4-7), bit 2 the rest is read through a file stream (else
// as UTF-8 from a string).  Nothing may crash, hang, leak or end the process;
// when nothing is read the scan must find every tag, end at the end of the
// stream and take the base column of the last line that names one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "fuzz/FuzzDriver.h"
#include "fuzz/FuzzScratchFolder.h"
#include "core/app/GApplicationBrain.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocumentImportScan.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{

// What the scan must find in a text when it reads nothing: the element tags,
// and the base column that the last line naming one gives.  A line is looked
// at after the last element tag in it, as the scan forgets what came before
// an element.  known is false when a line is longer than the scan keeps.
struct Expected
{
    size_t elements = 0;
    uint32_t baseColumnID = 0;
    bool known = true;
};

bool EndsWithAt(const cppstring& text, size_t begin, size_t end, const cppstring& tail)
{
    return end - begin >= tail.size() && text.compare(end - tail.size(), tail.size(), tail) == 0;
}

Expected Expect(const cppstring& text)
{
    const cppstring dataSetTag = MakeStartTagText(kTagDataSet);
    const cppstring calcSourceTag = MakeStartTagText(kTagCalcColumnSource2);
    const cppstring baseColumnTag = MakeStartTagText(kTagGraphPlotBaseColumnID);
    Expected expected;
    size_t lineStart = 0;
    while (lineStart <= text.size())
    {
        size_t lineEnd = text.find(L'\n', lineStart);
        if (lineEnd == cppstring::npos)
            lineEnd = text.size();
        size_t kept = lineStart;
        for (size_t i = lineStart; i < lineEnd; ++i)
            if (text[i] == L'>' &&
                (EndsWithAt(text, kept, i + 1, dataSetTag) || EndsWithAt(text, kept, i + 1, calcSourceTag)))
            {
                ++expected.elements;
                kept = i + 1;
            }
        if (lineEnd - kept > 4096)
            expected.known = false;
        const cppstring rest = text.substr(kept, lineEnd - kept);
        const size_t at = rest.rfind(baseColumnTag);
        if (at != cppstring::npos)
            expected.baseColumnID = uint32_t(ConvertStringToInt(rest.substr(at + baseColumnTag.size())));
        lineStart = lineEnd + 1;
    }
    return expected;
}

// Reads the element as the import does, then lets it go.
bool ReadElement(GApplicationBrain* brain, std::wistream* stream, GImportElement element)
{
    GFileIO reader(stream, 0, L"fuzz.cmbl");
    if (element == GImportElement::dataSet)
    {
        std::unique_ptr<GDataSet> dataSet(new GDataSet(brain->GetDataWorld()));
        dataSet->ReadFromFile(&reader);
        return !reader.HasReadError();
    }
    std::unique_ptr<GCalcColumnSource> source(new GCalcColumnSource(brain->GetSourceServer()));
    StSilentBroadcast silent(source.get());
    source->ReadFromFile(&reader);
    return !reader.HasReadError();
}

void Scan(GApplicationBrain* brain, std::wistream* stream, uint8_t mode, const cppstring* text)
{
    const bool readElements = (mode & 1) != 0;
    const bool stop = (mode & 2) != 0;
    const size_t stopAt = size_t(mode >> 4);
    size_t taken = 0;
    uint32_t baseColumnID = 0;
    ClearObjectIDRemap();
    {
        StSuspendMessageDelivery suspend;
        ScanDocumentForImport(stream, &baseColumnID, [&](GImportElement element) {
            const size_t index = taken++;
            if (stop && index == stopAt)
                return false;
            return !readElements || ReadElement(brain, stream, element);
        });
    }
    if (stop && taken > stopAt + 1)
        std::abort();
    if (text != nullptr && !readElements)
    {
        const Expected expected = Expect(*text);
        const bool stopped = stop && expected.elements > stopAt;
        if (taken != (stopped ? stopAt + 1 : expected.elements))
            std::abort();
        if (!stopped)
        {
            if (stream->rdbuf()->sgetc() != std::wstreambuf::traits_type::eof())
                std::abort();
            if (expected.known && baseColumnID != expected.baseColumnID)
                std::abort();
        }
    }
    ClearObjectIDRemap();
    DeleteAllPendingMessages();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = fuzz::Application("lines");
    if (size == 0)
        return 0;
    fuzz::TraceCapture traces;

    const uint8_t mode = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((mode & 4) != 0)
    {
        const std::string path = fuzz::ScratchFolderPath() + "other.cmbl";
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            GFileRef ref(ConvertUTF8ToWide(path), 0);
            ref.SetEncoding(kFileEncodingUTF8);
            if (ref.OSOpenFStream(std::ios_base::in, false))
            {
                Scan(brain, ref.GetStream(), mode, nullptr);
                ref.OSCloseFStream();
            }
            unlink(path.c_str());
        }
    }
    else
    {
        const cppstring text = ConvertUTF8ToWide(bytes);
        std::wistringstream in(text);
        Scan(brain, &in, mode, &text);
    }

    return 0;
}
