#include "ui/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WNK Setkeeper"));
    const auto options = wnk::ui::ParseProgramOptions(qapp);
    if (!options) return 2;
    return wnk::ui::RunProgram(qapp, *options);
}
