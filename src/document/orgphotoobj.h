#pragma once
// One source photo of the album's photo pool.

#include <QString>

#include "platform/runtimeclass.h"

class COrgPhotoObj : public CObject {
    DECLARE_SERIAL(COrgPhotoObj)
public:
    COrgPhotoObj() = default;

    /// Path, then the two counts as int32; the aspect is not stored.
    void Serialize(Archive& ar) override;

    QString m_strPath;      // full path of the photo file
    int32_t m_nUseCount = 0; // photo objects that show this photo
    int32_t m_nCount2 = 0;   // stored with the record, read by nothing
    float m_fAspect = 1.0f;  // width / height, 1.0 until measured
};
