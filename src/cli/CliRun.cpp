/*
 * Runs one command-line invocation by driving the window program's core without a window. run
 * first replays start-up with the dialogs answered at once. It then either opens a line to a
 * controller (real port or simulated line, optionally wrapped by a frame logger) and confirms the
 * connection, or loads definitions from the data folder alone; both paths end with the headless
 * editor open. The chosen command then works through the editor, the transfer context and the set
 * readers, and its outcome becomes the exit code. Helpers return -1 to mean go on, and any other
 * value is the exit code.
 */
#include "cli/CliRun.h"

#include "app/Definitions.h"
#include "app/LinkSettings.h"
#include "app/MessageFile.h"
#include "app/StartupSequence.h"
#include "chart/ChartExport.h"
#include "comm/Clock.h"
#include "editor/EditorActions.h"
#include "editor/ParameterSetForm.h"
#include "files/AtomicFile.h"
#include "files/DataFolder.h"
#include "report/Report.h"
#include "sets/SetCompare.h"
#include "sets/SetExport.h"
#include "sim/BuiltInLine.h"
#include "transfer/MultiDownload.h"
#include "transfer/Transfer.h"
#include "values/Codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wnk::cli {

namespace {

// The start-up dialogs, answered at once with the options' choice (the family
// WNK, the protocol). The answer comes through the event loop, as a click would.
class CliStartupDialogs : public StartupDialogs {
public:
    CliStartupDialogs(AppContext& app, bool modbus) : app_(app), modbus_(modbus) {}

    void showFamilyDialog() override {
        answerSoon([this] { app_.settings.WaitModelChoice = false; });
    }
    void closeFamilyDialog() override {}
    void showProtocolDialog() override {
        answerSoon([this] {
            app_.settings.ModbusMode = modbus_;
            app_.settings.WaitProtocolChoice = false;
        });
    }
    void closeProtocolDialog() override {}

private:
    // The answer waits on a one-millisecond timer, so it arrives through the event loop after the
    // show call has returned. A new call replaces timer_ and destroys any earlier timer. The
    // interval drops to 0 before the answer runs, the same step unload and the destructor use on
    // their timers.
    void answerSoon(std::function<void()> answer) {
        timer_ = app_.clock().createTimer([this, answer = std::move(answer)] {
            timer_->setInterval(0);
            answer();
        });
        timer_->setInterval(1);
    }

    AppContext& app_;
    bool modbus_;
    std::unique_ptr<Timer> timer_;
};

// The multi-station form without a window; its progress bar on the terminal.
class CliMultiView : public HeadlessMultiView {
public:
    explicit CliMultiView(CliProgress& progress) : progress_(progress) {}
    void setSelectionLabels(const QString& caption, const QString& value) override {
        HeadlessMultiView::setSelectionLabels(caption, value);
        // This joined caption and value is the label every later setProgress call draws.
        label_ = caption + QLatin1Char(' ') + value;
    }
    void setProgress(int value) override {
        HeadlessMultiView::setProgress(value);
        // A value of 0 reaches the headless view but is not drawn.
        if (value > 0) progress_.draw(label_, value);
    }

private:
    CliProgress& progress_;
    QString label_;
};

std::unique_ptr<Clock> makeClock(bool simulated) {
    // The built-in line runs on virtual time: its controllers answer at the
    // moments the line speed allows, and nobody waits for them.
    if (simulated) return std::make_unique<VirtualClock>();
    return std::make_unique<RealClock>();
}

} // namespace

// Members are built in declaration order, so clock_ exists before answers_, app_ and progress_
// take it. The bar is disabled when stderr is no terminal or --verbose is on.
CliRun::CliRun(const CliOptions& options, QTextStream& out, QTextStream& err, bool progressOnTerminal)
    : options_(options), out_(out), err_(err), clock_(makeClock(options.simulate)), answers_(err),
      app_(answers_, *clock_), progress_(*clock_, err, progressOnTerminal && !options.verbose) {
    // With --verbose the frame log shows the progress.
    answers_.setAcceptLimited(options.acceptLimited);
    // Before a message is printed the bar's line is erased, so the message does not share a line
    // with the bar.
    answers_.setBeforePrint([this] { progress_.finish(); });
}

CliRun::~CliRun() {
    // The dispatcher's timer is set to 0 before the members, the session among them, are
    // destroyed.
    if (engine_) engine_->timer().setInterval(0);
}

int CliRun::run() {
    if (!startUp()) return kExitUsage;
    // Checked after start-up and before any line is opened, so a refused multi never touches the
    // port.
    if (options_.command == Command::Multi && !MultiDownloadAvailable(app_.transferContext())) {
        err_ << "setkeeper-cli: the multi-station download works in MODBUS mode only" << Qt::endl;
        return kExitUsage;
    }
    // -1 from connect or connectWithoutController means go on; any other value is already an exit
    // code.
    int code = -1;
    if (options_.needsLine()) {
        openLine();
        code = connect();
    } else {
        code = connectWithoutController();
    }
    // diff tells any trouble as diff does.
    if (code >= 0) return options_.command == Command::Diff ? kDiffTrouble : code;

    switch (options_.command) {
    case Command::Identify:
        return identify();
    case Command::Upload:
        return upload();
    case Command::Download:
        return download();
    case Command::Fix:
        return fix();
    case Command::Report:
        return report();
    case Command::Show:
        return show();
    case Command::Chart:
        return chart();
    case Command::Multi:
        return multi();
    case Command::Diff:
        return diff();
    case Command::Export:
        return exportSet();
    case Command::None:
        break;
    }
    err_ << "setkeeper-cli: no command given" << Qt::endl;
    return kExitUsage;
}

bool CliRun::startUp() {
    // A missing data folder is reported but is not fatal here: start-up still runs with data.path
    // and fails only when the message file cannot be read.
    const DataFolder data =
        FindDataFolder(options_.dataDir, QCoreApplication::applicationDirPath(), kMessageFileName);
    if (!data.found) err_ << "setkeeper-cli: " << DataFolderMissingText(data, kMessageFileName) << Qt::endl;
    const QString appDir = data.path;
    // The dialogs, and any timer they start, exist only during RunStartup's call.
    CliStartupDialogs dialogs(app_, options_.modbus);
    const bool ok = RunStartup(app_, dialogs, appDir);
    answers_.setMessages(&app_.messages);
    if (!ok) err_ << "setkeeper-cli: cannot read " << QDir(appDir).filePath(kMessageFileName) << Qt::endl;
    return ok;
}

void CliRun::openLine() {
    // The simulated line speaks the protocol start-up chose and is seeded from the data folder
    // before the port over it is made.
    if (options_.simulate) {
        line_ = std::make_unique<sim::SimulatedLine>(app_.settings.ModbusMode ? sim::Protocol::Modbus
                                                                              : sim::Protocol::Own);
        SeedBuiltInLine(*line_, app_.settings.AppDir);
        simulatedPort_ = std::make_unique<sim::SimulatedPort>(*line_, *clock_);
        port_ = simulatedPort_.get();
    } else {
        port_ = &realPort_;
    }
    // The logger wraps whichever port was chosen, so every frame the session exchanges passes
    // through it; the session is therefore built only after this step, over the final port_.
    if (options_.verbose) {
        logPort_ = std::make_unique<FrameLogPort>(*port_, *clock_, err_, app_.settings.ModbusMode);
        port_ = logPort_.get();
    }
    engine_ = std::make_unique<CommSession>(app_, *port_, progress_);

    // As the main window starts: the line's defaults, the dispatcher's timer; then
    // the Comm menu's and the station form's choices.
    app_.settings.BaudRate = 9600;
    app_.settings.ParityLetter = QStringLiteral("N");
    app_.settings.Timing = options_.fastTiming ? LinkTiming::Fast() : LinkTiming::Classic();
    ChoosePort(app_, *port_, options_.simulate ? kBuiltInPortName : options_.port);
    engine_->timer().setInterval(engine_->timing().TickMs);
    port_->setSettings(LinkSettingsText(9600, QStringLiteral("N")));
    // Baud rate and parity go through the menu handlers only when they differ from the 9600 N
    // defaults just set, as a user changes only a differing choice.
    if (options_.baudRate != app_.settings.BaudRate) ChooseBaudRate(app_, *port_, options_.baudRate);
    if (options_.parity != app_.settings.ParityLetter) ChooseParity(app_, *port_, options_.parity);
    SelectStation(app_, QString::number(options_.station), false);
}

int CliRun::connect() {
    const ConnectionOutcome outcome = ConfirmConnection(app_);
    if (outcome.definitionsFailed) return kExitUsage;
    if (!outcome.openEditor) {
        // Nothing read at all: the controller did not answer (or the port did not open).
        if (app_.current().MapVersion.trimmedRight().empty()) {
            // The port's error text, if any, follows the port name, and in MODBUS mode the station
            // number is named too.
            const QString why = port_->errorString();
            err_ << "setkeeper-cli: no answer from "
                 << (app_.settings.ModbusMode ? QStringLiteral("station %1 on ").arg(options_.station)
                                              : QString())
                 << app_.settings.PortName << (why.isEmpty() ? QString() : QStringLiteral(": ") + why)
                 << Qt::endl;
            return kExitCommFailure;
        }
        // Something was read, yet the editor was not opened, so the controller was reached and
        // refused.
        return kExitRefused;
    }
    openEditor();
    return -1;
}

int CliRun::connectWithoutController() {
    if (!LoadDefinitionsWithoutController(app_)) return kExitUsage;
    openEditor();
    return -1;
}

void CliRun::openEditor() {
    editor::LoadEditorForm(app_.editorContext(), form_);
    editor::ActivateEditor(app_.editorContext(), form_);
}

int CliRun::identify() {
    out_ << app_.current().MapVersion.toQString() << Qt::endl;
    return kExitDone;
}

int CliRun::uploadIntoEditor() {
    UploadAll(app_.transferContext(), form_);
    if (!app_.comm.LastTransferOk) {
        // commandFailure gives the precise reason, and the communication-failure fallback keeps a
        // failed transfer from ever counting as success.
        const int code = commandFailure();
        return code >= 0 ? code : kExitCommFailure;
    }
    return -1;
}

int CliRun::loadIntoEditor(const QString& file) {
    answers_.clear();
    const auto outcome = editor::LoadParameterSet(app_.editorContext(), form_,
                                                  [&file](const FileNameRequest&) { return file; });
    if (outcome == editor::FileOutcome::Failed) {
        err_ << "setkeeper-cli: cannot read " << file << Qt::endl;
        return kExitUsage;
    }
    return -1;
}

int CliRun::upload() {
    if (const int code = uploadIntoEditor(); code >= 0) return code;
    const auto outcome = editor::SaveParameterSet(app_.editorContext(), form_,
                                                  [this](const FileNameRequest&) { return options_.file; });
    if (outcome == editor::FileOutcome::Failed) {
        err_ << "setkeeper-cli: cannot write " << options_.file << Qt::endl;
        return kExitUsage;
    }
    return kExitDone;
}

int CliRun::download() {
    // The file is checked before the line is used. Then, as the window program
    // holds an upload, the controller's set is read and the file applied over it:
    // a parameter the file does not name keeps the controller's value.
    if (const int code = loadIntoEditor(options_.file); code >= 0) return code;
    if (const int code = uploadIntoEditor(); code >= 0) return code;
    if (const int code = loadIntoEditor(options_.file); code >= 0) return code;
    const int result = DownloadCommand(app_.transferContext(), &form_, progress_, !options_.noFix);
    // A cancelled or failed transfer always ends with an exit code, communication failure being
    // the fallback. A finished transfer can still fail on a refused limited value or on a store
    // that did not end Done.
    if (result == kDownloadCancelled || !app_.comm.LastTransferOk) {
        const int code = commandFailure();
        return code >= 0 ? code : kExitCommFailure;
    }
    const int code = commandFailure();
    return code >= 0 ? code : kExitDone;
}

int CliRun::fix() {
    // The last command record is reset so that commandFailure judges only this fix.
    app_.transferContext().lastCommand = {};
    FixParameters(app_.transferContext(), false, form_, progress_);
    // Unloading also erases the bar's line before any result is printed.
    progress_.unload();
    const int code = commandFailure();
    return code >= 0 ? code : kExitDone;
}

int CliRun::report() {
    // Without --from the set comes from the controller; otherwise it comes from the named file.
    if (options_.from.isEmpty()) {
        if (const int code = uploadIntoEditor(); code >= 0) return code;
    } else if (const int code = loadIntoEditor(options_.from); code >= 0) {
        return code;
    }
    // As the editor's Ctrl+Alt: the adjustment page, and with it the adjustment template.
    if (options_.adjust) editor::ApplyModifierKeys(app_.editorContext(), form_, false, true, true);
    // Messages are cleared first, so any message shown afterwards came from BuildReport.
    answers_.clear();
    const QString text = BuildReport(
        app_.current(), ReportTemplatePath(app_.settings.AppDir, app_.editor.AdjustMode), app_.messages);
    // A missing template (message 20) or one that cannot be read (message 2).
    if (!answers_.shown().isEmpty()) {
        err_ << "setkeeper-cli: cannot read the report template "
             << ReportTemplatePath(app_.settings.AppDir, app_.editor.AdjustMode) << Qt::endl;
        return kExitUsage;
    }
    if (options_.output.isEmpty()) {
        // The same bytes as the saved file (UTF-8, CR LF).
        out_ << text << Qt::flush;
        return kExitDone;
    }
    if (SaveReportText(app_.messages, options_.output, text) != ReportSaveResult::Written) {
        err_ << "setkeeper-cli: cannot write " << options_.output << Qt::endl;
        return kExitUsage;
    }
    return kExitDone;
}

int CliRun::show() {
    if (const int code = loadIntoEditor(options_.file); code >= 0) return code;
    const StationRecord& station = app_.current();
    QJsonArray rows;
    // Each parameter up to the station's limit is one row. With JSON it is an object in the array.
    // Otherwise it is a text line: index right-aligned in 3, code left-aligned in 4, name
    // left-aligned in 16 (a negative width left-aligns in QString::arg), raw value right-aligned
    // in 6, then the formatted text.
    for (int p = 0; p < station.paramLimit(); ++p) {
        const ParamRecord& param = station.Params[static_cast<std::size_t>(p)];
        const QString code = param.Code.trimmedQString();
        const QString name = param.Name.trimmedQString().trimmed();
        const QString text = FormatParamValue(station, p);
        if (options_.json) {
            rows.append(QJsonObject{{QStringLiteral("index"), p},
                                    {QStringLiteral("code"), code},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("raw"), static_cast<qint64>(param.Value)},
                                    {QStringLiteral("text"), text}});
        } else {
            out_ << QStringLiteral("%1  %2  %3  %4  %5")
                        .arg(p, 3)
                        .arg(code, -4)
                        .arg(name, -16)
                        .arg(param.Value, 6)
                        .arg(text)
                 << '\n';
        }
    }
    // JSON goes out as one indented document after the loop, so an empty set prints an empty
    // array.
    if (options_.json) out_ << QJsonDocument(rows).toJson(QJsonDocument::Indented);
    out_.flush();
    return kExitDone;
}

int CliRun::chart() {
    SetReadError error = SetReadError::None;
    const auto set = readSet(options_.sources[0], error);
    // A transfer failure on the controller is a communication failure, and any other read failure
    // is a usage error; readSet has already printed why.
    if (!set) return error == SetReadError::Transfer ? kExitCommFailure : kExitUsage;
    if (!chart::ExportProgramChart(chart::ReadProgramChart(*set->record), options_.output)) {
        err_ << "setkeeper-cli: cannot write " << options_.output << Qt::endl;
        return kExitUsage;
    }
    return kExitDone;
}

int CliRun::multi() {
    // The form's ticks first: a 32nd station is refused before anything is loaded.
    CliMultiView view(progress_);
    MultiDownload form(app_.transferContext(), view);
    form.Load();
    // Station numbers are 1-based in the options and 0-based in the form's ticks.
    for (int n : options_.stations) {
        view.setTicked(n - 1, true);
        form.CheckClicked(n - 1);
        // Refused once is enough.
        if (answers_.wasShown(msg::TooManyStations)) return kExitUsage;
    }

    // Every listed station's record gets the set, as the user would load it after
    // choosing each station; the edited station last, so the editor shows it.
    const int edited = options_.station;
    // With stations 3, 1, 5 and edited station 1 the order becomes 3, 5, 1. An edited station
    // missing from the list is appended and loaded as well.
    QList<int> records = options_.stations;
    records.removeAll(edited);
    records.append(edited);
    for (int n : records) {
        SelectStation(app_, QString::number(n), false);
        editor::ActivateEditor(app_.editorContext(), form_);
        // Loading stops at the first file failure and returns its exit code.
        if (const int code = loadIntoEditor(options_.file); code >= 0) return code;
    }

    // Messages are cleared so that limitedRefused below reflects this run only.
    answers_.clear();
    form.StartClicked(&form_);
    // The run's bar line is erased before the per-station results are printed.
    progress_.finish();
    if (answers_.limitedRefused()) return kExitRefused;
    const MultiRunResult& run = form.lastRun();
    // Refused before the first station (limited values are answered above).
    if (!run.started) return kExitRefused;
    bool anyFailed = false;
    bool anyNotStored = false;
    for (int n : options_.stations) {
        const StationResult* result = run.find(n - 1);
        // A listed station without a result counts as stopped. Failed or stopped stations make the
        // exit a communication failure, which outranks stations that were not stored.
        const StationOutcome outcome = result ? result->outcome : StationOutcome::Stopped;
        out_ << n << ' ' << MultiOutcomeText(outcome) << '\n';
        anyFailed = anyFailed || outcome == StationOutcome::Failed || outcome == StationOutcome::Stopped;
        anyNotStored = anyNotStored || outcome == StationOutcome::NotStored;
    }
    out_.flush();
    if (anyFailed) return kExitCommFailure;
    return anyNotStored ? kExitNotStored : kExitDone;
}

std::optional<SetSnapshot> CliRun::readSet(const QString& source, SetReadError& error) {
    answers_.clear();
    // kDeviceSource selects the controller, and any other source is a file path.
    const bool device = source == kDeviceSource;
    SetRead read = device ? ReadControllerSet(app_.transferContext()) : ReadSetFile(source, app_.settings);
    // The bar is erased before any message below is printed.
    progress_.finish();
    error = read.error;
    switch (read.error) {
    case SetReadError::None:
        break;
    case SetReadError::DefinitionsMissing:
    case SetReadError::DefinitionsDamaged:
        err_ << "setkeeper-cli: cannot read the definition file "
             << QDir(app_.settings.AppDir).filePath(app_.settings.DefinitionFileName) << Qt::endl;
        break;
    case SetReadError::Transfer:
        // The dispatcher's message said what failed.
        err_ << "setkeeper-cli: cannot read the parameter set of the controller" << Qt::endl;
        break;
    case SetReadError::FileMissing:
        err_ << "setkeeper-cli: cannot read " << source << ": no such file" << Qt::endl;
        break;
    case SetReadError::FileUnreadable:
    case SetReadError::FileDamaged:
        err_ << "setkeeper-cli: cannot read " << source << ": no parameter set, or a damaged one" << Qt::endl;
        break;
    }
    return std::move(read.set);
}

int CliRun::diff() {
    SetReadError error = SetReadError::None;
    // Both reads share error, and a failure on either side exits with kDiffTrouble whatever the
    // reason.
    const auto left = readSet(options_.sources[0], error);
    if (!left) return kDiffTrouble;
    const auto right = readSet(options_.sources[1], error);
    if (!right) return kDiffTrouble;
    const Comparison c = CompareSets(*left, *right);
    if (options_.json) {
        // The array holds the differences only; a note about the maps goes with the messages.
        if (!c.sameMap) err_ << "setkeeper-cli: " << c.header().last() << Qt::endl;
        out_ << QString::fromUtf8(ComparisonAsJson(c, true));
    } else {
        out_ << ComparisonAsText(c, true, false);
    }
    out_.flush();
    // Equal means no differences were counted, even when the maps differ.
    return c.differences() == 0 ? kDiffEqual : kDiffDifferent;
}

int CliRun::exportSet() {
    SetReadError error = SetReadError::None;
    const auto set = readSet(options_.sources[0], error);
    if (!set) return error == SetReadError::Transfer ? kExitCommFailure : kExitUsage;
    // CSV when asked, JSON otherwise. With no output path the bytes go to standard output as UTF-8
    // text; otherwise they go through WriteFileAtomically.
    const QByteArray bytes = options_.csv ? SetAsCsv(*set) : SetAsJson(*set);
    if (options_.output.isEmpty()) {
        out_ << QString::fromUtf8(bytes) << Qt::flush;
        return kExitDone;
    }
    if (!WriteFileAtomically(options_.output, bytes)) {
        err_ << "setkeeper-cli: cannot write " << options_.output << Qt::endl;
        return kExitUsage;
    }
    return kExitDone;
}

// The checks run in order of precedence: definitions not read, then a refused limited value, then
// a failed transfer, then a store that was made but did not end Done. A transfer that failed after
// a limited value was refused therefore reports refused.
int CliRun::commandFailure() {
    const CommandRecord& last = app_.transferContext().lastCommand;
    if (!last.definitionsRead) return kExitUsage;
    if (last.limitedRefused) return kExitRefused;
    if (!app_.comm.LastTransferOk) return kExitCommFailure;
    if (last.stored && app_.comm.LastStore.outcome != StoreOutcome::Done) return kExitCommFailure;
    return -1;
}

} // namespace wnk::cli
