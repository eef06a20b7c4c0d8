#pragma once
// One print job on one printer: the pages are drawn at the printer's resolution into a PDF spool
// file, which is handed to the print system when the document ends. Paper, orientation and
// resolution come from the printer's settings; the device origin is the paper's top-left corner.
// Pages may be drawn from a worker thread while the job's owner waits; nothing here touches a
// window.

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "platform/rect.h"
#include "printing/printersettings.h"

class CPrintTarget {
public:
    explicit CPrintTarget(const CPrinterSettings& settings);
    ~CPrintTarget();
    CPrintTarget(const CPrintTarget&) = delete;
    CPrintTarget& operator=(const CPrintTarget&) = delete;

    /// Starts the document under a job name; false when the spool file cannot be opened.
    bool StartDoc(const QString& docName);
    /// Starts the next page (the first one is started by StartDoc).
    void StartPage();
    void EndPage();
    /// Ends the document and queues the job; false, with ErrorText(), when the print system refused
    /// it (or nothing was started).
    bool EndDoc();
    /// Drops the document; nothing is printed.
    void AbortDoc();

    /// Pixels per inch of the printer.
    int LogPixelsX() const;
    int LogPixelsY() const;
    /// The printable area in printer pixels, from the paper's top-left corner.
    QRect PrintableArea() const;
    /// Pages started so far.
    int PageCount() const { return m_nPages; }

    /// Copies an image into a rectangle of printer pixels.
    void StretchImage(const QImage& image, const CRect& target);
    /// A dotted black line one pixel wide that inverts what it crosses.
    void DottedLine(const QLine& line);

    /// The job id the print system gave the last ended document; 0 none.
    int JobId() const { return m_nJobId; }
    QString ErrorText() const { return m_strError; }

    /// Where spool files are kept instead of being queued (tests without a print system); empty
    /// queues them.
    static void SetKeepSpoolFolder(const QString& folder);

private:
    CPrinterSettings m_settings;
    QTemporaryDir m_spoolDir;
    QString m_strSpool;
    QString m_strDocName;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    int m_nPages = 0;
    int m_nJobId = 0;
    QString m_strError;
};
