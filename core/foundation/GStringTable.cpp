/*
 * Holds the program's texts in one vector and finds them through a map from key to position. The
 * first lookup goes through EnsureLoaded, which starts the platform's load; LoadStringTable reads
 * its files in order and has FinishStringTable rewrite the texts in place before the table is
 * marked as finished. Loading runs under one recursive lock, because the finishing steps make
 * lookups of their own. Trouble goes to a reporter when one is given, otherwise to message boxes
 * and assertions. A generation number rises with every change, so that texts kept by callers can
 * be recognized as stale.
 */
#include "core/foundation/GStringTable.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <mutex>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/objects/GFileRef.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
// Limits of reference expansion, so that cycles and self-references end.
constexpr int kMaxReferenceExpansions = 64;
constexpr size_t kMaxExpandedLength = 32768;

// The table lives until the process ends (never destroyed, so that lookups
// from exit handlers still work).
std::vector<cppstring>& Texts()
{
    static std::vector<cppstring>* texts = new std::vector<cppstring>;
    return *texts;
}
using KeyIndex = std::unordered_map<cppstring, int32_t, std::hash<std::wstring>>;
// The values are positions in Texts(), so texts may be appended or rewritten in place, but
// removing or reordering them would leave the map pointing at the wrong ones.
KeyIndex& Keys()
{
    static KeyIndex* keys = new KeyIndex;
    return *keys;
}
// Recursive because the loading thread comes back here: FinishStringTable looks up its markers,
// and those lookups call EnsureLoaded again. With a plain mutex the load would wait for itself.
std::recursive_mutex& LoadLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

// Loading was begun (a failed or empty load is not tried again) and finished.
std::atomic<bool> gLoadAttempted(false);
std::atomic<bool> gLoadFinished(false);
// Starts at 1 so that the 0 in GetKeptStringByKey counts as out of date at its first call.
std::atomic<uint64_t> gGeneration(1);

// Loads on the first lookup.  Another thread waits until the load is done;
// lookups made by the load itself see the table as it stands.
void EnsureLoaded()
{
    if (gLoadFinished.load(std::memory_order_acquire))
        return;
    // A thread that waited here finds gLoadAttempted set and does not load a second time; the
    // loading thread itself passes for the same reason.
    std::lock_guard<std::recursive_mutex> lock(LoadLock());
    if (!gLoadAttempted.load())
        OSInitResourceStrings();
}

bool FindIndex(const cppstring& key, int32_t* index)
{
    const KeyIndex& keys = Keys();
    auto found = keys.find(key);
    if (found == keys.end())
        return false;
    *index = found->second;
    return true;
}

// A null key becomes an empty one, which ReadStrings cannot define, so it takes the path of a
// missing key.
cppstring KeyText(const wchar_t* key) { return key ? cppstring(key) : cppstring(); }

void ReportBadKey(const cppstring& key, int line, const char* function)
{
    Trace(L"Bad Key: " + key, "GStringTable", function, line);
}

// A marker of the finishing steps: looked up strictly, or reported and
// treated as empty when a reporter is given.
cppstring MarkerText(const wchar_t* key, const GStringsReporter& reporter)
{
    // With a reporter, a missing marker comes back empty, and ReplaceAllInPlace ignores an empty
    // search text, so the step that searches for that marker changes nothing.
    if (!reporter)
        return GetStringByKey(key);
    cppstring text;
    if (!FindStringByKey(key, &text))
        reporter(cppstring(L"Undefined key: ") + key);
    return text;
}

// Reads the definitions of one strings file; counts them in *defined.
bool ReadStrings(const cppstring& path, const GStringsReporter& reporter, size_t* defined)
{
    // Raised before the file is opened, so even a failed read makes kept texts be fetched anew.
    ++gGeneration;
    GFileRef ref;
    ref.SetPath(path);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in, false) || ref.GetStream() == nullptr)
    {
        ref.OSCloseFStream();
        return false;
    }
    GTLXStream& stream = *ref.GetStream();
    std::vector<cppstring>& texts = Texts();
    KeyIndex& keys = Keys();

    cppstring line;
    while (std::getline(stream, line, L'\n'))
    {
        if (line.empty())
            continue;
        bool inQuotes = false;
        // Cuts a // comment unless it stands inside quotes; a quote after a backslash does not
        // switch the state. IDSX_X "a//b" // note keeps a//b and loses the note.
        for (size_t i = 0; i + 1 < line.size(); ++i)
        {
            if (line[i] != L'\\' && line[i + 1] == L'"')
                inQuotes = !inQuotes;
            if (line[i] == L'/' && line[i + 1] == L'/' && !inQuotes)
            {
                line.erase(i);
                break;
            }
        }
        if (line.empty())
            continue;

        // The key must start in the first column: a leading blank gives an empty key, and the line
        // is skipped by the prefix test below.
        size_t keyEnd = line.find_first_of(L" \t");
        cppstring key = line.substr(0, keyEnd);
        // Menu-name keys begin with IDR_.
        if (key.find(L"IDSX") == cppstring::npos && key.compare(0, 4, L"IDR_") != 0)
            continue;
        size_t first = line.find(L'"');
        if (first == cppstring::npos)
            continue;
        // The last quote on the line closes the text, so unescaped quotes in between belong to it
        // and anything behind it, such as a carriage return, is dropped.
        size_t last = line.rfind(L'"');
        if (first == last)
        {
            cppstring problem = L"Strings file line with one double quote in " + path + L": " + line;
            if (reporter)
            {
                reporter(problem);
                continue;
            }
            OSAssert(false, "GStringTable", "ReadStringsFromFile", __LINE__, problem);
            continue;
        }
        cppstring value = line.substr(first + 1, last - first - 1);
        if (value.find(L'\\') != cppstring::npos)
        {
            value = ReplaceAll(value, L"\\\"", L"\"");
            value = ReplaceAll(value, L"\\n", L"\n");
            value = ReplaceAll(value, L"\\t", L"\t");
            value = ReplaceAll(value, L"\\\\", L"\\");
        }

        // A key defined again points to the newer text, while the old text keeps its slot.
        // Positions therefore stay in file order, which the callers that walk a range of indexes
        // depend on.
        keys.insert_or_assign(std::move(key), int32_t(texts.size()));
        texts.push_back(std::move(value));
        ++*defined;
    }
    ref.OSCloseFStream();
    return true;
}
}

bool ReadStringsFromFile(const cppstring& path) { return ReadStringsFromFile(path, GStringsReporter()); }

bool ReadStringsFromFile(const cppstring& path, const GStringsReporter& reporter)
{
    size_t defined = 0;
    return ReadStrings(path, reporter, &defined);
}

void LoadStringTable(const std::vector<cppstring>& paths, const GStringsReporter& reporter)
{
    std::lock_guard<std::recursive_mutex> lock(LoadLock());
    // Set before any reading, so that a lookup made during the load does not start another load.
    gLoadAttempted = true;

    const cppstring* failed = nullptr;
    size_t defined = 0;
    for (const cppstring& path : paths)
    {
        // The read stands left of the &&, so the remaining files are still read after a failure;
        // the first failed path is the one reported.
        if (!ReadStrings(path, reporter, &defined) && failed == nullptr)
            failed = &path;
    }
    // Files that define nothing at all are reported like one that cannot be opened.
    if (failed == nullptr && Texts().empty() && !paths.empty())
        failed = &paths.front();

    if (failed != nullptr)
    {
        cppstring message = L"Error opening support file: " + *failed +
                            L"\nYour installation may be corrupted. Please reinstall this software.";
        if (reporter)
        {
            reporter(message);
        }
        else
        {
            MessageBox(message);
            OSAssert(false, "GStringTable", "LoadStringTable", __LINE__);
        }
        // Without a reporter the process has ended; a reporter gets what could be read.
        if (Texts().empty())
        {
            // An empty table counts as finished too: later lookups then skip the lock and end as
            // missing keys.
            gLoadFinished = true;
            return;
        }
    }

    // Finishing comes before the flag is set, so another thread leaves EnsureLoaded with finished
    // texts. The release store pairs with the acquire load there.
    FinishStringTable(reporter);
    gLoadFinished.store(true, std::memory_order_release);
}

void FinishStringTable(const GStringsReporter& reporter)
{
    ++gGeneration;
    // The markers are copied out before the loop, because the loop rewrites their own entries in
    // the table as well.
    cppstring ampersand = MarkerText(L"IDSX_AMPERSAND_SUB", reporter);
    cppstring okDone = MarkerText(L"IDSX_OK_DONE_SUB", reporter);
    cppstring okReplacement = MarkerText(L"IDSX_OK_REPLACEMENT", reporter);
    cppstring appNameMarker = MarkerText(L"IDSX_APPNAME_SUB", reporter);
    cppstring appName = GetApplicationName();

    // In place, each text copied only where it changes.
    for (cppstring& text : Texts())
    {
        ReplaceAllInPlace(text, ampersand, L"_");
        ReplaceAllInPlace(text, okDone, okReplacement);
        ReplaceCharacterEscapesWithCharacters(text);
        ReplaceAllInPlace(text, appNameMarker, appName);
        // Real line feeds must be widened before the two-character form is replaced; in the other
        // order the line feeds just inserted would get a second carriage return. For the same
        // reason a second run over finished texts would turn CR LF into CR CR LF.
        ReplaceAllInPlace(text, L"\n", L"\r\n");
        ReplaceAllInPlace(text, L"\\n", L"\r\n");
        if (text.find(L"<IDSX_") != cppstring::npos)
            text = ExpandStringReferences(text, reporter);
    }
}

cppstring ExpandStringReferences(const cppstring& text) { return ExpandStringReferences(text, GStringsReporter()); }

cppstring ExpandStringReferences(const cppstring& text, const GStringsReporter& reporter)
{
    // Each round replaces every occurrence of one reference and then searches again, so references
    // inside an inserted text are expanded in turn. A text that refers to itself stops after 64
    // rounds.
    cppstring result = text;
    size_t from = 0;   // references before this are undefined ones already reported
    int expansions = 0;
    for (;;)
    {
        size_t start = result.find(L"<IDSX_", from);
        if (start == cppstring::npos)
            break;
        size_t end = result.find(L'>', start);
        if (end == cppstring::npos)
            break;   // an unclosed reference stays as it is
        cppstring reference = result.substr(start, end - start + 1);
        cppstring key = reference.substr(1, reference.size() - 2);

        cppstring value;
        if (!reporter)
        {
            value = GetStringByKey(key.c_str());
        }
        else if (!FindStringByKey(key, &value))
        {
            reporter(L"Undefined reference: " + reference);
            from = start + 1;
            continue;
        }

        size_t occurrences = 0;
        for (size_t at = result.find(reference); at != cppstring::npos; at = result.find(reference, at + reference.size()))
            ++occurrences;
        // The length is worked out before anything is built: 3 occurrences of an 8-character
        // reference in 100 characters, with a value of 20, give 100 - 24 + 60 = 136. A replacement
        // that does not lengthen the text passes even above the limit.
        size_t grownLength = result.size() - occurrences * reference.size() + occurrences * value.size();
        if (expansions >= kMaxReferenceExpansions || (grownLength > kMaxExpandedLength && grownLength > result.size()))
        {
            cppstring problem = L"References nested too deeply, left unexpanded: " + reference;
            Trace(problem, "GStringTable", "ExpandStringReferences", __LINE__);
            if (reporter)
                reporter(problem);
            break;
        }
        result = ReplaceAll(result, reference, value);
        ++expansions;
    }
    return result;
}

cppstring ReplaceKeyPlaceholder(const cppstring& text, const wchar_t* placeholderKey, const cppstring& value)
{
    return ReplaceAll(text, GetStringByKey(placeholderKey), value);
}

cppstring GetStringByKeyReplacing(const wchar_t* key, const wchar_t* placeholderKey, const cppstring& value)
{
    return ReplaceKeyPlaceholder(GetStringByKey(key), placeholderKey, value);
}

cppstring GetStringByKey(const wchar_t* key)
{
    EnsureLoaded();
    cppstring name = KeyText(key);
    int32_t index = 0;
    if (!FindIndex(name, &index))
    {
        ReportBadKey(name, __LINE__, "GetStringByKey");
        MessageBox(L"Error finding text string for: " + name + L"\nSupport Folder: " + OSGetSupportFolder() +
                   L"\nYour installation support files may need to be updated.");
        OSAssert(false, "GStringTable", "GetStringByKey", __LINE__);
        return cppstring();
    }
    const std::vector<cppstring>& texts = Texts();
    if (index < 0 || size_t(index) >= texts.size())
        return cppstring();
    return texts[size_t(index)];
}

const cppstring& GetKeptStringByKey(const wchar_t* literalKey)
{
    static uint64_t keptAt = 0;
    // Keyed by the address of the literal, not by its characters, so a pointer to a reused buffer
    // would return the wrong text. The map's nodes do not move when it grows, which keeps returned
    // references good until the clear above.
    static std::unordered_map<const wchar_t*, cppstring> kept;
    static cppstring missing;
    EnsureLoaded();
    if (keptAt != GetStringTableGeneration())
    {
        kept.clear();
        keptAt = GetStringTableGeneration();
    }
    const auto found = kept.find(literalKey);
    if (found != kept.end())
        return found->second;
    int32_t index = 0;
    if (literalKey == nullptr || !FindIndex(KeyText(literalKey), &index) || index < 0 ||
        size_t(index) >= Texts().size())
    {
        // Not entered into the map, so the next call reports the key again; the returned reference
        // shows the latest missing key's result.
        missing = GetStringByKey(literalKey);
        return missing;
    }
    return kept.emplace(literalKey, Texts()[size_t(index)]).first->second;
}

// The index lets callers step through neighbouring definitions of a strings file with
// GetStringByIndex, from a first key up to a closing one.
int32_t GetStringIndexByKey(const wchar_t* key)
{
    EnsureLoaded();
    cppstring name = KeyText(key);
    int32_t index = 0;
    if (!FindIndex(name, &index))
    {
        ReportBadKey(name, __LINE__, "GetStringIndexByKey");
        OSAssert(false, "GStringTable", "GetStringIndexByKey", __LINE__);
        return -1;
    }
    return index;
}

cppstring GetStringByIndex(uint32_t index)
{
    EnsureLoaded();
    const std::vector<cppstring>& texts = Texts();
    if (index >= texts.size())
    {
        Trace(L"Bad Index: " + ConvertUnsignedLongToString(index), "GStringTable", "GetStringByIndex", __LINE__);
        OSAssert(false, "GStringTable", "GetStringByIndex", __LINE__);
        return cppstring();
    }
    return texts[index];
}

std::string GetNarrowStringByKey(const wchar_t* key)
{
    EnsureLoaded();
    cppstring name = KeyText(key);
    int32_t index = 0;
    const std::vector<cppstring>& texts = Texts();
    if (!FindIndex(name, &index) || index < 0 || size_t(index) >= texts.size())
    {
        ReportBadKey(name, __LINE__, "GetNarrowStringByKey");
        OSAssert(false, "GStringTable", "GetNarrowStringByKey", __LINE__);
        return std::string();
    }
    return ConvertWideToUTF8(texts[size_t(index)]);
}

bool FindStringByKey(const cppstring& key, cppstring* text)
{
    EnsureLoaded();
    int32_t index = 0;
    const std::vector<cppstring>& texts = Texts();
    if (!FindIndex(key, &index) || index < 0 || size_t(index) >= texts.size())
        return false;
    if (text != nullptr)
        *text = texts[size_t(index)];
    return true;
}

std::vector<cppstring> GetStringTableKeys()
{
    EnsureLoaded();
    std::vector<cppstring> keys;
    keys.reserve(Keys().size());
    // The hash map has no useful order; sorting makes a search for the first matching key give the
    // same answer every time.
    for (const auto& entry : Keys())
        keys.push_back(entry.first);
    // In key order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Does not load the table, unlike the lookups.
size_t GetStringTableSize() { return Texts().size(); }

uint64_t GetStringTableGeneration() { return gGeneration.load(); }

void ResetStringTableForTesting()
{
    std::lock_guard<std::recursive_mutex> lock(LoadLock());
    Texts().clear();
    Keys().clear();
    // Makes GetKeptStringByKey drop its copies; clearing the two flags below lets the next lookup
    // load again.
    ++gGeneration;
    gLoadAttempted = false;
    gLoadFinished = false;
}
