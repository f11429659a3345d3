// Data types and the conversions between them, typed text into cells,
// time-of-day labels and values, error-bar sizes and point-protector
// intervals.
#include "tests/columns/ColumnsTestSupport.h"
#include "core/foundation/GStringTable.h"

namespace
{
// Checks a column's conversions by changing its data type, typing text into cells or setting its
// time and error fields, then reading the cells back. The base fixture supplies the application
// object, the data world and a first data set; the helpers here add ready-made text and
// time-of-day columns to that set. Expected labels assume UTC and the classic number locale,
// except in the comma fixture, which swaps the locale around each test.
class DataTypeTest : public ColumnTest
{
protected:
    ScopedTimeZone fZone{"UTC"};

    // The type is set while the column is still empty, so the texts go straight into a text column
    // and no cell is converted.
    GColumn* TextColumn(const std::vector<cppstring>& texts)
    {
        GColumn* column = AddColumn(L"T");
        column->SetDataType(kColumnDataText);
        for (const cppstring& text : texts)
            column->AppendText(text);
        return column;
    }

    // A time-of-day column of the type whose start is 1970-01-01 00:00 UTC.
    GColumn* TimeColumn(int32_t type, const cppstring& format, const std::vector<double>& seconds)
    {
        // The values go in while the column is still numeric; the change of type then leaves them
        // as they are. With units of s and a start of 0, a cell value is a count of seconds since
        // 1970, so 3661 stands for 01:01:01.
        GColumn* column = AddColumnWithValues(seconds, L"Clock");
        column->SetUnits(L"s");
        column->SetDataType(type);
        column->timeOfDayFormat = format;
        column->startTime = 0;
        return column;
    }
};

class CommaDataTypeTest : public DataTypeTest
{
protected:
    // The locale belongs to the application's preferences, which the base constructor has made by
    // now. TearDown puts the classic locale back before the destructor takes the application
    // object away.
    void SetUp() override { GetAppPrefs()->SetNumberLocale(CommaLocale()); }
    void TearDown() override { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }
};
}   // namespace

TEST_F(DataTypeTest, TextToNumericReadsEachText)
{
    GColumn* column = TextColumn({L"12.5", L"abc"});
    EXPECT_TRUE(column->SetDataType(kColumnDataNumeric));
    // The return value tells whether the type changed, so asking for the same type again gives
    // false.
    EXPECT_FALSE(column->SetDataType(kColumnDataNumeric));
    ASSERT_EQ(column->GetCellCount(), 2u);
    EXPECT_EQ(column->GetCell(0).value, 12.5);
    EXPECT_EQ(column->GetCell(0).kind, kCellKindNumber);
    // Text that is no number becomes a valid cell holding NaN, not an empty one, so the row still
    // counts as filled.
    EXPECT_TRUE(std::isnan(column->GetCell(1).value));
    EXPECT_EQ(column->GetCell(1).state, kCellStateValid);
    EXPECT_EQ(column->GetCell(1).kind, kCellKindNumber);
}

TEST_F(DataTypeTest, NumericToTextWritesEachValue)
{
    GColumn* column = AddColumnWithValues({2.5, 1.23456});
    column->StrikeThroughCells(1, 1, true, false);
    column->AppendEmptyCells(1);
    column->SetDataType(kColumnDataText);
    cppstring text;
    ASSERT_TRUE(column->GetTextAt(0, &text));
    EXPECT_EQ(text, L"2.5");
    // Built with the same conversion call, this pins the precision of 3 and the general format.
    // The strike-through must survive the conversion.
    EXPECT_EQ(column->GetCell(1).text, ConvertRealToString(1.23456, 3, kRealFormatGeneral));
    EXPECT_EQ(column->GetCell(1).state, kCellStateStruckOut);
    // An empty cell stays empty.
    EXPECT_EQ(column->GetCell(2).state, kCellStateEmpty);
    EXPECT_EQ(column->GetCell(2).kind, kCellKindText);
}

TEST_F(DataTypeTest, TimeOfDayToTextAndBack)
{
    // The second value is one day and 59.9 seconds. Its text drops the fraction, so reading it
    // back gives 86400 + 59 = 86459 and the 0.9 is lost.
    GColumn* column = TimeColumn(kColumnDataDateAndTime, L"MM/DD/YY hh:mm:ss", {3661, 86400 + 59.9});
    column->SetDataType(kColumnDataText);
    EXPECT_EQ(column->GetCell(0).text, L"01/01/70 01:01:01");
    EXPECT_EQ(column->GetCell(1).text, L"01/02/70 00:00:59");

    column->SetDataType(kColumnDataDateAndTime);
    EXPECT_EQ(column->GetCell(0).value, 3661);
    EXPECT_EQ(column->GetCell(1).value, 86459);
}

TEST_F(DataTypeTest, NumericAndTimeOfDayKeepTheirValues)
{
    GColumn* column = AddColumnWithValues({1.5, 2});
    // Between numeric and time-of-day types only the type changes: 1.5 would lose its fraction if
    // the values went through text.
    column->SetDataType(kColumnDataTime);
    column->SetDataType(kColumnDataDate);
    column->SetDataType(kColumnDataNumeric);
    EXPECT_TRUE(SameReals(column->GetValidValues(), {1.5, 2}));
    EXPECT_TRUE(column->SetDataType(kColumnDataTime));
    EXPECT_TRUE(column->IsTimeOfDay());
}

TEST_F(DataTypeTest, TypedTextBecomesANumberATextOrTheBlank)
{
    GColumn* column = AddColumn();
    // Writing to row 2 of an empty column also creates rows 0 and 1, as valid NaN cells.
    column->SetCellFromText(2, L"3.5");
    EXPECT_EQ(column->GetCellCount(), 3u);
    EXPECT_EQ(column->GetCell(2).value, 3.5);
    EXPECT_TRUE(std::isnan(column->GetCell(0).value));
    EXPECT_EQ(column->GetCell(0).state, kCellStateValid);

    column->SetCellFromText(1, L"word");
    EXPECT_TRUE(column->IsValidTextCell(1));
    // No cell holds the number 1 here (row 0 is NaN, row 2 is 3.5), so the cached value comes from
    // writing the text.
    EXPECT_EQ(column->GetCachedValue(), 1.0);

    column->SetCellFromText(0, L"");
    EXPECT_TRUE(column->IsValidTextCell(0));
    EXPECT_EQ(column->GetCell(0).text, GetStringByKey(L"IDSX_BLANK"));

    GColumn* text = TextColumn({});
    // In a text column even a readable number stays text.
    text->SetCellFromText(0, L"12");
    EXPECT_TRUE(text->IsValidTextCell(0));
    EXPECT_EQ(text->GetCell(0).text, L"12");
}

TEST_F(CommaDataTypeTest, TypedNumbersUseTheDecimalComma)
{
    GColumn* column = AddColumn();
    column->SetCellFromText(0, L"3,5");
    EXPECT_EQ(column->GetCell(0).value, 3.5);
    EXPECT_EQ(column->GetCellDisplayText(0), L"3,5");
}

TEST_F(DataTypeTest, TextOperations)
{
    GColumn* column = AddColumnWithValues({1});
    column->AppendText(L"b");
    EXPECT_EQ(column->GetCachedValue(), 1.0);
    column->StrikeThroughCells(1, 1, true, false);
    // Replacing the text keeps the strike-through, which is why the read below fails and leaves
    // its output alone.
    column->SetTextAt(1, L"c");
    EXPECT_EQ(column->GetCell(1).state, kCellStateStruckOut);
    cppstring text = L"kept";
    EXPECT_FALSE(column->GetTextAt(1, &text));
    EXPECT_EQ(text, L"kept");
    column->SetTextAt(4, L"far");
    EXPECT_EQ(column->GetCellCount(), 5u);
    EXPECT_TRUE(column->GetTextAt(4, &text));
    EXPECT_EQ(text, L"far");
    EXPECT_EQ(column->FormatCellValue(0, false), L"1");
    EXPECT_EQ(column->FormatCellValue(1, false), L"");
}

TEST_F(DataTypeTest, TimeOfDayCellsAreShownInTheFormat)
{
    GColumn* column = TimeColumn(kColumnDataTime, L"hh:mm:ss", {3661.7, kNaN});
    EXPECT_EQ(column->GetCellDisplayText(0), L"01:01:01");
    EXPECT_EQ(column->GetCellDisplayText(1), L"");
    // The stored value stays 3661.7 but now means minutes, about 219702 seconds, which is two days
    // and 13:01:42.
    column->SetUnits(L"min");
    EXPECT_EQ(column->GetCellDisplayText(0), ConvertToTimeOfDayFormat(int32_t(3661.7 * 60), L"hh:mm:ss", 0, true));
}

TEST_F(DataTypeTest, TickLabelsShowTheDateWhereTheDayChanges)
{
    GColumn* column = TimeColumn(kColumnDataDateAndTime, L"MM/DD/YY hh:mm:ss", {});
    // The first tick shows the date; 3600 is still the same day and shows the time alone; 86410 is
    // ten seconds into the next day, so the date returns.
    const std::vector<cppstring> labels = column->ComputeTimeOfDayTickStrings({0, 3600, 86410, 86420});
    EXPECT_EQ(labels, (std::vector<cppstring>{L"01/01/70 00:00:00", L"01:00:00", L"01/02/70 00:00:10",
                                               L"00:00:20"}));

    GColumn* date = TimeColumn(kColumnDataDate, L"MM/DD/YY", {});
    EXPECT_EQ(date->ComputeTimeOfDayTickStrings({0, 60}), (std::vector<cppstring>{L"01/01/70", L"01/01/70"}));
}

TEST_F(DataTypeTest, TickLabelsNeverGoBeforeTheStart)
{
    GColumn* column = TimeColumn(kColumnDataDateAndTime, L"MM/DD/YY hh:mm:ss", {});
    // A start before 1970 is taken as 0.
    column->startTime = -5000;
    EXPECT_EQ(column->ComputeTimeOfDayTickStrings({0, -30, kNaN, 1e99}).front(), L"01/01/70 00:00:00");
    // Tick -200 would land 100 seconds before 1970; the label stays at the start instead, 100
    // seconds or 00:01:40.
    column->startTime = 100;
    EXPECT_EQ(column->ComputeTimeOfDayTickStrings({-200})[0], L"01/01/70 00:01:40");
}

TEST_F(DataTypeTest, TypedAxisValuesOfTimeOfDayColumns)
{
    GColumn* column = TimeColumn(kColumnDataTime, L"hh:mm:ss", {});
    column->SetUnits(L"min");
    EXPECT_EQ(column->ParseTimeOfDayValue(7, L""), 7);
    // 00:02:30 is 150 seconds, or 2.5 in the column's minutes. The first argument is the fallback,
    // returned for empty text and for columns that hold no time of day.
    EXPECT_DOUBLE_EQ(column->ParseTimeOfDayValue(7, L"00:02:30"), 2.5);
    GColumn* plain = AddColumn();
    EXPECT_EQ(plain->ParseTimeOfDayValue(7, L"00:02:30"), 7);
}

TEST_F(DataTypeTest, ErrorBarSizes)
{
    GColumn* column = AddColumnWithValues({-20, 4});
    EXPECT_EQ(column->GetCalculatedErrorValue(0, nullptr), 0);
    column->useErrorCalculations = true;
    column->errorConstant = true;
    column->errorValue = 10;
    // Not fixed means a percentage of the cell's magnitude: 10 percent of -20 gives 2, never a
    // negative size.
    column->errorFixed = false;
    EXPECT_EQ(column->GetCalculatedErrorValue(0, nullptr), 2);
    column->errorFixed = true;
    EXPECT_EQ(column->GetCalculatedErrorValue(0, nullptr), 10);

    column->errorConstant = false;
    EXPECT_EQ(column->GetCalculatedErrorValue(0, nullptr), 0);
    GColumn* errors = AddColumnWithValues({0.5, kNaN}, L"E");
    column->SetErrorColumnID(errors->GetID());
    // Each row takes its size from the same row of the error column. Row 1 is NaN there, so
    // errorValue, 10, steps in; a column passed as the argument goes before the stored one.
    EXPECT_EQ(column->GetCalculatedErrorValue(0, nullptr), 0.5);
    EXPECT_EQ(column->GetCalculatedErrorValue(1, nullptr), 10);
    GColumn* given = AddColumnWithValues({3, 3}, L"G");
    EXPECT_EQ(column->GetCalculatedErrorValue(1, given), 3);
}

TEST_F(DataTypeTest, NearestOfferedPointProtectorInterval)
{
    // 7 is nearer to 5 than to 10, and 15, halfway between 10 and 20, goes up. Input below 1 gives
    // 1 and input above 100 gives 100.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{3, 3},   {7, 5},  {8, 10},   {15, 20},
                                                            {0, 1},   {-9, 1}, {1000, 100}, {100, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(GColumn::NearestPPInterval(c.first), c.second) << c.first;
}
