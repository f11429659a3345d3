// The analysis boxes of a graph as the person puts them there from the
// Analyze menu: a new box covers none of the graph's boxes, and Page › Auto
// Arrange, which moves and shrinks the graph, keeps every box inside it
// and clear of the others.
#include "tests/gui_shell/CurveFitViewSupport.h"

#include <sstream>
#include <string>
#include <vector>

#include "core/analysis/GUIHelper.h"
#include "core/dialogs/GDialogs.h"
#include "core/sources/GFunctionModel.h"
#include "core/table/GUITable.h"

namespace
{
using namespace curve_fit_views;

class AnalysisBoxPlacement : public CurveFitGraphTest
{
protected:
    AnalysisBoxPlacement()
    {
        UseMenuManager();
        graph->SetXBounds(GRealRect(0.3, 0.3, 7.6, 4.6));
        UntilRedrawn();
    }
    // The linear fit, then a quadratic curve fit worked through its view.
    void FitALineAndACurve()
    {
        ClickAt(GRealPoint(4.0, 3.0));
        UntilClickDelivered();
        ASSERT_TRUE(graph->IsSelected());
        ChooseFromMenu("ANLZ", "LnFt");
        NextCurveFitView([](LXCurveFitView& view) {
            ChooseEquation(view, kModelTypeQuadratic);
            Click(view, GCurveFitDlg::kTryFitID);
            Click(view, GCurveFitDlg::kOKID);
        });
        ChooseFromMenu("ANLZ", "CvFt");
        SetNextDialogViewScript(GDialogViewScript());
        UntilRedrawn();
        ASSERT_EQ(Boxes().size(), 2u);
    }
    std::vector<GUIObject*> Boxes() const
    {
        std::vector<GUIObject*> boxes;
        for (GUIObject* object : graph->GetSubordinateObjects(0))
            if (dynamic_cast<GUIHelper*>(object) != nullptr)
                boxes.push_back(object);
        return boxes;
    }
    static std::string Describe(const GRealRect& r)
    {
        std::ostringstream text;
        text << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
        return text.str();
    }
    static bool Overlap(const GRealRect& a, const GRealRect& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    // Every box inside the graph and clear of the graph's other boxes.
    void ExpectBoxesInsideAndApart(const char* when) const
    {
        const GRealRect g = graph->GetXBounds();
        ASSERT_TRUE(GRealRect::IsInside(g, Page()->GetXBounds())) << Describe(g) << " on the page";
        const std::vector<GUIObject*> boxes = Boxes();
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const GRealRect b = boxes[i]->GetXBounds();
            EXPECT_GT(b.GetWidth(), 0.5) << when << ": box " << i << " laid out";
            EXPECT_TRUE(b.left >= g.left && b.top >= g.top && b.right <= g.right && b.bottom <= g.bottom)
                << when << ": box " << i << " " << Describe(b) << " outside the graph " << Describe(g);
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(b, boxes[j]->GetXBounds()))
                    << when << ": box " << i << " " << Describe(b) << " covers box " << j << " "
                    << Describe(boxes[j]->GetXBounds());
        }
    }
};

TEST_F(AnalysisBoxPlacement, ANewBoxCoversNoEarlierBoxOfTheGraph)
{
    FitALineAndACurve();
    ExpectBoxesInsideAndApart("after the two fits");
}

TEST_F(AnalysisBoxPlacement, AutoArrangeKeepsTheBoxesInsideTheShrunkenGraphAndApart)
{
    // A table beside the graph: the arrangement moves the graph right and makes it smaller.
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(table, nullptr);
    Page()->AppendChild(table);
    table->SetXBounds(GRealRect(7.7, 0.3, 8.8, 3.0));
    ASSERT_TRUE(table->AddColumns({time->GetID(), position->GetID()}));
    auto* second = AddGraph(GRealRect(0.3, 4.7, 7.6, 5.7), position);
    ASSERT_NE(second, nullptr);
    UntilRedrawn();
    FitALineAndACurve();
    const GRealRect before = graph->GetXBounds();

    ChooseFromMenu("PAGE", "Auto");

    UntilRedrawn();
    const GRealRect after = graph->GetXBounds();
    ASSERT_GT(after.left, before.left + 0.5) << "the graph moved";
    ASSERT_LT(after.GetHeight(), before.GetHeight() - 1.0) << "the graph shrank";
    ExpectBoxesInsideAndApart("after Auto Arrange");
}
}   // namespace
