#include "ui/Application.h"

#include <QApplication>

#include <optional>

int main(int argc, char** argv) {
    std::optional<wnk::ui::ProgramOptions> options;
    {
        // The options are read before any window exists, so that --help and
        // --version work on a machine without a display.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("WNK Setkeeper"));
        options = wnk::ui::ParseProgramOptions(QCoreApplication::arguments());
        if (!options) return 2;
        if (options->version) {
            wnk::ui::PrintVersion(*options);
            return 0;
        }
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WNK Setkeeper"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wnksetkeeper.Setkeeper"));
    return wnk::ui::RunProgram(qapp, *options);
}
