#include <QAbstractButton>

#include "editor/pageview.h"
#include "mainwindowfixture.h"
#include "objects/drawphotoobj.h"

using namespace mwtest;

namespace {

class CropCommand : public MainWindowTest {
protected:
    QAbstractButton* button() { return item<QAbstractButton>(1100); }
    void click(bool checked)
    {
        button()->setChecked(checked);
        dlg->OnCrop();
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
    EXPECT_EQ(crop.m_rcPhoto, (CSizedRect{400, 300, -50, 10}));
    EXPECT_TRUE(crop.m_imgSource.IsValid());
    EXPECT_EQ(dlg->m_view.m_pCropObj, &dlg->m_view.m_cropObj);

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
    click(true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("无法执行指定操作!"));
    EXPECT_FALSE(button()->isChecked());

    OpenDesign();
    Select({MakeOther()});
    click(true);
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("请选择照片!"));
    EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Information!"));
    EXPECT_FALSE(button()->isChecked());
    EXPECT_EQ(theApp.m_bCropMode, 0);
}
