#pragma once
// A named page size record. The program registers the class so that archives can name it.

#include <QString>

#include "platform/runtimeclass.h"

class CSizeInfoObj : public CObject {
    DECLARE_SERIAL(CSizeInfoObj)
public:
    CSizeInfoObj() = default;

    /// One "SizeInfoObj" descriptor string; nothing is read when its root is missing.
    void Serialize(Archive& ar) override;

    QString m_name;
    QString m_dirname;
    int32_t m_wi = 0;  // 0.1 mm
    int32_t m_hei = 0; // 0.1 mm
    float m_scale = 1.0f; // width / height
};
