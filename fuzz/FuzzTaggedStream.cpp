// Feeds arbitrary bytes as a document to the tagged-stream reader and a small
// tree of stored objects: from a wide string (UTF-8 decoded) and through the
// file stream over a temporary file.  Nothing may crash or end the process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GColor.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileIOObject.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// Bounds the recursion between ProcessTag and ReadFromFile, and so the depth WriteToXMBLStream and
// the destructors recurse to. The root has depth 0, so the deepest child has depth 48.
constexpr int kMaxDepth = 48;

// A generic tree node: text values go into one list, nested objects into another, and both are
// written back after the read.
class Node : public GFileIOObject
{
public:
    explicit Node(int depth) : fDepth(depth) {}

    bool ProcessTag(GFileIO* reader, int tag) override
    {
        // Set before the switch so that a refused tag is recorded too; ReadAll looks here for
        // kTagEndOfStream, which falls to the default case.
        lastTag = tag;
        switch (tag)
        {
        case kTagDocument:
        case kTagDataSet:
        case kTagDataColumn:
        case kTagPage:
        case kTagFont:
            if (fDepth >= kMaxDepth)
                return false;
            fChildren.push_back(std::make_unique<Node>(fDepth + 1));
            // Set before the child reads, since fTag otherwise stays kTagDocument and the child
            // would be written back under that tag.
            fChildren.back()->fTag = tag;
            fChildren.back()->ReadFromFile(reader);
            return true;
        case kTagDataObjectColor:
        case kTagColor:
            // The text goes to a color and back, so the value kept is the converter's own text,
            // not the input's.
            fColor = ColorFromText(reader->GetTagContent(tag));
            fValues.emplace_back(tag, ColorToText(fColor));
            return true;
        case kTagcharset:
            // Takes effect in the middle of the read; nothing is stored, so the charset is not
            // written back.
            reader->SetStreamEncodingFromText(reader->GetTagContent(tag));
            return true;
        case kTagID:
        case kTagDataSetName:
        case kTagTextText:
        case kTagColumnCells:
            fValues.emplace_back(tag, reader->GetTagContent(tag));
            return true;
        case kTagEndTag:
            return true;
        default:
            return false;
        }
    }

    // Values come before children, so the order in which the input mixed them is not kept.
    void WriteToXMBLStream(std::wostream* stream) override
    {
        WriteStartTag(stream, fTag, true);
        for (const auto& value : fValues)
        {
            WriteStartTag(stream, value.first, false);
            *stream << value.second;
            WriteEndTag(stream, value.first, false);
        }
        for (const auto& child : fChildren)
            child->WriteToXMBLStream(stream);
        WriteEndTag(stream, fTag, true);
    }

    int lastTag = 0;

private:
    int fDepth;
    int fTag = kTagDocument;
    GColor fColor;
    std::vector<std::pair<int, cppstring>> fValues;
    std::vector<std::unique_ptr<Node>> fChildren;
};

std::string TempPath()
{
    // Runs once per process; mkstemp creates the file and fills in the name in place, and only the
    // name is needed afterwards.
    static std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-fuzz-XXXXXX").string();
        int fd = mkstemp(&pattern[0]);
        if (fd >= 0)
            close(fd);
        return pattern;
    }();
    return path;
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TempPath();   // made before the exit handler that removes it
    // Exit handlers run in reverse order, so with the path built first, its string is still alive
    // when this one unlinks the file.
    std::atexit([] { unlink(TempPath().c_str()); });
    OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
    static GApplicationBrain* brain = new GApplicationBrain();
    (void)brain;
}

// Reads the whole stream with one reader, top-level object after object.
void ReadAll(std::wistream* stream, uint32_t length, bool lowLimits)
{
    GFileIO reader(stream, length, L"fuzz.cmbl");
    if (lowLimits)
        reader.SetLimits(512, 24);
    // One root serves every round, so values and children of successive top-level objects pile up
    // in it and are written together.
    Node root(0);
    // Each round takes at least one character or ends at the end.
    for (int round = 0; round < 100000; ++round)
    {
        root.ReadFromFile(&reader);
        if (root.lastTag == kTagEndOfStream)
            break;
    }
    std::wostringstream out;
    root.WriteToXMBLStream(&out);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    fuzz::TraceCapture traces;

    // The byte that picks the limits also stays in the document: a leading '<' (0x3C, even) gives
    // the normal limits, a leading 0xEF the low ones.
    const bool lowLimits = size > 0 && (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::wistringstream in(ConvertUTF8ToWide(bytes));
        ReadAll(&in, uint32_t(size) * 16, lowLimits);
    }

    const std::string path = TempPath();
    // Mode "wb" truncates, so nothing of a longer earlier input remains.
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        // The undecoded bytes are written, leaving the decoding to the file stream.
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        if (ref.OSOpenFStream(std::ios_base::in, false))
        {
            ReadAll(ref.GetStream(), 0, lowLimits);
            ref.OSCloseFStream();
        }
    }

    return 0;
}
