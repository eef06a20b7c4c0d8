#pragma once
// Conversion between UTF-16 and code page 936 (GBK), the single-byte-or-double-byte text of archive
// strings without the UTF-16 marker and of legacy catalogue files.

#include <QByteArray>
#include <QString>

namespace codepage {

/// Decodes code page 936 text; every byte that does not start a valid character becomes U+FFFD.
QString fromGbk(const QByteArray& bytes);

/// Encodes to code page 936; every character that the code page lacks becomes '?'.
QByteArray toGbk(const QString& text);

} // namespace codepage
