// Feeds arbitrary bytes as a document file into a fresh document, the way
// opening a file reads it: as they are, or gzip-compressed when the first
// byte is odd (bytes that begin with the gzip signature go as they are, so
// that damaged compressed data is read too).  Afterwards the posted messages are delivered and the
// document is emptied again.  Nothing may crash, end the process or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <zlib.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "fuzz/FuzzDocumentFiles.h"
#include "fuzz/FuzzDriver.h"

// The font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace
{
std::string TempPath()
{
    static std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-fuzz-doc-XXXXXX").string();
        int fd = mkstemp(&pattern[0]);
        if (fd >= 0)
            close(fd);
        return pattern + ".cmbl";
    }();
    return path;
}

GApplicationBrain* Setup()
{
    static GApplicationBrain* brain = nullptr;
    if (brain != nullptr)
        return brain;
    TempPath();   // made before the exit handler that removes it
    std::atexit([] {
        unlink(TempPath().c_str());
        unlink(TempPath().substr(0, TempPath().size() - 5).c_str());
    });
    OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
    OSSetPreferencesHomeFolder(ConvertUTF8ToWide(fuzz::ScratchFolder("docread")));
    brain = new GApplicationBrain();
    return brain;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = Setup();
    GDocument* document = brain->GetDocument();
    fuzz::TraceCapture traces;

    const bool gzipSignature = size > 1 && data[0] == 0x1F && data[1] == 0x8B;
    const bool compress = size > 0 && (data[0] & 1) != 0 && !gzipSignature;
    const std::string path = TempPath();
    if (fuzz::WriteDocumentInput(path, data, size, compress))
    {
        fuzz::EmptyDocument(document);
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        ref.SetEncoding(kFileEncodingUTF8);
        if (ref.OSOpenFStream(std::ios_base::in, false))
        {
            document->ReadOpenedFile(ref, ref.GetFileName());
            ref.OSCloseFStream();
            if (document->ParseOK && document->BadTagName.empty() && document->GetPageCount() > 0)
            {
                ApplyObjectIDRemap();
                document->EnsurePiParameter();
                document->MakeSensorChannelsUnique();
                document->SetCurrentPageIndex(0, false);
            }
            // What the read posted runs now, on what was read.
            DeliverAllPendingMessages();
        }
        fuzz::EmptyDocument(document);
        document->CreateFirstPage();
        DeliverAllPendingMessages();
        ClearPendingMessages();
    }

    return 0;
}
