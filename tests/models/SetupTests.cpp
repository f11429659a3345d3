// Function models set up: the shipped built-in equations against the closed
// forms, user-defined equations, the names of coefficients beside the
// variable, the texts shown for a model and its name after its equation.
#include "tests/models/ModelsTestSupport.h"

#include <functional>
#include <iterator>

namespace
{
// Runs on the ModelTest fixture, which gives each test a fresh document and data set. Its
// destructor puts the number locale back to the classic one, so a test may switch the locale
// midway without undoing it.
class Setup : public ModelTest
{
protected:
    // A model of "z0*x+A" in a document whose user parameter k is 2.5.
    GFunctionModel* NewModelBesideParameterK()
    {
        GUserParameter parameter;
        parameter.Name = L"k";
        parameter.Value = 2.5;
        // z0 in an equation means the user parameter at index 0. That is k here only because the
        // fixture emptied the parameter list; with another parameter in front, z0 would take that
        // one's value.
        fDocument->UserParameters.push_back(parameter);
        GFunctionModel* model = NewModel();
        model->SetCustomEquation(L"z0*x+A", L"x");
        return model;
    }
};

int32_t Index(const wchar_t* key) { return GetStringIndexByKey(key); }

// Returns the names in the order GetCoefficientNames puts them, so a caller can check the count
// against numCoefficients.
std::vector<cppstring> Names(const GTreeNode* tree)
{
    std::vector<cppstring> names;
    GetCoefficientNames(tree, &names);
    return names;
}
}   // namespace

TEST_F(Setup, ANewModelIsNotSetUp)
{
    GFunctionModel* model = NewModel();
    EXPECT_EQ(model->modelType, kModelTypeNone);
    EXPECT_FALSE(model->defined);
    // Even without an equation the model has one coefficient, and the three vectors have one entry
    // each to match: value 1, uncertainty 0, fixed flag 1.
    EXPECT_EQ(model->numCoefficients, 1u);
    EXPECT_EQ(model->coefficients, std::vector<double>{1.0});
    EXPECT_EQ(model->uncertainties, std::vector<double>{0.0});
    EXPECT_EQ(model->fixedCoefficients, std::vector<int32_t>{1});
    EXPECT_EQ(model->GetTree(), nullptr);
    EXPECT_EQ(model->GetVariableName(), S(L"IDSX_DEFAULT_EQ_VAR_SUB"));
}

TEST_F(Setup, EveryShippedEquationReadsAsItsClosedForm)
{
    // Types run from 0 to kModelTypeLastBuiltIn, hence the + 1. An equation string added without a
    // model type, or a type without its string, stops the test here before the loop uses them.
    ASSERT_EQ(Index(L"IDSX_LAST_EQU") - Index(L"IDSX_EQ1"), kModelTypeLastBuiltIn + 1);
    ASSERT_EQ(Index(L"IDSX_LAST_SHORT_EQU") - Index(L"IDSX_SHORT_EQ1"), kModelTypeLastBuiltIn + 1);
    // Six values have to cover the type with the most coefficients, because the assign below
    // copies the first numCoefficients of them. A built-in type with more than six needs a longer
    // sample.
    const std::vector<double> sample = {1.3, 0.6, 0.8, -0.4, 0.25, -0.1};
    for (int32_t type = 0; type <= kModelTypeLastBuiltIn; ++type)
    {
        GFunctionModel* model = NewModel();
        // The second argument is the power, which matters to the fixed-power types. At 1.7 it is
        // no whole number, so it can't be mistaken for a default of 1.
        model->SetModelByType(type, 1.7, L"x");
        ASSERT_NE(model->GetTree(), nullptr) << "type " << type << ": " << model->GetEquationText();
        EXPECT_TRUE(model->defined);
        // Built-in types carry no derivative trees; a user-defined equation gets one for each
        // coefficient.
        EXPECT_TRUE(model->GetDerivativeTrees().empty());
        // The tree names exactly the coefficients of the closed form, in order.
        const std::vector<cppstring> names = Names(model->GetTree());
        ASSERT_EQ(names.size(), model->numCoefficients) << "type " << type;
        std::vector<GTreeNode*> nodes;
        // The collector takes a non-const tree, hence the cast. The nodes are only read here, as
        // the model keeps the tree.
        CollectCoefficientNodes(const_cast<GTreeNode*>(model->GetTree()), &nodes);
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(nodes[i]->type, kNodeCoefficient1 + int32_t(i)) << "type " << type;
        // Starts false, so a true result can only come from the call.
        bool usesVariable = false;
        ContainsVariable(model->GetTree(), &usesVariable);
        EXPECT_TRUE(usesVariable) << "type " << type;

        model->coefficients.assign(sample.begin(), sample.begin() + model->numCoefficients);
        // Both points are positive because a negative x has no real value at the power 1.7.
        for (double x : {0.7, 2.2})
        {
            // NaN makes the comparison below fail if the evaluation leaves the result unset.
            double fromTree = kNaN;
            EvaluateTreeAtX(model->GetTree(), x, model->coefficients, &fromTree);
            // The tolerance is about 1e-9 near zero and grows with the value: a result of 1000 may
            // differ by about 1e-6.
            EXPECT_NEAR(fromTree, model->CalculateValue(x), 1e-9 * (1 + std::fabs(fromTree)))
                << "type " << type << " (" << model->GetEquationText() << ") at " << x;
        }
    }
}

TEST_F(Setup, AFixedPowerStandsInTheEquation)
{
    GFunctionModel* model = NewModel();
    model->SetModelByType(kModelTypeFixedPower, -1.5, L"t");
    EXPECT_EQ(model->power, -1.5);
    // A negative power divides by x, so points at x = 0 can't be used. The inverse model below
    // gets the same flag with a positive power.
    EXPECT_EQ(model->invalidDataFlags, kInvalidDataZeroX);
    EXPECT_EQ(model->numCoefficients, 1u);
    EXPECT_NE(model->GetEquationText().find(ConvertRealToString(-1.5, 3, kRealFormatGeneral)), cppstring::npos)
        << model->GetEquationText();
    // The placeholder for the power must be gone from the text, with the number in its place.
    EXPECT_EQ(model->GetEquationText().find(S(L"IDSX_CURVE_FIT_N")), cppstring::npos);
    EXPECT_EQ(model->GetDisplayEquation(true, true), L"At^-1.5");
    model->coefficients = {2};
    // 4^-1.5 is 1/8, so the expected value is 0.25.
    EXPECT_NEAR(model->CalculateValue(4), 2 * std::pow(4.0, -1.5), 1e-12);

    GFunctionModel* inverse = NewModel();
    inverse->SetModelByType(kModelTypeInverseFixedPower, 2, L"x");
    inverse->coefficients = {8, 1};
    // 8 / 2^2 + 1 = 3, which doubles hold exactly, so no tolerance is needed.
    EXPECT_EQ(inverse->CalculateValue(2), 3.0);
    EXPECT_EQ(inverse->invalidDataFlags, kInvalidDataZeroX);
}

TEST_F(Setup, AUserDefinedModelCountsTheCoefficientsOfItsEquation)
{
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"A*t^2+B", L"t");
    EXPECT_TRUE(model->defined);
    EXPECT_EQ(model->modelType, kModelTypeUserDefined);
    EXPECT_EQ(model->numCoefficients, 2u);
    // One derivative tree for each of A and B.
    EXPECT_EQ(model->GetDerivativeTrees().size(), 2u);
    EXPECT_EQ(model->coefficients.size(), 2u);
    EXPECT_EQ(model->uncertainties.size(), 2u);
    EXPECT_EQ(model->fixedCoefficients.size(), 2u);
    EXPECT_EQ(model->GetEquationText(), L"A*x^2+B") << "stored in the default variable";
    EXPECT_EQ(model->GetDisplayEquation(true, true), L"At^2+B");
    EXPECT_EQ(model->GetName(), L"At^2+B") << "named after its equation";

    // A new equation replaces everything of the old one.
    model->coefficients = {5, 6};
    model->SetCustomEquation(L"A*exp(B*x)+C", L"x");
    EXPECT_EQ(model->numCoefficients, 3u);
    // The values 5 and 6 are not carried over to the new A and B: all three coefficients start
    // again at 1.
    EXPECT_EQ(model->coefficients, (std::vector<double>{1, 1, 1}));
}

TEST_F(Setup, TheModelIsNamedAfterItsEquationAsShown)
{
    GFunctionModel* linear = NewModel();
    linear->SetModelByType(kModelTypeLinear, 1, L"t");
    EXPECT_EQ(linear->GetName(), L"mt+b");
    GFunctionModel* custom = NewModel();
    // T is read as the variable t, since the parser ignores the case of the variable, and the
    // display then writes it as t.
    custom->SetCustomEquation(L"A*T^2", L"t");
    EXPECT_EQ(custom->GetName(), L"At^2") << "the variable as typed is shown with its name";
}

TEST_F(Setup, TheModelsNameIsMadeUniqueInItsDataSet)
{
    // Columns and models share one set of names within a data set, so this column already occupies
    // the name the model would get.
    fDataSet->NewColumn(L"Ax+B");
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"A*x+B", L"x");
    EXPECT_EQ(model->GetName(), L"Ax+B" + S(L"IDSX_SPACE") + L"2");
}

TEST_F(Setup, CoefficientNamesThatClashWithTheVariableAreNumbered)
{
    struct Case
    {
        std::vector<cppstring> names;
        cppstring variable;
        std::vector<cppstring> expected;
    };
    // A clashing name gets the first free number after the variable's name: in the first case x1
    // is taken, so x becomes x2. Names that merely contain the variable, such as tt beside t, stay
    // as they are.
    const Case cases[] = {
        {{L"x", L"x1", L"b"}, L"x", {L"x2", L"x1", L"b"}},
        {{L"x", L"b"}, L"x", {L"x1", L"b"}},
        // The parser reads a name for the variable in any case.
        {{L"X", L"b"}, L"x", {L"x1", L"b"}},
        {{L"t", L"tt"}, L"t", {L"t1", L"tt"}},
        {{L"a", L"b"}, L"time", {L"a", L"b"}},
    };
    for (const Case& c : cases)
    {
        // A copy, because the function renames in place and the cases are const.
        std::vector<cppstring> names = c.names;
        GFunctionModel::MakeCoefficientNamesUnique(names, c.variable);
        EXPECT_EQ(names, c.expected) << c.variable;
    }
}

TEST_F(Setup, ACoefficientNamedLikeTheNewVariableIsRenamedEverywhere)
{
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"t*x+t^2", L"x");
    model->coefficients = {3};
    // The coefficient t now clashes with the variable and becomes t1, in the tree's labels and in
    // the shown text alike. Its value stays 3.
    model->SetVariableName(L"t");
    EXPECT_EQ(model->GetDisplayEquation(false, true), L"t1*t+t1^2");
    EXPECT_EQ(model->GetCoefficientLabels(), std::vector<cppstring>{L"t1"});
    // 3 * 2 + 3^2 = 15, so the renamed coefficient is still used in both places.
    EXPECT_EQ(model->CalculateValue(2), 15.0);
    EXPECT_EQ(model->GetEquationText(), L"t*x+t^2") << "the stored text keeps the default variable";
}

TEST_F(Setup, ACoefficientInAnotherCaseOfTheDefaultVariableSurvivesStoring)
{
    // X beside the variable t would read as the variable in the stored text.
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"X*t+B", L"t");
    // The stored text uses x for the variable. Had X been kept, X*x+B would be read back as x
    // squared plus B, with one coefficient instead of two.
    EXPECT_EQ(model->GetEquationText(), L"x1*x+B");
    model->coefficients = {2, 1};
    ASSERT_TRUE(model->ReparseEquation());
    EXPECT_EQ(model->numCoefficients, 2u);
    // Reparsing an equation with the same coefficients keeps their values, unlike setting a new
    // equation, which resets them to 1.
    EXPECT_EQ(model->coefficients, (std::vector<double>{2, 1}));
    EXPECT_EQ(model->CalculateValue(3), 7.0);
}

TEST_F(Setup, ANameThatIsAUserParameterLeavesNoGapInTheCoefficients)
{
    GFunctionModel* model = NewModelBesideParameterK();
    ASSERT_NE(model->GetTree(), nullptr);
    // z0 is a parameter and takes no coefficient place, so A is the first coefficient and its
    // value is at index 0.
    EXPECT_EQ(model->numCoefficients, 1u);
    EXPECT_EQ(model->GetCoefficientLabels(), std::vector<cppstring>{L"A"});
    model->coefficients = {1};
    // 2.5 * 2 + 1 = 6, with k supplying the 2.5.
    EXPECT_EQ(model->CalculateValue(2), 6.0);
}

TEST_F(Setup, EquationsAreShownWithTheVariableName)
{
    EXPECT_EQ(FormatEquationForDisplay(L"A*x+B", L"t"), L"At+B");
    EXPECT_EQ(FormatEquationForDisplay(L"t*x+B", L"t"), L"t1*t+B") << "a coefficient named like the variable";
    EXPECT_EQ(FormatEquationForDisplay(L"A*sin(B*x)", L"t"), L"A*sin(B*t)") << "a function name before the factor";
    // An equation that can't be parsed is shown as empty text, not as typed.
    EXPECT_EQ(FormatEquationForDisplay(L"A*(x+", L"t"), L"");
    // Acts from here to the end of the test, so the checks above run with the decimal point. The
    // text below is still given with a point and comes out with a comma.
    DecimalComma comma;
    EXPECT_EQ(FormatEquationForDisplay(L"A*x^1.5", L"x"), L"Ax^1,5");
}

TEST_F(Setup, MultiplicationSignsGoOnlyBetweenOneCharacterFactorsAndTheVariable)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* variable;
        const wchar_t* expected;
    };
    // The sign goes when a single character stands before it and the variable has one character.
    // It stays after a longer name (AB), after the variable itself, and inside a function's
    // parentheses, though plain parentheses as in (C*x) don't keep it. Case is not treated evenly:
    // a variable given as T matches t in the text, but X in the text doesn't match the variable x.
    const Case cases[] = {
        {L"A*x+B", L"x", L"Ax+B"},
        {L"2*x", L"x", L"2x"},
        {L"(C*x)", L"x", L"(Cx)"},
        {L"AB*x", L"x", L"AB*x"},
        {L"x*x", L"x", L"x*x"},
        {L"sin(A*x)", L"x", L"sin(A*x)"},
        {L"A*x*B*x", L"x", L"Ax*Bx"},
        {L"A*t+B", L"T", L"At+B"},
        {L"A*X", L"x", L"A*X"},
        {L"A*time", L"time", L"A*time"},
        {L"*x", L"x", L"*x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GFunctionModel::RemoveMultiplySignsBeforeVariable(c.text, c.variable), c.expected) << c.text;
}

TEST_F(Setup, TheTimeOffsetIsShownSymbolicallyOrAsANumber)
{
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"m*t+b", L"t");
    model->useTimeOffset = true;
    model->timeOffset = 2.5;
    // The variable becomes a parenthesis, so the sign after m stays even though removal is asked
    // for.
    EXPECT_EQ(model->GetDisplayEquation(true, true), L"m*(t-t" + S(L"IDSX_TIME_OFFSET_T0") + L")+b");
    EXPECT_EQ(model->GetDisplayEquation(false, false), L"m*(t-2.5)+b");
}

TEST_F(Setup, TheShownEquationFollowsEachChangeOfWhatItShows)
{
    // One model asked again after each change shows what a new model with
    // the same changes shows, and each change shows.
    const struct
    {
        const char* change;
        std::function<void(GFunctionModel*)> apply;
        // The offset steps ask for the number, because the symbolic text would be the same for 2.5
        // and 4.0 and the comparison with the previous text would fail.
        bool removeMultiplySigns, symbolicTimeOffset;
    } steps[] = {
        {"as set up", [](GFunctionModel*) {}, true, true},
        {"the multiply signs kept", [](GFunctionModel*) {}, false, true},
        {"a decimal comma", [](GFunctionModel*) { GetAppPrefs()->SetNumberLocale(CommaLocale()); }, true, true},
        {"the point again", [](GFunctionModel*) { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }, true,
         true},
        {"another variable", [](GFunctionModel* m) { m->SetVariableName(L"t"); }, true, true},
        {"an offset shown as a number",
         [](GFunctionModel* m) {
             m->useTimeOffset = true;
             m->timeOffset = 2.5;
         },
         true, false},
        {"another offset", [](GFunctionModel* m) { m->timeOffset = 4.0; }, true, false},
        {"another equation", [](GFunctionModel* m) { m->SetCustomEquation(L"A*sin(B*t)+C", L"t"); }, true, false},
    };
    auto setUp = [this] {
        GFunctionModel* model = NewModel();
        model->SetCustomEquation(L"A*x^1.5+B", L"x");
        return model;
    };
    GFunctionModel* asked = setUp();
    cppstring previous;
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const auto& step = steps[i];
        step.apply(asked);
        // Taken before the replay below, which switches the shared number locale back and forth on
        // its way to the same state.
        const cppstring shown = asked->GetDisplayEquation(step.removeMultiplySigns, step.symbolicTimeOffset);
        GFunctionModel* fresh = setUp();
        // Replays the steps from the first up to this one, since the changes add up on the asked
        // model. The locale also ends where this step left it.
        for (size_t k = 0; k <= i; ++k)
            steps[k].apply(fresh);
        EXPECT_EQ(shown, fresh->GetDisplayEquation(step.removeMultiplySigns, step.symbolicTimeOffset)) << step.change;
        // Neighbouring steps must show different texts, so a new step has to change the text of
        // the one before it. The first is compared with an empty string and so must show
        // something.
        EXPECT_NE(shown, previous) << step.change;
        previous = shown;
    }
}

TEST_F(Setup, TheShownEquationAndItsLabelsFollowTheParametersNameAndANewTree)
{
    GFunctionModel* model = NewModelBesideParameterK();
    const cppstring named = model->GetDisplayEquation(true, true);
    EXPECT_NE(named.find(L'k'), cppstring::npos) << ConvertWideToUTF8(named);
    // The name is changed directly in the document and the model isn't told, so the model has to
    // notice it when next asked.
    fDocument->UserParameters[0].Name = L"g";
    const cppstring renamed = model->GetDisplayEquation(true, true);
    EXPECT_NE(renamed.find(L'g'), cppstring::npos) << ConvertWideToUTF8(renamed);
    EXPECT_EQ(renamed.find(L'k'), cppstring::npos) << ConvertWideToUTF8(renamed);
    EXPECT_EQ(model->GetCoefficientLabels(), std::vector<cppstring>{L"A"});

    model->SetModelByType(kModelTypeLinear, 1, L"x");
    GFunctionModel* fresh = NewModel();
    fresh->SetModelByType(kModelTypeLinear, 1, L"x");
    EXPECT_EQ(model->GetDisplayEquation(true, true), fresh->GetDisplayEquation(true, true));
    EXPECT_EQ(model->GetCoefficientLabels(), fresh->GetCoefficientLabels());
    // The linear equation has a coefficient m, so this variable name forces a rename after the
    // labels have already been asked for once.
    model->SetVariableName(L"m");
    fresh->SetVariableName(L"m");
    EXPECT_EQ(model->GetCoefficientLabels(), fresh->GetCoefficientLabels()) << "a coefficient renamed";
    EXPECT_EQ(model->GetDisplayEquation(true, true), fresh->GetDisplayEquation(true, true));
}

TEST_F(Setup, CoefficientLabelsCarryTheTagNamesOfTheirType)
{
    GFunctionModel* linear = NewModel();
    linear->SetModelByType(kModelTypeLinear, 1, L"x");
    EXPECT_EQ(linear->GetCoefficientLabels(),
              (std::vector<cppstring>{L"m" + S(L"IDSX_LINEAR_TAG_NAME1"), L"b" + S(L"IDSX_LINEAR_TAG_NAME2")}));
    GFunctionModel* gaussian = NewModel();
    gaussian->SetModelByType(kModelTypeNormalGaussian, 1, L"x");
    EXPECT_EQ(gaussian->GetCoefficientLabels(), (std::vector<cppstring>{L"s" + S(L"IDSX_NORMGAUSSIAN_TAG_NAME1"),
                                                                         L"m" + S(L"IDSX_NORMGAUSSIAN_TAG_NAME2")}));
    GFunctionModel* custom = NewModel();
    custom->SetCustomEquation(L"m*x+b", L"x");
    // The same names m and b as in the linear type, but without tags: these belong to the built-in
    // type, not to the letters.
    EXPECT_EQ(custom->GetCoefficientLabels(), (std::vector<cppstring>{L"m", L"b"}));
    // A model not yet set up has no labels, although its numCoefficients is 1.
    EXPECT_TRUE(NewModel(L"New")->GetCoefficientLabels().empty());
}

TEST_F(Setup, CoefficientTextsShowValuesAndUncertainties)
{
    GFunctionModel* model = NewModel();
    model->SetModelByType(kModelTypeLinear, 1, L"x");
    model->coefficients = {1.23456, -20};
    model->uncertainties = {0.0123, 0.5};
    // With both flags set, the 3 gives three decimals in value and uncertainty. With both clear it
    // gives three significant digits, so 1.23456 reads 1.23 and -20 reads -20.0.
    EXPECT_EQ(model->GetCoefficientTexts(3, true, true),
              (std::vector<cppstring>{L"1.235 +/- 0.012", L"-20.000 +/- 0.500"}));
    EXPECT_EQ(model->GetCoefficientTexts(3, false, false), (std::vector<cppstring>{L"1.23", L"-20.0"}));
}

TEST_F(Setup, TheFitLabelIsTheShortNameOfABuiltInEquation)
{
    GFunctionModel* model = NewModel();
    EXPECT_EQ(model->GetFitLabel(), S(L"IDSX_FIT"));
    model->SetModelByType(kModelTypeLinear, 1, L"x");
    EXPECT_EQ(model->GetFitLabel(), S(L"IDSX_SHORT_EQ2"));
    model->SetModelByType(kModelTypeGaussian, 1, L"x");
    EXPECT_EQ(model->GetFitLabel(), S(L"IDSX_SHORT_EQ19"));
    model->SetCustomEquation(L"A*x", L"x");
    // A custom equation has no short name, so the label returns to that of a model not set up,
    // with nothing left of the Gaussian.
    EXPECT_EQ(model->GetFitLabel(), S(L"IDSX_FIT"));
}

TEST_F(Setup, ReparsingReplacesTheTrees)
{
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"A*x+B", L"x");
    // Kept only to compare addresses; after the reparse it must not be dereferenced, as the model
    // has replaced the tree.
    const GTreeNode* before = model->GetTree();
    ASSERT_TRUE(model->ReparseEquation());
    EXPECT_NE(model->GetTree(), nullptr);
    EXPECT_NE(model->GetTree(), before);
    EXPECT_EQ(model->GetDerivativeTrees().size(), 2u);
}

TEST_F(Setup, AUserEquationIsStoredWithTheDefaultVariable)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* variable;
        // Null where the coefficient x has to be renamed; only the variable's part of the text,
        // *x^2, is checked then.
        const wchar_t* generic;
    } cases[] = {
        {L"A*t+B", L"t", L"A*x+B"},
        {L"A*x^3+B", L"x", L"A*x^3+B"},
        {L"A*sin(B*time)+C", L"time", L"A*sin(B*x)+C"},
        {L"x*t^2", L"t", nullptr},       // a coefficient named like the default variable
        {L"A*(t+", L"t", L"A*(t+"},      // no parse: the text as given
    };
    for (const auto& c : cases)
    {
        const cppstring generic = MakeGenericEquation(c.text, c.variable);
        if (c.generic != nullptr)
        {
            EXPECT_EQ(generic, c.generic) << c.text;
        }
        else
        {
            EXPECT_NE(generic.find(L"*x^2"), cppstring::npos) << generic;
        }
        // Shown again with the variable, it names the person's variable.
        if (generic != c.text || cppstring(c.variable) == L"x")
        {
            // The unparsed text comes back unchanged and would be shown as empty, so the condition
            // leaves it out. A*x^3+B also comes back unchanged but is checked, as its variable is
            // x.
            EXPECT_NE(FormatEquationForDisplay(generic, c.variable).find(c.variable), cppstring::npos) << generic;
        }
    }
    // In memory the document keeps equations in the number format (its reader prepares them so).
    DecimalComma comma;
    // Only the variable is replaced; the exponent is read and written with the comma.
    EXPECT_EQ(MakeGenericEquation(L"A*t^1,5", L"t"), L"A*x^1,5");
}
