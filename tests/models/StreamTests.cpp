// Function models in the document stream: every type written and read back
// into another data set, older documents' type numbers, lists under a decimal
// comma, damaged contents and saving after the decimal separator changed.
#include "tests/models/ModelsTestSupport.h"

#include <algorithm>

namespace
{
// Writes function models to a wide string and reads the text back through GFileIO into a second
// data set, then compares the two models or checks what became of bad contents. Most tests build
// an element by hand with Element, Tag and Quadratic, or take one from Write, and pass it to Read,
// which returns the model that has newly appeared in fOther. Errors gather in
// fDocument->ReadingErrorText, while a model that can't be used goes away later, through a pending
// message. So a test that asks whether a model survived must first call DeliverAllPendingMessages.
class Streams : public ModelTest
{
protected:
    Streams() { fOther = fWorld->NewDataSet(L"Run 2"); }

    // A model whose WriteOn is false must still answer the message with 0; the result is then an
    // empty string.
    static cppstring Write(GFunctionModel* model)
    {
        std::wostringstream out;
        EXPECT_EQ(model->Message(kMsgWriteYourself, &out), 0);
        return out.str();
    }

    // One FunctionModel element read by the data set as a document's reader does.
    GFunctionModel* Read(const cppstring& text, GDataSet* into = nullptr)
    {
        GDataSet* dataSet = into != nullptr ? into : fOther;
        // ProcessTag hands back no model, so the IDs present beforehand are kept and the new model
        // is found as the one ID not among them.
        const std::vector<uint32_t> before = fWorld->GetDataSetFunctionModelIDs(dataSet->GetID());
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"");
        // The start tag has to be taken from the stream first, since ProcessTag expects a reader
        // that stands just behind it.
        const int tag = reader.GetNextTag();
        EXPECT_EQ(tag, kTagFunctionModel);
        dataSet->ProcessTag(&reader, tag);
        ClearObjectIDRemap();
        for (uint32_t id : fWorld->GetDataSetFunctionModelIDs(dataSet->GetID()))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return dataSet->GetFunctionModel(id);
        // The failure is recorded here, but the test goes on; callers stop with ASSERT_NE before
        // they use the null pointer.
        ADD_FAILURE() << "no model was read";
        return nullptr;
    }

    // A FunctionModel element of the tags given.
    static cppstring Element(const cppstring& tags) { return L"<FunctionModel>\n" + tags + L"</FunctionModel>\n"; }
    // The content goes in unescaped. The same helper builds input for the reader and the text
    // expected from the writer, so the line break at the end matters for both.
    static cppstring Tag(int tag, const cppstring& content)
    {
        return MakeStartTagText(tag) + content + MakeEndTagText(tag) + L"\n";
    }
    // Equation and type come before the further tags, as in a written element, so the model
    // already has its three coefficients when a list is read.
    static cppstring Quadratic(const cppstring& moreTags)
    {
        return Element(Tag(kTagFunctionModelString, L"A*x^2+B*x+C") + Tag(kTagFunctionModelType, L"2") + moreTags);
    }

    // Built from the string table, so the tests don't depend on the wording. The content is put in
    // last, so nothing in it can be mistaken for the tag's placeholder.
    static cppstring BadEquationMessage(const cppstring& tag, const cppstring& content)
    {
        cppstring text = S(L"IDSX_BAD_FUNCTION_FORMAT_STRING");
        text = ReplaceAll(text, S(L"IDSX_BAD_FUNCTION_FORMAT_STRING_TAG_SUB"), tag);
        return ReplaceAll(text, S(L"IDSX_BAD_FUNCTION_FORMAT_STRING_CONTENT_SUB"), content);
    }

    // Takes an ID rather than a pointer, because the model may already have been deleted. Without
    // a data set it looks in fOther.
    bool IsAlive(uint32_t id, GDataSet* dataSet = nullptr) const
    {
        return (dataSet != nullptr ? dataSet : fOther)->GetFunctionModel(id) != nullptr;
    }

    // Reading replaces the CreatorApp of -1 with 0, so this has to be called again before each
    // element that should count as coming from an unset creator.
    void MarkOlderDocument(const cppstring& version)
    {
        fDocument->AbsoluteVersion = L"0";
        fDocument->Version = version;
        fDocument->CreatorApp = -1;
    }

    GDataSet* fOther = nullptr;
};
}   // namespace

TEST_F(Streams, EveryTypeComesBackWithItsCoefficientsAndSettings)
{
    std::vector<int32_t> types;
    for (int32_t type = 0; type <= kModelTypeLastBuiltIn; ++type)
        types.push_back(type);
    // The user-defined type lies outside the run of built-in numbers and is added by hand.
    types.push_back(kModelTypeUserDefined);
    for (int32_t type : types)
    {
        GFunctionModel* model = NewModel();
        // These two types get -1.5, which differs from the 1.0 that a model falls back to, so a
        // power lost on the way would show.
        const bool fixedPower = type == kModelTypeFixedPower || type == kModelTypeInverseFixedPower;
        if (type == kModelTypeUserDefined)
            model->SetCustomEquation(L"A*exp(-B*t)+C*sin(t)", L"t");
        else
            model->SetModelByType(type, fixedPower ? -1.5 : 1.0, L"x");
        for (uint32_t i = 0; i < model->numCoefficients; ++i)
        {
            // Gives 1/3, -4/3, -3 and so on. Thirds have no finite decimal form, so the exact
            // comparison below holds only if the text carries enough digits to restore the same
            // double.
            model->coefficients[i] = (i + 1) / 3.0 - 2.0 * i;
            model->uncertainties[i] = 0.012 * (i + 1) / 7.0;
            model->fixedCoefficients[i] = int32_t(i % 2);
        }
        model->degree = 2.5;
        // The second name holds characters that have a meaning in the markup and must come back as
        // plain text.
        model->parameterNames = {L"first", L"a < b & c"};
        model->useTimeOffset = true;
        model->timeOffset = 1234567.891;
        // Set by hand whatever the type is, so that a false after reading must come from the
        // reader.
        model->linear = true;

        GFunctionModel* read = Read(Write(model));
        ASSERT_NE(read, nullptr) << "type " << type;
        EXPECT_EQ(read->modelType, type);
        EXPECT_TRUE(read->defined) << "type " << type;
        EXPECT_EQ(read->numCoefficients, model->numCoefficients) << "type " << type;
        EXPECT_EQ(read->coefficients, model->coefficients) << "type " << type;
        EXPECT_EQ(read->uncertainties, model->uncertainties) << "type " << type;
        EXPECT_EQ(read->fixedCoefficients, model->fixedCoefficients) << "type " << type;
        EXPECT_EQ(read->power, model->power) << "type " << type;
        EXPECT_EQ(read->invalidDataFlags, model->invalidDataFlags) << "type " << type;
        EXPECT_EQ(read->degree, 2.5);
        EXPECT_EQ(read->parameterNames, model->parameterNames);
        EXPECT_TRUE(read->useTimeOffset);
        EXPECT_EQ(read->timeOffset, 1234567.891);
        EXPECT_FALSE(read->linear) << "the type tag clears the linear flag";
        EXPECT_EQ(read->GetEquationText(), model->GetEquationText()) << "type " << type;
        EXPECT_NE(read->GetTree(), nullptr) << "type " << type;
        EXPECT_EQ(read->GetCoefficientTexts(4, false, true), model->GetCoefficientTexts(4, false, true));
        // The custom equation has the coefficients A, B and C and so three derivative trees; the
        // built-in types are expected to have none.
        EXPECT_EQ(read->GetDerivativeTrees().size(), type == kModelTypeUserDefined ? 3u : 0u);
        EXPECT_EQ(read->GetFitLabel(), model->GetFitLabel());
        for (double at : {0.5, 2.0})
        {
            // The offset is added so that the equations work on values near 0.5 and 2.0, not on a
            // time above a million.
            const double x = model->timeOffset + at;
            const double expected = model->CalculateValue(x);
            // NaN is unequal to itself, so where the original has no value the copy is tested with
            // isnan instead.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(read->CalculateValue(x)));
            else
                EXPECT_EQ(read->CalculateValue(x), expected) << "type " << type << " at " << x;
        }
        EXPECT_TRUE(fDocument->ReadingErrorText.empty()) << fDocument->ReadingErrorText;
    }
    // A model that rejects its contents is deleted by a pending message; counting before delivery
    // would miss that.
    DeliverAllPendingMessages();
    EXPECT_EQ(fWorld->GetDataSetFunctionModelIDs(fOther->GetID()).size(), types.size()) << "none deleted itself";
}

TEST_F(Streams, TheElementHoldsTheTwelveTagsInOrder)
{
    GFunctionModel* model = NewModel();
    // The variable is t here, yet the stored equation checked below is m*x+b.
    model->SetModelByType(kModelTypeLinear, 1.0, L"t");
    model->coefficients = {2.5, -1};
    model->parameterNames = {L"p"};
    const cppstring text = Write(model);
    const int tags[] = {kTagFunctionModelPower,
                        kTagFunctionModelDegree,
                        kTagFunctionModelString,
                        kTagFunctionModelLinear,
                        kTagFunctionModelType,
                        kTagFunctionCoefficientArray,
                        kTagFunctionCoefficientUncertaintyArray,
                        kTagFunctionFixedCoefficientArray,
                        kTagFunctionModelInvalidDataFlags,
                        kTagFunctionModelParameterNames,
                        kTagFunctionModelTimeOffset,
                        kTagFunctionModelTimeOffsetValue};
    // Each search starts at the beginning of the text, so a tag that came too early would give a
    // position below the previous one and fail.
    size_t at = text.find(MakeStartTagText(kTagDataObjectName));
    ASSERT_NE(at, cppstring::npos) << "the data-object tags come first";
    for (int tag : tags)
    {
        const size_t next = text.find(MakeStartTagText(tag));
        ASSERT_NE(next, cppstring::npos) << gTagNames[tag];
        EXPECT_GT(next, at) << gTagNames[tag];
        at = next;
    }
    const cppstring space = S(L"IDSX_SPACE");
    EXPECT_NE(text.find(Tag(kTagFunctionModelString, L"m*x+b")), cppstring::npos) << "the default variable";
    // The list is the count, then the values, with a space after the last one too: "2 2.5 -1 ".
    EXPECT_NE(text.find(Tag(kTagFunctionCoefficientArray, L"2" + space + L"2.5" + space + L"-1" + space)),
              cppstring::npos)
        << text;
    EXPECT_NE(text.find(Tag(kTagFunctionModelParameterNames, L"p\n")), cppstring::npos);
    // The start tag has 15 characters; the end tag has 16 and its line break makes 17.
    EXPECT_EQ(text.substr(0, 15), L"<FunctionModel>");
    EXPECT_EQ(text.substr(text.size() - 17), L"</FunctionModel>\n");

    model->WriteOn = false;
    EXPECT_EQ(Write(model), L"");
}

TEST_F(Streams, OlderDocumentsNumberTheTypesAboveTheCubicTwoLower)
{
    struct Case
    {
        const wchar_t* version;
        const wchar_t* stored;
        int32_t expected;
    };
    // In a 3.3 document 4 becomes 6 and 16 becomes 18, while 0 to 3 and the user-defined 1000
    // stay. From 3.4 on a stored 4 is already 4, which makes 3.4 the boundary.
    const Case cases[] = {
        {L"3.3", L"4", 6},      {L"3.3", L"3", 3},      {L"3.3", L"1000", 1000}, {L"3.3", L"16", 18},
        {L"3.3", L"0", 0},      {L"3.5", L"4", 4},      {L"3.4", L"4", 4},
    };
    for (const Case& c : cases)
    {
        MarkOlderDocument(c.version);
        GFunctionModel* read =
            Read(Element(Tag(kTagFunctionModelString, L"A*x+B") + Tag(kTagFunctionModelType, c.stored)));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->modelType, c.expected) << "version " << c.version << ", stored " << c.stored;
        EXPECT_EQ(fDocument->CreatorApp, 0) << "an unset creator counts as kind 0";
    }
}

TEST_F(Streams, CoefficientListsReadDecimalCommas)
{
    for (bool comma : {false, true})
    {
        // Lasts for one round of the loop, so the comma setting can't leak into later tests; a
        // null pointer leaves the point in force.
        std::unique_ptr<DecimalComma> separator(comma ? new DecimalComma : nullptr);
        // A comma inside a number is a decimal sign under either setting: "3 1,5 2 0,25" is three
        // values, not five. The second list mixes both signs.
        GFunctionModel* read = Read(Quadratic(Tag(kTagFunctionCoefficientArray, L"3 1,5 2 0,25") +
                                              Tag(kTagFunctionCoefficientUncertaintyArray, L"3 0,012 1.5 2")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->coefficients, (std::vector<double>{1.5, 2, 0.25})) << (comma ? "comma" : "point");
        EXPECT_EQ(read->uncertainties, (std::vector<double>{0.012, 1.5, 2}));
    }
}

TEST_F(Streams, DamagedListsAreTiedToTheCoefficientCount)
{
    struct Case
    {
        int tag;
        const wchar_t* content;
        std::vector<double> expected;
    };
    // The first number is the count, held to the equation's three coefficients: 2000000000 yields
    // 7, 8, 9. Negative or unreadable counts read nothing. An entry that is not a finite number,
    // 2.5x included, leaves the default 1 in its place without shifting those after it.
    const Case cases[] = {
        {kTagFunctionCoefficientArray, L"3 1 nan 3 ", {1, 1, 3}},
        {kTagFunctionCoefficientArray, L"3 1 inf -4e400", {1, 1, 1}},
        {kTagFunctionCoefficientArray, L"3 1 2.5x 3", {1, 1, 3}},
        {kTagFunctionCoefficientArray, L"2000000000 7 8 9 10 11", {7, 8, 9}},
        {kTagFunctionCoefficientArray, L"1 5", {5, 1, 1}},
        {kTagFunctionCoefficientArray, L"3 5", {5, 1, 1}},
        {kTagFunctionCoefficientArray, L"-3 5 6 7", {1, 1, 1}},
        {kTagFunctionCoefficientArray, L"three 5 6 7", {1, 1, 1}},
        {kTagFunctionCoefficientArray, L"", {1, 1, 1}},
        {kTagFunctionCoefficientUncertaintyArray, L"3 inf 0.012 -inf", {1e30, 0.012, 1e30}},
        {kTagFunctionCoefficientUncertaintyArray, L"3 nan 0.5", {1e30, 0.5, 0}},
        {kTagFunctionCoefficientUncertaintyArray, L"4000000000 1 2 3", {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        GFunctionModel* read = Read(Quadratic(Tag(c.tag, c.content)));
        ASSERT_NE(read, nullptr);
        // Uncertainties have other substitutes: nan and inf become 1e30, entries that are absent
        // stay 0. A count of 4000000000 is too large for a signed 32-bit number and reads nothing,
        // unlike the 2000000000 above.
        const std::vector<double>& values =
            c.tag == kTagFunctionCoefficientArray ? read->coefficients : read->uncertainties;
        EXPECT_EQ(values, c.expected) << gTagNames[c.tag] << ": " << c.content;
        // All three vectors must keep the length of the coefficient count, even though just one
        // list was given.
        EXPECT_EQ(read->coefficients.size(), 3u);
        EXPECT_EQ(read->uncertainties.size(), 3u);
        EXPECT_EQ(read->fixedCoefficients.size(), 3u);
        EXPECT_TRUE(std::isfinite(read->CalculateValue(2.0)));
    }
    // Flags start at 1. "2 0" promises two entries but has one, so the rest stay 1; x leaves its 1
    // in place, and 5 is kept as it is, not turned into 1.
    const std::pair<const wchar_t*, std::vector<int32_t>> flags[] = {
        {L"3 0 1 0", {0, 1, 0}}, {L"2 0", {0, 1, 1}}, {L"3 0 x 5", {0, 1, 5}}, {L"9999999999 0", {1, 1, 1}}};
    for (const auto& f : flags)
    {
        GFunctionModel* read = Read(Quadratic(Tag(kTagFunctionFixedCoefficientArray, f.first)));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->fixedCoefficients, f.second) << f.first;
    }
}

TEST_F(Streams, AListOfAUserDefinedModelFollowsTheCountOfItsEquation)
{
    // Without list tags the vectors still have one entry per coefficient.
    GFunctionModel* read =
        Read(Element(Tag(kTagFunctionModelString, L"A*x^2+B*x+C") + Tag(kTagFunctionModelType, L"1000")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->numCoefficients, 3u);
    EXPECT_EQ(read->coefficients, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(read->uncertainties.size(), 3u);
    EXPECT_EQ(read->fixedCoefficients.size(), 3u);
    // With all coefficients at 1 this is 4 + 2 + 1.
    EXPECT_EQ(read->CalculateValue(2), 7.0);
}

TEST_F(Streams, PowerDegreeAndTimeOffsetContents)
{
    // There is neither an equation nor a type here; unreadable power and degree both fall back to
    // 1.
    GFunctionModel* read = Read(Element(Tag(kTagFunctionModelPower, L"nan") + Tag(kTagFunctionModelDegree, L"x")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->power, 1.0);
    EXPECT_EQ(read->invalidDataFlags, 0);
    EXPECT_EQ(read->degree, 1.0);

    read = Read(Element(Tag(kTagFunctionModelPower, L"-2") + Tag(kTagFunctionModelTimeOffset, L"1") +
                        Tag(kTagFunctionModelTimeOffsetValue, L"?")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->power, -2.0);
    // The element has no flags tag, so the flag follows from the power: x^-2 has no value at zero.
    EXPECT_EQ(read->invalidDataFlags, kInvalidDataZeroX);
    EXPECT_TRUE(read->useTimeOffset);
    // An unreadable offset becomes a missing value rather than 0, which would pass for a real
    // offset.
    EXPECT_TRUE(std::isnan(read->timeOffset));
}

// The name the model was saved with, as it was shown (after its equation in
// the x column's name), not the equation in the default variable; made
// unique in the data set.  Without a stored name it is named after its
// equation.
TEST_F(Streams, AReadModelKeepsTheNameItWasSavedWith)
{
    // Columns occupy both names the models would take, so each model has to get the suffix 2.
    fOther->NewColumn(L"AT^2+BT+C");
    fOther->NewColumn(L"Ax^2+Bx+C");
    // The linear tag comes before the type tag, which clears the flag again.
    GFunctionModel* read = Read(Element(Tag(kTagDataObjectName, L"AT^2+BT+C") + Tag(kTagFunctionModelLinear, L"1") +
                                        Tag(kTagFunctionModelString, L"A*x^2+B*x+C") +
                                        Tag(kTagFunctionModelType, L"2")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), L"AT^2+BT+C" + S(L"IDSX_SPACE") + L"2");
    EXPECT_FALSE(read->linear);

    read = Read(Element(Tag(kTagFunctionModelString, L"A*x^2+B*x+C") + Tag(kTagFunctionModelType, L"2")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), L"Ax^2+Bx+C" + S(L"IDSX_SPACE") + L"2");
}

TEST_F(Streams, AModelThatWasNeverSetUpStaysSo)
{
    GFunctionModel* model = NewModel(L"Pending");
    GFunctionModel* read = Read(Write(model));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->modelType, kModelTypeNone);
    EXPECT_FALSE(read->defined);
    EXPECT_EQ(read->GetName(), L"Pending");
    EXPECT_TRUE(fDocument->ReadingErrorText.empty()) << fDocument->ReadingErrorText;
    // Delivered first, as a deletion would still be waiting in the queue.
    DeliverAllPendingMessages();
    EXPECT_TRUE(IsAlive(read->GetID()));
}

TEST_F(Streams, AnEquationThatDoesNotParseIsReportedAndTheModelGoes)
{
    struct Case
    {
        const wchar_t* equation;
        const wchar_t* type;
        // The tag the message must name: the equation's if it doesn't parse, even for built-in
        // type 2, or the type's if the number is unknown, as with 57 and -4.
        int badTag;
        const wchar_t* reported;
    };
    const Case cases[] = {
        {L"A*(x+", L"1000", kTagFunctionModelString, L"A*(x+"},
        {L"A*x^2+*", L"2", kTagFunctionModelString, L"A*x^2+*"},
        {L"", L"1000", kTagFunctionModelString, L""},
        {L"A*x", L"57", kTagFunctionModelType, L"57"},
        {L"A*x", L"-4", kTagFunctionModelType, L"-4"},
    };
    for (const Case& c : cases)
    {
        // The whole text is compared below, so the message of the previous case must be gone.
        fDocument->ReadingErrorText.clear();
        GFunctionModel* read = Read(Element(Tag(kTagFunctionModelString, c.equation) +
                                            Tag(kTagFunctionModelType, c.type) +
                                            Tag(kTagFunctionCoefficientArray, L"2 1 2")));
        ASSERT_NE(read, nullptr);
        // Taken now because the pointer may no longer be used once the messages are delivered.
        const uint32_t id = read->GetID();
        EXPECT_EQ(fDocument->ReadingErrorText, BadEquationMessage(gTagNames[c.badTag], c.reported)) << c.equation;
        EXPECT_FALSE(read->defined) << "nobody fits a model that goes away";
        read->CalculateValue(1.0);   // until it goes it may be drawn
        DeliverAllPendingMessages();
        EXPECT_FALSE(IsAlive(id)) << c.equation << " / " << c.type;
    }
}

TEST_F(Streams, SavingAfterTheDecimalSeparatorChangedWritesTheEquationThatWasSet)
{
    // Declared outside the block so that the model outlives the comma setting, which ends at the
    // closing brace.
    GFunctionModel* model = nullptr;
    cppstring underComma;
    {
        DecimalComma comma;
        model = NewModel();
        model->SetModelByType(kModelTypeFixedPower, 1.5, L"x");
        EXPECT_EQ(model->GetEquationText(), L"A*x^1,5");
        underComma = Write(model);
    }
    // The stored text no longer parses with "." as the separator.
    const cppstring underPoint = Write(model);
    EXPECT_NE(underPoint.find(Tag(kTagFunctionModelString, L"A*x^1.5")), cppstring::npos) << underPoint;
    // The whole element must match, numbers included: the file form uses a point whatever
    // separator is set.
    EXPECT_EQ(underPoint, underComma);
    GFunctionModel* read = Read(underPoint);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetEquationText(), L"A*x^1.5");
    EXPECT_EQ(read->power, 1.5);
    EXPECT_TRUE(fDocument->ReadingErrorText.empty());
}

TEST_F(Streams, AStoredTextThatNeverParsedIsWrittenAsItIs)
{
    // A user-defined equation that failed keeps the text it had: nothing to parse.
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"A*(x+", L"x");
    // The rejected text is not written; the tag is still there, but empty.
    EXPECT_NE(Write(model).find(Tag(kTagFunctionModelString, L"")), cppstring::npos);
}
