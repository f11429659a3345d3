// Reads a text file into new data sets: a temporary source that the source
// server makes for one import, runs through its three steps and deletes.
// The file layouts and their readers are in GTextImportFormats.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <istream>
#include <memory>
#include <streambuf>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GFileRef.h"
#include "core/sources/GDataSource.h"

class GColumn;
class GDataSet;
class GProgressMonitor;
class GDataWorld;
class GTextImportReader;
struct GDataBrowserSelection;

// Kinds of import request.
enum
{
    kTextImportKindText = 1,
    kTextImportKindCSV = 5
};

// Layout codes chosen by ImportFromStream; 4 and every code above 6 are
// plain columns.
enum
{
    kTextLayoutNone = 0,
    kTextLayoutOwn = 1,
    kTextLayoutCountedSections = 2,
    kTextLayoutTableDisplay = 3,
    kTextLayoutPlainColumns = 4,
    kTextLayoutCSV = 5,
    kTextLayoutCSVCommand = 6
};

// The encodings of the text files the import reads, and a file that is no
// text (it holds a NUL character, which no text of these encodings holds).
enum class TextImportEncoding
{
    utf8,
    windows1252,
    utf16LE,
    utf16BE,
    notText
};

// A wide string stream, readable and writable, whose whole text can be set
// and read in place: a large file's text is never copied.  What is written
// goes at the end.
class TextImportStream : public std::basic_iostream<wchar_t>
{
public:
    TextImportStream();
    ~TextImportStream() override;
    TextImportStream(const TextImportStream&) = delete;
    TextImportStream& operator=(const TextImportStream&) = delete;

    // Replaces the text; reading starts again at its beginning.
    void SetText(cppstring text);
    const cppstring& GetText() const { return fBuffer.GetText(); }

private:
    class Buffer : public std::basic_streambuf<wchar_t>
    {
    public:
        void SetText(cppstring text);
        const cppstring& GetText() const { return fText; }

    protected:
        int_type underflow() override;
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char_type* s, std::streamsize n) override;
        pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

    private:
        // The get area over the text, the read position kept.
        void ResetGetArea(size_t position);

        cppstring fText;
    };

    Buffer fBuffer;
};

// The data of messages 494 and 495; owned by the sender for the call.
struct TextImportRequest
{
    // A text imported in place of a file when no path is named (the import
    // reads it in place).  A file is read from disk in blocks and never held here.
    TextImportStream text;
    // Empty, with an empty text: the user is asked for the file.
    cppstring path;
    int32_t kind = kTextImportKindText;
    // Records an undo step before the data world changes.
    bool recordUndo = true;
};

// One data set to create, with where its data lines are in the text.
struct TextImportSection
{
    TextImportSection();

    cppstring name;
    int32_t columnCount = 0;
    // Fields passed over at the start of every data line.
    int32_t leadingFields = 0;
    // By column index; each may be shorter than columnCount.
    std::vector<cppstring> columnNames;
    std::vector<cppstring> shortNames;
    std::vector<cppstring> units;
    // Where the first data line starts and where the section's data end:
    // byte offsets in the file (character offsets in a text in memory).
    uint64_t dataStart = 0;
    uint64_t dataEnd = 0;
    // One character each.
    cppstring fileDecimal;
    cppstring appDecimal;
    // fileDecimal becomes appDecimal in every data field before it is read.
    bool convertDecimal = false;
    // Commas separate data fields too (tabs always do).
    bool commaSeparates = true;
    // Semicolons separate data fields too; commas then do not.
    bool semicolonSeparates = false;
    // A comma between digits is a decimal point where commas do not
    // separate; false where the file names its own decimal separator.
    bool commaDecimal = true;
    // Fields past the columns make new columns; false where the fields of
    // another section follow on the same lines.
    bool takesExtraFields = true;
    // Fields may be quoted as in comma-separated files: a quoted field keeps
    // its separators and line breaks, and "" stands for one double quote.
    bool quotedFields = false;
};

class GTextImportSource : public GDataSource
{
public:
    explicit GTextImportSource(GStdObject* parent);
    ~GTextImportSource() override;

    std::string GetClassName() const override;
    // An import cannot be stopped: false.
    bool StopGeneratingData() override;
    // data: TextImportRequest*.  Chooses the file when the request names
    // none and holds no text, opens it and reads it once to find its
    // encoding; false when cancelled, for a refused or unreadable file
    // (reported).
    bool UserConfigure(void* data) override;
    // data: TextImportRequest*.  Recognises the layout and describes its
    // sections; false (reported) when the text holds nothing to import or
    // the file changed or could not be read since UserConfigure.  Counted
    // sections may count none: true, with no section.
    bool ImportFromStream(void* data) override;
    // data: TextImportRequest*.  Creates and fills a data set per section;
    // false when memory ran out (told; what was read stays), or when the
    // file changed or could not be read (told; nothing stays).
    bool UserGenerateData(void* data) override;

    // True, after telling the user, for a path with the extension ".mbl".
    static bool RefuseMBLImport(const cppstring& path);
    // False when the file was read and is no text (see TextImportEncoding);
    // true when it is text or could not be examined, which the import tells.
    static bool IsTextFile(const cppstring& path);

    // The import tells the user of a problem in a message box.  A run
    // without a display (a fuzz target) takes the texts here instead; null
    // puts the message box back.
    typedef std::function<void(const cppstring&)> ProblemHook;
    static void SetProblemHook(ProblemHook hook);

    const cppstring& GetPath() const { return fPath; }
    int32_t GetFormat() const { return fFormat; }
    const std::vector<TextImportSection>& GetSections() const { return fSections; }

    // Files above this size show the progress of their import (bytes).
    static constexpr uint64_t kProgressBytes = 50000;
    // Files above this size are refused (bytes).
    static constexpr uint64_t kMaxFileBytes = 256u * 1024u * 1024u;
    // A file with more columns than this, all sections together, or more
    // sections is refused: the data world's work for each new column and
    // data set grows with the square of what it holds, so that a few bytes
    // asking for thousands of columns would keep the program busy for hours.
    static constexpr int32_t kMaxColumns = 500;
    static constexpr size_t kMaxSections = 250;

private:
    // The readers of the layouts (GTextImportFormats.cpp); each appends its
    // sections and answers whether the text could be read.
    bool ReadOwnFormat();
    bool ReadCountedSections();
    bool ReadTableDisplay();
    bool ReadPlainColumns();
    bool ReadCommaSeparated();

    // A data set per section, each filled; their IDs join the browser's
    // second list.
    void GenerateSections(GDataWorld* world, GDataBrowserSelection* browser);
    // Reads the section's data lines into the columns; a field past them
    // makes a new column of the data set while the import may make columns.
    void ReadSectionData(const TextImportSection& section, GDataSet* dataSet, std::vector<GColumn*>& columns);
    // The separators of a plain or comma-separated file, from its first
    // line: a tab, else semicolons as many as its commas or more, make a file
    // whose commas do not separate.
    void ChooseSeparators(TextImportSection& section, bool commaSeparated);
    // A field that begins with a double quote in the first lines.
    bool HoldsQuotedField();
    // Reads the text from position; a read that fails sets fReadFailed.
    std::unique_ptr<GTextImportReader> NewReader(uint64_t position);
    // The file at the path is still the one opened, of the same size.
    bool FileUnchanged() const;
    // A new section with the preferences' separator settings.
    TextImportSection NewSection() const;
    // Shows the text of the key with the file's name in place of its
    // placeholder, once the progress window is gone.
    void ReportFileProblem(const wchar_t* key);
    // The progress of a large file's import: its bytes examined (the first
    // half of the bar), then those read into data sets (the second half).
    // The window opens at the first call for a file above the threshold and
    // stays until the source goes; each step redraws the program's windows.
    void ShowProgress(uint64_t done);

    cppstring fPath;
    int32_t fFormat = kTextLayoutNone;
    std::vector<TextImportSection> fSections;
    // The request's text, read in place, or else the open file, its
    // encoding, size, identity and where its text starts (after a byte-order
    // mark); fStart is where its first line starts.  A UTF-16 file's text is
    // decoded whole into fDecodedText, which is then read in place (the file
    // stays open, to tell whether it changed).
    const cppstring* fText = nullptr;
    cppstring fDecodedText;
    struct FileCloser
    {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<FILE, FileCloser> fFile;
    TextImportEncoding fEncoding = TextImportEncoding::utf8;
    uint64_t fSize = 0;
    uint64_t fBegin = 0;
    GFileIdentity fIdentity;
    uint64_t fStart = 0;
    // Set when a read of the file failed.
    bool fReadFailed = false;
    // Set by a reader that refused the file with its own message.
    bool fReported = false;
    // The columns the import made, and the fields left out once it could
    // make no more (told).
    int64_t fColumnsMade = 0;
    uint64_t fFieldsLeftOut = 0;
    std::unique_ptr<GProgressMonitor> fMonitor;
    uint64_t fProgressShown = 0;
};
