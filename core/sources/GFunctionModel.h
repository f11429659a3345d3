// The model behind a curve fit: a stored data object (type 60) that lives in
// a data set next to its columns.  An equation y = f(x) with up to six
// coefficients: nineteen built-in equations evaluated in closed form, or a
// user-defined equation held as an expression tree with its symbolic partial
// derivatives.
//
// Set-up and evaluation: GFunctionModel.cpp; texts: GFunctionModelText.cpp;
// the document stream: GFunctionModelIO.cpp.  Main thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/math/GCompiledExpression.h"
#include "core/objects/GTLXData.h"

class GTreeNode;

// Model types.
enum : int32_t
{
    kModelTypeNone = -1,
    kModelTypeProportional = 0,        // c0 x
    kModelTypeLinear = 1,              // c0 x + c1
    kModelTypeQuadratic = 2,           // c0 x^2 + c1 x + c2
    kModelTypeCubic = 3,               // c0 + c1 x + ... + c3 x^3
    kModelTypeQuartic = 4,
    kModelTypeQuintic = 5,
    kModelTypePower = 6,               // c0 x^c1
    kModelTypeFixedPower = 7,          // c0 x^n
    kModelTypeInverse = 8,             // c0 / x
    kModelTypeInverseSquare = 9,       // c0 / x^2
    kModelTypeInverseFixedPower = 10,  // c0 x^-n + c1
    kModelTypeNaturalExponent = 11,    // c0 e^(-c1 x) + c2
    kModelTypeNaturalLog = 12,         // c0 ln(c1 x)
    kModelTypeBase10Exponent = 13,     // c0 10^(c1 x)
    kModelTypeBase10Log = 14,          // c0 log10(c1 x)
    kModelTypeInverseExponent = 15,    // c0 (1 - e^(-c1 x)) + c2
    kModelTypeSine = 16,               // c0 sin(c1 x + c2) + c3
    kModelTypeNormalGaussian = 17,     // e^(-(x - c1)^2 / (2 c0^2)) / (c0 sqrt(2 pi))
    kModelTypeGaussian = 18,           // c0 e^(-(x - c1)^2 / c2^2) + c3
    kModelTypeLastBuiltIn = 18,
    kModelTypeUserDefined = 1000
};

// Bits of the invalid-data flags: points the fit leaves out.
enum : int32_t
{
    kInvalidDataZeroX = 1,
    kInvalidDataNegativeX = 2
};

// Fit status values.
enum : int32_t
{
    kFitStatusUsable = 0,
    kFitStatusTooFewPoints = 2,   // set by the curve fit
    kFitStatusSineOverflow = 6,   // the sine's argument ran away during a fit
    kFitStatusAllXEqual = 7       // set by the curve fit: every X the same
};

// What a built-in model gives a fit where it has no value (times c0 for some types).
constexpr double kFitFailureValue = 1e30;
constexpr double kLargestFinite = std::numeric_limits<double>::max();

class GFunctionModel : public GTLXData
{
public:
    explicit GFunctionModel(GStdObject* parent);
    ~GFunctionModel() override;

    // --- Stream (GFunctionModelIO.cpp) ------------------------------------------
    // The FunctionModel element: the data-object tags and the twelve model tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 551 (data: the output stream) writes the element.
    int Message(int message, void* data) override;

    // --- Set-up ------------------------------------------------------------------
    // Back to a new model's state (type -1, one free coefficient of 1.0, no
    // tree); the tree pointers are forgotten, not deleted.  The equation
    // text and the parameter names stay.
    void ResetModel();
    void DeleteTrees();
    void ClearModel();
    // Coefficient count entries: coefficients 1.0, flags 1, uncertainties 0.
    void ResetCoefficients();
    // The type's count, invalid-data flags, iteration limit and tag names,
    // fresh coefficients, and the model named after its equation.  A type
    // without a table entry changes only the type (and clears the linear flag).
    void SetModelType(int32_t type);
    // A built-in model; the power is the n of types 7 and 10.
    void SetModelByType(int32_t type, double power, const cppstring& variableName);
    // A user-defined model; an empty variable name keeps the default.  An
    // equation that does not parse leaves a user-defined model without a tree.
    void SetCustomEquation(const cppstring& equation, const cppstring& variableName);
    // Takes over a parsed user-defined equation (the model owns the tree).
    void SetCustomTree(GTreeNode* tree, const cppstring& equation);
    // Stores the text in the default variable.
    void SetEquationText(const cppstring& text);
    // The name the variable is shown with; coefficients that clash with it are renamed.
    void SetVariableName(const cppstring& variableName);
    // The tree (and, for the user-defined type, the derivatives) from the
    // equation text; a text that does not parse makes the model ask its
    // parent to delete it (false).
    bool ReparseEquation();
    // One derivative tree per coefficient, in coefficient order; sets the count.
    void BuildDerivativeTrees();

    // --- Names of coefficients and the variable --------------------------------------
    // Coefficients named like the variable get new names (every node of the
    // coefficient), and the variable nodes the variable's name.
    static void FixCoefficientAndVariableConflict(GTreeNode* tree, std::vector<cppstring>& names,
                                                  const cppstring& variableName);
    // A name equal to the variable (in any case, as the parser reads names)
    // becomes the variable followed by the first free number from 1 on.
    static void MakeCoefficientNamesUnique(std::vector<cppstring>& names, const cppstring& variableName);
    static void SetVariableNodeNames(GTreeNode* tree, const cppstring& variableName);
    // The stored form of an equation typed in the variable: default variable,
    // English names, then prepared for display; empty when it does not parse.
    static cppstring ConvertEquationToDefaultVariable(const cppstring& text, const cppstring& variableName);
    // ParseModelEquation of a copy of the text, with the coefficient codes
    // closed up when a name in it became a user parameter; null when it does
    // not parse.  The caller owns the tree.
    static GTreeNode* ParseEquation(const cppstring& text, const cppstring& variableName);

    // --- Texts (GFunctionModelText.cpp) ---------------------------------------------
    // The equation as shown; the stored text while there is no tree.
    cppstring GetDisplayEquation(bool removeMultiplySigns, bool symbolicTimeOffset) const;
    // A*x becomes Ax for a one-character variable and factor.
    static cppstring RemoveMultiplySignsBeforeVariable(const cppstring& text, const cppstring& variableName);
    // The tree's coefficient names, with the tag names appended.
    std::vector<cppstring> GetCoefficientLabels() const;
    // One text per coefficient, optionally with " +/- " and the uncertainty.
    std::vector<cppstring> GetCoefficientTexts(int places, bool decimalPlaces, bool withUncertainties) const;
    // The short name of the built-in equation, or the text of IDSX_FIT.
    cppstring GetFitLabel() const;

    // --- Evaluation ----------------------------------------------------------------
    // y at x; NaN while the fit status is not usable; positive infinity out of range.
    double CalculateValue(double x) const;
    // out[i] = CalculateValue(x[i]) for n values, the checks and the kind
    // of equation decided once.
    void CalculateValues(const double* x, size_t n, double* out) const;
    // The weighted central difference over the document's derivative points
    // spaced by the step; always true.
    bool CalculateTangent(double x, double step, double* slope) const;
    // For the fit: the value at x for the trial coefficients a and the
    // partial derivative by each coefficient; 0 when the fit must stop.
    int EvaluateWithDerivatives(double x, const double* a, double* value, double* derivatives);
    // The same for a user-defined model at each of the n points at once:
    // values[j] and derivatives[k * n + j] as EvaluateWithDerivatives gives
    // them at x[j]; false (nothing written) for the other models.
    bool EvaluateWithDerivativesAtEach(const double* x, size_t n, const double* a, std::vector<double>* values,
                                       std::vector<double>* derivatives);
    // The same unchecked: row 0 the values, row 1 + k the derivatives by
    // coefficient k for the first *rows coefficients (the rest are 1.0), n
    // entries each, NaN where the model has none; FitValue and FitDerivative
    // give what the fit sees.  Valid to the next call on this thread; null
    // for the other models.
    const double* EvaluateRowsAtEach(const double* x, size_t n, const double* a, size_t* rows);
    // The rows of EvaluateRowsAtEach a block of points at a time, through
    // GCompiledExpression::VisitBlocksAtEachX (*rows set first, as there); false,
    // and no call, where it gives null or a part is evaluated as a tree.
    bool VisitRowsAtEach(const double* x, size_t n, const double* a, size_t* rows,
                         GCompiledExpression::BlockVisitor visit, void* context);
    static double FitValue(double v) { return std::fabs(v) <= kLargestFinite ? v : kFitFailureValue; }
    static double FitDerivative(double v) { return std::fabs(v) <= kLargestFinite ? v : 1.0; }
    // A sin(B x + C) + D with B >= 0, A >= 0 and C in [0, 2 pi) or [0, 360).
    void NormalizeSineCoefficients(bool radians);
    // NaN and infinite coefficients become 1.0.
    void ReplaceNonFiniteCoefficients();

    // --- Access ---------------------------------------------------------------------
    int32_t GetModelType() const { return modelType; }
    const cppstring& GetEquationText() const { return fEquationText; }
    const cppstring& GetVariableName() const { return fVariableName; }
    const GTreeNode* GetTree() const { return fTree; }
    const std::vector<GTreeNode*>& GetDerivativeTrees() const { return fDerivativeTrees; }

    // --- Members the curve fit reads and writes directly -----------------------------
    bool linear = false;          // carried in documents only
    int32_t modelType = kModelTypeNone;
    uint32_t numCoefficients = 1;
    std::vector<double> coefficients;
    std::vector<double> uncertainties;
    std::vector<cppstring> parameterNames;        // carried in documents only
    std::vector<cppstring> coefficientTagNames;   // appended to the coefficient labels
    std::vector<int32_t> fixedCoefficients;       // 1: the fit adjusts it, 0: held
    double power = 1.0;                           // n of types 7 and 10
    double degree = 1.0;                          // carried in documents only
    int32_t invalidDataFlags = 0;
    int32_t fitStatus = kFitStatusUsable;
    bool defined = false;
    int32_t fitIterationLimit = 100;
    bool useTimeOffset = false;
    double timeOffset = 0.0;

private:
    // CalculateValue past the checks and the offset.
    __attribute__((visibility("hidden"))) double CalculateValueAt(double x) const;
    // The built-in closed forms of EvaluateWithDerivatives.
    int EvaluateBuiltInWithDerivatives(double x, const double* a, double* value, double* d);
    int EvaluateTreeWithDerivatives(double x, const double* a, double* value, double* d);
    void RebuildDerivativeTrees();
    // The instruction lists of the tree, and of the tree with its derivative
    // trees, made at their first use after the trees changed.
    const GCompiledExpression& CompiledValue() const;
    const GCompiledExpression& CompiledWithDerivatives() const;
    void ForgetCompiledForms();
    // Every vector holds the count entries, those there keeping their values.
    void SizeCoefficientVectors();
    // The model's name after its display equation (when its parent is a data set).
    void NameAfterEquation();
    void StoreEquationText(const cppstring& text);

    // Stream helpers (GFunctionModelIO.cpp).
    cppstring GetEquationTextToWrite() const;
    void ReadModelType(const cppstring& content);
    // After the type is read: the model keeps the name read before it.
    void KeepReadName(const cppstring& readName);
    void ReadEquationString(const cppstring& content);
    void ReadRealList(const cppstring& content, std::vector<double>* values, double defaultValue,
                      double replacement);
    void ReadFlagList(const cppstring& content);

    cppstring fEquationText;
    // The English form of the last equation text that parsed: what is saved
    // when the stored text no longer parses (the decimal separator changed).
    cppstring fCanonicalEquationText;
    cppstring fVariableName;
    GTreeNode* fTree = nullptr;
    std::vector<GTreeNode*> fDerivativeTrees;
    // The angle mode the derivative trees were built in (their trig links depend on it).
    bool fDerivativeTreesInRadians = true;
    mutable std::shared_ptr<const GCompiledExpression> fCompiledValue;
    mutable std::shared_ptr<const GCompiledExpression> fCompiledWithDerivatives;
    // The last equation GetDisplayEquation made and everything it was made
    // from: the tree's text, the variable, the switch, the decimal separator
    // and the texts of the string table.
    struct ShownEquation
    {
        cppstring treeText;
        cppstring variableName;
        bool removeMultiplySigns = false;
        wchar_t separator = L'.';
        uint64_t strings = 0;
        cppstring text;
    };
    mutable ShownEquation fShown;
    // Made anew, unique among all models, whenever the compiled forms are
    // forgotten: at every change of the tree.
    uint64_t fTreeStamp = 0;
    // The tree's text GetDisplayEquation last made and what it was made
    // from (stamp 0: none kept; a tree that quotes a column or names a
    // parameter is made every time).
    struct ShownTreeText
    {
        uint64_t stamp = 0;
        bool useTimeOffset = false;
        bool symbolicTimeOffset = false;
        double timeOffset = 0.0;
        uint64_t strings = 0;
        cppstring text;
    };
    mutable ShownTreeText fShownTree;
    // The coefficient names of the tree of that stamp.
    mutable uint64_t fNamesStamp = 0;
    mutable std::vector<cppstring> fNames;
};

// A canonical equation (default variable, English names) as shown with the
// variable name; empty when it does not parse.
cppstring FormatEquationForDisplay(const cppstring& equation, const cppstring& variableName);
// The equation written with the variable name, re-written with the default
// variable (the stored form of user-defined functions); the text as given
// when it does not parse.
cppstring MakeGenericEquation(const cppstring& equation, const cppstring& variableName);
