/*
 * Picks the data folder from a given path or two places relative to the program folder, and
 * formats the texts that name it.
 */
#include "files/DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace wnk {

DataFolder FindDataFolder(const QString& given, const QString& programDir, const QString& marker) {
    // A given folder is taken as found without looking for the marker, and nothing is recorded as
    // searched.
    if (!given.isEmpty()) return {QDir(given).absolutePath(), QStringLiteral("--data-dir"), true, {}};
    const QDir program(programDir);
    const struct {
        QString path;
        QString origin;
    } places[] = {
        {program.absolutePath(), QStringLiteral("beside the program")},
        {QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/setkeeper"))),
         QStringLiteral("../share/setkeeper beside the program")},
    };
    // Starting on the first place means that, when no place holds the marker, the folder beside
    // the program comes back with found false and both places in searched.
    DataFolder folder{places[0].path, places[0].origin, false, {}};
    for (const auto& place : places) {
        folder.searched.append(place.path);
        // Only a regular file named by marker counts; a folder of that name does not.
        if (QFileInfo(QDir(place.path).filePath(marker)).isFile()) {
            folder.path = place.path;
            folder.origin = place.origin;
            folder.found = true;
            break;
        }
    }
    return folder;
}

QString DataFolderText(const QString& path, const QString& origin) {
    QString text = QStringLiteral("Data folder: ") + QDir::toNativeSeparators(path);
    if (!origin.isEmpty()) text += QStringLiteral(" (%1)").arg(origin);
    return text;
}

QString DataFolderMissingText(const DataFolder& folder, const QString& marker) {
    QStringList places;
    for (const QString& p : folder.searched) places.append(QDir::toNativeSeparators(p));
    // Example: two searched places give "no MARKER in A or B (give the data folder with
    // --data-dir)".
    return QStringLiteral("no %1 in %2 (give the data folder with --data-dir)")
        .arg(marker, places.join(QStringLiteral(" or ")));
}

} // namespace wnk
