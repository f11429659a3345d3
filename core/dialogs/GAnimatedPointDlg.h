// The logic of the "Animate the Point" dialog: what drives the animated
// display's point, a column or a fixed value for each component, and whether
// the display is drawn in a video-analysis movie or picture.  It works on a
// copy of the point's fields and writes them into the record only on OK.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/pageobjects/GPoint.h"

struct SGUIAnimatedMeterDlgOptions;

class GAnimatedPointDlg : public GXPlatformDlg
{
public:
    enum
    {
        kDrawInVideoAnalysisID = 1408,
        kFixedXID = 1413,
        kFixedXLabelID = 1414,
        kFixedYID = 1415,
        kFixedYLabelID = 1416,
        kXComponentID = 1424,
        kYComponentID = 1425,
        kHelpPage = 127
    };

    GAnimatedPointDlg() = default;
    ~GAnimatedPointDlg() override;

    void Initialize(void* view, SGUIAnimatedMeterDlgOptions* options);
    // The check and the edited point go into the record; no validation.
    bool OnOK() override;
    void OnHelp() override;
    void GetControls() override;
    void SetControls() override;

    // Enables the video-analysis check when both components name columns of
    // a video-analysis data set.
    void UpdateDrawInVideoAnalysis();
    void OnXComponentChanged() { OnComponentChanged(true); }
    void OnYComponentChanged() { OnComponentChanged(false); }
    void OnFixedXChanged() { OnFixedChanged(true); }
    void OnFixedYChanged() { OnFixedChanged(false); }
    void OnDrawInVideoAnalysisClicked();

    // The point as edited so far.
    const GPoint& GetEditedPoint() const { return fPoint; }

private:
    void OnComponentChanged(bool horizontal);
    void OnFixedChanged(bool horizontal);

    SGUIAnimatedMeterDlgOptions* fOptions = nullptr;
    GPoint fPoint;
    bool fApplyX = true;
    bool fApplyY = true;
};
