// The page dialog: what it shows by page type and init mode, and how it takes numbers back.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "document/pageobj.h"
#include "support/fakecanvas.h"
#include "support/testsupport.h"
#include "workflows/dlgnewcover.h"

namespace {

// Returns the line edit with that control id; qobject_cast gives null when the control is absent
// or is not a QLineEdit.
QLineEdit* edit(CDlgNewCover& d, int id)
{
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}

// Control 1 is the OK button, whose caption depends on the init mode: "新建" in mode 1 and "保存" in
// mode 0, as the tests below check.
QString okCaption(CDlgNewCover& d)
{
    return qobject_cast<QPushButton*>(d.GetDlgItem(1))->text();
}

} // namespace

TEST(DlgNewCover, TemplateAndStartingValues)
{
    CDlgNewCover d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("增加内页"));
    EXPECT_EQ(d.size(), QSize(492, 378)); // 246 x 189 dialog units
    EXPECT_EQ(d.m_strPageType, QStringLiteral("albumpage"));
    EXPECT_EQ(d.m_fWidth, 0.0f);
    EXPECT_EQ(d.m_fSpine, 0.0f);
    // m_bShowCenterLine is an int flag, so it is compared with 1 rather than true.
    EXPECT_EQ(d.m_bShowCenterLine, 1);
    EXPECT_EQ(qobject_cast<QPushButton*>(d.GetDlgItem(2))->text(), QStringLiteral("取消"));
    // The group box's caption is read through its "title" property rather than through a typed
    // cast.
    EXPECT_EQ(d.GetDlgItem(1362)->property("title").toString(), QStringLiteral("出血线距离（厘米）"));
}

// Each page type decides whether the centre-line box 1296 and the three spine controls 1365 to
// 1367 are shown: albumpage shows only the centre line, albumcover only the spine, and normal
// shows both.
TEST(DlgNewCover, VisibilityByPageType)
{
    const struct {
        const char* type;
        bool centreLine;
        bool spine;
    } cases[] = {
        {"albumpage", true, false},
        {"albumcover", false, true},
        {"normal", true, true},
    };
    // A fresh dialog is made for each case because visibility is settled when show() runs the
    // initialisation; SCOPED_TRACE names the failing type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CDlgNewCover d;
        d.m_strPageType = QString::fromLatin1(c.type);
        d.show(); // initialises as the modal run would, without a modal loop
        EXPECT_EQ(d.GetDlgItem(1296)->isVisible(), c.centreLine);
        // The id is streamed so that a failure names which spine control differs.
        for (int id : {1365, 1366, 1367})
            EXPECT_EQ(d.GetDlgItem(id)->isVisible(), c.spine) << id;
    }
}

TEST(DlgNewCover, InitModeOneTakesTheCurrentPage)
{
    FakeCanvas canvas;
    CPageObj page;
    page.m_wi = 2100;
    page.m_hei = 2970;
    page.m_cutline_l = page.m_cutline_t = page.m_cutline_r = 30;
    page.m_cutline_b = 5;
    // The page is declared before the dialog, so it outlives the dialog's initialisation, which
    // reads it through the canvas.
    canvas.m_pPage = &page;
    CDlgNewCover d;
    d.m_nInitMode = 1;
    // The name is not taken from the page, so the caller's value "kept" stays in field 1032.
    d.m_strPageName = QStringLiteral("kept");
    d.show(); // initialises as the modal run would, without a modal loop
    EXPECT_FLOAT_EQ(d.m_fWidth, 21.0f);
    EXPECT_FLOAT_EQ(d.m_fHeight, 29.7f);
    EXPECT_EQ(edit(d, 1033)->text(), QStringLiteral("21"));
    EXPECT_EQ(edit(d, 1034)->text(), QStringLiteral("29.7"));
    EXPECT_EQ(edit(d, 1363)->text(), QStringLiteral("0.3"));
    EXPECT_EQ(edit(d, 1218)->text(), QStringLiteral("0.3"));
    EXPECT_EQ(edit(d, 1217)->text(), QStringLiteral("0.3"));
    EXPECT_EQ(edit(d, 1219)->text(), QStringLiteral("0.05"));
    // The spine is not read from the page either, so it shows 0.
    EXPECT_EQ(edit(d, 1366)->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(d, 1032)->text(), QStringLiteral("kept"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(d.GetDlgItem(1296))->isChecked());
    EXPECT_EQ(okCaption(d), QStringLiteral("新建"));
}

// Mode 0 only displays the members: 62 is formatted as "62" and 1.5 as "1.5", and a zero flag
// leaves the centre-line box unchecked.
TEST(DlgNewCover, InitModeZeroShowsTheCallersValues)
{
    CDlgNewCover d;
    d.m_nInitMode = 0;
    d.m_strPageType = QStringLiteral("albumcover");
    d.m_strPageName = QStringLiteral("封面");
    d.m_fWidth = 62.0f;
    d.m_fHeight = 24.0f;
    d.m_fSpine = 1.5f;
    d.m_bShowCenterLine = 0;
    d.show(); // initialises as the modal run would, without a modal loop
    EXPECT_EQ(okCaption(d), QStringLiteral("保存"));
    EXPECT_EQ(edit(d, 1032)->text(), QStringLiteral("封面"));
    EXPECT_EQ(edit(d, 1033)->text(), QStringLiteral("62"));
    EXPECT_EQ(edit(d, 1366)->text(), QStringLiteral("1.5"));
    EXPECT_FALSE(qobject_cast<QCheckBox*>(d.GetDlgItem(1296))->isChecked());
}

TEST(DlgNewCover, OkTakesTheValuesBack)
{
    // ScriptedPrompts records message boxes instead of showing them, so an empty list means
    // nothing was refused.
    ScriptedPrompts prompts;
    CDlgNewCover d;
    d.m_fWidth = 10.0f;
    d.m_fHeight = 10.0f;
    d.show(); // initialises as the modal run would, without a modal loop
    edit(d, 1032)->setText(QStringLiteral("内页"));
    // Surrounding spaces are trimmed, an exponent is read ("2e1" gives 20) and a leading dot is
    // accepted ("." then 25 gives 0.25).
    edit(d, 1033)->setText(QStringLiteral(" 30.5 "));
    edit(d, 1034)->setText(QStringLiteral("2e1"));
    edit(d, 1363)->setText(QStringLiteral("0"));
    edit(d, 1218)->setText(QStringLiteral(".25"));
    // Negative bleeds are stored as typed; only the width and height must be greater than zero.
    edit(d, 1217)->setText(QStringLiteral("-1"));
    edit(d, 1219)->setText(QStringLiteral("0.3"));
    edit(d, 1366)->setText(QStringLiteral("0"));
    qobject_cast<QCheckBox*>(d.GetDlgItem(1296))->setChecked(false);
    qobject_cast<QPushButton*>(d.GetDlgItem(1))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(d.m_strPageName, QStringLiteral("内页"));
    EXPECT_FLOAT_EQ(d.m_fWidth, 30.5f);
    EXPECT_FLOAT_EQ(d.m_fHeight, 20.0f);
    EXPECT_FLOAT_EQ(d.m_fBleedLeft, 0.0f);
    EXPECT_FLOAT_EQ(d.m_fBleedTop, 0.25f);
    EXPECT_FLOAT_EQ(d.m_fBleedRight, -1.0f);
    EXPECT_FLOAT_EQ(d.m_fBleedBottom, 0.3f);
    EXPECT_EQ(d.m_bShowCenterLine, 0);
}

// One bad text goes into one field per case. A non-number in any float field gives the number
// message with the product tag and a warning icon; a zero or negative width or height gives the
// size message with "Information!" as caption and an information icon.
TEST(DlgNewCover, RefusalsKeepTheDialogOpen)
{
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {1033, "abc", "请输入一个数字。"},         {1034, "", "请输入一个数字。"},
        {1363, "1,5", "请输入一个数字。"},         {1366, "x", "请输入一个数字。"},
        {1033, "0", "页面的宽度和高度必须大于0!"}, {1034, "-3", "页面的宽度和高度必须大于0!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " '" << c.text << "'");
        ScriptedPrompts prompts;
        CDlgNewCover d;
        // Valid sizes are set first so that only the case's field can cause the refusal.
        d.m_fWidth = 20.0f;
        d.m_fHeight = 10.0f;
        d.show(); // initialises as the modal run would, without a modal loop
        edit(d, c.id)->setText(QString::fromUtf8(c.text));
        qobject_cast<QPushButton*>(d.GetDlgItem(1))->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(c.message));
        if (prompts.messages[0].text == QStringLiteral("请输入一个数字。")) {
            // The wizard's size pages refuse letters with the same message, caption and icon.
            EXPECT_EQ(prompts.messages[0].caption, theApp.m_strProductTag);
            EXPECT_EQ(prompts.messages[0].icon, prompts::Warning);
        } else {
            EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
            EXPECT_EQ(prompts.messages[0].icon, prompts::Information);
        }
        // The refusal leaves the dialog open, so it is closed before the next case.
        d.reject();
    }
}

// UpdateData(true) stops at the first bad field in exchange order. The name and the height (12)
// are stored, width "bad" is then refused and keeps 20, and bleed 1363 is never read, so only one
// message appears.
TEST(DlgNewCover, FieldsBeforeABadOneAreTakenInExchangeOrder)
{
    ScriptedPrompts prompts;
    CDlgNewCover d;
    d.m_fWidth = 20.0f;
    d.m_fHeight = 10.0f;
    d.show(); // initialises as the modal run would, without a modal loop
    edit(d, 1032)->setText(QStringLiteral("n"));
    edit(d, 1034)->setText(QStringLiteral("12"));
    edit(d, 1033)->setText(QStringLiteral("bad"));
    edit(d, 1363)->setText(QStringLiteral("also bad"));
    EXPECT_FALSE(d.UpdateData(true));
    EXPECT_EQ(d.m_strPageName, QStringLiteral("n"));
    EXPECT_FLOAT_EQ(d.m_fHeight, 12.0f); // height comes before width
    EXPECT_FLOAT_EQ(d.m_fWidth, 20.0f);
    EXPECT_EQ(prompts.messages.size(), 1); // one refusal per attempt
}

// ParseFloat accepts surrounding whitespace, a sign, a leading or trailing dot and an exponent. It
// refuses empty text, commas, units, inf, nan, hex, inner spaces, a lone dot and values beyond
// float range such as 1e39.
TEST(DlgNewCover, NumberParsing)
{
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"21", true, 21.0f}, {" 29.7\t", true, 29.7f}, {"+0.3", true, 0.3f}, {".5", true, 0.5f},
        {"5.", true, 5.0f},  {"1e2", true, 100.0f},    {"-2", true, -2.0f},  {"", false, 0},
        {"  ", false, 0},    {"abc", false, 0},        {"1,5", false, 0},    {"1.5cm", false, 0},
        {"inf", false, 0},   {"nan", false, 0},        {"1e39", false, 0},   {"0x10", false, 0},
        {"1 2", false, 0},   {".", false, 0},
    };
    for (const auto& c : cases) {
        // The value is checked only when parsing succeeds.
        float v = -99.0f;
        EXPECT_EQ(CDlgNewCover::ParseFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.text;
        }
    }
    // FormatFloat keeps six significant digits and drops trailing zeros, so 1234567 turns into
    // exponent form.
    EXPECT_EQ(CDlgNewCover::FormatFloat(21.0f), QStringLiteral("21"));
    EXPECT_EQ(CDlgNewCover::FormatFloat(29.7f), QStringLiteral("29.7"));
    EXPECT_EQ(CDlgNewCover::FormatFloat(0.3f), QStringLiteral("0.3"));
    EXPECT_EQ(CDlgNewCover::FormatFloat(1234567.0f), QStringLiteral("1.23457e+06"));
}
