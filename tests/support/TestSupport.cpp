/*
 * Sets up the test fixture: the shipped data folder path, a fresh application with placeholder
 * messages, writing of scratch files and loading of the shipped definitions.
 */
#include "TestSupport.h"

#include "app/Definitions.h"
#include "files/DefinitionFile.h"

#include <QDir>
#include <QFile>

namespace wnk::test {

QString dataDir() {
    return QStringLiteral(SETKEEPER_SOURCE_DATA_DIR);
}

Fixture::Fixture(const QString& appDir) {
    app.settings.AppDir = appDir.isEmpty() ? scratch.path() : appDir;
    app.messages.title = kAppTitle;
    // Each message becomes "M<index>", so tests can compare asked texts such as "M27" without the
    // message file.
    for (int i = 0; i < kMessageCount; ++i)
        app.messages.table[static_cast<std::size_t>(i)] = QStringLiteral("M%1").arg(i);
}

QString Fixture::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(scratch.path()).filePath(name);
    QFile f(path);
    // A file that cannot be opened yields an empty path.
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return path;
}

bool Fixture::loadShippedDefinitions() {
    // Replaces the scratch or given AppDir with the shipped data folder.
    app.settings.AppDir = dataDir();
    app.settings.DefinitionFileName = kDefinitionFileName;
    return LoadDefinitions(app, kDefinitionFileName);
}

} // namespace wnk::test
