/*
 * Holds the application object's non-GUI half: it registers the archive classes by name, finds the
 * install folder from the running executable, and builds every material folder under it. It also
 * names new files after GUIDs and loads, saves and queries the catalogue XML. All catalogue access
 * shares the one XmlDoc position, and each reader or writer first calls EnterContentSection, which
 * resets it. So a position left by one call must not be relied on in the next. When the setup path
 * is empty, each folder getter yields a path relative to the current folder.
 */
#include "app/talvorapp.h"

#include <QFileInfo>
#include <QObject>
#include <QUuid>

#include <cmath>

#include "platform/descriptor.h"
#include "platform/fspath.h"

#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "document/sizeinfoobj.h"
#include "objects/canvas.h"
#include "objects/drawfontobj.h"
#include "objects/drawobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"

namespace {

// The classes that archives create by name, registered in this order before the application object
// is constructed (both live in this file, so their order is fixed).
struct SerialClassRegistrar {
    SerialClassRegistrar()
    {
        for (const RuntimeClass* cls : {RUNTIME_CLASS(CDesignObj), RUNTIME_CLASS(CDrawFontObj), RUNTIME_CLASS(CDrawObj),
                                        RUNTIME_CLASS(CDrawPhotoObj), RUNTIME_CLASS(CDrawSealObj),
                                        RUNTIME_CLASS(CDrawTextObj), RUNTIME_CLASS(COrgPhotoObj),
                                        RUNTIME_CLASS(CPageObj), RUNTIME_CLASS(CSizeInfoObj)})
            RuntimeClass::Register(cls);
    }
};
const SerialClassRegistrar g_registrar;

// A function-local static is built on its first call, so it is ready whichever static initialiser
// or test reaches it first.
QString& executableOverride()
{
    static QString path;
    return path;
}

QString executablePath()
{
    if (!executableOverride().isEmpty())
        return executableOverride();
    // On Linux /proc/self/exe is a symbolic link to the running binary; when it cannot be resolved
    // the target is empty, the file name then matches neither accepted name and GetSetupPath
    // returns empty.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}
} // namespace

CTALVORApp theApp;

CTALVORApp::CTALVORApp() = default;

CTALVORApp::~CTALVORApp()
{
    // ExitInstance deletes this object and nulls the pointer, so this delete then acts on null and
    // does nothing.
    delete m_pExternalDispatch;
}

void CTALVORApp::SetExecutablePathForTesting(const QString& path)
{
    executableOverride() = path;
}

QString CTALVORApp::GetSetupPath() const
{
    // The install folder is where the program file named "rondix" lies; the folder's case is kept.
    const QFileInfo exe(executablePath());
    const QString name = exe.fileName();
    // For example "/opt/app/rondix" gives "/opt/app/", while "/opt/app/rondix-test" gives an empty
    // path.
    if (name != QLatin1String("rondix") && name != QLatin1String("rondix.exe"))
        return QString();
    QString folder = exe.absolutePath();
    // absolutePath ends in a separator only for the file-system root, so the check keeps "/" from
    // becoming "//".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString CTALVORApp::GetMaskFolder() const { return GetSetupPath() + QStringLiteral("masks\\"); }
QString CTALVORApp::GetBorderFolder() const { return GetSetupPath() + QStringLiteral("borders\\"); }
QString CTALVORApp::GetSealFolder() const { return GetSetupPath() + QStringLiteral("seal\\"); }
QString CTALVORApp::GetBackFolder() const { return GetSetupPath() + QStringLiteral("back\\"); }
QString CTALVORApp::GetPhotoFolder() const { return GetSetupPath() + QStringLiteral("photo\\"); }
QString CTALVORApp::GetPatternFolder() const { return GetSetupPath() + QStringLiteral("pattern\\"); }
QString CTALVORApp::GetTemplateFolder() const { return GetSetupPath() + QStringLiteral("templet\\"); }
QString CTALVORApp::GetFontFolder() const { return GetSetupPath() + QStringLiteral("font\\"); }
QString CTALVORApp::GetProductFolder() const { return GetSetupPath() + QStringLiteral("product\\"); }
QString CTALVORApp::GetYearsFolder() const { return GetSetupPath() + QStringLiteral("years\\"); }
QString CTALVORApp::GetMonthsFolder() const { return GetSetupPath() + QStringLiteral("months\\"); }
QString CTALVORApp::GetMonthsBackFolder() const { return GetSetupPath() + QStringLiteral("monthsback\\"); }
QString CTALVORApp::GetPhoto2Folder() const { return GetSetupPath() + QStringLiteral("photo2\\"); }
QString CTALVORApp::GetPageFolder() const { return GetSetupPath() + QStringLiteral("page\\"); }
QString CTALVORApp::GetContentXmlPath() const
{
    return GetSetupPath() + QStringLiteral("language\\2052\\content.xml");
}
QString CTALVORApp::GetArrowImagePath() const { return GetSetupPath() + QStringLiteral("arrow.png"); }

QString CTALVORApp::NewGuidName() const
{
    const QUuid id = QUuid::createUuid();
    // The format gives 8 + 4 + 4 + 8×2 = 32 digits; only data3 uses %04x, so a third group of
    // 0x4ABC is written "4abc" while the others stay upper case.
    if (id.isNull())
        return QStringLiteral("LL");
    // Upper case but for the third group, as the program has always named its files.
    return QStringLiteral("LL") + QString::asprintf("%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", id.data1,
                                                    id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2],
                                                    id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                                                    id.data4[7]);
}

int CTALVORApp::LoadContentXml()
{
    const QString path = GetContentXmlPath();
    if (!fspath::exists(path))
        return 0;
    m_xmlContent.Load(fspath::toFs(path), xmllimits::kCatalogueBytes);
    // The position is rewound so the first reader after loading starts at the top. The file is
    // reported as loaded (1) whether or not it parsed or exceeded the byte limit.
    m_xmlContent.ResetPos();
    return 1;
}

bool CTALVORApp::SaveContentXml()
{
    return m_xmlContent.Save(fspath::toFs(GetContentXmlPath()));
}

bool CTALVORApp::EnterContentSection(const QString& section)
{
    XmlDoc& xml = m_xmlContent;
    // Rewinding first makes the outcome independent of wherever an earlier look-up left the
    // position.
    xml.ResetPos();
    if (!xml.FindElem(QStringLiteral("root")))
        return false;
    xml.IntoElem();
    if (!xml.FindElem(section))
        return false;
    xml.IntoElem();
    return true;
}

QString CTALVORApp::FindScaleTag(int width, int height, const QString& sizeType)
{
    QString result;
    const float r = static_cast<float>(width) / static_cast<float>(height);
    double best = 9999999.0;

    if (!EnterContentSection(QStringLiteral("sizeinfo")))
        return result;
    XmlDoc& xml = m_xmlContent;
    // A FindElem without a name steps to each next sibling inside the section, so every entry is
    // visited once; entries of another m_type are skipped, and the result stays empty when none
    // match.
    while (xml.FindElem()) {
        if (xml.GetAttrib(QStringLiteral("m_type")) != sizeType)
            continue;
        const double s = DescriptorReader::ToDouble(xml.GetAttrib(QStringLiteral("m_scale")));
        // For example 3000 × 2000 gives r = 1.5; entries with m_scale 1.25 and 1.75 both lie 0.25
        // away, and the strict comparison keeps whichever comes first.
        const double d = std::fabs(s - static_cast<double>(r));
        if (d < best) { // the first of equally close entries wins
            result = xml.GetTagName();
            best = d;
        }
    }
    return result;
}

QString CTALVORApp::FindSizeInfoTag(int width, int height, const QString& designKind, const QString& sizeType)
{
    // Only albums and photo books have size-info tags; any other design kind gets an empty tag
    // without the catalogue being read.
    if (designKind != QLatin1String("album") && designKind != QLatin1String("photobook"))
        return QString();
    return FindScaleTag(width, height, sizeType);
}

QString CTALVORApp::FindCoverSizeInfoTag(int width, int height)
{
    // Covers skip the design-kind check and always search the "albumcover" entries.
    return FindScaleTag(width, height, QStringLiteral("albumcover"));
}

bool CTALVORApp::IsPhotoInAlbum(const QString& path) const
{
    // Without a canvas or an open album there is no photo pool to search, so the answer is false.
    if (!m_pView || !m_pView->m_pAlbum)
        return false;
    for (const COrgPhotoObj* photo : m_pView->m_pAlbum->m_listPhotos) {
        if (photo->m_strPath == path) // exact, case-sensitive
            return true;
    }
    return false;
}
