#pragma once
// The one application object: application-wide editor state, the install path and material
// folders, and the catalogue document with its look-ups.

#include <QString>

#include <cstdint>

#include "platform/xmldoc.h"

class CCanvas;
class QObject;

class CTALVORApp {
public:
    CTALVORApp();
    ~CTALVORApp();
    CTALVORApp(const CTALVORApp&) = delete;
    CTALVORApp& operator=(const CTALVORApp&) = delete;

    // Application-wide state, in declaration order.
    CCanvas* m_pView = nullptr;            // the canvas, set by the main dialog
    int m_bCropMode = 0;
    int m_nSerializeMode = 0;              // 0 nothing, 1 page library, 2 self-contained design
    QString m_strDesignSource = QStringLiteral("client");
    int m_bShowCenterLine = 0;
    float m_fZoom = 0.5f;                  // zoom of the last fit (thumbnails)
    uintptr_t m_gdiplusToken = 0;          // set while the imaging start-up step holds
    QObject* m_pExternalDispatch = nullptr; // owned; the browser's external object
    QString m_strLastPhotoFolder;
    QString m_strLastExportFolder;
    QString m_strProductTag = QStringLiteral("Quillary");
    QString m_strVersion = QStringLiteral("2.0");
    QString m_strOwner = QStringLiteral("vender");
    XmlDoc m_xmlContent;

    /// Start-up: the steps in their order, the main dialog run modally. Always returns false, so
    /// that the program then shuts down.
    bool InitInstance();
    /// Shutdown: releases what start-up took; returns the exit code.
    int ExitInstance();

    // Install path and folders. Paths keep the stored (backslash) form; fspath::toFs makes them
    // file-system paths.
    /// The folder of the running executable with a trailing separator when the executable is named
    /// "rondix" (or "rondix.exe"); empty otherwise, so folders are relative to the current folder.
    QString GetSetupPath() const;
    QString GetMaskFolder() const;
    QString GetBorderFolder() const;
    QString GetSealFolder() const;
    QString GetBackFolder() const;
    QString GetPhotoFolder() const;
    QString GetPatternFolder() const;
    QString GetTemplateFolder() const;
    QString GetFontFolder() const;
    QString GetProductFolder() const;
    QString GetYearsFolder() const;
    QString GetMonthsFolder() const;
    QString GetMonthsBackFolder() const;
    QString GetPhoto2Folder() const;
    QString GetPageFolder() const;
    QString GetContentXmlPath() const;
    QString GetArrowImagePath() const;
    /// "LL" and 32 hexadecimal digits of a new GUID ("LL" alone when no GUID can be made).
    QString NewGuidName() const;

    // Catalogue document.
    /// Loads the catalogue when its file exists (1, also when it did not parse); 0 otherwise.
    int LoadContentXml();
    /// Saves the catalogue to its file; false when it failed to parse or the write failed.
    bool SaveContentXml();
    /// Resets the catalogue's position and enters "root" and then `section`; false (position at the
    /// top level) when either is missing. Every catalogue reader and writer starts here.
    bool EnterContentSection(const QString& section);
    /// Size-info tag whose "m_type" is `sizeType` and whose "m_scale" is closest to width / height.
    QString FindSizeInfoTag(int width, int height, const QString& designKind, const QString& sizeType);
    QString FindCoverSizeInfoTag(int width, int height);
    /// True when the open album's photo pool holds exactly this path.
    bool IsPhotoInAlbum(const QString& path) const;

    /// Overrides the executable path that GetSetupPath looks at (tests); empty restores the real one.
    static void SetExecutablePathForTesting(const QString& path);

private:
    QString FindScaleTag(int width, int height, const QString& sizeType);
};

extern CTALVORApp theApp;

/// The program's entry: creates the Qt application and runs start-up and shutdown.
int RunApplication(int argc, char** argv);
