// The application object's recovery files.
#include "GApplicationBrain.h"

#include "GMessages.h"
#include "GMessenger.h"
#include "GUtils.h"

namespace
{
constexpr int kOpenFileWaitMilliseconds = 2000;
}

bool GApplicationBrain::DeleteAutoSaveFile()
{
    if (fAutoSaveFileRef.GetPath().empty() || !fAutoSaveFileRef.OSExists())
        return true;
    // An open stream gets one blocking wait of two seconds. If it is still open, a message is
    // posted to the application object and the call returns false with the files and the list
    // untouched.
    if (fAutoSaveFileRef.IsStreamOpen())
    {
        OSSleepMilliseconds(kOpenFileWaitMilliseconds);
        if (fAutoSaveFileRef.IsStreamOpen())
        {
            PostAsyncMessageToID(kStdTypeAppBrain, kMsgRetryDeleteAutoSave, "GApplicationBrain", "DeleteAutoSaveFile",
                                 __LINE__);
            return false;
        }
    }
    bool deleted = fAutoSaveFileRef.OSDelete();
    GFileRef cells(fAutoSaveFileRef.GetPath() + L".bin", 0);
    // The delete stands left of && so that it runs even after an earlier failure; one failure
    // makes the result false.
    if (cells.OSExists())
        deleted = cells.OSDelete() && deleted;
    for (const cppstring& path : fExtraTemporaryFiles)
    {
        GFileRef extra(path, 0);
        if (extra.OSExists())
            deleted = extra.OSDelete() && deleted;
    }
    fExtraTemporaryFiles.clear();
    return deleted;
}
