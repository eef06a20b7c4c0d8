#include "editor/pageview.h"

CPageView::CPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1005"));
    setFocusPolicy(Qt::ClickFocus);
}

CPageView::~CPageView() = default;

CRect CPageView::GetClientRect() const
{
    return CRect(0, 0, width(), height());
}

void CPageView::Invalidate()
{
    update();
}
