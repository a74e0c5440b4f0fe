/*
 * Lists the system's serial ports through QSerialPortInfo and turns them into port chooser
 * entries. For each port, ByIdPathFor looks in the by-id folder for a link that resolves to the
 * same device. SystemPortChoices then skips COM1..COM5, builds a caption from description,
 * manufacturer and serial number, and uses the by-id path, when there is one, as the name to open.
 */
#include "comm/PortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>

namespace wnk {

QList<PortInfo> SystemPortEnumerator::ports() const {
    QList<PortInfo> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out.append({info.portName(), info.systemLocation(), info.description(), info.manufacturer(),
                    info.serialNumber(), ByIdPathFor(info.systemLocation(), byIdFolder_)});
    return out;
}

QString ByIdPathFor(const QString& systemLocation, const QString& folder) {
    if (systemLocation.isEmpty()) return {};
    // canonicalFilePath resolves links and is empty when the device does not exist, which ends the
    // search.
    const QString device = QFileInfo(systemLocation).canonicalFilePath();
    if (device.isEmpty()) return {};
    const QDir dir(folder);
    for (const QString& entry :
         dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString link = dir.filePath(entry);
        if (QFileInfo(link).canonicalFilePath() == device) return link;
    }
    return {};
}

QList<PortChoice> SystemPortChoices(const PortEnumerator& ports) {
    QList<PortChoice> out;
    for (const PortInfo& p : ports.ports()) {
        // COM1..COM5 keep their fixed entries.
        if (p.name.size() == 4 && p.name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) &&
            p.name[3] >= u'1' && p.name[3] <= u'5')
            continue;
        QStringList about;
        if (!p.description.isEmpty()) about << p.description;
        // The manufacturer is left out when the description already contains it, e.g. "FTDI"
        // within "FTDI USB UART".
        if (!p.manufacturer.isEmpty() && !p.description.contains(p.manufacturer)) about << p.manufacturer;
        if (!p.serialNumber.isEmpty()) about << QStringLiteral("serial %1").arg(p.serialNumber);
        PortChoice c;
        c.portName = p.byIdPath.isEmpty() ? p.name : p.byIdPath;
        // Without any details the caption is just the port's name.
        c.caption = about.isEmpty() ? p.name
                                    : QStringLiteral("%1 - %2").arg(p.name, about.join(QStringLiteral(", ")));
        c.detail = p.byIdPath.isEmpty() ? p.systemLocation : p.byIdPath;
        out.append(c);
    }
    return out;
}

} // namespace wnk
