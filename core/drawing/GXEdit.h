// The in-place edit field of a page object: a one-line or multi-line text
// field in a window of its own, placed exactly over the area the owner
// edits.  The owner embeds it by value, fills it, reads it back and decides
// what edit keys and the end of the edit mean.  Every operation that needs
// the toolkit is an OS operation of the platform half.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"
#include "core/foundation/GRect.h"

class GFontSpec;
class GStdObject;
class GStyledText;
class GXDrawingContext;
class GXPageElement;
struct GXEditWidgets;
typedef struct _GtkTextBuffer GtkTextBuffer;

// Text widgets by mode; any other non-zero mode behaves like the unwrapped one.
enum
{
    kEditModeSingleLine = 0,   // one-line entry, Return ends the edit
    kEditModeWrapped = 1,      // multi-line, wrapped at words, else characters
    kEditModeUnwrapped = 2     // multi-line, never wrapped
};

// Codes of the edit keys reported to the owner.
enum
{
    kEditKeyUp = 3,
    kEditKeyDown = 4,
    kEditKeyEscape = 6,
    kEditKeyReturn = 7,
    kEditKeyTab = 8,
    kEditKeyBackTab = 14
};

// The edit-key code of a key value, 0 for a key that is not an edit key.
int32_t GetEditKeyCode(uint32_t keyValue);

// Set while an edit field is open; the menu refresh keeps Collect disabled.
extern bool gLocalEditOpen;

class GXEdit
{
public:
    explicit GXEdit(int32_t mode);
    // Closes an open field.
    virtual ~GXEdit();

    GXEdit(const GXEdit&) = delete;
    GXEdit& operator=(const GXEdit&) = delete;

    // False where no field can be shown (no toolkit on this thread).
    static bool OSCanOpen();
    // Opens the field, hidden, with the text.  The kind, font, flag and
    // background are accepted and not used on this platform.  A field that
    // is already open is closed first.
    void OSCreate(GXPageElement* owner, int32_t kind, const GFontSpec& font, int32_t flag, const cppstring& text,
                  const GColor& background, bool transparentBackground);
    // Places the field over rect (logical units relative to the owner's
    // bounds) as drawn through context, shows it and gives it the focus; an
    // area of no device width or height leaves it hidden.
    void OSSetBounds(GXDrawingContext* context, const GRealRect& rect);
    // Closes the field (also when none is open).
    void OSDestroy();

    cppstring OSGetText();
    // Multi-line fields only: as if typed at the cursor.
    void OSInsertText(const cppstring& text);
    // Multi-line fields only; end -1 is the end of the text.
    void OSSetSelection(int32_t start, int32_t end);
    // Multi-line fields only: the whole text selected as a placeholder; until
    // it is changed, a click into it selects it whole again.
    void OSSelectPlaceholder();
    // One-line fields only: the cursor at the offset (-1 the end), nothing
    // selected.
    void OSSetCursorPosition(int32_t position);
    // Character offsets.  One-line: the cursor, then the other end of the
    // selection; multi-line: ascending, or the cursor twice.
    void OSGetSelection(int32_t& start, int32_t& end);
    // Cut 13, copy 14, paste 15, delete 21, select all 24: true; any other
    // message false.
    bool OSHandleEditMenuMessage(int message);

    // --- Styled text (multi-line fields) ---------------------------------------
    void OSSetStyledText(const GStyledText& styled);
    void OSGetStyledText(GStyledText* styled);
    // Each run becomes a new anonymous tag from its start to the end of the
    // buffer, so later runs win from where they start.
    static void OSApplyStyleRunTags(const GStyledText& styled, GtkTextBuffer* buffer);
    // One run from the default font, split at every tag toggle; each run
    // takes the tags in force at its start.
    static void OSBufferToStyledText(GtkTextBuffer* buffer, GStyledText& styled);

    // The style at the start of the selection (the cursor without one).
    bool OSGetSelectionBoldState();
    bool OSGetSelectionItalicState();
    bool OSGetSelectionUnderlineState();
    int32_t OSGetSelectionFontSize();
    GColor OSGetSelectionFontColor();
    // Bold 28, italic 29, underline 30 toggle by the selection's start;
    // colour 31 (data: a GColor*); size 32 (data: the points themselves).
    void OSHandleStyleMessages(int message, void* data);

    // The default button of a one-line field: the edit ends keeping the text.
    static void OnDefaultButtonClicked();

    bool IsOpen() const { return fWidgets != nullptr; }
    GXPageElement* GetOwner() const { return fOwner; }
    int32_t GetMode() const { return fMode; }
    // The platform record of the open field, null while closed.
    GXEditWidgets* GetWidgets() const { return fWidgets; }

private:
    bool IsMultiLine() const { return fMode != kEditModeSingleLine; }

    GXEditWidgets* fWidgets = nullptr;
    GXPageElement* fOwner = nullptr;
    int32_t fMode;
};

// Called by the page-object factory after each object it made; nothing on
// this platform.
void OSAfterUIObjectCreated(GXPageElement* element, GStdObject* owner);
