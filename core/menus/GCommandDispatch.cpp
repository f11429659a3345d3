#include "core/menus/GCommandDispatch.h"

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/resources/GHelpPages.h"
#include "core/app/GMainWindow.h"
#include "core/dialogs/GMessageBox.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"

namespace
{
GCommandDispatchHook gDispatchHook;

constexpr GCommandRoute kApp = GCommandRoute::kAppBrain;
constexpr GCommandRoute kCoord = GCommandRoute::kCoordinator;
constexpr GCommandRoute kIface = GCommandRoute::kInterface;
constexpr GCommandRoute kNew = GCommandRoute::kNewObject;
constexpr GCommandRoute kHelp = GCommandRoute::kHelpPage;
constexpr GCommandRoute kSteps = GCommandRoute::kSteps;

const std::vector<GCommandRow> kRows = {
    // Numbers for the application object.
    {L"FOpN", kApp, 127}, {L"FSav", kApp, 130}, {L"FSas", kApp, 131}, {L"ImTI", kApp, 153},
    {L"ImVX", kApp, 154}, {L"ImTx", kApp, 494}, {L"ImCV", kApp, 495}, {L"ImDP", kApp, 496},
    {L"ImLO", kApp, 129}, {L"ExTx", kApp, 155}, {L"EGIS", kApp, 156}, {L"EGoo", kApp, 157},
    {L"ExCS", kApp, 158}, {L"PrOp", kApp, 160}, {L"fset", kApp, 140}, {L"Pref", kApp, 139},
    {L"Undo", kApp, 564}, {L"Redo", kApp, 566}, {L"ECut", kApp, 13}, {L"ECpy", kApp, 14},
    {L"EPst", kApp, 15}, {L"EClr", kApp, 20}, {L"Dele", kApp, 21}, {L"SAll", kApp, 24},
    {L"TxCo", kApp, 31}, {L"SelN", kApp, 410}, {L"SelP", kApp, 411}, {L"Strk", kApp, 26},
    {L"Rstr", kApp, 27}, {L"Coll", kApp, 270}, {L"ESIA", kApp, 548}, {L"EHIA", kApp, 549},
    {L"xCfg", kApp, 324}, {L"DSet", kApp, 62}, {L"MCol", kApp, 63}, {L"CCol", kApp, 64},
    {L"EMaC", kApp, 612}, {L"DelD", kApp, 72}, {L"RpDs", kApp, 173}, {L"RpLt", kApp, 176},
    {L"ExTg", kApp, 214}, {L"InTg", kApp, 236}, {L"TgTg", kApp, 217}, {L"Intg", kApp, 218},
    {L"Intc", kApp, 219}, {L"Stat", kApp, 220}, {L"LnFt", kApp, 224}, {L"CvFt", kApp, 225},
    {L"Modl", kApp, 226}, {L"Lgnd", kApp, 223}, {L"Zoom", kApp, 237}, {L"ZOut", kApp, 238},
    {L"AScl", kApp, 241}, {L"ASc0", kApp, 242}, {L"ASca", kApp, 239}, {L"AScg", kApp, 239},
    {L"GraM", kApp, 363}, {L"GMat", kApp, 363}, {L"GrOp", kApp, 201}, {L"HsOp", kApp, 204},
    {L"FFOp", kApp, 205}, {L"TbOp", kApp, 379}, {L"MvOp", kApp, 378}, {L"PcOp", kApp, 377},
    {L"DgOp", kApp, 391}, {L"TmOp", kApp, 392}, {L"GaOp", kApp, 393}, {L"AAOp", kApp, 394},
    {L"CoOp", kApp, 381}, {L"TxOp", kApp, 380}, {L"AnOp", kApp, 382}, {L"RcOp", kApp, 376},
    {L"OvOp", kApp, 375}, {L"HEOp", kApp, 383}, {L"HIOp", kApp, 389}, {L"HTOp", kApp, 390},
    {L"HSOp", kApp, 388}, {L"HFOp", kApp, 386}, {L"HCOp", kApp, 387}, {L"HLOp", kApp, 384},
    {L"HPOp", kApp, 385}, {L"HHOp", kApp, 9}, {L"PrPg", kApp, 412}, {L"NxPg", kApp, 413},
    {L"NwPg", kApp, 415}, {L"DlPg", kApp, 416}, {L"PgOp", kApp, 417}, {L"Link", kApp, 418},
    {L"Ylnk", kApp, 419}, {L"Unli", kApp, 420}, {L"Top_", kApp, 421}, {L"Left", kApp, 422},
    {L"Rght", kApp, 423}, {L"Botm", kApp, 424}, {L"CntH", kApp, 425}, {L"CntV", kApp, 426},
    {L"Acrs", kApp, 427}, {L"Down", kApp, 428}, {L"WdSm", kApp, 429}, {L"HtSm", kApp, 430},
    {L"MvFr", kApp, 431}, {L"MvFw", kApp, 432}, {L"MvBw", kApp, 433}, {L"MvBk", kApp, 434},
    {L"Lock", kApp, 435}, {L"Unlk", kApp, 436}, {L"DTRC", kApp, 57}, {L"DUNP", kApp, 16},
    {L"Stai", kApp, 17}, {L"DVX4", kApp, 19}, {L"ZQTe", kApp, 625},
    // Numbers for the coordinator.
    {L"SvRn", kCoord, 280}, {L"ClRn", kCoord, 93}, {L"Keep", kCoord, 281}, {L"ExCo", kCoord, 319},
    {L"EADS", kCoord, 301}, {L"ZERO", kCoord, 362}, {L"Read", kCoord, 276}, {L"ESwi", kCoord, 406},
    {L"OOTb", kCoord, 361}, {L"Heat", kCoord, 360},
    // Interfaces by source type.
    {L"AdWe", kIface, 33}, {L"AdPe", kIface, 35}, {L"AdTm", kIface, 34}, {L"AdTs", kIface, 32},
    {L"AdZQ", kIface, 42}, {L"AdGP", kIface, 38}, {L"AdOh", kIface, 36}, {L"AdOo", kIface, 37},
    {L"AdHN", kIface, 40}, {L"AdTr", kIface, 41},
    // New page objects.
    {L"Graf", kNew, 197}, {L"HstG", kNew, 198}, {L"FFTG", kNew, 199}, {L"StrG", kNew, 200},
    {L"Tabl", kNew, 395}, {L"Moov", kNew, 400}, {L"Pict", kNew, 399}, {L"Metr", kNew, 402},
    {L"Thrm", kNew, 403}, {L"Gage", kNew, 407}, {L"AMet", kNew, 408}, {L"Text", kNew, 396},
    {L"Anno", kNew, 232}, {L"Cons", kNew, 227}, {L"Rect", kNew, 398}, {L"Oval", kNew, 397},
    // Help pages by index.
    {L"HLPR", kHelp, 0}, {L"HLHe", kHelp, 64}, {L"HIHe", kHelp, 64}, {L"HPHe", kHelp, 64},
    {L"ArHe", kHelp, 64}, {L"HTHe", kHelp, 64}, {L"HlHe", kHelp, 64}, {L"HCHe", kHelp, 64},
    {L"HEHe", kHelp, 64}, {L"HSHe", kHelp, 64}, {L"TaHe", kHelp, 61}, {L"PaHe", kHelp, 58},
    {L"OvHe", kHelp, 57}, {L"ReHe", kHelp, 59}, {L"TeHe", kHelp, 62}, {L"CoHe", kHelp, 63},
    {L"PiHe", kHelp, 68}, {L"DMHe", kHelp, 71}, {L"TAHe", kHelp, 72}, {L"MoHe", kHelp, 69},
    {L"GaHe", kHelp, 122}, {L"ThHe", kHelp, 120}, {L"GCHe", kHelp, 52}, {L"GHHe", kHelp, 54},
    {L"GFHe", kHelp, 53}, {L"DBHe", kHelp, 51}, {L"AMHe", kHelp, 126},
    // Steps of their own.
    {L"Quit", kSteps, 0}, {L"FNew", kSteps, 0}, {L"ZQBO", kSteps, 0}, {L"ZQBA", kSteps, 0},
    {L"ZQBD", kSteps, 0}, {L"ZQBI", kSteps, 0}, {L"PgSe", kSteps, 0}, {L"Prin", kSteps, 0},
    {L"PrDt", kSteps, 0}, {L"PrGr", kSteps, 0}, {L"TxBd", kSteps, 0}, {L"TxIt", kSteps, 0},
    {L"TxUn", kSteps, 0}, {L"EDiA", kSteps, 0}, {L"DBrw", kSteps, 0}, {L"Pred", kSteps, 0},
    {L"PagL", kSteps, 0}, {L"Auto", kSteps, 0}, {L"UEnW", kSteps, 0}, {L"FulS", kSteps, 0},
    {L"HAVX", kSteps, 0}, {L"HATL", kSteps, 0}, {L"ToLg", kSteps, 0}, {L"StOf", kSteps, 0},
    {L"StOn", kSteps, 0}, {L"DTS1", kSteps, 0}, {L"DJAW", kSteps, 0}, {L"DCAu", kSteps, 0},
    {L"DFGS", kSteps, 0},
};

// A number for the application object (target 0) or another object.
int Send(GCommandRoute route, uint32_t target, int number, int32_t* value = nullptr)
{
    if (gDispatchHook)
    {
        GDispatchedCommand sent;
        sent.route = route;
        sent.target = target;
        sent.number = number;
        sent.hasValue = value != nullptr;
        sent.value = value != nullptr ? *value : 0;
        return gDispatchHook(sent);
    }
    if (target == 0)
        return MessageToAppBrain(number, value);
    return MessageToID(target, number, value);
}

int SendToAppBrain(int number, int32_t* value = nullptr) { return Send(kApp, 0, number, value); }

// A handler named by its function; the hook answers in its place.
int CallHandler(const cppstring& name, const std::function<int()>& handler, GCommandRoute route = kSteps,
                int number = 0)
{
    if (gDispatchHook)
    {
        GDispatchedCommand sent;
        sent.route = route;
        sent.number = number;
        sent.handler = name;
        return gDispatchHook(sent);
    }
    return handler ? handler() : 0;
}

bool AlwaysShowPrintDialog()
{
    GPreferences* prefs = GetAppPrefs();
    return prefs != nullptr && prefs->AlwaysShowDialog;
}

// The optional print-options dialog before printing: false when cancelled.
bool RunPrintOptionsIfWanted()
{
    if (!AlwaysShowPrintDialog())
        return true;
    return CallHandler(L"GDocument::EditPrintOptions", [] { return GDocument::EditPrintOptions() ? 1 : 0; }) != 0;
}

void RunSteps(const cppstring& id, bool refreshing)
{
    GApplicationBrain* brain = GetAppBrain();
    if (id == L"FNew")
    {
        // Records queued meanwhile stay queued until the new document exists.
        gMessageDeliveryEnabled = false;
        SendToAppBrain(126);
        gMessageDeliveryEnabled = true;
    }
    else if (id == L"Prin")
    {
        if (RunPrintOptionsIfWanted())
            SendToAppBrain(AlwaysShowPrintDialog() ? 136 : 137);
    }
    else if (id == L"PrDt")
    {
        if (RunPrintOptionsIfWanted())
            SendToAppBrain(162);
    }
    else if (id == L"PrGr")
    {
        if (RunPrintOptionsIfWanted())
            SendToAppBrain(163);
    }
    else if (id == L"TxBd" || id == L"TxIt" || id == L"TxUn")
    {
        if (!refreshing)
            SendToAppBrain(id == L"TxBd" ? 28 : id == L"TxIt" ? 29 : 30);
    }
    else if (id == L"DBrw")
    {
        GDataBrowser* browser = brain != nullptr ? brain->GetDataBrowser() : nullptr;
        Send(kApp, 8, browser != nullptr && browser->OSIsWindowVisible() ? 165 : 164);
    }
    else if (id == L"Pred")
    {
        GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
        if (page != nullptr)
            SendToAppBrain(page->predictionMode ? 473 : 472);
    }
    else if (id == L"PagL")
    {
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        if (document != nullptr)
        {
            int32_t index = document->GetCurrentPageIndex() + 1;
            if (index < 0 || uint32_t(index) >= document->GetPageCount())
                index = 0;
            SendToAppBrain(414, &index);
        }
    }
    else if (id == L"UEnW")
    {
        if (GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr)
            CallHandler(L"GDocument::UseEntireWindow", [document] {
                document->UseEntireWindow();
                return 1;
            });
    }
    else if (id == L"FulS")
    {
        if (GMainWindow* window = brain != nullptr ? brain->GetMainWindowObject() : nullptr)
            CallHandler(L"GMainWindow::OSToggleFullScreen", [window] {
                window->OSToggleFullScreen();
                return 1;
            });
    }
    else if (id == L"DFGS")
    {
        if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
            CallHandler(L"GPage::OnForceGraphSize", [page] {
                page->OnForceGraphSize();
                return 1;
            });
    }
    else if (id == L"ToLg")
    {
        CallHandler(L"ToggleLogFile", [] {
            ToggleLogFile();
            return 1;
        });
    }
    else if (id == L"DCAu")
    {
        CallHandler(L"MessageBox", [] {
            MessageBox(GetStringByKey(L"IDSX_CLEARING_AUTOCREATED_FLAG"));
            return 1;
        });
        SendToAppBrain(18);
    }
    else if (id == L"Auto")
    {
        if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
            CallHandler(L"GPage::OnAutoArrange", [page] {
                page->OnAutoArrange();
                return 1;
            });
    }
    else if (id == L"EDiA")
        CallHandler(L"GMBLBrain::UserDisconnectSources", nullptr);
    else if (id == L"ZQBO")
        CallHandler(L"GMBLBrevantaSource::OpenFileFromDevice", [] {
            GMBLBrevantaSource::OpenFileFromDevice();
            return 1;
        });
    else if (id == L"ZQBA")
        CallHandler(L"GMBLBrevantaSource::SaveFileToDevice", [] {
            GMBLBrevantaSource::SaveFileToDevice();
            return 1;
        });
    else if (id == L"ZQBD")
        CallHandler(L"GMBLBrevantaSource::DeleteFileOnDevice", [] {
            GMBLBrevantaSource::DeleteFileOnDevice();
            return 1;
        });
    else if (id == L"ZQBI")
        CallHandler(L"GMBLBrevantaSource::ImportFileFromDevice", [] {
            GMBLBrevantaSource::ImportFileFromDevice();
            return 1;
        });
    // StOf, StOn, DTS1, DJAW: matched, nothing happens.
}
}   // namespace

const std::vector<GCommandRow>& GetCommandDispatchRows() { return kRows; }

const GCommandRow* FindCommandRow(const cppstring& commandID)
{
    for (const GCommandRow& row : kRows)
        if (commandID == row.id)
            return &row;
    return nullptr;
}

void SetCommandDispatchHook(GCommandDispatchHook hook) { gDispatchHook = std::move(hook); }

bool DispatchMenuCommand(const cppstring& commandID, bool refreshing)
{
    const GCommandRow* row = FindCommandRow(commandID);
    if (row == nullptr)
        return false;
    switch (row->route)
    {
    case GCommandRoute::kAppBrain:
        SendToAppBrain(row->number);
        return true;
    case GCommandRoute::kCoordinator:
        Send(kCoord, 4, row->number);
        return true;
    case GCommandRoute::kInterface:
    {
        // A kind that is not registered adds nothing.
        const int type = row->number;
        CallHandler(
            L"GMBLBrain::ActivateInterface",
            [type] {
                GApplicationBrain* brain = GetAppBrain();
                GMBLBrain* coordinator = brain != nullptr ? brain->GetMBLBrain() : nullptr;
                return coordinator != nullptr ? int(coordinator->ActivateInterface(type)) : 0;
            },
            kIface, row->number);
        return true;
    }
    case GCommandRoute::kNewObject:
    {
        GApplicationBrain* brain = GetAppBrain();
        GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
        if (page != nullptr)
        {
            if (gDispatchHook)
                Send(kNew, 0, row->number);
            else
                page->DoNewObjectCommand(row->number, 0);
        }
        return true;
    }
    case GCommandRoute::kHelpPage:
        if (gDispatchHook)
            Send(kHelp, 0, row->number);
        else
            OSDisplayHTMLHelpPage(uint32_t(row->number));
        return true;
    case GCommandRoute::kSteps:
        if (commandID == L"Quit" || commandID == L"PgSe" || commandID == L"HAVX" || commandID == L"HATL")
            return false;
        RunSteps(commandID, refreshing);
        return true;
    }
    return false;
}
