#pragma once

#include <QString>

#include <optional>

class QApplication;

namespace wnk::ui {

// The window program's command line.
struct ProgramOptions {
    QString dataDir;       // --data-dir: folder of the data files
    QString port;          // --port: a real port (name or device path)
    bool simulate = false; // --simulate: the built-in simulated line (the default without --port)
    QString lockFile;      // --lock-file: the single-instance lock (tests use a private one)
    QString autoStart;     // --auto-start modbus|own: clicks through the start-up dialogs
    QString screenshot;    // --screenshot FILE: saves the main window once the editor is up, then ends
    QString answerLog;     // --answer-log FILE: answers every message box with its first button and logs it
    bool version = false;  // --version: prints the version and the data folder, then ends
    bool resetSettings = false; // --reset-settings: forgets the remembered line and window first
};

// Parses the command line; on an error prints it and returns nothing.
std::optional<ProgramOptions> ParseProgramOptions(const QStringList& arguments);

// The whole run: single instance, start-up dialogs, main window, event loop.
int RunProgram(QApplication& qapp, const ProgramOptions& options);
// --version: the program's version and the data folder it would read.
void PrintVersion(const ProgramOptions& options);

} // namespace wnk::ui
