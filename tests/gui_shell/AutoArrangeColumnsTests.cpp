// Page › Auto Arrange on a window too short to stack the page's graphs:
// they go in two columns, each inside the page, none over another, the
// first column filled top to bottom before the second.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/drawing/GDrawing.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
class AutoArrangeColumns : public CanvasTest
{
protected:
    AutoArrangeColumns()
    {
        UseMenuManager();
        GetMainWindow()->get_size(fWidth, fHeight);
    }
    ~AutoArrangeColumns() override
    {
        GetMainWindow()->resize(fWidth, fHeight);
        EXPECT_TRUE(RunToolkitUntil([this] {
            const Gtk::Allocation a = GetMainWindow()->get_allocation();
            return a.get_width() == fWidth && a.get_height() == fHeight;
        })) << "the window was not resized back";
    }
    // The window made shorter or taller, as a person drags its edge, until
    // its page is about that many inches high.
    void MakePageHigh(double inches)
    {
        const double now = Page()->GetXBounds().GetHeight();
        int width = 0, height = 0;
        GetMainWindow()->get_size(width, height);
        GetMainWindow()->resize(width, height + int((inches - now) / GetMonitorPixelSize()));
        EXPECT_TRUE(RunToolkitUntil([this, inches] {
            return std::fabs(Page()->GetXBounds().GetHeight() - inches) < 0.2;
        })) << "the page is " << Page()->GetXBounds().GetHeight() << " in high";
        UntilRedrawn();
    }
    GUIObject* AddGraph(int i)
    {
        auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        EXPECT_NE(graph, nullptr);
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.2 + 0.1 * i, 0.2 + 0.1 * i, 2.5 + 0.1 * i, 1.5 + 0.1 * i));
        return graph;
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

    int fWidth = 0;
    int fHeight = 0;
};

TEST_F(AutoArrangeColumns, GraphsTooManyToStackFillTwoColumnsTheFirstFromTopToBottom)
{
    struct Case
    {
        int graphs;
        double pageHeight;   // inches: too low for the graphs one above another
    };
    for (const Case c : {Case{3, 3.0}, Case{5, 4.6}})
    {
        SCOPED_TRACE(std::to_string(c.graphs) + " graphs");
        Page()->DeleteAllChildren();
        MakePageHigh(c.pageHeight);
        std::vector<GUIObject*> graphs;
        for (int i = 0; i < c.graphs; ++i)
            graphs.push_back(AddGraph(i));
        const GRealRect page = Page()->GetXBounds();
        ASSERT_LT(page.GetHeight() / c.graphs, graphs[0]->GetMinimumSize().y) << "the graphs could stack";

        ChooseFromMenu("PAGE", "Auto");
        UntilRedrawn();

        // By the order they were made: the first half (rounded up) in the
        // first column, from the top, the rest in the second.
        const size_t rows = size_t(c.graphs + 1) / 2;
        for (size_t i = 0; i < graphs.size(); ++i)
        {
            const GRealRect g = graphs[i]->GetXBounds();
            EXPECT_TRUE(GRealRect::IsInside(g, page)) << "graph " << i << " " << Describe(g) << " off the page "
                                                      << Describe(page);
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(g, graphs[j]->GetXBounds()))
                    << "graph " << i << " " << Describe(g) << " covers graph " << j << " "
                    << Describe(graphs[j]->GetXBounds());
            const GRealRect first = graphs[0]->GetXBounds();
            if (i < rows)
                EXPECT_NEAR(g.left, first.left, 1e-9) << "graph " << i << " in the first column";
            else
                EXPECT_GE(g.left, first.right) << "graph " << i << " in the second column";
            if (i % rows != 0)
                EXPECT_GE(g.top, graphs[i - 1]->GetXBounds().bottom) << "graph " << i << " below the one before";
            else
                EXPECT_NEAR(g.top, first.top, 1e-9) << "graph " << i << " at the top of its column";
        }
    }
}
}   // namespace
