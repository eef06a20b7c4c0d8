/*
 * Tests the crop command of the main window. Each click sets the check state of button 1100 and
 * then calls OnCrop, as a user's toggle would. Entering crop mode copies the selected photo's
 * rectangle into the view's crop object. Leaving copies the crop object's rectangle and angle back
 * into the photo while the frame stays put. The tests also check the refusals when there is no
 * design or no photo, dragging and zooming during a crop, and that opening or saving a design
 * first ends crop mode and keeps the crop.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include "document/designfile.h"
#include "editor/pageview.h"
#include "mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "support/flatphoto.h"

using namespace mwtest;

namespace {

class CropCommand : public MainWindowTest {
protected:
    QAbstractButton* button() { return item<QAbstractButton>(1100); }
    CPageObj* page() { return dlg->m_view.m_pPage; }
    // The check state is set before OnCrop runs. When OnCrop refuses, it unchecks the button
    // again.
    void click(bool checked)
    {
        button()->setChecked(checked);
        dlg->OnCrop();
    }
    /// An open design with one 300 x 300 photo, selected and in crop mode.
    CDrawPhotoObj* CropAPhoto()
    {
        OpenDesign();
        auto* photo = new CDrawPhotoObj;
        photo->m_wi = photo->m_swi = photo->m_pwi = 300;
        photo->m_hei = photo->m_shei = photo->m_phei = 300;
        // The photo gets a preview picture, which gives the crop object a valid source picture on
        // entry.
        photo->m_imgPreview.Create(30, 30, 32);
        Select({photo});
        click(true);
        return photo;
    }
};

} // namespace

TEST_F(CropCommand, EntersAndLeavesWithThePhoto)
{
    OpenDesign();
    auto* photo = new CDrawPhotoObj;
    photo->m_pwi = 400;
    photo->m_phei = 300;
    photo->m_pxoffset = -50;
    photo->m_pyoffset = 10;
    photo->m_wi = photo->m_swi = 300;
    photo->m_hei = photo->m_shei = 300;
    photo->m_imgPreview.Create(40, 30, 32);
    Select({photo});

    click(true);
    EXPECT_EQ(theApp.m_bCropMode, 1);
    EXPECT_EQ(button()->text(), QStringLiteral("完成裁剪"));
    const CDrawPhotoObj2& crop = dlg->m_view.m_cropObj;
    // The crop rectangle reads as width, height, x, y. Here it is taken from m_pwi, m_phei,
    // m_pxoffset and m_pyoffset, that is 400, 300, -50 and 10.
    EXPECT_EQ(crop.m_rcPhoto, (CSizedRect{400, 300, -50, 10}));
    EXPECT_TRUE(crop.m_imgSource.IsValid());
    EXPECT_EQ(dlg->m_view.m_pCropObj, &dlg->m_view.m_cropObj);

    // The crop is edited while in crop mode. Leaving copies 600 x 450 at (-100, 0) and the angle 7
    // into the photo, and no message is shown.
    dlg->m_view.m_cropObj.m_rcPhoto = CSizedRect{600, 450, -100, 0};
    dlg->m_view.m_cropObj.m_nAngle = 7;
    click(false);
    EXPECT_EQ(theApp.m_bCropMode, 0);
    EXPECT_EQ(button()->text(), QStringLiteral("裁剪照片"));
    EXPECT_EQ(photo->m_pwi, 600);
    EXPECT_EQ(photo->m_phei, 450);
    EXPECT_EQ(photo->m_pxoffset, -100);
    EXPECT_EQ(photo->m_angle, 7);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(CropCommand, RefusesWithoutAPhotoOrADesign)
{
    // With no design open, the click shows the general refusal and leaves the button unchecked.
    click(true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("无法执行指定操作!"));
    EXPECT_FALSE(button()->isChecked());

    OpenDesign();
    // A selection without a photo gets its own message and caption. The button is unchecked again
    // and crop mode stays 0.
    Select({MakeOther()});
    click(true);
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("请选择照片!"));
    EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Information!"));
    EXPECT_FALSE(button()->isChecked());
    EXPECT_EQ(theApp.m_bCropMode, 0);
}

TEST_F(CropCommand, DraggingTheRealCropObjectMovesThePhotoInItsFrame)
{
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    OpenDesign(); // a 2000 x 1000 page
    dlg->m_view.resize(400, 200);
    dlg->m_view.m_fZoom = 0.2f; // 2000 x 1000 units show as 400 x 200 pixels
    dlg->m_view.m_pPage->m_ptOrigin = QPoint(0, 0);
    auto* photo = FlatPhoto({500, 250, 1000, 500}, {100, 50}, qRgba(0, 0, 255, 255));
    Select({photo});
    click(true);
    ASSERT_EQ(theApp.m_bCropMode, 1);

    // A drag inside the photo by 10 pixels right and 5 down moves it by 50 and 25 units.
    CPageView& view = dlg->m_view;
    // The drag starts at the canvas centre (200, 100). The photo spans 500..1500 by 250..750
    // units, which is 100..300 by 50..150 pixels at zoom 0.2, so the start point lies inside the
    // photo. A move of 10 by 5 pixels divided by 0.2 gives 50 by 25 units, so x goes from 500 to
    // 550 and y from 250 to 275.
    ASSERT_EQ(usermouse::Drag(&view, QPoint(200, 100), QPoint(210, 105), Qt::LeftButton, 2), &view);
    EXPECT_EQ(view.m_cropObj.m_rcPhoto.x, 550);
    EXPECT_EQ(view.m_cropObj.m_rcPhoto.y, 275);

    click(false);
    // Leaving crop mode writes the moved position into the photo's offsets and leaves its frame
    // offsets alone.
    EXPECT_EQ(photo->m_pxoffset, 550);
    EXPECT_EQ(photo->m_pyoffset, 275);
    EXPECT_EQ(photo->m_xoffset, 500); // the frame stays
}

TEST_F(CropCommand, ZoomingInCropModeKeepsTheRedFrameAndTheCropPictureInStep)
{
    OpenDesign(); // a 2000 x 1000 page
    CPageView& view = dlg->m_view;
    view.resize(400, 200);
    // FitPage sets the zoom from the canvas size, so each command in the loop below changes a
    // known starting zoom.
    view.FitPage(1);
    auto* photo = FlatPhoto({500, 250, 1000, 500}, {100, 50}, qRgba(0, 0, 255, 255));
    Select({photo});
    photo->RenderImage();
    click(true);
    ASSERT_EQ(theApp.m_bCropMode, 1);

    for (int command : {32840, 32839, 32841}) { // out, in, fit
        SCOPED_TRACE(command);
        dlg->RunCommand(command, true);
        // Grabbing the canvas of the hidden window lays the window out first: the canvas takes its
        // anchored size and the page its place in it.
        const QImage shown = view.grab().toImage();
        // The frame is still the red silhouette, now at the new zoom, over the blue photo.
        CRect frame = CRect::FromSize(page()->m_ptOrigin.x() + 500, page()->m_ptOrigin.y() + 250, 1000, 500);
        // PageToClient turns the frame's page units into canvas pixels at the current zoom. The
        // display picture's width must match the result, so the photo was rendered again for the
        // new zoom.
        view.PageToClient(frame);
        EXPECT_EQ(photo->m_imgDisplay.Width(), frame.Width());
        const QColor centre =
            shown.pixelColor((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
        // The centre pixel of the frame must be more red than blue.
        EXPECT_GT(centre.red(), centre.blue());
        // The crop object's picture is made for the new zoom.
        const CDrawPhotoObj2& crop = view.m_cropObj;
        // The crop object's picture is sized from its bounds measured from the page origin, at the
        // same zoom as the canvas.
        CRect bounds = CRect::FromSize(0, 0, crop.m_rcBounds.width, crop.m_rcBounds.height);
        view.PageToClient(bounds);
        EXPECT_EQ(crop.m_imgDisplay.Width(), bounds.Width());
    }
    click(false);
}

TEST_F(CropCommand, OpeningADesignLeavesCropModeFirst)
{
    CropAPhoto();
    ASSERT_EQ(theApp.m_bCropMode, 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.lkc"));
    {
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        album.AddPage(QStringLiteral("x"), 1000, 1000);
        ASSERT_TRUE(SaveDesignFile(path, design));
        album.DeleteAllPages();
    }
    // The answer queued for the command's question is IdCancel, and the file queued for its file
    // choice is the saved one-page design.
    prompts.answers = {prompts::IdCancel};
    prompts.files = {{path}};
    dlg->RunCommand(32854, true);
    // Opening ended crop mode: the button is unchecked and relabelled, and the current page is the
    // loaded page named "x".
    EXPECT_EQ(theApp.m_bCropMode, 0);
    EXPECT_FALSE(button()->isChecked());
    EXPECT_EQ(button()->text(), QStringLiteral("裁剪照片"));
    EXPECT_FALSE(item(1000)->isHidden()); // the page list is back
    EXPECT_EQ(page()->m_name, QStringLiteral("x"));
}

TEST_F(CropCommand, SavingWhileCroppingSavesTheCropAndLeavesCropMode)
{
    CDrawPhotoObj* photo = CropAPhoto();
    ASSERT_EQ(theApp.m_bCropMode, 1);
    // The crop is edited while in crop mode, before the save.
    dlg->m_view.m_cropObj.m_rcPhoto = CSizedRect{450, 450, -70, -20};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.lkc"));
    prompts.files = {{path}};
    // The save ends crop mode and first writes the edited crop into the photo, so its x offset is
    // already -70 before the file is read back.
    dlg->RunCommand(32855, true);
    EXPECT_EQ(theApp.m_bCropMode, 0);
    EXPECT_FALSE(button()->isChecked());
    EXPECT_EQ(photo->m_pxoffset, -70);

    CDesignObj design;
    CAlbumObj album;
    design.m_pAlbum = &album;
    // The file is loaded into a fresh album so the test checks what was written to disk, not the
    // objects still in memory.
    ASSERT_TRUE(LoadDesignFile(path, design));
    ASSERT_EQ(album.m_listPages.size(), 1);
    ASSERT_EQ(album.m_listPages[0]->m_listObjects.size(), 1);
    const CDrawObj* saved = album.m_listPages[0]->m_listObjects[0];
    EXPECT_EQ((CSizedRect{saved->m_pwi, saved->m_phei, saved->m_pxoffset, saved->m_pyoffset}),
              (CSizedRect{450, 450, -70, -20}));
    album.DeleteAllPages();
}
