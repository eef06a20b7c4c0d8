#pragma once
// Reads XML text into the node tree; private to the XML layer.

#include <QString>

#include "platform/xmldoc.h"

namespace xmlparser {

/// Parses `text` into children of the document node `doc`. Nothing is ever refused: what cannot be
/// read as markup is kept as text or as a stray fragment, so the tree still gives back the text
/// exactly. Returns whether the text was well formed.
bool parse(const QString& text, XmlDoc::Node* doc);

} // namespace xmlparser
