/*
 * Reads and writes printer settings through Qt's printer classes and the CUPS destination API, and
 * keeps one process-wide selected settings record behind a mutex. GetPrinterDevModeAndNames builds
 * a record from the queue's defaults and then lays the user's stored CUPS options over it.
 * SetPrinterDevMode writes a record back as stored options, and ApplyToPrinter and ReadFromPrinter
 * move a record into and out of a QPrinter. Paper is kept as a form name plus short and long sides
 * in tenths of a millimetre, orientation as 1 portrait or 2 landscape, and colour as 1 grey or 2
 * colour.
 */
#include "printing/printersettings.h"

#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <cups/cups.h>

#include <cstring>
#include <optional>

#include "platform/prompts.h"

namespace {

QMutex g_selectedMutex;
// The record set by SelectPrinter; empty until then and again after ResetSelectedPrinter.
std::optional<CPrinterSettings> g_selected;

// 0.1 mm from millimetres.
int tenths(double mm)
{
    // Example: 210 mm gives 2100, and 297.04 mm gives 2970.
    return qRound(mm * 10.0);
}

void setPaper(CPrinterSettings& s, const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Custom sizes carry no name, so ApplyToPrinter and SetPrinterDevMode fall back to the stored
    // width and length.
    s.m_strFormName = size.id() == QPageSize::Custom ? QString() : size.key();
    // Width is always the shorter side and length the longer, whatever the orientation: a
    // landscape A4 still gives 2100 by 2970.
    s.m_nPaperWidth = tenths(qMin(mm.width(), mm.height()));
    s.m_nPaperLength = tenths(qMax(mm.width(), mm.height()));
}

// A paper named by the print system: a queue key ("A4") or a PWG self-describing name
// ("iso_a4_210x297mm", "na_letter_8.5x11in").
// The settings record's duplex code: 1 simplex, 2 long edge, 3 short edge.
int duplexCode(QPrinter::DuplexMode mode)
{
    // Any other mode, including automatic, counts as simplex.
    switch (mode) {
    case QPrinter::DuplexLongSide:
        return 2;
    case QPrinter::DuplexShortSide:
        return 3;
    default:
        return 1;
    }
}

std::optional<QPageSize> paperOfName(const QString& name, const QPrinterInfo& info)
{
    // A key the queue itself knows, matched ignoring case, wins over parsing the name.
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.key().compare(name, Qt::CaseInsensitive) == 0)
            return size;
    // Example: iso_a4_210x297mm gives 210 by 297 millimetres and na_letter_8.5x11in gives 8.5 by
    // 11 inches; a name without such a suffix gives nothing.
    static const QRegularExpression pwg(QStringLiteral("_([0-9.]+)x([0-9.]+)(mm|in)$"));
    const QRegularExpressionMatch m = pwg.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QSizeF dims(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPageSize::Unit unit =
        m.captured(3) == QLatin1String("mm") ? QPageSize::Millimeter : QPageSize::Inch;
    // A zero side, as in a _0x297mm suffix, gives nothing.
    if (dims.width() <= 0 || dims.height() <= 0)
        return std::nullopt;
    // FuzzyMatch lets the size snap to a standard size close to these dimensions.
    return QPageSize(dims, unit, QString(), QPageSize::FuzzyMatch);
}

// The destination of exactly this name from a list (the print system itself ignores case).
cups_dest_t* findDest(const QByteArray& name, int count, cups_dest_t* dests)
{
    // Instances are skipped so only the queue's own entry matches, and the comparison is
    // case-sensitive.
    for (int i = 0; i < count; ++i)
        if (dests[i].instance == nullptr && std::strcmp(dests[i].name, name.constData()) == 0)
            return &dests[i];
    return nullptr;
}

QString option(const cups_dest_t* dest, const char* name)
{
    const char* v = cupsGetOption(name, dest->num_options, dest->options);
    // A missing option reads as an empty string.
    return v ? QString::fromUtf8(v) : QString();
}

// 1 when the queue prints grey, 2 when it prints colour: what its driver declares (a grey-only
// device, or a driver whose default colour model is grey, defaults to "monochrome"), or the colour
// mode this user stored over it. A queue without a driver declares no colour modes at all; the
// print system still gives it "monochrome" as its default, its own fallback that says nothing
// about the printer, so such a queue prints in colour, as a print dialog does.
int queueColour(cups_dest_t* dest)
{
    const QString chosen = option(dest, "print-color-mode");
    bool declared = false;
    QString queueDefault;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        // declared is true only when the driver lists colour modes at all.
        declared = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "print-color-mode") != nullptr;
        if (ipp_attribute_t* d = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "print-color-mode"))
            queueDefault = QString::fromUtf8(ippGetString(d, 0, nullptr));
        cupsFreeDestInfo(info);
    }
    // The print system stores an option only where it differs from the queue's default.
    const bool stored = chosen != queueDefault;
    // Example: a driver whose default is monochrome gives 1. A driverless queue with default
    // monochrome and nothing stored gives 2. A monochrome stored over a colour default differs
    // from the default, so it gives 1.
    if (chosen == QLatin1String("monochrome") && (declared || stored))
        return 1;
    return 2;
}

// Puts the options this user stored for the printer over the queue's defaults.
void readStoredOptions(const QByteArray& name, const QPrinterInfo& info, CPrinterSettings& s)
{
    cups_dest_t* dests = nullptr;
    // Each call fetches a fresh destination list, freed at the end whether or not the printer was
    // found.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* dest = findDest(name, count, dests);
    if (dest) {
        if (const QString v = option(dest, "printer-make-and-model"); !v.isEmpty())
            s.m_strDriver = v;
        s.m_strPort = option(dest, "device-uri");
        const QString orientation = option(dest, "orientation-requested");
        // IPP orientation 4 and 5 (landscape, reverse landscape) map to 2, 3 and 6 (portrait,
        // reverse portrait) to 1; any other value keeps the earlier default.
        if (orientation == QLatin1String("4") || orientation == QLatin1String("5"))
            s.m_nOrientation = 2;
        else if (orientation == QLatin1String("3") || orientation == QLatin1String("6"))
            s.m_nOrientation = 1;
        QString media = option(dest, "media");
        // Falls back to the PageSize option when no media is stored.
        if (media.isEmpty())
            media = option(dest, "PageSize");
        if (!media.isEmpty())
            if (const auto size = paperOfName(media.section(QLatin1Char(','), 0, 0), info))
                setPaper(s, *size);
        bool ok = false;
        const int copies = option(dest, "copies").toInt(&ok);
        // Zero, negative or unparsable copy counts keep the default.
        if (ok && copies > 0)
            s.m_nCopies = copies;
        const QString sides = option(dest, "sides");
        if (sides == QLatin1String("one-sided"))
            s.m_nDuplex = 1;
        else if (sides == QLatin1String("two-sided-long-edge"))
            s.m_nDuplex = 2;
        else if (sides == QLatin1String("two-sided-short-edge"))
            s.m_nDuplex = 3;
        s.m_nColor = queueColour(dest);
        // Example: 600dpi sets both resolutions to 600, and 600x1200dpi sets 600 across and 1200
        // down.
        static const QRegularExpression dpi(QStringLiteral("^([0-9]+)(?:x([0-9]+))?dpi$"));
        const QRegularExpressionMatch m = dpi.match(option(dest, "Resolution"));
        if (m.hasMatch()) {
            s.m_nPrintQuality = m.captured(1).toInt();
            s.m_nYResolution = m.captured(2).isEmpty() ? s.m_nPrintQuality : m.captured(2).toInt();
        }
        const QString collate = option(dest, "Collate");
        if (!collate.isEmpty())
            s.m_nCollate = collate.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    cupsFreeDests(count, dests);
}

void report(const char* text)
{
    prompts::messageBox(QString::fromLatin1(text), QString(), prompts::Ok);
}

} // namespace

QStringList EnumPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString GetDefaultPrinterName()
{
    CPrinterSettings selected;
    // A selected record with a device name takes precedence over the system default; with neither,
    // the literal Failed is returned.
    if (GetPrinterDeviceDefaults(selected) && !selected.m_strDevice.isEmpty())
        return selected.m_strDevice;
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? QStringLiteral("Failed") : name;
}

bool GetPrinterDevModeAndNames(const QString& printerName, CPrinterSettings& settings)
{
    // Only printers Qt lists are accepted, and the output record is left untouched on failure.
    if (printerName.isEmpty() || !EnumPrinterNames().contains(printerName))
        return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return false;

    CPrinterSettings s;
    s.m_strDevice = printerName;
    s.m_strDriver = info.makeAndModel();
    QPageSize paper = info.defaultPageSize();
    if (!paper.isValid())
        paper = QPageSize(QPageSize::A4);
    setPaper(s, paper);
    {
        // The queue's default resolution, as the print system gives it to a new job.
        const QPrinter probe(info, QPrinter::HighResolution);
        s.m_nPrintQuality = s.m_nYResolution = probe.resolution();
    }
    s.m_nDuplex = duplexCode(info.defaultDuplexMode());
    // Stored options are read last so they override every default set above.
    readStoredOptions(printerName.toUtf8(), info, s);
    settings = s;
    return true;
}

bool SetPrinterDevMode(const QString& printerName, const CPrinterSettings& settings)
{
    const QByteArray name = printerName.toUtf8();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // A name Qt does not list is refused even if CUPS knows it.
    cups_dest_t* dest = printerName.isEmpty() || !EnumPrinterNames().contains(printerName)
                            ? nullptr
                            : findDest(name, count, dests);
    if (!dest) {
        cupsFreeDests(count, dests);
        report("ERROR: Can't open printer");
        return false;
    }
    // cupsAddOption replaces an option with the same key, so each call sets one value on this
    // destination.
    auto set = [&](const char* key, const QString& value) {
        dest->num_options = cupsAddOption(key, value.toUtf8().constData(), dest->num_options, &dest->options);
    };
    set("orientation-requested", settings.m_nOrientation == 2 ? QStringLiteral("4") : QStringLiteral("3"));
    if (!settings.m_strFormName.isEmpty())
        set("media", settings.m_strFormName);
    else if (settings.m_nPaperWidth > 0 && settings.m_nPaperLength > 0)
        set("media", QStringLiteral("custom_%1x%2mm")
                         .arg(settings.m_nPaperWidth / 10.0, 0, 'f', 1)
                         .arg(settings.m_nPaperLength / 10.0, 0, 'f', 1));
    set("copies", QString::number(qMax(1, settings.m_nCopies)));
    set("sides", settings.m_nDuplex == 2   ? QStringLiteral("two-sided-long-edge")
                 : settings.m_nDuplex == 3 ? QStringLiteral("two-sided-short-edge")
                                           : QStringLiteral("one-sided"));
    set("print-color-mode", settings.m_nColor == 1 ? QStringLiteral("monochrome") : QStringLiteral("color"));
    if (settings.m_nPrintQuality > 0) {
        const int y = settings.m_nYResolution > 0 ? settings.m_nYResolution : settings.m_nPrintQuality;
        set("Resolution", y == settings.m_nPrintQuality
                              ? QStringLiteral("%1dpi").arg(y)
                              : QStringLiteral("%1x%2dpi").arg(settings.m_nPrintQuality).arg(y));
    }
    set("Collate", settings.m_nCollate ? QStringLiteral("True") : QStringLiteral("False"));
    // The whole destination list is written back, so the other printers' options are stored again
    // as they were read.
    const bool ok = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    cupsFreeDests(count, dests);
    if (!ok)
        report("Can't call SetPrinter");
    return ok;
}

void SelectPrinter(const CPrinterSettings& settings)
{
    QMutexLocker lock(&g_selectedMutex);
    g_selected = settings;
}

bool GetPrinterDeviceDefaults(CPrinterSettings& settings)
{
    QMutexLocker lock(&g_selectedMutex);
    if (!g_selected)
        return false;
    settings = *g_selected;
    return true;
}

void ResetSelectedPrinter()
{
    QMutexLocker lock(&g_selectedMutex);
    g_selected.reset();
}

void ApplyToPrinter(const CPrinterSettings& s, QPrinter& printer)
{
    // The device name is applied only for native output, leaving a printer set to file output as
    // it is.
    if (!s.m_strDevice.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(s.m_strDevice);
    QPageSize paper;
    if (!s.m_strFormName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(s.m_strDevice);
        // A form name the device does not know falls through to the stored width and length.
        if (const auto named = paperOfName(s.m_strFormName, info))
            paper = *named;
    }
    if (!paper.isValid() && s.m_nPaperWidth > 0 && s.m_nPaperLength > 0)
        paper = QPageSize(QSizeF(s.m_nPaperWidth / 10.0, s.m_nPaperLength / 10.0), QPageSize::Millimeter,
                          QString(), QPageSize::FuzzyMatch);
    if (paper.isValid())
        printer.setPageSize(paper);
    // The page size is given with its short side first, so orientation alone decides landscape.
    printer.setPageOrientation(s.m_nOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (s.m_nPrintQuality > 0)
        printer.setResolution(s.m_nPrintQuality);
    printer.setCopyCount(qMax(1, s.m_nCopies));
    printer.setColorMode(s.m_nColor == 1 ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(s.m_nDuplex == 2   ? QPrinter::DuplexLongSide
                      : s.m_nDuplex == 3 ? QPrinter::DuplexShortSide
                                         : QPrinter::DuplexNone);
    printer.setCollateCopies(s.m_nCollate != 0);
}

void ReadFromPrinter(const QPrinter& printer, CPrinterSettings& s)
{
    const QPageLayout layout = printer.pageLayout();
    setPaper(s, layout.pageSize());
    s.m_nOrientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    // The copy count is stored as at least 1.
    s.m_nCopies = qMax(1, printer.copyCount());
    // Qt learns a printer's colours only from its driver: a queue without one is grey to it, and
    // its print dialog offers no colour there. What the print system says of such a queue stays.
    if (QPrinterInfo(printer).supportedColorModes().contains(QPrinter::Color))
        s.m_nColor = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
    s.m_nDuplex = duplexCode(printer.duplex());
    s.m_nCollate = printer.collateCopies() ? 1 : 0;
}
