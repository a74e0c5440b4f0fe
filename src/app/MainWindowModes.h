#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace wnk {

// How one menu item or toolbar button looks. Menu items are enabled or disabled;
// toolbar buttons are normal or greyed, and a greyed button still delivers its
// click (the command's own guard then ignores it).
struct ItemState {
    bool enabled = true;
    bool visible = true;
    bool greyed = false;
    QString caption; // empty: the caption of the layout stays
};

// Toolbar keys in the order the toolbar shows them.
inline const QStringList kToolbarKeys = {
    QStringLiteral("btnLoad"), QStringLiteral("btnSave"),   QStringLiteral("btnUpL"),
    QStringLiteral("btnDwnL"), QStringLiteral("btnFIX"),    QStringLiteral("btnMenu"),
    QStringLiteral("btnSTNO"), QStringLiteral("btnMulti"),  QStringLiteral("btnAllpara"),
    QStringLiteral("btnPVSV"), QStringLiteral("btnReport"), QStringLiteral("btnPrint"),
};

// Keys in the order the toolbar's click handler compares them; a key that is not
// here (btnPVSV) does nothing.
inline const QStringList kToolbarDispatchOrder = {
    QStringLiteral("btnLoad"),   QStringLiteral("btnSave"),  QStringLiteral("btnUpL"),
    QStringLiteral("btnDwnL"),   QStringLiteral("btnFIX"),   QStringLiteral("btnSTNO"),
    QStringLiteral("btnMulti"),  QStringLiteral("btnMenu"),  QStringLiteral("btnAllpara"),
    QStringLiteral("btnReport"), QStringLiteral("btnPrint"),
};

// The enabling state of the main window's menus and toolbar. Only the mode
// operations below change it; a transfer disables the whole window instead.
class MainWindowState {
public:
    MainWindowState(); // the state the window's load step leaves

    ItemState& item(const QString& name) { return items_[name]; }
    ItemState item(const QString& name) const;
    QStringList names() const;

    // Editor mode (Allpara_display), station mode (Station command), report mode.
    void enterEditorMode();
    void enterStationMode();
    void enterReportMode();

    // While the connection dialog is up: nothing that needs a controller is reachable
    // (the window hides its toolbar as well).
    void enterNotConnected(bool modbusMode);
    // After the definitions were loaded.
    void enterConnected();

private:
    void grey(const QStringList& keys, bool greyed);
    void enable(const QStringList& names, bool enabled);
    std::map<QString, ItemState> items_;
};

} // namespace wnk
