#pragma once

#include <QString>

namespace wnk {

class AppContext;

// Reads the definition file (in AppDir) into the current station record and
// copies the definitions into all 256 records, each Value set to its default.
// Errors show message 39 (missing file) or 40 followed by the file name.
bool LoadDefinitions(AppContext& app, const QString& fileName);

// Identifies the controller of the current station (through the type-read
// request served by the protocol dispatcher) and loads the definitions when it
// can be served.
// readFailed, when given, tells whether the definitions were to be read and
// could not be (missing or damaged file).
bool IdentifyAndLoadDefinitions(AppContext& app, bool* readFailed = nullptr);

// The definitions without asking a controller, as for one whose identification
// is not known: map version "::::" and the definition file loaded. For working
// on parameter files with no controller connected.
bool LoadDefinitionsWithoutController(AppContext& app);

} // namespace wnk
