/*
 * Stores, configures and keeps up to date a page box that shows a curve fit of a graph trace
 * through a separate function model object. The model and the fit column are held by ID and looked
 * up at each use, so either may be absent at any time. Settings travel through one options record,
 * which the constructor, the dialog path and copying from another box share. Message decides what
 * each change costs: a full recompute, a posted recompute, or only a new display. Fit type 1
 * computes its coefficients; the other types are manual, so their coefficients and increments are
 * part of the record.
 */
#include "core/analysis/GUIHelperDataCurveFit.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/resources/GFontSpec.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXBitmap.h"

namespace
{
// 210 is posted by the box to itself to run the fit later; 211 only refreshes the display and
// announces the box. Both are cases of the switch in Message, so neither may equal another message
// handled there.
constexpr int kMsgCurveFitRecompute = 210;
constexpr int kMsgCurveFitRefresh = 211;

// A setting of the strings files as a count: the number truncated towards
// zero, the default when the text is not a finite number or no count.
uint32_t CountByKey(const wchar_t* key, uint32_t defaultValue)
{
    // The range is tested before the cast because converting a double that does not fit uint32_t
    // is undefined. So 40.9 gives 40, while -0.5 and 4294967296 both give the default.
    const double value = GetNumberByKey(key, double(defaultValue));
    if (!std::isfinite(value) || value < 0.0 || value > 4294967295.0)
        return defaultValue;
    return uint32_t(std::trunc(value));
}

double NumberByKey(const wchar_t* key, double defaultValue)
{
    // Only infinities and NaN fall back to the default; zero and negative numbers pass through,
    // unlike in CountByKey.
    const double value = GetNumberByKey(key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}
}  // namespace

GUIHelperDataCurveFit::GUIHelperDataCurveFit(GStdObject* parent)
    : GUIHelperData(kStdTypePageHelperDataCurveFit, parent), mCoefficientEdit(kEditModeSingleLine)
{
    mNumTrialVectors = CountByKey(L"IDSX_CURVEFIT_NUM_TRIAL_VECTORS", 130);
    mNumTrialIterations = CountByKey(L"IDSX_CURVEFIT_NUM_TRIAL_ITERATIONS", 40);
    mTrialVectorDataThreshold = CountByKey(L"IDSX_CURVEFIT_TRIALVECTOR_DATA_THRESHOLD", 300);
    mMinChangeForImprovement = NumberByKey(L"IDSX_CURVEFIT_MINCHANGE_FOR_IMPROVEMENT", 0.00001);
    mTrialMaxNoChangeIterations = CountByKey(L"IDSX_CURVEFIT_TRIAL_MAX_NUMBER_NOCHANGE_ITERATIONS", 4);
    mTrialMaxChiSqr = NumberByKey(L"IDSX_CURVEFIT_TRIAL_MAX_CHISQR", 1e10);
    mDefaultMaxIterations = 100;
    mMaxStalledIterations = 15;

    // Goes before the two precision calls: the setter takes over the record's precision when that
    // is flagged, which would otherwise replace the user's preference.
    SetSGUIHelperDataCurveFitDlgOptions(GetDefaultSGUIHelperDataCurveFitDlgOptions());
    GApplicationBrain* brain = GetAppBrain();
    GPreferences* preferences = brain != nullptr ? brain->GetPreferences() : nullptr;
    SetPrecision(preferences != nullptr ? preferences->DefaultFitPrecision : 4);
    SetPrecisionDecimal(preferences != nullptr ? preferences->DefaultFitPrecisionDecimal : false);

    mHitIndex = -1;
    mSelectionArrowBitmap = GetCachedPixbuf(L"seltxtarrow", L".bmp");
    AddModelElementArea();
}

GUIHelperDataCurveFit::~GUIHelperDataCurveFit()
{
    delete mSelectionArrowBitmap;
    mSelectionArrowBitmap = nullptr;
    // The edit's text goes to a model that may still be there; nothing of it
    // may leave the destructor.
    try
    {
        // Must run before OSDestroy below, while the edit still exists. An exception leaving a
        // destructor would end the program, hence the catch that swallows everything.
        StopLocalEdit(true);
    }
    catch (...)
    {
    }
    mIncrements.clear();
    mLabelRects.clear();
    mValueRects.clear();
    mCoefficientEdit.OSDestroy();
}

// --- Stream ------------------------------------------------------------------------------------------

void GUIHelperDataCurveFit::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageHelperDataCurveFit, true);
    // The base class's tags are nested inside this box's own start and end tag.
    GUIHelperData::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagCurveFitFunctionID, ConvertUnsignedLongToString(mFunctionModelID));
    WriteValueTag(stream, kTagCurveFitColumnID, ConvertUnsignedLongToString(mFitColumnID));
    WriteValueTag(stream, kTagCurveFitError, StreamRealText(stream, mFitError));
    // Has to stay ahead of the RMSE flag: reading the method calls SetFitType, which resets
    // mShowRMSE. For type 1 with the RMSE hidden, the method tag turns it on and the later flag
    // turns it off again.
    WriteValueTag(stream, kTagCurveFitMethod, ConvertLongToString(mFitType));
    WriteFlagTag(stream, kTagCurveFitUncertainty, mShowUncertainty);
    WriteValueTag(stream, kTagManualCurveFitIncrements, ConvertRealVectorToString(mIncrements));
    WriteFlagTag(stream, kTagManualCurveFitShowRMSE, mShowRMSE);
    WriteEndTag(stream, kTagPageHelperDataCurveFit, true);
}

bool GUIHelperDataCurveFit::ProcessTag(GFileIO* reader, int tag)
{
    // Scoped, so broadcasting is released on each return path, including the one through the base
    // class.
    StSilentBroadcast silent(this);
    // The content is fetched only inside a case that handles the tag; for other tags the reader
    // reaches the base class with the content still unread.
    auto content = [reader, tag]() { return reader->GetTagContent(tag); };
    switch (tag)
    {
    case kTagCurveFitFunctionID:
        mFunctionModelID = uint32_t(ConvertStringToInt(content()));
        return true;
    case kTagCurveFitColumnID:
        mFitColumnID = uint32_t(ConvertStringToInt(content()));
        return true;
    case kTagCurveFitError:
        mFitError = ConvertStringToReal(content());
        return true;
    case kTagCurveFitMethod:
        SetFitType(ConvertStringToInt(content()));
        return true;
    // Either of these two tags can switch the uncertainty on, but a 0 in one must not undo a 1 in
    // the other, so neither switches it off. kTagCurveFitUncertainty sets it both ways.
    case kTagCurveFitStdDevSlope:
    case kTagCurveFitStdDevYIntercept:
        if (ConvertStringToInt(content()) == 1)
            mShowUncertainty = true;
        return true;
    case kTagCurveFitUncertainty:
        mShowUncertainty = ConvertStringToInt(content()) == 1;
        return true;
    case kTagManualCurveFitIncrements:
        mIncrements = ParseRealVector(content());
        return true;
    case kTagManualCurveFitShowRMSE:
        mShowRMSE = ConvertStringToInt(content()) == 1;
        return true;
    default:
        return GUIHelperData::ProcessTag(reader, tag);
    }
}

// --- Options record ------------------------------------------------------------------------------------

SGUIHelperDataCurveFitDlgOptions GUIHelperDataCurveFit::GetDefaultSGUIHelperDataCurveFitDlgOptions()
{
    SGUIHelperDataCurveFitDlgOptions options;
    options.appearance = GetDefaultDataDlgOptions().appearance;
    return options;
}

SGUIHelperDataCurveFitDlgOptions GUIHelperDataCurveFit::GetSGUIHelperDataCurveFitDlgOptions() const
{
    SGUIHelperDataCurveFitDlgOptions options;
    options.appearance = GetAppearance();
    options.precision = GetPrecision();
    options.precisionDecimal = IsPrecisionDecimal();
    options.showUncertainty = mShowUncertainty;
    options.visible = IsVisible();
    options.showRMSE = mShowRMSE;
    options.useEntireRange = useEntireRange;
    options.spareFlag = mFitType != 1;   // a manual fit has no uncertainty
    GFunctionModel* model = GetFunctionModel();
    // With type 1 the coefficient lists stay as a new record has them, since those values come
    // from the fit and not from the user.
    if (mFitType != 1 && model != nullptr)
    {
        options.coefficients = model->coefficients;
        options.increments = mIncrements;
        options.coefficientLabels = model->GetCoefficientLabels();
        if (!model->coefficients.empty())
        {
            const size_t n = model->coefficients.size();
            // The flags are sized by the coefficients, not by mIncrements, which may be shorter.
            // With 3 coefficients and 2 increments the third increment is flagged but has no
            // value, so the setter checks the list lengths as well as the flags.
            options.coefficientGiven.assign(n, true);
            options.incrementGiven.assign(n, true);
            options.labelGiven.assign(n, true);
        }
    }
    return options;
}

void GUIHelperDataCurveFit::SetSGUIHelperDataCurveFitDlgOptions(const SGUIHelperDataCurveFitDlgOptions& options)
{
    DisableBroadcasting();
    ApplyAppearance(options.appearance);
    if (options.applyPrecision)
        SetPrecision(options.precision);
    if (options.applyPrecisionKind)
        SetPrecisionDecimal(options.precisionDecimal);
    if (options.applyShowUncertainty)
        mShowUncertainty = options.showUncertainty;
    if (options.applyVisible)
        SetVisible(options.visible);
    if (options.applyShowRMSE)
        mShowRMSE = options.showRMSE;
    // Recomputes only when the choice really changes. The new value is stored first so that the
    // calculation works on the new range.
    if (options.applyRangeChoice && options.useEntireRange != useEntireRange)
    {
        useEntireRange = options.useEntireRange;
        UpdateCalculation();
    }
    if (mFitType != 1)
    {
        GFunctionModel* model = GetFunctionModel();
        // A manual box without a model has nothing to take the coefficients.
        OSAssert(model != nullptr, "GUIHelperDataCurveFit", "SetSGUIHelperDataCurveFitDlgOptions", __LINE__);
        if (model != nullptr)
        {
            // Starts from a copy of the model's current values, so entries that are not flagged
            // keep theirs, and hands the whole set over in one refresh. Current {2, 5} with flags
            // {false, true} and record values {9, 7} becomes {2, 7}. Surplus entries of a longer
            // record are ignored.
            std::vector<double> coefficients = model->coefficients;
            for (size_t i = 0; i < options.coefficientGiven.size(); ++i)
                if (options.coefficientGiven[i] && i < coefficients.size() && i < options.coefficients.size())
                    coefficients[i] = options.coefficients[i];
            SetCoefficientsAndRefresh(coefficients);
            // Only existing increments are replaced; the list does not grow to the record's
            // length.
            for (size_t i = 0; i < options.incrementGiven.size(); ++i)
                if (options.incrementGiven[i] && i < mIncrements.size() && i < options.increments.size())
                    mIncrements[i] = options.increments[i];
        }
    }
    EnableBroadcasting();
}

void GUIHelperDataCurveFit::CopyFromMostRecentlyCreated(GUIObject* source)
{
    // A null source or another kind of box leaves this one unchanged. The copy goes through the
    // record, so the trace, the range ends and the model ID stay this box's own; coefficients are
    // carried over only when both boxes are manual.
    auto* other = dynamic_cast<GUIHelperDataCurveFit*>(source);
    OSAssert(other != nullptr, "GUIHelperDataCurveFit", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr)
        SetSGUIHelperDataCurveFitDlgOptions(other->GetSGUIHelperDataCurveFitDlgOptions());
}

// --- Messages ------------------------------------------------------------------------------------------

bool GUIHelperDataCurveFit::HasRequiredObjects() const
{
    // The base check comes first because it covers the owner graph, which is used below without a
    // null test.
    if (!GUIHelperData::HasRequiredObjects() || GetFunctionModel() == nullptr)
        return false;
    if (HasTraceColumn())
        return true;
    // Without its trace the box may stay only while the graph does not draw
    // its model, whose curve takes the trace's colour and axis.
    const std::vector<uint32_t> drawn = GetOwnerGraph()->GetPlottedFunctionModelIDs();
    return std::find(drawn.begin(), drawn.end(), mFunctionModelID) == drawn.end();
}

void GUIHelperDataCurveFit::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GUIHelperData::CollectRemapIDs(ids);
    // Counterpart of the kMsgRemapID case in Message: an ID collected here needs its replacement
    // made there.
    ids->push_back(mFunctionModelID);
}

int GUIHelperDataCurveFit::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgRecompute:
    case kMsgColumnDataReplaced:
    case kMsgRunStored:
    case kMsgRowsAppended:
    case kMsgDocumentSettingsApplied:
    case kMsgPreferencesChanged:
    case 244:
    case kMsgUpdateAllWindows:
    case kMsgObjectAnnounced:
        // These changes may affect the data or the settings behind the result, so the fit runs at
        // once, before the redraw.
        UpdateCalculation();
        XInvalidate();
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgColumnOptionsChanged:
        // Column options can alter the variable's name but not the values, so no fit is run.
        UpdateVariableName();
        XInvalidate();
        return 0;
    case kMsgCellsChanged:
    {
        GStdObject* base = FindObjectByID(GetBaseColumnID());
        GStdObject* trace = FindObjectByID(traceColumnID);
        // The sender must pass a GStdObject pointer, as a cast from void* makes no adjustment. It
        // is compared by address with the trace and the base the graph uses now, and changes to
        // other columns are ignored.
        auto* changed = static_cast<GStdObject*>(data);
        if (dynamic_cast<GColumn*>(base) != nullptr && dynamic_cast<GColumn*>(trace) != nullptr && changed != nullptr &&
            (changed == base || changed == trace))
            PostAsyncMessageToID(GetID(), kMsgCurveFitRecompute, "GUIHelperDataCurveFit", "Message", __LINE__);
        return 0;
    }
    case kMsgDocumentOpened:
    case kMsgDocumentImported:
    case 149:
    case kMsgUndoRestored:
        // Sent before the read's check: a box it will leave out names nothing.
        if (!HasRequiredObjects())
            return 0;
        if (GFunctionModel* model = GetFunctionModel())
            model->SetVariableName(GetShortVariableName());
        return 0;
    case kMsgHelperRecompute:
        if (!HasRequiredObjects())
            return 0;
        // Posted by ID instead of computed here, so the fit runs when the message is delivered and
        // not inside the sender's call.
        PostAsyncMessageToID(GetID(), kMsgCurveFitRecompute, "GUIHelperDataCurveFit", "Message", __LINE__);
        return 0;
    case kMsgCurveFitRecompute:
        // Checked again because the model or the trace may have gone between posting and delivery.
        if (!HasRequiredObjects())
            return 0;
        UpdateCalculation();
        XInvalidate();
        MessageToAppBrain(kMsgRedrawGraph, nullptr);
        return 0;
    case kMsgCurveFitRefresh:
        RefreshDisplay();
        Broadcast(kMsgObjectAnnounced, this);
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgAboutToDelete:
    {
        // The edit is closed first, while its text can still reach the model; then the graph drops
        // the model's curve, and the base class finishes the deletion.
        StopLocalEdit(true);
        if (GUIGraph2D* graph = GetOwnerGraph())
            graph->RemoveTrace(mFunctionModelID);
        return GUIHelperData::Message(message, data);
    }
    case kMsgRemapID:
    {
        // The base class replaces its own IDs first, and its answer is what the sender gets. With
        // model 12, the pair 12 to 40 gives 40; an old ID of 0 is skipped because 0 here means
        // that no model is named.
        const int answer = GUIHelperData::Message(message, data);
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        if (pair != nullptr && pair->oldID != 0 && pair->oldID == mFunctionModelID)
            mFunctionModelID = pair->newID;
        return answer;
    }
    case kMsgBroadcastingEnabled:
        // Only a box with a linear model recomputes at this point; for other models nothing
        // happens.
        if (GFunctionModel* model = GetFunctionModel())
            if (model->GetModelType() == kModelTypeLinear)
                UpdateCalculation();
        return 0;
    case kMsgUndoRecorded:
        mLastManualCommand = 0;
        return 0;
    case kMsgDeselectAndEndEdit:
        SetSelected(false);
        if (IsLocalEditActive())
            StopLocalEdit(true);
        return 0;
    case kMsgLocalEditDone:
        StopLocalEdit(true);
        return 0;
    case kMsgPageKey:
        // Answers 1 only when the key caused an adjustment, which is how XKeyDown learns whether
        // it was used. Null data answers 0.
        return data != nullptr && DoManualAdjustment(*static_cast<const int32_t*>(data)) ? 1 : 0;
    default:
        return GUIHelperData::Message(message, data);
    }
}

bool GUIHelperDataCurveFit::XKeyDown(int32_t code)
{
    // The message carries a pointer to this local, so it is valid only during the call.
    int32_t key = code;
    return Message(kMsgPageKey, &key) == 1;
}

// --- Fit type and mirror column --------------------------------------------------------------------

void GUIHelperDataCurveFit::SetFitType(int type)
{
    mFitType = type;
    // Overwrites the user's RMSE choice, so a caller that wants to keep one must set it after this
    // call.
    mShowRMSE = type == 1;
}

void GUIHelperDataCurveFit::FillFitColumn()
{
    GUIGraph2D* graph = GetOwnerGraph();
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(mFitColumnID));
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(GetBaseColumnID()));
    GFunctionModel* model = GetFunctionModel();
    // The column must not be the base itself: clearing it would erase the x values the loop is
    // about to read.
    if (graph == nullptr || column == nullptr || base == nullptr || model == nullptr || column == base)
        return;
    column->ClearCells(true);
    const uint32_t rows = base->GetCellCount();
    for (uint32_t row = 0; row < rows; ++row)
    {
        double x = 0.0;
        // Rows without a finite x add nothing, so the column holds one value for each usable x:
        // three rows with x of 1, infinity and 3 yield two values.
        if (base->GetValue(row, &x, true) && std::isfinite(x))
            column->AppendValue(model->CalculateValue(x));
    }
    // Announced once after the loop, so listeners see the filled column and not each appended
    // value.
    column->Broadcast(kMsgObjectAnnounced, column);
}
