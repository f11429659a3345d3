/*
 * Edits the X axis part of a graph record. Initialize loads the controls and sets up two pairs of
 * limits, linear and logarithmic, of which only the pair of the current scale comes from the
 * record. OnScalingChanged and OnLogAxisChanged show the pair that fits, and the edit handlers put
 * typed numbers back into it, so a switch of scale and back restores them. OnOK reads the controls
 * anew, not the pairs, and lets the dialog close only if ValidateXAxisOptions returns 0.
 */
#include "core/dialogs/GXOptionsDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "core/resources/GHelpPages.h"

namespace
{
// Rows of the scaling list, stored unchanged as the record's autoscale. Rows 2 and 3 use a left
// and a right limit, row 4 a single width typed in the left entry.
constexpr int kRowFixed = 2;
constexpr int kRowGrow = 3;
constexpr int kXRowStripChart = 4;

bool RowTakesLimits(int row) { return row == kRowFixed || row == kRowGrow; }

// The number text of a stored value, or its date-time text, read back to
// the stored value itself; any other text is read.
double ReadLimit(const GAxisLimitFormat& format, const cppstring& text, const GAxisLimitFormat::Shown& shown,
                 double stored)
{
    // The text may hold fewer digits than the value. If ToText gives 0.123 for a stored 0.123456,
    // typing 0.123 again returns 0.123456, not the shorter number.
    bool untouched = false;
    const double value = format.ReadText(text, shown, &untouched);
    if (untouched || text == format.ToText(stored))
        return untouched ? value : stored;
    // A plain number equal to the stored value also keeps it, whatever its spelling: 1e2 matches a
    // stored 100. Times of day skip this comparison.
    if (!format.IsTimeOfDay() && ConvertStringToReal(text) == stored)
        return stored;
    return value;
}
}   // namespace

GXOptionsDlg::~GXOptionsDlg() = default;

std::vector<cppstring> GXOptionsDlg::RotationChoices()
{
    std::vector<cppstring> texts;
    const int32_t first = GetStringIndexByKey(L"IDSX_XTICK_START_ROTATION");
    const int32_t last = GetStringIndexByKey(L"IDSX_XTICK_LAST_ROTATION");
    // Both markers are left out: with markers at 10 and 14, the choices are the texts 11, 12 and
    // 13.
    for (int32_t index = first + 1; index < last; ++index)
        texts.push_back(GetStringByIndex(uint32_t(index)));
    return texts;
}

int GXOptionsDlg::SelectedRow(int controlID) const
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, controlID, &row);
    return row;
}

void GXOptionsDlg::ShowLimit(int entryID, double value, GAxisLimitFormat::Shown* shown)
{
    // OnLeftChanged and OnRightChanged ignore edits while this is false. Otherwise an edit event
    // caused by this write could replace the kept limit with the number read from its text.
    fHandleEdits = false;
    fFormat.Show(fPlatformWindow, entryID, value, shown);
    fHandleEdits = true;
}

void GXOptionsDlg::Initialize(void* view, SGUIGraphCartesianXAxisOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianXAxisOptions& x = *fOptions;
    fFormat = GAxisLimitFormat::Of(x);
    OSSetListItems(fPlatformWindow, kColumnID, x.columnChoices, x.columnName, -1);
    // A column not marked as set shows no selection; OnOK turns that -1 back into columnSet false.
    if (!x.columnSet)
        OSSetListSelection(fPlatformWindow, kColumnID, -1);

    // The scale not in use gets starting limits: 0 to 100 for linear, 1 to 1000000 for
    // logarithmic, where zero cannot be shown.
    if (x.log)
    {
        fLogMin = x.min;
        fLogMax = x.max;
        fLinearMin = 0.0;
        fLinearMax = 100.0;
    }
    else
    {
        fLinearMin = x.min;
        fLinearMax = x.max;
        fLogMin = 1.0;
        fLogMax = 1000000.0;
    }
    // Without a stored strip-chart width the linear span serves: limits 20 and 50 give 30, and so
    // do 50 and 20. A log axis starts with 100 instead.
    fWidth = x.autoscale == kXRowStripChart ? x.stripChartWidth : (x.log ? 100.0 : std::fabs(fLinearMax - fLinearMin));

    SetComboItemsFromStringRange(fPlatformWindow, kScalingID, GetStringIndexByKey(L"IDSX_AUTOSCALE_SC_0"),
                                 GetStringIndexByKey(L"IDSX_AUTOSCALE_SC_LAST"), cppstring(), x.autoscale, true);
    if (!x.autoscaleSet)
        OSSetListSelection(fPlatformWindow, kScalingID, -1);
    // Needs the list selection, the limit pairs and the width set above, since it reads them all.
    // It also writes the selected row into the record, -1 if there is none.
    OnScalingChanged();

    const cppstring rotation = x.tickAngleSet ? GAxisLimitFormat::NumberText(x.tickAngle) : cppstring();
    OSSetListItems(fPlatformWindow, kRotationID, RotationChoices(), rotation, -1);
    if (!x.tickAngleSet)
        OSSetListSelection(fPlatformWindow, kRotationID, -1);

    OSTriStateSetState(fPlatformWindow, kAllMajorTicksID, x.allValuesAsMajorTicksSet, x.allValuesAsMajorTicks);
    OSTriStateSetState(fPlatformWindow, kLogID, x.logSet, x.log);
    OSEnableControl(fPlatformWindow, kAllMajorTicksID, !x.log);
}

void GXOptionsDlg::OnScalingChanged()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianXAxisOptions& x = *fOptions;
    const int row = SelectedRow(kScalingID);
    x.autoscale = row;
    const bool editable = RowTakesLimits(row) || row == kXRowStripChart;
    OSEnableControl(fPlatformWindow, kLeftID, editable);
    OSEnableControl(fPlatformWindow, kRightID, editable);
    if (row == kXRowStripChart)
    {
        OSSetControlText(fPlatformWindow, kLeftCaptionID, GetStringByKey(L"IDSX_WIDTH_LABEL"));
        OSShowControl(fPlatformWindow, kRightID, false);
        OSShowControl(fPlatformWindow, kRightCaptionID, false);
        fHandleEdits = false;
        // The width goes through a default format, not the axis's own, and OnOK reads it back the
        // same way; the two must stay matched.
        GAxisLimitFormat().Show(fPlatformWindow, kLeftID, fWidth, &fLeftShown, true);
        fHandleEdits = true;
        // A strip chart has no log axis. The box is given false before OnLogAxisChanged reads it
        // into the record; on a linear scale that handler leaves the entries alone, so the width
        // just shown stays.
        OSTriStateSetState(fPlatformWindow, kLogID, x.logSet, false);
        OSEnableControl(fPlatformWindow, kLogID, false);
        OnLogAxisChanged();
        return;
    }
    OSSetControlText(fPlatformWindow, kLeftCaptionID, GetStringByKey(L"IDSX_LEFT_LABEL"));
    OSSetControlText(fPlatformWindow, kRightCaptionID, GetStringByKey(L"IDSX_RIGHT_LABEL"));
    OSShowControl(fPlatformWindow, kRightID, true);
    OSShowControl(fPlatformWindow, kRightCaptionID, true);
    OSEnableControl(fPlatformWindow, kLogID, true);
    if (x.minSet)
        ShowLimit(kLeftID, x.log ? fLogMin : fLinearMin, &fLeftShown);
    if (x.maxSet)
        ShowLimit(kRightID, x.log ? fLogMax : fLinearMax, &fRightShown);
}

void GXOptionsDlg::OnLogAxisChanged()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianXAxisOptions& x = *fOptions;
    OSTriStateGetState(fPlatformWindow, kLogID, &x.logSet, &x.log);
    if (x.log)
    {
        // A log axis rules out all values as major ticks, so the box is given false here and
        // disabled below.
        OSTriStateSetState(fPlatformWindow, kAllMajorTicksID, x.allValuesAsMajorTicksSet, false);
        ShowLimit(kLeftID, fLogMin, &fLeftShown);
        ShowLimit(kRightID, fLogMax, &fRightShown);
    }
    else if (x.autoscale != kXRowStripChart)
    {
        ShowLimit(kLeftID, fLinearMin, &fLeftShown);
        ShowLimit(kRightID, fLinearMax, &fRightShown);
    }
    OSEnableControl(fPlatformWindow, kAllMajorTicksID, !x.log);
}

void GXOptionsDlg::OnLeftChanged()
{
    if (!fHandleEdits || fOptions == nullptr)
        return;
    // The left entry has two meanings: rows 2 and 3 store a limit of the current scale, row 4 the
    // width, and other rows store nothing.
    const int row = SelectedRow(kScalingID);
    cppstring text;
    OSGetControlText(fPlatformWindow, kLeftID, &text);
    if (RowTakesLimits(row))
        (fOptions->log ? fLogMin : fLinearMin) = fFormat.FromText(text);
    else if (row == kXRowStripChart)
        fWidth = ConvertStringToReal(text);
}

void GXOptionsDlg::OnRightChanged()
{
    if (!fHandleEdits || fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kRightID, &text);
    (fOptions->log ? fLogMax : fLinearMax) = fFormat.FromText(text);
}

void GXOptionsDlg::OnRotationChanged()
{
    if (fOptions != nullptr)
        fOptions->tickAngleSet = true;
}

void GXOptionsDlg::OnAllMajorTicksClicked()
{
    if (fOptions != nullptr)
        fOptions->allValuesAsMajorTicksSet = true;
}

bool GXOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUIGraphCartesianXAxisOptions& x = *fOptions;
    const int column = SelectedRow(kColumnID);
    x.columnSet = column != -1;
    if (x.columnSet && size_t(column) < x.columnChoices.size())
        x.columnName = x.columnChoices[size_t(column)];
    const int row = SelectedRow(kScalingID);
    x.autoscaleSet = row != -1;
    if (x.autoscaleSet)
        x.autoscale = row;

    // Starting from the text the dialog showed means that an entry whose text cannot be fetched
    // counts as untouched.
    cppstring left = fLeftShown.text;
    OSGetControlText(fPlatformWindow, kLeftID, &left);
    if (row == kXRowStripChart)
        x.stripChartWidth = GAxisLimitFormat().ReadText(left, fLeftShown, nullptr, true);
    else
        x.min = ReadLimit(fFormat, left, fLeftShown, x.min);
    // A limit that is not finite is marked as not set. With a strip chart x.min keeps its earlier
    // value, as the left entry held the width.
    x.minSet = std::isfinite(x.min);
    cppstring right = fRightShown.text;
    OSGetControlText(fPlatformWindow, kRightID, &right);
    x.max = ReadLimit(fFormat, right, fRightShown, x.max);
    x.maxSet = std::isfinite(x.max);

    cppstring rotation;
    OSGetControlText(fPlatformWindow, kRotationID, &rotation);
    // An empty rotation leaves the stored angle and its flag as they were.
    if (!rotation.empty())
    {
        x.tickAngleSet = true;
        x.tickAngle = ConvertStringToReal(rotation);
    }
    OSTriStateGetState(fPlatformWindow, kAllMajorTicksID, &x.allValuesAsMajorTicksSet, &x.allValuesAsMajorTicks);
    OSTriStateGetState(fPlatformWindow, kLogID, &x.logSet, &x.log);
    if (x.log)
    {
        GApplicationBrain* brain = GetAppBrain();
        GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
        GColumn* found = world != nullptr ? world->GetColumnWithUnits(x.columnName) : nullptr;
        // Only a numeric column allows a log axis, and a column that cannot be found does not. The
        // lookup needs the column name read above, and the answer must be in place before the
        // validation.
        x.logAllowed = found != nullptr && found->GetDataType() == kColumnDataNumeric;
    }
    return ValidateXAxisOptions(x) == 0;
}

void GXOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
