#include "comm/DevicePort.h"

namespace wnk {

void DevicePort::setPortName(const QString& name) {
    const bool tcp = TcpPort::isTcpName(name);
    if (tcp != tcp_) target().close();
    tcp_ = tcp;
    target().setPortName(name);
}

bool DevicePort::setSettings(const QString& settings) {
    if (!target().setSettings(settings)) return false;
    settings_ = settings;
    return true;
}

bool DevicePort::open() {
    // Settings chosen while the other kind of port was in use reach this one now.
    if (target().settings() != settings_ && !target().setSettings(settings_)) return false;
    return target().open();
}

} // namespace wnk
