/*
 * Pins down that bitmaps know their file path but hold no image. They report a size of zero, leave
 * the canvas unmarked when drawn, and end the program when asked to load a file. The loading test
 * turns that exit into an exception and resets the assert state after each failure.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXBitmap.h"
#include "tests/support/KelmoraTestSupport.h"

TEST(Bitmap, ButtonBitmapsAreNamedInsideTheSupportFolder)
{
    const cppstring folder = OSGetSupportFolder() + GetStringByKey(L"IDSX_BUTTON_BITMAP_FOLDER_NAME");
    ASSERT_EQ(GetStringByKey(L"IDSX_BUTTON_BITMAP_FOLDER_NAME"), L"buttons/");
    std::unique_ptr<GXBitmap> arrow(GetCachedPixbuf(L"seltxtarrow", L".bmp"));
    EXPECT_EQ(arrow->GetFilePath(), folder + L"seltxtarrow.bmp");
    // Leaving out the extension appends nothing, not even a dot.
    std::unique_ptr<GXBitmap> bare(GetCachedPixbuf(L"seltxtarrow"));
    EXPECT_EQ(bare->GetFilePath(), folder + L"seltxtarrow");
    // A result of 0 means that the folder path begins with the test's top-level folder.
    EXPECT_EQ(folder.compare(0, TestTopLevelFolder().size(), TestTopLevelFolder()), 0);
}

TEST(Bitmap, BitmapsHoldNoImageMeasureNothingAndDrawNothing)
{
    ImageCanvas canvas(50, 50);
    std::unique_ptr<GXBitmap> fromFile(GetCachedPixbuf(L"up_normal", L".png"));
    GXBitmap plain;
    for (GXBitmap* bitmap : {fromFile.get(), &plain})
    {
        EXPECT_FALSE(bitmap->HasImage());
        EXPECT_EQ(bitmap->fWidth, 0);
        EXPECT_EQ(bitmap->fHeight, 0);
        EXPECT_EQ(bitmap->OSGetSize(canvas.DC()), GRealPoint(0, 0));
        // Measuring and drawing both have to accept a null context as well.
        EXPECT_EQ(bitmap->OSGetSize(nullptr), GRealPoint(0, 0));
        bitmap->OSDraw(canvas.DC(), PxRect(0, 0, 50, 50), 0);
        bitmap->OSDraw(nullptr, PxRect(0, 0, 50, 50), 0);
    }
    EXPECT_EQ(canvas.CountInk(), 0);
}

TEST(Bitmap, LoadingAnImageIsNotProvided)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStderr();
    EXPECT_THROW(GXBitmap::OSLoadAndCacheImage(L"/nowhere/", L"face.png"), ProcessExit);
    // Reset between the two attempts so that the constructor's failure is reported in its own
    // right, which makes two dialogs.
    ResetAssertStateForTesting();
    EXPECT_THROW(GXBitmap(cppstring(L"/nowhere/"), cppstring(L"face.png")), ProcessExit);
    ResetAssertStateForTesting();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_NE(dialogs.Shown()[0].text.find(L"OSLoadAndCacheImage"), cppstring::npos);
    EXPECT_NE(dialogs.Shown()[0].text.find(L"GXBitmap_Linux"), cppstring::npos);
}
