#pragma once
// What a design build is asked to make: the values of the build progress dialog's request, taken
// on the window's thread before the build starts, so that the builder never reads a widget.

#include <QList>
#include <QSize>
#include <QString>

class COrgPhotoObj;

struct CNewDesignRequest {
    int nMode = 0;          // 0 catalogue product, 2 custom size
    QString strProductName; // product tag: "product\" + tag + ".lkks"
    QString strSizeInfoTag;
    QString strTemplateCategory;
    QString strTemplatePath; // relative to the template folder
    QString strDesignKind;   // "album", "photobook" or another kind
    QString strPageCount;    // decimal text
    // Custom sizes, 0.1 mm.
    int nInnerWidth = 0;
    int nInnerHeight = 0;
    int nCoverWidth = 0;
    int nCoverHeight = 0;
    int nInnerCutL = 0;
    int nInnerCutT = 0;
    int nInnerCutR = 0;
    int nInnerCutB = 0;
    int nCoverCutL = 0;
    int nCoverCutT = 0;
    int nCoverCutR = 0;
    int nCoverCutB = 0;
    int nSpineWidth = 0;
    /// Add the new pages to the open design instead of replacing it (only with an open album).
    bool bMerge = false;
    /// The window canvas's client size: the new pages' thumbnails are drawn at the zoom that fits
    /// each page into it.
    QSize canvasClient;
    /// The chosen photos by orientation, in the order chosen. The build takes them over: they end
    /// in the new design's photo pool, or are deleted when the build fails.
    QList<COrgPhotoObj*> listPortrait;
    QList<COrgPhotoObj*> listLandscape;
};
