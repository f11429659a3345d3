// The protocol core of a GPS receiver, owned by its source.  For now only
// the details query; the GPS issues complete the class.
#pragma once

class GMBLGPSGarminSource;

class GMBLGPSCore
{
public:
    explicit GMBLGPSCore(GMBLGPSGarminSource* source);
    virtual ~GMBLGPSCore();
    GMBLGPSCore(const GMBLGPSCore&) = delete;
    GMBLGPSCore& operator=(const GMBLGPSCore&) = delete;

    // Whether the core has a details window to offer; false here.
    virtual bool HasDetails();
    // Shows the details; a core that offers none fails an assertion.
    virtual void DisplayDetailsDlg();

    GMBLGPSGarminSource* GetSource() const { return fSource; }

private:
    GMBLGPSGarminSource* fSource;
};
