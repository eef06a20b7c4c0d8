#pragma once
// Shared pieces of the material panel tests: a copy of the sample library as each test's own install
// folder; the real main window, which records the page-list refreshes and the photo uses given
// back; an open design; catalogue edits; waiting for tiles and double clicks on list items.

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "mainwindow/mainwindowfixture.h"
#include "objects/materialimages.h"
#include "panels/materiallistpanel.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/xmldoc.h"
#include "support/samplelibrary.h"
#include "support/testsupport.h"
#include "support/usermouse.h"
#include "support/windowsandbox.h"

namespace mattest {

/// An object's rectangles as x, y, width, height in page units.
struct Rect {
    int x, y, w, h;
    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rect& r)
    {
        return os << r.w << " x " << r.h << " at (" << r.x << ", " << r.y << ")";
    }
};
inline Rect ObjectRect(const CDrawObj& o)
{
    return {o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei};
}
inline Rect PhotoRect(const CDrawObj& o)
{
    return {o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei};
}
inline Rect ShownRect(const CDrawObj& o)
{
    return {o.m_sxoffset, o.m_syoffset, o.m_swi, o.m_shei};
}
inline void SetRects(CDrawObj& o, Rect object, Rect photo, Rect shown)
{
    o.m_xoffset = object.x;
    o.m_yoffset = object.y;
    o.m_wi = object.w;
    o.m_hei = object.h;
    o.m_pxoffset = photo.x;
    o.m_pyoffset = photo.y;
    o.m_pwi = photo.w;
    o.m_phei = photo.h;
    o.m_sxoffset = shown.x;
    o.m_syoffset = shown.y;
    o.m_swi = shown.w;
    o.m_shei = shown.h;
}

/// The main window, recording what the panels ask of it beyond the canvas.
class PanelDlg : public mwtest::TestDlg {
public:
    int refreshed = 0;
    QStringList photosGivenBack;
    void RefreshPageThumbnail() override
    {
        ++refreshed;
        CTALVORDlg::RefreshPageThumbnail();
    }
    void MarkPhotoUsed(const QString& path, int flag) override
    {
        if (flag == 0)
            photosGivenBack << path;
        CTALVORDlg::MarkPhotoUsed(path, flag);
    }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        install.emplace();
        ASSERT_TRUE(install->ok());
        theApp.m_nSerializeMode = 0;
    }
    void TearDown() override { dlg.reset(); }

    /// The main window, built over the install's catalogue as it is now.
    PanelDlg& Window()
    {
        if (!dlg)
            dlg = std::make_unique<PanelDlg>();
        return *dlg;
    }

    /// Opens an empty design with one current page of w x h units and size tag `sizeTag`, fitted.
    CPageObj* OpenDesign(int w = 2000, int h = 1000, const QString& sizeTag = QString())
    {
        PanelDlg& d = Window();
        auto* design = new CDesignObj;
        auto* album = new CAlbumObj;
        design->m_pAlbum = album;
        design->m_name = QStringLiteral("测试设计");
        CPageObj* page = album->AddPage(QStringLiteral("第1页"), w, h);
        page->m_sizeinfotag = sizeTag;
        d.m_view.m_pDesign = design;
        d.m_view.m_pAlbum = album;
        d.m_view.m_pPage = page;
        d.m_view.FitPage(1);
        return page;
    }

    /// Shows the window with one of its panels in the panel frame.
    void ShowWindow(int panel)
    {
        PanelDlg& d = Window();
        d.m_nCurPanel = panel;
        d.ShowPanel();
        d.show();
        QCoreApplication::processEvents();
    }

    /// Lets the tiles of a fill arrive; false when they did not within some seconds.
    static bool WaitForTiles(const CMaterialListPanel& panel)
    {
        QElapsedTimer timer;
        timer.start();
        while (panel.IsFilling() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !panel.IsFilling();
    }

    static QStringList ItemTexts(const CMaterialListPanel& panel)
    {
        QStringList texts;
        for (int i = 0; i < panel.m_listItems->count(); ++i)
            texts << panel.m_listItems->item(i)->text();
        return texts;
    }
    static QStringList ComboTexts(const CMaterialListPanel& panel)
    {
        QStringList texts;
        for (int i = 0; i < panel.m_comboCategory->count(); ++i)
            texts << panel.m_comboCategory->itemText(i);
        return texts;
    }

    /// Chooses a category by its display name, as the user does in the combo box.
    static void ChooseCategory(CMaterialListPanel& panel, const QString& name)
    {
        const int index = panel.m_comboCategory->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        panel.m_comboCategory->setCurrentIndex(index);
    }

    /// Double-clicks a list item (or the empty part of the list for an empty text).
    static void DoubleClick(CMaterialListPanel& panel, const QString& text)
    {
        QListWidget* list = panel.m_listItems;
        list->doItemsLayout();
        QPoint at(list->viewport()->width() - 2, list->viewport()->height() - 2);
        if (!text.isEmpty()) {
            const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << text.toStdString();
            list->scrollToItem(found.first());
            at = list->visualItemRect(found.first()).center();
        }
        usermouse::DoubleClick(list->viewport(), at);
        QCoreApplication::processEvents();
    }

    /// Adds a material image set `name`.lkk of one solid colour (w x h, PNG) to a folder and to a
    /// category of a catalogue section (in the file and in the loaded document).
    void AddMaterial(const QString& section, const QString& folder, const QString& category,
                     const QString& name, int w, int h, QRgb colour = 0xFF3070C0)
    {
        Image full(w, h, 32);
        full.qimage().fill(colour);
        ASSERT_TRUE(
            material::WriteMaterialSet(folder + name + QStringLiteral(".lkk"), QStringLiteral(".png"), full));
        AddCatalogueItem(section, category, name);
    }

    /// A catalogue item of a section (the material file is not touched).
    static void AddCatalogueItem(const QString& section, const QString& category, const QString& name)
    {
        XmlDoc& xml = theApp.m_xmlContent;
        ASSERT_TRUE(theApp.EnterContentSection(section));
        ASSERT_TRUE(xml.FindElem(QStringLiteral("item")));
        xml.IntoElem();
        while (xml.FindElem()) {
        }
        xml.AddElem(name);
        xml.SetAttrib(QStringLiteral("m_leibie"), category);
        ASSERT_TRUE(theApp.SaveContentXml());
    }

    /// A category of a material section.
    static void AddCategory(const QString& section, const QString& key, const QString& name)
    {
        XmlDoc& xml = theApp.m_xmlContent;
        ASSERT_TRUE(theApp.EnterContentSection(section));
        ASSERT_TRUE(xml.FindElem(QStringLiteral("leibie")));
        xml.IntoElem();
        while (xml.FindElem()) {
        }
        xml.AddElem(key);
        xml.SetAttrib(QStringLiteral("m_name"), name);
        ASSERT_TRUE(theApp.SaveContentXml());
    }

    WindowSandbox m_sandbox;
    /// The messages shown, as "text|caption".
    QStringList Messages() const
    {
        QStringList texts;
        for (const prompts::Message& m : prompts.messages)
            texts << m.text + QLatin1Char('|') + m.caption;
        return texts;
    }

    std::optional<SampleInstall> install;
    std::unique_ptr<PanelDlg> dlg;
    ScriptedPrompts prompts;
};

} // namespace mattest
