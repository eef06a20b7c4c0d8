#pragma once
// The arrow indicator the main window places left of the tab of the side panel being shown: a
// pale yellow triangle pointing right, filling the control, on the grey of the page surround.

#include <QWidget>

class CViewShowArrow : public QWidget {
    Q_OBJECT
public:
    explicit CViewShowArrow(QWidget* parent = nullptr);

    /// Paints the arrow filling `client` (client pixels).
    static void Paint(QPainter& painter, const QRect& client);

protected:
    void paintEvent(QPaintEvent* event) override;
};
