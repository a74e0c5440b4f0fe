#include "app/RoutedPort.h"

namespace wnk {

RoutedPort::RoutedPort(SerialPort& simulated, QString simulatedName, SerialPort& real)
    : simulated_(simulated), simulatedName_(std::move(simulatedName)), real_(real), name_(simulatedName_) {}

void RoutedPort::setPortName(const QString& name) {
    if (name == name_) return;
    target().close(); // the port in use is only ever open during a transfer
    name_ = name;
    if (!onSimulatedLine()) real_.setPortName(name);
}

bool RoutedPort::setSettings(const QString& settings) {
    if (!target().setSettings(settings)) return false;
    settings_ = settings;
    return true;
}

bool RoutedPort::open() {
    // Settings chosen while the other side was in use reach this one now.
    if (target().settings() != settings_ && !target().setSettings(settings_)) return false;
    return target().open();
}

} // namespace wnk
