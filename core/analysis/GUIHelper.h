// The base of the analysis boxes a graph carries as subordinates: the text
// lines, the frame, the close and minimise squares, the waiting text and
// the messages every box answers.
#pragma once

#include <vector>

#include "core/pageobjects/GUIObject.h"

// Element areas of every box.
extern const wchar_t kAreaHelperClose[];      // "GXE_HelperClose"
extern const wchar_t kAreaHelperMinimize[];   // "GXE_HelperMinimize"

// Layout lengths of the box family before the platform layout factor.
constexpr double kHelperButtonSide = 0.16;    // the squares; the title strip above the text
constexpr double kHelperTextGap = 0.04;       // below the strip; the bottom margin
constexpr double kHelperTextLeft = 0.076;     // the text from the content's left edge
constexpr double kHelperRightMargin = 0.03;   // right of the widest line
// Cursors over the two squares.
constexpr int32_t kCursorHelperClose = 44;
constexpr int32_t kCursorHelperMinimize = 45;

// Sizes up to 12 stay; a larger one becomes 90 % of it, truncated.
int32_t GetHelperFontSize(int32_t size);

// The font record of the boxes whose dialog sets only the font.
struct SGUIHelperFontDlgOptions
{
    bool applyName = true;
    cppstring fontName;
    bool applySize = true;
    int32_t fontSize = 12;
};

class GUIHelper : public GUIObject
{
public:
    // Broadcasts from birth: the enable count is raised without 560.
    GUIHelper(int type, GStdObject* parent);
    ~GUIHelper() override;

    // --- Object model ---------------------------------------------------------------
    // Data, name and axis changes redraw; 551 writes; 555 asks the
    // application object for a redraw.
    int Message(int message, void* data) override;
    void DebugTrace() override;
    // The page object's text, then every display line followed by "|".
    cppstring GetJAWSString() override;
    // After an options dialog: redraw and lay out at the same bounds.
    void HandleOptionsChanged() override;

    bool ParticipatesInAutoArrange() const override { return false; }
    bool IsResizable() const override { return false; }
    // Alone a box copies as its text, with others as part of the picture.
    bool CopiesAsText(int32_t count) const override { return count == 1; }
    bool CopiesAsPicture(int32_t count) const override { return count != 1; }

    // --- Box operations -------------------------------------------------------------
    // The default font of a box, the box's own, and setting the flagged parts
    // with broadcasting held off.
    static SGUIHelperFontDlgOptions GetDefaultFontDlgOptions();
    SGUIHelperFontDlgOptions GetFontDlgOptions() const;
    void SetFontDlgOptions(const SGUIHelperFontDlgOptions& options);
    // The font's name and size, each where its flag is set.
    void ApplyFont(bool applyName, const cppstring& name, bool applySize, int32_t size);
    // Red, green and blue of the colour become the font's (the box colour).
    virtual void SetHelperColor(const GColor& color);
    GColor GetHelperColor() const { return fFontSpec.Color; }
    virtual bool IsDataAvailable() const { return true; }
    // A box needs its graph.
    bool HasRequiredObjects() const override;
    GRealPoint GetMinimumSize() const override { return GRealPoint(0.5, 0.1); }
    // The legend and the examine box rebuild their lines here; x is the
    // examined value where one applies.
    virtual void RebuildContent(const double* x);
    // What the page adds to the content size of the box.
    GRealPoint GetSubordinateOffset() const override;
    // The graph attaching the box empties its bounds; its first layout
    // places it clear of the graph's other boxes.
    virtual void SetInitialBounds();
    // The next layout keeps the box inside its graph and clear of the boxes
    // placed before it.
    void OwnerBoundsChanged() override;
    cppstring GetRMBMenuName() const override;
    // The page's layout, then the two squares; the owner is redrawn when the
    // box was placed anew or shows other lines than at its last layout.
    void ResizeElementAreas(GXDrawingContext* context) override;
    // A press on the minimise square flips the minimised state.
    void XMouseDown(const GXMouseEvent& event) override;
    // Frame, content, then the squares.
    void XDrawSelf(GXDrawingContext* context) override;
    virtual void XDrawContent(GXDrawingContext* context);
    virtual bool CanMinimize() const { return false; }
    virtual bool IsMinimized() const { return false; }
    virtual void SetMinimized(bool) {}

    // The lines, or the waiting text while no data are available.
    std::vector<cppstring> GetDisplayLines() const;

    // The box's text, one entry per line.
    std::vector<cppstring> lines;

private:
    // Inside the owner's bounds, where it covers none of the owner's settled
    // boxes if there is room, nearest the place it has; after the owner
    // changed, the settled boxes and this one go in rows when only that
    // leaves room.
    void PlaceInsideOwner(GUIObject* owner, bool ownerChanged);

    // Placed by the next layout that has a drawing context.
    enum class Placement
    {
        kSettled,
        kNew,
        kOwnerChanged
    };
    Placement fPlacement = Placement::kSettled;
    // What the last layout placed and showed; nothing yet when not set.
    GRealRect fLaidOutBounds;
    std::vector<cppstring> fLaidOutLines;
    bool fLaidOut = false;
};
