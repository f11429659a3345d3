// The digital meter: the name and the latest value of one column in text
// that fills its box, with an alarm that turns the box red when the value
// passes a limit.
#pragma once

#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"
#include "core/pageobjects/GUIMeter.h"

// The settings of a digital meter as its options dialog edits them; a
// setting whose apply flag is clear is left as it is.
struct SGUIDigitalMeterDlgOptions
{
    SGUIDigitalMeterDlgOptions();

    bool applyColumn = true;
    std::vector<cppstring> columnNames;
    cppstring columnName;
    bool applyBlackText = true;
    bool blackText = false;
    bool applyBackground = true;
    GColor backgroundColor;
    bool transparent = false;
    bool applyFontName = true;
    cppstring fontName;
    bool applyBold = true;
    bool bold = false;
    bool applyItalic = true;
    bool italic = false;
    bool applyAlarmEnabled = true;
    bool alarmEnabled = false;
    bool applyAlarmAbove = true;
    bool alarmAbove = true;
    bool applyAlarmValue = true;
    double alarmValue = 0.0;
    bool applyAlertSound = true;
    bool alertSound = false;
    bool applyShortName = true;
    bool shortName = false;
};

class GUIDigitalMeter : public GUIMeter
{
public:
    explicit GUIDigitalMeter(GStdObject* parent);
    ~GUIDigitalMeter() override;

    // The PageMeter element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;

    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(2.5, 1.0); }
    cppstring GetJAWSString() override;

    void SetValue(double value) override;
    void SetColumnValue(double value, GColumn* column) override;
    void ClearValue() override { m_valueText.clear(); }

    GRealPoint GetMinimumSize() const override { return GRealPoint(1.2, 0.48); }
    void XBoundsChanged(const GRealRect& oldBounds, const GRealRect& newBounds) override;
    void XDrawSelf(GXDrawingContext* context) override;
    cppstring GetRMBMenuName() const override;

    SGUIDigitalMeterDlgOptions GetSGUIDigitalMeterDlgOptions();
    void SetSGUIDigitalMeterDlgOptions(const SGUIDigitalMeterDlgOptions& options);

    // The column's name (or short name) and the value with its units; none
    // without a column.
    std::vector<cppstring> GetDisplayLines() const;
    // The colour the text is drawn in.
    GColor GetTextColor() const;
    // The colour the box is filled with.
    GColor GetFillColor() const;
    // Tests the alarm condition; rings the bell when it comes on.
    void CheckAlarm();

    bool m_blackText = false;
    bool m_alarmEnabled = false;
    cppstring m_valueText;
    bool m_alarmAbove = true;
    double m_alarmValue = 0.0;
    bool m_alarmOn = false;
    bool m_alertSound = false;
    bool m_useShortName = false;
    // 2 choose at the next drawing, 1 one line, 0 two lines.
    int32_t m_textLayout = 2;

    // The box the value text is drawn in (page coordinates); empty while the
    // value shares a line with the name or nothing was drawn.
    GRealRect GetValueTextBox() const;

private:
    // The text size and layout of the last drawing.
    int32_t fDrawnFontSize = 0;
    bool fDrawnOneLine = false;
    // The new value's text before it replaces m_valueText.
    cppstring fFormatted;
};

// The value as a meter of the column shows it: a time of day, the text of
// a text column's cell, or the number at the column's precision; empty for
// a value that is not finite.
cppstring FormatMeterValue(const GColumn* column, double value);
// Appends FormatMeterValue(column, value) to out.
void AppendMeterValue(const GColumn* column, double value, cppstring& out);
// The entry of the names equal to the column's full name, else to its
// name; empty when none or without a column.
cppstring FindColumnDisplayName(const std::vector<cppstring>& names, const GColumn* column);
