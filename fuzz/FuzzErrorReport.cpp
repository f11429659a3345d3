// Feeds arbitrary bytes as a document file to the reading step of the
// document's file opening and, when the file cannot be read, to its
// damaged-file report: the application-error dialog with a report written
// into the fuzz run's own temporary folder.  Bit 0 of the first byte picks
// the report template (plain text, or HTML); bit 1 has the file written
// gzip-compressed.  Nothing may crash; the attachment is never longer than the
// cutoff; the HTML page holds no markup of the file; a plain report of a
// small, valid UTF-8 file holds the file's text as it is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <unistd.h>

#include <glib.h>
#include <zlib.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDamagedFileReport.h"
#include "core/app/GDocument.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdObject.h"
#include "fuzz/FuzzDocumentFiles.h"
#include "fuzz/FuzzDriver.h"
#include "fuzz/FuzzScratchFolder.h"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace
{
namespace fs = std::filesystem;

const char kTemplate[] = "<html><body><pre>ReplaceMe</pre></body></html>\n";
const char kStateLine[] = "State of the program:\r\n";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool WriteInput(const std::string& path, const std::string& bytes, bool compress)
{
    if (!compress)
    {
        WriteBytes(path, bytes);
        return true;
    }
    gzFile file = gzopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = bytes.empty() || gzwrite(file, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    return gzclose(file) == Z_OK && written;
}

// Two top-level folders with the shipped support files: one as shipped,
// one whose report template is an HTML page.
const std::string& TopFolder(bool html)
{
    static std::string plain, page;
    if (plain.empty())
    {
        const std::string scratch = fuzz::ScratchFolder("report");
        plain = scratch + "plain/";
        page = scratch + "html/";
        for (const std::string& top : {plain, page})
        {
            fs::create_directories(top);
            fs::copy(std::string(KELMORA_FUZZ_TOP) + "Support", top + "Support", fs::copy_options::recursive);
        }
        std::string settings = ReadBytes(page + "Support/UserSettings.txt");
        const std::string name = "\"ErrorReport.txt\"";
        const size_t at = settings.find(name);
        if (at == std::string::npos)
            std::abort();
        settings.replace(at, name.size(), "\"ErrorReport.html\"");
        WriteBytes(page + "Support/UserSettings.txt", settings);
        WriteBytes(page + "Support/ErrorReport.html", kTemplate);
        setenv("XDG_CACHE_HOME", (scratch + "cache").c_str(), 1);
    }
    return html ? page : plain;
}

GApplicationBrain* Brain(bool html)
{
    static GApplicationBrain* brain = nullptr;
    static int mode = -1;
    if (mode != int(html))
    {
        OSSetTopLevelFolder(ConvertUTF8ToWide(TopFolder(html)));
        ResetStringTableForTesting();
        mode = int(html);
    }
    if (brain == nullptr)
        brain = new GApplicationBrain();
    return brain;
}

// The HTML entities of EscapeForHTML back as characters.
cppstring Unescaped(cppstring text)
{
    for (const auto& entity : {std::make_pair(L"&lt;", L"<"), std::make_pair(L"&gt;", L">"),
                               std::make_pair(L"&quot;", L"\""), std::make_pair(L"&#39;", L"'"),
                               std::make_pair(L"&amp;", L"&")})
        text = ReplaceAll(text, entity.first, entity.second);
    return text;
}

void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "FuzzErrorReport: %s\n", what);
        std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool html = size > 0 && (data[0] & 1) != 0;
    const bool gzipSignature = size > 1 && data[0] == 0x1F && data[1] == 0x8B;
    const bool compress = size > 0 && (data[0] & 2) != 0 && !gzipSignature;
    GApplicationBrain* brain = Brain(html);
    GDocument* document = brain->GetDocument();
    fuzz::TraceCapture traces;

    const std::string path = fuzz::ScratchFolder("report") + "input.cmbl";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!WriteInput(path, bytes, compress))
        return 0;

    // The reading step of the file opening, then its damaged-file report.
    cppstring report;
    SetDialogAnswerHook([&report](const GShownDialog& shown) {
        if (shown.kind == L"AppError")
            report = shown.detail;
        return -5;
    });
    fuzz::EmptyDocument(document);
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    ref.SetEncoding(kFileEncodingUTF8);
    bool damaged = false;
    if (ref.OSOpenFStream(std::ios_base::in, false))
    {
        document->ReadOpenedFile(ref, ref.GetFileName());
        ref.OSCloseFStream();
        damaged = !document->ParseOK || !document->BadTagName.empty();
    }
    fuzz::EmptyDocument(document);
    document->CreateFirstPage();
    if (damaged)
        ReportDamagedFile(*document, ref);
    DeliverAllPendingMessages();
    ClearPendingMessages();
    SetDialogAnswerHook(nullptr);

    const std::string tempFolder = ConvertWideToUTF8(OSGetTempFolder());
    const std::string reportPath = ConvertWideToUTF8(report);
    Check(!damaged || !report.empty(), "no error dialog for a damaged file");
    if (report.empty())
        return 0;
    Check(!tempFolder.empty() && reportPath.rfind(tempFolder, 0) == 0, "the report is not in the temporary folder");
    const std::string page = ReadBytes(reportPath);
    if (std::getenv("FUZZ_KEEP_REPORT") != nullptr)
        WriteBytes(std::getenv("FUZZ_KEEP_REPORT"), page);
    unlink(reportPath.c_str());

    const std::string shell = html ? kTemplate : ReadBytes(TopFolder(false) + "Support/ErrorReport.txt");
    const size_t marker = shell.find("ReplaceMe");
    const std::string head = shell.substr(0, marker), tail = shell.substr(marker + 9);
    Check(page.size() >= head.size() + tail.size() && page.compare(0, head.size(), head) == 0 &&
              page.compare(page.size() - tail.size(), tail.size(), tail) == 0,
          "the report is not the template's page");
    const std::string inserted = page.substr(head.size(), page.size() - head.size() - tail.size());
    if (html)
        Check(inserted.find('<') == std::string::npos && inserted.find('>') == std::string::npos,
              "markup in the HTML report");
    const size_t state = inserted.find(kStateLine);
    Check(state != std::string::npos, "no attachment line");
    const std::string attachment = inserted.substr(state + sizeof(kStateLine) - 1);

    const double cutoff = GetNumberByKey(L"IDSX_FILESIZE_CUTOFF_FOR_ERROR_FILE", 50000);
    const cppstring wide = ConvertUTF8ToWide(attachment);
    const cppstring read = html ? Unescaped(wide) : wide;
    const bool fixedText = read == L"File too large to load in webpage." || read == L"Can't read file for error string.";
    Check(fixedText || double(read.size()) <= cutoff, "the attachment exceeds the cutoff");
    // A small file of valid UTF-8 without carriage returns or NULs is
    // attached as it was read, or escaped for the HTML page.
    const cppstring text = ConvertUTF8ToWide(bytes);
    const bool plainText = g_utf8_validate(bytes.data(), gssize(bytes.size()), nullptr) &&
                           bytes.find('\r') == std::string::npos && bytes.find('\0') == std::string::npos &&
                           !gzipSignature && double(fs::file_size(path)) <= cutoff && double(text.size()) <= cutoff;
    if (plainText)
        Check(wide == (html ? EscapeForHTML(text) : text), "the attachment is not the file's text");
    return 0;
}
