// The main window's design and editing commands.
#include "mainwindow/talvordlg.h"

#include <QAbstractButton>

#include "app/talvorapp.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "platform/prompts.h"

CTALVORDlg::SaveResult CTALVORDlg::SaveDesign()
{
    CDesignObj* design = m_view.m_pDesign;
    if (!m_view.m_pAlbum || !design) {
        prompts::messageBox(QStringLiteral("当前不存在可保存设计！"), QStringLiteral("错误!"), prompts::Ok,
                            prompts::Error, this);
        return SaveResult::NothingToSave;
    }
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::Save;
    request.fileName = design->m_name;
    request.filter = QStringLiteral("设计文件(*.lkc)");
    QString path = prompts::getSaveFileName(request, this);
    if (path.isEmpty())
        return SaveResult::Cancelled;
    // Case-sensitive and anywhere in the path, as the program has always tested it.
    if (!path.contains(QLatin1String(".lkc")))
        path += QLatin1String(".lkc");
    if (!design->m_pAlbum)
        design->m_pAlbum = m_view.m_pAlbum;

    QString error;
    theApp.m_strDesignSource = QStringLiteral("client");
    const bool saved = SaveDesignFile(path, *design, &error);
    theApp.m_strDesignSource = QStringLiteral("system");
    if (!saved) {
        // The old file, if any, is untouched; the user must know the design is not stored.
        prompts::messageBox(QStringLiteral("设计保存失败!\n") + path + QLatin1Char('\n') + error,
                            QStringLiteral("错误!"), prompts::Ok, prompts::Error, this);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

void CTALVORDlg::OnSaveDesign()
{
    SaveDesign();
}

void CTALVORDlg::NewDesignOfKind(const QString&) {}

void CTALVORDlg::OnNewDesign() {}

void CTALVORDlg::OnOpenDesign() {}

void CTALVORDlg::OnUndo() {}

void CTALVORDlg::OnRedo() {}

void CTALVORDlg::OnMoveTool() {}

void CTALVORDlg::OnHandTool() {}

void CTALVORDlg::OnZoomIn() {}

void CTALVORDlg::OnZoomOut() {}

void CTALVORDlg::OnFitScreen() {}

void CTALVORDlg::OnCrop() {}

void CTALVORDlg::OnDeleteSelection() {}

void CTALVORDlg::OnDeleteSelectionMenu() {}

void CTALVORDlg::OnDeleteMask() {}

void CTALVORDlg::OnDeleteBorder() {}

void CTALVORDlg::OnDeleteBackground() {}

void CTALVORDlg::OnBringForward() {}

void CTALVORDlg::OnSendBackward() {}

void CTALVORDlg::OnToggleCenterLine() {}

void CTALVORDlg::OnShowCenterLine()
{
    // Only the button's own look reads the flag.
    theApp.m_bShowCenterLine = !theApp.m_bShowCenterLine;
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(1148)))
        button->setChecked(theApp.m_bShowCenterLine != 0);
    m_view.Invalidate();
}

void CTALVORDlg::OnHelp() {}

void CTALVORDlg::OnSaveAsTemplate() {}
