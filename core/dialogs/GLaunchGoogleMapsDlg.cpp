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
    const std::vector<uint32_t> ids = world->GetColumnIDs();
    if (!OSAssert(ids.size() >= 2, kMapsDlgFile, "Initialize", __LINE__, L"fewer than two columns"))
        return;
    int latitudeIndex = 1;
    int longitudeIndex = 0;
    for (uint32_t id : ids)
    {
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (!OSAssert(column != nullptr, kMapsDlgFile, "Initialize", __LINE__, L"a column ID names no column"))
            continue;
        const int index = int(columnNames.size());
        columnNames.push_back(column->GetFullName());
        fColumnIDs.push_back(id);
        if (column == fRecord->latitudeColumn)
            latitudeIndex = index;
        if (column == fRecord->longitudeColumn)
            longitudeIndex = index;
    }
    // The default value column: the first that is not the offered longitude.
    for (size_t i = 0; i < columnNames.size() && fRecord->valueColumnName.empty(); ++i)
        if (int(i) != longitudeIndex)
            fRecord->valueColumnName = columnNames[i];
    OSSetListItems(fPlatformWindow, kLatitudeID, columnNames, cppstring(), latitudeIndex);
    OSSetListItems(fPlatformWindow, kLongitudeID, columnNames, cppstring(), longitudeIndex);

    const std::vector<cppstring> markers = {GetStringByKey(L"IDSX_GOOGLE_MAPS_MARKER_STD"),
                                            GetStringByKey(L"IDSX_GOOGLE_MAPS_MARKER_ROW"),
                                            GetStringByKey(L"IDSX_GOOGLE_MAPS_MARKER_VALUE")};
    const int marker = fRecord->markerOption >= 0 && fRecord->markerOption <= 2 ? fRecord->markerOption : -1;
    OSSetListItems(fPlatformWindow, kMarkerID, markers, cppstring(), 0);
    OSSetListSelection(fPlatformWindow, kMarkerID, marker);

    if (fRecord->valueColumnName.empty() && !columnNames.empty())
        fRecord->valueColumnName = columnNames.front();
    const auto named = std::find(columnNames.begin(), columnNames.end(), fRecord->valueColumnName);
    OSSetListItems(fPlatformWindow, kValueColumnID, columnNames, cppstring(), 0);
    OSSetListSelection(fPlatformWindow, kValueColumnID,
                       named != columnNames.end() ? int(named - columnNames.begin()) : -1);
    OSTriStateSetState(fPlatformWindow, kOpenAllID, true, fRecord->openAllAnnotations);
    OnMarkerOptionChanged();

    rowIDs.clear();
    for (int row = 0; row < kRowCount; ++row)
        rowIDs.push_back(kFirstRowID + row);
    topRow = 0;
    selectedRow = 0;
    ResetControls();
}

GColumn* GLaunchGoogleMapsDlg::ColumnOfCombo(int comboID) const
{
    const int row = GetListSelectionRow(fPlatformWindow, comboID, -1);
    GDataWorld* world = World();
    if (world == nullptr || row < 0 || size_t(row) >= fColumnIDs.size())
        return nullptr;
    return world->GetColumn(fColumnIDs[size_t(row)]);
}

void GLaunchGoogleMapsDlg::ResetControls()
{
    GDataWorld* world = World();
    if (fRecord == nullptr || world == nullptr)
        return;
    GColumn* latitude = ColumnOfCombo(kLatitudeID);
    GColumn* longitude = ColumnOfCombo(kLongitudeID);
    fRecord->latitudeColumn = latitude;
    fRecord->longitudeColumn = longitude;

    std::vector<uint32_t> otherIDs;
    GDataSet* dataSet = latitude != nullptr && longitude != nullptr && latitude->GetParent() == longitude->GetParent()
                            ? dynamic_cast<GDataSet*>(latitude->GetParent())
                            : nullptr;
    otherIDs = dataSet != nullptr ? dataSet->GetColumnIDs(true) : world->GetColumnIDs();
    std::vector<GColumn*> others;
    for (uint32_t id : otherIDs)
    {
        if ((latitude != nullptr && id == latitude->GetID()) || (longitude != nullptr && id == longitude->GetID()))
            continue;
        if (GColumn* column = world->GetColumn(id))
            others.push_back(column);
    }

    const std::vector<uint32_t> rows = MapRows(latitude, longitude);
    fRecord->annotations.clear();
    rowTexts.clear();
    const cppstring rowTemplate = GetStringByKey(L"IDSX_GOOGLE_MAPS_LAT_LONG");
    const cppstring latSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_LAT_SUB");
    const cppstring numSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_NUM_SUB");
    const cppstring longSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_LONG_SUB");
    const cppstring pieceTemplate = GetStringByKey(L"IDSX_GOOGLE_MAPS_COLUMN_DATA");
    const cppstring nameSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_COLUMN_DATA_NAME_SUB");
    const cppstring valueSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_COLUMN_DATA_VALUE_SUB");
    for (uint32_t r : rows)
    {
        cppstring text = ReplaceAll(rowTemplate, latSub, latitude->GetCellText(r, false));
        text = ReplaceAll(text, numSub, ConvertUnsignedLongToString(r + 1));
        text = ReplaceAll(text, longSub, longitude->GetCellText(r, false));
        rowTexts.push_back(text);
        cppstring annotation = text;
        for (GColumn* column : others)
        {
            const cppstring shown = column->GetCellDisplayText(r);
            if (shown.empty())
                continue;
            annotation += ReplaceAll(ReplaceAll(pieceTemplate, nameSub, column->GetName()), valueSub, shown);
        }
        fRecord->annotations.push_back(annotation);
    }
    if (!fRecord->annotations.empty())
        OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, int(fRecord->annotations.size()) - 1, kRowCount);
    OSSetScrollPosition(fPlatformWindow, kScrollBarID, 0);
    topRow = 0;
    UpdateRows();
}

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

void GLaunchGoogleMapsDlg::StoreAnnotation()
{
    if (fRecord == nullptr || selectedRow < 0 || size_t(selectedRow) >= fRecord->annotations.size())
        return;
    OSGetControlText(fPlatformWindow, kAnnotationID, &fRecord->annotations[size_t(selectedRow)]);
}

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
    topRow = std::max(position, 0);
    UpdateRows();
}

bool GLaunchGoogleMapsDlg::OnOK()
{
    if (fRecord == nullptr)
        return true;
    StoreAnnotation();
    fRecord->valueColumnName.clear();
    if (GetListSelectionRow(fPlatformWindow, kValueColumnID, -1) >= 0)
        OSGetControlText(fPlatformWindow, kValueColumnID, &fRecord->valueColumnName);
    bool determinate = true, active = false;
    OSTriStateGetState(fPlatformWindow, kOpenAllID, &determinate, &active);
    fRecord->openAllAnnotations = active;
    return true;
}

void GLaunchGoogleMapsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
