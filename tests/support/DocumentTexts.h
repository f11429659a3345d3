// Every text a document keeps, by where it keeps it: what a document read
// from its file must hold again.  Shared by the tests and the fuzz target
// that reads documents again after writing them.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/analysis/GUIHelper.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUIText.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/sources/GFunctionModel.h"

// The key says where a text is kept, such as "data set 0 1 units", and the value is the text.
// Assigning to a key already used replaces its text, so every repeated thing needs a number of its
// own in the key.
typedef std::map<std::string, cppstring> Texts;

// The text with every character outside printable ASCII as \uXXXX.
inline std::string PrintableText(const cppstring& text)
{
    std::string out;
    for (wchar_t c : text)
    {
        if (c >= 0x20 && c < 0x7F && c != L'\\')
            out += char(c);
        else
        {
            // %04X sets a least width, not a greatest: a 32-bit wchar_t can give eight digits,
            // which with the prefix and the final null take 11 of the 16 bytes.
            char code[16];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(c));
            out += code;
        }
    }
    return out;
}

inline cppstring JoinedTexts(const std::vector<cppstring>& lines)
{
    // The bar follows every line, the last one too: "a" and "b" give "a|b|". An empty list gives
    // an empty text while a single empty line gives "|", so the two stay distinct.
    cppstring text;
    for (const cppstring& line : lines)
        text += line + L"|";
    return text;
}

// The document's texts: its own, its data sets' and columns' with their
// cells, its function models' and calculated columns', its pages' and page
// objects', the user parameters' and the coordinator's.  With boxes, also
// the lines the analysis boxes and legends show.  A model's name is left
// out: a model is named after its equation again when it is read.
inline Texts DocumentTexts(GApplicationBrain* brain, bool boxes)
{
    Texts texts;
    // The document and the data world must exist, since both are used without a null test. Only
    // the coordinator may be absent.
    GDocument* document = brain->GetDocument();
    texts["file identity"] = document->FileIDString;
    texts["creation time"] = document->CreationDateTime;
    for (size_t i = 0; i < document->CustomCurveFit.size(); ++i)
    {
        texts["fit equation " + std::to_string(i)] = document->CustomCurveFit[i];
        // Descriptions stand in a second vector matched by index, which may be shorter than the
        // equations. An equation past its end gets no description key at all, which differs from a
        // key with an empty text.
        if (i < document->CustomCurveFitDescription.size())
            texts["fit description " + std::to_string(i)] = document->CustomCurveFitDescription[i];
    }
    for (size_t i = 0; i < document->UserParameters.size(); ++i)
    {
        const GUserParameter& parameter = document->UserParameters[i];
        texts["parameter " + std::to_string(i)] = parameter.Name + L" in " + parameter.Units;
    }
    // Without a coordinator the map has no map value column and no sensor keys.
    if (GMBLBrain* coordinator = brain->GetMBLBrain())
    {
        texts["map value column"] = coordinator->mapValueColumnName;
        int index = 0;
        for (GMBLSensor* sensor : coordinator->GetSensorList())
        {
            // Sensors are numbered by their place in the list, so the same sensors in another
            // order give a different map.
            const std::string at = "sensor " + std::to_string(index++) + " ";
            texts[at + "name"] = sensor->sensorRecord.IDName;
            texts[at + "column"] = sensor->sensorRecord.ColumnName + L"|" + sensor->sensorRecord.ShortColumnName;
            texts[at + "photogate units"] = sensor->photogateUnits;
            cppstring tags;
            for (const ColumnEntry& entry : sensor->columns)
                tags += entry.matchTag + L"|";
            texts[at + "match tags"] = tags;
            // A new record for each sensor keeps one sensor's calibration from showing under
            // another. When the call returns false, the sensor has neither calibration nor
            // calculated column keys.
            CalibrationRecord calibration;
            if (sensor->GetCalibrationRecord(&calibration))
            {
                texts[at + "calibration"] = calibration.IDName + L"|" + calibration.UserName + L"|" + calibration.Units +
                                            L"|" + calibration.PrettyUnits + L"|" + calibration.RangeDesc + L"|" +
                                            calibration.ColumnName + L"|" + calibration.ShortColumnName;
                for (size_t i = 0; i < calibration.CalcColumns.size(); ++i)
                {
                    const CalcColumnRecord& column = calibration.CalcColumns[i];
                    texts[at + "calculated column " + std::to_string(i)] =
                        column.Name + L"|" + column.ShortName + L"|" + column.Units + L"|" + column.Equation;
                }
            }
        }
    }

    // Counts only the data sets: other children are skipped before the number is taken. With
    // children of kinds other, set, other, set, the two sets are 0 and 1.
    int set = 0;
    for (GStdObject* child : brain->GetDataWorld()->GetChildren())
    {
        auto* dataSet = dynamic_cast<GDataSet*>(child);
        if (dataSet == nullptr)
            continue;
        const std::string where = "data set " + std::to_string(set++) + " ";
        texts[where + "name"] = dataSet->GetName();
        texts[where + "comments"] = dataSet->GetComments();
        texts[where + "source name"] = dataSet->GetSourceName();
        int index = 0;
        for (GStdObject* item : dataSet->GetChildren())
        {
            // Unlike the data set number, this one advances for every child, even one that is
            // neither column nor model. A column, a model and a column get 0, 1 and 2, so the
            // number is the child's place in the set.
            const std::string at = where + std::to_string(index++) + " ";
            if (auto* column = dynamic_cast<GColumn*>(item))
            {
                texts[at + "column name"] = column->GetName();
                texts[at + "short name"] = column->GetShortName();
                texts[at + "units"] = column->GetUnits();
                texts[at + "time-of-day format"] = column->timeOfDayFormat;
                texts[at + "match tag"] = column->matchTag;
                // The equation text held by the column itself is noted for every column; the one
                // held by its data source is added below only for calculated columns.
                texts[at + "stored equation"] = column->calcEquation;
                cppstring cells;
                // Numeric cells are left out, and the row of a text cell is not noted: cells "a",
                // 3, "b" give "a|b|".
                for (const GCell& cell : column->GetCells())
                    if (cell.kind != kCellKindNumber)
                        cells += cell.text + L"|";
                texts[at + "text cells"] = cells;
                if (auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource()))
                    texts[at + "equation"] = source->GetEquation();
            }
            else if (auto* model = dynamic_cast<GFunctionModel*>(item))
            {
                texts[at + "model equation"] = model->GetEquationText();
                texts[at + "model parameters"] = JoinedTexts(model->parameterNames);
            }
        }
    }

    int pageIndex = 0;
    for (GStdObject* child : document->GetChildren())
    {
        // Children that are not pages take no number, so the page keys run on without gaps.
        auto* page = dynamic_cast<GPage*>(child);
        if (page == nullptr)
            continue;
        const std::string where = "page " + std::to_string(pageIndex++) + " ";
        const SPageOptions options = page->GetPageOptions();
        texts[where + "title"] = options.title;
        texts[where + "information"] = options.pageInfo;
        // Counts the objects of each type, afresh on every page; a type not met before starts at
        // zero. Types 7, 9, 7 in the display list give "object 7.0", "object 9.0" and "object
        // 7.1", so an added object of one type doesn't renumber those of another.
        std::map<int, int> seen;
        for (GUIObject* object : page->GetDisplayList())
        {
            const int type = object->GetStdType();
            const std::string at = where + "object " + std::to_string(type) + "." + std::to_string(seen[type]++) + " ";
            // The casts from here to the meter's are separate tests, not a chain, so an object
            // that passes several of them adds an entry for each.
            if (auto* text = dynamic_cast<GUIText*>(object))
            {
                texts[at + "text"] = text->styledText.m_text;
                cppstring fonts;
                // One name per style run, in order, so a font used by two runs is listed twice.
                for (const GStyleRun& run : text->styledText.m_runs)
                    fonts += run.m_font.Name + L"|";
                texts[at + "fonts"] = fonts;
            }
            if (auto* graph = dynamic_cast<GUIGraph*>(object))
                texts[at + "graph title"] = graph->graphTitle;
            if (auto* graph = dynamic_cast<GUIGraph2D*>(object))
                texts[at + "axis labels"] = graph->xLabel + L"|" + graph->yLabel + L"|" + graph->rightYLabel;
            if (auto* fft = dynamic_cast<GUIGraphFFT*>(object))
                texts[at + "base column"] = fft->baseColumnName;
            if (auto* control = dynamic_cast<GUIConstant*>(object))
                texts[at + "parameter"] = control->m_constantName;
            if (auto* meter = dynamic_cast<GUIAnimatedMeter*>(object))
            {
                // The point's name comes first and is present even when the meter has no vectors.
                cppstring names = meter->m_point.name + L"|";
                for (const GArrow& vector : meter->m_vectors)
                    names += vector.name + L"|";
                texts[at + "names"] = names;
            }
            if (!boxes)
                continue;
            // The legend is tested before the general helper, and the else gives it a "legend"
            // entry only.
            if (auto* legend = dynamic_cast<GUIHelperLegend*>(object))
            {
                // The lines are read straight after a rebuild. This works on the document's own
                // legend object, so a call with boxes does more than read the document.
                legend->RebuildContent(nullptr);
                texts[at + "legend"] = JoinedTexts(legend->lines);
            }
            else if (auto* helper = dynamic_cast<GUIHelper*>(object))
                texts[at + "box"] = JoinedTexts(helper->GetDisplayLines());
        }
    }
    return texts;
}
