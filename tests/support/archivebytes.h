#pragma once
// Writing to and reading from archives held in memory, for tests.

#include <QBuffer>
#include <QByteArray>

#include <memory>

#include "platform/archive.h"

/// Runs `body` on a storing archive and returns the bytes it wrote.
template <class Body> QByteArray StoreBytes(Body body)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        Archive ar(&buf, Archive::Store);
        body(ar);
    }
    return buf.data();
}

/// A loading archive over bytes; keep it alive while reading.
class LoadArchive {
public:
    explicit LoadArchive(const QByteArray& bytes)
    {
        m_buf.setData(bytes);
        m_buf.open(QIODevice::ReadOnly);
        m_ar = std::make_unique<Archive>(&m_buf, Archive::Load);
    }
    Archive& ar() { return *m_ar; }
    operator Archive&() { return *m_ar; }
    qint64 pos() const { return m_buf.pos(); }

private:
    QBuffer m_buf;
    std::unique_ptr<Archive> m_ar;
};

/// Runs `body` on a loading archive over `bytes`.
template <class Body> void LoadBytes(const QByteArray& bytes, Body body)
{
    LoadArchive la(bytes);
    body(la.ar());
}
