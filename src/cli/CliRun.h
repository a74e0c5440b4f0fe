#pragma once

// One run of setkeeper-cli: the window program's start-up, line and editor,
// without a window. The commands drive the same core as its menus and buttons:
// the headless editor stands for the parameter editor form, CliAnswers for the
// message boxes, CliProgress for the progress window.

#include "app/AppContext.h"
#include "app/CommSession.h"
#include "cli/CliAnswers.h"
#include "cli/CliOptions.h"
#include "cli/CliProgress.h"
#include "cli/FrameLog.h"
#include "comm/DevicePort.h"
#include "editor/HeadlessSurface.h"
#include "sets/SetSnapshot.h"
#include "sim/SimulatedLine.h"

#include <QTextStream>

#include <memory>

namespace wnk::cli {

class CliRun {
public:
    // out: results (standard output); err: messages, progress and the frame log.
    CliRun(const CliOptions& options, QTextStream& out, QTextStream& err, bool progressOnTerminal);
    ~CliRun();
    CliRun(const CliRun&) = delete;
    CliRun& operator=(const CliRun&) = delete;

    // The command; the program's exit code.
    int run();

private:
    // Message file and protocol as the start-up dialogs would choose them.
    bool startUp();
    // The line: port or built-in simulated line, settings, station, the
    // dispatcher's timer. Only for commands that talk to a controller.
    void openLine();
    // The connection dialog's OK: identification and definitions; then the
    // editor opens. An exit code, or -1 to go on.
    int connect();
    // Definitions from the data folder with no controller; then the editor opens.
    int connectWithoutController();
    void openEditor();

    int identify();
    int upload();
    int download();
    int fix();
    int report();
    int show();
    int chart();
    int multi();
    int diff();
    int exportSet();

    // The parameter set of a source (FILE.wnk or the controller); says why when
    // it cannot be read (error: the reason).
    std::optional<SetSnapshot> readSet(const QString& source, SetReadError& error);

    // The editor filled from the controller, as after the UpLoad button. An exit
    // code, or -1 to go on.
    int uploadIntoEditor();
    // The main window's Load: FILE into the editor, committed quietly.
    int loadIntoEditor(const QString& file);

    // The exit code of the last command's failure from its results, or -1 when it did not fail.
    int commandFailure();

    CliOptions options_;
    QTextStream& out_;
    QTextStream& err_;
    std::unique_ptr<Clock> clock_;
    CliAnswers answers_;
    AppContext app_;
    CliProgress progress_;

    std::unique_ptr<sim::SimulatedLine> line_;
    std::unique_ptr<sim::SimulatedPort> simulatedPort_;
    DevicePort realPort_;
    std::unique_ptr<FrameLogPort> logPort_;
    SerialPort* port_ = nullptr;
    std::unique_ptr<CommSession> engine_;

    editor::HeadlessSurface form_;
};

} // namespace wnk::cli
