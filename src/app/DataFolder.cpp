/*
 * Picks the folder the data files are read from by trying places in a fixed order and taking the
 * first that holds the message file. It also formats the texts that name the chosen folder and how
 * it was found.
 */
#include "app/DataFolder.h"

#include "app/MessageFile.h"

#include <QDir>
#include <QFileInfo>

namespace wnk {

namespace {

// The empty check matters, since QDir of an empty string is the current folder and would otherwise
// be tested.
bool HoldsMessageFile(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(kMessageFileName)).isFile();
}

// True when path lies inside folder (both as they are on the disk, links resolved).
bool LiesInside(const QString& path, const QString& folder) {
    const QString p = QFileInfo(path).canonicalFilePath();
    const QString f = QFileInfo(folder).canonicalFilePath();
    // The added '/' keeps /a/build2 from counting as inside /a/build; canonicalFilePath is empty
    // for a path that does not exist, which gives false.
    return !p.isEmpty() && !f.isEmpty() && (p == f || p.startsWith(f + QLatin1Char('/')));
}

} // namespace

DataFolder ChooseDataFolder(const DataFolderPlaces& places) {
    // A given folder is taken without checking for the message file, and it is not announced.
    if (!places.given.isEmpty())
        return {QDir(places.given).absolutePath(), QStringLiteral("--data-dir"), false};
    const QString working = QDir(places.workingDir).absolutePath();
    if (HoldsMessageFile(working)) return {working, QStringLiteral("the working folder"), false};

    struct Candidate {
        QString path;
        QString origin;
    };
    QList<Candidate> candidates;
    if (!places.programDir.isEmpty()) {
        const QDir program(places.programDir);
        candidates.append({program.absolutePath(), QStringLiteral("beside the program")});
        candidates.append({QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/setkeeper"))),
                           QStringLiteral("../share/setkeeper beside the program")});
    }
    // Only for a program that runs where it was built: never for a copy elsewhere.
    if (!places.buildTree.isEmpty() && LiesInside(places.programDir, places.buildTree))
        candidates.append({QDir(places.sourceData).absolutePath(),
                           QStringLiteral("the source tree's data folder, as the program runs from its "
                                          "build tree")});
    // Candidates are tried only when the working folder lacks the message file, so any of them
    // taken is announced.
    for (const Candidate& c : candidates)
        if (HoldsMessageFile(c.path)) return {c.path, c.origin, true};
    // With no candidate holding the file, falls back to the working folder, unannounced.
    return {working, QStringLiteral("the working folder"), false};
}

DataFolderPlaces ProgramDataFolderPlaces(const QString& given, const QString& programDir) {
    return {given, QDir::currentPath(), programDir, QStringLiteral(SETKEEPER_BUILD_DIR),
            QStringLiteral(SETKEEPER_SOURCE_DATA_DIR)};
}

// For example, ("/opt/x", "the working folder") gives "Data folder: /opt/x (the working folder)",
// with native separators.
QString DataFolderText(const QString& path, const QString& origin) {
    QString text = QStringLiteral("Data folder: ") + QDir::toNativeSeparators(path);
    if (!origin.isEmpty()) text += QStringLiteral(" (%1)").arg(origin);
    return text;
}

QString DataFolderNotice(const DataFolder& folder) {
    return QStringLiteral("the working folder holds no %1; the data files are read from %2 (%3)")
        .arg(kMessageFileName, QDir::toNativeSeparators(folder.path), folder.origin);
}

} // namespace wnk
