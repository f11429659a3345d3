// The map page export: the map export dialog over the preferred columns,
// then the page of marker records written from the template and opened.
#include "core/app/GApplicationBrain.h"

#include <cmath>
#include <ostream>
#include <string>

#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GLaunchGoogleMapsDlg.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMapPageRecords.h"
#include "core/objects/GFileRef.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// The first column of the first sensor of the sensor-map name, or null.
GColumn* FirstSensorColumn(GMBLBrain* coordinator, GDataWorld* world, const wchar_t* idName)
{
    // Only the first sensor is considered; further sensors of the same kind are passed over.
    const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(cppstring(idName), 0);
    if (sensors.empty() || sensors.front() == nullptr)
        return nullptr;
    const std::vector<uint32_t> ids = sensors.front()->GetColumnIDs();
    return ids.empty() ? nullptr : world->GetColumn(ids.front());
}

// Adds to the end of the list, so a sensor column found earlier keeps its preference over columns
// matched by name.
void AppendColumnsNamed(GDataWorld* world, const wchar_t* key, std::vector<GColumn*>& candidates)
{
    for (uint32_t id : world->GetColumnIDsNamed(GetStringByKey(key)))
        if (GColumn* column = world->GetColumn(id))
            candidates.push_back(column);
}

// The text of marker option 2: the cell, a time of day as its time.
cppstring ValueLabel(const GColumn& column, uint32_t row)
{
    // A time-of-day value loses its fraction, so 3600.9 is formatted as 3600. A cell whose value
    // cannot be read falls through to its plain text.
    double value = 0.0;
    if (column.IsTimeOfDay() && column.GetValue(row, &value, true))
        return ConvertToTimeOfDayFormat(int32_t(std::trunc(value)), column.timeOfDayFormat, column.startTime, true);
    return column.GetCellText(row, false);
}
}   // namespace

int GApplicationBrain::OnLaunchMaps(int, void*)
{
    LaunchGoogleMaps();
    return 0;
}

// Each failure ends the export early: no data or coordinator and a cancelled dialog do so
// silently, a missing template or a failed write with a message.
void GApplicationBrain::LaunchGoogleMaps()
{
    GDataWorld* world = GetDataWorld();
    GMBLBrain* coordinator = GetMBLBrain();
    if (world == nullptr || coordinator == nullptr)
        return;

    std::vector<GColumn*> latitudes, longitudes;
    // Sensor columns are used only when both kinds of sensor exist, so that a lone one does not
    // shift the pairing by position below.
    if (!coordinator->GetSensorPtrVector(cppstring(L"GPS_LAT"), 0).empty() &&
        !coordinator->GetSensorPtrVector(cppstring(L"GPS_LONG"), 0).empty())
    {
        if (GColumn* column = FirstSensorColumn(coordinator, world, L"GPS_LAT"))
            latitudes.push_back(column);
        if (GColumn* column = FirstSensorColumn(coordinator, world, L"GPS_LONG"))
            longitudes.push_back(column);
    }
    AppendColumnsNamed(world, L"IDSX_LATITUDE", latitudes);
    AppendColumnsNamed(world, L"IDSX_LONGITUDE", longitudes);

    SLaunchGoogleMapsDlgOptions options;
    // With either list empty, the dialog opens with no columns chosen in advance.
    if (!latitudes.empty() && !longitudes.empty())
    {
        options.latitudeColumn = latitudes.front();
        options.longitudeColumn = longitudes.front();
        // Latitude and longitude are paired by position up to the shorter list. With three
        // latitudes and two longitudes, pairs 0 and 1 are tried, and the first with cells in both
        // columns wins. If none has, the first pair set above stays.
        for (size_t i = 0; i < std::min(latitudes.size(), longitudes.size()); ++i)
            if (latitudes[i]->GetCellCount() > 0 && longitudes[i]->GetCellCount() > 0)
            {
                options.latitudeColumn = latitudes[i];
                options.longitudeColumn = longitudes[i];
                break;
            }
    }
    options.markerOption = coordinator->mapMarkerOption;
    options.valueColumnName = coordinator->mapValueColumnName;
    // The remembered name may belong to a column since deleted or renamed, or to another document,
    // so it is dropped if it finds nothing.
    if (world->FindColumnByFullName(options.valueColumnName) == nullptr)
        options.valueColumnName.clear();
    options.openAllAnnotations = coordinator->mapOpenAllAnnotations;

    if (!OSLaunchGoogleMapsDialog(&options))
        return;
    // Stored only after the dialog is accepted, yet before the template is read, so the choices
    // are remembered even if the export then fails.
    coordinator->mapMarkerOption = options.markerOption;
    coordinator->mapValueColumnName = options.valueColumnName;
    coordinator->mapOpenAllAnnotations = options.openAllAnnotations;

    cppstring page;
    if (!ReadFileIntoString(OSGetSupportFolder() + L"GoogleMaps.html", page))
    {
        MessageBox(GetStringByKey(L"IDSX_CANT_FIND_GOOGLE_MAPS"));
        return;
    }

    // The dialog listed these rows; annotation i is row i's.
    const std::vector<uint32_t> rows = GLaunchGoogleMapsDlg::MapRows(options.latitudeColumn, options.longitudeColumn);
    // For other marker options this stays null, which the loop below takes to mean no value label.
    const GColumn* valueColumn = options.markerOption == 2 ? world->FindColumnByFullName(options.valueColumnName)
                                                           : nullptr;
    GMapPageRecords records(GMapPageRecords::TextsFromStrings());
    // The shorter length bounds the loop, so neither rows nor annotations is read past its end.
    const size_t count = std::min(rows.size(), options.annotations.size());
    records.Reserve(count);
    double latitude = 0.0, longitude = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t r = rows[i];
        options.latitudeColumn->GetValue(r, &latitude, true);
        options.longitudeColumn->GetValue(r, &longitude, true);
        cppstring label;
        bool labelled = false;
        if (options.markerOption == 1)
        {
            // Rows count from 0 but are shown from 1. The label follows the row and the record
            // number follows the loop: rows 2 and 5 become records 1 and 2, labelled 3 and 6.
            label = ConvertRealToDisplayString(double(r) + 1.0, 0, true);
            labelled = true;
        }
        else if (valueColumn != nullptr)
        {
            label = ValueLabel(*valueColumn, r);
            labelled = true;
        }
        // A null label is different from an empty one: an empty cell still passes a label, while a
        // marker without the option passes none.
        records.AppendRecord(uint32_t(i + 1), longitude, latitude, options.annotations[i], labelled ? &label : nullptr,
                             options.openAllAnnotations);
    }
    // The records go in as one block, after the loop, wherever the template holds the placeholder.
    page = ReplaceAll(page, L"ReplaceMe", records.GetBlock());

    // A new file beside the page's place, put in its place: a link there is
    // replaced, never followed.
    const cppstring folder = OSGetTempFolder();
    const cppstring path = folder + L"GoogleMaps.html";
    const std::string bytes = ConvertWideToUTF8(page);
    // An empty folder stops the write before it starts, since the path would then be a bare file
    // name. The writer reports the stream's state, so a write that fails part way counts as failed
    // too.
    const bool written = !folder.empty() && OSWriteOwnFileReplacing(
                                                path,
                                                [&bytes](std::ostream& out) {
                                                    out.write(bytes.data(), std::streamsize(bytes.size()));
                                                    return bool(out);
                                                },
                                                nullptr);
    // Returning here keeps the browser from opening a page left by an earlier export.
    if (!written)
    {
        MessageBox(GetStringByKeyReplacing(L"IDSX_CANT_WRITE_GOOGLE_MAPS", L"IDSX_CANT_WRITE_GOOGLE_MAPS_SUB", path));
        return;
    }
    // The browser's failure, a moment later, names the page's file.
    OSOpenURL(path, L"IDSX_MAP_PAGE_NOT_SHOWN");
}
