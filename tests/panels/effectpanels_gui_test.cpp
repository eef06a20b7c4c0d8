// The adjust, colour and shadow panels in the main window: control values stored into the selected
// objects and loaded back from them, the buttons, and what loading must not do.
#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "mainwindow/mainwindowfixture.h"
#include "objects/drawphotoobj.h"

using namespace mwtest;

namespace {

// One row: a number typed into an edit at one zoom, the field it stores, the slider after the
// object is selected again at another zoom.
struct Row {
    int edit;
    int slider;
    int typed;
    float zoom;
    // This is the int member of CDrawObj that the edit writes; it is read through photo->*field
    // after Enter.
    int CDrawObj::*field;
    int stored;
    float reloadZoom;
    int reloaded;
};

// Before each test this fixture opens a design, builds one photo at zoom 0.5, selects it and shows
// the main window. The tests drive the panels by control id and read the photo's fields directly.
class EffectPanels : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenDesign();
        // The zoom is set before the photo is selected, so that first selection loads the panels
        // at 0.5.
        dlg->m_view.m_fZoom = 0.5f;
        photo = newPhoto();
        Select({photo});
        dlg->show();
        // Waits until the window is exposed, so clicks and key presses reach visible widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    static CDrawPhotoObj* newPhoto()
    {
        auto* p = new CDrawPhotoObj;
        p->m_xoffset = p->m_pxoffset = 100;
        p->m_yoffset = p->m_pyoffset = 100;
        p->m_wi = p->m_pwi = 400;
        p->m_hei = p->m_phei = 300;
        // A 40x30, 32-bit preview filled with one opaque colour gives the render real pixels.
        p->m_imgPreview.Create(40, 30, 32);
        p->m_imgPreview.qimage().fill(qRgba(200, 120, 60, 255));
        // Rendering fills m_imgDisplay, which the rendering test samples at its centre.
        p->RenderImage();
        return p;
    }

    /// Makes `object` the selection as a click on it does, which loads the panels.
    void reselect(CDrawObj* object) { dlg->m_view.m_pPage->SelectObject(object); }

    /// Types a number into an edit of a panel and presses Enter.
    static void enter(CPageBase& panel, int editId, int value)
    {
        auto* edit = qobject_cast<QLineEdit*>(panel.GetDlgItem(editId));
        ASSERT_NE(edit, nullptr) << editId;
        // Focus and selectAll make the typed digits replace the edit's text rather than append to
        // it; Return then triggers the store.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static int slider(CPageBase& panel, int id)
    {
        return qobject_cast<QSlider*>(panel.GetDlgItem(id))->value();
    }
    static QString editText(CPageBase& panel, int id)
    {
        return qobject_cast<QLineEdit*>(panel.GetDlgItem(id))->text();
    }
    static QAbstractButton* button(CPageBase& panel, int id)
    {
        return qobject_cast<QAbstractButton*>(panel.GetDlgItem(id));
    }

    /// Each row typed with Enter at its zoom and the field checked, then the photo selected again
    /// at the reload zoom and the slider and the edit checked.
    template <std::size_t N> void StoreAndLoadBack(CPageBase& panel, const Row (&rows)[N])
    {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "edit " << r.edit << " typed " << r.typed);
            // The zoom is set before the reselect, so the typed value is converted at the row's
            // store zoom.
            dlg->m_view.m_fZoom = r.zoom;
            reselect(photo);
            enter(panel, r.edit, r.typed);
            EXPECT_EQ(photo->*r.field, r.stored);
            // The second reselect loads the stored field at the reload zoom, which is what the
            // slider and the edit must then show.
            dlg->m_view.m_fZoom = r.reloadZoom;
            reselect(photo);
            EXPECT_EQ(slider(panel, r.slider), r.reloaded);
            EXPECT_EQ(editText(panel, r.edit), QString::number(r.reloaded));
        }
    }

    CDrawPhotoObj* photo = nullptr;
};

} // namespace

TEST_F(EffectPanels, AdjustValuesStoreAndLoadBack)
{
    // Out-of-range entries are limited: opacity 250 stores 100 and rotation 200 stores 180.
    // Smoothing 50 at zoom 0.5 stores 32 and shows 25 at zoom 0.25, since 32*0.25 = 8 and 8*100/32
    // = 25.
    const Row rows[] = {
        {1078, 1048, 40, 0.5f, &CDrawObj::m_alpha, 40, 0.5f, 40},
        {1078, 1048, 250, 0.5f, &CDrawObj::m_alpha, 100, 0.5f, 100},
        {1076, 1046, 50, 0.5f, &CDrawObj::m_blur_sharp, 16, 0.5f, 50},
        {1076, 1046, 51, 0.5f, &CDrawObj::m_blur_sharp, 16, 0.5f, 50},
        {1076, 1046, -40, 0.5f, &CDrawObj::m_blur_sharp, -40, 0.5f, -40},
        {1077, 1047, 50, 0.5f, &CDrawObj::m_smoothedge, 32, 0.25f, 25},
        {1077, 1047, 50, 1.0f, &CDrawObj::m_smoothedge, 16, 1.0f, 50},
        {1080, 1042, -90, 0.5f, &CDrawObj::m_rotate, 270, 0.5f, -90},
        {1080, 1042, 200, 0.5f, &CDrawObj::m_rotate, 180, 0.5f, 180},
        {1079, 1049, 30, 0.5f, &CDrawObj::m_softglow, 30, 0.5f, 30},
    };
    StoreAndLoadBack(dlg->m_dlgAdjust, rows);
    // None of the entries may have raised a message box.
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(EffectPanels, ColourValuesStoreAndLoadBack)
{
    // Brightness 300 stores 200 and shows 100, the top of the slider, and contrast 20 stores 120.
    // Colour channels stop at 128 (200 stores 128), and -128 is kept.
    const Row rows[] = {
        {1124, 1052, 300, 0.5f, &CDrawObj::m_brightness, 200, 0.5f, 100},
        {1124, 1052, -100, 0.5f, &CDrawObj::m_brightness, 0, 0.5f, -100},
        {1125, 1053, 20, 0.5f, &CDrawObj::m_contrast, 120, 0.5f, 20},
        {1127, 1038, 36, 0.5f, &CDrawObj::m_r, 36, 0.5f, 36},
        {1127, 1038, 200, 0.5f, &CDrawObj::m_r, 128, 0.5f, 128},
        {1128, 1039, -50, 0.5f, &CDrawObj::m_g, -50, 0.5f, -50},
        {1129, 1040, -128, 0.5f, &CDrawObj::m_b, -128, 0.5f, -128},
    };
    CDlgChildColor& panel = dlg->m_dlgColor;
    StoreAndLoadBack(panel, rows);

    // Gamma has its own loop because its field is a double. 13 stores 1.13 but reloads as 12, and
    // -44 reloads as -43, the same drift as in the mapping test.
    const struct {
        int typed;
        double stored;
        int reloaded;
    } gammas[] = {{13, 1.13, 12}, {-100, 0.0, -100}, {100, 2.0, 100}, {-44, 0.56, -43}, {50, 1.5, 50}};
    for (const auto& g : gammas) {
        SCOPED_TRACE(testing::Message() << "gamma " << g.typed);
        reselect(photo);
        enter(panel, 1126, g.typed);
        EXPECT_DOUBLE_EQ(photo->m_gamma, g.stored);
        reselect(photo);
        EXPECT_EQ(slider(panel, 1054), g.reloaded);
    }
}

TEST_F(EffectPanels, ShadowValuesStoreAndLoadBack)
{
    // Ids are reused across panels: here 1078 edits the shadow opacity. Distance 20 at zoom 0.5
    // stores 40 and shows 10 at zoom 0.25. Softness 10 stores 3 and reloads as 9.
    const Row rows[] = {
        {1144, 1035, 20, 0.5f, &CDrawObj::m_shadow_offset, 40, 0.25f, 10},
        {1078, 1048, 60, 0.5f, &CDrawObj::m_shadow_alpha, 60, 0.5f, 60},
        {1077, 1036, 50, 1.0f, &CDrawObj::m_shadow_smooth, 16, 1.0f, 50},
        {1077, 1036, 10, 1.0f, &CDrawObj::m_shadow_smooth, 3, 1.0f, 9},
    };
    StoreAndLoadBack(dlg->m_dlgShadow, rows);
}

TEST_F(EffectPanels, SelectingAnObjectLeavesItAsItWas)
{
    // Values that the panels cannot show exactly.
    photo->m_gamma = 1.13;
    photo->m_blur_sharp = 17;
    photo->m_smoothedge = 5;
    photo->m_alpha = 150;
    photo->m_flip = 2;
    // Rotation 400 and flip 2 lie outside what the controls offer; loading must not write them
    // back in range.
    photo->m_rotate = 400;
    photo->m_shadow_offset = 7;
    photo->m_shadow_smooth = 3;
    photo->m_shadow_r = 300;
    // At zoom 0.3, smoothing 5 shows as 3 (5*0.3 truncated to 1, then 1*100/32). Storing the shown
    // value back would therefore change the field.
    dlg->m_view.m_fZoom = 0.3f;
    auto fields = [](const CDrawObj& o) {
        // Converting to double lets the int fields and the double gamma be compared as one vector;
        // the positions are used as indexes below.
        return std::vector<double>{double(o.m_blur_sharp),
                                   double(o.m_smoothedge),
                                   double(o.m_alpha),
                                   double(o.m_softglow),
                                   double(o.m_rotate),
                                   double(o.m_flip),
                                   double(o.m_mirror),
                                   double(o.m_visible),
                                   double(o.m_brightness),
                                   double(o.m_contrast),
                                   o.m_gamma,
                                   double(o.m_r),
                                   double(o.m_g),
                                   double(o.m_b),
                                   double(o.m_grayscale),
                                   double(o.m_shadow_offset),
                                   double(o.m_shadow_alpha),
                                   double(o.m_shadow_smooth),
                                   double(o.m_shadow_r),
                                   double(o.m_shadow_g),
                                   double(o.m_shadow_b),
                                   double(o.m_shadow_mask),
                                   double(o.m_lock),
                                   double(o.m_locktop)};
    };
    const std::vector<double> before = fields(*photo);
    reselect(photo);
    // Loading fills the controls without storing anything back into the object.
    EXPECT_EQ(fields(*photo), before);
    EXPECT_EQ(slider(dlg->m_dlgColor, 1054), 12);
    EXPECT_EQ(slider(dlg->m_dlgAdjust, 1047), 3);

    // Changing one control on each panel stores that control only; the others keep their exact
    // fields although the controls show them rounded.
    dlg->m_view.m_fZoom = 0.7f;
    enter(dlg->m_dlgColor, 1124, 10);
    EXPECT_EQ(photo->m_brightness, 110);
    enter(dlg->m_dlgAdjust, 1079, 20);
    EXPECT_EQ(photo->m_softglow, 20);
    enter(dlg->m_dlgShadow, 1078, 50);
    EXPECT_EQ(photo->m_shadow_alpha, 50);
    std::vector<double> expected = before;
    expected[8] = 110; // brightness
    expected[3] = 20;  // soft glow
    expected[16] = 50; // shadow opacity
    EXPECT_EQ(fields(*photo), expected);

    // Moving a lossy control does store its new value.
    enter(dlg->m_dlgColor, 1126, 40);
    // 40 stores (40 + 100)/100 = 1.4, replacing the exact 1.13.
    EXPECT_DOUBLE_EQ(photo->m_gamma, 1.4);
}

TEST_F(EffectPanels, EnterAndEscInTheEditsStayInThePanels)
{
    dlg->OnTabAdjust();
    // Every line edit of all three panels gets Return, Enter and Escape; none of them may reach
    // the main window.
    for (CPageBase* panel :
         {static_cast<CPageBase*>(&dlg->m_dlgAdjust), static_cast<CPageBase*>(&dlg->m_dlgColor),
          static_cast<CPageBase*>(&dlg->m_dlgShadow)}) {
        for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(edit, key);
        }
    }
    EXPECT_TRUE(prompts.messages.isEmpty()); // the main window would ask "您确定退出?"
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), 0);
}

TEST_F(EffectPanels, SliderDragAndGrooveClickApply)
{
    dlg->OnTabAdjust();
    reselect(photo);
    auto* opacity = qobject_cast<QSlider*>(dlg->m_dlgAdjust.GetDlgItem(1048));
    ASSERT_TRUE(opacity->isVisible());
    ASSERT_EQ(opacity->value(), 100);

    // A click on the groove far from the handle moves it and applies on release.
    const QPoint left(4, opacity->height() / 2);
    // A click at x = 4 lands on the groove left of the handle. The store happens on release, so
    // the field and the edit both match the new slider value.
    usermouse::Click(opacity, left);
    const int afterClick = opacity->value();
    EXPECT_LT(afterClick, 100);
    EXPECT_EQ(photo->m_alpha, afterClick);
    EXPECT_EQ(editText(dlg->m_dlgAdjust, 1078), QString::number(afterClick));

    // Moving the slider alone only shows the value in its edit.
    opacity->setValue(70);
    EXPECT_EQ(editText(dlg->m_dlgAdjust, 1078), QStringLiteral("70"));
    EXPECT_EQ(photo->m_alpha, afterClick);

    // A drag of the handle applies once the button is released.
    auto* blur = qobject_cast<QSlider*>(dlg->m_dlgAdjust.GetDlgItem(1046));
    const QPoint handle(blur->width() / 2, blur->height() / 2); // value 0 sits in the middle
    const QPoint end(blur->width() - 2, handle.y());
    // Press, move and release are sent separately so the field can be checked mid-drag.
    usermouse::Send(usermouse::Action::Press, blur, handle);
    usermouse::Send(usermouse::Action::Move, blur, end);
    EXPECT_EQ(photo->m_blur_sharp, 0) << "nothing is applied while dragging";
    usermouse::Send(usermouse::Action::Release, blur, end);
    EXPECT_GT(blur->value(), 80);
    // The stored value matches slider*32/100 truncated, as in the mapping test.
    EXPECT_EQ(photo->m_blur_sharp, static_cast<int>(blur->value() / 100.0 * 32.0));
    // The release applies the panel's current values, so the opacity of 70 set by setValue is
    // stored as well.
    EXPECT_EQ(photo->m_alpha, 70); // the moved opacity went with it
}

TEST_F(EffectPanels, AdjustButtons)
{
    CDlgChildAdjust& panel = dlg->m_dlgAdjust;
    reselect(photo);
    // From 90, the 180 button gives 270, wrapped to -90 and stored as 270. Two clicks of -90 reach
    // -180 (stored 180) and then -270, wrapped to 90; a final 90 gives 180.
    enter(panel, 1080, 90);
    button(panel, 1040)->click(); // 180º
    EXPECT_EQ(slider(panel, 1042), -90);
    EXPECT_EQ(editText(panel, 1080), QStringLiteral("-90"));
    EXPECT_EQ(photo->m_rotate, 270);
    button(panel, 1039)->click(); // -90º
    EXPECT_EQ(slider(panel, 1042), -180);
    EXPECT_EQ(photo->m_rotate, 180);
    button(panel, 1039)->click();
    EXPECT_EQ(slider(panel, 1042), 90);
    button(panel, 1041)->click(); // 90º
    EXPECT_EQ(slider(panel, 1042), 180);
    EXPECT_EQ(photo->m_rotate, 180);

    button(panel, 1052)->click(); // flip
    button(panel, 1051)->click(); // mirror
    EXPECT_EQ(photo->m_flip, 1);
    EXPECT_EQ(photo->m_mirror, 1);
    enter(panel, 1076, -30);
    enter(panel, 1078, 40);
    // Resetting geometry clears only rotation, flip and mirror. The opacity and blur entered just
    // before stay, and the edit keeps showing 40.
    button(panel, 1043)->click(); // reset geometry
    EXPECT_EQ(photo->m_rotate, 0);
    EXPECT_EQ(photo->m_flip, 0);
    EXPECT_EQ(photo->m_mirror, 0);
    EXPECT_EQ(photo->m_alpha, 40);
    EXPECT_EQ(photo->m_blur_sharp, -30);
    EXPECT_EQ(editText(panel, 1078), QStringLiteral("40"));

    enter(panel, 1080, 45);
    enter(panel, 1079, 25);
    // Resetting effects returns opacity to 100 and blur, soft glow and smoothing to 0, while the
    // rotation of 45 entered before it is kept.
    button(panel, 1050)->click(); // reset effects
    EXPECT_EQ(photo->m_alpha, 100);
    EXPECT_EQ(photo->m_blur_sharp, 0);
    EXPECT_EQ(photo->m_softglow, 0);
    EXPECT_EQ(photo->m_smoothedge, 0);
    EXPECT_EQ(photo->m_rotate, 45);
    EXPECT_EQ(editText(panel, 1080), QStringLiteral("45"));

    button(panel, 1197)->click();
    // The expected value follows whatever checked state the click left, so the check holds
    // whichever state the button started in.
    EXPECT_EQ(photo->m_visible, button(panel, 1197)->isChecked() ? 1 : 0);
}

TEST_F(EffectPanels, OnlyPhotoSealWordArtAndTextObjectsChange)
{
    // Both objects are selected, but only the photo takes the opacity and brightness entries.
    CDrawObj* other = MakeOther();
    dlg->m_view.m_pPage->m_listObjects.append(other);
    dlg->m_view.m_pPage->m_listSelected = {other, photo};
    enter(dlg->m_dlgAdjust, 1078, 30);
    EXPECT_EQ(photo->m_alpha, 30);
    EXPECT_EQ(other->m_alpha, 100);
    enter(dlg->m_dlgColor, 1124, 30);
    EXPECT_EQ(photo->m_brightness, 130);
    EXPECT_EQ(other->m_brightness, 100);

    // Selecting another kind leaves the panels as they are.
    reselect(other);
    // Selecting the other kind must not load the panels, so the opacity slider still shows the 30
    // entered before.
    EXPECT_EQ(slider(dlg->m_dlgAdjust, 1048), 30);
}

TEST_F(EffectPanels, ApplyingRendersTheCanvasImage)
{
    // Only the snapshot's size is used here, to pick the centre pixel after each apply.
    const QImage before = photo->m_imgDisplay.qimage().copy();
    ASSERT_FALSE(before.isNull());
    enter(dlg->m_dlgAdjust, 1078, 50);
    const QRgb p = photo->m_imgDisplay.qimage().pixel(before.width() / 2, before.height() / 2);
    // Opacity 50 renders the centre pixel's alpha at about half of 255, allowing 2 for rounding.
    EXPECT_NEAR(qAlpha(p), 128, 2);

    // "暖红": black and white with the tone turned toward red.
    button(dlg->m_dlgColor, 1064)->click();
    const QRgb toned = photo->m_imgDisplay.qimage().pixel(before.width() / 2, before.height() / 2);
    EXPECT_GT(qRed(toned), qGreen(toned));
    EXPECT_GT(qRed(toned), qBlue(toned));
}

TEST_F(EffectPanels, ColourPresetsAndResets)
{
    CDlgChildColor& panel = dlg->m_dlgColor;
    reselect(photo);
    enter(panel, 1128, 12);
    enter(panel, 1124, 30);
    button(panel, 1066)->click(); // 冷蓝
    // The preset turns grayscale on and sets the channels to 0, 0, 36. It leaves brightness alone,
    // and the blue slider and the 1062 button follow it.
    EXPECT_EQ(photo->m_grayscale, 1);
    EXPECT_EQ(photo->m_r, 0);
    EXPECT_EQ(photo->m_g, 0);
    EXPECT_EQ(photo->m_b, 36);
    EXPECT_EQ(photo->m_brightness, 130); // left as it was
    EXPECT_EQ(slider(panel, 1040), 36);
    EXPECT_TRUE(button(panel, 1062)->isChecked());
    // The edits keep their numbers until a slider moves or the panel is loaded.
    EXPECT_EQ(editText(panel, 1128), QStringLiteral("12"));
    EXPECT_EQ(editText(panel, 1129), QStringLiteral("0"));
    reselect(photo);
    EXPECT_EQ(editText(panel, 1129), QStringLiteral("36"));

    EXPECT_EQ(button(panel, 1064)->toolTip(), QStringLiteral("Warm Red"));
    EXPECT_EQ(button(panel, 1069)->toolTip(), QStringLiteral("Warm Yellow"));

    enter(panel, 1126, 20);
    // Resetting the balance clears the channels and grayscale, but not brightness or the gamma of
    // 1.2 entered just before.
    button(panel, 1063)->click(); // reset balance
    EXPECT_EQ(photo->m_b, 0);
    EXPECT_EQ(photo->m_grayscale, 0);
    EXPECT_EQ(photo->m_brightness, 130);
    EXPECT_DOUBLE_EQ(photo->m_gamma, 1.2);
    button(panel, 1030)->click(); // reset brightness, contrast, gamma
    EXPECT_EQ(photo->m_brightness, 100);
    EXPECT_EQ(photo->m_contrast, 100);
    EXPECT_DOUBLE_EQ(photo->m_gamma, 1.0);
    // The brightness edit shows 0 again, the slider value for a stored 100.
    EXPECT_EQ(editText(panel, 1124), QStringLiteral("0"));
}

TEST_F(EffectPanels, ShadowDirectionsColourAndReset)
{
    // A new panel, before any object was loaded.
    CDlgChildShadow fresh;
    // A panel that has loaded nothing starts with softness 30, opacity 75, direction 5 and black.
    EXPECT_EQ(slider(fresh, 1036), 30);
    EXPECT_EQ(slider(fresh, 1048), 75);
    EXPECT_TRUE(button(fresh, 1072)->isChecked()); // direction 5
    EXPECT_EQ(fresh.m_nRed + fresh.m_nGreen + fresh.m_nBlue, 0);

    CDlgChildShadow& panel = dlg->m_dlgShadow;
    reselect(photo);
    const int buttons[8] = {1067, 1066, 1071, 1074, 1073, 1072, 1069, 1068};
    for (int d = 0; d < 8; ++d) {
        // After each click exactly one direction button is checked, and the mask takes that
        // direction.
        button(panel, buttons[d])->click();
        EXPECT_EQ(photo->m_shadow_mask, d);
        for (int other = 0; other < 8; ++other)
            EXPECT_EQ(button(panel, buttons[other])->isChecked(), other == d) << d << " " << other;
    }
    // Clicking the button that is on applies again and leaves it on.
    photo->m_shadow_mask = 3;
    button(panel, 1068)->click();
    EXPECT_EQ(photo->m_shadow_mask, 7);
    EXPECT_TRUE(button(panel, 1068)->isChecked());

    // The queued colour answers the colour dialog the button opens. The later click, with nothing
    // queued, counts as cancelled.
    prompts.colors.push_back(QColor(10, 20, 30));
    button(panel, 1075)->click();
    EXPECT_EQ(photo->m_shadow_r, 10);
    EXPECT_EQ(photo->m_shadow_g, 20);
    EXPECT_EQ(photo->m_shadow_b, 30);
    // Only a notification from button 1075 applies. 0x0000ff then stores red 255 and blue 0, so
    // red sits in the low byte of the colour value.
    panel.OnColorChangedFinally(0x302010, 1076); // another button's notification
    EXPECT_EQ(photo->m_shadow_r, 10);
    panel.OnColorChangedFinally(0x0000ff, 1075);
    EXPECT_EQ(photo->m_shadow_r, 255);
    EXPECT_EQ(photo->m_shadow_b, 0);
    button(panel, 1075)->click(); // cancelled: nothing changes
    EXPECT_EQ(photo->m_shadow_r, 255);

    // Loading shows the object's direction and colour.
    photo->m_shadow_mask = 2;
    photo->m_shadow_g = 77;
    reselect(photo);
    EXPECT_TRUE(button(panel, 1071)->isChecked());
    EXPECT_FALSE(button(panel, 1068)->isChecked());
    EXPECT_EQ(panel.m_nGreen, 77);
    // A direction outside 0..7 leaves the buttons as they were.
    photo->m_shadow_mask = 9;
    reselect(photo);
    EXPECT_TRUE(button(panel, 1071)->isChecked());

    enter(panel, 1144, 30);
    // Reset stores offset 0, opacity 75 and softness slider 6. At zoom 0.5 the slider's 6*32/100 =
    // 1.92 truncates to 1, and 1/0.5 = 2.
    button(panel, 1065)->click(); // reset
    EXPECT_EQ(photo->m_shadow_offset, 0);
    EXPECT_EQ(photo->m_shadow_alpha, 75);
    EXPECT_EQ(slider(panel, 1036), 6);
    EXPECT_EQ(photo->m_shadow_smooth, static_cast<int>(static_cast<float>(1) / 0.5f));
}

TEST_F(EffectPanels, LockCommands)
{
    // Two more photos are added and all three selected, to show which of them each lock command
    // touches.
    CDrawPhotoObj* second = newPhoto();
    CDrawPhotoObj* third = newPhoto();
    CPageObj* page = dlg->m_view.m_pPage;
    page->m_listObjects.append(second);
    page->m_listObjects.append(third);
    page->m_listSelected = {photo, second, third};
    CDlgChildAdjust& panel = dlg->m_dlgAdjust;

    button(panel, 1248)->click(); // 锁定
    // The lock command sets m_lock on the first selected photo only and empties the selection.
    EXPECT_EQ(photo->m_lock, 1);
    EXPECT_EQ(second->m_lock, 0);
    EXPECT_TRUE(page->m_listSelected.isEmpty());
    EXPECT_FALSE(button(panel, 1248)->isChecked()); // the click does not change the shown state

    button(panel, 1249)->click(); // nothing selected
    // With the selection empty, the top-lock command shows a message instead of acting.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("请选择对象!"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));

    page->m_listSelected = {second};
    button(panel, 1249)->click(); // 锁定为最上层
    // Top lock sets m_locktop and moves the object to the end of the page's object list.
    EXPECT_EQ(second->m_locktop, 1);
    EXPECT_EQ(page->m_listObjects.last(), second);

    // Loading a locked photo shows its lock states.
    reselect(second);
    EXPECT_FALSE(button(panel, 1248)->isChecked());
    EXPECT_TRUE(button(panel, 1249)->isChecked());

    button(panel, 1250)->click(); // 解除所有锁定
    // Clearing all locks resets both the first photo's lock and the second's top lock.
    EXPECT_EQ(photo->m_lock, 0);
    EXPECT_EQ(second->m_locktop, 0);

    // Without a design.
    prompts.messages.clear();
    // The album's objects are deleted before the album, and both pointers are nulled, so each of
    // the three lock commands finds no design and shows one message.
    dlg->m_view.m_pAlbum->DeleteAll();
    delete dlg->m_view.m_pAlbum;
    delete dlg->m_view.m_pDesign;
    dlg->m_view.m_pAlbum = nullptr;
    dlg->m_view.m_pDesign = nullptr;
    for (int id : {1248, 1249, 1250})
        button(panel, id)->click();
    ASSERT_EQ(prompts.messages.size(), 3);
    for (const auto& m : prompts.messages)
        EXPECT_EQ(m.text, QStringLiteral("无法执行指定操作!"));
}
