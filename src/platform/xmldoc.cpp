/*
 * Keeps an XML document as a tree of nodes under a document node, with a cursor of three raw
 * pointers (parent, main, child) into that tree. Load decodes the file's bytes through xmlencoding
 * and passes the text to SetDoc, which parses it into a fresh tree and clears the cursor. GetDoc
 * writes the tree back with an explicit stack, and Save encodes that text only for a well-formed
 * document. Navigation moves the cursor by sibling index. Editing inserts or removes elements
 * together with their line ends. Because the cursor points into m_root's tree, anything that
 * replaces the tree must reset or remap it.
 */
#include "platform/xmldoc.h"

#include <QFile>

#include <utility>

#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/xmlencoding.h"
#include "platform/xmlnode.h"
#include "platform/xmlparser.h"

namespace {

using Node = XmlDoc::Node;

// Written after each added element, and at the start of an element that had no children, so that
// added elements each stand on their own line.
const QString kLineEnd = QStringLiteral("\r\n");

// Index path from the document node down to `n`.
std::vector<int> pathOf(const Node* n)
{
    // Collects indices from `n` up to, but not including, the document node, then reverses them.
    // Example: the second child of the first element is pushed as 1 then 0, and returned as {0,
    // 1}.
    std::vector<int> path;
    for (; n && n->parent; n = n->parent)
        path.push_back(n->index);
    return {path.rbegin(), path.rend()};
}

// The path must exist under `doc`. A path taken from a clone's source always does, because clone
// keeps each node's children, order and index.
Node* nodeAt(Node* doc, const std::vector<int>& path)
{
    Node* n = doc;
    for (int i : path)
        n = n->children[static_cast<size_t>(i)].get();
    return n;
}

} // namespace

XmlDoc::XmlDoc() : m_root(std::make_unique<Node>(Node::Document)) {}

XmlDoc::~XmlDoc() = default;

// All the copying is done by the assignment; m_root is built first only so that the object is
// whole before it.
XmlDoc::XmlDoc(const XmlDoc& other) : m_root(std::make_unique<Node>(Node::Document))
{
    *this = other;
}

XmlDoc& XmlDoc::operator=(const XmlDoc& other)
{
    if (this == &other)
        return *this;
    // The cursor pointers of `other` point into its own tree. Each one is remapped to the node at
    // the same index path in the cloned tree.
    m_root = other.m_root->clone();
    m_wellFormed = other.m_wellFormed;
    m_encoding = other.m_encoding;
    m_utf8Bom = other.m_utf8Bom;
    auto map = [&](const Node* n) { return n ? nodeAt(m_root.get(), pathOf(n)) : nullptr; };
    m_parent = map(other.m_parent);
    m_main = map(other.m_main);
    m_child = map(other.m_child);
    return *this;
}

bool XmlDoc::SetDoc(const QString& text)
{
    // A fresh tree is used even when parsing fails; whatever the parser built is kept for reading.
    m_root = std::make_unique<Node>(Node::Document);
    m_wellFormed = xmlparser::parse(text, m_root.get());
    // The old cursor pointed into the tree that was just destroyed.
    ResetPos();
    return m_wellFormed;
}

QString XmlDoc::GetDoc() const
{
    // Each stack entry is a node and the index of its next child to write. A non-element child is
    // written from its raw text. An element writes its start tag and is pushed. When all of a
    // node's children are written, an element that is not self-closing adds its end tag. The
    // document node is not an element, so it adds none.
    QString out;
    // Iterative walk: (node, next child to write).
    std::vector<std::pair<const Node*, size_t>> stack{{m_root.get(), 0}};
    while (!stack.empty()) {
        // The binding is taken again on every round because emplace_back can move the vector's
        // storage.
        auto& [node, next] = stack.back();
        if (next < node->children.size()) {
            const Node* c = node->children[next++].get();
            if (c->kind != Node::Element) {
                out.append(c->text);
                continue;
            }
            c->appendStartTag(out);
            stack.emplace_back(c, 0);
            continue;
        }
        if (node->kind == Node::Element && !node->selfClosing)
            out.append(node->endTag);
        stack.pop_back();
    }
    return out;
}

bool XmlDoc::IsEmpty() const
{
    return m_root->children.empty();
}

bool XmlDoc::Load(const QString& path, qint64 maxBytes)
{
    // Cleared first so that TooLarge reports only this call.
    m_tooLarge = false;
    QFile file;
    const bool opened = fspath::openRegular(file, path);
    // Refused before a byte is read: the size alone decides.
    m_tooLarge = opened && file.size() > maxBytes;
    if (!opened || m_tooLarge) {
        SetDoc(QString());
        // With no file read, a later Save writes UTF-8 without a byte order mark.
        m_encoding = Encoding::Utf8;
        m_utf8Bom = false;
        // The empty document stands for a file that is still there: it must never replace it.
        if (m_tooLarge)
            m_wellFormed = false;
        return false;
    }
    // decode sets m_encoding and m_utf8Bom before parsing; SetDoc leaves both as they are, so Save
    // writes the file back in the same form.
    SetDoc(xmlencoding::decode(file.readAll(), &m_encoding, &m_utf8Bom));
    return true;
}

bool XmlDoc::Save(const QString& path) const
{
    QByteArray bytes;
    // The document is turned into text only when it is well formed, because the check comes first.
    if (!m_wellFormed || !xmlencoding::encode(GetDoc(), m_encoding, m_utf8Bom, &bytes))
        return false;
    return WriteFile(path, bytes);
}

// ---------------------------------------------------------------------------------------------
// Navigation.

XmlDoc::Node* XmlDoc::level() const
{
    // A null parent means the main element walks the document node's children.
    return m_parent ? m_parent : m_root.get();
}

void XmlDoc::ResetPos()
{
    m_parent = m_main = m_child = nullptr;
}

void XmlDoc::ResetMainPos()
{
    m_main = m_child = nullptr;
}

void XmlDoc::ResetChildPos()
{
    m_child = nullptr;
}

namespace {

Node* findAfter(const Node* level, const Node* after, const QString& name)
{
    // Starts just past `after`, or at the first child when `after` is null; `after` must be a
    // child of `level`. Only element nodes match, and an empty name matches any element.
    for (size_t i = after ? static_cast<size_t>(after->index) + 1 : 0; i < level->children.size(); ++i) {
        Node* n = level->children[i].get();
        if (n->isElement() && (name.isEmpty() || n->text == name))
            return n;
    }
    return nullptr;
}

Node* previousElement(const Node* n)
{
    // Skips text and other non-element siblings, so that after a removal the cursor lands on an
    // element or on nothing.
    for (int i = n->index - 1; i >= 0; --i) {
        Node* p = n->parent->children[static_cast<size_t>(i)].get();
        if (p->isElement())
            return p;
    }
    return nullptr;
}

bool hasElementChildren(const Node* n)
{
    for (const auto& c : n->children) {
        if (c->isElement())
            return true;
    }
    return false;
}

QString dataOf(const Node* n)
{
    // Mixed content gives an empty string, as does a missing node.
    if (!n || hasElementChildren(n))
        return {};
    QString out;
    for (const auto& c : n->children) {
        if (c->kind == Node::Text)
            out += xmltext::decodeEntities(c->text);
        else if (c->kind == Node::CData)
            out += QStringView(c->text).mid(9, c->text.size() - 12); // inside <![CDATA[ ... ]]>
    }
    return out;
}

const Node::Attr* findAttr(const Node* n, const QString& name)
{
    if (!n)
        return nullptr;
    // The first attribute with the name wins when the name occurs more than once.
    for (const Node::Attr& a : n->attrs) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

QString attribOf(const Node* n, const QString& name)
{
    const Node::Attr* a = findAttr(n, name);
    // An attribute written without a value reads as empty, the same as a missing one.
    return a && a->hasValue ? xmltext::decodeEntities(a->raw) : QString();
}

bool setAttribOf(Node* n, const QString& name, const QString& value)
{
    if (!n || !XmlDoc::IsValidName(name))
        return false;
    // Forces appendStartTag to rebuild the tag from attrs, so that the change shows in GetDoc.
    n->rawStartTag.clear();
    for (Node::Attr& a : n->attrs) {
        if (a.name != name)
            continue;
        // An attribute that had no value or no quotes is given "=" and double quotes. escape
        // encodes both quote characters, so the value can never end its own quotes.
        if (!a.hasValue || a.quote.isNull()) {
            a.hasValue = true;
            a.mid = QStringLiteral("=");
            a.quote = QLatin1Char('"');
        }
        // An existing attribute keeps its spacing and quote character; only its value text
        // changes.
        a.raw = xmltext::escape(value, true);
        return true;
    }
    Node::Attr a;
    a.lead = QStringLiteral(" ");
    a.name = name;
    a.mid = QStringLiteral("=");
    a.quote = QLatin1Char('"');
    a.raw = xmltext::escape(value, true);
    n->attrs.push_back(std::move(a));
    return true;
}

// Turns an empty element <name/> into <name></name> so that it can take content.
void openElement(Node* e)
{
    // An element that already has content or an end tag is left as it is.
    if (!e->selfClosing)
        return;
    e->selfClosing = false;
    // tail is written before the closing "/>" or ">", so whatever stood before "/>" is dropped
    // along with it.
    e->tail.clear();
    e->rawStartTag.clear();
    e->endTag = QStringLiteral("</") + e->text + QLatin1Char('>');
}

// Inserts a new element into `level` after `after` (at the end when null), followed by a line end.
// A blank run that follows `after` stays with it, so that elements added one after another each end
// their own line.
Node* addElement(Node* level, Node* after, const QString& name, const QString& data)
{
    size_t pos;
    if (after) {
        // Example: the children are A, "\r\n  ", B and `after` is A. pos becomes 1, and because
        // that text is blank it becomes 2. The new element goes to 2 and CR LF to 3, giving A,
        // blank, new, CR LF, B.
        pos = static_cast<size_t>(after->index) + 1;
        if (pos < level->children.size() && level->children[pos]->kind == Node::Text &&
            xmltext::isAllBlank(level->children[pos]->text))
            ++pos;
    } else {
        // At the document level nothing is opened. An empty element is first given an end tag and
        // a leading line end, so the new element starts on a new line.
        if (level->kind == Node::Element) {
            openElement(level);
            if (level->children.empty())
                level->insert(0, Node::makeText(kLineEnd));
        }
        pos = level->children.size();
    }
    auto e = std::make_unique<Node>(Node::Element);
    e->text = name;
    // With no data the element is written "<name/>". Otherwise its content is escaped as text, so
    // quotes stay literal.
    if (data.isEmpty()) {
        e->selfClosing = true;
    } else {
        e->endTag = QStringLiteral("</") + name + QLatin1Char('>');
        e->insert(0, Node::makeText(xmltext::escape(data, false)));
    }
    Node* p = level->insert(pos, std::move(e));
    level->insert(pos + 1, Node::makeText(kLineEnd));
    return p;
}

// Removes `n` with the blank run that follows it (its line end).
void removeElement(Node* n)
{
    Node* level = n->parent;
    // Erasing renumbers the siblings after `pos`. Any cursor pointer to the removed node or its
    // descendants must be dropped by the caller.
    size_t pos = static_cast<size_t>(n->index);
    size_t count = 1;
    if (pos + 1 < level->children.size() && level->children[pos + 1]->kind == Node::Text &&
        xmltext::isAllBlank(level->children[pos + 1]->text))
        count = 2;
    level->erase(pos, count);
}

} // namespace

bool XmlDoc::FindElem(const QString& name)
{
    Node* found = findAfter(level(), m_main, name);
    if (!found)
        return false;
    m_main = found;
    // The old child belonged to the previous main element.
    m_child = nullptr;
    return true;
}

bool XmlDoc::FindChildElem(const QString& name)
{
    // Without a main position the first element of this level becomes main.
    if (!m_main && !FindElem())
        return false;
    // A null m_child starts the search at main's first child.
    Node* found = findAfter(m_main, m_child, name);
    if (!found)
        return false;
    m_child = found;
    return true;
}

bool XmlDoc::IntoElem()
{
    if (!m_main)
        return false;
    m_parent = m_main;
    // m_child may be null; main is then unset in the new level, and the next FindElem starts at
    // its first element.
    m_main = m_child;
    m_child = nullptr;
    return true;
}

bool XmlDoc::OutOfElem()
{
    if (!m_parent)
        return false;
    m_child = m_main;
    m_main = m_parent;
    // A top-level element's parent is the document node, which the cursor stores as null so that
    // level() falls back to m_root.
    m_parent = m_parent->parent == m_root.get() ? nullptr : m_parent->parent;
    return true;
}

QString XmlDoc::GetTagName() const
{
    return m_main ? m_main->text : QString();
}

QString XmlDoc::GetChildTagName() const
{
    return m_child ? m_child->text : QString();
}

QString XmlDoc::GetData() const
{
    return dataOf(m_main);
}

QString XmlDoc::GetChildData() const
{
    return dataOf(m_child);
}

QString XmlDoc::GetAttrib(const QString& name) const
{
    return attribOf(m_main, name);
}

QString XmlDoc::GetChildAttrib(const QString& name) const
{
    return attribOf(m_child, name);
}

QStringList XmlDoc::GetAttribNames() const
{
    QStringList names;
    if (m_main) {
        // Attributes written without a value are listed too.
        for (const Node::Attr& a : m_main->attrs)
            names.append(a.name);
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// Editing.

bool XmlDoc::IsValidName(const QString& name)
{
    // Unpaired surrogates could not be written in the document's encoding.
    if (name.isEmpty() || !name.isValidUtf16())
        return false;
    const QChar first = name.front();
    // A name starting with these characters would be read back as markup other than a plain name.
    if (first == u'!' || first == u'?' || first == u'-')
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Control characters, DEL and the four XML blanks would end or break the name.
        if (u < 0x20 || u == 0x7F || xmltext::isBlank(c))
            return false;
        switch (u) {
        case '<':
        case '>':
        case '/':
        case '=':
        case '&':
        case '"':
        case '\'':
            return false;
        default:
            break;
        }
    }
    return true;
}

bool XmlDoc::AddElem(const QString& name, const QString& data)
{
    if (!IsValidName(name))
        return false;
    // With no main element, the new element goes at the end of this level.
    m_main = addElement(level(), m_main, name, data);
    m_child = nullptr;
    return true;
}

bool XmlDoc::AddChildElem(const QString& name, const QString& data)
{
    if (!IsValidName(name) || !m_main)
        return false;
    m_child = addElement(m_main, m_child, name, data);
    return true;
}

bool XmlDoc::SetAttrib(const QString& name, const QString& value)
{
    return setAttribOf(m_main, name, value);
}

bool XmlDoc::SetChildAttrib(const QString& name, const QString& value)
{
    return setAttribOf(m_child, name, value);
}

bool XmlDoc::SetData(const QString& data)
{
    if (!m_main)
        return false;
    // Child elements are dropped too, so the child cursor, which may have pointed at one of them,
    // is cleared.
    m_main->children.clear();
    m_child = nullptr;
    if (data.isEmpty()) {
        // Empty content is written as an empty element, as for a new element without data.
        m_main->selfClosing = true;
        // Clearing rawStartTag makes the tag be rebuilt ending in "/>".
        m_main->rawStartTag.clear();
        m_main->endTag.clear();
        return true;
    }
    openElement(m_main);
    // Covers an element that is neither self-closing nor has an end tag, so that the new content
    // is closed.
    if (m_main->endTag.isEmpty())
        m_main->endTag = QStringLiteral("</") + m_main->text + QLatin1Char('>');
    m_main->insert(0, Node::makeText(xmltext::escape(data, false)));
    return true;
}

bool XmlDoc::RemoveElem()
{
    if (!m_main)
        return false;
    // Found before the removal, which renumbers the siblings. The sibling's pointer stays valid
    // because erase only moves the owning pointers. When there is no earlier element, main becomes
    // null and the next FindElem starts at the first element.
    Node* before = previousElement(m_main);
    removeElement(m_main);
    m_main = before;
    m_child = nullptr;
    return true;
}

bool XmlDoc::RemoveChildElem()
{
    if (!m_child)
        return false;
    // Found first for the same reasons as in RemoveElem.
    Node* before = previousElement(m_child);
    removeElement(m_child);
    m_child = before;
    return true;
}
