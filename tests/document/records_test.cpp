/*
 * Checks the archive form of two document records through their own Serialize, run in both
 * directions by the store and load helpers. For COrgPhotoObj the test pins the exact stored bytes,
 * shows which fields come back, and shows that a truncated record throws ArchiveException. For
 * CSizeInfoObj it reads the descriptor text, checks the order of its children and the round trip,
 * and shows how a missing child or a foreign root is handled on load.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "document/orgphotoobj.h"
#include "document/sizeinfoobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"

#include "support/archivebytes.h"

namespace {

// Serialize writes when handed a storing archive and reads when handed a loading one, so store and
// load call the same method and differ only in the archive they build.
QByteArray store(CObject& obj)
{
    return StoreBytes([&](Archive& ar) { obj.Serialize(ar); });
}

void load(CObject& obj, const QByteArray& bytes)
{
    LoadBytes(bytes, [&](Archive& ar) { obj.Serialize(ar); });
}

} // namespace

TEST(OrgPhotoObj, StoredBytesAndRoundTrip)
{
    COrgPhotoObj photo;
    EXPECT_EQ(photo.m_fAspect, 1.0f);
    photo.m_strPath = QStringLiteral("a.jpg");
    photo.m_nUseCount = 3;
    photo.m_nCount2 = -1;
    photo.m_fAspect = 1.5f;
    // The path is an archive string: FF FE FF, length 5, then five UTF-16LE code units. The use
    // count 3 and then -1 follow as little-endian 4-byte integers. m_fAspect adds no bytes.
    const QByteArray expected = QByteArray::fromHex("fffeff05" "61002e006a0070006700" "03000000" "ffffffff");
    EXPECT_EQ(store(photo), expected);

    COrgPhotoObj back;
    load(back, expected);
    EXPECT_EQ(back.m_strPath, QStringLiteral("a.jpg"));
    EXPECT_EQ(back.m_nUseCount, 3);
    EXPECT_EQ(back.m_nCount2, -1);
    // The fresh object's 1.0 default survives because the record carries no aspect, so the 1.5 set
    // above is lost on a round trip.
    EXPECT_EQ(back.m_fAspect, 1.0f); // not stored
}

TEST(OrgPhotoObj, TruncatedRecordFailsCleanly)
{
    COrgPhotoObj photo;
    // The first input stops two code units into a five-unit string. The second has an empty string
    // followed by only two of the four bytes the use count needs. Both must throw.
    EXPECT_THROW(load(photo, QByteArray::fromHex("fffeff05" "61002e00")), ArchiveException);
    EXPECT_THROW(load(photo, QByteArray::fromHex("fffeff00" "0300")), ArchiveException);
}

TEST(SizeInfoObj, DescriptorRoundTripAndDefaults)
{
    CSizeInfoObj size;
    EXPECT_EQ(size.m_wi, 0);
    EXPECT_EQ(size.m_hei, 0);
    size.m_name = QStringLiteral("30×24");
    size.m_dirname = QStringLiteral("a3024");
    size.m_wi = 6000;
    size.m_hei = 2400;
    size.m_scale = 2.5f;
    const QByteArray bytes = store(size);

    // The first archive string in the stored bytes is the whole descriptor text.
    const QString text = LoadArchive(bytes).ar().ReadString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("xml version='1.0' encoding='utf-8'<SizeInfoObj>")));
    const QStringList order = {"m_name", "m_dirname", "m_wi", "m_hei", "m_scale"};
    int last = -1;
    // Each child's opening tag must come after the previous one, so a reordered field fails here
    // and names that child.
    for (const QString& child : order) {
        const int at = text.indexOf(QLatin1Char('<') + child);
        EXPECT_GT(at, last) << child.toStdString();
        last = at;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("<m_scale>2.500000</m_scale>")));

    CSizeInfoObj back;
    load(back, bytes);
    EXPECT_EQ(back.m_name, size.m_name);
    EXPECT_EQ(back.m_dirname, size.m_dirname);
    EXPECT_EQ(back.m_wi, 6000);
    EXPECT_EQ(back.m_hei, 2400);
    EXPECT_EQ(back.m_scale, 2.5f);
}

TEST(SizeInfoObj, MissingChildrenAndMissingRoot)
{
    // The descriptor holds only m_wi. Loading sets m_wi and resets the absent m_scale to 1.0, so
    // the 7.0 set beforehand does not survive.
    DescriptorWriter w(QStringLiteral("SizeInfoObj"));
    w.Add("m_wi", 100);
    CSizeInfoObj size;
    size.m_scale = 7.0f;
    load(size, StoreBytes([&](Archive& ar) { w.Write(ar); }));
    EXPECT_EQ(size.m_wi, 100);
    EXPECT_EQ(size.m_scale, 1.0f); // missing "m_scale" reads as 1.0

    // With PageObj as its root the descriptor holds no SizeInfoObj root, so the load leaves m_wi
    // at 42.
    DescriptorWriter other(QStringLiteral("PageObj"));
    other.Add("m_wi", 5);
    CSizeInfoObj untouched;
    untouched.m_wi = 42;
    load(untouched, StoreBytes([&](Archive& ar) { other.Write(ar); }));
    EXPECT_EQ(untouched.m_wi, 42); // no root: nothing read
}
