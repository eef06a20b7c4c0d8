#pragma once
// A small navigating XML document: the text is parsed into a tree of nodes, navigation keeps one
// position (parent, main element and child element, as a cursor walks siblings), and the document
// can be edited and turned back into text.
//
// It is lenient where the program's own data needs it: element names made from file names (leading
// digits, backslashes, CJK), text before the root element (the descriptor header), CR LF kept in
// values, entities decoded on reading and escaped on writing. A document that failed to parse is
// kept readable as far as it parsed, but is never saved back to a file.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The largest XML text of each kind that is read. Parsing keeps the text and a tree of nodes, some
// 30 bytes of memory per byte of text; each limit lies far above any real file of its kind, so that
// only a damaged or hostile file is refused before its memory is taken.
namespace xmllimits {
/// The catalogue "language\2052\content.xml": the sample library's is 33 KB; each library page
/// the user saves adds an entry of some 250 bytes, so 16 MiB holds over 60,000 of them (about
/// 500 MB while parsed).
inline constexpr qint64 kCatalogueBytes = 16 * 1024 * 1024;
/// A size folder's "tptinfo.xml": one record of about 90 bytes per template saved for the size;
/// 1 MiB holds over 10,000 (about 32 MB while parsed).
inline constexpr qint64 kTemplateIndexBytes = 1024 * 1024;
/// An object's descriptor inside a design, page, product, template or material file, in
/// characters: a few hundred characters of fields and the text of a text object; 1 Mi characters
/// is a thousand times the largest the program writes for ordinary text (about 64 MB while parsed).
inline constexpr qint64 kDescriptorChars = 1024 * 1024;
} // namespace xmllimits

class XmlDoc {
public:
    enum class Encoding { Utf8, Utf16LE, Gbk, Utf16BE };

    XmlDoc();
    ~XmlDoc();
    XmlDoc(const XmlDoc& other);
    XmlDoc& operator=(const XmlDoc& other);

    /// Replaces the document with `text` and parses it; returns whether it was well formed.
    /// The position is reset to the top.
    bool SetDoc(const QString& text);
    /// The document as text. An unmodified parsed document gives back exactly the text it was set
    /// from; added elements are followed by CR LF.
    QString GetDoc() const;
    bool IsWellFormed() const { return m_wellFormed; }
    bool IsEmpty() const;

    /// Reads a file (UTF-8 or UTF-16 with BOM, a declared or detected GBK text, else UTF-8) and
    /// parses it; returns false when the file cannot be read or is larger than `maxBytes` (the
    /// document is then empty, and TooLarge() tells the second case). Parsing takes some 30 bytes of
    /// memory per byte of text, so every kind of file has its own limit (xmllimits).
    bool Load(const QString& path, qint64 maxBytes);
    /// Whether the last Load refused its file for its size.
    bool TooLarge() const { return m_tooLarge; }
    /// Writes the document in the encoding it was loaded with (UTF-8 for new documents) through a
    /// temporary file and a rename. Returns false, writing nothing, when the document failed to
    /// parse or the write failed.
    bool Save(const QString& path) const;
    Encoding encoding() const { return m_encoding; }

    // Navigation. The position is (parent, main, child): FindElem walks the main element among the
    // children of the parent, FindChildElem walks the child element among the children of main.
    /// Back to the top: no parent (the document level), no main, no child.
    void ResetPos();
    /// Forgets the main position on this level, so the next FindElem starts at the first sibling.
    void ResetMainPos();
    /// Forgets the child position, so the next FindChildElem starts at main's first child.
    void ResetChildPos();
    /// Moves main to the next element after it on this level whose tag is `name` (any when empty).
    /// On failure the position does not change.
    bool FindElem(const QString& name = QString());
    /// Moves child to the next child of main after it whose tag is `name` (any when empty).
    bool FindChildElem(const QString& name = QString());
    /// Main becomes the parent and child becomes main; false when there is no main.
    bool IntoElem();
    /// Parent becomes main and main becomes child; false at the top.
    bool OutOfElem();

    QString GetTagName() const;
    QString GetChildTagName() const;
    /// Text content of main (entities decoded, CDATA kept); empty when it has child elements.
    QString GetData() const;
    QString GetChildData() const;
    /// Attribute of main; empty when missing.
    QString GetAttrib(const QString& name) const;
    QString GetChildAttrib(const QString& name) const;
    /// Attribute names of main in document order.
    QStringList GetAttribNames() const;

    /// True when `name` can stand as an element or attribute name: the document reads it back as
    /// the same name and stays well formed. Names made from file names qualify (leading digits,
    /// backslashes, CJK); empty names, whitespace, control characters, the markup characters
    /// < > / = & " ' and a leading '!', '?' or '-' do not.
    static bool IsValidName(const QString& name);

    /// Adds an element after main on this level (at the end when there is no main) and makes it
    /// main. With empty data it is written as an empty element `<name/>`. A name that IsValidName
    /// refuses adds nothing (false, position unchanged).
    bool AddElem(const QString& name, const QString& data = QString());
    /// Adds an element after child inside main (at the end when there is no child); it becomes child.
    bool AddChildElem(const QString& name, const QString& data = QString());
    /// Sets or adds an attribute of main; new attributes go after the existing ones. A name that
    /// IsValidName refuses changes nothing.
    bool SetAttrib(const QString& name, const QString& value);
    bool SetChildAttrib(const QString& name, const QString& value);
    /// Replaces main's content with text.
    bool SetData(const QString& data);
    /// Removes main; the position moves to the sibling before it (or none).
    bool RemoveElem();
    /// Removes child; the child position moves to the child before it (or none).
    bool RemoveChildElem();

    struct Node;

private:
    Node* level() const; // the node whose children main walks: parent, or the document node

    std::unique_ptr<Node> m_root; // document node: prolog text, elements, trailing text
    bool m_wellFormed = true;
    bool m_tooLarge = false;
    Encoding m_encoding = Encoding::Utf8;
    bool m_utf8Bom = false;   // a UTF-8 file that began with a byte order mark keeps it
    Node* m_parent = nullptr; // null means the document level
    Node* m_main = nullptr;
    Node* m_child = nullptr;
};
