// The mouse position and selection-size readout of a 2-D graph.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/data/GColumn.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXDrawingContext.h"

namespace
{
// The decimals one device pixel of an axis needs: range over the pixels
// of its page length; 0 for a step of 1 or more, or nothing to measure.
int32_t DigitsPerPixelStep(double range, double length, double pixel)
{
    // A pixel size of 0 gives infinity or NaN here, and an empty area gives 0; the test below
    // turns each into 0 digits.
    const double pixels = length / pixel;
    if (!(pixels > 0.0) || !std::isfinite(pixels))
        return 0;
    const double step = std::fabs(range) / pixels;
    if (!(step > 0.0 && step < 1.0))
        return 0;
    // The tolerance keeps an exact power of ten (1e-6) at its own digits
    // when the division lands a hair beyond it.
    return int32_t(std::ceil(std::fabs(std::log10(step)) - 1e-9));
}

int32_t CappedByPrecision(int32_t digits, const GColumn* column)
{
    // The column's precision can only lower the digit count, and a negative precision counts as 0.
    return std::min(digits, std::max(column->GetPrecision(), 0));
}

// A one-letter name of a column, the short name winning; else the fallback.
cppstring OneLetterName(const GColumn* column, const cppstring& fallback)
{
    // The short name is tested last and so overrides a one-letter full name. If neither has
    // exactly one letter, the fallback comes back unchanged.
    cppstring name = fallback;
    if (column->GetName().size() == 1)
        name = column->GetName();
    if (column->GetShortName().size() == 1)
        name = column->GetShortName();
    return name;
}

cppstring ReadoutTimeOfDayText(double x, GColumn* base)
{
    if (!std::isfinite(x))
        return ConvertRealToString(x, 0, kRealFormatFixed, false);
    // Rounds down, also below zero: -0.5 s becomes -1, where truncation would give 0.
    const double seconds =
        std::floor(ConvertTimeUnitsToSeconds(x, GetTimeUnitFromAbbreviation(base->GetUnits())));
    const double lo = double(std::numeric_limits<int32_t>::min());
    const double hi = double(std::numeric_limits<int32_t>::max());
    // The clamp keeps the conversion to int32_t defined for positions far outside the 32-bit
    // range.
    const int32_t whole = int32_t(std::min(std::max(seconds, lo), hi));
    return ConvertToTimeOfDayFormat(whole, base->timeOfDayFormat, base->startTime, true);
}

cppstring DurationText(double seconds)
{
    double t = seconds;
    bool withSeconds = true;
    bool withMinutes = true;
    // The longer the duration, the fewer parts are shown. Each amount added is about half of a
    // unit (1794 s of an hour, 29.9 s of a minute, 0.5 s of a second), so that cutting off the
    // smaller parts rounds instead of truncating.
    if (t > 259200.0)
    {
        t += 1794.0;
        withMinutes = false;
    }
    else if (t > 86400.0)
    {
        t += 29.9;
        withSeconds = false;
    }
    bool withMilliseconds = true;
    // Also applies to the longer durations above, so the additions pile up: 90000 s becomes
    // 90029.9 and then 90030.4, without seconds or milliseconds.
    if (t > 7200.0)
    {
        t += 0.5;
        withMilliseconds = false;
    }
    return ConvertSecondsToDurationText(t, true, withMilliseconds, withSeconds, withMinutes);
}
}  // namespace

cppstring GUIGraph2D::BuildMousePositionText(GXDrawingContext* context)
{
    // Without a drawing context the pixel size is 0 and both digit counts become 0.
    const double pixel = context != nullptr ? context->DeviceToLogicalWidth(1.0) : 0.0;
    const GRealRect data = GetDataAreaRect();
    const int32_t xDigits = DigitsPerPixelStep(xAxis.max - xAxis.min, data.GetWidth(), pixel);
    const int32_t yDigits = DigitsPerPixelStep(yAxis.max - yAxis.min, data.GetHeight(), pixel);

    // Null when there is no base column or the ID does not lead to a column, so each use below
    // tests it. Plotted IDs that lead to no column are left out.
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseColumnID));
    std::vector<GColumn*> plotted;
    for (uint32_t id : GetPlottedColumnIDs(false))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            plotted.push_back(column);

    const cppstring xSub = GetStringByKey(L"IDSX_X_SUB");
    const cppstring ySub = GetStringByKey(L"IDSX_Y_SUB");

    // Position part.
    cppstring position;
    const GRealPoint mouse = GetLastMousePosition();
    // Outside the data area the position stays empty, and only the delta part can appear.
    if (GRealRect::Contains(data, mouse))
    {
        // Up to four digits are shown as decimals; beyond that the count is used as significant
        // figures, nine at most.
        int32_t xStyle = xDigits <= 4 ? kRealFormatFixed : kRealFormatSigFigs;
        int32_t xPlaces = xDigits <= 4 ? xDigits : std::min(xDigits, 9);
        int32_t yStyle = yDigits <= 4 ? kRealFormatFixed : kRealFormatSigFigs;
        int32_t yPlaces = yDigits <= 4 ? yDigits : std::min(yDigits, 9);
        if (base != nullptr && base->forceScientific)
        {
            xStyle = kRealFormatScientific;
            xPlaces = CappedByPrecision(xPlaces, base);
        }
        // One column that forces scientific notation is enough to switch the Y value. With
        // several, the smallest precision among them wins.
        for (GColumn* column : plotted)
            if (column->forceScientific)
            {
                yStyle = kRealFormatScientific;
                yPlaces = CappedByPrecision(yPlaces, column);
            }

        const GRealPoint p = PixelToDataPoint(mouse, false);
        const cppstring xText = base != nullptr && base->IsTimeOfDay() && GetBaseTimeOfDayOffset() > 0
                                    ? ReadoutTimeOfDayText(p.x, base)
                                    : ConvertRealToString(p.x, xPlaces, xStyle, false);
        position = GetStringByKey(L"IDSX_MOUSE_POSITION");
        position = ReplaceAll(position, xSub, xText);
        position = ReplaceAll(position, ySub, ConvertRealToString(p.y, yPlaces, yStyle, false));
    }

    // Delta part.
    cppstring delta;
    // Independent of the mouse: the delta is shown as long as there is a selection, even when the
    // position part is empty.
    if (hasSelection && showCursorDelta)
    {
        int32_t xStyle = xDigits < 5 ? kRealFormatFixed : kRealFormatSigFigs;
        int32_t xPlaces = xDigits;
        int32_t yStyle = yDigits < 5 ? kRealFormatFixed : kRealFormatSigFigs;
        int32_t yPlaces = yDigits;

        cppstring xName = GetStringByKey(L"IDSX_DEFAULT_X_NAME");
        if (base != nullptr)
        {
            if (base->forceScientific)
                xStyle = kRealFormatScientific;
            // Here the column's precision limits the digits in each format, whereas the position
            // part applies it only to scientific notation.
            xPlaces = CappedByPrecision(xPlaces, base);
            xName = OneLetterName(base, xName);
        }

        cppstring candidate;
        cppstring reference;
        bool differs = false;
        for (size_t i = 0; i < plotted.size(); ++i)
        {
            GColumn* column = plotted[i];
            if (column->forceScientific)
                yStyle = kRealFormatScientific;
            yPlaces = CappedByPrecision(yPlaces, column);
            // The previous candidate serves as the fallback, so a column without a one-letter name
            // takes over the one before it and does not count as different.
            candidate = OneLetterName(column, candidate);
            if (i == 0)
                reference = candidate;
            else if (candidate != reference)
                differs = true;
        }
        // The letter is used only when the plotted columns agree on it; otherwise the default Y
        // name stands in.
        const cppstring yName =
            !differs && candidate.size() == 1 ? candidate : GetStringByKey(L"IDSX_DEFAULT_Y_NAME");

        const GRealRect& sel = selectionRect;
        cppstring xText;
        // A difference between two times of day is a length of time, so it is written as a
        // duration, not as a clock time. The absolute value makes the drag direction irrelevant.
        if (base != nullptr && base->IsTimeOfDay())
            xText = DurationText(ConvertTimeUnitsToSeconds(std::fabs(sel.right - sel.left),
                                                           GetTimeUnitFromAbbreviation(base->GetUnits())));
        else
            xText = ConvertRealToString(std::fabs(sel.right - sel.left), xPlaces, xStyle, false);

        const cppstring symbol = OSUseAsciiDeltaSymbol() ? cppstring(L"d") : cppstring(L"\u0394");
        delta = ReplaceAll(GetStringByKey(L"IDSX_DELTA"), GetStringByKey(L"IDSX_DELTA_SUB"), symbol);
        delta = ReplaceAll(delta, xSub, xText);
        delta = ReplaceAll(delta, GetStringByKey(L"IDSX_X_NAME_SUB"), xName);
        delta = ReplaceAll(delta, ySub, ConvertRealToString(std::fabs(sel.bottom - sel.top), yPlaces, yStyle, false));
        delta = ReplaceAll(delta, GetStringByKey(L"IDSX_Y_NAME_SUB"), yName);
    }

    // With neither part there is no text at all, not a template with empty places. If only one
    // part is missing, its placeholder is replaced by nothing.
    if (position.empty() && delta.empty())
        return cppstring();
    cppstring text = GetStringByKey(L"IDSX_MOUSE_POSITION_AND_DELTA");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_MOUSE_POSITION_AND_DELTA_POS_SUB"), position);
    return ReplaceAll(text, GetStringByKey(L"IDSX_MOUSE_POSITION_AND_DELTA_DELTA_SUB"), delta);
}
