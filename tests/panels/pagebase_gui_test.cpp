// The panel base: built from its template, and a child that keeps Enter (and, unless its holder
// lets it through, Esc) to itself.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "panels/pagebase.h"

TEST(PageBase, BuiltFromItsTemplate)
{
    CPageBase page(221);
    EXPECT_EQ(page.TemplateId(), 221);
    auto* label = qobject_cast<QLabel*>(page.GetDlgItem(1174));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), &page);
    EXPECT_EQ(label->text(), QStringLiteral("Quillary building 20170612"));
    EXPECT_FALSE(page.isWindow() && page.parentWidget());

    CPageBase empty(9999); // no template: the page starts empty
    EXPECT_EQ(empty.GetDlgItem(1174), nullptr);
    EXPECT_TRUE(empty.findChildren<QWidget*>().isEmpty());
}

// The page is made from an id with no template, so it serves only as an empty container inside the
// dialog, and the default OK button accepts the dialog when Enter reaches it.
TEST(PageBase, EnterAndEscEndInThePage)
{
    QDialog holder;
    auto* ok = new QPushButton(QStringLiteral("OK"), &holder);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &holder, &QDialog::accept);
    auto* page = new CPageBase(9999, &holder);
    auto* inPage = new QLineEdit(page);
    auto* outside = new QLineEdit(&holder);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));

    // Return, Enter and Esc are each pressed in an edit inside the page; the dialog must neither
    // accept nor close.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(inPage, key);
        // QDialog::Rejected is 0, so a result of 0 alone cannot tell a rejection from no reaction;
        // the dialog still being visible shows that Esc did not reject it.
        EXPECT_TRUE(holder.isVisible()) << key;
        EXPECT_EQ(holder.result(), 0) << key;
    }
    // The same key outside a page reaches the dialog.
    QTest::keyClick(outside, Qt::Key_Return);
    EXPECT_EQ(holder.result(), QDialog::Accepted);
}

TEST(PageBase, EscReachesAHolderThatLetsItThrough)
{
    QDialog holder;
    auto* ok = new QPushButton(QStringLiteral("OK"), &holder);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &holder, &QDialog::accept);
    auto* page = new CPageBase(9999, &holder);
    // With this set, the page still keeps Enter to itself but passes Esc on to the dialog.
    page->SetEscapeToHolder(true);
    auto* inPage = new QLineEdit(page);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(inPage, key);
        EXPECT_TRUE(holder.isVisible()) << key;
        EXPECT_EQ(holder.result(), 0) << key;
    }
    QTest::keyClick(inPage, Qt::Key_Escape);
    // Esc now runs QDialog's rejection, which hides the dialog.
    EXPECT_FALSE(holder.isVisible());
    EXPECT_EQ(holder.result(), QDialog::Rejected);
}
