// Feeds arbitrary bytes as a document file into a fresh document, as
// opening a file reads it (gzip-compressed when the first byte is odd, as
// FuzzDocumentRead does).  A document that opens is saved as File › Save
// writes it, read again into a fresh document and saved again: the second
// read must take the file whole, every text the document kept must come
// back as it was (but for NUL characters, which the file stream never
// writes), and the two saved files must be the same but for the time of
// the save.  Nothing may crash, end the process or leak.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <zlib.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "fuzz/FuzzDocumentFiles.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/DocumentTexts.h"

// The font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace
{
// The input, and the two saved files.
std::string TempPath(int which)
{
    static std::string base = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-fuzz-round-XXXXXX").string();
        int fd = mkstemp(&pattern[0]);
        if (fd >= 0)
            close(fd);
        return pattern;
    }();
    return base + "-" + std::to_string(which) + ".cmbl";
}

GApplicationBrain* Setup()
{
    static GApplicationBrain* brain = nullptr;
    if (brain != nullptr)
        return brain;
    TempPath(0);   // made before the exit handler that removes it
    std::atexit([] {
        for (int which = 0; which < 3; ++which)
            unlink(TempPath(which).c_str());
        const std::string base = TempPath(0);
        unlink(base.substr(0, base.size() - 7).c_str());
    });
    OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
    OSSetPreferencesHomeFolder(ConvertUTF8ToWide(fuzz::ScratchFolder("roundtrip")));
    brain = new GApplicationBrain();
    return brain;
}

// Reads the file as the open does; true when it opened as a document.
bool Read(GDocument* document, const std::string& path)
{
    fuzz::EmptyDocument(document);
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in, false))
        return false;
    document->ReadOpenedFile(ref, ref.GetFileName());
    ref.OSCloseFStream();
    const bool opened = document->ParseOK && document->BadTagName.empty() && document->GetPageCount() > 0;
    if (opened)
    {
        ApplyObjectIDRemap();
        document->EnsurePiParameter();
        document->MakeSensorChannelsUnique();
        document->SetCurrentPageIndex(0, false);
    }
    // What the read posted runs now, on what was read.
    DeliverAllPendingMessages();
    return opened;
}

// Saved as File › Save writes it; the file's text without the time of the
// save, or empty when it was not written.
cppstring Save(GDocument* document, const std::string& path)
{
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    if (!document->DoSaveCurrentFile(0, false, &target, name, true, true))
        return cppstring();
    cppstring text;
    if (!ReadFileIntoString(ConvertUTF8ToWide(path), text))
        return cppstring();
    const cppstring open = L"<ModifiedDateTime>", close = L"</ModifiedDateTime>";
    const size_t start = text.find(open);
    const size_t end = start == cppstring::npos ? start : text.find(close, start);
    if (end != cppstring::npos)
        text.erase(start + open.size(), end - start - open.size());
    return text;
}

// The file stream writes no byte for a NUL character (no text a person
// gives holds one): a text read again is compared without its NULs.
cppstring WithoutNUL(cppstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L'\0'), text.end());
    return text;
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The first line where the two texts differ, for the report.
std::string FirstDifference(const cppstring& a, const cppstring& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t line = a.rfind(L'\n', at == 0 ? 0 : at - 1);
    const size_t from = line == cppstring::npos ? 0 : line + 1;
    return PrintableText(a.substr(from, 160)) + "\n    then\n" + PrintableText(b.substr(from, 160));
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = Setup();
    GDocument* document = brain->GetDocument();
    fuzz::TraceCapture traces;

    const bool gzipSignature = size > 1 && data[0] == 0x1F && data[1] == 0x8B;
    const bool compress = size > 0 && (data[0] & 1) != 0 && !gzipSignature;
    if (fuzz::WriteDocumentInput(TempPath(0), data, size, compress) && Read(document, TempPath(0)))
    {
        const Texts read = DocumentTexts(brain, false);
        const cppstring first = Save(document, TempPath(1));
        if (first.empty())
            Fail("the document that was read was not saved");
        if (!Read(document, TempPath(1)))
            Fail("the saved document did not open" +
                 (document->BadTagName.empty() ? std::string() : ": it holds <" + ConvertWideToUTF8(document->BadTagName) + ">"));
        const Texts again = DocumentTexts(brain, false);
        for (const auto& entry : read)
        {
            const auto found = again.find(entry.first);
            if (found == again.end())
                Fail(entry.first + " went");
            if (found->second != WithoutNUL(entry.second))
                Fail(entry.first + ": " + PrintableText(entry.second) + "\n    came back as\n" +
                     PrintableText(found->second));
        }
        for (const auto& entry : again)
            if (read.count(entry.first) == 0)
                Fail(entry.first + " is new: " + PrintableText(entry.second));
        const cppstring second = Save(document, TempPath(2));
        if (second != first)
            Fail("the second save differs:\n" + FirstDifference(first, second));
    }
    fuzz::EmptyDocument(document);
    document->CreateFirstPage();
    DeliverAllPendingMessages();
    ClearPendingMessages();
    return 0;
}
