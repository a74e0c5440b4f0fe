#pragma once

#include "model/StationTable.h"

#include <QString>

namespace wnk {

class AppContext;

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

// Reads the definition file (in AppDir) into the current station record and
// copies the definitions into all 256 records, each Value set to its default.
// Errors show message 39 (missing file) or 40 followed by the file name.
bool LoadDefinitions(AppContext& app, const QString& fileName);

// Reads DefinitionFileName again into the current record only; values, read
// values and marks stay.
bool ReloadStationDefinitions(AppContext& app);

// Identifies the controller of the current station (through the type-read
// request served by the protocol dispatcher) and loads the definitions when it
// can be served.
bool IdentifyAndLoadDefinitions(AppContext& app);

// The definitions without asking a controller, as for one whose identification
// is not known: map version "::::" and the definition file loaded. For working
// on parameter files with no controller connected.
bool LoadDefinitionsWithoutController(AppContext& app);

} // namespace wnk
