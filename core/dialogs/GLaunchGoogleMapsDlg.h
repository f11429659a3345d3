// The logic of the "Create Google Map" dialog: the latitude and longitude
// columns, what each marker shows, and the annotation of every point, the
// points listed in ten rows beside a scroll bar.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

class GColumn;
struct SLaunchGoogleMapsDlgOptions;

class GLaunchGoogleMapsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAnnotationID = 2094,
        kInfoTextID = 2095,
        kLatitudeID = 2096,
        kLongitudeID = 2097,
        kMarkerID = 2098,
        kValueColumnID = 2099,
        kOpenAllID = 2100,
        kFirstRowID = 2101,
        kRowCount = 10,
        kScrollBarID = 2111,
        kOKID = 10000,
        kHelpPage = 156
    };

    GLaunchGoogleMapsDlg() = default;
    ~GLaunchGoogleMapsDlg() override;

    // The rows of the map: those in which both columns hold a valid finite
    // number, ascending; none when a column is missing.
    static std::vector<uint32_t> MapRows(const GColumn* latitude, const GColumn* longitude);

    // The record as the dialog opens on it, for a run without the view:
    // the offered columns, the default value column (none when the named
    // one is gone) and the default annotations.
    static void OpenRecord(SLaunchGoogleMapsDlgOptions* record);

    // Fills every control from the record and the data world (at least two
    // columns) and lists the points.
    void Initialize(void* view, SLaunchGoogleMapsDlgOptions* record);
    // The columns of the two combos, and the list and default annotations
    // rebuilt from them, at its top.
    void ResetControls();
    void UpdateRows();
    void OnMarkerOptionChanged();
    // Row 0 to 9, top first.
    void OnRowClicked(int row);
    // The edit's text into the selected point's annotation.
    void StoreAnnotation();
    void OnScrollChanged();
    bool OnOK() override;
    void OnHelp() override;

    int32_t GetTopRow() const { return topRow; }
    int32_t GetSelectedRow() const { return selectedRow; }
    const std::vector<cppstring>& GetRowTexts() const { return rowTexts; }
    const std::vector<cppstring>& GetColumnNames() const { return columnNames; }

private:
    // The full names and IDs of the combos' rows, the rows to offer for
    // latitude and longitude, and the default value column into the record.
    static bool DefaultChoices(SLaunchGoogleMapsDlgOptions* record, std::vector<cppstring>* names,
                               std::vector<uint32_t>* ids, int* latitudeIndex, int* longitudeIndex);
    // The row text and default annotation of every map row of the columns.
    static void BuildList(const GColumn* latitude, const GColumn* longitude, std::vector<cppstring>* texts,
                          std::vector<cppstring>* annotations);
    // The column the combo's active row lists; null when none.
    GColumn* ColumnOfCombo(int comboID) const;

    SLaunchGoogleMapsDlgOptions* fRecord = nullptr;
    int32_t topRow = 0;
    int32_t selectedRow = 0;
    std::vector<cppstring> rowTexts;
    std::vector<cppstring> columnNames;
    std::vector<int32_t> rowIDs;
    // The column ID of each combo row, beside its full name.
    std::vector<uint32_t> fColumnIDs;
};
