/*
 * Keeps a name-keyed table of how each menu item and toolbar button looks, and switches it between
 * editor, station, report and connection modes by setting greyed, enabled, visible and caption on
 * named entries. Entries for all known names are created at construction. Each mode operation
 * touches only the entries it names, so whatever it leaves alone carries over from the mode
 * before.
 */
#include "app/MainWindowModes.h"

namespace wnk {

namespace {
const QString kSave = QStringLiteral("&Save");
const QString kReportSave = QStringLiteral("Report Save");
} // namespace

MainWindowState::MainWindowState() {
    // operator[] inserts default entries, so names() lists every known item from the start.
    for (const auto& key : kToolbarKeys) items_[key];
    for (const char* name :
         {"mnuFile", "mnuFileOpen", "mnuFileSave", "mnuFilePrint", "mnuControl", "mnuView", "mnuCom",
          "mnuComBaud", "mnuComPari", "mnuWindow", "winSTNO", "winMulti", "WinAllpara", "WinRepote"})
        items_[QString::fromLatin1(name)];
    // Starting state: the all-parameter button greyed and its window item disabled, the report
    // reachable.
    item(QStringLiteral("btnAllpara")).greyed = true;
    item(QStringLiteral("btnReport")).greyed = false;
    item(QStringLiteral("WinAllpara")).enabled = false;
    item(QStringLiteral("WinRepote")).enabled = true;
}

// Leaves the map untouched; an unknown name gives a default entry (enabled, visible, not greyed,
// no caption).
ItemState MainWindowState::item(const QString& name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? ItemState{} : it->second;
}

// std::map orders by name, so the list comes out sorted, not in toolbar order.
QStringList MainWindowState::names() const {
    QStringList out;
    for (const auto& [name, state] : items_) out.append(name);
    return out;
}

void MainWindowState::grey(const QStringList& keys, bool greyed) {
    // Uses the non-const item(), so a misspelt key adds a new entry rather than failing.
    for (const auto& key : keys) item(key).greyed = greyed;
}

void MainWindowState::enable(const QStringList& names, bool enabled) {
    for (const auto& name : names) item(name).enabled = enabled;
}

void MainWindowState::enterEditorMode() {
    // Ungreys every toolbar key and then greys btnAllpara again, so that is the only greyed button
    // in editor mode.
    grey(kToolbarKeys, false);
    item(QStringLiteral("btnAllpara")).greyed = true;
    item(QStringLiteral("btnSave")).caption = kSave;
    enable({QStringLiteral("mnuFileOpen"), QStringLiteral("mnuFileSave"), QStringLiteral("mnuFilePrint"),
            QStringLiteral("mnuControl"), QStringLiteral("mnuWindow"), QStringLiteral("WinRepote"),
            QStringLiteral("winMulti")},
           true);
    item(QStringLiteral("WinAllpara")).enabled = false;
    item(QStringLiteral("mnuFileSave")).caption = kSave;
}

void MainWindowState::enterStationMode() {
    // Greys every toolbar key except btnMenu and btnPVSV.
    grey({QStringLiteral("btnLoad"), QStringLiteral("btnSave"), QStringLiteral("btnUpL"),
          QStringLiteral("btnDwnL"), QStringLiteral("btnFIX"), QStringLiteral("btnSTNO"),
          QStringLiteral("btnMulti"), QStringLiteral("btnAllpara"), QStringLiteral("btnReport"),
          QStringLiteral("btnPrint")},
         true);
    // Restores the plain caption that report mode replaces with "Report Save".
    item(QStringLiteral("btnSave")).caption = kSave;
    enable({QStringLiteral("mnuFileOpen"), QStringLiteral("mnuFileSave"), QStringLiteral("mnuFilePrint"),
            QStringLiteral("mnuControl"), QStringLiteral("mnuWindow")},
           false);
    item(QStringLiteral("mnuFileSave")).caption = kSave;
}

void MainWindowState::enterReportMode() {
    // btnSTNO, btnPrint, btnMenu and btnPVSV are not named here and keep their earlier state.
    grey({QStringLiteral("btnLoad"), QStringLiteral("btnUpL"), QStringLiteral("btnDwnL"),
          QStringLiteral("btnFIX"), QStringLiteral("btnMulti"), QStringLiteral("btnReport")},
         true);
    grey({QStringLiteral("btnSave"), QStringLiteral("btnAllpara")}, false);
    item(QStringLiteral("btnSave")).caption = kReportSave;
    enable({QStringLiteral("mnuFileOpen"), QStringLiteral("mnuControl"), QStringLiteral("winMulti"),
            QStringLiteral("WinRepote")},
           false);
    // Report mode reverses station and editor mode for these: saving, printing and the
    // all-parameter window become reachable.
    enable({QStringLiteral("mnuFileSave"), QStringLiteral("mnuFilePrint"), QStringLiteral("WinAllpara")},
           true);
    item(QStringLiteral("mnuFileSave")).caption = kReportSave;
}

void MainWindowState::enterNotConnected(bool modbusMode) {
    enable({QStringLiteral("mnuFile"), QStringLiteral("mnuControl"), QStringLiteral("mnuView")}, false);
    // Items hidden here stay hidden, since no operation in this class sets visible back to true.
    if (!modbusMode) {
        // The own protocol has no station address and fixed line settings: only the port is chosen.
        item(QStringLiteral("mnuCom")).enabled = true;
        item(QStringLiteral("mnuComBaud")).visible = false;
        item(QStringLiteral("mnuComPari")).visible = false;
        item(QStringLiteral("mnuWindow")).enabled = false;
        item(QStringLiteral("winSTNO")).visible = false;
        item(QStringLiteral("winMulti")).visible = false;
        item(QStringLiteral("btnSTNO")).visible = false;
        item(QStringLiteral("btnMulti")).visible = false;
    } else {
        // MODBUS keeps the Comm and Window menus, but not the multi-station or report window
        // items.
        enable({QStringLiteral("mnuCom"), QStringLiteral("mnuWindow")}, true);
        enable({QStringLiteral("winMulti"), QStringLiteral("WinRepote")}, false);
    }
}

void MainWindowState::enterConnected() {
    // Leaves toolbar greying and visibility as they were; only these menus and window items are
    // re-enabled.
    enable({QStringLiteral("mnuFile"), QStringLiteral("mnuControl"), QStringLiteral("mnuView"),
            QStringLiteral("mnuCom"), QStringLiteral("mnuWindow"), QStringLiteral("WinRepote"),
            QStringLiteral("winMulti")},
           true);
}

} // namespace wnk
