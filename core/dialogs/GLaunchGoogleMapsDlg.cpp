/*
 * Keeps a record of map choices, the list of points and ten row controls in step. DefaultChoices
 * picks the columns and BuildList turns each mappable row into a row text and a starting
 * annotation; both serve OpenRecord, which has no view, and the live dialog. Initialize fills the
 * combos before ResetControls, which reads the columns back from them. UpdateRows then redraws
 * from topRow and selectedRow. The annotation edit has to be stored before selectedRow moves,
 * because the redraw overwrites it.
 */
#include "core/dialogs/GLaunchGoogleMapsDlg.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
const char kMapsDlgFile[] = "GLaunchGoogleMapsDlg";

// Null when there is no application brain, so each caller tests the result.
GDataWorld* World()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetDataWorld() : nullptr;
}
}   // namespace

GLaunchGoogleMapsDlg::~GLaunchGoogleMapsDlg() = default;

std::vector<uint32_t> GLaunchGoogleMapsDlg::MapRows(const GColumn* latitude, const GColumn* longitude)
{
    std::vector<uint32_t> rows;
    GDataWorld* world = World();
    if (world == nullptr || latitude == nullptr || longitude == nullptr)
        return rows;
    world->GetPointIndicesInRange(latitude->GetID(), longitude->GetID(), &rows, 0);
    // A column of text gives valid cells, never coordinates.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](uint32_t row) {
                                  return !latitude->IsValidFiniteNumber(row) || !longitude->IsValidFiniteNumber(row);
                              }),
               rows.end());
    return rows;
}

// Fills names and ids in parallel, so one combo row indexes both, and returns true only with two
// or more usable columns. Columns already in the record win over the fallback rows. With three
// columns and an empty record, latitude gets row 1, longitude row 0, and the value column takes
// the name at row 1.
bool GLaunchGoogleMapsDlg::DefaultChoices(SLaunchGoogleMapsDlgOptions* record, std::vector<cppstring>* names,
                                          std::vector<uint32_t>* ids, int* latitudeIndex, int* longitudeIndex)
{
    GDataWorld* world = World();
    names->clear();
    ids->clear();
    *latitudeIndex = 1;
    *longitudeIndex = 0;
    if (world == nullptr)
        return false;
    const std::vector<uint32_t> columnIDs = world->GetColumnIDs();
    if (!OSAssert(columnIDs.size() >= 2, kMapsDlgFile, "Initialize", __LINE__, L"fewer than two columns"))
        return false;
    for (uint32_t id : columnIDs)
    {
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (!OSAssert(column != nullptr, kMapsDlgFile, "Initialize", __LINE__, L"a column ID names no column"))
            continue;
        // Taken from names rather than counted by the loop, since a skipped ID would otherwise
        // shift the later indices away from the combo rows.
        const int index = int(names->size());
        names->push_back(column->GetFullName());
        ids->push_back(id);
        if (column == record->latitudeColumn)
            *latitudeIndex = index;
        if (column == record->longitudeColumn)
            *longitudeIndex = index;
    }
    // The default value column: the first that is not the offered longitude.
    for (size_t i = 0; i < names->size() && record->valueColumnName.empty(); ++i)
        if (int(i) != *longitudeIndex)
            record->valueColumnName = (*names)[i];
    return names->size() >= 2;
}

// Leaves texts and annotations equally long, one entry per map row, so the same index serves both.
// A missing column or data world leaves both empty.
void GLaunchGoogleMapsDlg::BuildList(const GColumn* latitude, const GColumn* longitude, std::vector<cppstring>* texts,
                                     std::vector<cppstring>* annotations)
{
    texts->clear();
    annotations->clear();
    GDataWorld* world = World();
    if (world == nullptr || latitude == nullptr || longitude == nullptr)
        return;
    // The other columns: those of the data set both belong to, else all.
    GDataSet* dataSet = latitude->GetParent() == longitude->GetParent() ? dynamic_cast<GDataSet*>(latitude->GetParent())
                                                                         : nullptr;
    std::vector<GColumn*> others;
    // Two null parents also compare equal, but the cast of null gives null, so the world's columns
    // are used then too.
    for (uint32_t id : dataSet != nullptr ? dataSet->GetColumnIDs(true) : world->GetColumnIDs())
        if (id != latitude->GetID() && id != longitude->GetID())
            if (GColumn* column = world->GetColumn(id))
                others.push_back(column);

    const cppstring rowTemplate = GetStringByKey(L"IDSX_GOOGLE_MAPS_LAT_LONG");
    const cppstring latSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_LAT_SUB");
    const cppstring numSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_NUM_SUB");
    const cppstring longSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_LONG_SUB");
    const cppstring pieceTemplate = GetStringByKey(L"IDSX_GOOGLE_MAPS_COLUMN_DATA");
    const cppstring nameSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_COLUMN_DATA_NAME_SUB");
    const cppstring valueSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_COLUMN_DATA_VALUE_SUB");
    for (uint32_t r : MapRows(latitude, longitude))
    {
        cppstring text = ReplaceAll(rowTemplate, latSub, latitude->GetCellText(r, false));
        // Rows count from zero and the shown number from one: row 0 reads as 1.
        text = ReplaceAll(text, numSub, ConvertUnsignedLongToString(r + 1));
        text = ReplaceAll(text, longSub, longitude->GetCellText(r, false));
        texts->push_back(text);
        cppstring annotation = text;
        for (GColumn* column : others)
        {
            // A column with nothing to show in this row adds no piece at all, rather than a name
            // without a value.
            const cppstring shown = column->GetCellDisplayText(r);
            if (!shown.empty())
                annotation += ReplaceAll(ReplaceAll(pieceTemplate, nameSub, column->GetName()), valueSub, shown);
        }
        annotations->push_back(annotation);
    }
}

// Does for the record alone what Initialize and ResetControls do through the controls. If the
// default choices fail, the columns and annotations stay as they were.
void GLaunchGoogleMapsDlg::OpenRecord(SLaunchGoogleMapsDlgOptions* record)
{
    GDataWorld* world = World();
    std::vector<cppstring> names, texts;
    std::vector<uint32_t> ids;
    int latitudeIndex = 1, longitudeIndex = 0;
    if (record == nullptr || world == nullptr || !DefaultChoices(record, &names, &ids, &latitudeIndex, &longitudeIndex))
        return;
    // Both indices are in range: DefaultChoices returned true, so ids has at least two entries for
    // the fallbacks 1 and 0, and any other index came from a pushed row.
    record->latitudeColumn = world->GetColumn(ids[size_t(latitudeIndex)]);
    record->longitudeColumn = world->GetColumn(ids[size_t(longitudeIndex)]);
    if (std::find(names.begin(), names.end(), record->valueColumnName) == names.end())
        record->valueColumnName.clear();
    if (record->markerOption < 0 || record->markerOption > 2)
        record->markerOption = -1;
    BuildList(record->latitudeColumn, record->longitudeColumn, &texts, &record->annotations);
}

void GLaunchGoogleMapsDlg::Initialize(void* view, SLaunchGoogleMapsDlgOptions* record)
{
    fPlatformWindow = view;
    fRecord = record;
    columnNames.clear();
    fColumnIDs.clear();
    rowTexts.clear();
    GDataWorld* world = World();
    if (!OSAssert(fRecord != nullptr && world != nullptr, kMapsDlgFile, "Initialize", __LINE__))
        return;
    int latitudeIndex = 1;
    int longitudeIndex = 0;
    if (!DefaultChoices(fRecord, &columnNames, &fColumnIDs, &latitudeIndex, &longitudeIndex))
        return;
    OSSetListItems(fPlatformWindow, kLatitudeID, columnNames, cppstring(), latitudeIndex);
    OSSetListItems(fPlatformWindow, kLongitudeID, columnNames, cppstring(), longitudeIndex);

    const std::vector<cppstring> markers = {GetStringByKey(L"IDSX_GOOGLE_MAPS_MARKER_STD"),
                                            GetStringByKey(L"IDSX_GOOGLE_MAPS_MARKER_ROW"),
                                            GetStringByKey(L"IDSX_GOOGLE_MAPS_MARKER_VALUE")};
    // Rows 0 to 2 are the three marker texts; any other stored value becomes -1, shown as no
    // selection.
    const int marker = fRecord->markerOption >= 0 && fRecord->markerOption <= 2 ? fRecord->markerOption : -1;
    OSSetListItems(fPlatformWindow, kMarkerID, markers, cppstring(), 0);
    OSSetListSelection(fPlatformWindow, kMarkerID, marker);

    const auto named = std::find(columnNames.begin(), columnNames.end(), fRecord->valueColumnName);
    OSSetListItems(fPlatformWindow, kValueColumnID, columnNames, cppstring(), 0);
    OSSetListSelection(fPlatformWindow, kValueColumnID,
                       named != columnNames.end() ? int(named - columnNames.begin()) : -1);
    OSTriStateSetState(fPlatformWindow, kOpenAllID, true, fRecord->openAllAnnotations);
    // Has to follow the marker fill, because it reads the selection back into the record and sets
    // whether the value column combo is enabled.
    OnMarkerOptionChanged();

    // The row IDs and selectedRow must be ready before ResetControls draws: UpdateRows stops at
    // the size of rowIDs and checks the row that equals selectedRow.
    rowIDs.clear();
    for (int row = 0; row < kRowCount; ++row)
        rowIDs.push_back(kFirstRowID + row);
    topRow = 0;
    selectedRow = 0;
    ResetControls();
}

// Looks the combo row up in fColumnIDs. A negative row or one past the end gives null instead of a
// bad index.
GColumn* GLaunchGoogleMapsDlg::ColumnOfCombo(int comboID) const
{
    const int row = GetListSelectionRow(fPlatformWindow, comboID, -1);
    GDataWorld* world = World();
    if (world == nullptr || row < 0 || size_t(row) >= fColumnIDs.size())
        return nullptr;
    return world->GetColumn(fColumnIDs[size_t(row)]);
}

// Rebuilds the annotations from the cells, so edited texts are replaced. The list returns to its
// top but selectedRow is kept: if it is 12 and the new columns give 8 points, UpdateRows finds
// nothing listed, blanks the annotation and disables OK.
void GLaunchGoogleMapsDlg::ResetControls()
{
    if (fRecord == nullptr)
        return;
    fRecord->latitudeColumn = ColumnOfCombo(kLatitudeID);
    fRecord->longitudeColumn = ColumnOfCombo(kLongitudeID);
    BuildList(fRecord->latitudeColumn, fRecord->longitudeColumn, &rowTexts, &fRecord->annotations);
    // The range ends at the last index, so 25 points give 0 to 24. With no points the end would be
    // -1, hence the test.
    if (!fRecord->annotations.empty())
        OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, int(fRecord->annotations.size()) - 1, kRowCount);
    OSSetScrollPosition(fPlatformWindow, kScrollBarID, 0);
    topRow = 0;
    UpdateRows();
}

// Control n shows point topRow + n. With 25 points and topRow 20, controls 0 to 4 show points 20
// to 24 and the other five are hidden.
void GLaunchGoogleMapsDlg::UpdateRows()
{
    if (fRecord == nullptr)
        return;
    const int32_t count = int32_t(rowTexts.size());
    for (int n = 0; n < kRowCount && size_t(n) < rowIDs.size(); ++n)
    {
        const int32_t r = topRow + n;
        if (r < count)
        {
            OSSetControlText(fPlatformWindow, rowIDs[size_t(n)], rowTexts[size_t(r)]);
            OSSetCheck(fPlatformWindow, rowIDs[size_t(n)], r == selectedRow);
        }
        OSShowControl(fPlatformWindow, rowIDs[size_t(n)], r < count);
    }
    OSShowControl(fPlatformWindow, kScrollBarID, count > kRowCount);
    // Tests the selection against the whole list, not the visible rows, so a selected point
    // scrolled out of sight keeps its annotation shown and OK enabled.
    const bool listed = selectedRow >= 0 && selectedRow < count;
    OSSetControlText(fPlatformWindow, kInfoTextID,
                     GetStringByKey(listed ? L"IDSX_GOOGLE_MAPS_INFO_TEXT_SELECT"
                                           : L"IDSX_GOOGLE_MAPS_INFO_TEXT_NOTHING_THERE"));
    OSSetControlText(fPlatformWindow, kAnnotationID,
                     listed && size_t(selectedRow) < fRecord->annotations.size()
                         ? fRecord->annotations[size_t(selectedRow)]
                         : cppstring());
    OSEnableControl(fPlatformWindow, kAnnotationID, count > 0);
    OSEnableControl(fPlatformWindow, kOKID, listed);
}

void GLaunchGoogleMapsDlg::OnMarkerOptionChanged()
{
    if (fRecord == nullptr)
        return;
    fRecord->markerOption = GetListSelectionRow(fPlatformWindow, kMarkerID, -1);
    OSEnableControl(fPlatformWindow, kValueColumnID, fRecord->markerOption == 2);
}

// Does nothing when selectedRow names no annotation, so callers may use it with an empty or
// shortened list.
void GLaunchGoogleMapsDlg::StoreAnnotation()
{
    if (fRecord == nullptr || selectedRow < 0 || size_t(selectedRow) >= fRecord->annotations.size())
        return;
    OSGetControlText(fPlatformWindow, kAnnotationID, &fRecord->annotations[size_t(selectedRow)]);
}

// The argument is a position among the ten controls, not a point: with topRow 20, a click on row 3
// selects point 23. The old point's text is stored first, since UpdateRows then fills the edit
// from the new one.
void GLaunchGoogleMapsDlg::OnRowClicked(int row)
{
    if (fRecord == nullptr || row < 0 || row >= kRowCount)
        return;
    StoreAnnotation();
    selectedRow = topRow + row;
    UpdateRows();
}

void GLaunchGoogleMapsDlg::OnScrollChanged()
{
    int position = 0;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    // Only the window onto the list moves; selectedRow stays with its point. A negative position
    // counts as the top.
    topRow = std::max(position, 0);
    UpdateRows();
}

bool GLaunchGoogleMapsDlg::OnOK()
{
    if (fRecord == nullptr)
        return true;
    // Picks up text typed for the selected point since the last store.
    StoreAnnotation();
    // Cleared first, so that no selected row leaves the name empty instead of keeping the former
    // one.
    fRecord->valueColumnName.clear();
    if (GetListSelectionRow(fPlatformWindow, kValueColumnID, -1) >= 0)
        OSGetControlText(fPlatformWindow, kValueColumnID, &fRecord->valueColumnName);
    bool determinate = true, active = false;
    OSTriStateGetState(fPlatformWindow, kOpenAllID, &determinate, &active);
    fRecord->openAllAnnotations = active;
    return true;
}

void GLaunchGoogleMapsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
