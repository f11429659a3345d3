// The one document: its pages, in child order, and which one is current.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/data/GCellArray.h"
#include "core/objects/GFileRef.h"
#include "core/pages/GPage.h"
#include "core/foundation/GRect.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"

class GPage;
class GProgressMonitor;
class GReplayWindow;

// The process-wide angle unit of trigonometric calculations (true radians);
// the document's Radians setting.
bool GetUseRadians();
void SetUseRadians(bool radians);

// The point counts the derivative and smoothing functions may use; the
// document clamps its counts to the first and last entries.
constexpr int32_t kNumPointsChoices[] = {3, 5, 7, 9, 11, 15, 21, 29, 39, 51, 65, 81, 97};
constexpr size_t kNumPointsChoiceCount = sizeof(kNumPointsChoices) / sizeof(kNumPointsChoices[0]);

// The record between GDocument::AddNewPage and the add-page dialog.
struct SAddNewPageDlgOptions
{
    // 0 a blank page, 1 a new data set with the page's default objects,
    // 2 a copy of the current page's objects.
    int32_t startingContents = 0;
    SPageOptions newPage;
    // Read only: the current page, numbered from 1.
    SPageOptions currentPage;
    bool insertAfter = true;
};

// The record exchanged with the File Settings dialog, in this order.
struct SFileSettingsDlgOptions
{
    bool Radians = true;
    int32_t NumDerivativePoints = 7;
    int32_t NumSmoothingPoints = 7;
    bool ShowZeroOnToolbar = false;
    bool SensorConflictEnabled = true;
    bool ShowGraphMatchOnToolbar = false;
    bool GraphMatchUseConstant = true;
    bool GraphMatchUseLinear = true;
    bool GraphMatchUseQuadratic = false;
    uint32_t GraphMatchNumSections = 3;

    bool operator==(const SFileSettingsDlgOptions& other) const;
    bool operator!=(const SFileSettingsDlgOptions& other) const { return !(*this == other); }
};

// One of the document's named constants; its index in the list is its
// number in expression trees.
struct GUserParameter
{
    cppstring Name;
    double Value = 0.0;
    int32_t NumPlaces = 3;
    double Increment = 1.0;
    bool Editable = true;
    cppstring Units;
    int32_t CustomName = 1;
};

// The data of message 228: whether anything uses the named parameter.
struct GUserParameterUse
{
    cppstring name;
    bool used = false;
};

// What GDocument::OnFileImportVantelo took in.
struct GImportResult
{
    // The data sets added, in file order.
    std::vector<uint32_t> dataSetIDs;
    // The column after the file's last GraphPlotBaseColumnID tag, remapped;
    // 0 when there was none.
    uint32_t baseColumnID = 0;
};

// What keeps a save from being made, and so what the user is told.
enum class GSaveProblem
{
    None,
    // The path names a folder.
    IsFolder,
    // The file there may not be written; it is not replaced.
    ReadOnlyFile,
    // The folder the file would go in is not there (or is not a folder).
    FolderMissing,
    // No permission to make a file in the folder.
    FolderNotWritable,
    // The file system is mounted read-only.
    ReadOnlyDisk,
    // No room left on the disk.
    DiskFull,
    // None of these could be told.
    Unknown
};

// Negative, 0 or positive as version text a is older than, the same as or
// newer than b: piece by piece, numbers by value; a missing piece counts as 0.
int CompareVersionTexts(const cppstring& a, const cppstring& b);

class GDocument : public GStdObject
{
public:
    // With createFirstPage, one page is made and becomes current.
    GDocument(GStdObject* parent, bool createFirstPage);
    ~GDocument() override;

    // The base dump, then message 57 to every page.
    void DebugTrace() override;

    // --- Pages (GDocumentPages.cpp) ---------------------------------------------
    uint32_t GetCurrentPageID() const;
    // 1-based position of the page; the page count + 1 when absent.
    int32_t GetPageNumberOfID(uint32_t pageID) const;
    // The first page whose subtree holds the object; 0 when none.
    uint32_t GetPageIDContainingObject(uint32_t objectID) const;
    // The page objects of the type, page after page, in each page's order.
    std::vector<uint32_t> GetObjectIDsOfTypeOnAllPages(int type) const;
    // Nothing for -1, without pages or for an index not below the count.
    // Without notify only the index is set (while a file is read).
    void SetCurrentPageIndex(uint32_t index, bool notify);
    void GoToPage(const int32_t* index);
    // The Add Page command (message 415).
    void AddNewPage();
    // The Delete Page command (message 416); the last page stays.
    void DoDeleteCurrentPage();
    // Fits every page to the window's page area with the current page's width.
    void UseEntireWindow();
    // Refreshes the title on a change; false marks every undo step saved.
    void SetModified(bool modified);
    bool IsModified() const { return Modified; }
    // Whether new columns are graphed and named by the collection options.
    bool IsCollectionOptionActive() const;
    // Empties the document (before a read and for File New); the caller
    // adds a page.
    void ClearCurrentFile();
    // May the program close: asks to save a modified document; false when
    // the user or the coordinator stopped it.
    bool CanCloseDocument();
    // "n: title", or IDSX_PAGE_NUMBER with n, for the pages menu.
    cppstring GetPageMenuText(uint32_t index) const;
    // Deletes the listed page objects on every page.
    void DeleteGUIObjects(const std::vector<uint32_t>& ids);

    // --- Per-file settings and user parameters (GDocumentSettings.cpp) --------
    // Clamped to the first and last of kNumPointsChoices.
    void SetNumDerivativePoints(int32_t count);
    void SetNumSmoothingPoints(int32_t count);
    // remember: the button was switched on automatically (ZeroButtonTurnedOn).
    void SetShowZeroOnToolbar(bool on, bool remember);
    void ResetFileSettings();
    SFileSettingsDlgOptions GetFileSettings() const;
    // The File Settings command (message 140).
    void OnFileSettings();
    // Changes the first parameter of the name; a zero increment becomes a
    // tenth of the value, a tiny or negative one 1.0.  Message 613 follows.
    void SetUserParameterValue(const cppstring& name, double value, double increment, const cppstring& units);
    // Appends the pi parameter (IDSX_PI) when no parameter has its name.
    void EnsurePiParameter();
    // Drops standard-named parameters nothing uses and renumbers the rest.
    void PurgeUnusedUserParameters();
    // Six tags per parameter, no enclosing element.
    void WriteUserParameters(std::wostream* stream) const;
    // Appends a parameter under a name made unique by digits (name is set to
    // it) and returns that name.
    cppstring AddUserParameter(cppstring& name, double value, double increment, const cppstring& units);

    // --- Platform hooks (GDocument_Linux.cpp) --------------------------------
    // The main window's title: application name, " - ", the name, "*".
    void OSUpdateUserFileNameDisplay();
    void OSDocumentNameChanged();
    int OSNewDocumentHook();
    // The title OSUpdateUserFileNameDisplay sets.
    cppstring GetWindowTitleText() const;

    // --- Printing (GDocumentPrint.cpp) ------------------------------------------
    // Prints every page (the argument is not used), without the large-text
    // enlargement of the screen.
    void OnFilePrint(int32_t unused);
    // Platform half: the print run of the document's pages.
    void OSOnFilePrint();
    // The selected graphs of the current page, or all when none is selected.
    void OnFilePrintGraph();
    // The data of the current page's selected tables, or of all its tables
    // when none is selected, one print run each.
    void OnFilePrintTableData();
    // The Print Options dialog over the printing preferences; on OK they are
    // stored and saved at once.  True when confirmed.
    static bool EditPrintOptions();

    // --- The Document element of the stream (GDocumentFormat.cpp) --------------
    // The header, user parameters, pages, current page index, data sets
    // (551 to the data world), sources (551 to object 13), coordinator (551
    // to object 4), then the closing coherence mark.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Reads up to the element's end, a Stop tag or the end of the stream;
    // every child must then be a page.
    void ReadFromFile(GFileIO* reader) override;
    // Every tag of the element, and those of undo snapshots; Stop ends the
    // data sets of an excerpt of the stream.
    bool ProcessTag(GFileIO* reader, int tag) override;

    // --- Undo snapshots (GDocumentUndo.cpp) ------------------------------------
    // Writes the pages, with includeData the data sets without their cells
    // (the cells go into cellCopies, one list per column in the data
    // world's order), the sources that are not device sources, the current
    // page's selection, the user parameters, the sensors' unit conversions
    // and the trigger and output-unit settings.  handleEdits closes the
    // current page's in-place edits around the snapshot and opens them again.
    // A column whose cells equal those of the copy the last snapshot took
    // shares that copy.
    void CreateUndo(std::wostream* stream, GCellCopies* cellCopies,
                    bool includeData, bool handleEdits);
    // Rebuilds the document from such a snapshot: the pages (and with
    // includeData the data sets, whose cells come from cellCopies) and the
    // non-device sources are replaced; notifyCollection tells the
    // coordinator that the data are back.  Nothing for a null snapshot.
    void RestoreUndo(std::wistream* snapshot, const GCellCopies* cellCopies,
                     bool includeData, bool notifyCollection);

    // --- Saving (GDocumentSave.cpp) --------------------------------------------
    // Writes the document (to target, or to FileRef when it is null) in the
    // mode (0 normal, 1 no cells, 2 the cells of every column).  The target
    // is replaced only by a complete file, never when it is a folder or
    // read-only.  A file that cannot be made is reported with its cause and
    // leads to Save As; a write that fails or throws keeps the target and is
    // reported.  True when the document was written.
    bool DoSaveCurrentFile(int32_t mode, bool stationery, const GFileRef* target, cppstring& displayName,
                           bool showProgress, bool clearModified);
    // Save As with the chooser of that kind, or a copy to target (which
    // leaves the document's file, name, modified flag and stationery alone).
    // False only when the chooser was cancelled; written tells whether the
    // file was written.
    bool DoSaveFileAs(int32_t mode, int32_t chooserKind, const GFileRef* target, cppstring& displayName,
                      bool addToRecent, bool* written = nullptr);
    // The Save command (message 130): Save As for a document without a name,
    // a new one or stationery.
    void DoSaveFile();
    // Platform half: what stands in the way of saving to the path, looked at
    // before anything is written (the file a link names counts).
    static GSaveProblem OSGetSaveTargetProblem(const cppstring& path);
    // Platform half: why a write to the path failed, looked at while the
    // partly written file beside it still takes its room: DiskFull,
    // ReadOnlyDisk or Unknown.
    static GSaveProblem OSGetWriteFailureProblem(const cppstring& path);
    // The file's leaf name; the default name with the native extension for a
    // document without a file of its own or stationery.
    cppstring GetFileNameForDisplay() const;

    // Appends a page made by CreateDocumentPage, makes it current (index 0)
    // and shows it.
    void CreateFirstPage();

    uint32_t GetPageCount() const;
    // The page at the index in child order; the first page for an index not
    // below the count; null without pages.
    GPage* GetPageAt(uint32_t index) const;
    GPage* GetCurrentPage() const;
    int32_t GetCurrentPageIndex() const { return fCurrentPageIndex; }

    // The index of the last parameter with exactly that name; -1 when none.
    int32_t GetUserParameterIndex(const cppstring& name) const;
    // Copies out the parameter with that name; false when there is none.
    bool GetUserParameter(const cppstring& name, GUserParameter* parameter) const;

    // --- Opening, import and commands (GDocumentOpen.cpp, GDocumentImport.cpp,
    // GDocumentMessages.cpp) -----------------------------------------------------
    // Replaces the contents by the file; null, an empty path or a folder lets
    // the user choose.  An empty displayName becomes the file's leaf name.
    // True when the document was replaced (by the file, by its text import
    // or by a new document after a failed read); false when nothing happened.
    bool OpenFile(GFileRef* fileRef, bool asStartupFile, cppstring& displayName, bool addToRecent);
    // The reading step of OpenFile: the document's element from the stream
    // open on the file, with delivery of posted messages held back; ParseOK
    // and BadTagName tell what was wrong.  The document was emptied first.
    void ReadOpenedFile(GFileRef& ref, const cppstring& displayName);
    // Within each source, a sensor on a channel that an earlier sensor holds
    // moves up to the next free one.
    void MakeSensorChannelsUnique();
    // Adds the data sets and calculated columns of another document file;
    // the user chooses one when the reference names no file.  Kind 2 (a
    // handheld logger's file) aligns its event column.  The last argument is
    // not used.
    GImportResult OnFileImportVantelo(int32_t kind, GFileRef* fileRef, bool recordUndo, bool keepColours,
                                      bool unused = false);
    // While a file is read: whether it was written before the version text
    // that applies to its creator application (codes 2, 1, 0).  Versions
    // compare piece by piece, numbers by value.
    bool IsFileOlderThanVersion(const cppstring& textForCode2, const cppstring& textForCode1,
                                const cppstring& textForCode0) const;
    // The document's commands and requests; any other message goes to the
    // object base, then to the pages.
    int Message(int message, void* data) override;

    // Shown in the window title; IDSX_BLANK until a file is read.
    cppstring FileName;
    // The file read or last saved; its stationery flag marks a template.
    GFileRef FileRef;
    // The file at the path as this copy last read or wrote it; a path of
    // no file when nothing was taken.
    void NoteFileOnDisk(const cppstring& path);
    // Another program (or another copy of this one) has put a file of its
    // own at the path since this copy noted it there.
    bool FileChangedOnDisk(const cppstring& path) const;
    bool Modified = false;
    bool StartedAsNew = false;
    // New and never saved under a name of its own.
    bool IsNew = false;
    bool LoadedFromFile = false;
    // Kinds of the objects the last reads left out for what they lacked.
    std::vector<int> LeftOutObjectKinds;
    // One message naming the kinds left out, when there are any; the list
    // is emptied.
    void ReportLeftOutObjects();
    // Number cells of the last file read that read as no number (empty).
    uint64_t UnreadableNumberCells = 0;
    bool Stationery = false;
    cppstring CreationDateTime;
    // The last on/off state of message 239.
    bool GraphDisplayFlag = false;
    GRealRect PageBounds;
    GIntRect ScreenResolution;
    // The table with an active cell edit in the file read; 0 / -1 / 0 none.
    uint32_t TableEditTableID = 0;
    int32_t TableEditRow = -1;
    uint32_t TableEditColumnID = 0;
    uint32_t MathType = 0;
    bool AllowOptionsDialogs = true;
    bool AllowAutoCurveFit = true;
    // User-defined curve-fit equations and their descriptions, same order.
    std::vector<cppstring> CustomCurveFit;
    std::vector<cppstring> CustomCurveFitDescription;

    // Per-file settings (ResetFileSettings gives the defaults).
    static bool Radians;
    int32_t NumDerivativePoints = 7;
    int32_t NumSmoothingPoints = 7;
    bool ShowZeroOnToolbar = false;
    // The zero button was switched on automatically (message 605).
    bool ZeroButtonTurnedOn = false;
    bool SensorConflictEnabled = true;
    bool ShowGraphMatchOnToolbar = false;
    bool GraphMatchUseConstant = true;
    bool GraphMatchUseLinear = true;
    bool GraphMatchUseQuadratic = false;
    int32_t GraphMatchNumSections = 3;

    bool OpenedByUser = false;
    int32_t CreatorOS = -1;
    cppstring ApplicationBuildDateTime;
    // Cleared by the reader when the file cannot be parsed.
    bool ParseOK = true;
    // The name of an unexpected tag met while reading.
    cppstring BadTagName;
    // While an undo step is restored (a resize then keeps the pages).
    bool RestoringUndo = false;

    // The document's identity, made when it is constructed.
    cppstring FileIDString;
    // In creation order; expression trees read them while this document lives.
    std::vector<GUserParameter> UserParameters;
    // Reported once the document has been read; empty when nothing was wrong.
    cppstring ReadingErrorText;

    // Version text of the application that wrote the file last read.
    cppstring Version;
    // -1 until a file is read.
    int32_t CreatorApp = -1;
    // File-format version text; empty counts as the running program's.
    cppstring AbsoluteVersion;
    // Set before a file is read; a column that states its live-readout
    // setting clears it.
    bool LiveReadoutTagsMissing = false;
    // The progress window of the save in progress, or null.
    GProgressMonitor* SaveMonitor = nullptr;
    // The mode of the write in progress: 0 normal, 1 auto-save (no cells),
    // 2 every column's cells, 3 undo snapshot.
    int32_t SaveMode = 0;

private:
    // The last undo copy of each column's cells (by column ID), shared by
    // the snapshots that hold it while the cells stay the same.
    std::unordered_map<uint32_t, std::weak_ptr<const GCellArray>> fUndoCellCopies;
    // The answer Yes to "save the changes?" before the document's contents
    // go: Save As without a name or for stationery, else the file is written
    // again.  True once the changes are saved.
    bool SaveChangesBeforeDiscarding();
    void WriteReplayWindowTags(std::wostream* stream, GReplayWindow* replay);
    void ReadPageBounds(const cppstring& content);
    void ReadUserParameterTag(int tag, const cppstring& content);
    void ReadReplayWindowTag(int tag, const cppstring& content);
    // The tags only undo snapshots carry; a file's are passed over.
    void ReadUndoTag(int tag, const cppstring& content);

    int32_t fCurrentPageIndex = -1;
    // What NoteFileOnDisk took: the path, whether a file was there, and its identity.
    cppstring fDiskPath;
    bool fDiskFileKnown = false;
    GFileIdentity fDiskIdentity;
};

// A new page of the owner with the default page rectangle as its bounds; not
// linked into the owner's children.
GPage* CreateDocumentPage(GStdObject* owner);

// The index of the last element equal to the text; -1 when none.
int32_t FindStringIndex(const std::vector<cppstring>& strings, const cppstring& text);
// The standard parameter names: IDSX_D_USER_PARAMETER_NAME1 up to, not
// including, IDSX_USER_PARAMETER_LAST.
std::vector<cppstring> GetStandardUserParameterNames();
// The first standard parameter name the application's document does not use;
// the last one when all are used.
cppstring GetPhotogateConstantName();
// Whether the row of the user-parameter dialog may be renamed, changed or
// deleted: all but a first row named pi.
bool CanEditUserParameter(const std::vector<GUserParameter>& parameters, size_t row);

// The application's document exists and its collection options are active.
bool IsCollectionOptionActiveForAppDocument();
