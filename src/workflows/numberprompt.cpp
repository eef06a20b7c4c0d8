/*
 * Holds the shared not-a-number refusal text and shows it as a warning, with the product tag as
 * its caption.
 */
#include "workflows/numberprompt.h"

#include "app/talvorapp.h"
#include "platform/prompts.h"

namespace numberprompt {

QString Text()
{
    return QStringLiteral("请输入一个数字。");
}

void Show(QWidget* parent)
{
    prompts::messageBox(Text(), theApp.m_strProductTag, prompts::Ok, prompts::Warning, parent);
}

} // namespace numberprompt
