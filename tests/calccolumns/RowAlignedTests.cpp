// The recompute after appended rows, for every function that works row by
// row or on neighbouring rows, against a whole recompute: random columns
// growing by random batches, under several window widths.
#include <iterator>
#include <random>
#include <sstream>

#include "tests/calccolumns/CalcSourceTestSupport.h"

#include "core/foundation/GNumberConstants.h"

namespace
{

// One equation per function (and tree element) the appended-rows recompute
// may take the short way for, then a few that nest them or read another
// calculated column.
const wchar_t* const kRowAlignedEquations[] = {
    L"\"Y\"+\"Z\"",
    L"\"Y\"-\"Z\"",
    L"\"Y\"*\"Z\"",
    L"\"Y\"/\"Z\"",
    L"\"Y\"^2+abs(\"Z\")^\"Y\"",
    L"sin(\"Y\")",
    L"cos(\"Y\")",
    L"tan(\"Y\")",
    L"exp(\"Y\")",
    L"ln(\"Y\")",
    L"log(\"Y\")",
    L"asin(\"Z\")",
    L"acos(\"Z\")",
    L"atan(\"Y\")",
    L"atan2(\"Y\", \"Z\")",
    L"sqrt(\"Y\")",
    L"sinh(\"Y\")",
    L"cosh(\"Y\")",
    L"tanh(\"Y\")",
    L"abs(\"Y\")",
    L"ceil(\"Y\")",
    L"AND(\"Y\", \"Z\")",
    L"OR(\"Y\", \"Z\")",
    L"NOT(\"Y\")",
    L"XOR(\"Y\", \"Z\")",
    L"floor(\"Y\")",
    L"round(\"Y\")",
    L"integer(\"Y\")",
    L"modulo(\"Y\", \"Z\")",
    L"min2(\"Y\", \"Z\")",
    L"max2(\"Y\", 0.25)",
    L"-(\"Y\")*k+3",
    L"smoothAve(\"Y\")",
    L"smoothSG(\"Y\", \"Time\")",
    L"derivative(\"Y\", \"Time\")",
    L"secondDerivative(\"Y\", \"Time\")",
    L"derivativeTimeShift(\"Y\", \"Time\")",
    L"secondDerivativeTimeShift(\"Y\", \"Time\")",
    L"derivative(smoothAve(\"Y\")*\"Z\", \"Time\")",
    L"smoothSG(secondDerivativeTimeShift(\"Y\", \"Time\"), \"Time\")",
    L"derivativeTimeShift(derivative(\"Y\", \"Time\"), \"Time\")+smoothAve(\"Z\")",
    L"smoothAve(\"E32\")+derivative(\"E34\", \"Time\")",
    // Values the functions over neighbouring rows pass over (roots and
    // logarithms of negative numbers, division by zero) made inside the tree.
    L"derivative(sqrt(\"Y\"), \"Time\")",
    L"smoothAve(\"Y\"/\"Z\")",
    L"secondDerivativeTimeShift(ln(\"Y\"), \"Time\")",
    L"smoothSG(\"Y\", \"Time\"/\"Z\")",
};

struct WindowWidths
{
    int32_t derivative;
    int32_t smoothing;
};

class RowAligned : public CalcSourceTest
{
protected:
    RowAligned() { AddParameter(L"k", 1.5); }

    // Values that reach the edges of the functions: integers and halves
    // (rounding, modulo, logic), zero (division), the range of asin, and
    // negative values (roots and logarithms); with gaps, an empty cell now
    // and then.
    void AppendRandomValue(GColumn* column, std::mt19937& random, bool gaps)
    {
        const int kind = int(random() % 10);
        if (gaps && random() % 29 == 0)
        {
            column->AppendEmptyCells(1);
            return;
        }
        std::uniform_real_distribution<double> wide(-6.0, 6.0);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        switch (kind)
        {
        case 0:
            column->AppendValue(double(int(random() % 7) - 3));
            break;
        case 1:
            column->AppendValue(double(int(random() % 7) - 3) + 0.5);
            break;
        case 2:
            column->AppendValue(0.0);
            break;
        case 3:
        case 4:
            column->AppendValue(unit(random));
            break;
        default:
            column->AppendValue(wide(random));
            break;
        }
    }

    static void Announce(GColumn* column, int32_t first, int32_t last)
    {
        AppendedRowsRecord record;
        record.columnID = int32_t(column->GetID());
        record.firstRow = first;
        record.lastRow = last;
        record.appendedOnly = 1;
        column->Broadcast(kMsgRowsAppended, &record);
    }

    // Each output as the appended rows left it, then recomputed whole; the
    // first row that differs is reported.  The whole recompute also sets the
    // state the next batch starts from.
    void CompareWithWholeRecomputes(const std::vector<GColumn*>& outputs, const std::string& context)
    {
        for (size_t i = 0; i < outputs.size(); ++i)
        {
            const std::vector<double> appended = CellValues(outputs[i]);
            Source(outputs[i])->FilterData(nullptr);
            const std::vector<double> whole = CellValues(outputs[i]);
            const std::string equation = ConvertWideToUTF8(kRowAlignedEquations[i]);
            if (whole.size() != appended.size())
            {
                ADD_FAILURE() << equation << ", " << context << ": " << appended.size() << " rows, not "
                              << whole.size();
                continue;
            }
            for (size_t row = 0; row < whole.size(); ++row)
                if (!SameValue(whole[row], appended[row]))
                {
                    ADD_FAILURE() << equation << ", " << context << ": row " << row << " is " << appended[row]
                                  << ", not " << whole[row];
                    break;
                }
        }
    }

    // Columns that grow from nothing to the number of rows by random
    // batches; with byColumn each column grows and is announced on its own
    // (their lengths differ in between), else all grow and then each is
    // announced, as a collection does.
    void Run(const WindowWidths& widths, bool gaps, bool byColumn, uint32_t rows, unsigned seed)
    {
        DeliverAllPendingMessages();
        fWorld->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fDocument->NumDerivativePoints = widths.derivative;
        fDocument->NumSmoothingPoints = widths.smoothing;
        std::mt19937 random(seed);
        GDataSet* run = AddDataSet(L"Run " + ConvertLongToString(int32_t(seed)));
        GColumn* time = AddColumn(run, L"Time");
        GColumn* y = AddColumn(run, L"Y");
        GColumn* z = AddColumn(run, L"Z");
        std::vector<GColumn*> outputs;
        for (size_t i = 0; i < std::size(kRowAlignedEquations); ++i)
            outputs.push_back(AddCalc(run, L"E" + ConvertLongToString(int32_t(i)), kRowAlignedEquations[i]));
        std::uniform_real_distribution<double> spacing(0.02, 0.08);
        double t = 0.0;
        int batchIndex = 0;
        while (time->GetCellCount() < rows)
        {
            // Mostly small batches, now and then one longer than any window.
            const int32_t n = random() % 8 == 0 ? int32_t(40 + random() % 30) : int32_t(1 + random() % 12);
            const int32_t first = int32_t(time->GetCellCount());
            auto grow = [&](GColumn* column) {
                for (int32_t i = 0; i < n; ++i)
                {
                    if (column == time)
                    {
                        t += spacing(random);
                        time->AppendValue(t);
                    }
                    else
                        AppendRandomValue(column, random, gaps);
                }
            };
            if (byColumn)
                for (GColumn* column : {time, y, z})
                {
                    grow(column);
                    Announce(column, first, first + n - 1);
                }
            else
            {
                for (GColumn* column : {time, y, z})
                    grow(column);
                for (GColumn* column : {time, y, z})
                    Announce(column, first, first + n - 1);
            }
            std::ostringstream context;
            context << "windows " << widths.derivative << "/" << widths.smoothing << (gaps ? ", gaps" : "")
                    << (byColumn ? ", column by column" : "") << ", batch " << batchIndex++ << " (rows " << first
                    << " to " << first + n - 1 << ")";
            CompareWithWholeRecomputes(outputs, context.str());
            if (HasFailure())
                return;
        }
    }
};

TEST_F(RowAligned, AppendedRowsGiveWhatAWholeRecomputeGives)
{
    struct Case
    {
        WindowWidths widths;
        bool gaps;
        bool byColumn;
        uint32_t rows;
    };
    // The default widths, the narrowest, wide ones and even ones (a document
    // may store them); long enough for many batches past the widest window,
    // and with gaps long enough that the appended rows are computed from a
    // slice of the columns.
    const Case cases[] = {
        {{7, 7}, false, false, 120}, {{7, 7}, true, true, 120},    {{3, 5}, true, false, 100},
        {{15, 21}, false, true, 160}, {{4, 6}, true, true, 120},   {{7, 7}, true, false, 900},
        {{3, 5}, true, true, 700},    {{15, 21}, true, false, 900}, {{4, 6}, true, true, 700},
    };
    unsigned seed = 1;
    for (const Case& c : cases)
    {
        Run(c.widths, c.gaps, c.byColumn, c.rows, seed++);
        if (HasFailure())
            return;
    }
}
}   // namespace
