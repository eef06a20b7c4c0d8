#pragma once
// The real dialogs behind the prompts layer: message boxes, file and folder dialogs, colour dialog.

#include "platform/prompts.h"

class WidgetPrompts : public prompts::Answerer {
public:
    int messageBox(QWidget* parent, const prompts::Message& message) override;
    QStringList file(QWidget* parent, const prompts::FileRequest& request) override;
    QColor color(QWidget* parent, const QColor& initial) override;
    bool print(QWidget* parent, QPrinter& printer, bool properties) override;
};
