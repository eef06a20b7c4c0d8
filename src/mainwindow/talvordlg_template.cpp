// The main window's save-as-template command: the open album becomes a template album ".lkm" in
// the folder of its size and of a category the user chooses, its pages go to the page library, and
// the size folder's index records it.
#include <QDir>
#include <QFile>

#include <memory>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "mainwindow/talvordlg.h"
#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/prompts.h"
#include "workflows/dlgsavecustom.h"
#include "workflows/dlgtemplateopen.h"
#include "workflows/templateindex.h"

namespace {

const QString kError = QStringLiteral("错误!");

// What saving changes on the open album and in the library, so that a save that fails can leave
// both as they were.
class TemplateWrite {
public:
    explicit TemplateWrite(CAlbumObj& album)
        : m_album(album), m_oldFileName(album.m_filename), m_catalogue(theApp.m_xmlContent)
    {
        for (const CPageObj* page : std::as_const(album.m_listPages))
            m_oldPageFiles << page->m_strPageFile;
    }

    /// Names the album after its new file and gives every page a library file of its own. Pages of
    /// a design built from a template still carry that template's page files, and pages read from a
    /// design file carry none: written under those names they would overwrite the other template's
    /// pages, or could not be written at all.
    void NameFiles(const QString& fileName)
    {
        m_album.m_filename = fileName;
        for (CPageObj* page : std::as_const(m_album.m_listPages))
            page->m_strPageFile = theApp.NewGuidName() + QStringLiteral(".lkkp");
    }

    /// Gives the catalogue in memory and the album their state from before the save. Nothing is
    /// on disk to take back: the files are installed together at the end, or not at all.
    void Undo()
    {
        theApp.m_xmlContent = m_catalogue;
        m_album.m_filename = m_oldFileName;
        for (qsizetype i = 0; i < m_album.m_listPages.size() && i < m_oldPageFiles.size(); ++i)
            m_album.m_listPages[i]->m_strPageFile = m_oldPageFiles[i];
    }

private:
    CAlbumObj& m_album;
    QString m_oldFileName;
    QStringList m_oldPageFiles;
    XmlDoc m_catalogue; // as it was before the pages' entries went in
};

void reportFailure(QWidget* parent, const QString& path, const QString& reason)
{
    prompts::messageBox(QStringLiteral("模板保存失败!\n") + path + QLatin1Char('\n') + reason, kError,
                        prompts::Ok, prompts::Error, parent);
}

} // namespace

void CTALVORDlg::OnSaveAsTemplate()
{
    CAlbumObj* album = m_view.m_pAlbum;
    if (!album) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    std::unique_ptr<CDlgSaveTemplateBase> dlg;
    if (m_nNewDesignMode == 0)
        dlg = std::make_unique<CDlgTemplateOpen>(this);
    else if (m_nNewDesignMode == 2)
        dlg = std::make_unique<CDlgSaveCustom>(this);
    else
        return;

    // The album's size is not stored in design files; the descriptor's is.
    if (album->m_strSizeInfoTag.isEmpty() && m_view.m_pDesign)
        album->m_strSizeInfoTag = m_view.m_pDesign->m_sizeinfotag;
    dlg->m_strSizeFolder = album->m_strName;
    dlg->m_strCategoryName = album->m_strMemo;
    dlg->m_strSizeTag = album->m_strSizeInfoTag;
    dlg->m_strCategoryId = album->m_strTemplateCategory;
    if (dlg->DoModal() != CDlgSaveTemplateBase::IDOK)
        return;
    const QString sizeTag = dlg->m_strSizeTag;
    const QString categoryId = dlg->m_strCategoryId;
    dlg.reset();

    // Both become folder names; the catalogue they come from may hold anything.
    if (!fspath::isSafeComponent(sizeTag) || !fspath::isSafeComponent(categoryId)) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    // The pages' entries go into the catalogue, the template's record into the size's index;
    // neither is written back when it did not parse whole.
    if (!CDlgSaveTemplateBase::CheckCatalogueWritable(this))
        return;
    const QString sizeFolder = theApp.GetTemplateFolder() + sizeTag + QLatin1Char('\\');
    CTemplateIndex index;
    const CTemplateIndex::State indexState = index.Load(sizeFolder + QStringLiteral("tptinfo.xml"));
    if (indexState == CTemplateIndex::TooLarge) {
        prompts::messageBox(QStringLiteral("模板索引文件过大，无法读取!\n") + index.m_strPath, kError,
                            prompts::Ok, prompts::Error, this);
        return;
    }
    if (indexState == CTemplateIndex::Damaged) {
        prompts::messageBox(QStringLiteral("模板索引文件已损坏，无法写入!\n") + index.m_strPath, kError,
                            prompts::Ok, prompts::Error, this);
        return;
    }

    if (CPageObj* page = m_view.m_pPage)
        page->UpdateThumbnail(&m_view);

    const QString fileName = theApp.NewGuidName() + QStringLiteral(".lkm");
    const QString folder = sizeFolder + categoryId;
    const QString path = folder + QLatin1Char('\\') + fileName;
    if (!QDir().mkpath(fspath::toFs(folder))) {
        reportFailure(this, path, QStringLiteral("无法创建分类文件夹"));
        return;
    }
    const QString fsPath = fspath::toFs(folder) + QLatin1Char('/') + fileName;

    TemplateWrite write(*album);
    write.NameFiles(fileName);
    QString error;
    bool saved;
    {
        CWaitCursor wait;
        // The template, its pages, the catalogue that lists them and the size's index are one set:
        // a template without its record would be lost to the index, and taking back files already
        // installed could itself fail on a full disk and leave the catalogue naming missing pages.
        FileTransaction files;
        // Always in page-library mode, which every reader of template albums uses.
        saved = SaveTemplateFile(fsPath, *album, &error);
        if (saved && indexState == CTemplateIndex::Loaded &&
            index.SetRecord(fileName, categoryId, album->CountPhotoObjects()) && !index.Save()) {
            saved = false;
            error = QStringLiteral("无法写入 ") + index.m_strPath;
        }
        if (saved && !files.Commit(&error))
            saved = false;
    }
    if (!saved) {
        write.Undo();
        reportFailure(this, path, error);
    }
}
