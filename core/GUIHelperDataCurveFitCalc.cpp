// The curve-fit box's calculation.  A stand-in until the fit itself is
// merged: a manual fit is scored by its RMSE, an automatic one stays
// without a result.
#include "GUIHelperDataCurveFit.h"

#include <cmath>
#include <vector>

#include "GDataWorld.h"
#include "GFunctionModel.h"
#include "GMessages.h"
#include "GUIGraph2D.h"

// Without a model this returns at once, and the call is not counted. When the graph, the data
// world or a defined model is lacking, scoring and broadcast are skipped but the call still
// counts.
void GUIHelperDataCurveFit::UpdateCalculation()
{
    mFitValid = false;
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return;
    GUIGraph2D* graph = GetOwnerGraph();
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (graph != nullptr && world != nullptr && model->defined)
    {
        model->fitStatus = 0;
        bool result = false;
        if (mFitType == 0)
        {
            std::vector<GRealPoint> points;
            const double nan = std::nan("");
            world->GetValidPointsInRange(&points, graph->GetBaseColumnForY(traceColumnID), traceColumnID,
                                         useEntireRange ? nan : rangeStart, useEntireRange ? nan : rangeEnd,
                                         graph->GetBaseTimeOfDayOffset());
            mFitError = 0.0;
            if (points.size() >= 2)
            {
                double sum = 0.0;
                for (const GRealPoint& p : points)
                {
                    const double f = model->CalculateValue(p.x);
                    // One NaN or infinite term would spoil the whole sum.
                    if (std::isfinite(f))
                        sum += (p.y - f) * (p.y - f);
                }
                // Divides by the degrees of freedom: 10 points, 2 coefficients and a sum of 2.0
                // give 2.0 / 8 = 0.25, so an error of 0.5. The test keeps the unsigned difference
                // from being zero or wrapping round.
                if (model->coefficients.size() < points.size())
                    sum /= double(points.size() - model->coefficients.size());
                mFitError = std::sqrt(sum);
            }
            result = true;
        }
        mFitValid = result;
        // Follows the error, which its last line prints; the broadcast waits until lines and
        // status are both current.
        RefreshDisplay();
        mFitStatus = model->fitStatus != 0 ? 1 : 0;
        Broadcast(kMsgObjectAnnounced, this);
    }
    // Steps already present are kept.
    if (mFitType != 1 && mIncrements.empty())
        InitializeParameterIncrements();
    ++calculationCount;
}
