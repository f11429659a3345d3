// The shipped unit conversions parse into trees that convert.
#include "tests/expression/ExpressionTestSupport.h"

#include "core/resources/GUnitConversions.h"

namespace
{
// The conversion groups are global, so the fixture empties them before and after each test;
// otherwise one test would see the groups another had loaded.
class UnitEquationTest : public ExpressionTest
{
protected:
    UnitEquationTest() { Clear(); }
    ~UnitEquationTest() override { Clear(); }
    static void Clear()
    {
        // The equations go first: clearing the groups would drop the Tree pointers that their
        // conversions hold.
        DeleteConversionEquations();
        gUnitConversionGroups.clear();
    }
    // Returns the first match over the groups, or null. The pointer leads into the global list and
    // is valid only until that list changes.
    static const GUnitConversion* Find(const cppstring& from, const cppstring& to)
    {
        for (const GUnitConversionGroup& group : gUnitConversionGroups)
            for (const GUnitConversion& conversion : group.Conversions)
                if (conversion.FromUnits == from && conversion.ToUnits == to)
                    return &conversion;
        return nullptr;
    }
};
}

TEST_F(UnitEquationTest, ShippedEquationsParseAndConvertBothWays)
{
    ASSERT_TRUE(GUnitConversions::Initialize());
    // Counts the conversions, because the loops would also pass on an empty list.
    size_t count = 0;
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
        for (const GUnitConversion& conversion : group.Conversions)
        {
            const std::string what = ConvertWideToUTF8(conversion.FromUnits + L" to " + conversion.ToUnits);
            ASSERT_NE(conversion.Tree, nullptr) << what;
            bool variable = false;
            ContainsVariable(conversion.Tree, &variable);
            EXPECT_TRUE(variable) << what;
            // It converts there and back.
            const GUnitConversion* back = Find(conversion.ToUnits, conversion.FromUnits);
            ASSERT_NE(back, nullptr) << what;
            // Converting there and back must return the start value. Negative and zero inputs also
            // cover conversions with an offset, such as 100 °C to 212 °F and back.
            for (double value : {-40.0, 0.0, 1.0, 37.5})
                EXPECT_NEAR(EvaluateConstant(back->Tree, EvaluateConstant(conversion.Tree, value)), value, 1e-9)
                    << what;
            ++count;
        }
    EXPECT_GT(count, 0u);
    const GUnitConversion* celsius = Find(L"\u00b0C", L"\u00b0F");
    ASSERT_NE(celsius, nullptr);
    EXPECT_DOUBLE_EQ(EvaluateConstant(celsius->Tree, 100.0), 212.0);
    EXPECT_DOUBLE_EQ(EvaluateConstant(celsius->Tree, -40.0), -40.0);
}

TEST_F(UnitEquationTest, AnEquationThatDoesNotParseStopsTheGroup)
{
    TempFolder folder;
    // The whole support folder is copied so that only the units file differs and the shipped one
    // is left alone.
    std::filesystem::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", folder.Path() + "Support",
                          std::filesystem::copy_options::recursive);
    folder.WriteFile("Support/UnitConversions.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Units>\n"
                     "<Good><UnitConversion From=\"a\" To=\"b\" Equation=\"x*2\" /></Good>\n"
                     "<Bad><UnitConversion From=\"a\" To=\"b\" Equation=\"x*2\" />"
                     "<UnitConversion From=\"b\" To=\"a\" Equation=\"x/\" /></Bad>\n"
                     "</Units>\n");
    ScopedTopLevelFolder top(folder.WidePath());
    TraceCapture traces;
    EXPECT_FALSE(GUnitConversions::Initialize());
    // "x/" lacks its right operand. The group Bad is dropped as a whole, including its first
    // equation, which is the same as the one in Good, and Good, read before it, stays.
    ASSERT_EQ(gUnitConversionGroups.size(), 1u);
    EXPECT_EQ(gUnitConversionGroups[0].Name, L"Good");
    EXPECT_NE(traces.Text().find(L"Problem with parsing Unit Conversion b to a"), cppstring::npos);
}
