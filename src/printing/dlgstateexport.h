#pragma once
// Exports every page of the open album as a 300-dpi JPEG file into a folder behind the wait text
// "请稍候，正在导出.......".

#include <QList>
#include <QString>

#include "printing/dlgstatebase.h"
#include "printing/pageexporter.h"

class CPageObj;

class CDlgStateExport : public CDlgStateBase {
    Q_OBJECT
public:
    explicit CDlgStateExport(QWidget* parent = nullptr);

    QString m_strFolder;
    QList<CPageObj*> m_listPages; // the album's pages, not owned
    CExportResult m_result;       // what the worker achieved, once it has ended

protected:
    void Run() override;
};
