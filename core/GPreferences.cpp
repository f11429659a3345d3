/*
 * Keeps the decimal separator in step with the number locale: construction and each call of
 * SetNumberLocale end in a fresh read of the decimal point.
 */
#include "GPreferences.h"

GPreferences::GPreferences() : NumberLocale(std::locale())
{
    UpdateDecimalSeparator();
}

GPreferences::~GPreferences() = default;

wchar_t GPreferences::UpdateDecimalSeparator()
{
    char point = std::use_facet<std::numpunct<char>>(NumberLocale).decimal_point();
    DecimalSeparator = wchar_t(static_cast<unsigned char>(point));
    return DecimalSeparator;
}

void GPreferences::SetNumberLocale(const std::locale& locale)
{
    NumberLocale = locale;
    UpdateDecimalSeparator();
}
