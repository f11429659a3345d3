// The photogate's distance or length parameter.
#include "core/windows/GMBLInterface.h"

#include <algorithm>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GStdObject.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GCalcColumnSource.h"

namespace
{
// Lets the user set the distance or length that a photogate's calculated columns use.
// SetPhotogateDistance looks for a user parameter in the equations of the latest data set, or
// makes one out of a bare number, shows it in a dialog and stores the new value. When the distance
// unit changes, it also rewrites the units of the columns that depend on the parameter. The
// helpers find columns and their calculation sources by object ID, and the order is fixed: the
// parameter must exist before the dialog, and the old units must be read before any column is
// changed.
const char kPhotogateFile[] = "GMBLInterface";

// The kind follows from the sensor's calibration. Pulse and gate share one rule for rewriting
// units; motion and other share the plain replacement.
enum PhotogateKind
{
    kPhotogateOther,
    kPhotogateMotion,
    kPhotogatePulse,
    kPhotogateGate
};

// An ID that is no column fails the assertion and gives null, which the callers skip so that the
// remaining columns are still handled.
GColumn* PhotogateColumn(uint32_t id)
{
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
    OSAssert(column != nullptr, kPhotogateFile, "SetPhotogateDistance", __LINE__);
    return column;
}

// Gives null when the column's data source is not a calculated one. The column itself must not be
// null.
GCalcColumnSource* PhotogateCalcSource(const GColumn* column)
{
    return dynamic_cast<GCalcColumnSource*>(FindObjectByID(column->GetDataSourceID()));
}

// The calculated columns of the latest data set that depend on the sensor's
// first column, in order.
std::vector<GColumn*> PhotogateSensorColumns(const std::vector<uint32_t>& ids, uint32_t firstColumnID)
{
    std::vector<GColumn*> found;
    for (uint32_t id : ids)
    {
        GColumn* column = PhotogateColumn(id);
        if (column == nullptr)
            continue;
        if (!column->IsCalculatedColumn() && !column->IsFFTColumn() && !column->IsHistogramColumn())
            continue;
        // The test for a calculation source is a promise to the callers: they use
        // PhotogateCalcSource on these columns without testing for null again.
        if (!column->DependsOn(firstColumnID) || PhotogateCalcSource(column) == nullptr)
            continue;
        found.push_back(column);
    }
    return found;
}

// The number node the equation's root holds where a distance stands.
GTreeNode* PhotogateNumberCandidate(GTreeNode* root)
{
    if (root == nullptr)
        return nullptr;
    GTreeNode* candidate = nullptr;
    // Three equation shapes are known: a step function with the number as its third argument, a
    // quotient with it as the numerator, as in 0.05 / x, and a maximum whose first argument holds
    // it as its own first child. Any other root gives null.
    if (root->type == kNodeStepColumnBased)
        candidate = root->GetChild(2);
    else if (root->type == kNodeDivide)
        candidate = root->GetChild(0);
    else if (root->type == kNodeMax)
        candidate = root->GetChild(0) != nullptr ? root->GetChild(0)->GetChild(0) : nullptr;
    // A named number is a user parameter already.
    if (candidate == nullptr || candidate->type != kNodeNumber || !candidate->name.empty())
        return nullptr;
    return candidate;
}

// Turns the first bare distance of the columns' equations into a new
// parameter; its name, empty when no equation holds one.
cppstring PhotogateParameterFromNumber(GDocument* document, const std::vector<GColumn*>& columns)
{
    for (GColumn* column : columns)
    {
        GCalcColumnSource* source = PhotogateCalcSource(column);
        source->EnsureTree();
        if (source->GetTree() == nullptr)
            continue;
        // The number is renamed in a copy, and the source changes only through SetEquation. The
        // copy belongs to this function and has to be deleted on both ways out of the loop body.
        GTreeNode* copy = CopyTree(nullptr, source->GetTree());
        GTreeNode* number = PhotogateNumberCandidate(copy);
        if (number == nullptr)
        {
            DeleteTree(copy);
            continue;
        }
        cppstring name = GetPhotogateConstantName();
        document->AddUserParameter(name, number->value, 1.0, cppstring());
        // The node refers to the parameter by its position, so the new parameter must be the last
        // in the list. With three parameters before the call the size is now 4 and the node is
        // named "z3".
        number->name = "z" + std::to_string(document->UserParameters.size() - 1);
        cppstring equation;
        GetTreeAsString(copy, equation, false, false, true, 0.0);
        DeleteTree(copy);
        source->SetEquation(equation);
        // Only the first equation with a bare number is rewritten; the later columns keep theirs.
        return name;
    }
    return cppstring();
}

void PhotogateFailure() { MessageBox(GetStringByKey(L"IDSX_COULD_NOT_SET_DISTANCE_LENGTH")); }

// The columns of every data set whose calculation uses the parameter.
std::vector<GColumn*> PhotogateColumnsUsing(GDataWorld* world, const cppstring& name)
{
    std::vector<GColumn*> found;
    if (world == nullptr)
        return found;
    for (uint32_t id : world->GetColumnIDs())
    {
        GColumn* column = PhotogateColumn(id);
        if (column == nullptr)
            continue;
        GCalcColumnSource* source = PhotogateCalcSource(column);
        if (source != nullptr && source->IsUsingConstant(name))
            found.push_back(column);
    }
    return found;
}

// The pulse and gate rules: which part of the column's units the new
// distance units replace.
cppstring PhotogateOldUnits(cppstring old, const cppstring& now, const cppstring& units)
{
    const cppstring meters = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
    const cppstring feet = GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET");
    // A speed unit is first cut down to its distance part, so that the replacement leaves the time
    // part alone.
    if (old == GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS_PER_SECOND"))
        old = meters;
    else if (old == GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET_PER_SECOND"))
        old = feet;
    if (now == feet)
    {
        const size_t at = units.find(meters);
        // The cut of one character here, and of two for feet below, presumes unit texts of those
        // lengths.
        if (at != cppstring::npos)
            old = units.substr(0, at + 1);
    }
    if (now == meters)
    {
        const size_t at = units.find(feet);
        if (at != cppstring::npos)
            old = units.substr(0, at + 2);
    }
    return old;
}
}   // namespace

// Runs the whole dialog for one photogate. The sensor, the latest data set and the document are
// required; the source may be null. The result is 0 on every path, so a caller cannot tell a
// cancel from a change.
int32_t GMBLInterface::SetPhotogateDistance(GMBLSensor* sensor, GMBLSource* source)
{
    if (!OSAssert(sensor != nullptr, kPhotogateFile, "SetPhotogateDistance", __LINE__))
        return 0;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    GDocument* document = GetAppDocument();
    if (!OSAssert(latest != nullptr && document != nullptr, kPhotogateFile, "SetPhotogateDistance", __LINE__))
        return 0;
    const std::vector<uint32_t> ids = latest->GetColumnIDs(true);
    if (ids.empty())
    {
        PhotogateFailure();
        return 0;
    }
    const std::vector<uint32_t> sensorColumns = sensor->GetColumnIDs();
    const uint32_t firstColumnID = sensorColumns.empty() ? 0 : sensorColumns.front();
    const std::vector<GColumn*> belonging = PhotogateSensorColumns(ids, firstColumnID);

    // A candidate name that an equation uses, one name per channel.
    const int32_t channels =
        source != nullptr ? std::max(1, source->GetLastChannel() - source->GetFirstChannel() + 1) : 1;
    // The candidate names must follow one another in the string table. A source with channels 1 to
    // 4 tries 4 - 1 + 1 = 4 of them; without a source only the first is tried.
    const int32_t firstName = GetStringIndexByKey(L"IDSX_D_USER_PARAMETER_NAME1");
    cppstring name;
    // Both loops stop at the first hit, so the order of the columns counts before the order of the
    // names.
    for (size_t c = 0; c < belonging.size() && name.empty(); ++c)
        for (int32_t k = 0; k < channels && name.empty(); ++k)
        {
            const cppstring candidate = GetStringByIndex(uint32_t(firstName + k));
            if (PhotogateCalcSource(belonging[c])->IsUsingConstant(candidate))
                name = candidate;
        }
    if (name.empty())
        name = PhotogateParameterFromNumber(document, belonging);
    if (name.empty())
    {
        PhotogateFailure();
        return 0;
    }

    GUserParameter parameter;
    // The parameter is read back even if it was just made, because its increment and units are
    // passed on unchanged when the value is stored.
    if (!OSAssert(document->GetUserParameter(name, &parameter), kPhotogateFile, "SetPhotogateDistance", __LINE__))
        return 0;
    DistanceLengthRecord record;
    CalibrationRecord calibration;
    PhotogateKind kind = kPhotogateOther;
    if (sensor->GetCalibrationRecord(&calibration))
    {
        record.calibrationName = calibration.UserName;
        record.calibrationID = calibration.IDName;
        if (calibration.IDName == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_MOTION_ID"))
        {
            kind = kPhotogateMotion;
            const int32_t from = GetStringIndexByKey(L"IDSX_KRT_MENU_TALBRIX_PICKET_FENCE");
            const int32_t to = GetStringIndexByKey(L"IDSX_KRT_MENU_USER_DEFINED");
            // Here the last string belongs to the choices too, unlike the end marker of the sensor
            // menu. A negative start adds none.
            for (int32_t index = from; from >= 0 && index <= to; ++index)
                record.choices.push_back(GetStringByIndex(uint32_t(index)));
        }
        else if (calibration.IDName == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_PULSE_ID"))
        {
            kind = kPhotogatePulse;
            record.choices.push_back(GetStringByKey(L"IDSX_KRT_MENU_LENGTH"));
        }
        else if (calibration.IDName == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_GATE_ID"))
        {
            kind = kPhotogateGate;
            record.choices.push_back(GetStringByKey(L"IDSX_KRT_MENU_DISTANCE_BETWEEN_GATES"));
        }
    }
    record.value = parameter.Value;

    GApplicationBrain* app = GetAppBrain();
    GDataWorld* world = app != nullptr ? app->GetDataWorld() : nullptr;
    const std::vector<GColumn*> users = PhotogateColumnsUsing(world, name);
    // The units of each column before the dialog, for the motion rule.
    std::vector<cppstring> unitsBefore;
    if (!users.empty())
    {
        const cppstring units = users.front()->GetUnits();
        // The distance unit is what stands before the slash: "m/s" gives "m". Without a slash the
        // search returns npos and the whole text is taken.
        record.units = units.substr(0, units.find(L'/'));
    }
    const cppstring oldUnits = record.units;
    if (!OSSetDistanceLengthDialog(&record))
        return 0;

    // The pause starts only after the dialog was confirmed, so activity is not held up while the
    // dialog is open.
    StStopMBLActivity pause;
    document->SetUserParameterValue(name, record.value, parameter.Increment, parameter.Units);
    // With the same unit, the new value is all there is to store. Past this test users is not
    // empty, which also means that world is not null in the loops below.
    if (record.units == oldUnits || users.empty())
        return 0;
    // Every column that depends on a user of the parameter, each once, with
    // its units as they were before any change.
    std::vector<GColumn*> dependents;
    for (GColumn* user : users)
        for (uint32_t id : world->GetColumnIDs())
        {
            GColumn* column = PhotogateColumn(id);
            // The user of the parameter is let in explicitly, next to the columns that depend on
            // it.
            if (column == nullptr || (column != user && !column->DependsOn(user->GetID())))
                continue;
            // Both vectors grow together, so index i names a column and its units before the
            // change.
            dependents.push_back(column);
            unitsBefore.push_back(column->GetUnits());
        }
    cppstring old = oldUnits;
    for (size_t i = 0; i < dependents.size(); ++i)
    {
        // A column reached twice has its units rewritten already.
        if (dependents[i]->GetUnits() != unitsBefore[i])
            continue;
        const cppstring units = unitsBefore[i];
        cppstring from = old;
        if (kind == kPhotogatePulse || kind == kPhotogateGate)
            from = PhotogateOldUnits(old, record.units, units);
        else
            from = oldUnits;
        // For the motion kind, with "m" before and "ft" chosen, a column in "m/s" becomes "ft/s".
        // If there is no old unit to look for, the column's units stay as they are.
        dependents[i]->SetUnits(from.empty() ? units : ReplaceAll(units, from, record.units));
        if (kind == kPhotogatePulse || kind == kPhotogateGate)
            old = record.units;
    }
    return 0;
}
