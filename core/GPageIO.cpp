// The page's element of the document stream.
#include "GPage.h"

#include "GAssert.h"
#include "GFileIO.h"
#include "GMessages.h"

void GPage::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GPage", "WriteToXMBLStream", __LINE__);
    // A page not marked for writing leaves no element at all, and its objects are left out with
    // it.
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPage, true);
    GStdObject::WriteToXMBLStream(stream);
    MessageToAllChildren(kMsgWriteYourself, stream, true);
    WriteEndTag(stream, kTagPage, true);
}
