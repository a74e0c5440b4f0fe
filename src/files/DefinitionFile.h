#pragma once

#include "model/StationTable.h"

#include <QString>

namespace wnk {

class Messages;

inline const QString kDefinitionFileName = QStringLiteral("WNKG049.dat");

enum class DefinitionFileError { None, Missing, Damaged };
enum class DefinitionRead {
    Load,  // every parameter anew, each Value set to its default
    Reload // the definitions only: values, read values and marks stay
};

// Reads the definition file at path into station; a Load also gives every
// record of spreadTo the same definitions and defaults. A damaged file leaves
// what was read before the damage.
DefinitionFileError ReadDefinitionFile(const QString& path, StationRecord& station, DefinitionRead mode,
                                       StationTable* spreadTo = nullptr);

// Where the definitions come from and whether they were loaded; part of the
// session's settings.
struct DefinitionSettings {
    QString AppDir;
    QString DefinitionFileName;
    bool DefinitionsLoaded = false;
    bool ForceLoad = false;
};

// Reads fileName (in appDir) into the current station record; a Load gives all
// 256 records the definitions, each Value set to its default. Errors show
// message 39 (missing file) or 40 followed by the file name.
bool ReadStationDefinitions(Stations& stations, Messages& messages, const QString& appDir,
                            const QString& fileName, DefinitionRead mode);

// Reads DefinitionFileName again into the current record only; values, read
// values and marks stay.
bool ReloadStationDefinitions(Stations& stations, Messages& messages, const DefinitionSettings& settings);

} // namespace wnk
