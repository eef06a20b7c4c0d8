#pragma once
// Bytes of an XML file to text and back; private to the XML layer.

#include <QByteArray>
#include <QString>

#include "platform/xmldoc.h"

namespace xmlencoding {

/// Decodes the bytes of a file: after a UTF-8 or UTF-16 byte order mark in that encoding; else as
/// code page 936 when the declaration names gb2312, gbk or gb18030; else as UTF-8 when the bytes
/// are valid UTF-8; else as code page 936. Sets the encoding found and whether a UTF-8 mark led.
QString decode(const QByteArray& bytes, XmlDoc::Encoding* encoding, bool* utf8Bom);
/// Encodes `text` for a file in `encoding` (UTF-16 with its byte order mark). Returns false when a
/// character has no code in code page 936, so that nothing is silently lost.
bool encode(const QString& text, XmlDoc::Encoding encoding, bool utf8Bom, QByteArray* bytes);

} // namespace xmlencoding
