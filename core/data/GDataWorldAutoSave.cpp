// The auto-save cells file: the cells of the plain columns, written beside
// the auto-saved document (which holds no cells) and read back after a crash.
// A record is the column's full name in 32-bit units ended by a 0 unit, then
// the column's count-and-cells block; no header, no trailer, host byte order.
#include "core/data/GDataWorld.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/app/GProgressMonitor.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
GAutoSaveMonitorObserver gMonitorObserver;

// Only plain columns with cells have a record; derived columns are computed again.
bool HasCellsRecord(const GColumn* column)
{
    return column->GetCellCount() > 0 && !column->IsCalculatedColumn() && !column->IsFFTColumn() &&
           !column->IsHistogramColumn();
}

bool WriteFullName(std::ostream& file, const cppstring& name)
{
    std::vector<uint32_t> units;
    units.reserve(name.size() + 1);
    for (wchar_t c : name)
        units.push_back(uint32_t(c));
    units.push_back(0);
    file.write(reinterpret_cast<const char*>(units.data()), std::streamsize(units.size() * sizeof(uint32_t)));
    return bool(file);
}

uint32_t ClampToMonitor(uint64_t n)
{
    return uint32_t(std::min<uint64_t>(n, std::numeric_limits<uint32_t>::max()));
}
}   // namespace

void SetAutoSaveMonitorObserver(GAutoSaveMonitorObserver observer) { gMonitorObserver = std::move(observer); }

bool GDataWorld::SaveColumnsAsBinaryData(std::ostream& file)
{
    const uint64_t total = GetTotalColumnPoints();
    const double threshold = GetNumberByKey(L"IDSX_NUM_POINTS_TO_DISPLAY_AUTOSAVE_MONITOR", 50000.0);
    std::unique_ptr<GProgressMonitor> monitor;
    if (double(total) > threshold)
    {
        monitor.reset(new GProgressMonitor(false));
        monitor->Title = GetStringByKey(L"IDSX_AUTOSAVE_FILE_PROGRESS_BAR");
        monitor->Show();
        monitor->Maximum = ClampToMonitor(total);
        OSUpdateMaxValue(monitor.get());
        OSUpdateMonitor(monitor.get());
    }

    bool result = false;
    bool failed = false;
    uint64_t done = 0;
    for (uint32_t id : GetColumnIDs())
    {
        GColumn* column = GetColumn(id);
        OSAssert(column != nullptr, "GDataWorld", "SaveColumnsAsBinaryData", __LINE__);
        if (HasCellsRecord(column))
        {
            if (!WriteFullName(file, column->GetFullName()) || !column->WriteCellsAsBinary(file))
            {
                failed = true;
                break;
            }
            result = true;
        }
        done += column->GetCellCount();
        if (monitor)
        {
            monitor->SetValue(ClampToMonitor(done));
            OSUpdateMonitor(monitor.get());
        }
    }
    if (monitor && gMonitorObserver)
        gMonitorObserver(*monitor);
    return result && !failed;
}

bool GDataWorld::ReadColumnsFromBinaryData(std::istream& file)
{
    // No column has a longer full name: a longer one is damage, found
    // before it can grow without end.
    size_t longestName = 0;
    for (uint32_t id : GetColumnIDs())
        if (GColumn* column = GetColumn(id))
            longestName = std::max(longestName, column->GetFullName().size());

    cppstring name;
    bool anyRead = false;
    for (;;)
    {
        uint32_t unit = 0;
        file.read(reinterpret_cast<char*>(&unit), sizeof unit);
        if (file.gcount() != std::streamsize(sizeof unit))
        {
            // Right after a record only the end of the file is a clean end;
            // a name cut short is ignored.
            if (anyRead && name.empty())
                return file.eof() && !file.bad();
            return anyRead;
        }
        if (unit != 0)
        {
            if (name.size() >= longestName)
                return false;
            name.push_back(wchar_t(unit));
            continue;
        }
        // The full name must match exactly: a column of the same name in
        // another data set is not the one the record was written for.
        auto* column = dynamic_cast<GColumn*>(FindDataObjectByFullName(name));
        if (column == nullptr || column->GetFullName() != name)
            return false;
        if (!column->ReadCellsFromBinary(file))
            return false;
        anyRead = true;
        name.clear();
    }
}
