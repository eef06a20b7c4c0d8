#pragma once
// Mask and border samples of the library, drawn by code.

#include <QImage>
#include <QList>
#include <QString>

struct MaskSample {
    QString name;     // file name without ".lkk", also the catalogue item
    QString category; // "xingzhuang" (shapes) or "rouhe" (soft)
    QImage picture;   // white shows the photo, black hides it
};

struct BorderSample {
    QString name;
    QString category; // "jingdian" (classic) or "huawen" (patterned)
    QImage overlay;   // drawn over the photo; null when the border has none
    QImage underlay;  // drawn under the photo
    QImage shape;     // grey outline of the whole frame
};

QList<MaskSample> SampleMasks();
QList<BorderSample> SampleBorders();
