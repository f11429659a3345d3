// Checking a column record before it is applied, with its messages and
// questions answered by script, and the sort command's refusal.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/data/GColumnOptions.h"

namespace
{
// GTK's response codes for Yes and No, in the form that the scripted answers take.
constexpr int kYes = -8;
constexpr int kNo = -9;

// The record starts as the options of the existing column "Height" and passes as it is, so each
// test changes just what it is about and a message can be put down to that change. "Width" is
// there as a name already taken.
class Validation : public DataSetsTest
{
protected:
    Validation()
    {
        fSet = AddDataSet(L"Run");
        fColumn = AddColumn(fSet, L"Height");
        AddColumn(fSet, L"Width");
        fRecord = fColumn->GetColumnOptions();
        fRecord.columnIDs = {fColumn->GetID()};
    }

    // Validates with the scripted answers; the texts shown, in order.
    uint32_t Validate(std::vector<int> answers = {}, std::vector<cppstring>* shown = nullptr,
                      std::vector<cppstring>* kinds = nullptr)
    {
        // Each call has dialogs of its own, so they hold this call's texts only. The caller's
        // vectors are appended to and not emptied: a test that reuses one has to clear it between
        // calls.
        ScriptedDialogs dialogs(std::move(answers));
        const uint32_t result = fRecord.Validate();
        for (const GShownDialog& dialog : dialogs.Shown())
        {
            if (shown != nullptr)
                shown->push_back(dialog.text);
            if (kinds != nullptr)
                kinds->push_back(dialog.kind);
        }
        return result;
    }

    // Which values count depends on the kind: 0 is judged by start, end and increment, 1 by start
    // and count, 2 to 5 by count, and 6 by none of them.
    void Generate(int32_t kind, double start, double end, double increment, uint32_t count = 1)
    {
        fRecord.generateValues = true;
        fRecord.generateType = kind;
        fRecord.generateStart = start;
        fRecord.generateEnd = end;
        fRecord.generateIncrement = increment;
        fRecord.generateCount = count;
    }

    // Builds the expected text from the string table, with the placeholder replaced by the value,
    // so that tests do not repeat the wording of a message.
    static cppstring Sub(const wchar_t* key, const wchar_t* subKey, const cppstring& value)
    {
        return ReplaceAll(S(key), S(subKey), value);
    }

    GDataSet* fSet = nullptr;
    GColumn* fColumn = nullptr;
    GColumnOptions fRecord;
};

typedef std::vector<cppstring> Texts;
}   // namespace

TEST_F(Validation, AnUnchangedRecordIsValidWithoutAWord)
{
    std::vector<cppstring> shown;
    EXPECT_EQ(Validate({}, &shown), GColumnOptions::kValid);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Validation, NamesMustBeGivenLegalAndFreeInTheDataSet)
{
    struct Case
    {
        cppstring name;
        cppstring message;
    } cases[] = {
        {L"", S(L"IDSX_EMPTY_NAME_ERROR")},
        {L"a" + S(L"IDSX_SEPARATOR") + L"b", S(L"IDSX_ILLEGAL_CHARACTER_ERROR")},
        {L"say \"hi\"", S(L"IDSX_ILLEGAL_CHARACTER_ERROR")},
        {L"Width", Sub(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR", L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR_SUB", L"Width")},
    };
    for (const Case& c : cases)
    {
        fRecord.name = c.name;
        std::vector<cppstring> shown, kinds;
        EXPECT_EQ(Validate({}, &shown, &kinds), GColumnOptions::kNameError) << c.name;
        EXPECT_EQ(shown, Texts{c.message}) << c.name;
        EXPECT_EQ(kinds, Texts{L"MessageBox"}) << c.name;
    }
    // The name exists in the data set, but the column that has it is the one being edited.
    fRecord.name = L"Height";
    EXPECT_EQ(Validate(), GColumnOptions::kValid) << "the column's own name";
    fRecord.applyName = false;
    fRecord.name = L"";
    EXPECT_EQ(Validate(), GColumnOptions::kValid) << "a name that is not applied is not checked";
}

TEST_F(Validation, ANewColumnsNameIsCheckedInEveryChosenDataSet)
{
    GDataSet* other = AddDataSet(L"Other");
    AddColumn(other, L"Depth");
    // From here the record stands for a new column in two data sets. "Depth" is taken in the
    // second one only, so a check that stopped at the first would miss it.
    fRecord.editExisting = false;
    fRecord.columnIDs.clear();
    fRecord.dataSetIDs = {fSet->GetID(), other->GetID()};
    fRecord.name = L"Depth";
    std::vector<cppstring> shown;
    EXPECT_EQ(Validate({}, &shown), GColumnOptions::kNameError);
    EXPECT_EQ(shown, Texts{Sub(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR", L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR_SUB", L"Depth")});
    // This name passed while its own column was being edited; for a new column no existing one is
    // exempt.
    fRecord.name = L"Height";
    EXPECT_EQ(Validate(), GColumnOptions::kNameError) << "any column of that name counts";
    fRecord.name = L"Free";
    EXPECT_EQ(Validate(), GColumnOptions::kValid);
}

TEST_F(Validation, AShortNameLongerThanTheNameIsAskedAbout)
{
    fRecord.shortName = L"Height";
    std::vector<cppstring> shown;
    EXPECT_EQ(Validate({}, &shown), GColumnOptions::kValid);
    EXPECT_TRUE(shown.empty()) << "the same length is no question";
    // 7 characters against the 6 of "Height": one more is enough for the question.
    fRecord.shortName = L"Heights";
    std::vector<cppstring> kinds;
    EXPECT_EQ(Validate({kNo}, &shown, &kinds), GColumnOptions::kShortNameDeclined);
    EXPECT_EQ(shown, Texts{S(L"IDSX_SHORT_NAME_TOO_LONG")});
    EXPECT_EQ(kinds, Texts{L"YesNo"});
    EXPECT_EQ(Validate({kYes}), GColumnOptions::kValid);
}

TEST_F(Validation, WithoutGenerationItsValuesAreNotExamined)
{
    Generate(0, kNaN, kNaN, 0);
    fRecord.generateValues = false;
    EXPECT_EQ(Validate(), GColumnOptions::kValid);
}

TEST_F(Validation, ReplacingExistingDataIsAskedOnce)
{
    fColumn->AppendValue(1);
    Generate(0, 1, 10, 1);
    std::vector<cppstring> shown;
    EXPECT_EQ(Validate({}, &shown), GColumnOptions::kValid) << "one valid cell is no data to lose";
    EXPECT_TRUE(shown.empty());

    // With two valid cells the question comes. The second column has data too, but a single answer
    // covers both.
    fColumn->AppendValue(2);
    GColumn* second = AddColumn(AddDataSet(L"Other"), L"Second", {1, 2, 3});
    fRecord.columnIDs.push_back(second->GetID());
    EXPECT_EQ(Validate({kNo}, &shown), GColumnOptions::kReplaceDeclined);
    EXPECT_EQ(shown, Texts{S(L"IDSX_GENERATE_WILL_WIPEOUT_DATA")});
    shown.clear();
    EXPECT_EQ(Validate({kYes}, &shown), GColumnOptions::kValid);
    EXPECT_EQ(shown.size(), 1u) << "the further columns are not asked about";
}

TEST_F(Validation, SequencesAreCheckedInOrder)
{
    // Several rows are wrong in more than one way and so fix the order of the checks: start, end,
    // increment, and last start against end. From 1 to 1 by 0 is reported as a zero increment,
    // from 1 to 1 by 1 as equal ends. The last row counts away from its end, 0 to 10 by -1, and is
    // accepted.
    struct Case
    {
        double start, end, increment;
        uint32_t result;
        const wchar_t* message;
    } cases[] = {
        {kNaN, kNaN, 0, GColumnOptions::kBadStart, L"IDSX_ERROR_START_NAN"},
        {kInf, 1, 1, GColumnOptions::kBadStart, L"IDSX_ERROR_START_NAN"},
        {1, -kInf, 0, GColumnOptions::kBadEnd, L"IDSX_ERROR_END_NAN"},
        {1, 2, kNaN, GColumnOptions::kBadIncrement, L"IDSX_ERROR_INCREMENT_NAN"},
        {1, 1, 0, GColumnOptions::kBadIncrement, L"IDSX_ERROR_ZERO_INCREMENT"},
        {1, 1, 1, GColumnOptions::kBadStart, L"IDSX_ERROR_START_SAME_AS_END"},
        {1, 100, 1, GColumnOptions::kValid, nullptr},
        {0, 10, -1, GColumnOptions::kValid, nullptr},
    };
    for (const Case& c : cases)
    {
        Generate(0, c.start, c.end, c.increment);
        std::vector<cppstring> shown;
        EXPECT_EQ(Validate({}, &shown), c.result) << c.start << " " << c.end << " " << c.increment;
        EXPECT_EQ(shown, c.message != nullptr ? Texts{S(c.message)} : Texts{})
            << c.start << " " << c.end << " " << c.increment;
    }
}

TEST_F(Validation, ManyCellsAreAskedAboutAndTooManyRefused)
{
    // Both ends count: 0 to 35000 by 1 makes 35001 cells, the number in the message.
    Generate(0, 0, 35000, 1);
    std::vector<cppstring> shown, kinds;
    EXPECT_EQ(Validate({kNo}, &shown, &kinds), GColumnOptions::kTooManyCells);
    EXPECT_EQ(shown, Texts{Sub(L"IDSX_WARNING_A_LOT_OF_CELLS", L"IDSX_WARNING_A_LOT_OF_CELLS_SUB",
                               ConvertRealToString(35001, 3, 0))});
    EXPECT_EQ(kinds, Texts{L"YesNo"});
    EXPECT_EQ(Validate({kYes}), GColumnOptions::kValid);

    Generate(0, 0, 1000000, 1);
    shown.clear();
    kinds.clear();
    // A Yes is on offer but must not be used. A declined question returns the same code as this
    // refusal, so the kind of dialog is what tells the two apart.
    EXPECT_EQ(Validate({kYes}, &shown, &kinds), GColumnOptions::kTooManyCells);
    EXPECT_EQ(shown, Texts{Sub(L"IDSX_TOO_MANY_CELLS", L"IDSX_TOO_MANY_CELLS_SUB", ConvertRealToString(1000001, 3, 0))});
    EXPECT_EQ(kinds, Texts{L"MessageBox"}) << "refused without a question";
}

TEST_F(Validation, RepeatedValuesAndNamesKeepTheSameLimits)
{
    Generate(1, kNaN, 0, 0, 3);
    std::vector<cppstring> shown;
    EXPECT_EQ(Validate({}, &shown), GColumnOptions::kBadFill);
    EXPECT_EQ(shown, Texts{S(L"IDSX_ERROR_NUMERICFILL_NAN")});
    Generate(1, 5, 0, 0, 3);
    EXPECT_EQ(Validate(), GColumnOptions::kValid);

    // Here count is the number of cells itself: 50000 brings the question and 2000000 the refusal.
    // The start of 5 matters to kind 1, whose fill value must not be NaN.
    for (int32_t kind = 1; kind <= 5; ++kind)
    {
        Generate(kind, 5, 0, 0, 50000);
        std::vector<cppstring> kinds;
        EXPECT_EQ(Validate({kNo}, nullptr, &kinds), GColumnOptions::kTooManyCells) << kind;
        EXPECT_EQ(kinds, Texts{L"YesNo"}) << kind;
        Generate(kind, 5, 0, 0, 2000000);
        kinds.clear();
        EXPECT_EQ(Validate({}, nullptr, &kinds), GColumnOptions::kTooManyCells) << kind;
        EXPECT_EQ(kinds, Texts{L"MessageBox"}) << kind;
    }
    for (int32_t kind = 2; kind <= 5; ++kind)
    {
        Generate(kind, 0, 0, 0, 0);
        std::vector<cppstring> texts;
        EXPECT_EQ(Validate({}, &texts), GColumnOptions::kBadFill) << kind;
        EXPECT_EQ(texts, Texts{S(L"IDSX_ERROR_NUMBER_NOT_POSITIVE")}) << kind;
        Generate(kind, 0, 0, 0, 12);
        EXPECT_EQ(Validate(), GColumnOptions::kValid) << kind;
    }
    Generate(6, kNaN, kNaN, kNaN, 0);
    EXPECT_EQ(Validate(), GColumnOptions::kValid) << "other kinds need no values";
}

TEST_F(Validation, TheDataSetsPanelChecksTheNameOrTheChoice)
{
    // The flag in the record decides what is examined: if true the name, with 1 for a bad one; if
    // false the list of chosen data sets, with 2 for an empty list. The other part is ignored, so
    // the empty name in the last row does no harm.
    struct Case
    {
        GNewColumnDataSets record;
        uint32_t result;
        const wchar_t* message;
    } cases[] = {
        {{{}, true, L""}, 1, L"IDSX_EMPTY_NAME_ERROR"},
        {{{}, true, L"a\"b"}, 1, L"IDSX_ILLEGAL_CHARACTER_ERROR"},
        {{{}, true, L"Fine"}, 0, nullptr},
        {{{}, false, L""}, 2, L"IDSX_MUST_CHECK_A_DATASET"},
        {{{fSet->GetID()}, false, L""}, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(ValidateMultiDataSetColumnOptions(c.record), c.result) << c.record.name;
        ASSERT_EQ(dialogs.Shown().size(), c.message != nullptr ? 1u : 0u) << c.record.name;
        if (c.message != nullptr)
        {
            EXPECT_EQ(dialogs.Shown()[0].text, S(c.message));
        }
    }
}

TEST_F(Validation, SortingADataSetOfDerivedColumnsOnlyIsRefusedWithAMessage)
{
    // The input column lives in another data set; in the same one there would be a column that is
    // not derived, and the case would be a different one.
    GColumn* input = AddColumn(AddDataSet(L"Other"), L"In", {1});
    GDataSet* derivedOnly = AddDataSet(L"Derived");
    GColumn* calculated = AddColumn(derivedOnly, L"Calc", {2, 1});
    MakeDerived(calculated, kStdTypeSourceCalcColumn, {input->GetID()});
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    ScriptedDialogs dialogs;
    const uint32_t id = derivedOnly->GetID();
    fWorld->SortDataSet(&id);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_ALL_CALC_COLUMNS"));
    // 2 before 1 is out of order, so unchanged values show that nothing was sorted, and the equal
    // undo count that nothing was recorded.
    EXPECT_TRUE(SameReals(Values(calculated), {2, 1}));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore);
}
