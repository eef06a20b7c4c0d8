/*
 * Implements the node tree's own operations and the xmltext helpers. It covers destruction without
 * recursion, insertion and removal that keep each child's index equal to its position, deep
 * copying, and rebuilding a start tag from its parts. xmldoc's cursor and index paths rely on the
 * index rule, so every change to children goes through insert or erase. The xmltext helpers test
 * for blanks, decode character and entity references, and escape text for content or attributes.
 */
#include "platform/xmlnode.h"

#include <utility>

using Node = XmlDoc::Node;

// Children are released iteratively so that a deeply nested document cannot exhaust the stack.
XmlDoc::Node::~Node()
{
    // Each node popped hands its children to the list before it is destroyed, so no destructor
    // ever runs down a chain of nested nodes.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> n = std::move(pending.back());
        pending.pop_back();
        for (auto& c : n->children)
            pending.push_back(std::move(c));
        // The moved-from entries are null. Clearing them keeps the destructor that n's release
        // runs from walking null children.
        n->children.clear();
    }
}

Node* XmlDoc::Node::insert(size_t pos, std::unique_ptr<Node> node)
{
    Node* p = node.get();
    p->parent = this;
    // `pos` may be at most the number of children; the later siblings shift up by one. Example:
    // inserting at 2 among 4 children turns indices 2 and 3 into 3 and 4.
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(pos), std::move(node));
    renumber(pos);
    return p;
}

void XmlDoc::Node::erase(size_t pos, size_t count)
{
    // The range [pos, pos + count) must lie within the children.
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(pos),
                   children.begin() + static_cast<std::ptrdiff_t>(pos + count));
    renumber(pos);
}

void XmlDoc::Node::renumber(size_t from)
{
    for (size_t i = from; i < children.size(); ++i)
        children[i]->index = static_cast<int>(i);
}

std::unique_ptr<Node> XmlDoc::Node::makeText(const QString& raw)
{
    // The text is written out exactly as given, so callers escape it first.
    auto t = std::make_unique<Node>(Text);
    t->text = raw;
    return t;
}

std::unique_ptr<XmlDoc::Node> XmlDoc::Node::clone() const
{
    // Copies every field except children and parent. The index is kept so that xmldoc can map
    // cursor pointers by index path.
    auto copyOne = [](const Node* s) {
        auto d = std::make_unique<Node>(s->kind);
        d->selfClosing = s->selfClosing;
        d->index = s->index;
        d->text = s->text;
        d->attrs = s->attrs;
        d->tail = s->tail;
        d->rawStartTag = s->rawStartTag;
        d->endTag = s->endTag;
        return d;
    };
    std::unique_ptr<Node> root = copyOne(this);
    // An explicit work stack copies any depth without recursion; each copied child is linked to
    // its new parent.
    std::vector<std::pair<const Node*, Node*>> work{{this, root.get()}};
    while (!work.empty()) {
        auto [s, d] = work.back();
        work.pop_back();
        d->children.reserve(s->children.size());
        for (const auto& c : s->children) {
            d->children.push_back(copyOne(c.get()));
            d->children.back()->parent = d;
            work.emplace_back(c.get(), d->children.back().get());
        }
    }
    return root;
}

void XmlDoc::Node::appendStartTag(QString& out) const
{
    // rawStartTag holds the tag as it was read. Edits clear it to force the rebuild below.
    if (!rawStartTag.isEmpty()) {
        out.append(rawStartTag);
        return;
    }
    out.append(QLatin1Char('<'));
    out.append(text);
    // Example: lead " ", name "id", mid "=", quote '"' and raw "7" give ` id="7"`. A null quote
    // writes the value unquoted.
    for (const Node::Attr& a : attrs) {
        out.append(a.lead);
        out.append(a.name);
        if (!a.hasValue)
            continue;
        out.append(a.mid);
        if (!a.quote.isNull())
            out.append(a.quote);
        out.append(a.raw);
        if (!a.quote.isNull())
            out.append(a.quote);
    }
    out.append(tail);
    out.append(selfClosing ? QLatin1String("/>") : QLatin1String(">"));
}

namespace xmltext {

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    // Only the four XML blank characters count.
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

bool isAllBlank(const QString& s)
{
    for (QChar c : s) {
        if (!isBlank(c))
            return false;
    }
    // An empty string counts as blank.
    return true;
}

QString decodeEntities(const QString& raw)
{
    // Text with no '&' is returned as it is.
    if (!raw.contains(QLatin1Char('&')))
        return raw;
    QString out;
    out.reserve(raw.size());
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('&')) {
            out.append(c);
            ++i;
            continue;
        }
        const qsizetype semi = raw.indexOf(QLatin1Char(';'), i + 1);
        // Longest reference accepted: "&#x10FFFF;" with a few leading zeros.
        if (semi < 0 || semi - i > 16) {
            out.append(c);
            ++i;
            continue;
        }
        const QStringView name = QStringView(raw).mid(i + 1, semi - i - 1);
        char32_t decoded = 0;
        if (name == u"lt")
            decoded = '<';
        else if (name == u"gt")
            decoded = '>';
        else if (name == u"amp")
            decoded = '&';
        else if (name == u"apos")
            decoded = '\'';
        else if (name == u"quot")
            decoded = '"';
        else if (name.size() >= 2 && name.at(0) == QLatin1Char('#')) {
            const bool hex = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X');
            const QStringView digits = name.mid(hex ? 2 : 1);
            bool ok = !digits.isEmpty();
            char32_t value = 0;
            for (QChar d : digits) {
                const char16_t u = d.unicode();
                int digit = -1;
                if (u >= '0' && u <= '9')
                    digit = u - '0';
                else if (hex && u >= 'a' && u <= 'f')
                    digit = u - 'a' + 10;
                else if (hex && u >= 'A' && u <= 'F')
                    digit = u - 'A' + 10;
                if (digit < 0) {
                    ok = false;
                    break;
                }
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
                // Checking after each digit stops the value from overflowing before it is refused.
                if (value > 0x10FFFF) {
                    ok = false;
                    break;
                }
            }
            if (ok && value != 0 && !(value >= 0xD800 && value <= 0xDFFF))
                decoded = value;
        }
        // Unknown names, malformed or out-of-range numbers, zero and surrogate values keep the '&'
        // literally, and scanning goes on at the next character. "&foo;" therefore stays as it is.
        if (decoded == 0) {
            out.append(c);
            ++i;
            continue;
        }
        if (decoded > 0xFFFF) {
            // A value above 0xFFFF becomes a surrogate pair. Example: &#x10000; gives D800 DC00.
            const char16_t pair[2] = {QChar::highSurrogate(decoded), QChar::lowSurrogate(decoded)};
            out.append(QStringView(pair, 2));
        } else {
            out.append(QChar(static_cast<char16_t>(decoded)));
        }
        i = semi + 1;
    }
    return out;
}

QString escape(const QString& value, bool attribute)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        switch (c.unicode()) {
        case '<':
            out.append(QLatin1String("&lt;"));
            break;
        case '>':
            out.append(QLatin1String("&gt;"));
            break;
        case '&':
            out.append(QLatin1String("&amp;"));
            break;
        case '"':
            // In attributes both quote characters are escaped, so the value can stand inside
            // either kind of quote. In content they stay literal: `a"b` becomes `a&quot;b` in an
            // attribute and stays `a"b` as text.
            out.append(attribute ? QLatin1String("&quot;") : QLatin1String("\""));
            break;
        case '\'':
            out.append(attribute ? QLatin1String("&apos;") : QLatin1String("'"));
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

} // namespace xmltext
