#include "printing/printtarget.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPen>

#include <cups/cups.h>

namespace {

QMutex g_keepMutex;
QString g_keepFolder;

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
    if (!m_printer)
        return QRect();
    const int dx = LogPixelsX(), dy = LogPixelsY();
    const QRect paper = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
    auto px = [](int tenths, int dpi) { return static_cast<int>(static_cast<double>(tenths) * dpi / 254.0); };
    const int l = px(m_settings.m_nMarginLeft, dx), t = px(m_settings.m_nMarginTop, dy);
    const int r = px(m_settings.m_nMarginRight, dx), b = px(m_settings.m_nMarginBottom, dy);
    return QRect(l, t, qMax(0, paper.width() - l - r), qMax(0, paper.height() - t - b));
}

void CPrintTarget::StretchImage(const QImage& image, const CRect& target)
{
    if (!m_painter.isActive() || image.isNull())
        return;
    m_painter.drawImage(QRect(target.left, target.top, target.Width(), target.Height()), image);
}

void CPrintTarget::DottedLine(const QLine& line)
{
    if (!m_painter.isActive())
        return;
    m_painter.save();
    // A PDF cannot invert what lies under a line; black dots show on the page's light parts.
    m_painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    m_painter.drawLine(line);
    m_painter.restore();
}
