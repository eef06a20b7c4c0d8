// Smooth edge, shadow distance and shadow softness are shown in screen pixels at the canvas zoom.
// After the zoom changes, by whatever path, the number a panel shows must stand for the object's
// field at the new zoom, and a number typed there must be stored through the new zoom. And every
// number typed into the adjust, colour and shadow panels shows, once Enter applied it, the value
// applied (for those three in screen pixels at the zoom of the fitted page).
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QTest>

#include <functional>

#include "editor/pageview.h"
#include "mainwindow/mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "panels/effectmapping.h"
#include "support/flatphoto.h"
#include "support/usermouse.h"

using namespace mwtest;

namespace {

class EffectZoom : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenDesign(false);
        CAlbumObj* album = dlg->m_view.m_pAlbum;
        // In a canvas 590 pixels wide (window 1118 x 700) the first page fits at 590 / 5000 = 0.118,
        // the second at 590 / 2500 = 0.236.
        first = album->AddPage(QStringLiteral("一"), 5000, 3000);
        second = album->AddPage(QStringLiteral("二"), 2500, 1500);
        photo = FlatPhoto({1000, 800, 2000, 1200}, {50, 30}, qRgba(180, 60, 60, 255));
        first->m_listObjects.append(photo);
        dlg->m_view.m_pPage = first;
        dlg->RebuildPageList();
        dlg->resize(1118, 700);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        ASSERT_EQ(dlg->m_view.width(), 590);
        dlg->RunCommand(32841, true); // fitted, as a design is shown when it opens
    }

    CPageView& view() { return dlg->m_view; }

    /// Chooses a command of the canvas menu, opened by a right click on the photo (which selects it
    /// when it is not selected yet).
    void CanvasMenu(int command)
    {
        ASSERT_TRUE(usermouse::ChooseFromContextMenu(&view(), PhotoCentre(), QString::number(command)));
    }

    QPoint PhotoCentre()
    {
        CRect r =
            CRect::FromSize(view().m_pPage->m_ptOrigin.x() + photo->m_xoffset,
                            view().m_pPage->m_ptOrigin.y() + photo->m_yoffset, photo->m_wi, photo->m_hei);
        view().PageToClient(r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    /// Selects the photo as a user does: a click on an empty spot of the page, then on the photo.
    void ClickPhoto()
    {
        usermouse::Click(&view(), QPoint(2, 2));
        usermouse::Click(&view(), PhotoCentre());
        QCoreApplication::processEvents(); // the idle update enables the tabs
        ASSERT_EQ(view().m_pPage->m_listSelected.size(), 1);
    }

    /// Shows a panel by its tab, clicks into one of its edits, types a number and presses Enter.
    void Type(int tab, CPageBase& panel, int editId, int value)
    {
        usermouse::Click(item(tab));
        auto* edit = qobject_cast<QLineEdit*>(panel.GetDlgItem(editId));
        ASSERT_NE(edit, nullptr);
        usermouse::Click(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void TypeSmoothEdge(int value) { Type(1045, dlg->m_dlgAdjust, 1077, value); }
    void TypeDistance(int value) { Type(1047, dlg->m_dlgShadow, 1144, value); }

    /// A slider's position and the text of its edit, which must agree.
    static int Shown(CPageBase& panel, int sliderId, int editId)
    {
        const int slider = qobject_cast<QSlider*>(panel.GetDlgItem(sliderId))->value();
        EXPECT_EQ(qobject_cast<QLineEdit*>(panel.GetDlgItem(editId))->text(), QString::number(slider));
        return slider;
    }
    int SmoothEdgeShown() { return Shown(dlg->m_dlgAdjust, 1047, 1077); }
    int DistanceShown() { return Shown(dlg->m_dlgShadow, 1035, 1144); }
    int SoftnessShown() { return Shown(dlg->m_dlgShadow, 1036, 1077); }

    CPageBase& PanelOfTab(int tab)
    {
        if (tab == 1046)
            return dlg->m_dlgColor;
        if (tab == 1047)
            return dlg->m_dlgShadow;
        return dlg->m_dlgAdjust;
    }

    CPageObj* first = nullptr;
    CPageObj* second = nullptr;
    CDrawPhotoObj* photo = nullptr;
};

} // namespace

TEST_F(EffectZoom, TheWorkedNumbersAfterAZoomIn)
{
    photo->m_smoothedge = 135;
    photo->m_shadow_offset = 169;
    CanvasMenu(32841); // 适合屏幕
    ASSERT_EQ(view().m_fZoom, 0.118f);
    ClickPhoto();
    EXPECT_EQ(SmoothEdgeShown(), 46);
    EXPECT_EQ(DistanceShown(), 19);

    CanvasMenu(32839); // 放大工具
    ASSERT_EQ(view().m_fZoom, 0.118f * 1.5f);
    // The same fields, shown at the new zoom.
    EXPECT_EQ(SmoothEdgeShown(), 71);
    EXPECT_EQ(DistanceShown(), 29);

    // Changing other values leaves them as they were.
    Type(1045, dlg->m_dlgAdjust, 1078, 80); // opacity
    Type(1047, dlg->m_dlgShadow, 1078, 60); // shadow opacity
    EXPECT_EQ(photo->m_alpha, 80);
    EXPECT_EQ(photo->m_shadow_alpha, 60);
    EXPECT_EQ(photo->m_smoothedge, 135);
    EXPECT_EQ(photo->m_shadow_offset, 169);

    // Numbers typed now are taken at this zoom, also the ones shown before the zoom.
    TypeSmoothEdge(80);
    EXPECT_EQ(photo->m_smoothedge, 141);
    TypeSmoothEdge(46);
    EXPECT_EQ(photo->m_smoothedge, 79);
    TypeDistance(60);
    EXPECT_EQ(photo->m_shadow_offset, 338);
    TypeDistance(19);
    EXPECT_EQ(photo->m_shadow_offset, 107);

    ClickPhoto();
    EXPECT_EQ(SmoothEdgeShown(), 40);
    EXPECT_EQ(DistanceShown(), 18);
    EXPECT_EQ(photo->m_smoothedge, 79);
    EXPECT_EQ(photo->m_shadow_offset, 107);
}

TEST_F(EffectZoom, EveryPathThatChangesTheZoom)
{
    const struct {
        const char* name;
        std::function<void()> before; // sets the view the photo is selected in
        std::function<void()> change; // changes the zoom
    } paths[] = {
        {"zoom in", [&] { CanvasMenu(32841); }, [&] { CanvasMenu(32839); }},
        {"zoom out", [&] { CanvasMenu(32841); }, [&] { CanvasMenu(32840); }},
        {"fit",
         [&] {
             CanvasMenu(32841);
             CanvasMenu(32839);
         },
         [&] { CanvasMenu(32841); }},
        {"window resized", [&] { CanvasMenu(32841); },
         [&] {
             dlg->resize(1500, 900);
             QCoreApplication::processEvents();
         }},
        {"page switch", [&] { CanvasMenu(32841); },
         [&] {
             auto* list = item<QListWidget>(1000);
             usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
             QCoreApplication::processEvents();
             ASSERT_EQ(view().m_pPage, second);
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        dlg->resize(1118, 700);
        QCoreApplication::processEvents();
        if (view().m_pPage != first) {
            auto* list = item<QListWidget>(1000);
            usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
            QCoreApplication::processEvents();
            ASSERT_EQ(view().m_pPage, first);
        }
        photo->m_smoothedge = 135;
        photo->m_shadow_offset = 169;
        photo->m_shadow_smooth = 90;
        path.before();
        ClickPhoto();
        const float oldZoom = view().m_fZoom;
        const int edgeBefore = SmoothEdgeShown();
        const int distanceBefore = DistanceShown();

        path.change();
        const float zoom = view().m_fZoom;
        ASSERT_NE(zoom, oldZoom);
        EXPECT_EQ(SmoothEdgeShown(), effectmap::LoadSmoothEdge(135, zoom));
        EXPECT_EQ(DistanceShown(), effectmap::LoadShadowDistance(169, zoom));
        EXPECT_EQ(SoftnessShown(), effectmap::LoadShadowSoftness(90, zoom));

        if (view().m_pPage != first)
            continue; // the photo is on the other page
        // Typing the numbers shown before stores them at the zoom of now.
        TypeSmoothEdge(edgeBefore);
        EXPECT_EQ(photo->m_smoothedge, effectmap::StoreSmoothEdge(edgeBefore, zoom));
        TypeDistance(distanceBefore);
        EXPECT_EQ(photo->m_shadow_offset, effectmap::StoreShadowDistance(distanceBefore, zoom));
    }
}

TEST_F(EffectZoom, ASelectionWithoutAZoomChangeStillStoresTheExactFields)
{
    // Values the panels show rounded; no zoom change between loading and storing.
    photo->m_smoothedge = 137;
    photo->m_shadow_offset = 171;
    photo->m_shadow_smooth = 91;
    CanvasMenu(32841);
    ClickPhoto();
    Type(1045, dlg->m_dlgAdjust, 1079, 25); // soft glow
    Type(1047, dlg->m_dlgShadow, 1078, 40); // shadow opacity
    EXPECT_EQ(photo->m_softglow, 25);
    EXPECT_EQ(photo->m_shadow_alpha, 40);
    EXPECT_EQ(photo->m_smoothedge, 137);
    EXPECT_EQ(photo->m_shadow_offset, 171);
    EXPECT_EQ(photo->m_shadow_smooth, 91);

    // A value the user set is kept exactly too, at another zoom and back.
    TypeSmoothEdge(60);
    const int stored = photo->m_smoothedge;
    EXPECT_EQ(stored, effectmap::StoreSmoothEdge(60, view().m_fZoom));
    CanvasMenu(32839);
    EXPECT_EQ(SmoothEdgeShown(), effectmap::LoadSmoothEdge(stored, view().m_fZoom));
    Type(1045, dlg->m_dlgAdjust, 1079, 30);
    EXPECT_EQ(photo->m_smoothedge, stored);
    CanvasMenu(32841);
    Type(1045, dlg->m_dlgAdjust, 1079, 35);
    EXPECT_EQ(photo->m_smoothedge, stored);
}

TEST_F(EffectZoom, CroppingChangesTheZoomBothWays)
{
    photo->m_smoothedge = 135;
    photo->m_shadow_offset = 169;
    ClickPhoto();
    ASSERT_EQ(view().m_fZoom, 0.118f);
    usermouse::Click(item(1100)); // 裁剪照片
    QCoreApplication::processEvents();
    ASSERT_EQ(theApp.m_bCropMode, 1);

    CanvasMenu(32841); // 适合屏幕 fits the photo being cropped
    const float cropZoom = view().m_fZoom;
    ASSERT_NE(cropZoom, 0.118f);
    // As a load shows them: the edit the number, the slider held inside its range.
    const int edge = effectmap::LoadSmoothEdge(135, cropZoom);
    const int distance = effectmap::LoadShadowDistance(169, cropZoom);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg->m_dlgAdjust.GetDlgItem(1077))->text(), QString::number(edge));
    EXPECT_EQ(qobject_cast<QSlider*>(dlg->m_dlgAdjust.GetDlgItem(1047))->value(), std::min(edge, 100));
    EXPECT_EQ(DistanceShown(), distance);

    usermouse::Click(item(1100)); // 完成裁剪 brings the fitted page back
    QCoreApplication::processEvents();
    ASSERT_EQ(theApp.m_bCropMode, 0);
    ASSERT_EQ(view().m_fZoom, 0.118f);
    EXPECT_EQ(SmoothEdgeShown(), 46);
    EXPECT_EQ(DistanceShown(), 19);
    // Still the fields they were loaded from.
    TypeSmoothEdge(46);
    TypeDistance(19);
    EXPECT_EQ(photo->m_smoothedge, 135);
    EXPECT_EQ(photo->m_shadow_offset, 169);
}

TEST_F(EffectZoom, EnterShowsTheValueItApplied)
{
    // Numbers outside the sliders' ranges, above and below. The zoom of the fitted page is 0.118:
    // smooth edge and softness 100 are 32 steps, stored as (int)(32 / 0.118f) = 271; distance 100
    // is stored as (int)(100 / 0.118f) = 847.
    const struct Row {
        int tab;
        int edit;
        int slider;
        int typed;
        int shown;
        int CDrawObj::*field; // or, for gamma, null
        double stored;
    } rows[] = {
        {1045, 1078, 1048, 250, 100, &CDrawObj::m_alpha, 100},
        {1045, 1078, 1048, -5, 0, &CDrawObj::m_alpha, 0},
        {1045, 1076, 1046, 150, 100, &CDrawObj::m_blur_sharp, 32},
        {1045, 1076, 1046, -150, -100, &CDrawObj::m_blur_sharp, -100},
        {1045, 1080, 1042, 999, 180, &CDrawObj::m_rotate, 180},
        {1045, 1080, 1042, -999, -180, &CDrawObj::m_rotate, 180},
        {1045, 1077, 1047, 250, 100, &CDrawObj::m_smoothedge, 271},
        {1045, 1077, 1047, -20, 0, &CDrawObj::m_smoothedge, 0},
        {1045, 1079, 1049, 250, 100, &CDrawObj::m_softglow, 100},
        {1045, 1079, 1049, -1, 0, &CDrawObj::m_softglow, 0},
        {1046, 1129, 1040, 300, 128, &CDrawObj::m_b, 128},
        {1046, 1129, 1040, -300, -128, &CDrawObj::m_b, -128},
        {1046, 1124, 1052, 300, 100, &CDrawObj::m_brightness, 200},
        {1046, 1124, 1052, -300, -100, &CDrawObj::m_brightness, 0},
        {1046, 1125, 1053, 101, 100, &CDrawObj::m_contrast, 200},
        {1046, 1125, 1053, -101, -100, &CDrawObj::m_contrast, 0},
        {1046, 1128, 1039, 129, 128, &CDrawObj::m_g, 128},
        {1046, 1128, 1039, -129, -128, &CDrawObj::m_g, -128},
        {1046, 1126, 1054, 300, 100, nullptr, 2.0},
        {1046, 1126, 1054, -300, -100, nullptr, 0.0},
        {1046, 1127, 1038, 99999, 128, &CDrawObj::m_r, 128},
        {1046, 1127, 1038, -99999, -128, &CDrawObj::m_r, -128},
        {1047, 1078, 1048, 250, 100, &CDrawObj::m_shadow_alpha, 100},
        {1047, 1078, 1048, -5, 0, &CDrawObj::m_shadow_alpha, 0},
        {1047, 1144, 1035, 250, 100, &CDrawObj::m_shadow_offset, 847},
        {1047, 1144, 1035, -5, 0, &CDrawObj::m_shadow_offset, 0},
        {1047, 1077, 1036, 250, 100, &CDrawObj::m_shadow_smooth, 271},
        {1047, 1077, 1036, -5, 0, &CDrawObj::m_shadow_smooth, 0},
    };
    auto text = [](CPageBase& panel, int edit) {
        return qobject_cast<QLineEdit*>(panel.GetDlgItem(edit))->text();
    };
    CanvasMenu(32841);
    ASSERT_EQ(view().m_fZoom, 0.118f);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "edit " << r.edit << " of tab " << r.tab << " typed " << r.typed);
        ClickPhoto();
        CPageBase& panel = PanelOfTab(r.tab);
        Type(r.tab, panel, r.edit, r.typed);
        EXPECT_EQ(text(panel, r.edit), QString::number(r.shown));
        EXPECT_EQ(qobject_cast<QSlider*>(panel.GetDlgItem(r.slider))->value(), r.shown);
        if (r.field)
            EXPECT_EQ(photo->*r.field, static_cast<int>(r.stored));
        else
            EXPECT_DOUBLE_EQ(photo->m_gamma, r.stored);
    }

    // Loaded numbers that the sliders hold only at their ends: opacity 150, and a distance of
    // 1000 units, 118 pixels at this zoom.
    photo->m_alpha = 150;
    photo->m_shadow_offset = 1000;
    ClickPhoto();
    EXPECT_EQ(text(dlg->m_dlgAdjust, 1078), QStringLiteral("150"));
    EXPECT_EQ(text(dlg->m_dlgShadow, 1144), QStringLiteral("118"));
    // Enter in another edit applies the loaded distance as it was, still shown as it was.
    Type(1047, dlg->m_dlgShadow, 1078, 40);
    EXPECT_EQ(photo->m_shadow_alpha, 40);
    EXPECT_EQ(photo->m_shadow_offset, 1000);
    EXPECT_EQ(text(dlg->m_dlgShadow, 1144), QStringLiteral("118"));
    // A typed number that the slider brings to the same end is the user's, not the loaded field.
    Type(1047, dlg->m_dlgShadow, 1144, 500);
    EXPECT_EQ(text(dlg->m_dlgShadow, 1144), QStringLiteral("100"));
    EXPECT_EQ(photo->m_shadow_offset, 847);
    Type(1045, dlg->m_dlgAdjust, 1078, 250);
    EXPECT_EQ(text(dlg->m_dlgAdjust, 1078), QStringLiteral("100"));
    EXPECT_EQ(photo->m_alpha, 100);
}
