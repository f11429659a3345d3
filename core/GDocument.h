// The one document: its pages, in child order, and which one is current.
#pragma once

#include <cstdint>
#include <vector>

#include "cppstring.h"
#include "GStdObject.h"
#include "GStdTypes.h"

class GPage;
class GProgressMonitor;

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

class GDocument : public GStdObject
{
public:
    // With createFirstPage, one page is made and becomes current.
    GDocument(GStdObject* parent, bool createFirstPage);
    ~GDocument() override;

    // Reads up to the element's end, a Stop tag or the end of the stream;
    // every child must then be a page.
    void ReadFromFile(GFileIO* reader) override;
    // DataSet: a data set read and handed to the data world; Stop ends the
    // data sets of an excerpt of the stream.
    bool ProcessTag(GFileIO* reader, int tag) override;

    // Appends a page and makes it current when there was none.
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

    // While a file is read: whether it was written before the version text
    // that applies to its creator application (codes 2, 1, 0).
    bool IsFileOlderThanVersion(const cppstring& textForCode2, const cppstring& textForCode1,
                                const cppstring& textForCode0) const;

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
    int32_t fCurrentPageIndex = -1;
};
