#pragma once

#include <QString>

namespace wnk {

class AppContext;

// The two start-up dialogs as the start-up sequence drives them. Each is shown
// without blocking and answers through the flags of Settings: WaitModelChoice or
// WaitProtocolChoice drop when a choice was made, StartupAborted says the run
// ends, ModbusMode carries the protocol.
class StartupDialogs {
public:
    virtual ~StartupDialogs() = default;
    virtual void showFamilyDialog() = 0;
    virtual void closeFamilyDialog() = 0;
    virtual void showProtocolDialog() = 0;
    virtual void closeProtocolDialog() = 0;
};

// From the controller-family dialog to the protocol dialog: asks the family,
// prepares the station table, reads the message file from appDir and asks the
// protocol. False when the run ends here (the user quit, another family was
// chosen, or the message file could not be read).
bool RunStartup(AppContext& app, StartupDialogs& dialogs, const QString& appDir);

inline const QString kOldLoaderFolder = QStringLiteral("Old_Loader");
inline const QString kOldLoaderProgram = QStringLiteral("Setkeeper.exe");

// The controller-family dialog's "Others": runs the older loader found in
// Old_Loader below installDir and waits for it to end, processing events. A
// missing folder or program, or one that does not start, is reported. Always ends
// the run: StartupAborted is set and WaitModelChoice dropped. True when the older
// loader ran.
bool RunOlderLoader(AppContext& app, const QString& installDir);

// The connection dialog's OK: marks every record "WNK*", identifies the
// controller and loads the definitions; message 34 when the editor cannot open.
struct ConnectionOutcome {
    bool openEditor = false;        // the map version can be served
    bool enableMenus = false;       // the definitions are loaded
    bool definitionsFailed = false; // they were to be read, and the file is missing or damaged
};
ConnectionOutcome ConfirmConnection(AppContext& app);

// A map version the editor opens for (compared with case).
bool IsServedMapVersion(const AppContext& app);

// "Parameter setting", in MODBUS mode with "(Station No.=N)" appended.
QString EditorCaption(const AppContext& app);

// Asked before the program ends while the editor holds changed values that were
// not written to the controller.
inline const QString kUnwrittenEditsQuestion =
    QStringLiteral("Changed values have not been written to the controller; those not saved to a "
                   "parameter file are lost when the program ends.\r\nOK = end, Cancel = keep working");

// The main window's close decision. fromCloseBox: the user's close box asks
// message 33 first (No keeps the window). unwrittenEdits: the editor holds
// changes the controller does not have; then kUnwrittenEditsQuestion is asked in
// place of message 33, however the close was asked for (Cancel keeps the
// window). A running dispatcher refuses the close.
bool MayCloseMainWindow(AppContext& app, bool fromCloseBox, bool unwrittenEdits = false);

} // namespace wnk
