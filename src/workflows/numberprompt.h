#pragma once
// The one refusal of a typed text that is not a number, shown alike by every dialog and wizard page
// that reads numbers from its edits.

#include <QString>

class QWidget;

namespace numberprompt {

/// "请输入一个数字。"
QString Text();
/// Shows Text() over `parent`: the product tag as caption, the warning icon, an OK button.
void Show(QWidget* parent);

} // namespace numberprompt
