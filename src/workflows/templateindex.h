#pragma once
// The index of the templates saved for one size: "tptinfo.xml" in the size's folder below the
// template folder, one empty element per template album, named after its file, with the category
// id and the number of photo frames:
//
//   <template>
//   <LL....lkm m_leibie="<category id>" m_photocount="5"/>
//   </template>
//
// The program keeps it up to date but never reads it otherwise. A missing index is not created.

#include <QString>

#include "platform/xmldoc.h"

class CTemplateIndex {
public:
    enum State {
        Missing,  // no index in the folder: nothing is recorded
        Damaged,  // it did not parse whole (or could not be read): it must not be written back
        TooLarge, // larger than any index (xmllimits): not read, and not written back
        Loaded,
    };

    /// Reads the index at `path` (stored form).
    State Load(const QString& path);
    /// Sets the record of the template file `fileName`, adding it as the last one when it is new.
    /// False, changing nothing, when the index has no root "template".
    bool SetRecord(const QString& fileName, const QString& categoryId, int photoCount);
    /// Writes the index back through a temporary file and a rename; false when that failed.
    bool Save() const;

    QString m_strPath; // stored form
    XmlDoc m_xml;
};
