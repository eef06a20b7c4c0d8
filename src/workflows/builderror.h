#pragma once
// Why a design build stopped: the message the user is shown, with its caption and icon. The build
// stages raise it; the build ends with it and nothing of the open design has changed.

#include <QString>

#include <stdexcept>

#include "platform/prompts.h"

class CBuildError : public std::runtime_error {
public:
    explicit CBuildError(const QString& text, const QString& caption = QStringLiteral("错误!"),
                         prompts::Icon icon = prompts::Error)
        : std::runtime_error(text.toStdString()), m_text(text), m_caption(caption), m_icon(icon)
    {
    }

    const QString& text() const { return m_text; }
    const QString& caption() const { return m_caption; }
    prompts::Icon icon() const { return m_icon; }

private:
    QString m_text;
    QString m_caption;
    prompts::Icon m_icon;
};
