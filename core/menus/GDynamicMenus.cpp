#include "core/menus/GDynamicMenus.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <unordered_map>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GReplaySource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/graphs/GUIGraph.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/pageobjects/GUIObject.h"

namespace
{
// What every rule reads, taken once per question.
struct Snapshot
{
    GApplicationBrain* brain;
    GDocument* document;
    GPage* page;
    GDataWorld* world;
    GMBLBrain* coordinator;
    bool collecting;
    bool platformAllows;
    GReplayWindow* replayWindow;
    bool replayRunning;
    GStdObject* firstSelected;
    std::vector<uint32_t> selectedIDs;
};

typedef std::function<bool(const Snapshot&)> Rule;

void Fail(const char* function) { OSAssert(false, "GDynamicMenus", function, __LINE__, L""); }

// Commands are always offered on this platform.
bool OSCanEnableCommands() { return true; }

bool PageQuery(const Snapshot& s, int message) { return s.page->IsEnabledForMessage(message); }

bool SelectionQuery(const Snapshot& s, int message)
{
    return s.firstSelected != nullptr && s.firstSelected->IsEnabledForMessage(message);
}

bool AnyGraphAnswers(const std::vector<uint32_t>& ids, int message)
{
    for (uint32_t id : ids)
    {
        auto* graph = dynamic_cast<GUIGraph*>(FindObjectByID(id));
        if (graph == nullptr)
            Fail("IsMenuItemEnabled");
        else if (graph->IsEnabledForMessage(message))
            return true;
    }
    return false;
}

bool GraphQuery(const Snapshot& s, int message) { return AnyGraphAnswers(s.page->GetSelectedGraphIDs(true), message); }
bool AllGraphsQuery(const Snapshot& s, int message) { return AnyGraphAnswers(s.page->GetGraphIDs(), message); }

bool CoordinatorQuery(int message)
{
    bool answer = false;
    MessageToID(4, message, &answer);
    return answer;
}

bool SelectedOfType(const Snapshot& s, int type) { return !s.page->GetSelectedIDsOfType(type).empty(); }
bool PageHoldsType(const Snapshot& s, int type) { return !s.page->GetObjectIDsOfType(type).empty(); }

bool LatestRunHasData(const Snapshot& s) { return s.coordinator->LatestDataSetHasData(false); }

bool IsReplayReady(const GDataSet* dataSet) { return IsReplayableDataSet(dataSet); }

// A visible, selected helper box of that type on the page.
bool SelectedVisibleBoxOfType(const Snapshot& s, int type)
{
    for (uint32_t id : s.page->GetObjectIDsOfType(0))
    {
        auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id));
        if (object != nullptr && object->GetStdType() == type && object->IsVisible() && object->IsSelected())
            return true;
    }
    return false;
}

// A selected, visible curve-fit box whose model is (linear) or is not linear.
bool SelectedCurveFit(const Snapshot& s, bool linear)
{
    for (uint32_t id : s.selectedIDs)
    {
        auto* box = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id));
        if (box == nullptr || !box->IsVisible())
            continue;
        GFunctionModel* model = s.world->GetFunctionModel(box->mFunctionModelID);
        if (model != nullptr && (model->GetModelType() == kModelTypeLinear) == linear)
            return true;
    }
    return false;
}

size_t PageChildCount(const Snapshot& s) { return GetChildIDVector(s.page).size(); }

bool AnyLocked(const Snapshot& s)
{
    for (uint32_t id : GetChildIDVector(s.page))
        if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id)))
            if (object->IsLocked())
                return true;
    return false;
}

bool HandheldLoggerConnected(const Snapshot& s) { return !s.coordinator->GetConnectedMBLSourceIDs(42).empty(); }

// A source with a port whose kind has no built-in sensor, so that its
// sensors can be set up.
bool AnySourceTakesSensors(const Snapshot& s)
{
    for (uint32_t id : s.coordinator->GetMBLSourceIDs(0))
        if (GMBLSource* source = s.coordinator->GetSourceByID(id, false))
            if (source->GetPortType() != -1 && source->HasNoBuiltInSensor())
                return true;
    return false;
}

void AddRule(std::unordered_map<cppstring, Rule>& rules, std::initializer_list<const wchar_t*> ids, const Rule& rule)
{
    for (const wchar_t* id : ids)
        rules[id] = rule;
}

// Rules that ask one number of the same kind, one ID per number.
void AddNumbered(std::unordered_map<cppstring, Rule>& rules, std::initializer_list<const wchar_t*> ids,
                 std::initializer_list<int> numbers, bool (*query)(const Snapshot&, int), bool whenIdle)
{
    auto number = numbers.begin();
    for (const wchar_t* id : ids)
    {
        const int n = *number++;
        rules[id] = [n, query, whenIdle](const Snapshot& s) { return (!whenIdle || !s.collecting) && query(s, n); };
    }
}

std::unordered_map<cppstring, Rule> BuildRules()
{
    std::unordered_map<cppstring, Rule> r;
    auto always = [](const Snapshot&) { return true; };
    auto platform = [](const Snapshot& s) { return s.platformAllows; };
    auto idle = [](const Snapshot& s) { return !s.collecting && s.platformAllows; };
    AddRule(r, {L"FulS", L"UEnW", L"xCfg", L"ESIA", L"EHIA"}, always);
    AddRule(r, {L"FNew", L"FOpN", L"FSas", L"Quit", L"NwPg", L"PgOp", L"DBrw", L"DSet", L"EMaC", L"Pict", L"PiSA",
            L"PiJQ", L"InsM", L"Metr", L"Gage", L"AMet", L"Cons", L"Text", L"Rect", L"Oval", L"HLPR", L"HTIP",
            L"HAVX", L"HATL", L"DTRC", L"ToLg", L"DUNP", L"DTS1", L"Stai", L"DCAu", L"DVX4", L"DFGS", L"DJAW",
            L"ZQTe", L"TaHe", L"PaHe", L"OvHe", L"ReHe", L"TeHe", L"CoHe", L"HLHe", L"HSHe", L"HIHe", L"HPHe",
            L"HTHe", L"HlHe", L"HCHe", L"HEHe", L"PiHe", L"DMHe", L"TAHe", L"MoHe", L"ArHe", L"GaHe", L"ThHe",
            L"GCHe", L"GHHe", L"GFHe", L"DBHe", L"AMHe"},
        platform);
    AddRule(r, {L"ImTI", L"ImVX", L"ImTx", L"ImCV", L"ImLO", L"ExTx", L"EGIS", L"ExCS", L"PgSe", L"PrOp", L"Prvw",
            L"Prin", L"Pref", L"fset", L"AdWe", L"AdPe", L"AdTm", L"AdGP", L"AdTs", L"AdOh", L"AdOo", L"AdHN",
            L"AdTr", L"AdZQ"},
        idle);
    AddRule(r, {L"DelO", L"EDiA"}, [](const Snapshot& s) { return !s.collecting; });
    AddRule(r, {L"Rcnt"}, [](const Snapshot& s) {
        GPreferences* prefs = s.brain->GetPreferences();
        return prefs != nullptr && prefs->ShowMostRecentFiles && !GetRecentFileList(prefs).empty();
    });
    AddRule(r, {L"FSav"}, [](const Snapshot& s) {
        return s.platformAllows && s.document->IsModified() &&
               (!s.document->Stationery || s.document->FileRef.GetPath().empty());
    });
    AddRule(r, {L"ZQB_", L"ZQBO", L"ZQBA", L"ZQBD", L"ZQBI"},
        [](const Snapshot& s) { return s.platformAllows && HandheldLoggerConnected(s); });
    AddRule(r, {L"EGoo"}, [idle](const Snapshot& s) { return idle(s) && s.world->GetColumnIDs().size() >= 2; });
    AddRule(r, {L"PrDt"}, [](const Snapshot& s) { return !s.collecting && PageHoldsType(s, 66); });
    AddRule(r, {L"PrGr"}, [](const Snapshot& s) { return !s.collecting && !s.page->GetGraphIDs().empty(); });
    AddRule(r, {L"Undo"},
        [](const Snapshot& s) { return !s.collecting && !s.replayRunning && s.brain->GetUndoCount() > 0; });
    AddRule(r, {L"Redo"},
        [](const Snapshot& s) { return !s.collecting && !s.replayRunning && s.brain->GetRedoCount() > 0; });
    AddNumbered(r, {L"ECut", L"ECpy", L"EPst"}, {13, 14, 15}, SelectionQuery, true);
    AddNumbered(r, {L"EClr", L"Dele", L"SAll", L"Strk", L"Rstr"}, {20, 21, 24, 26, 27}, SelectionQuery, false);
    AddNumbered(r, {L"TxBd", L"TxIt", L"TxUn", L"TxCo", L"TxSz", L"TxIn"}, {28, 29, 30, 31, 32, 33}, SelectionQuery,
                true);
    AddRule(r, {L"SelN"}, [](const Snapshot& s) { return s.page->GetNextObjectToSelect() != nullptr; });
    AddRule(r, {L"SelP"}, [](const Snapshot& s) { return s.page->GetPreviousObjectToSelect() != nullptr; });
    AddRule(r, {L"Coll"}, [](const Snapshot& s) { return s.coordinator->IsDoCollectOK(); });
    AddRule(r, {L"SvRn", L"ClRn"}, [](const Snapshot& s) { return !s.collecting && LatestRunHasData(s); });
    AddRule(r, {L"Keep"}, [](const Snapshot&) { return CoordinatorQuery(345); });
    AddRule(r, {L"ExCo"}, [](const Snapshot& s) {
        const GCollectionRecord& record = s.coordinator->GetCollectionRecord();
        return record.UserCollectMode == kCollectModeTimeBased && !record.Continuous &&
               (!s.collecting || !s.coordinator->IsSamplePeriodFastForAnySource());
    });
    AddRule(r, {L"EADS"}, [](const Snapshot& s) {
        return !s.collecting && s.coordinator->IsAnySourceConnected() && AnySourceTakesSensors(s);
    });
    AddRule(r, {L"ZERO"}, [](const Snapshot& s) { return CoordinatorQuery(351) && !s.collecting; });
    AddRule(r, {L"Read"}, [](const Snapshot&) { return CoordinatorQuery(320); });
    AddRule(r, {L"ESwi"},
        [](const Snapshot& s) { return !s.collecting && s.coordinator->GetToggledTemperatureSetting() != 0; });
    AddRule(r, {L"DDO1", L"DDE1"}, [](const Snapshot&) { return HaveValidDataSets(); });
    AddRule(r, {L"MCol", L"DelC"},
        [](const Snapshot& s) { return !s.collecting && !s.replayRunning && s.platformAllows; });
    AddRule(r, {L"CCol"}, [](const Snapshot& s) {
        return !s.collecting && !s.replayRunning && s.platformAllows && !s.brain->GetVisibleDataSetIDs().empty();
    });
    AddRule(r, {L"DelD"}, [](const Snapshot& s) {
        if (s.collecting || !s.platformAllows)
            return false;
        if (!s.world->GetDeletableDataSetNames(false).empty())
            return true;
        for (uint32_t id : s.world->GetColumnIDs())
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            if (column == nullptr)
                Fail("IsMenuItemEnabled");
            else if (column->GetCellCount() > 0)
                return true;
        }
        return false;
    });
    AddRule(r, {L"RpDs"}, [idle](const Snapshot& s) { return idle(s) && HaveReplayableDataSet(); });
    AddRule(r, {L"RpLt"}, [idle](const Snapshot& s) {
        if (!idle(s) || !(LatestRunHasData(s) || s.replayRunning))
            return false;
        GDataSet* latest = s.coordinator->GetLatestDataSetPtr();
        return latest == nullptr || IsReplayReady(latest);
    });
    AddNumbered(r, {L"ExTg", L"TgTg", L"Intg", L"Intc", L"Stat", L"Lgnd", L"LnFt", L"CvFt", L"Modl", L"InTg"},
                {212, 215, 218, 219, 220, 221, 224, 225, 226, 234}, GraphQuery, false);
    AddNumbered(r, {L"Zoom", L"ZOut"}, {237, 238}, AllGraphsQuery, false);
    AddNumbered(r, {L"AScl", L"ASc0"}, {239, 240}, PageQuery, false);
    AddRule(r, {L"AScg"},
        [](const Snapshot& s) { return PageHoldsType(s, 63) || PageHoldsType(s, 64) || PageHoldsType(s, 65); });
    AddRule(r, {L"Pred"}, [](const Snapshot& s) { return s.platformAllows && PageHoldsType(s, 63); });
    AddRule(r, {L"GMat", L"GraM"}, [](const Snapshot& s) {
        return s.document->ShowGraphMatchOnToolbar && PageHoldsType(s, 63) && s.world->GetLatestDataSetID() != 0 &&
               !s.collecting && s.coordinator->GetCollectionRecord().UserCollectMode == kCollectModeTimeBased && s.platformAllows;
    });
    AddRule(r, {L"Heat"}, [](const Snapshot&) { return CoordinatorQuery(347); });
    AddRule(r, {L"OOTb"}, [](const Snapshot&) { return CoordinatorQuery(349); });
    AddRule(r, {L"Graf", L"HstG", L"FFTG", L"StrG", L"Tabl"},
        [](const Snapshot& s) { return s.platformAllows && HaveValidDataSets(); });
    AddRule(r, {L"Moov"}, [](const Snapshot& s) {
        GPreferences* prefs = s.brain->GetPreferences();
        return s.platformAllows && prefs != nullptr && prefs->MovieFlag;
    });
    AddRule(r, {L"Thrm"}, [](const Snapshot& s) {
        return s.platformAllows && !s.coordinator->GetTemperatureSensorPtrVector().empty();
    });
    AddRule(r, {L"Anno"}, [](const Snapshot& s) { return !s.page->GetObjectIDsByTypeVector({63, 64, 65, 68}).empty(); });
    AddNumbered(r,
                {L"GrOp", L"HsOp", L"FFOp", L"TbOp", L"MvOp", L"PcOp", L"DgOp", L"TmOp", L"GaOp", L"AAOp", L"TxOp",
                 L"AnOp", L"RcOp", L"OvOp", L"HEOp", L"HLOp", L"HPOp", L"HAOp", L"CoOp"},
                {63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 82, 83, 84, 85}, SelectedOfType, false);
    AddNumbered(r, {L"HIOp", L"HSOp", L"HTOp"}, {78, 80, 79}, SelectedVisibleBoxOfType, false);
    AddRule(r, {L"HCOp"}, [](const Snapshot& s) { return SelectedCurveFit(s, false); });
    AddRule(r, {L"HFOp"}, [](const Snapshot& s) { return SelectedCurveFit(s, true); });
    AddRule(r, {L"HHOp"}, [](const Snapshot& s) {
        for (uint32_t i = 0; i < s.document->GetPageCount(); ++i)
            if (GPage* page = s.document->GetPageAt(i))
                if (page->IsEnabledForMessage(9))
                    return true;
        return false;
    });
    AddRule(r, {L"PrPg"}, [](const Snapshot& s) { return s.document->GetCurrentPageIndex() != 0; });
    AddRule(r, {L"NxPg"}, [](const Snapshot& s) {
        return int64_t(s.document->GetCurrentPageIndex()) + 1 < int64_t(s.document->GetPageCount());
    });
    AddRule(r, {L"DlPg"}, [](const Snapshot& s) { return s.document->GetPageCount() > 1; });
    AddNumbered(r,
                {L"Link", L"Ylnk", L"Unli", L"Top_", L"Left", L"Rght", L"Botm", L"CntH", L"CntV", L"Acrs", L"Down",
                 L"WdSm", L"HtSm"},
                {418, 419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 429, 430}, PageQuery, false);
    AddRule(r, {L"MvFr", L"MvFw", L"MvBw", L"MvBk"},
        [](const Snapshot& s) { return !s.selectedIDs.empty() && s.selectedIDs.size() < PageChildCount(s); });
    AddRule(r, {L"Lock"}, [](const Snapshot& s) { return !s.page->GetSelectedUnlockedIDs().empty(); });
    AddRule(r, {L"Unlk"}, [](const Snapshot& s) { return !s.page->GetSelectedLockedIDs().empty(); });
    AddRule(r, {L"Auto"}, [](const Snapshot& s) { return !AnyLocked(s); });
    return r;
}

const std::unordered_map<cppstring, Rule>& Rules()
{
    static const std::unordered_map<cppstring, Rule> rules = BuildRules();
    return rules;
}
}   // namespace

bool HaveValidDataSets()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return false;
    for (uint32_t id : GetChildIDVector(world))
    {
        GDataSet* dataSet = world->GetDataSetByID(id);
        if (dataSet == nullptr)
            Fail("HaveValidDataSets");
        else if (!dataSet->GetColumnIDs(true).empty())
            return true;
    }
    return false;
}

bool HaveReplayableDataSet()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return false;
    const bool hasReplayWindow = brain->GetReplayWindow() != nullptr;
    for (uint32_t id : GetChildIDVector(world))
    {
        GDataSet* dataSet = world->GetDataSetByID(id);
        if (dataSet == nullptr || dataSet->GetColumnIDs(true).empty())
            continue;
        if (!hasReplayWindow || IsReplayReady(dataSet))
            return true;
    }
    return false;
}

bool HasEnablingRule(const cppstring& commandID) { return Rules().count(commandID) != 0; }

bool IsMenuItemEnabled(const cppstring& commandID)
{
    GApplicationBrain* brain = GetAppBrain();
    if (brain == nullptr || brain->GetMBLBrain() == nullptr || brain->GetDocument() == nullptr ||
        brain->GetActivePage() == nullptr || brain->GetDataWorld() == nullptr ||
        brain->GetMBLBrain()->IsAnySourceUpdatingFirmware())
        return false;

    Snapshot s;
    s.brain = brain;
    s.document = brain->GetDocument();
    s.page = brain->GetActivePage();
    s.world = brain->GetDataWorld();
    s.coordinator = brain->GetMBLBrain();
    s.collecting = s.coordinator->GetCollectingFlag();
    s.platformAllows = OSCanEnableCommands();
    s.replayWindow = brain->GetReplayWindow();
    if (s.replayWindow == nullptr)
        Fail("IsMenuItemEnabled");
    s.replayRunning = s.replayWindow != nullptr && s.replayWindow->IsReplaying();
    s.firstSelected = FindObjectByID(brain->GetFirstSelectedObjectID());
    s.selectedIDs = s.page->GetSelectedIDs();

    auto found = Rules().find(commandID);
    return found != Rules().end() && found->second(s);
}
