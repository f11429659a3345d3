// Command dispatch: from a menu, toolbar or accelerator command ID to what
// reaches the core: a command number for the application object, a message
// to the coordinator, or a handler of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/foundation/cppstring.h"

enum class GCommandRoute : uint8_t
{
    kAppBrain,      // the number goes to the application object
    kCoordinator,   // the number goes to the coordinator (object 4)
    kInterface,     // the coordinator activates an interface of that source type
    kNewObject,     // the active page makes a page object (number)
    kHelpPage,      // the help page of that index opens in the browser
    kSteps          // steps of its own (DispatchMenuCommand or the menu manager)
};

struct GCommandRow
{
    const wchar_t* id;
    GCommandRoute route;
    int number;   // command number, source type or help index; 0 for steps
};

// Every command ID that dispatch knows, with its route.
const std::vector<GCommandRow>& GetCommandDispatchRows();
// The row of exactly that ID (case-sensitive), or null.
const GCommandRow* FindCommandRow(const cppstring& commandID);

// One thing a command hands to the core.  Handlers are named by their
// function; numbers carry their target (0 the application object, 4 the
// coordinator) and the int the data pointer points to, when there is one.
struct GDispatchedCommand
{
    GCommandRoute route = GCommandRoute::kAppBrain;
    uint32_t target = 0;
    int number = 0;
    bool hasValue = false;
    int32_t value = 0;
    cppstring handler;   // empty for numbers
};

// Tests receive what a command sends instead of the core; the hook's answer
// stands for the receiver's (for a handler that asks, nonzero is yes).
typedef std::function<int(const GDispatchedCommand&)> GCommandDispatchHook;
void SetCommandDispatchHook(GCommandDispatchHook hook);

// Runs the command of that ID.  While refreshing, the text-style toggles
// (TxBd, TxIt, TxUn) do nothing.  Returns false when the ID is none of the
// core's: unknown, a menu, a dynamic item, or a step the menu manager runs
// (Quit, PgSe, HAVX, HATL).
bool DispatchMenuCommand(const cppstring& commandID, bool refreshing);
