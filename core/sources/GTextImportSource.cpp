#include "core/sources/GTextImportSource.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <new>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCodecvtUTF8.h"
#include "core/resources/GColor.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileRef.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/data/GNewColumnBatch.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"

namespace
{
enum class ReadResult
{
    read,
    cannotRead,
    tooLarge
};

// Every byte of the file, at most limit of them.
ReadResult ReadFileBytes(const cppstring& path, uint64_t limit, std::string* bytes)
{
    FILE* file = OSOpenCFile(path, false);
    if (file == nullptr)
        return ReadResult::cannotRead;
    ReadResult result = ReadResult::read;
    // A file that says it is too large is not read at all; the count below
    // guards against files that grow.
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        if (size > 0 && uint64_t(size) > limit)
        {
            std::fclose(file);
            return ReadResult::tooLarge;
        }
        if (size > 0)
            bytes->reserve(size_t(size));
    }
    std::rewind(file);
    char buffer[65536];
    for (;;)
    {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got > 0)
        {
            if (bytes->size() + got > limit)
            {
                result = ReadResult::tooLarge;
                break;
            }
            bytes->append(buffer, got);
        }
        if (got < sizeof buffer)
        {
            if (std::ferror(file))
                result = ReadResult::cannotRead;
            break;
        }
    }
    std::fclose(file);
    return result;
}

// UTF-8 when every byte sequence is valid UTF-8, else Windows-1252; a
// byte-order mark is dropped.
cppstring DecodeFileBytes(const std::string& bytes)
{
    size_t start = 0;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        start = 3;
    const char* from = bytes.data() + start;
    const char* fromEnd = bytes.data() + bytes.size();
    // Room for the line break the caller adds.
    cppstring text;
    text.reserve(size_t(fromEnd - from) + 1);
    text.resize(size_t(fromEnd - from));
    if (from == fromEnd)
        return text;

    GCodecvtUTF8 utf8(kFileEncodingUTF8);
    std::mbstate_t state{};
    const char* fromNext = from;
    wchar_t* toNext = &text[0];
    const std::codecvt_base::result result =
        utf8.in(state, from, fromEnd, fromNext, &text[0], &text[0] + text.size(), toNext);
    if (result == std::codecvt_base::ok && fromNext == fromEnd)
    {
        text.resize(size_t(toNext - &text[0]));
        return text;
    }

    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(from[i]);
        const wchar_t c = Windows1252ToUnicode(byte);
        // The code page leaves five bytes unassigned; they keep their own value.
        text[i] = c != 0 || byte == 0 ? c : wchar_t(byte);
    }
    return text;
}

GTextImportSource::ProblemHook gProblemHook;

void TellProblem(const cppstring& text)
{
    if (gProblemHook)
        gProblemHook(text);
    else
        MessageBox(text);
}

bool ContainsColor(const std::vector<GColor>& colors, const GColor& color)
{
    for (const GColor& used : colors)
        if (used == color)
            return true;
    return false;
}
}   // namespace

TextImportStream::TextImportStream() : std::basic_iostream<wchar_t>(nullptr) { init(&fBuffer); }

TextImportStream::~TextImportStream() = default;

void TextImportStream::SetText(cppstring text)
{
    fBuffer.SetText(std::move(text));
    clear();
}

void TextImportStream::Buffer::SetText(cppstring text)
{
    fText = std::move(text);
    ResetGetArea(0);
}

void TextImportStream::Buffer::ResetGetArea(size_t position)
{
    wchar_t* begin = fText.empty() ? nullptr : &fText[0];
    setg(begin, begin + std::min(position, fText.size()), begin + fText.size());
}

TextImportStream::Buffer::int_type TextImportStream::Buffer::underflow()
{
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

TextImportStream::Buffer::int_type TextImportStream::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const wchar_t character = traits_type::to_char_type(c);
    xsputn(&character, 1);
    return c;
}

std::streamsize TextImportStream::Buffer::xsputn(const char_type* s, std::streamsize n)
{
    const size_t position = size_t(gptr() - eback());
    fText.append(s, size_t(n));
    ResetGetArea(position);
    return n;
}

TextImportStream::Buffer::pos_type TextImportStream::Buffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                                     std::ios_base::openmode which)
{
    // Writing always goes at the end: only the read position moves.
    if (!(which & std::ios_base::in))
        return pos_type(off_type(fText.size()));
    const off_type base = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? off_type(gptr() - eback())
                                                            : off_type(fText.size());
    const off_type target = base + offset;
    if (target < 0 || target > off_type(fText.size()))
        return pos_type(off_type(-1));
    ResetGetArea(size_t(target));
    return pos_type(target);
}

TextImportStream::Buffer::pos_type TextImportStream::Buffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

TextImportSection::TextImportSection() = default;

namespace
{
const cppstring kNoText;
}

GTextImportSource::GTextImportSource(GStdObject* parent)
    : GDataSource(kStdTypeSourceTextImport, parent), fText(&kNoText)
{
}

GTextImportSource::~GTextImportSource() = default;

std::string GTextImportSource::GetClassName() const { return "GTextImportSource"; }

bool GTextImportSource::StopGeneratingData() { return false; }

void GTextImportSource::SetProblemHook(ProblemHook hook) { gProblemHook = std::move(hook); }

bool GTextImportSource::RefuseMBLImport(const cppstring& path)
{
    if (GetFileExtension(path) != L".mbl")
        return false;
    TellProblem(GetStringByKey(L"IDSX_ERROR_IMPORTING_MBL"));
    return true;
}

void GTextImportSource::ReportFileProblem(const wchar_t* key) const
{
    const cppstring name = GetFileNameFromPath(fPath);
    TellProblem(ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_TEXT_IMPORT_FILE_SUB"), name));
}

bool GTextImportSource::UserConfigure(void* data)
{
    auto* request = static_cast<TextImportRequest*>(data);
    OSAssert(request != nullptr, "GTextImportSource", "UserConfigure", __LINE__);

    GFileRef ref;
    ref.SetEncoding(kFileEncodingWindows1252);
    if (!request->path.empty())
        ref.SetPathAndKind(request->path, 0);
    else if (!OSUserSelectFile(&ref, request->kind, GetStringByKey(L"IDSX_CHOOSE_TEXTFILE_TO_IMPORT").c_str()))
        return false;
    const cppstring path = ref.GetPath();
    if (path.empty() || RefuseMBLImport(path))
        return false;
    fPath = path;

    if (!ref.OSExists())
    {
        ReportFileProblem(L"IDSX_TEXT_IMPORT_NOT_FOUND");
        return false;
    }
    try
    {
        std::string bytes;
        const ReadResult read = ref.OSIsDirectory() ? ReadResult::cannotRead
                                                    : ReadFileBytes(path, kMaxFileBytes, &bytes);
        if (read != ReadResult::read)
        {
            ReportFileProblem(read == ReadResult::tooLarge ? L"IDSX_TEXT_IMPORT_TOO_LARGE"
                                                           : L"IDSX_TEXT_IMPORT_CANNOT_READ");
            return false;
        }
        cppstring text = DecodeFileBytes(bytes);
        bytes = std::string();
        text += L'\n';
        request->text.SetText(std::move(text));
    }
    catch (const std::bad_alloc&)
    {
        ReportFileProblem(L"IDSX_TEXT_IMPORT_TOO_LARGE");
        return false;
    }
    return true;
}

bool GTextImportSource::ImportFromStream(void* data)
{
    auto* request = static_cast<TextImportRequest*>(data);
    OSAssert(request != nullptr, "GTextImportSource", "ImportFromStream", __LINE__);
    fText = &request->text.GetText();
    fSections.clear();
    fReported = false;

    // A byte-order mark is no part of any layout.
    const size_t start = !Text().empty() && Text()[0] == 0xFEFF ? 1 : 0;
    fStart = start;

    bool read = false;
    if (request->kind == kTextImportKindCSV)
    {
        fFormat = kTextLayoutCSVCommand;
        read = ReadCommaSeparated();
    }
    else if (GetFileExtension(fPath).find(L"TEXT") != cppstring::npos)
    {
        fFormat = kTextLayoutCountedSections;
        read = ReadCountedSections();
    }
    else
    {
        request->text.clear();
        request->text.seekg(std::streamoff(start));
        fFormat = DetectTextImportFormat(request->text);
        switch (fFormat)
        {
        case kTextLayoutNone:
            break;
        case kTextLayoutOwn:
            read = ReadOwnFormat();
            break;
        case kTextLayoutCountedSections:
            read = ReadCountedSections();
            break;
        case kTextLayoutTableDisplay:
            read = ReadTableDisplay();
            break;
        case kTextLayoutCSV:
        case kTextLayoutCSVCommand:
            read = ReadCommaSeparated();
            break;
        default:
            read = ReadPlainColumns();
            break;
        }
    }

    // Counted sections may count none: the import then makes no data set.
    if (read && fSections.empty() && fFormat != kTextLayoutCountedSections)
        read = false;
    if (read)
    {
        int64_t columns = 0;
        for (const TextImportSection& section : fSections)
            columns += section.columnCount;
        const wchar_t* tooMany = fSections.size() > kMaxSections ? L"IDSX_TEXT_IMPORT_TOO_MANY_DATA_SETS"
                                 : columns > kMaxColumns          ? L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS"
                                                                  : nullptr;
        if (tooMany != nullptr)
        {
            ReportFileProblem(tooMany);
            fReported = true;
            read = false;
        }
    }
    if (!read)
    {
        fSections.clear();
        if (!fReported)
            ReportFileProblem(L"IDSX_TEXT_IMPORT_NO_DATA");
        return false;
    }
    return true;
}

bool GTextImportSource::UserGenerateData(void* data)
{
    auto* request = static_cast<TextImportRequest*>(data);
    OSAssert(request != nullptr, "GTextImportSource", "UserGenerateData", __LINE__);

    fText = &request->text.GetText();

    GDataBrowserSelection browser;
    MessageToAppBrain(kMsgStoreBrowserSelection, &browser);

    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GTextImportSource", "UserGenerateData", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    OSAssert(world != nullptr, "GTextImportSource", "UserGenerateData", __LINE__);

    if (request->recordUndo)
        brain->RecordComboUndo(GetStringByKey(L"IDSX_FILEIMPORTTEXT"), true, false);
    world->DeleteEmptyAutoCreatedDataSet();

    bool done = true;
    try
    {
        GenerateSections(world, &browser);
    }
    catch (const std::bad_alloc&)
    {
        // What was read so far stays; the undo step takes it away.
        TellProblem(GetStringByKey(L"IDSX_NOT_ENOUGH_MEMORY"));
        done = false;
    }

    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &browser);
    MessageToAppBrain(kMsgDocumentModified, nullptr);
    return done;
}

void GTextImportSource::GenerateSections(GDataWorld* world, GDataBrowserSelection* browser)
{
    for (const TextImportSection& section : fSections)
    {
        GDataSet* dataSet = world->NewDataSet(section.name.empty() ? section.name : MakeValidName(section.name));
        if (dataSet == nullptr)
            continue;
        browser->second.push_back(dataSet->GetID());
        dataSet->SetSourceName(fPath);

        std::vector<GColor> usedColors;
        for (GColumn* column : world->GetAllColumnPtrs())
            usedColors.push_back(column->GetColor());

        std::vector<GColumn*> columns;
        {
            // The columns come one after another, each choosing its name and
            // colour from indexes made once.
            StNewColumnBatch batch(dataSet);
            for (int32_t j = 0; j < section.columnCount; ++j)
            {
                const size_t index = size_t(j);
                const bool named = fFormat != kTextLayoutPlainColumns && index < section.columnNames.size() &&
                                   !section.columnNames[index].empty();
                GColumn* column =
                    named ? dataSet->NewColumn(section.columnNames[index]) : dataSet->NewDefaultColumn();
                if (column == nullptr)
                    continue;
                if (index < section.units.size())
                    column->SetUnits(section.units[index]);
                if (index < section.shortNames.size() && !section.shortNames[index].empty())
                    column->SetShortName(MakeValidName(section.shortNames[index]));
                column->ClearCells(true);
                column->SetPrecision(0);
                columns.push_back(column);
            }
        }

        if (columns.size() == 2)
            for (uint32_t n = 0; n < 15; ++n)
            {
                const GColor color = GetDefaultTraceColor(n);
                if (!ContainsColor(usedColors, color))
                {
                    columns[1]->SetColor(color);
                    break;
                }
            }

        ReadSectionData(section, columns);

        std::vector<uint32_t> added{dataSet->GetID()};
        MessageToAppBrain(kMsgNewDataObjects, &added);
    }
}
