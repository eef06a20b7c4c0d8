#include "workflows/newdesignresult.h"

#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "workflows/photopreviewcache.h"

CNewDesignResult::CNewDesignResult() = default;

CNewDesignResult::~CNewDesignResult()
{
    // Not installed: pages, records and the design are freed here. The album's own destructor
    // deletes its photo pool, which holds nothing of ours before installation.
    if (m_pAlbum)
        m_pAlbum->DeleteAllPages();
    delete m_pAlbum;
    delete m_pDesign;
    for (CPageObj* page : m_listNewPages) {
        page->DeleteAllObjects();
        delete page;
    }
    qDeleteAll(m_listPhotos);
}

void CNewDesignResult::Release()
{
    m_pDesign = nullptr;
    m_pAlbum = nullptr;
    m_listNewPages.clear();
    m_listPhotos.clear();
}
