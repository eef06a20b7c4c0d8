#include "printing/printtarget.h"

#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QMutex>
#include <QPageLayout>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>

#include "objects/dottedpen.h"

namespace {

QMutex g_keepMutex;
QString g_keepFolder;

// The margins the printer cannot print on the paper and in the orientation of `settings`, in
// points, as the print system reports them; none for a printer it does not know.
QMarginsF unprintableMargins(const CPrinterSettings& settings)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(settings.m_strDevice);
    if (settings.m_strDevice.isEmpty() || info.isNull())
        return QMarginsF();
    QPrinter device(info, QPrinter::HighResolution);
    ApplyToPrinter(settings, device);
    QPageLayout layout = device.pageLayout();
    layout.setUnits(QPageLayout::Point);
    return layout.minimumMargins();
}

// Points (1/72 inch) in printer pixels; a length that is a whole number of pixels stays that number.
double pointsToPixels(qreal points, int dpi)
{
    return std::max(0.0, static_cast<double>(points)) * dpi / 72.0;
}
// The first whole pixel at or after a length in points, and the last whole pixel edge before one.
int pixelAfter(qreal points, int dpi)
{
    return static_cast<int>(std::ceil(pointsToPixels(points, dpi) - 1e-6));
}
int pixelBefore(qreal points, int dpi)
{
    return static_cast<int>(std::floor(pointsToPixels(points, dpi) + 1e-6));
}

} // namespace

CPrintTarget::CPrintTarget(const CPrinterSettings& settings) : m_settings(settings) {}

CPrintTarget::~CPrintTarget()
{
    if (m_painter.isActive())
        AbortDoc();
}

void CPrintTarget::SetKeepSpoolFolder(const QString& folder)
{
    QMutexLocker lock(&g_keepMutex);
    g_keepFolder = folder;
}

bool CPrintTarget::StartDoc(const QString& docName)
{
    m_strDocName = docName;
    m_nPages = 0;
    m_nJobId = 0;
    m_strError.clear();
    if (!m_spoolDir.isValid()) {
        m_strError = QStringLiteral("没有打印缓存文件夹");
        return false;
    }
    m_strSpool = m_spoolDir.filePath(QStringLiteral("job.pdf"));
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(m_strSpool);
    ApplyToPrinter(m_settings, *m_printer);
    if (m_settings.m_nPrintQuality <= 0)
        m_printer->setResolution(300);
    // Copies, duplex and collation are the print system's job; the spool file holds one copy.
    m_printer->setCopyCount(1);
    m_printer->setFullPage(true);
    m_printer->setDocName(docName);
    m_printer->setCreator(QStringLiteral("rondix"));
    if (!m_painter.begin(m_printer.get())) {
        m_strError = QStringLiteral("无法打开打印缓存文件");
        return false;
    }
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The printable area: the whole printer pixels of the paper outside the printer's margins.
    const QMarginsF margins = unprintableMargins(m_settings);
    const QRectF paper = m_printer->pageLayout().fullRect(QPageLayout::Point);
    const int dx = LogPixelsX(), dy = LogPixelsY();
    const int left = pixelAfter(margins.left(), dx), top = pixelAfter(margins.top(), dy);
    const int right = std::max(left, pixelBefore(paper.width() - std::max(0.0, margins.right()), dx));
    const int bottom = std::max(top, pixelBefore(paper.height() - std::max(0.0, margins.bottom()), dy));
    m_area = QRect(left, top, right - left, bottom - top);
    m_paper = QRect(-left, -top, static_cast<int>(std::ceil(pointsToPixels(paper.width(), dx))),
                    static_cast<int>(std::ceil(pointsToPixels(paper.height(), dy))));
    // Everything is placed from the printable area's corner, on every page.
    m_painter.translate(left, top);
    return true;
}

void CPrintTarget::StartPage()
{
    if (!m_painter.isActive())
        return;
    // The document opens on its first page; every further page is a new one.
    if (m_nPages > 0)
        m_printer->newPage();
    ++m_nPages;
}

void CPrintTarget::EndPage() {}

bool CPrintTarget::EndDoc()
{
    if (!m_painter.isActive()) {
        if (m_strError.isEmpty())
            m_strError = QStringLiteral("打印作业没有开始");
        return false;
    }
    if (!m_painter.end()) {
        m_strError = QStringLiteral("无法写入打印缓存文件");
        return false;
    }
    if (m_nPages == 0) {
        m_strError = QStringLiteral("没有可打印的页面");
        return false;
    }
    {
        QMutexLocker lock(&g_keepMutex);
        if (!g_keepFolder.isEmpty()) {
            const QString kept = QDir(g_keepFolder).filePath(QStringLiteral("job.pdf"));
            QFile::remove(kept);
            return QFile::copy(m_strSpool, kept);
        }
    }
    const QByteArray name = m_settings.m_strDevice.toUtf8();
    const QByteArray title = m_strDocName.toUtf8();
    int count = 0;
    cups_option_t* options = nullptr;
    auto add = [&](const char* key, const QByteArray& value) {
        count = cupsAddOption(key, value.constData(), count, &options);
    };
    add("copies", QByteArray::number(qMax(1, m_settings.m_nCopies)));
    add("sides", m_settings.m_nDuplex == 2   ? "two-sided-long-edge"
                 : m_settings.m_nDuplex == 3 ? "two-sided-short-edge"
                                             : "one-sided");
    add("print-color-mode", m_settings.m_nColor == 1 ? "monochrome" : "color");
    add("Collate", m_settings.m_nCollate ? "True" : "False");
    if (!m_settings.m_strFormName.isEmpty())
        add("media", m_settings.m_strFormName.toUtf8());
    m_nJobId = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(m_strSpool).constData(),
                              title.constData(), count, options);
    cupsFreeOptions(count, options);
    if (m_nJobId <= 0) {
        m_nJobId = 0;
        m_strError = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    return true;
}

void CPrintTarget::AbortDoc()
{
    if (m_painter.isActive()) {
        m_printer->abort();
        m_painter.end();
    }
    QFile::remove(m_strSpool);
}

int CPrintTarget::LogPixelsX() const
{
    return m_printer ? m_printer->logicalDpiX() : 0;
}

int CPrintTarget::LogPixelsY() const
{
    return m_printer ? m_printer->logicalDpiY() : 0;
}

QRect CPrintTarget::PrintableArea() const
{
    return QRect(QPoint(0, 0), m_area.size());
}

void CPrintTarget::StretchImage(const QImage& image, const CRect& target)
{
    if (!m_painter.isActive() || image.isNull())
        return;
    const QRect whole(target.left, target.top, target.Width(), target.Height());
    if (image.width() <= kMaxPictureSide && image.height() <= kMaxPictureSide) {
        m_painter.drawImage(whole, image);
        return;
    }
    // The spool file's writer stores a picture as JPEG, whose sides end at 65500 pixels: a longer
    // one would print as nothing at all. Only the part that lands on the paper is drawn (nothing
    // else of it can be seen), each of its pixels where the whole picture puts it.
    const QRect shown = whole.intersected(m_paper);
    if (shown.isEmpty())
        return;
    const double sx = static_cast<double>(image.width()) / whole.width();
    const double sy = static_cast<double>(image.height()) / whole.height();
    const auto first = [](double at, int size) {
        return std::clamp(static_cast<int>(std::floor(at)), 0, size);
    };
    const auto last = [](double at, int size) {
        return std::clamp(static_cast<int>(std::ceil(at)), 0, size);
    };
    const int x0 = first((shown.left() - whole.left()) * sx, image.width());
    const int x1 = last((shown.left() + shown.width() - whole.left()) * sx, image.width());
    const int y0 = first((shown.top() - whole.top()) * sy, image.height());
    const int y1 = last((shown.top() + shown.height() - whole.top()) * sy, image.height());
    if (x1 <= x0 || y1 <= y0)
        return;
    QImage part = image.copy(x0, y0, x1 - x0, y1 - y0);
    const QRectF to(whole.left() + x0 / sx, whole.top() + y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy);
    if (part.width() > kMaxPictureSide || part.height() > kMaxPictureSide) {
        // Paper longer than such a picture at 300 dpi: that part goes at a lower resolution.
        part = part.scaled(std::min(part.width(), kMaxPictureSide), std::min(part.height(), kMaxPictureSide),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_painter.drawImage(to, part);
}

void CPrintTarget::DottedLine(const QLine& line, const QImage& under, const CRect& underRect)
{
    if (!m_painter.isActive())
        return;
    const bool picture = !under.isNull() && underRect.Width() > 0 && underRect.Height() > 0;
    // Each dot takes the inverse of the pixel the picture shows there: the picture's pixel whose
    // stretch covers the middle of the printer pixel.
    const auto inverse = [&](QPoint p) {
        if (!picture || p.x() < underRect.left || p.x() >= underRect.right || p.y() < underRect.top ||
            p.y() >= underRect.bottom)
            return QColor(Qt::black);
        const int sx = static_cast<int>((p.x() - underRect.left + 0.5) * under.width() / underRect.Width());
        const int sy = static_cast<int>((p.y() - underRect.top + 0.5) * under.height() / underRect.Height());
        const QRgb c =
            under.pixel(std::clamp(sx, 0, under.width() - 1), std::clamp(sy, 0, under.height() - 1));
        return QColor(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
    };
    CDottedPen pen(m_painter, inverse);
    pen.MoveTo(line.p1());
    pen.LineTo(line.p2());
}
