#include "startup/Version.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "setkeeper-sim " << wnk::BuildVersionText() << ": the simulated line is not built yet\n";
    return 2;
}
