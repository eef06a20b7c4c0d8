// The file names of an export of all pages: one per page, different from each other ignoring case,
// each at most a file name long, numbered " (2)", " (3)" ... after the first of a name, and never
// hidden or beginning with a blank.
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/pageobj.h"
#include "printing/pageexporter.h"

namespace {

QStringList NamesOf(const QStringList& pageNames)
{
    std::vector<std::unique_ptr<CPageObj>> pages;
    QList<CPageObj*> list;
    for (const QString& name : pageNames) {
        pages.push_back(std::make_unique<CPageObj>());
        pages.back()->m_name = name;
        list.append(pages.back().get());
    }
    return CPageExporter::FileNames(list);
}

// A letter with accents: one character of 2 + 2 x `accents` bytes.
QString Accented(int accents)
{
    return QStringLiteral("\u00E9") + QStringLiteral("\u0301").repeated(accents);
}

} // namespace

TEST(ExportNames, NamesakesAreNumberedInPageOrder)
{
    const QString a251 = QStringLiteral("a").repeated(251);
    const struct {
        const char* what;
        QStringList pages;
        QStringList files;
    } cases[] = {
        {"one name, case apart",
         {"Trip", "TRIP", "trip", "Trip"},
         {"Trip.jpg", "TRIP (2).jpg", "trip (3).jpg", "Trip (4).jpg"}},
        {"a page named as a numbered one",
         {"a", "a", "a (2)", "a"},
         {"a.jpg", "a (2).jpg", "a (2) (2).jpg", "a (3).jpg"}},
        {"a name as long as a file name, cut for its number",
         {a251, a251},
         {a251 + ".jpg", QStringLiteral("a").repeated(247) + " (2).jpg"}},
        // 250 bytes of one character fit before ".jpg", not before " (2).jpg".
        {"a character too long for its number",
         {Accented(124), Accented(124), Accented(124)},
         {Accented(124) + ".jpg", "page (2).jpg", "page (3).jpg"}},
        {"a character too long for any name, beside a page named page",
         {Accented(125), "page", Accented(125)},
         {"page.jpg", "page (2).jpg", "page (3).jpg"}},
        {"an empty name and one of dots", {"", "..", " . "}, {"page.jpg", "page (2).jpg", "page (3).jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NamesOf(c.pages).join(u'|').toStdString(), c.files.join(u'|').toStdString());
    }
}

// Thousands of pages of one long name: each gets its own number, its name cut further as the
// number grows, never beyond a file name.
TEST(ExportNames, ThousandsOfPagesOfOneLongName)
{
    const int pages = 3000;
    const QString trip = QStringLiteral("我们的旅行相册第一页"); // 30 bytes
    const QStringList names = NamesOf(QStringList(pages, trip.repeated(10)));
    ASSERT_EQ(names.size(), pages);
    QSet<QString> seen;
    for (const QString& name : names) {
        EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
        EXPECT_TRUE(name.startsWith(trip)) << name.toStdString();
        seen.insert(name.toLower());
    }
    EXPECT_EQ(seen.size(), pages);
    // 83 characters (249 bytes) and ".jpg"; 82 before " (2).jpg" up to " (99).jpg"; 81 from
    // " (100).jpg" on, and still from " (1000).jpg" on (243 + 10 bytes).
    const QString cut = trip.repeated(8) + trip.left(3);
    EXPECT_EQ(names[0], cut + ".jpg");
    EXPECT_EQ(names[1], cut.chopped(1) + " (2).jpg");
    EXPECT_EQ(names[98], cut.chopped(1) + " (99).jpg");
    EXPECT_EQ(names[99], cut.chopped(2) + " (100).jpg");
    EXPECT_EQ(names[999], cut.chopped(2) + " (1000).jpg");
    EXPECT_EQ(names[pages - 1], cut.chopped(2) + " (3000).jpg");
}
