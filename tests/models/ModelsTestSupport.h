// Fixtures of the function-model tests: the shipped strings, an application
// object with a document and a data set, trees that free themselves, and
// the document's angle and derivative settings.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/math/GExpressionParser.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GFunctionModel.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/foundation/GNumberConstants.h"

const double kInf = std::numeric_limits<double>::infinity();

struct TreeDeleter
{
    void operator()(GTreeNode* node) const { DeleteTree(node); }
};
typedef std::unique_ptr<GTreeNode, TreeDeleter> TreePtr;

// The shipped strings, an application object with a document, and one data
// set for the models.
class ModelTest : public ::testing::Test
{
protected:
    ModelTest()
    {
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        ResetTextConversionCachesForTesting();
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        // The tests number the parameters they add from z0: no pi first.
        fDocument->UserParameters.clear();
        fWorld = fBrain.Get()->GetDataWorld();
        fDataSet = fWorld->NewDataSet(L"Run 1");
    }
    ~ModelTest() override
    {
        DeliverAllPendingMessages();
        fWorld->DeleteAllChildren();
        GetAppPrefs()->SetNumberLocale(std::locale::classic());
        SetUseRadians(true);
        gEquationVariableName.clear();
        ResetTextConversionCachesForTesting();
    }

    GFunctionModel* NewModel(const cppstring& name = L"Fit") { return fDataSet->AddNewFunctionModel(name); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    GDataWorld* fWorld = nullptr;
    GDataSet* fDataSet = nullptr;
};

// "," as the preferences' decimal separator while it lives.
class DecimalComma
{
public:
    DecimalComma() { GetAppPrefs()->SetNumberLocale(CommaLocale()); }
    ~DecimalComma() { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }
};

// The document's derivative points while it lives.
class ScopedDerivativePoints
{
public:
    explicit ScopedDerivativePoints(uint32_t points)
    {
        GTreeDocumentLink link;
        link.derivativePoints = [points] { return points; };
        SetTreeDocumentLink(link);
    }
    ~ScopedDerivativePoints() { SetTreeDocumentLink(GTreeDocumentLink()); }
};
