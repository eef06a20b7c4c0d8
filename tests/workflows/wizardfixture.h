#pragma once
// Shared pieces of the wizard tests: template albums and photos made by code with the program's own
// writers, catalogue entries added in memory, the generated sample library, and a way to act on a
// modal dialog once it is up.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/pageobj.h"
#include "platform/fspath.h"
#include "support/samplelibrary.h"
#include "support/testsupport.h"
#include "support/usermouse.h"
#include "workflows/dlgnewdsgbase.h"

namespace wiztest {

/// A solid image file of the given size (format by extension).
inline bool WritePhoto(const QString& fsPath, int width, int height, QColor colour = QColor(200, 40, 40))
{
    QDir().mkpath(QFileInfo(fsPath).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(fsPath, nullptr, 90);
}

/// Opens the new-design wizard in `mode` (for mode 2, on the design kind `kind`) at `size`, shown
/// and exposed, as the main window's command does.
inline void OpenWizard(std::unique_ptr<CDlgNewDsgBase>& wizard, int mode, const QString& kind, QSize size)
{
    wizard = std::make_unique<CDlgNewDsgBase>();
    wizard->m_nMode = mode;
    wizard->m_strDesignKind = kind;
    wizard->resize(size);
    wizard->OnInitDialog();
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
}

/// Adds `<tag attr=...>text</tag>` at the end of a catalogue section (created when missing), in memory.
inline void AddCatalogueEntry(const QString& section, const QString& tag,
                              const QList<QPair<QString, QString>>& attributes,
                              const QString& text = QString())
{
    XmlDoc& xml = theApp.m_xmlContent;
    if (!theApp.EnterContentSection(section)) {
        xml.ResetPos();
        xml.FindElem(QStringLiteral("root"));
        xml.IntoElem();
        xml.AddElem(section);
        xml.IntoElem();
    }
    xml.AddElem(tag, text);
    for (const auto& a : attributes)
        xml.SetAttrib(a.first, a.second);
}

struct TemplateSpec {
    QString name;     // relative to the template folder, may start with "<category>\"
    QString category; // "m_leibie"
    QString sizeTag;  // "sizeinfo"
    QSize thumb{200, 100};
    QColor colour{30, 120, 200};
    int pages = 2;
    bool listed = true; // add the catalogue entry
};

/// Writes a template album with `pages` pages (each with a 100 x 50 list thumbnail) through the
/// program's template writer, and its catalogue entry. Returns the pages' library file names.
inline QStringList WriteTemplate(const TemplateSpec& wanted)
{
    const QString fsPath = fspath::toFs(theApp.GetTemplateFolder() + wanted.name);
    QDir().mkpath(QFileInfo(fsPath).path());
    QDir().mkpath(fspath::toFs(theApp.GetPageFolder()));
    CAlbumObj album;
    QImage thumb(wanted.thumb, QImage::Format_ARGB32);
    thumb.fill(wanted.colour);
    album.m_imgThumb = Image::FromQImage(thumb, 32);
    album.m_filename = wanted.name;
    QStringList files;
    for (int i = 0; i < wanted.pages; ++i) {
        CPageObj* page = album.AddPage(QStringLiteral("p%1").arg(i), 3000, 1500);
        QImage pageThumb(100, 50, QImage::Format_ARGB32);
        pageThumb.fill(QColor(20 * i, 200, 100));
        page->m_imgListThumb = Image::FromQImage(pageThumb, 32);
        files << page->m_strPageFile;
    }
    QString error;
    EXPECT_TRUE(SaveTemplateFile(fsPath, album, &error)) << error.toStdString();
    album.DeleteAllPages();
    if (wanted.listed)
        AddCatalogueEntry(
            QStringLiteral("template"), wanted.name,
            {{QStringLiteral("m_leibie"), wanted.category}, {QStringLiteral("sizeinfo"), wanted.sizeTag}});
    return files;
}

/// Acts on the next modal dialog of class T (that `accept` approves) once it is up, from the event
/// loop; the script stops waiting when it goes out of scope.
template <class T> class ModalScript {
public:
    explicit ModalScript(std::function<void(T*)> fn, std::function<bool(T*)> accept = {})
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, fn, accept] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || (accept && !accept(dialog)))
                return;
            m_timer.stop();
            m_bRan = true;
            fn(dialog);
        });
        m_timer.start();
    }
    bool ran() const { return m_bRan; }

private:
    QTimer m_timer;
    bool m_bRan = false;
};

/// Clicks an entry of a list with the mouse, scrolled into view first as the user does.
inline void ClickRow(QListWidget* list, int row)
{
    ASSERT_TRUE(list);
    ASSERT_LT(row, list->count());
    list->scrollToItem(list->item(row));
    usermouse::Click(list->viewport(), list->visualItemRect(list->item(row)).center());
}

/// The row of the entry with this text, or -1.
inline int RowOf(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.first());
}

/// Clicks a visible button with the mouse.
inline void ClickButton(QWidget* widget)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    ASSERT_TRUE(button && button->isVisible());
    usermouse::Click(button);
}

/// The sample library's four photos in `install`, as a user chooses them.
inline QStringList SamplePhotos(const TempInstall& install)
{
    QStringList list;
    for (const char* name : {"portrait.jpg", "landscape.jpg", "square.jpg", "wide.jpg"})
        list << install.path(QStringLiteral("sample/") + QLatin1String(name));
    return list;
}

/// The first template of the installed sample library (none of the "wiz_" fixtures) for a size and
/// category; empty when there is none.
inline QString SampleTemplate(const QString& size, const QString& category)
{
    if (!theApp.EnterContentSection(QStringLiteral("template")))
        return QString();
    XmlDoc& xml = theApp.m_xmlContent;
    while (xml.FindElem()) {
        const QString tag = xml.GetTagName();
        if (xml.GetAttrib(QStringLiteral("sizeinfo")) == size &&
            xml.GetAttrib(QStringLiteral("m_leibie")) == category && !tag.contains(QStringLiteral("wiz_")))
            return tag;
    }
    return QString();
}

/// The wizard's Next button, clicked.
inline void Next(CDlgNewDsgBase* w)
{
    ClickButton(w->GetDlgItem(1265));
}

/// On the template step: the template `name` clicked once the thumbnails are in.
inline void ChooseTemplate(CDlgNewDsgBase* w, const QString& name)
{
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
    const int row = RowOf(w->m_dlgLeibie.m_listTemplates, name);
    ASSERT_GE(row, 0) << name.toStdString();
    w->m_dlgLeibie.m_listTemplates->scrollToItem(w->m_dlgLeibie.m_listTemplates->item(row));
    ClickRow(w->m_dlgLeibie.m_listTemplates, row);
}

/// On the photo step: `photos` added through the add button's file dialog (answered by `prompts`),
/// their thumbnails waited for, then Finish.
inline void AddPhotosAndFinish(CDlgNewDsgBase* w, ScriptedPrompts& prompts, const QStringList& photos)
{
    prompts.files.push_back(photos);
    ClickButton(w->m_dlgAddPhoto.GetDlgItem(1022));
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgAddPhoto.IsLoadingThumbnails(); }, 10000));
    ClickButton(w->GetDlgItem(1));
}

/// Ends every modal dialog still up after `ms` (a test that lost its way fails instead of hanging).
class ModalWatchdog {
public:
    explicit ModalWatchdog(int ms = 30000)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal dialog was left open: " << modal->objectName().toStdString();
                modal->close();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(2);
            }
        });
        m_timer.setSingleShot(false);
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

/// A design from the catalogue, through the wizard that `start` opens: the category of row
/// `categoryRow`, the template `templateName`, entry `countIndex` of the page count box `combo` (none
/// when null), then `photos`; the design is built when this returns.
inline void CatalogueRunFrom(const std::function<void()>& start, ScriptedPrompts& prompts,
                             const QStringList& photos, int categoryRow, const QString& templateName,
                             QComboBox* CChildDlgNewDsgAlbumSelParam::*combo, int countIndex)
{
    ModalWatchdog watchdog(60000);
    ModalScript<CDlgNewDsgBase> script([&](CDlgNewDsgBase* w) {
        ClickRow(&w->m_dlgSelDsg.m_listCategory, categoryRow);
        Next(w);
        ChooseTemplate(w, templateName);
        Next(w);
        if (combo)
            (w->m_dlgAlbumSelParam.*combo)->setCurrentIndex(countIndex);
        Next(w);
        AddPhotosAndFinish(w, prompts, photos);
    });
    start();
    ASSERT_TRUE(script.ran());
}

/// A copy of the sample library as the install folder of the test suite, with template fixtures
/// for the album and photo-book sizes written by the program's writers.
class SampleLibraryTest : public SampleLibrarySuite<> {
protected:
    static void SetUpTestSuite()
    {
        SampleLibrarySuite::SetUpTestSuite();
        ASSERT_TRUE(s_install->ok());
        s_albumTemplates = {QStringLiteral("c3024a\\wiz_jianyue.lkm"),
                            QStringLiteral("c3024b\\wiz_hunsha.lkm")};
        WriteTemplate({s_albumTemplates[0], QStringLiteral("c3024a"), QStringLiteral("xc3024d")});
        WriteTemplate({s_albumTemplates[1], QStringLiteral("c3024b"), QStringLiteral("xc3024d")});
        WriteTemplate(
            {QStringLiteral("c2020a\\wiz_ertong.lkm"), QStringLiteral("c2020a"), QStringLiteral("pb2020d")});
        WriteTemplate(
            {QStringLiteral("c2020s\\wiz_single.lkm"), QStringLiteral("c2020s"), QStringLiteral("pb2020s")});
        s_catalogue = theApp.m_xmlContent.GetDoc();
    }
    void SetUp() override
    {
        SampleLibrarySuite::SetUp();
        if (HasFatalFailure())
            return;
        // Each test starts from the same catalogue, whatever the one before added.
        theApp.m_xmlContent.SetDoc(s_catalogue);
    }

    static inline QString s_catalogue;
    static inline QStringList s_albumTemplates;
};

} // namespace wiztest
