/*
 * Loads the message file and then the definition file into the shared application object, and
 * stops before the definitions when the message read fails. It then puts the current station into
 * a just-read state: two values are edited and one display mask is changed as if it came from the
 * controller.
 */
#include "EditorFormSetup.h"

#include "app/Definitions.h"
#include "app/MessageFile.h"
#include "files/DefinitionFile.h"
#include "values/Lookup.h"

namespace wnk::bench {

bool EditorSetup::load() {
    app.settings.AppDir = QStringLiteral(SETKEEPER_SOURCE_DATA_DIR);
    app.messages.title = kAppTitle;
    ReadMessageFile(app);
    // The definition file is tried only when the messages could be read, so a failed message read
    // returns false with DefinitionFileName left untouched.
    if (app.settings.MessageFileFailed) return false;
    app.settings.DefinitionFileName = kDefinitionFileName;
    return LoadDefinitions(app, kDefinitionFileName);
}

void EditorSetup::showSample() {
    StationRecord& s = app.current();
    s.DataState = kTrue16;
    // Copying each Value into ReadValue makes every row match the controller, so only the changes
    // made below differ from what was read.
    for (int p = 0; p < s.paramLimit(); ++p)
        s.Params[static_cast<std::size_t>(p)].ReadValue = s.Params[static_cast<std::size_t>(p)].Value;
    const auto change = [&s](std::string_view code, int32_t by) {
        const int p = FindParamByCode(s, code);
        // A code the definitions lack yields an index that IsParamIndex rejects, and that edit is
        // then skipped.
        if (IsParamIndex(s, p)) s.Params[static_cast<std::size_t>(p)].Value += by;
    };
    // Two edits waiting for a download; alarm 4 masked away from the front panel.
    change(":::P", 10);
    change("TM1R", 5);
    const int mask = FindParamByName(s, "DISP_2");
    if (IsParamIndex(s, mask)) {
        auto& m = s.Params[static_cast<std::size_t>(mask)];
        m.Value |= 1 << 3;
        // ReadValue follows the new Value, so the mask row shows as read rather than as a pending
        // edit.
        m.ReadValue = m.Value;
    }
}

} // namespace wnk::bench
