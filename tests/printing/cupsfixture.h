#pragma once
// A private CUPS scheduler for one test process: started from scripts/cups-test-server.sh in a
// temporary folder on a port of its own, with queues that write every job (PDF) to one file:
// "rondix_test", printable to the paper's edges, "rondix_margins", whose printable area leaves
// 10 points (3.53 mm) on the left, right and bottom and 20 points (7.06 mm) at the top,
// "rondix_grey", a device that prints grey only, and "rondix_raw", a queue without a driver. The process
// talks to it through CUPS_SERVER; the option store lives in the folder. Helpers read the printed
// PDF back with poppler's tools.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cups/cups.h>

#include <cstdlib>
#include <memory>

namespace cupstest {

inline const char* kQueue = "rondix_test";
inline const char* kMarginsQueue = "rondix_margins";
inline const char* kGreyQueue = "rondix_grey";
inline const char* kRawQueue = "rondix_raw";

class Scheduler {
public:
    Scheduler()
    {
        m_script = QStringLiteral(RONDIX_SOURCE_DIR "/scripts/cups-test-server.sh");
        QProcess p;
        p.start(QStringLiteral("bash"), {m_script, QStringLiteral("start"), m_dir.path()});
        p.waitForFinished(30000);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || out.isEmpty()) {
            m_error = QString::fromLocal8Bit(p.readAllStandardError());
            return;
        }
        m_server = out.section(QLatin1Char('\n'), -1);
        // Before anything in this process asks the print system: the server and the option store.
        use();
    }
    /// Points this process (and this thread's print-system connection) at the scheduler.
    void use() const
    {
        qputenv("CUPS_SERVER", m_server.toUtf8());
        qputenv("CUPS_SERVERROOT", m_dir.path().toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        cupsSetServer(m_server.toUtf8().constData());
    }
    ~Scheduler()
    {
        if (!m_server.isEmpty())
            QProcess::execute(QStringLiteral("bash"), {m_script, QStringLiteral("stop"), m_dir.path()});
    }

    bool running() const { return !m_server.isEmpty(); }
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString jobFile() const { return m_dir.filePath(QStringLiteral("out/job.pdf")); }

    /// Removes the last job's output.
    void clearOutput() const { QFile::remove(jobFile()); }

    /// Waits until the queues have no job left and the output file exists; false after 20 s.
    bool waitForJob() const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            cups_job_t* jobs = nullptr;
            const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(active, jobs);
            if (active == 0 && QFile::exists(jobFile()) && QFileInfo(jobFile()).size() > 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    /// The title of the last job the queues finished.
    QString lastJobTitle() const
    {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        QString title;
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id > best) {
                best = jobs[i].id;
                title = QString::fromUtf8(jobs[i].title);
            }
        cupsFreeJobs(n, jobs);
        return title;
    }

private:
    QTemporaryDir m_dir;
    QString m_script;
    QString m_server;
    QString m_error;
};

/// `pdfinfo` of a file: page count and the first page's size in points.
struct PdfInfo {
    int pages = 0;
    double width = 0;
    double height = 0;
};

inline PdfInfo ReadPdfInfo(const QString& path)
{
    PdfInfo info;
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            info.pages = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (line.startsWith(QLatin1String("Page size:"))) {
            const QStringList parts = line.section(QLatin1Char(':'), 1).simplified().split(QLatin1Char(' '));
            if (parts.size() >= 3) {
                info.width = parts[0].toDouble();
                info.height = parts[2].toDouble();
            }
        }
    }
    return info;
}

/// One picture of a PDF as `pdfimages -list` lists it: its page, its size in pixels, the bytes
/// of its stream and its colour space ("rgb", "gray", ...).
struct PdfImage {
    int page = 0;
    int width = 0;
    int height = 0;
    double bytes = 0;
    QString colour;
};

inline QList<PdfImage> ListPdfImages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    p.waitForFinished(60000);
    QList<PdfImage> images;
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Two header lines, then: page num type width height color comp bpc enc interp object ID
    // x-ppi y-ppi size ratio; the size as "0B", "812B", "12.3K", "1.5M".
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        if (f.size() < 16)
            continue;
        QString size = f[14];
        double unit = 1;
        if (size.endsWith(QLatin1Char('K')))
            unit = 1024;
        else if (size.endsWith(QLatin1Char('M')))
            unit = 1024 * 1024;
        else if (size.endsWith(QLatin1Char('G')))
            unit = 1024.0 * 1024 * 1024;
        size.chop(1);
        images.append({f[0].toInt(), f[3].toInt(), f[4].toInt(), size.toDouble() * unit, f[5]});
    }
    return images;
}

/// One page of a PDF rasterised by `pdftoppm` at `dpi`.
inline QImage RenderPdfPage(const QString& path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                       QString::number(page), QStringLiteral("-l"), QString::number(page),
                       QStringLiteral("-singlefile"), QStringLiteral("-png"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

/// A part of one page of a PDF rasterised by `pdftoppm` at `dpi`: `area` in pixels of that
/// resolution from the page's top-left corner (so that a corner can be looked at at a printer's
/// full resolution without rasterising the whole page).
inline QImage RenderPdfArea(const QString& path, int page, int dpi, const QRect& area)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    // Without smoothing, so that every pixel is exactly one of the printer's.
    QStringList args = QStringLiteral("-r %1 -f %2 -l %2 -x %3 -y %4 -W %5 -H %6 -aa no -aaVector no")
                           .arg(dpi)
                           .arg(page)
                           .arg(area.x())
                           .arg(area.y())
                           .arg(area.width())
                           .arg(area.height())
                           .split(QLatin1Char(' '));
    args << QStringLiteral("-singlefile") << QStringLiteral("-png") << path << prefix;
    QProcess::execute(QStringLiteral("pdftoppm"), args);
    return QImage(prefix + QStringLiteral(".png"));
}

/// The scheduler of this test process, started at first use and stopped when the process ends
/// (the print system keeps some of its paths for the whole process).
inline Scheduler& SharedScheduler()
{
    static Scheduler scheduler;
    return scheduler;
}

/// Points this process at the shared scheduler and empties its output; a test fails when the
/// scheduler could not start.
inline void UseScheduler()
{
    Scheduler& s = SharedScheduler();
    ASSERT_TRUE(s.running()) << "the private CUPS scheduler did not start: " << s.error().toStdString();
    s.use();
    s.clearOutput();
}

/// Tests that print through the private scheduler.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { UseScheduler(); }
    static Scheduler& scheduler() { return SharedScheduler(); }
};

/// A local port that nothing listens on (the kernel's pick, released at once).
inline int unusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

/// Points the print system at a port where nothing listens: no printer at all.
class NoPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray server = "127.0.0.1:" + QByteArray::number(unusedPort());
        qputenv("CUPS_SERVER", server);
        qputenv("CUPS_SERVERROOT", m_dir.path().toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        cupsSetServer(server.constData());
    }
    QTemporaryDir m_dir;
};

} // namespace cupstest
