#pragma once
// XML descriptor strings: an object's scalar fields as one small XML document stored as one archive
// string. The text starts with the bare header "xml version='1.0' encoding='utf-8'" followed by the
// root element and one child per field, in the writer's order.

#include <QString>

#include <functional>

#include "platform/xmldoc.h"

class Archive;

class DescriptorWriter {
public:
    explicit DescriptorWriter(const QString& root);

    /// Integer child in decimal.
    void Add(const char* name, int value);
    /// Floating-point child in fixed notation with six decimals ("1.000000"); C locale.
    void Add(const char* name, double value);
    /// Text child; an empty string is written as an empty element.
    void Add(const char* name, const QString& value);

    /// The whole document text.
    QString Text() const;
    /// Writes the text as one archive string.
    void Write(Archive& ar) const;

private:
    XmlDoc m_doc;
};

class DescriptorReader {
public:
    /// Reads one archive string and looks for `root`; returns whether the root was found. A text
    /// without the root or not well formed is noted as damage on the archive (Archive::NoteDamage).
    bool Read(Archive& ar, const QString& root);
    /// The same for a text that is already at hand.
    bool Parse(const QString& text, const QString& root);
    bool HasRoot() const { return m_hasRoot; }

    // Each lookup searches forward from the last child found; a child that is not found gives the
    // default and leaves the search position where it was.
    /// Decimal conversion that skips leading blanks, takes an optional sign and stops at the first
    /// non-digit (no digits give 0, overflow saturates).
    int Int(const char* name, int def);
    /// Floating-point conversion of the same leniency, in the C locale.
    double Double(const char* name, double def);
    QString String(const char* name, const QString& def = QString());

    /// Tests and fuzzing: every number read from now on is first handed to `filter` (the field's
    /// name, its text, whether it is read as a floating-point value), which returns the text to
    /// convert instead, so that any field of any record can be given any value. Null removes it.
    /// Not for use while files are read on other threads.
    using NumberFilter = std::function<QString(const char* name, const QString& text, bool floating)>;
    static void SetNumberFilterForTesting(NumberFilter filter);

    /// The lenient conversions on their own.
    static int ToInt(const QString& text);
    static double ToDouble(const QString& text);

private:
    bool FindNext(const char* name, QString* data);

    XmlDoc m_doc;
    bool m_hasRoot = false;
};
