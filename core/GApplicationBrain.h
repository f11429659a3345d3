// The application object: creates and owns the model for the life of the
// process and routes messages to it.
#pragma once

#include "cppstring.h"

class GPreferences;

class GApplicationBrain
{
public:
    GApplicationBrain();
    virtual ~GApplicationBrain();
    GApplicationBrain(const GApplicationBrain&) = delete;
    GApplicationBrain& operator=(const GApplicationBrain&) = delete;

    virtual int Message(int message, void* data);

    GPreferences* GetPreferences() const { return fPreferences; }

private:
    GPreferences* fPreferences = nullptr;
};

// The one application object; null before it is built and after it is gone.
GApplicationBrain* GetAppBrain();
// Its preferences; fails an assertion when either is missing.
GPreferences* GetAppPrefs();
// The display name of the application.
cppstring GetApplicationName();
// Passes the message to the application object; -1 when there is none.
int MessageToAppBrain(int message, void* data);
