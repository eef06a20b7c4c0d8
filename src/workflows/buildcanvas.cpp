#include "workflows/buildcanvas.h"

namespace {
// A canvas that was never shown has no size; pages then fit into what a window usually offers.
constexpr QSize kUsualClient(1000, 700);
} // namespace

CBuildCanvas::CBuildCanvas(QSize client) : m_client(client.isEmpty() ? kUsualClient : client) {}

CRect CBuildCanvas::GetClientRect() const
{
    return CRect(0, 0, m_client.width(), m_client.height());
}
