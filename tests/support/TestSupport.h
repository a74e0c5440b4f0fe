#pragma once

#include "app/AppContext.h"
#include "comm/Clock.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace wnk::test {

// The shipped data folder (message file, definition file, templates).
QString dataDir();

// A fresh application object on the virtual clock with scripted answers, its
// AppDir a scratch folder (or the given one), the message table filled with
// "M<n>" texts unless the shipped message file is asked for.
struct Fixture {
    explicit Fixture(const QString& appDir = QString());
    ScriptedAnswers answers;
    VirtualClock clock;
    AppContext app{answers, clock};
    QTemporaryDir scratch;

    // Writes bytes to a file of the scratch folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Points AppDir at the shipped data and loads the definition file into all records.
    bool loadShippedDefinitions();
};

} // namespace wnk::test
