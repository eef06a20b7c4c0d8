#pragma once
// The sample catalogue: the sizes, template categories, products and template types the sample
// library offers, and the writer of "language\2052\content.xml".

#include <QList>
#include <QString>

struct SampleSize {
    QString tag;     // size-info tag
    QString type;    // "double", "single" or "albumcover"
    int wi = 0;      // 0.1 mm
    int hei = 0;     // 0.1 mm
    QList<QPair<QString, QString>> categories; // template categories: id, display name
};

struct SampleProduct {
    QString tag;        // product file name without ".lkks"
    QString category;   // product category tag
    QString name;       // display name
    QString kind;       // design kind: "album", "photobook", ...
    QString sizeTag;    // inner page size
    QString coverSizeTag; // cover size, empty when the product has no cover
};

struct MaterialItem {
    QString name;     // file name without ".lkk"
    QString category; // category key
    QString extname;  // image extension, for kinds that record it in the catalogue ("back")
};

struct MaterialKind {
    QString element;  // catalogue element ("back", "mask", ...)
    QList<QPair<QString, QString>> categories; // key, display name
    QList<MaterialItem> items;
};

const QList<SampleSize>& SampleSizes();
const QList<SampleProduct>& SampleProducts();
const QList<QPair<QString, QString>>& SampleProductCategories();
const QList<QPair<QString, QString>>& SampleTemplateTypes();
const SampleSize* FindSampleSize(const QString& tag);

/// The catalogue text for the given material kinds (every kind is present, also without items).
QString BuildCatalogue(const QList<MaterialKind>& materials);
