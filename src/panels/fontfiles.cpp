#include "panels/fontfiles.h"

#include <QFile>
#include <QHash>

#include <memory>

#include <fontconfig/fontconfig.h>

#include "platform/fspath.h"

namespace fontfiles {

namespace {

QString fcString(FcPattern* font, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, index, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int fcInt(FcPattern* font, const char* object, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(font, object, 0, &value);
    return value;
}

// TrueType and CFF outlines come in sfnt files, which the program's font list calls TrueType;
// Type 1, PCF and other bitmap formats are left out.
bool isSfnt(FcPattern* font)
{
    const QString format = fcString(font, FC_FONTFORMAT, 0);
    if (!format.isEmpty())
        return format == QLatin1String("TrueType") || format == QLatin1String("CFF");
    const QString file = fcString(font, FC_FILE, 0).toLower();
    return file.endsWith(QLatin1String(".ttf")) || file.endsWith(QLatin1String(".otf")) ||
           file.endsWith(QLatin1String(".ttc"));
}

// The name of a font as a Chinese desktop shows it: its simplified Chinese name, else any Chinese
// name, else its first (usually English) name.
QString displayName(FcPattern* font)
{
    QString first, chinese;
    for (int i = 0;; ++i) {
        const QString name = fcString(font, FC_FAMILY, i);
        if (name.isEmpty())
            break;
        if (first.isEmpty())
            first = name;
        const QString lang = fcString(font, FC_FAMILYLANG, i).toLower();
        if (lang == QLatin1String("zh-cn"))
            return name;
        if (chinese.isEmpty() && lang.startsWith(QLatin1String("zh")))
            chinese = name;
    }
    return chinese.isEmpty() ? first : chinese;
}

struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The fonts matching `family` (all installed fonts when empty) with the objects this file reads.
FontSet listFonts(const QString& family)
{
    if (!FcInit())
        return FontSet();
    FcPattern* pattern = FcPatternCreate();
    if (!family.isEmpty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FONTFORMAT, FC_FILE, FC_WEIGHT,
                                            FC_SLANT, FC_WIDTH, static_cast<char*>(nullptr));
    FontSet set(FcFontList(nullptr, pattern, objects));
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return set;
}

QList<Face> readFaces()
{
    QList<Face> faces;
    const FontSet set = listFonts(QString());
    if (!set)
        return faces;
    QHash<QString, qsizetype> index; // name -> position in faces
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        const QString name = displayName(font);
        if (name.isEmpty())
            continue;
        const int flags = isSfnt(font) ? kTrueTypeFont : 0;
        const auto found = index.constFind(name);
        if (found != index.constEnd()) {
            faces[found.value()].flags |= flags;
            continue;
        }
        index.insert(name, faces.size());
        faces.append(Face{name, flags});
    }
    return faces;
}

quint32 be32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 be16(const unsigned char* p)
{
    return static_cast<quint16>((p[0] << 8) | p[1]);
}

} // namespace

const QList<Face>& InstalledFaces()
{
    static const QList<Face> faces = readFaces();
    return faces;
}

bool FindFontFileInRegistry(const QString& face, QString* display, QString* file)
{
    if (!display || !file)
        return false;
    display->clear();
    file->clear();
    if (face.isEmpty())
        return false;
    const FontSet set = listFonts(face);
    if (!set)
        return false;
    // An sfnt file before another format of the same face, then the upright, regular, normal width
    // style, then a font whose own name is the face before one that also answers to it.
    int best = -1, bestScore = -1;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        if (fcString(font, FC_FILE, 0).isEmpty())
            continue;
        const int weight = fcInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
        const int slant = fcInt(font, FC_SLANT, FC_SLANT_ROMAN);
        const int width = fcInt(font, FC_WIDTH, FC_WIDTH_NORMAL);
        const int score = (isSfnt(font) ? 16 : 0) + (slant == FC_SLANT_ROMAN ? 8 : 0) +
                          ((weight == FC_WEIGHT_REGULAR || weight == FC_WEIGHT_BOOK) ? 4 : 0) +
                          (width == FC_WIDTH_NORMAL ? 2 : 0) +
                          (fcString(font, FC_FAMILY, 0).compare(face, Qt::CaseInsensitive) == 0 ? 1 : 0);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best < 0)
        return false;
    FcPattern* font = set->fonts[best];
    for (int i = 0;; ++i) {
        const QString name = fcString(font, FC_FAMILY, i);
        if (name.isEmpty())
            break;
        if (name.compare(face, Qt::CaseInsensitive) == 0) {
            *display = name;
            break;
        }
    }
    if (display->isEmpty())
        *display = fcString(font, FC_FAMILY, 0);
    *file = fcString(font, FC_FILE, 0);
    return true;
}

bool FontDataHasDsigTable(const unsigned char* data, qint64 size)
{
    // Header: sfnt version (16.16), number of tables, then three 16-bit search fields.
    constexpr qint64 kHeader = 12, kRecord = 16;
    if (!data || size < kHeader)
        return false;
    if (be16(data) != 1 || be16(data + 2) != 0)
        return false; // CFF ("OTTO"), collections ("ttcf") and anything else
    const qint64 tables = be16(data + 4);
    if (kHeader + tables * kRecord > size)
        return false; // the directory runs past the end: a truncated or damaged file
    for (qint64 i = 0; i < tables; ++i) {
        const unsigned char* record = data + kHeader + i * kRecord;
        if (record[0] == 0)
            break;
        const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
        if (lower(record[0]) == 'd' && lower(record[1]) == 's' && lower(record[2]) == 'i' &&
            lower(record[3]) == 'g') {
            // Record: tag, checksum, offset, length. A signature table outside the file is no
            // signature.
            const qint64 offset = be32(record + 8);
            const qint64 length = be32(record + 12);
            return offset <= size && length <= size - offset;
        }
    }
    return false;
}

bool FontFileHasDsigTable(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A FIFO or device among the font paths would block a plain open for ever.
    QFile file;
    if (!fspath::openRegular(file, path))
        return false;
    const qint64 size = file.size();
    if (size <= 0)
        return false;
    uchar* data = file.map(0, size);
    if (!data)
        return false;
    const bool result = FontDataHasDsigTable(data, size);
    file.unmap(data);
    return result;
}

} // namespace fontfiles
