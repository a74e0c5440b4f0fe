#include "app/MessageFile.h"

#include "app/AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wnk {

std::array<QString, kMessageFileEntries> ParseMessageFile(const QByteArray& bytes) {
    std::array<QString, kMessageFileEntries> entries;
    QByteArray building;
    int number = 0;
    bool inQuotes = false;
    for (qsizetype i = 0; i < bytes.size() && number < kMessageFileEntries; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') continue; // line breaks never belong to a text
        if (c == '\\') {
            // An escape takes the next byte, whatever it is (line breaks are still dropped).
            while (++i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n')) {
            }
            if (i >= bytes.size()) break;
            const char e = bytes[i];
            building.append(e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e);
            continue;
        }
        if (c == '"') {
            if (inQuotes) {
                entries[static_cast<std::size_t>(number++)] = QString::fromLatin1(building);
                building.clear();
            }
            inQuotes = !inQuotes;
            continue;
        }
        // Text outside quotes is kept too: it starts the next entry.
        building.append(c);
    }
    return entries;
}

void ReadMessageFile(AppContext& app) {
    QFile file(QDir(app.settings.AppDir).filePath(kMessageFileName));
    // Opening a named pipe or a device would wait for a writer: only regular files are read.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        app.settings.MessageFileFailed = true;
        app.answers().ask(
            Prompt{QStringLiteral("MsgFileWNK.dat file Error"), Buttons::Ok, Icon::None, QString()});
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        app.settings.MessageFileFailed = true;
        app.answers().ask(
            Prompt{QStringLiteral("MsgFileWNK.dat file Error"), Buttons::Ok, Icon::None, QString()});
        return;
    }
    const auto entries = ParseMessageFile(bytes);
    for (int i = 0; i < kMessageCount; ++i)
        app.messages.table[static_cast<std::size_t>(i)] =
            i < kMessageFileEntries ? entries[static_cast<std::size_t>(i)] : QString();
}

} // namespace wnk
