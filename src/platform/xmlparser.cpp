#include "platform/xmlparser.h"

#include <unordered_map>
#include <vector>

#include "platform/xmlnode.h"

namespace {

using Node = XmlDoc::Node;
using xmltext::isBlank;

// It never fails: whatever cannot be read as markup is kept as text or as a stray fragment, and
// run() says whether anything like that happened.
class Parser {
public:
    Parser(const QString& src, Node* doc) : m_s(src), m_n(src.size()), m_doc(doc) {}

    bool run()
    {
        m_open.push_back(m_doc);
        m_openNames.push_back(nullptr);
        qsizetype textStart = 0;
        while (m_i < m_n) {
            if (m_s.at(m_i) != QLatin1Char('<')) {
                ++m_i;
                continue;
            }
            const qsizetype markupStart = m_i;
            if (!markupAhead()) {
                // A '<' that starts no markup stays part of the text.
                m_ok = false;
                ++m_i;
                continue;
            }
            flushText(textStart, markupStart);
            parseMarkup();
            textStart = m_i;
        }
        flushText(textStart, m_n);
        // Elements still open at the end were never closed.
        if (m_open.size() > 1)
            m_ok = false;
        return m_ok;
    }

private:
    QChar at(qsizetype i) const { return i < m_n ? m_s.at(i) : QChar(); }
    bool startsWith(qsizetype i, QLatin1String s) const { return QStringView(m_s).mid(i).startsWith(s); }

    static bool endsName(QChar c) { return isBlank(c) || c == u'/' || c == u'>' || c == u'=' || c == u'<'; }

    // Whether the '<' at m_i starts something that is parsed as markup.
    bool markupAhead() const
    {
        const QChar c = at(m_i + 1);
        if (c.isNull())
            return false;
        if (c == u'!' || c == u'?')
            return true;
        if (c == u'/')
            return true;
        return !endsName(c);
    }

    Node* top() const { return m_open.back(); }

    void add(std::unique_ptr<Node> node) { top()->insert(top()->children.size(), std::move(node)); }

    void flushText(qsizetype from, qsizetype to)
    {
        if (to > from)
            add(Node::makeText(m_s.mid(from, to - from)));
    }

    // Adds the source from `from` up to (excluding) `to` as one fragment of the given kind.
    void addFragment(Node::Kind kind, qsizetype from, qsizetype to)
    {
        auto n = std::make_unique<Node>(kind);
        n->text = m_s.mid(from, to - from);
        add(std::move(n));
        m_i = to;
    }

    // A fragment that runs to `terminator`; without it the rest of the text is the fragment.
    void delimited(Node::Kind kind, qsizetype openerSize, QLatin1String terminator)
    {
        const qsizetype start = m_i;
        const qsizetype end = m_s.indexOf(terminator, m_i + openerSize);
        if (end < 0) {
            m_ok = false;
            addFragment(Node::Markup, start, m_n);
            return;
        }
        addFragment(kind, start, end + terminator.size());
    }

    void parseMarkup()
    {
        const QChar c = at(m_i + 1);
        if (c == u'?') {
            delimited(Node::Markup, 2, QLatin1String("?>"));
        } else if (c == u'!') {
            if (startsWith(m_i, QLatin1String("<!--")))
                delimited(Node::Markup, 4, QLatin1String("-->"));
            else if (startsWith(m_i, QLatin1String("<![CDATA[")))
                delimited(Node::CData, 9, QLatin1String("]]>"));
            else
                parseDeclaration();
        } else if (c == u'/') {
            parseEndTag();
        } else {
            parseStartTag();
        }
    }

    // <!DOCTYPE ...> and the like, with an internal subset in brackets.
    void parseDeclaration()
    {
        const qsizetype start = m_i;
        int depth = 0;
        QChar quote;
        for (qsizetype j = m_i + 2; j < m_n; ++j) {
            const QChar c = m_s.at(j);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']') {
                --depth;
            } else if (c == u'>' && depth <= 0) {
                addFragment(Node::Markup, start, j + 1);
                return;
            }
        }
        m_ok = false;
        addFragment(Node::Markup, start, m_n);
    }

    void parseEndTag()
    {
        const qsizetype start = m_i;
        qsizetype j = m_i + 2;
        while (j < m_n && !isBlank(m_s.at(j)) && m_s.at(j) != u'>' && m_s.at(j) != u'<')
            ++j;
        const QString name = m_s.mid(m_i + 2, j - m_i - 2);
        while (j < m_n && isBlank(m_s.at(j)))
            ++j;
        if (j >= m_n || m_s.at(j) != u'>' || name.isEmpty()) {
            // Not an end tag that can be read: keep it as it stands up to the next '>' or '<'.
            m_ok = false;
            while (j < m_n && m_s.at(j) != u'>' && m_s.at(j) != u'<')
                ++j;
            addFragment(Node::Markup, start, j < m_n && m_s.at(j) == u'>' ? j + 1 : j);
            return;
        }
        const qsizetype end = j + 1;
        // Close the innermost open element of that name; elements opened inside it and still open
        // stay unclosed. An end tag that matches nothing open is kept as a stray fragment. The
        // look-up goes through the open elements by name, so that stray end tags under deep nesting
        // cost no walk over all open elements: parsing stays linear in the text.
        const auto found = m_byName.find(name);
        if (found == m_byName.end() || found->second.empty()) {
            m_ok = false;
            addFragment(Node::Markup, start, end);
            return;
        }
        const size_t k = found->second.back();
        if (k != m_open.size() - 1)
            m_ok = false;
        m_open[k]->endTag = m_s.mid(start, end - start);
        closeFrom(k);
        m_i = end;
    }

    void pushOpen(Node* element)
    {
        std::vector<size_t>& positions = m_byName[element->text];
        positions.push_back(m_open.size());
        m_open.push_back(element);
        m_openNames.push_back(&positions);
    }

    // Closes the open elements from position `k` on; each was the innermost of its name.
    void closeFrom(size_t k)
    {
        while (m_open.size() > k) {
            m_openNames.back()->pop_back();
            m_openNames.pop_back();
            m_open.pop_back();
        }
    }

    void parseStartTag()
    {
        const qsizetype start = m_i;
        qsizetype j = m_i + 1;
        while (j < m_n && !endsName(m_s.at(j)))
            ++j;
        auto e = std::make_unique<Node>(Node::Element);
        e->text = m_s.mid(m_i + 1, j - m_i - 1);
        bool clean = true; // false when the tag holds something the parts do not keep
        for (;;) {
            const qsizetype blankStart = j;
            while (j < m_n && isBlank(m_s.at(j)))
                ++j;
            if (j >= m_n)
                break;
            const QChar c = m_s.at(j);
            if (c == u'>' || (c == u'/' && at(j + 1) == u'>')) {
                e->tail = m_s.mid(blankStart, j - blankStart);
                e->selfClosing = c == u'/';
                j += e->selfClosing ? 2 : 1;
                if (!clean) {
                    m_ok = false;
                    e->rawStartTag = m_s.mid(start, j - start);
                }
                Node* p = e.get();
                add(std::move(e));
                if (!p->selfClosing)
                    pushOpen(p);
                m_i = j;
                return;
            }
            if (c == u'<')
                break; // the tag was never closed
            Node::Attr a;
            a.lead = m_s.mid(blankStart, j - blankStart);
            const qsizetype nameStart = j;
            while (j < m_n && !endsName(m_s.at(j)))
                ++j;
            if (j == nameStart) {
                // A stray '/' or '=' inside the tag.
                clean = false;
                ++j;
                continue;
            }
            a.name = m_s.mid(nameStart, j - nameStart);
            qsizetype k = j;
            while (k < m_n && isBlank(m_s.at(k)))
                ++k;
            if (k >= m_n || m_s.at(k) != u'=') {
                a.hasValue = false;
                clean = false;
                e->attrs.push_back(std::move(a));
                continue;
            }
            ++k;
            while (k < m_n && isBlank(m_s.at(k)))
                ++k;
            a.mid = m_s.mid(j, k - j);
            const QChar q = at(k);
            if (q == u'"' || q == u'\'') {
                const qsizetype close = m_s.indexOf(q, k + 1);
                if (close < 0) {
                    j = m_n;
                    break;
                }
                a.quote = q;
                a.raw = m_s.mid(k + 1, close - k - 1);
                j = close + 1;
            } else {
                qsizetype v = k;
                while (v < m_n && !isBlank(m_s.at(v)) && m_s.at(v) != u'>' && m_s.at(v) != u'<')
                    ++v;
                a.raw = m_s.mid(k, v - k);
                clean = false;
                j = v;
            }
            e->attrs.push_back(std::move(a));
        }
        // The start tag never ends: keep it as a stray fragment and read on after it.
        m_ok = false;
        addFragment(Node::Markup, start, j);
    }

    const QString& m_s;
    const qsizetype m_n;
    qsizetype m_i = 0;
    Node* m_doc;
    std::vector<Node*> m_open; // the document node, then the elements still open
    // For each tag name, the positions in m_open of the open elements of that name, innermost last;
    // m_openNames[i] is the list that holds position i (null for the document node).
    // (Node-based map: the lists stay where they are while names are added.)
    std::unordered_map<QString, std::vector<size_t>> m_byName;
    std::vector<std::vector<size_t>*> m_openNames;
    bool m_ok = true;
};

} // namespace

namespace xmlparser {

bool parse(const QString& text, XmlDoc::Node* doc)
{
    return Parser(text, doc).run();
}

} // namespace xmlparser
