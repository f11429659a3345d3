// Queued messages wait while a calculated column is evaluated: a queued
// deletion of the evaluating source must not free it under the evaluation.
#include "tests/calccolumns/CalcSourceTestSupport.h"

#include "core/math/GMathEngine.h"

namespace
{

class EvaluationDelivery : public CalcSourceTest
{
protected:
    ~EvaluationDelivery() override { SetCurveFitFinder(GCurveFitFinder()); }
};

// The curve fit found for the two columns drains the queue, as a progress
// window or a dialog running the main loop would.
TEST_F(EvaluationDelivery, AQueuedDeletionOfTheSourceWaitsForTheEvaluation)
{
    struct Case
    {
        const wchar_t* equation;
        std::vector<double> values;
    };
    const Case cases[] = {
        {L"ElectrophoresisInterpolate(\"X\", \"Y\", \"X\")", {3, 5, 7, 9}},
        // The call below another function: the tree is walked on after it.
        {L"mean(ElectrophoresisInterpolate(\"X\", \"Y\", \"X\"))", {6}},
    };
    for (const Case& c : cases)
    {
        GDataSet* run = AddDataSet();
        GColumn* x = AddColumn(run, L"X", {1, 2, 3, 4});
        GColumn* y = AddColumn(run, L"Y", {4, 3, 2, 1});
        GColumn* output = AddCalc(run, L"C", c.equation);
        GCalcColumnSource* source = Source(output);
        ASSERT_NE(source, nullptr);
        const uint32_t sourceID = source->GetID();
        DeliverAllPendingMessages();
        ASSERT_EQ(GetPendingMessageCount(), 0u);

        int calls = 0;
        bool aliveMeanwhile = true;
        SetCurveFitFinder([&](uint32_t xID, uint32_t yID, std::function<double(double)>* fit) {
            ++calls;
            DeliverAllPendingMessages();
            aliveMeanwhile = aliveMeanwhile && FindObjectByID(sourceID) == source && GetPendingMessageCount() == 1;
            if (xID != x->GetID() || yID != y->GetID())
                return false;
            *fit = [](double v) { return 2 * v + 1; };
            return true;
        });
        source->DeleteSelf();
        ASSERT_EQ(GetPendingMessageCount(), 1u);
        source->FilterData(nullptr);

        EXPECT_EQ(calls, 1) << ConvertWideToUTF8(c.equation);
        EXPECT_TRUE(aliveMeanwhile) << ConvertWideToUTF8(c.equation);
        EXPECT_TRUE(SameReals(CellValues(output), c.values)) << ConvertWideToUTF8(c.equation);
        EXPECT_TRUE(gMessageDeliveryEnabled.load());
        // Delivered once the evaluation is over.
        DeliverAllPendingMessages();
        EXPECT_EQ(FindObjectByID(sourceID), nullptr) << ConvertWideToUTF8(c.equation);
        SetCurveFitFinder(GCurveFitFinder());
        fWorld->DeleteAllChildren();
    }
}

TEST_F(EvaluationDelivery, ASuspendedDeliveryStaysSuspendedAfterAnEvaluation)
{
    GDataSet* run = AddDataSet();
    AddColumn(run, L"A", {1, 2, 3});
    GColumn* doubled = AddCalc(run, L"D", L"\"A\"*2");
    {
        StSuspendMessageDelivery suspended;
        Source(doubled)->FilterData(nullptr);
        EXPECT_FALSE(gMessageDeliveryEnabled.load());
    }
    EXPECT_TRUE(gMessageDeliveryEnabled.load());
    EXPECT_TRUE(SameReals(CellValues(doubled), {2, 4, 6}));
}
}   // namespace
