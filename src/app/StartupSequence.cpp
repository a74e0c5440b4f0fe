/*
 * Drives the start-up dialogs and the main window's connection and close decisions against the
 * shared AppContext. RunStartup shows a dialog, raises a Settings flag and spins app.waitWhile
 * until the dialog drops it, so the family choice, the station-table reset and message file, then
 * the protocol choice come strictly in that order, with StartupAborted checked after each wait.
 * RunOlderLoader hands the run to another program and marks the run over either way.
 * ConfirmConnection identifies the controller and reports what may open, and MayCloseMainWindow
 * weighs unwritten edits, the close box and a busy dispatcher.
 */
#include "app/StartupSequence.h"

#include "app/AppContext.h"
#include "app/Definitions.h"
#include "app/MessageFile.h"
#include "comm/Clock.h"
#include "model/Version.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace wnk {

bool RunStartup(AppContext& app, StartupDialogs& dialogs, const QString& appDir) {
    Settings& s = app.settings;
    dialogs.showFamilyDialog();
    // Raised before the wait so that the wait cannot pass at once; only the dialog's answer drops
    // it.
    s.WaitModelChoice = true;
    app.waitWhile(s.WaitModelChoice);
    dialogs.closeFamilyDialog();
    if (s.StartupAborted) return false;

    s.VersionText = BuildVersionText();
    app.stations().CurrentStation = 0;
    ClearStationTable(app.stations().table());
    app.editor.CommParamIndexes.fill(-1);
    s.AppDir = appDir;
    s.DefinitionsLoaded = false;
    // Cleared first so that a failure left from an earlier read cannot end this run;
    // ReadMessageFile reports only through this flag.
    s.MessageFileFailed = false;
    ReadMessageFile(app);
    if (s.MessageFileFailed) return false;
    app.messages.title = kAppTitle;

    dialogs.showProtocolDialog();
    app.comm.QuietTypeRead = false;
    s.WaitProtocolChoice = true;
    app.waitWhile(s.WaitProtocolChoice);
    dialogs.closeProtocolDialog();
    return !s.StartupAborted;
}

bool RunOlderLoader(AppContext& app, const QString& installDir) {
    // Every exit goes through end, so WaitModelChoice drops and RunStartup's wait on the family
    // choice ends, then StartupAborted makes it return false, whether or not the loader ran.
    const auto end = [&app](bool ran) {
        app.settings.StartupAborted = true;
        app.settings.WaitModelChoice = false;
        return ran;
    };
    const QDir folder(QDir(installDir).filePath(kOldLoaderFolder));
    const QString program = folder.filePath(kOldLoaderProgram);
    if (!folder.exists()) {
        app.showText(QStringLiteral("The older loader's folder was not found:\n%1").arg(folder.path()),
                     Buttons::Ok, Icon::Critical);
        return end(false);
    }
    if (!QFileInfo(program).isFile()) {
        app.showText(QStringLiteral("The older loader was not found:\n%1").arg(program), Buttons::Ok,
                     Icon::Critical);
        return end(false);
    }
    // Started by its full path: nothing else of that name is ever run.
    QProcess loader;
    loader.setWorkingDirectory(folder.path());
    loader.setProgram(program);
    loader.setProcessChannelMode(QProcess::ForwardedChannels);
    loader.start();
    if (!loader.waitForStarted(30000)) {
        app.showText(QStringLiteral("The older loader could not be started:\n%1\n%2")
                         .arg(program, loader.errorString()),
                     Buttons::Ok, Icon::Critical);
        return end(false);
    }
    // No time-out: the older loader runs as long as its user wants; our windows stay alive meanwhile.
    while (!loader.waitForFinished(20)) {
        if (loader.state() == QProcess::NotRunning) break;
        app.clock().processEvents();
    }
    return end(true);
}

bool IsServedMapVersion(const AppContext& app) {
    const auto& v = app.current().MapVersion;
    return v.equals(kUnknownMapVersion) || v.equals(kServedMapVersion);
}

QString EditorCaption(const AppContext& app) {
    QString caption = QStringLiteral("Parameter setting");
    if (app.settings.ModbusMode)
        caption += QStringLiteral("(Station No.=%1)").arg(app.stations().CurrentStation + 1);
    return caption;
}

ConnectionOutcome ConfirmConnection(AppContext& app) {
    for (auto& station : app.stations()) station.TypeCode = "WNK*";
    ConnectionOutcome out;
    IdentifyAndLoadDefinitions(app, &out.definitionsFailed);
    out.openEditor = IsServedMapVersion(app);
    if (!out.openEditor) {
        // The identification is quiet, so a port that did not open tells its reason here.
        QString text = app.message(msg::NotSupported);
        const QString& reason = app.comm.LastResult.reason;
        if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
        app.answers().ask(Prompt{text, Buttons::Ok, Icon::None, QString()});
    }
    out.enableMenus = app.settings.DefinitionsLoaded;
    return out;
}

bool MayCloseMainWindow(AppContext& app, bool fromCloseBox, bool unwrittenEdits) {
    if (unwrittenEdits) {
        if (app.showText(kUnwrittenEditsQuestion, Buttons::OkCancel, Icon::Exclamation) == kAnswerCancel)
            return false;
    } else if (fromCloseBox && app.showMessage(msg::Quit, Buttons::YesNo) == kAnswerNo) {
        return false;
    }
    // Even after the user agreed to close, a running dispatcher keeps the window open.
    return !app.comm.CommBusy;
}

} // namespace wnk
