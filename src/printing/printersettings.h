#pragma once
// The printers as the printing commands see them: the system's print queues (CUPS), the settings of
// one queue as one record, the program's chosen printer, and the queue defaults stored for this user
// in CUPS's own option store (what `lpoptions` edits).

#include <QString>
#include <QStringList>

class QPrinter;

/// One printer and its current settings.
struct CPrinterSettings {
    QString m_strDevice;    // queue name
    QString m_strDriver;    // make and model
    QString m_strPort;      // device address
    int m_nOrientation = 1; // 1 portrait, 2 landscape
    QString m_strFormName;  // paper key ("A4"); empty for a custom size
    int m_nPaperWidth = 0;  // 0.1 mm, the paper's short side as fed
    int m_nPaperLength = 0; // 0.1 mm, the long side
    int m_nCopies = 1;
    int m_nPrintQuality = 0; // horizontal resolution, dpi; 0 unknown
    int m_nYResolution = 0;  // vertical resolution, dpi; 0 unknown
    int m_nColor = 2;        // 1 monochrome, 2 colour
    int m_nDuplex = 1;       // 1 one-sided, 2 long edge, 3 short edge
    int m_nCollate = 0;      // 1 collate copies

    bool operator==(const CPrinterSettings&) const = default;
};

/// The names of the system's printers, as the print system lists them.
QStringList EnumPrinterNames();
/// The name of the program's printer: the one chosen in this run, else the system's default
/// printer; "Failed" when there is none.
QString GetDefaultPrinterName();
/// Reads the current settings of the printer of exactly this name (the queue's defaults with this
/// user's stored options over them). False when there is no such printer.
bool GetPrinterDevModeAndNames(const QString& printerName, CPrinterSettings& settings);
/// Stores the settings as this user's defaults of the printer in the print system's option store.
/// Failures are reported in message boxes; false then.
bool SetPrinterDevMode(const QString& printerName, const CPrinterSettings& settings);

/// Makes the printer the program's printer for the rest of the run.
void SelectPrinter(const CPrinterSettings& settings);
/// The program's printer; false when none was chosen in this run (the system default then counts).
bool GetPrinterDeviceDefaults(CPrinterSettings& settings);
/// Forgets the chosen printer (tests).
void ResetSelectedPrinter();

/// Sets paper, orientation, resolution, copies, colour, duplex and collation of a QPrinter.
void ApplyToPrinter(const CPrinterSettings& settings, QPrinter& printer);
/// Takes paper, orientation, copies, colour, duplex and collation back from a QPrinter; the colour
/// only from a printer whose driver tells Qt that it prints colour.
void ReadFromPrinter(const QPrinter& printer, CPrinterSettings& settings);
