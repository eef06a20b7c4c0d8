/*
 * Tests the application object: its starting field values, the registry of serialisable classes,
 * the paths derived from the executable, generated names, and the lookups in the size catalogue.
 * Most tests work on the global theApp, with a TempInstall catalogue or an overridden executable
 * path, and clear the override before they end.
 */
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "objects/drawobj.h"
#include "platform/runtimeclass.h"
#include "document/albumobj.h"
#include "document/orgphotoobj.h"
#include "support/fakecanvas.h"
#include "support/testsupport.h"

TEST(TalvorApp, InitialValues)
{
    // A freshly built object, so that changes earlier tests make to theApp do not matter here.
    CTALVORApp app;
    EXPECT_EQ(app.m_pView, nullptr);
    EXPECT_EQ(app.m_bCropMode, 0);
    EXPECT_EQ(app.m_nSerializeMode, 0);
    EXPECT_EQ(app.m_strDesignSource, QStringLiteral("client"));
    EXPECT_EQ(app.m_bShowCenterLine, 0);
    EXPECT_EQ(app.m_fZoom, 0.5f);
    EXPECT_EQ(app.m_pExternalDispatch, nullptr);
    EXPECT_TRUE(app.m_strLastPhotoFolder.isEmpty());
    EXPECT_TRUE(app.m_strLastExportFolder.isEmpty());
    EXPECT_EQ(app.m_strProductTag, QStringLiteral("Quillary"));
    EXPECT_EQ(app.m_strVersion, QStringLiteral("2.0"));
    EXPECT_EQ(app.m_strOwner, QStringLiteral("vender"));
    EXPECT_TRUE(app.m_xmlContent.IsEmpty());
}

TEST(TalvorApp, SerialClassesRegisteredByNameInOrder)
{
    // Other registered classes are skipped, so only the relative order of these nine is checked,
    // and it must match the order in this list.
    const QStringList nine = {"CDesignObj",   "CDrawFontObj", "CDrawObj",     "CDrawPhotoObj", "CDrawSealObj",
                              "CDrawTextObj", "COrgPhotoObj", "CPageObj",     "CSizeInfoObj"};
    QStringList registered;
    for (const RuntimeClass* cls : RuntimeClass::Registered()) {
        const QString name = QString::fromLatin1(cls->m_lpszClassName);
        if (nine.contains(name))
            registered << name;
    }
    EXPECT_EQ(registered, nine);
    for (const QString& name : nine) {
        const RuntimeClass* cls = RuntimeClass::Find(name.toStdString());
        ASSERT_NE(cls, nullptr) << name.toStdString();
        EXPECT_EQ(cls->m_wSchema, 0u);
        // CreateObject must build a new object of exactly that class; the unique_ptr deletes it.
        std::unique_ptr<CObject> made(cls->CreateObject());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetRuntimeClass(), cls);
        // The four drawable kinds name CDrawObj as their base, the other five CObject.
        const bool drawable = name.startsWith(QLatin1String("CDraw")) && name != QLatin1String("CDrawObj");
        EXPECT_EQ(cls->m_pBaseClass, drawable ? RUNTIME_CLASS(CDrawObj) : RUNTIME_CLASS(CObject)) << name.toStdString();
    }
}

TEST(TalvorApp, SetupPathFollowsExecutableName)
{
    struct Case {
        const char* exe;
        const char* setup;
    } cases[] = {
        {"/opt/Rondix Studio/rondix", "/opt/Rondix Studio/"}, // case kept
        {"/opt/app/rondix.exe", "/opt/app/"},
        {"/opt/rondix/bin/other", ""},      // folder named rondix is not the program
        {"/opt/app/rondix-old", ""},        // a name that only starts with it
        {"/opt/app/RONDIX", ""},
    };
    for (const Case& c : cases) {
        CTALVORApp::SetExecutablePathForTesting(QString::fromUtf8(c.exe));
        EXPECT_EQ(theApp.GetSetupPath(), QString::fromUtf8(c.setup)) << c.exe;
    }
    CTALVORApp::SetExecutablePathForTesting(QString());
}

TEST(TalvorApp, FolderGetters)
{
    CTALVORApp::SetExecutablePathForTesting(QStringLiteral("/inst/rondix"));
    const CTALVORApp& a = theApp;
    const QList<QPair<QString, QString>> cases = {
        {a.GetMaskFolder(), "masks\\"},         {a.GetBorderFolder(), "borders\\"},
        {a.GetSealFolder(), "seal\\"},          {a.GetBackFolder(), "back\\"},
        {a.GetPhotoFolder(), "photo\\"},        {a.GetPatternFolder(), "pattern\\"},
        {a.GetTemplateFolder(), "templet\\"},   {a.GetFontFolder(), "font\\"},
        {a.GetProductFolder(), "product\\"},    {a.GetYearsFolder(), "years\\"},
        {a.GetMonthsFolder(), "months\\"},      {a.GetMonthsBackFolder(), "monthsback\\"},
        {a.GetPhoto2Folder(), "photo2\\"},      {a.GetPageFolder(), "page\\"},
        {a.GetContentXmlPath(), "language\\2052\\content.xml"},
        {a.GetArrowImagePath(), "arrow.png"},
    };
    // Each getter is the setup path followed by a fixed relative part whose backslashes are kept
    // as written.
    for (const auto& c : cases)
        EXPECT_EQ(c.first, QStringLiteral("/inst/") + c.second);
    CTALVORApp::SetExecutablePathForTesting(QStringLiteral("/inst/tool"));
    // With a name other than the program's, the setup path is empty, so only the relative part is
    // left.
    EXPECT_EQ(a.GetMaskFolder(), QStringLiteral("masks\\"));
    CTALVORApp::SetExecutablePathForTesting(QString());
}

TEST(TalvorApp, NewGuidNameFormat)
{
    // "LL", then upper-case hex except the third group (digits 17 to 20), which is lower case.
    const QRegularExpression form(QStringLiteral("^LL[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}$"));
    QSet<QString> seen;
    bool thirdGroupHadLetter = false;
    for (int i = 0; i < 200; ++i) {
        const QString name = theApp.NewGuidName();
        // 34 characters: "LL" and 32 hex digits.
        ASSERT_EQ(name.size(), 34);
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        EXPECT_FALSE(seen.contains(name));
        seen.insert(name);
        // mid(14, 4) skips "LL" and the first 12 digits, which lands on exactly the four digits
        // the pattern wants in lower case. A group of four random hex digits has no letter with
        // probability (10/16)^4, about 0.15, so over 200 names at least one letter is practically
        // certain and the lower-case rule really gets tested.
        thirdGroupHadLetter |= name.mid(14, 4).contains(QRegularExpression(QStringLiteral("[a-f]")));
    }
    EXPECT_TRUE(thirdGroupHadLetter);
}

namespace {
// The scale entries used by both lookups. f is a cover without "m_scale".
const char* kSizes = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
<sizeinfo>
<a m_type="double" m_scale="2.000000"/>
<b m_type="single" m_scale="1.500000"/>
<c m_type="double" m_scale="1.000000"/>
<d m_type="double" m_scale="3.000000"/>
<e m_type="albumcover" m_scale="2.100000"/>
<f m_type="albumcover"/>
<g m_type="albumcover" m_scale="1.900000"/>
</sizeinfo>
</root>
)";
}

TEST(Catalogue, FindSizeInfoTag)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kSizes));
    struct Case {
        int w, h;
        const char* kind;
        const char* type;
        const char* expected;
    } cases[] = {
        {2000, 1000, "album", "double", "a"},
        {1900, 1000, "photobook", "double", "a"},
        {1500, 1000, "album", "double", "a"},     // 1.5: a (0.5) and c (0.5) tie, first wins
        {1400, 1000, "album", "double", "c"},
        {2600, 1000, "album", "double", "d"},
        {1000, 1000, "album", "single", "b"},     // only one of that type
        {1000, 1000, "normal", "double", ""},     // other kinds look at nothing
        {1000, 1000, "album", "triple", ""},
    };
    // Each case looks for the entry of the given type whose m_scale is nearest to w / h. For
    // example, 1400 x 1000 gives 1.4: a is 0.6 away, c is 0.4 away and d is 1.6 away, so c is
    // chosen.
    for (const Case& c : cases)
        EXPECT_EQ(theApp.FindSizeInfoTag(c.w, c.h, QString::fromUtf8(c.kind), QString::fromUtf8(c.type)),
                  QString::fromUtf8(c.expected))
            << c.w << "x" << c.h << " " << c.kind << " " << c.type;
}

TEST(Catalogue, FindCoverSizeInfoTag)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kSizes));
    // 2.1 and 1.9 lie exactly as far from 2.0: the first in the document wins.
    EXPECT_EQ(theApp.FindCoverSizeInfoTag(2000, 1000), QStringLiteral("e"));
    // 1950 / 1000 = 1.95: g is 0.05 away and e is 0.15 away, so g is chosen.
    EXPECT_EQ(theApp.FindCoverSizeInfoTag(1950, 1000), QStringLiteral("g"));
    // A cover without "m_scale" counts as 0: a tiny ratio finds it.
    EXPECT_EQ(theApp.FindCoverSizeInfoTag(1, 1000), QStringLiteral("f"));
}

TEST(Catalogue, MissingFileLeavesEmptyDocument)
{
    TempInstall install;
    // A missing catalogue gives 0 and an empty document, so lookups find nothing.
    EXPECT_EQ(theApp.LoadContentXml(), 0);
    EXPECT_TRUE(theApp.m_xmlContent.IsEmpty());
    EXPECT_EQ(theApp.FindCoverSizeInfoTag(2000, 1000), QString());
}

TEST(Catalogue, MalformedFileLoadsButIsNeverSaved)
{
    TempInstall install;
    const QByteArray broken = "<root><sizeinfo><a m_type=\"double\" m_scale=\"2.0\"/></sizeinfo>";
    install.write(QStringLiteral("language/2052/content.xml"), broken);
    // The text lacks its closing "</root>", yet it loads (result 1); saving is refused, so the
    // user's bytes stay as they were.
    EXPECT_EQ(theApp.LoadContentXml(), 1);
    EXPECT_FALSE(theApp.SaveContentXml());
    QFile f(install.path(QStringLiteral("language/2052/content.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), broken);
}

TEST(Catalogue, IsPhotoInAlbumComparesPathsExactly)
{
    // The lookup goes through the current canvas's album, so it is false both without a canvas and
    // with a canvas that has no album.
    EXPECT_FALSE(theApp.IsPhotoInAlbum(QStringLiteral("/p/a.jpg"))); // no canvas, no album
    FakeCanvas canvas;
    EXPECT_FALSE(theApp.IsPhotoInAlbum(QStringLiteral("/p/a.jpg")));
    CAlbumObj album;
    canvas.m_pAlbum = &album;
    auto* photo = new COrgPhotoObj;
    photo->m_strPath = QStringLiteral("/p/a.jpg");
    album.m_listPhotos.append(photo);
    EXPECT_TRUE(theApp.IsPhotoInAlbum(QStringLiteral("/p/a.jpg")));
    // Paths are compared as exact strings, so letter case and trailing blanks count.
    EXPECT_FALSE(theApp.IsPhotoInAlbum(QStringLiteral("/p/A.jpg"))); // case-sensitive
    EXPECT_FALSE(theApp.IsPhotoInAlbum(QStringLiteral("/p/a.jpg ")));
}
