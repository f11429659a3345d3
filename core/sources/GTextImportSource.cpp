/*
 * Imports a text file, or a text held in memory, as data sets in three steps that run in order.
 * UserConfigure chooses the source, examines the file and settles its encoding; ImportFromStream
 * recognises the layout and describes the data sets in fSections; UserGenerateData makes them and
 * reads their cells. The steps share fFile or fText, and readers from NewReader report a failed
 * read through fReadFailed. Since the file is read again in each step, FileUnchanged is asked
 * before and after the later ones, and a file that changed is refused as a whole.
 */
#include "core/sources/GTextImportSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GProgressMonitor.h"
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
#include "core/sources/GTextImportReader.h"
#include "core/resources/GXColor.h"

namespace
{
// How an examination or decoding ended; UserConfigure turns cannotRead and tooLarge into different
// messages. A file that was read but is no text counts as read here and is told by its encoding.
enum class ReadResult
{
    read,
    cannotRead,
    tooLarge
};

// The byte-order mark of UTF-16 at the start of the file: 1 little-endian,
// 2 big-endian, 0 none.  The file is read from its start afterwards.
int UTF16Mark(FILE* file)
{
    unsigned char mark[2] = {0, 0};
    std::rewind(file);
    const size_t got = std::fread(mark, 1, 2, file);
    std::rewind(file);
    if (got < 2)
        return 0;
    // A file that starts FF FE 00 00 counts as little-endian too; ExamineFile then meets a zero
    // unit right after the mark and finds it to be no text.
    return mark[0] == 0xFF && mark[1] == 0xFE ? 1 : mark[0] == 0xFE && mark[1] == 0xFF ? 2 : 0;
}

// A UTF-16 file's code units after its mark, read from the start in blocks
// and handed to take (-1 for an odd last byte); false when the file could
// not be read whole.
template <typename Take>
bool ReadUTF16Units(FILE* file, uint64_t size, bool bigEndian, Take take)
{
    std::rewind(file);
    // An even block size keeps both bytes of a code unit in the same block. A setting of 5 becomes
    // 4, and 1 becomes 2.
    const size_t blockBytes = std::max<size_t>(GTextImportReader::BlockBytes() & ~size_t(1), 2);
    std::vector<unsigned char> block(blockBytes);
    uint64_t read = 0;
    bool first = true;
    while (read < size)
    {
        const size_t want = size_t(std::min<uint64_t>(blockBytes, size - read));
        const size_t got = std::fread(block.data(), 1, want, file);
        // The size was taken earlier, so a file that has shrunk since then shows up as a short
        // read.
        if (got != want || std::ferror(file))
            return false;
        read += got;
        // The first block skips the two bytes of the mark. The bytes 41 00 give 0x0041 in
        // little-endian order and 0x4100 in big-endian order.
        for (size_t i = first ? 2 : 0; i + 1 < got; i += 2)
            take(bigEndian ? int32_t(block[i]) << 8 | block[i + 1] : int32_t(block[i + 1]) << 8 | block[i]);
        // An odd last byte is half a code unit.
        if (got % 2 != 0)
            take(int32_t(-1));
        first = false;
    }
    return true;
}

// The text of a UTF-16 file: pairs of surrogates joined, anything else that
// is not a whole character U+FFFD; false when it could not be read.
bool DecodeUTF16File(FILE* file, uint64_t size, bool bigEndian, cppstring* text)
{
    text->clear();
    // Each code unit gives at most one character and the mark gives none, so this is room enough
    // for the whole text.
    text->reserve(size_t(size / 2));
    // A high surrogate waits here for the next unit, which may come from the next block; 0 means
    // that none is waiting.
    int32_t high = 0;
    const bool read = ReadUTF16Units(file, size, bigEndian, [text, &high](int32_t unit) {
        if (high != 0)
        {
            if (unit >= 0xDC00 && unit <= 0xDFFF)
            {
                // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600.
                text->push_back(wchar_t(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00)));
                high = 0;
                return;
            }
            // The waiting surrogate has no partner and is replaced, and the current unit is then
            // judged by itself: D83D followed by 0041 gives U+FFFD and A.
            text->push_back(L'\xFFFD');
            high = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high = unit;
        else if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            text->push_back(L'\xFFFD');
        else
            text->push_back(wchar_t(unit));
    });
    // The file ended right after a high surrogate.
    if (high != 0)
        text->push_back(L'\xFFFD');
    return read;
}

// No byte past ASCII in the bytes.
bool AllASCII(const char* bytes, size_t count)
{
    // All bytes are combined with OR, eight at a time and the rest singly, and the top bits are
    // tested once at the end. A single C3 among ASCII bytes leaves its 80 bit set. The mask is the
    // same for each byte, so byte order does not matter.
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        seen |= word;
    }
    for (; i < count; ++i)
        seen |= static_cast<unsigned char>(bytes[i]);
    return (seen & 0x8080808080808080u) == 0;
}

// Examines the open file, read once in blocks (at most limit bytes, a
// quarter of it for UTF-16, whose text is held whole): its size, its text
// encoding and where its text starts (after a UTF-8 byte-order mark).  A
// UTF-16 file has its mark; any other text is UTF-8 when all its bytes are,
// else Windows-1252, which gives every byte a character.  A file holding a
// NUL character is no text.
ReadResult ExamineFile(FILE* file, uint64_t limit, uint64_t* size, uint64_t* begin, TextImportEncoding* encoding,
                       const std::function<void(uint64_t)>& progress = {})
{
    // A file that says it is too large is not read at all.
    if (fseeko(file, 0, SEEK_END) != 0)
        return ReadResult::cannotRead;
    const off_t end = ftello(file);
    if (end < 0)
        return ReadResult::cannotRead;
    if (uint64_t(end) > limit)
        return ReadResult::tooLarge;
    *size = uint64_t(end);
    std::rewind(file);

    if (const int mark = UTF16Mark(file))
    {
        if (*size > limit / 4)
            return ReadResult::tooLarge;
        *begin = 0;
        bool nul = false;
        // The whole file is read here even after a zero unit turned up, so a read failure is
        // reported ahead of the encoding.
        if (!ReadUTF16Units(file, *size, mark == 2, [&nul](int32_t unit) { nul = nul || unit == 0; }))
            return ReadResult::cannotRead;
        *encoding = nul ? TextImportEncoding::notText
                        : mark == 2 ? TextImportEncoding::utf16BE : TextImportEncoding::utf16LE;
        return ReadResult::read;
    }

    GCodecvtUTF8 decoder(kFileEncodingUTF8);
    const size_t blockBytes = GTextImportReader::BlockBytes();
    // Room for a cut character or the first bytes kept from the block before.
    std::vector<char> block(blockBytes + 4);
    // A UTF-8 character takes at least as many bytes as it gives wide characters, so the output
    // cannot run full before the input is used up.
    std::vector<wchar_t> wide(block.size());
    uint64_t read = 0;
    size_t kept = 0;
    bool valid = true;
    bool started = false;
    bool nul = false;
    *begin = 0;
    for (;;)
    {
        const size_t got = std::fread(block.data() + kept, 1, blockBytes, file);
        if (std::ferror(file))
            return ReadResult::cannotRead;
        read += got;
        // More bytes than the size measured above mean that the file grew in the meantime.
        if (read > *size)
            return ReadResult::cannotRead;
        if (progress)
            progress(read);
        // An empty read ends the loop for a file that shrank, and the comparison with the size
        // below then refuses it. An empty file comes here with read and size both 0 and ends as
        // UTF-8 without text.
        const bool last = got == 0 || read == *size;
        const size_t bytes = kept + got;
        // Only the new bytes are searched; those kept from the block before were searched when
        // they arrived. The search goes on after the bytes proved not to be UTF-8, because a NUL
        // outweighs either encoding.
        nul = nul || std::memchr(block.data() + kept, 0, got) != nullptr;
        size_t from = 0;
        if (!started)
        {
            // Three bytes tell a byte-order mark.
            if (bytes < 3 && !last)
            {
                kept = bytes;
                continue;
            }
            started = true;
            if (bytes >= 3 && static_cast<unsigned char>(block[0]) == 0xEF &&
                static_cast<unsigned char>(block[1]) == 0xBB && static_cast<unsigned char>(block[2]) == 0xBF)
                from = *begin = 3;
        }
        kept = 0;
        // ASCII is UTF-8 as it stands.
        if (valid && from < bytes && !AllASCII(block.data() + from, bytes - from))
        {
            // A new state will do for each block, because a cut character is carried over as bytes
            // at the front of the block and not in the decoder. With C3 at the end of one block
            // and A9 in the next, C3 is kept and both are decoded together.
            std::mbstate_t state{};
            const char* fromNext = nullptr;
            wchar_t* toNext = nullptr;
            if (decoder.in(state, block.data() + from, block.data() + bytes, fromNext, wide.data(),
                           wide.data() + wide.size(), toNext) == std::codecvt_base::error)
                valid = false;
            else
            {
                // A character the block's end cuts in two waits for the next block.
                kept = size_t(block.data() + bytes - fromNext);
                std::memmove(block.data(), fromNext, kept);
            }
        }
        if (last)
        {
            if (read < *size)
                return ReadResult::cannotRead;
            // A character cut by the end of the file.
            if (kept > 0)
                valid = false;
            break;
        }
    }
    *encoding = nul ? TextImportEncoding::notText : valid ? TextImportEncoding::utf8 : TextImportEncoding::windows1252;
    return ReadResult::read;
}

// The characters of a reader as a stream, for the layout's recognition.
class TextImportReaderBuffer : public std::basic_streambuf<wchar_t>
{
public:
    explicit TextImportReaderBuffer(GTextImportReader& in) : fIn(in) {}

protected:
    // The get area holds a single character, and the reader has already gone past it when it is
    // handed out. No seeking is offered, so the recognition has to read forward, and whoever reads
    // the text next needs a reader of their own.
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (fIn.AtEnd())
            return traits_type::eof();
        fChar = fIn.Peek();
        fIn.Advance();
        setg(&fChar, &fChar, &fChar + 1);
        return traits_type::to_int_type(fChar);
    }

private:
    GTextImportReader& fIn;
    wchar_t fChar = 0;
};

// While set, the hook receives the problem texts in place of a message box, for all sources alike.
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

// The base class is built before fBuffer exists, so it starts without a buffer and gets it here,
// once the members are made. init also clears the bad state that the missing buffer caused.
TextImportStream::TextImportStream() : std::basic_iostream<wchar_t>(nullptr) { init(&fBuffer); }

TextImportStream::~TextImportStream() = default;

void TextImportStream::SetText(cppstring text)
{
    // The new text is in place before clear() takes away an end-of-file state left from reading
    // the old one.
    fBuffer.SetText(std::move(text));
    clear();
}

void TextImportStream::Buffer::SetText(cppstring text)
{
    fText = std::move(text);
    ResetGetArea(0);
}

// The stream's pointers lead into fText, so this must follow every change of the text, which can
// move its characters. A position past the end is cut to the end, and an empty text gets null
// pointers.
void TextImportStream::Buffer::ResetGetArea(size_t position)
{
    wchar_t* begin = fText.empty() ? nullptr : &fText[0];
    setg(begin, begin + std::min(position, fText.size()), begin + fText.size());
}

TextImportStream::Buffer::int_type TextImportStream::Buffer::underflow()
{
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

// A single character takes the same way as a longer write. For the end-of-file value nothing is
// written and not_eof tells the stream that this was no error.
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
    // The read position is saved as an index, because append can move the characters that gptr()
    // points to. What was written becomes readable at once behind the unread rest.
    const size_t position = size_t(gptr() - eback());
    fText.append(s, size_t(n));
    ResetGetArea(position);
    return n;
}

// A target before the start or past the end gives -1 and leaves the read position alone. From read
// position 5, an offset of -2 relative to the current place leads to 3. A call for writing only
// answers the text's size, whatever the offset.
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

GTextImportSource::GTextImportSource(GStdObject* parent) : GDataSource(kStdTypeSourceTextImport, parent) {}

GTextImportSource::~GTextImportSource() = default;

// Shows the progress window for large files only, and not for a text in memory. fSize must be
// known by the first call, which ExamineFile ensures by storing the size before it reports
// progress.
void GTextImportSource::ShowProgress(uint64_t done)
{
    if (fSize <= kProgressBytes || fText != nullptr)
        return;
    if (!fMonitor)
    {
        fMonitor = std::make_unique<GProgressMonitor>(false);
        fMonitor->Title = ReplaceAll(GetStringByKey(L"IDSX_FILE_OPEN"), GetStringByKey(L"IDSX_FILE_OPEN_SUB"),
                                     GetFileNameFromPath(fPath));
        fMonitor->Show();
        // The bar covers twice the file's size, so examining the file fills its first half. For
        // 100 million bytes the maximum is 200 million and the bar moves in steps of 2 million.
        // The maximum is cut to what 32 bits hold.
        fMonitor->Maximum = uint32_t(std::min<uint64_t>(2 * fSize, UINT32_MAX));
        OSUpdateMaxValue(fMonitor.get());
        fProgressShown = 0;
    }
    // A step at every hundredth of the bar.
    else if (done < fProgressShown + fSize / 50)
        return;
    fProgressShown = done;
    fMonitor->SetValue(uint32_t(std::min<uint64_t>(done, fMonitor->Maximum)));
    OSUpdateMonitor(fMonitor.get());
}

std::string GTextImportSource::GetClassName() const { return "GTextImportSource"; }

bool GTextImportSource::StopGeneratingData() { return false; }

void GTextImportSource::SetProblemHook(ProblemHook hook) { gProblemHook = std::move(hook); }

// True means that the file is refused and the user has been told, so the caller just stops.
bool GTextImportSource::RefuseMBLImport(const cppstring& path)
{
    if (GetFileExtension(path) != L".mbl")
        return false;
    TellProblem(GetStringByKey(L"IDSX_ERROR_IMPORTING_MBL"));
    return true;
}

void GTextImportSource::ReportFileProblem(const wchar_t* key)
{
    // The progress window is closed before the message appears.
    fMonitor.reset();
    const cppstring name = GetFileNameFromPath(fPath);
    TellProblem(ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_TEXT_IMPORT_FILE_SUB"), name));
}

// A text comes before an open file: a UTF-16 file stays open but is read from its decoded text,
// where positions count characters instead of bytes. With neither, the reader gets an empty text,
// which is static because the reader keeps a pointer to it.
std::unique_ptr<GTextImportReader> GTextImportSource::NewReader(uint64_t position)
{
    static const cppstring kNoText;
    std::unique_ptr<GTextImportReader> reader =
        fFile && fText == nullptr
            ? std::make_unique<GTextImportReader>(fFile.get(), fEncoding == TextImportEncoding::utf8, fSize, position)
            : std::make_unique<GTextImportReader>(fText != nullptr ? *fText : kNoText, position);
    // The failure stays known after the reader is gone. The reader writes into this object and so
    // must not outlive it.
    reader->SetFailureFlag(&fReadFailed);
    return reader;
}

// Compares the file now at the path with the one examined, then the size of the open file with the
// size found then. This moves the open file's position, which readers do not mind because they
// seek before each read. Without a file there is nothing that could change.
bool GTextImportSource::FileUnchanged() const
{
    if (!fFile)
        return true;
    GFileIdentity identity;
    if (!OSGetFileIdentity(fPath, &identity) || identity != fIdentity)
        return false;
    if (fseeko(fFile.get(), 0, SEEK_END) != 0)
        return false;
    const off_t size = ftello(fFile.get());
    return size >= 0 && uint64_t(size) == fSize;
}

bool GTextImportSource::UserConfigure(void* data)
{
    auto* request = static_cast<TextImportRequest*>(data);
    OSAssert(request != nullptr, "GTextImportSource", "UserConfigure", __LINE__);
    fFile.reset();
    // fText may point to fDecodedText, so the pointer goes before that text is emptied.
    fText = nullptr;
    fDecodedText.clear();
    fReadFailed = false;

    // A text handed in memory is read in place.
    if (request->path.empty() && !request->text.GetText().empty())
    {
        fPath.clear();
        // The text stays in the request, which therefore has to live until the import is over.
        fText = &request->text.GetText();
        fBegin = 0;
        return true;
    }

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
    ReadResult read = ReadResult::cannotRead;
    // The identity is taken before the file is opened, so a file put in its place between the two
    // calls is noticed by FileUnchanged later.
    if (!ref.OSIsDirectory() && OSGetFileIdentity(path, &fIdentity))
    {
        fFile.reset(OSOpenCFile(path, false));
        if (fFile)
            read = ExamineFile(fFile.get(), kMaxFileBytes, &fSize, &fBegin, &fEncoding,
                               [this](uint64_t examined) { ShowProgress(examined); });
    }
    if (read == ReadResult::read && fEncoding == TextImportEncoding::notText)
    {
        fFile.reset();
        ReportFileProblem(L"IDSX_TEXT_IMPORT_NOT_TEXT");
        return false;
    }
    if (read == ReadResult::read &&
        (fEncoding == TextImportEncoding::utf16LE || fEncoding == TextImportEncoding::utf16BE))
    {
        // The decoded text has lost its mark and begins at 0, as fBegin says for UTF-16. The file
        // stays open so that FileUnchanged can still check it.
        if (DecodeUTF16File(fFile.get(), fSize, fEncoding == TextImportEncoding::utf16BE, &fDecodedText))
            fText = &fDecodedText;
        else
            read = ReadResult::cannotRead;
    }
    if (read != ReadResult::read)
    {
        fFile.reset();
        fDecodedText.clear();
        ReportFileProblem(read == ReadResult::tooLarge ? L"IDSX_TEXT_IMPORT_TOO_LARGE"
                                                       : L"IDSX_TEXT_IMPORT_CANNOT_READ");
        return false;
    }
    return true;
}

// False only when the file could be examined and holds a NUL character. A file that cannot be
// opened or read, or is too large, gives true; UserConfigure has its own messages for these.
bool GTextImportSource::IsTextFile(const cppstring& path)
{
    std::unique_ptr<FILE, FileCloser> file(OSOpenCFile(path, false));
    if (!file)
        return true;
    uint64_t size = 0;
    uint64_t begin = 0;
    TextImportEncoding encoding = TextImportEncoding::utf8;
    return ExamineFile(file.get(), kMaxFileBytes, &size, &begin, &encoding) != ReadResult::read ||
           encoding != TextImportEncoding::notText;
}

bool GTextImportSource::ImportFromStream(void* data)
{
    auto* request = static_cast<TextImportRequest*>(data);
    OSAssert(request != nullptr, "GTextImportSource", "ImportFromStream", __LINE__);
    if (!fFile && fText == nullptr)
        fText = &request->text.GetText();
    fSections.clear();
    fReported = false;
    fReadFailed = false;
    if (!FileUnchanged())
    {
        ReportFileProblem(L"IDSX_TEXT_IMPORT_CANNOT_READ");
        return false;
    }

    // A byte-order mark is no part of any layout.
    {
        std::unique_ptr<GTextImportReader> in = NewReader(fBegin);
        // The mark of a UTF-8 file lies before fBegin and that of a UTF-16 file was dropped in
        // decoding; a text from memory can still start with one. AtEnd comes first because it
        // loads the block that Peek looks at.
        if (!in->AtEnd() && in->Peek() == 0xFEFF)
            in->Advance();
        fStart = in->Position();
    }

    bool read = false;
    // A request for comma-separated text goes straight to its reading, without any recognition of
    // the layout.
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
        {
            // The recognition uses a reader of its own, so however far it reads, the layout's
            // reading can begin at fStart again.
            std::unique_ptr<GTextImportReader> in = NewReader(fStart);
            TextImportReaderBuffer buffer(*in);
            std::basic_istream<wchar_t> stream(&buffer);
            fFormat = DetectTextImportFormat(stream);
        }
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
            // A quoted field makes a comma-separated file, read as the command reads it.
            if (HoldsQuotedField())
            {
                fFormat = kTextLayoutCSV;
                read = ReadCommaSeparated();
            }
            else
                read = ReadPlainColumns();
            break;
        }
    }

    // This comes before the outcome of the reading is looked at, since sections found in half a
    // file may look complete. The user then hears that the file cannot be read, not that it holds
    // no data.
    if (fReadFailed || !FileUnchanged())
    {
        fSections.clear();
        ReportFileProblem(L"IDSX_TEXT_IMPORT_CANNOT_READ");
        return false;
    }
    // Counted sections may count none: the import then makes no data set.
    if (read && fSections.empty() && fFormat != kTextLayoutCountedSections)
        read = false;
    if (read)
    {
        // Summed in 64 bits, so that many large sections cannot overflow the total before it is
        // compared with the limit.
        int64_t columns = 0;
        for (const TextImportSection& section : fSections)
            columns += section.columnCount;
        const wchar_t* tooMany = fSections.size() > kMaxSections ? L"IDSX_TEXT_IMPORT_TOO_MANY_DATA_SETS"
                                 : columns > kMaxColumns          ? L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS"
                                                                  : nullptr;
        if (tooMany != nullptr)
        {
            ReportFileProblem(tooMany);
            // The reason has been told, so the general message about missing data below is left
            // out.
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
    if (!fFile && fText == nullptr)
        fText = &request->text.GetText();
    fReadFailed = false;
    // Nothing changes when the file is no longer the one read.
    if (!FileUnchanged())
    {
        ReportFileProblem(L"IDSX_TEXT_IMPORT_CANNOT_READ");
        return false;
    }

    GDataBrowserSelection browser;
    MessageToAppBrain(kMsgStoreBrowserSelection, &browser);

    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GTextImportSource", "UserGenerateData", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    OSAssert(world != nullptr, "GTextImportSource", "UserGenerateData", __LINE__);

    // The undo step is recorded before the first change, which is the removal of the empty data
    // set just below.
    if (request->recordUndo)
        brain->RecordComboUndo(GetStringByKey(L"IDSX_FILEIMPORTTEXT"), true, false);
    world->DeleteEmptyAutoCreatedDataSet();

    bool done = true;
    // IDs of new data sets are added behind those already selected, so this count tells where they
    // begin. With 2 selected and 3 made, a failed read deletes the entries 2 to 4 and cuts the
    // list back to 2.
    const size_t selected = browser.second.size();
    fColumnsMade = 0;
    for (const TextImportSection& section : fSections)
        fColumnsMade += section.columnCount;
    fFieldsLeftOut = 0;
    try
    {
        GenerateSections(world, &browser);
    }
    catch (const std::bad_alloc&)
    {
        // What was read so far stays; the undo step takes it away.
        fMonitor.reset();
        TellProblem(GetStringByKey(L"IDSX_NOT_ENOUGH_MEMORY"));
        done = false;
    }
    if (done && (fReadFailed || !FileUnchanged()))
    {
        // Half a file is never imported: the data sets made go again.
        for (size_t i = selected; i < browser.second.size(); ++i)
            if (GDataSet* made = world->GetDataSetByID(browser.second[i]))
                world->DeleteDataSetsNamed(made->GetName(), false);
        browser.second.resize(selected);
        ReportFileProblem(L"IDSX_TEXT_IMPORT_CANNOT_READ");
        done = false;
    }
    else if (fFieldsLeftOut > 0)
    {
        // More fields than the import could make columns for.
        fMonitor.reset();
        const cppstring text = ReplaceAll(GetStringByKey(L"IDSX_TEXT_IMPORT_FIELDS_LEFT_OUT"),
                                          GetStringByKey(L"IDSX_TEXT_IMPORT_COUNT_SUB"),
                                          ConvertUnsignedLongToString(uint32_t(std::min<uint64_t>(fFieldsLeftOut, UINT32_MAX))));
        // The file name is put in last, so a name that happens to contain the placeholder for the
        // count stays as it is.
        TellProblem(ReplaceAll(text, GetStringByKey(L"IDSX_TEXT_IMPORT_FILE_SUB"), GetFileNameFromPath(fPath)));
    }

    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    // The list now holds the new data sets too, so they are selected along with the earlier ones.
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
        // Noted before any column is made or cell read, so that UserGenerateData can find and
        // delete this data set if the reading fails halfway.
        browser->second.push_back(dataSet->GetID());
        dataSet->SetSourceName(fPath);

        // The colours in use across all data sets, gathered before this section's own columns are
        // added.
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
                // A layout of plain columns takes default names even if the section has some, and
                // so does a column whose name is empty or lies beyond the end of the list.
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
                // With exactly two columns the second gets the first default colour that no
                // earlier column has: if colours 0 and 1 are taken, it gets 2. When all 15 are in
                // use it keeps the colour it was made with.
                const GColor color = GetDefaultTraceColor(n);
                if (!ContainsColor(usedColors, color))
                {
                    columns[1]->SetColor(color);
                    break;
                }
            }

        ReadSectionData(section, dataSet, columns);
        // The new data set is not announced after a failed read, as UserGenerateData is about to
        // delete it, and the remaining sections are not started.
        if (fReadFailed)
            break;

        // Each data set is announced by itself, once its cells have been read.
        std::vector<uint32_t> added{dataSet->GetID()};
        MessageToAppBrain(kMsgNewDataObjects, &added);
    }
}
