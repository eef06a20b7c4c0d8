#pragma once
// The node tree behind XmlDoc and the text rules it is written with; private to the XML layer.

#include <QString>

#include <memory>
#include <vector>

#include "platform/xmldoc.h"

// One node of the tree. Every piece of source text is kept (raw text with its entities, tag
// whitespace, quote characters, comments...) so that an unedited document is written back exactly.
struct XmlDoc::Node {
    enum Kind : unsigned char {
        Document,
        Element,
        Text,   // character data as written in the source, entities not decoded
        CData,  // the whole section including its markers
        Markup, // comment, processing instruction, declaration, doctype or a stray fragment
    };
    struct Attr {
        QString lead; // whitespace before the name
        QString name;
        QString mid; // between the name and the value: '=' and any whitespace around it
        QChar quote; // '\0' for an unquoted value
        QString raw; // value as written, entities not decoded
        bool hasValue = true;
    };

    explicit Node(Kind k) : kind(k) {}
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Kind kind;
    bool selfClosing = false; // element written as <name/>
    Node* parent = nullptr;
    int index = 0; // position in parent->children
    std::vector<std::unique_ptr<Node>> children;
    QString text; // Text, CData, Markup: the source text; Element: the tag name

    // Element only.
    std::vector<Attr> attrs;
    QString tail;        // whitespace between the last attribute and '>' or "/>"
    QString rawStartTag; // the start tag as written when it held something the parts do not keep
    QString endTag;      // the end tag as written; empty when self-closing or never closed

    bool isElement() const { return kind == Element; }

    /// Inserts `node` as child number `pos` and returns it.
    Node* insert(size_t pos, std::unique_ptr<Node> node);
    /// Removes `count` children starting at child number `pos`.
    void erase(size_t pos, size_t count);
    /// A deep copy of this node and everything below it, without a parent.
    std::unique_ptr<Node> clone() const;
    /// Appends the start tag of an element as it is written.
    void appendStartTag(QString& out) const;
    /// A text node holding `raw`, which must already be escaped.
    static std::unique_ptr<Node> makeText(const QString& raw);

private:
    void renumber(size_t from);
};

namespace xmltext {

/// Whitespace as XML counts it: space, tab, CR and LF.
bool isBlank(QChar c);
bool isAllBlank(const QString& s);
/// Decodes the five predefined entities and numeric character references; anything else that
/// starts with '&' is kept as written.
QString decodeEntities(const QString& raw);
/// Escapes '<', '&' and '>'; for an attribute value also both quote characters.
QString escape(const QString& value, bool attribute);

} // namespace xmltext
