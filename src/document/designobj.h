#pragma once
// The design descriptor: name, kind, size and source, followed in files by its album.

#include <QString>

#include "platform/runtimeclass.h"

class CAlbumObj;

class CDesignObj : public CObject {
    DECLARE_SERIAL(CDesignObj)
public:
    CDesignObj() = default;
    /// Deletes nothing: the code that closes a design frees the album and then the descriptor.
    ~CDesignObj() override = default;

    QString m_name;
    QString m_dsgtypetag;   // design kind ("album", "photobook" ...)
    QString m_sizeinfotag;
    CAlbumObj* m_pAlbum = nullptr; // attached by the creator; not owned
    QString m_isSystem = QStringLiteral("system");

    /// The "DesignObj" string, then the album body. Reading needs the album attached.
    void Serialize(Archive& ar) override;
};
