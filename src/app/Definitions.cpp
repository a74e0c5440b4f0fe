/*
 * Loads station definitions from the definition file, either after asking the controller for its
 * map version through the dispatcher-served type-read request, or directly without a controller.
 */
#include "app/Definitions.h"

#include "app/AppContext.h"
#include "files/DefinitionFile.h"

namespace wnk {

namespace {

bool loadMap(AppContext& app) {
    app.settings.DefinitionFileName = kDefinitionFileName;
    const bool result = LoadDefinitions(app, app.settings.DefinitionFileName);
    // Marked loaded even when the read failed.
    app.settings.DefinitionsLoaded = true;
    return result;
}

} // namespace

bool LoadDefinitions(AppContext& app, const QString& fileName) {
    return ReadStationDefinitions(app.stations(), app.messages, app.settings.AppDir, fileName,
                                  DefinitionRead::Load);
}

bool IdentifyAndLoadDefinitions(AppContext& app, bool* readFailed) {
    // The window stays disabled through the wait; TypeReadRequest is the flag waitWhile watches,
    // so it is set before the wait begins.
    app.window().setMainWindowEnabled(false);
    app.comm.QuietTypeRead = true;
    app.comm.TypeReadRequest = true;
    app.waitWhile(app.comm.TypeReadRequest);
    app.comm.QuietTypeRead = false;

    StationRecord& station = app.current();
    const QString version = station.MapVersion.toQString();
    // Nothing read: four blanks (or a record never written, all zero bytes).
    const bool blank = station.MapVersion.trimmedRight().empty();
    bool result = false;
    bool load = false;
    // A matching version loads as read; any other non-blank version, or ForceLoad, is replaced by
    // the unknown version and loaded; blank without ForceLoad loads nothing and returns false.
    if (version.compare(QLatin1String(kServedMapVersion), Qt::CaseInsensitive) == 0) {
        load = true;
    } else if (!blank || app.settings.ForceLoad) {
        station.MapVersion = kUnknownMapVersion;
        load = true;
    }
    if (load) result = loadMap(app);
    // False when nothing was to be loaded, even though result is false too.
    if (readFailed) *readFailed = load && !result;
    app.window().setMainWindowEnabled(true);
    return result;
}

bool LoadDefinitionsWithoutController(AppContext& app) {
    app.current().MapVersion = kUnknownMapVersion;
    return loadMap(app);
}

} // namespace wnk
