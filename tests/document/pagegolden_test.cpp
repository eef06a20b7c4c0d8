// The bytes of one small page, built by hand from the file layout: a change in any encoding of the
// page body shows here.
#include <QBuffer>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "platform/archive.h"

namespace {

// An archive string in its UTF-16 form: FF FE FF, the length (one byte below 255, else FF and a
// WORD), then UTF-16LE code units.
QByteArray archiveString(const QString& s)
{
    QByteArray out = QByteArray::fromHex("fffeff");
    const int n = static_cast<int>(s.size());
    if (n < 0xff) {
        out += char(n);
    } else {
        out += char(0xff);
        out += char(n & 0xff);
        out += char(n >> 8);
    }
    for (QChar c : s) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out;
}

QString descriptor(const QString& root, const QList<QPair<QString, QString>>& children)
{
    QString text = QStringLiteral("xml version='1.0' encoding='utf-8'<") + root + QStringLiteral(">\r\n");
    for (const auto& c : children) {
        if (c.second.isEmpty())
            text += QLatin1Char('<') + c.first + QStringLiteral("/>\r\n");
        else
            text += QLatin1Char('<') + c.first + QLatin1Char('>') + c.second + QStringLiteral("</") + c.first +
                    QStringLiteral(">\r\n");
    }
    return text + QStringLiteral("</") + root + QStringLiteral(">\r\n");
}

} // namespace

TEST(PageGolden, SmallPageInsideADesign)
{
    CPageObj page;
    page.m_wi = 100;
    page.m_hei = 50;
    page.m_name = QStringLiteral("p&1");
    page.m_sizeinfotag = QString();
    theApp.m_nSerializeMode = 2;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        Archive ar(&buf, Archive::Store);
        page.Serialize(ar);
    }

    QByteArray expected = QByteArray(8, '\0'); // no thumbnail: both sizes 0
    expected += archiveString(descriptor(QStringLiteral("PageObj"), {
        {"m_wi", "100"}, {"m_hei", "50"}, {"m_name", "p&amp;1"}, {"m_dpi", "300"}, {"m_br", "255"},
        {"m_bg", "255"}, {"m_bb", "255"}, {"m_pagetypetag", "albumpage"}, {"m_sizeinfotag", ""},
        {"m_cutline_l", "0"}, {"m_cutline_t", "0"}, {"m_cutline_r", "0"}, {"m_cutline_b", "0"},
        {"m_spine_wi", "0"}, {"m_showcenterline", "1"}, {"m_version", "2"}}));
    // The background: its "DrawObj" string (a fresh object: written before it takes the page size),
    // then its "BackObj" string.
    expected += archiveString(descriptor(QStringLiteral("DrawObj"), {
        {"m_wi", "0"}, {"m_hei", "0"}, {"m_xoffset", "0"}, {"m_yoffset", "0"}, {"m_swi", "0"}, {"m_shei", "0"},
        {"m_sxoffset", "0"}, {"m_syoffset", "0"}, {"m_pwi", "0"}, {"m_phei", "0"}, {"m_pxoffset", "0"},
        {"m_pyoffset", "0"}, {"m_photo_scale", "1.000000"}, {"m_lock", "0"}, {"m_visible", "1"}, {"m_angle", "0"},
        {"m_locktop", "0"}, {"m_blur_sharp", "0"}, {"m_smoothedge", "0"}, {"m_alpha", "100"}, {"m_softglow", "0"},
        {"m_rotate", "0"}, {"m_flip", "0"}, {"m_mirror", "0"}, {"m_brightness", "100"}, {"m_contrast", "100"},
        {"m_gamma", "1.000000"}, {"m_r", "0"}, {"m_g", "0"}, {"m_b", "0"}, {"m_grayscale", "0"},
        {"m_saturation", "100"}, {"m_shadow_alpha", "75"}, {"m_shadow_smooth", "10"}, {"m_shadow_r", "102"},
        {"m_shadow_g", "102"}, {"m_shadow_b", "102"}, {"m_shadow_offset", "0"}, {"m_shadow_mask", "5"}}));
    expected += archiveString(descriptor(QStringLiteral("BackObj"), {{"backpath", ""}, {"m_extname", ""}}));
    expected += QByteArray::fromHex("0000"); // no objects

    EXPECT_EQ(buf.data().toHex(), expected.toHex());
}
