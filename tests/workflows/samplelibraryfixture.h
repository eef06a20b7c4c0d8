#pragma once
// Helpers of the build tests, which run on a fresh copy of the sample library (SampleInstall):
// photos of a chosen size, requests, and template albums of known pages written with the
// program's own writers.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "platform/fspath.h"
#include "support/fakecanvas.h"
#include "support/samplelibrary.h"
#include "support/testsupport.h"
#include "workflows/newdesignrequest.h"

// Readable strings in the test messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace buildtest {

/// A unique template category for the running test, so that the templates a test writes into the
/// shared install are seen by that test only.
inline QString TestCategory()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("t_") + QString::fromLatin1(info ? info->name() : "none");
}

/// Writes a photo of the given size (a flat colour) and returns its path.
inline QString WritePhoto(const QString& folder, const QString& name, int width, int height,
                          QColor colour = QColor(90, 140, 200))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    image.save(path, "JPEG", 90);
    return path;
}

/// A photo record as the wizard hands it over.
inline COrgPhotoObj* PhotoRecord(const QString& path, float aspect)
{
    auto* record = new COrgPhotoObj;
    record->m_strPath = path;
    record->m_fAspect = aspect;
    return record;
}

/// The catalogue's children of root/<section>: tag and one attribute.
inline QList<QPair<QString, QString>> CatalogueChildren(const QString& section, const QString& attribute)
{
    QList<QPair<QString, QString>> list;
    if (!theApp.EnterContentSection(section))
        return list;
    XmlDoc& xml = theApp.m_xmlContent;
    while (xml.FindElem())
        list.append({xml.GetTagName(), xml.GetAttrib(attribute)});
    return list;
}

/// The first template of the catalogue with this size and category.
inline QString SampleTemplate(const QString& sizeTag, const QString& category, int nth = 0)
{
    if (!theApp.EnterContentSection(QStringLiteral("template")))
        return QString();
    XmlDoc& xml = theApp.m_xmlContent;
    while (xml.FindElem()) {
        if (xml.GetAttrib(QStringLiteral("sizeinfo")) == sizeTag &&
            xml.GetAttrib(QStringLiteral("m_leibie")) == category && nth-- == 0)
            return xml.GetTagName();
    }
    return QString();
}

/// A catalogue request for one of the sample products.
inline CNewDesignRequest CatalogueRequest(const QString& product, const QString& kind, const QString& sizeTag,
                                          const QString& category, const QString& pageCount)
{
    CNewDesignRequest r;
    r.nMode = 0;
    r.strProductName = product;
    r.strDesignKind = kind;
    r.strSizeInfoTag = sizeTag;
    r.strTemplateCategory = category;
    r.strTemplatePath = SampleTemplate(sizeTag, category);
    r.strPageCount = pageCount;
    r.canvasClient = QSize(800, 600);
    return r;
}

/// One sample product's catalogue build as a table row: product, kind, size tag, template
/// category, page count.
struct SampleBuild {
    const char* product;
    const char* kind;
    const char* size;
    const char* category;
    const char* count;
    CNewDesignRequest Request() const
    {
        return CatalogueRequest(QString::fromLatin1(product), QString::fromLatin1(kind),
                                QString::fromLatin1(size), QString::fromLatin1(category),
                                QString::fromLatin1(count));
    }
};

/// A custom-size request: kind, size tag, template and page count, cover and inner page sizes
/// (0.1 mm), no bleeds and no spine.
inline CNewDesignRequest CustomRequest(const QString& kind, const QString& sizeTag,
                                       const QString& templatePath, const QString& pageCount, QSize cover,
                                       QSize inner)
{
    CNewDesignRequest r;
    r.nMode = 2;
    r.strDesignKind = kind;
    r.strSizeInfoTag = sizeTag;
    r.strTemplatePath = templatePath;
    r.strPageCount = pageCount;
    r.nCoverWidth = cover.width();
    r.nCoverHeight = cover.height();
    r.nInnerWidth = inner.width();
    r.nInnerHeight = inner.height();
    return r;
}

/// One page of a test template: its size, and the photo frames (x, y, w, h in 0.1 mm) it holds.
struct TestPage {
    TestPage() { frames.append(QRect(300, 300, 2000, 1500)); }
    int width = 6000;
    int height = 2400;
    QString type = QStringLiteral("albumpage");
    QList<QRect> frames;
    QString back; // a background of the sample library ("sky.jpg"), over the whole page; none when empty
};

/// A template album written with the program's writers into "templet\<category>\", its pages into
/// the page library with their catalogue entries, and its catalogue entry; `extra` pages are
/// library pages of the template outside the album. Returns the template's catalogue name; the
/// page files of the album, then of the extra pages, go to `pageFiles`.
inline QString WriteTestTemplate(const QString& category, const QString& sizeTag,
                                 const QList<TestPage>& pages, const QList<TestPage>& extra = {},
                                 QStringList* pageFiles = nullptr)
{
    FakeCanvas canvas;
    const QString tag = category + QLatin1Char('\\') + theApp.NewGuidName() + QStringLiteral(".lkm");
    QDir().mkpath(fspath::toFs(theApp.GetTemplateFolder() + category));
    CAlbumObj album;
    album.m_filename = tag;
    album.m_strSizeInfoTag = sizeTag;
    canvas.m_pAlbum = &album;
    auto makePage = [&](const TestPage& shape, int n) {
        CPageObj* page =
            album.AddTypedPage(QStringLiteral("模板%1").arg(n), shape.width, shape.height, shape.type);
        for (const QRect& r : shape.frames) {
            auto* frame = new CDrawPhotoObj;
            frame->m_xoffset = frame->m_sxoffset = frame->m_pxoffset = r.x();
            frame->m_yoffset = frame->m_syoffset = frame->m_pyoffset = r.y();
            frame->m_wi = frame->m_swi = frame->m_pwi = r.width();
            frame->m_hei = frame->m_shei = frame->m_phei = r.height();
            page->m_listObjects.append(frame);
        }
        if (!shape.back.isEmpty()) {
            const QFileInfo back(shape.back);
            page->m_backObj.m_strFilePath =
                theApp.GetBackFolder() + back.completeBaseName() + QStringLiteral(".lkk");
            page->m_backObj.m_extname = QLatin1Char('.') + back.suffix();
            page->m_backObj.m_wi = page->m_backObj.m_swi = page->m_backObj.m_pwi = shape.width;
            page->m_backObj.m_hei = page->m_backObj.m_shei = page->m_backObj.m_phei = shape.height;
        }
        if (pageFiles)
            pageFiles->append(page->m_strPageFile);
        return page;
    };
    int n = 0;
    for (const TestPage& shape : pages)
        makePage(shape, ++n);
    EXPECT_TRUE(SaveTemplateFile(fspath::toFs(theApp.GetTemplateFolder() + tag), album));
    album.DeleteAllPages();
    for (const TestPage& shape : extra) {
        CPageObj* page = makePage(shape, ++n);
        EXPECT_TRUE(SavePageLibraryFile(*page));
        album.DeleteAllPages();
    }
    if (theApp.EnterContentSection(QStringLiteral("template"))) {
        XmlDoc& xml = theApp.m_xmlContent;
        xml.AddElem(tag);
        xml.SetAttrib(QStringLiteral("m_leibie"), category);
        xml.SetAttrib(QStringLiteral("sizeinfo"), sizeTag);
    }
    return tag;
}

/// `count` plain inner pages of a test template.
inline QList<TestPage> InnerPages(int count, int width = 6000, int height = 2400)
{
    QList<TestPage> pages;
    for (int i = 0; i < count; ++i) {
        TestPage p;
        p.width = width;
        p.height = height;
        pages.append(p);
    }
    return pages;
}

} // namespace buildtest
