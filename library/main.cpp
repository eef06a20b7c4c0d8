// rondix-library: writes the sample material library into an install folder.
#include <QGuiApplication>
#include <QTextStream>

#include "librarygenerator.h"

int main(int argc, char** argv)
{
    // Unless the caller already chose a Qt platform, the offscreen one is set so the generator
    // runs without a display; it must be set before QGuiApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: rondix-library <install folder>\n";
        return 2;
    }
    QString error;
    if (!GenerateLibrary(QString::fromLocal8Bit(argv[1]), &error)) {
        err << "rondix-library: " << error << "\n";
        return 1;
    }
    return 0;
}
