#pragma once
// Text typed the way a user types it: a click into the edit (through the window's hit testing),
// Ctrl+A over what it holds, then the text key by key.

#include <QLineEdit>
#include <QString>
#include <QTest>

#include "support/usermouse.h"

namespace userkeys {

/// Clicks into `edit`, selects its text with Ctrl+A and types `text` over it.
inline void Retype(QLineEdit* edit, const QString& text)
{
    if (!edit) {
        ADD_FAILURE() << "no edit to type into";
        return;
    }
    usermouse::Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    EXPECT_EQ(edit->text(), text) << usermouse::Describe(edit);
}

} // namespace userkeys
