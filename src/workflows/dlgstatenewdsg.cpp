#include "workflows/dlgstatenewdsg.h"

CDlgStateNewDsg::CDlgStateNewDsg(CTALVORDlg* owner, QWidget* parent) : QDialog(parent), m_pOwner(owner) {}

CDlgStateNewDsg::~CDlgStateNewDsg() = default;

int CDlgStateNewDsg::DoModal()
{
    return IDOK;
}
