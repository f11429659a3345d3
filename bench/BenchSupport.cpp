#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "GApplicationBrain.h"
#include "GColumn.h"
#include "GDataSet.h"
#include "GDataWorld.h"
#include "GPage.h"
#include "GDocument.h"
#include "GFileIO.h"
#include "GFileRef.h"
#include "GMessenger.h"
#include "GPreferences.h"
#include "GStringTable.h"
#include "GTLXStream.h"
#include "GTextUtils.h"
#include "GUtils.h"

void EnsureBenchAppBrain()
{
    if (GetAppBrain() != nullptr)
        return;
    OSSetTopLevelFolder(cppstring(L"" KELMORA_BENCH_TOP));
    char home[] = "/tmp/kelmora-bench-home-XXXXXX";
    if (mkdtemp(home) != nullptr)
        OSSetPreferencesHomeFolder(ConvertUTF8ToWide(std::string(home) + "/"));
    static GApplicationBrain* brain = new GApplicationBrain();
    (void)brain;
}

GPage* EmptyBenchPage(GDataWorld** world)
{
    EnsureBenchAppBrain();
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain->GetActivePage();
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    *world = brain->GetDataWorld();
    (*world)->DeleteAllChildren();
    return page;
}

double BenchSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string MakeBenchFolder(const char* stem)
{
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    return mkdtemp(&pattern[0]) != nullptr ? pattern + "/" : std::string("/tmp/");
}

void FillBenchDocument(GDataWorld* world)
{
    world->DeleteAllChildren();
    GDataSet* dataSet = world->NewDataSet(L"Bench");
    for (uint32_t c = 0; c < kBenchDocumentColumns; ++c)
    {
        GColumn* column = dataSet->NewColumn(L"C" + std::to_wstring(c));
        for (uint32_t i = 0; i < kBenchDocumentRows; ++i)
            column->AppendValue(double(i) * 0.001 + c * 1.25 + 1.0 / double(i + 3));
    }
}

GDocument* GetBenchDocument()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain->GetDocument();
    if (document == nullptr)
    {
        document = new GDocument(brain, true);
        brain->SetOwnedObjectForTesting(kStdTypeDocument, document);
    }
    return document;
}

bool OpenBenchDocument(GDocument* document, GDataWorld* world, const std::string& path)
{
    world->DeleteAllChildren();
    document->ParseOK = true;
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in, true))
        return false;
    ClearObjectIDRemap();
    {
        GFileIO reader(ref.GetStream(), 0, L"bench");
        GetAppBrain()->ReadFromFile(&reader);
    }
    ref.OSCloseFStream();
    ApplyObjectIDRemap();
    DeliverAllPendingMessages();
    return document->ParseOK && world->GetTotalColumnPoints() == uint64_t(kBenchDocumentRows) * kBenchDocumentColumns;
}

std::string UseBenchFileCompression(const std::string& folder, bool compressed)
{
    const std::string settings = folder + "Settings.txt";
    if (FILE* strings = std::fopen(settings.c_str(), "wb"))
    {
        std::fprintf(strings, "IDSX_FILE_USE_COMPRESSION \"%s\"\n", compressed ? "1" : "0");
        std::fclose(strings);
    }
    GetStringByKey(L"IDSX_SPACE");
    ReadStringsFromFile(ConvertUTF8ToWide(settings));
    ResetNumberCacheForTesting();
    return settings;
}

void EndBenchDocument(GDataWorld* world, const std::string& folder, const std::vector<std::string>& files)
{
    world->DeleteAllChildren();
    for (const std::string& file : files)
        std::remove(file.c_str());
    rmdir(folder.c_str());
    ResetStringTableForTesting();
    ResetNumberCacheForTesting();
}
