// The text import and export commands: an import goes to the source server;
// an export's file is chosen, opened and handed to the data world, and a file
// that could not be written is reported.
#include "core/app/GApplicationBrain.h"

#include <ios>

#include "core/app/GDocument.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileRef.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"

namespace
{
void ReportExportProblem(const wchar_t* key, const GFileRef& ref)
{
    MessageBox(ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_EXPORT_FILE_SUB"), ref.GetFileName()));
}

// The file an export offers: the saved document's name with the export's
// extension, beside it; none (the kind's default name) for a document never
// saved or one opened as stationery.
GFileRef ExportFileOffer(const GDocument* document, int32_t kind)
{
    GFileRef ref;
    if (document == nullptr || document->Stationery || document->FileRef.IsStationery())
        return ref;
    const cppstring& path = document->FileRef.GetPath();
    const cppstring stem = GetFileNameWithoutExtension(path);
    const cppstring extension = GetFileExtensionForType(kind);
    if (stem.empty() || extension.empty())
        return ref;
    ref.SetPathAndKind(GetFolderFromPath(path) + stem + GetStringByKey(L"IDSX_DOT") + extension, 0);
    return ref;
}
}

int GApplicationBrain::ExportDataToFile(int message)
{
    OSAssert(message == kMsgExportText || message == kMsgExportGIS || message == kMsgExportCSV, "GApplicationBrain",
             "ExportDataToFile", __LINE__);
    GDataWorld* world = GetRequiredAccessToDataWorld();

    const int32_t kind = message == kMsgExportCSV ? kFileKindExportCSV : kFileKindExportText;
    GFileRef ref = ExportFileOffer(GetDocument(), kind);
    if (!OSUserPutNewFile(kind, &ref) || ref.GetPath().empty())
        return 0;
    ref.SetEncoding(message == kMsgExportText ? kFileEncodingWindows1252 : kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::out | std::ios_base::trunc, false) || ref.GetStream() == nullptr)
    {
        ReportExportProblem(L"IDSX_EXPORT_CANNOT_CREATE", ref);
        return -1;
    }

    GTLXStream* stream = ref.GetStream();
    world->Message(message, static_cast<std::wostream*>(stream));
    // Whatever is still buffered goes to the disk now, so that a full disk shows.
    stream->flush();
    const bool written = !stream->fail();
    ref.OSCloseFStream();
    if (!written)
    {
        ReportExportProblem(L"IDSX_EXPORT_WRITE_FAILED", ref);
        return -1;
    }
    return 0;
}

int GApplicationBrain::ImportTextFile(int message, TextImportRequest* request)
{
    if (request != nullptr)
        return GetSourceServer()->Message(message, request);
    TextImportRequest asked;
    return GetSourceServer()->Message(message, &asked);
}
