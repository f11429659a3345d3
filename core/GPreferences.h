// The process's settings object, owned by the application object.
#pragma once

#include <cstdint>
#include <locale>

#include "cppstring.h"

class GPreferences
{
public:
    GPreferences();
    virtual ~GPreferences();

    // Reads the decimal point of the number locale, stores and returns it.
    wchar_t UpdateDecimalSeparator();
    // Replaces the number locale and refreshes the decimal separator.
    void SetNumberLocale(const std::locale& locale);

    // The number locale: a copy of the global locale made at construction.
    std::locale NumberLocale;
    // Its decimal point, widened.
    wchar_t DecimalSeparator = L'.';
    // The application version text.
    cppstring ApplicationVersion;
    // Fixed at 3 on this platform.
    int32_t PlatformCode = 3;
};
