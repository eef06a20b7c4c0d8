#pragma once
// One print job on one printer: the pages are drawn at the printer's resolution into a PDF spool
// file, which is handed to the print system when the document ends. Paper, orientation and
// resolution come from the printer's settings. As on a printer's own device, the origin of every
// drawing is the top-left corner of the printable area, not of the paper: a printer that cannot
// print the paper's edges keeps its margins free. Pages may be drawn from a worker thread while
// the job's owner waits; nothing here touches a window.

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
    /// The drawing rectangle: (0, 0) and the printable area's size in printer pixels.
    QRect PrintableArea() const;
    /// Where the printable area begins on the paper, in printer pixels: the first whole pixel
    /// inside the printer's unprintable left and top margins.
    QPoint PhysicalOffset() const { return m_area.topLeft(); }
    /// Pages started so far.
    int PageCount() const { return m_nPages; }

    /// The longest side, in pixels, of a picture the print job carries whole.
    static constexpr int kMaxPictureSide = 65500;
    /// Copies an image into a rectangle of printer pixels. Of a picture longer than
    /// kMaxPictureSide only the part that lands on the paper is copied.
    void StretchImage(const QImage& image, const CRect& target);
    /// A dotted line one pixel wide that inverts what it crosses, drawn as the screen draws its
    /// dotted lines, up to but not including its end point. A printer cannot read back its page:
    /// `under` is the picture last copied into `underRect` (null for none), whose pixels the dots
    /// invert; outside it they invert the white paper.
    void DottedLine(const QLine& line, const QImage& under, const CRect& underRect);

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
    QRect m_area;  // the printable area on the paper, printer pixels
    QRect m_paper; // the whole paper, printer pixels from the printable area's corner
    int m_nPages = 0;
    int m_nJobId = 0;
    QString m_strError;
};
