// The printer settings against a private CUPS scheduler: listing, the default printer, reading a
// queue's settings, storing this user's defaults and reading them back, exact names.
#include <gtest/gtest.h>

#include "printing/cupsfixture.h"
#include "printing/printersettings.h"
#include "support/testsupport.h"

using cupstest::Scheduler;

// Each test runs against the private scheduler that the base fixture provides, and scheduler()
// gives its folder, where the stored options are looked for below.
class PrinterSettingsTest : public cupstest::SchedulerTest {};

TEST_F(PrinterSettingsTest, ListsTheQueueAndNamesItTheDefault)
{
    EXPECT_TRUE(EnumPrinterNames().contains(QString::fromLatin1(cupstest::kQueue)));
    // This holds only while no printer is chosen in the program, because SelectPrinter replaces
    // this name; the selection test below resets the choice when it ends.
    EXPECT_EQ(GetDefaultPrinterName(), QString::fromLatin1(cupstest::kQueue));
}

TEST_F(PrinterSettingsTest, ReadsTheQueuesPaperAndResolution)
{
    CPrinterSettings s;
    // ASSERT, not EXPECT: after a failed read the fields below hold nothing the queue set, so
    // checking them would add no information.
    ASSERT_TRUE(GetPrinterDevModeAndNames(QString::fromLatin1(cupstest::kQueue), s));
    EXPECT_EQ(s.m_strDevice, QString::fromLatin1(cupstest::kQueue));
    EXPECT_EQ(s.m_strDriver, QStringLiteral("Rondix Test PDF"));
    EXPECT_TRUE(s.m_strPort.startsWith(QStringLiteral("file://")));
    EXPECT_EQ(s.m_strFormName, QStringLiteral("A4"));
    // Paper sizes are in tenths of a millimetre, so A4's 210 × 297 mm reads as 2100 × 2970, and
    // orientation 1 is portrait.
    EXPECT_EQ(s.m_nPaperWidth, 2100);
    EXPECT_EQ(s.m_nPaperLength, 2970);
    EXPECT_EQ(s.m_nOrientation, 1);
    EXPECT_EQ(s.m_nCopies, 1);
    EXPECT_GT(s.m_nPrintQuality, 0);
}

TEST_F(PrinterSettingsTest, StoredDefaultsAreReadBack)
{
    const QString name = QString::fromLatin1(cupstest::kQueue);
    CPrinterSettings original;
    ASSERT_TRUE(GetPrinterDevModeAndNames(name, original));
    // The copy starts from the queue's own settings, so only the fields set here change and
    // original can put them back at the end.
    CPrinterSettings s = original;
    s.m_nOrientation = 2;
    s.m_strFormName = QStringLiteral("A5");
    s.m_nCopies = 3;
    s.m_nDuplex = 2;
    s.m_nColor = 1;
    // Quality and vertical resolution are both set to 600, but the read-back checks only the
    // quality.
    s.m_nPrintQuality = s.m_nYResolution = 600;
    s.m_nCollate = 1;
    ASSERT_TRUE(SetPrinterDevMode(name, s));

    CPrinterSettings back;
    ASSERT_TRUE(GetPrinterDevModeAndNames(name, back));
    EXPECT_EQ(back.m_nOrientation, 2);
    EXPECT_EQ(back.m_strFormName, QStringLiteral("A5"));
    // The paper size follows the form name even though width and length were never set here: A5 is
    // 148 × 210 mm, read back as 1480 × 2100.
    EXPECT_EQ(back.m_nPaperWidth, 1480);
    EXPECT_EQ(back.m_nPaperLength, 2100);
    EXPECT_EQ(back.m_nCopies, 3);
    EXPECT_EQ(back.m_nDuplex, 2);
    EXPECT_EQ(back.m_nColor, 1);
    EXPECT_EQ(back.m_nPrintQuality, 600);
    EXPECT_EQ(back.m_nCollate, 1);
    // The print system's own store holds them (the system-wide file for root, the user's otherwise).
    const QDir dir(scheduler().folder());
    QFile store(QFile::exists(dir.filePath(".cups/lpoptions")) ? dir.filePath(".cups/lpoptions")
                                                               : dir.filePath("lpoptions"));
    // Whichever of the two files exists is read; if neither does, this open fails the test.
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray text = store.readAll();
    // Orientation 2 is stored as the IPP value 4, which means landscape, and copies are stored as
    // given.
    EXPECT_TRUE(text.contains("orientation-requested=4")) << text.constData();
    EXPECT_TRUE(text.contains("copies=3")) << text.constData();
    // The queue as it was, for the other tests of this process.
    EXPECT_TRUE(SetPrinterDevMode(name, original));
}

TEST_F(PrinterSettingsTest, NamesAreMatchedExactly)
{
    CPrinterSettings s;
    // Names that differ from the queue's, and the empty name, make reading fail instead of
    // matching some other printer.
    EXPECT_FALSE(GetPrinterDevModeAndNames(QStringLiteral("rondix"), s));
    EXPECT_FALSE(GetPrinterDevModeAndNames(QStringLiteral("RONDIX_TEST"), s));
    EXPECT_FALSE(GetPrinterDevModeAndNames(QString(), s));

    // ScriptedPrompts records the messages shown while it lives, so a failed store must show
    // exactly one error and nothing more.
    ScriptedPrompts prompts;
    EXPECT_FALSE(SetPrinterDevMode(QStringLiteral("rondix_tes"), s));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("ERROR: Can't open printer"));
}

TEST_F(PrinterSettingsTest, TheChosenPrinterIsTheProgramsPrinter)
{
    ResetSelectedPrinter();
    CPrinterSettings s;
    // After the reset no printer is chosen, so the program's own defaults cannot be read even
    // though the scheduler has a queue.
    EXPECT_FALSE(GetPrinterDeviceDefaults(s));
    s.m_strDevice = QStringLiteral("elsewhere");
    // The chosen name replaces the default even when the scheduler has no such printer; resetting
    // the choice hands the default back to the scheduler.
    SelectPrinter(s);
    EXPECT_EQ(GetDefaultPrinterName(), QStringLiteral("elsewhere"));
    ResetSelectedPrinter();
    EXPECT_EQ(GetDefaultPrinterName(), QString::fromLatin1(cupstest::kQueue));
}

class NoPrinterSettingsTest : public cupstest::NoPrinterTest {};

TEST_F(NoPrinterSettingsTest, WithoutAnyPrinterTheDefaultIsFailed)
{
    ResetSelectedPrinter();
    EXPECT_TRUE(EnumPrinterNames().isEmpty());
    // With no queue and no chosen printer, the lookup returns the literal text "Failed", not an
    // empty name.
    EXPECT_EQ(GetDefaultPrinterName(), QStringLiteral("Failed"));
    CPrinterSettings s;
    EXPECT_FALSE(GetPrinterDevModeAndNames(QString::fromLatin1(cupstest::kQueue), s));
}
