#pragma once

// An application object with the shipped definitions, for the editor form's
// benchmark and pictures.

#include "app/AppContext.h"
#include "comm/Clock.h"

namespace wnk::bench {

struct EditorSetup {
    ScriptedAnswers answers;
    RealClock clock;
    AppContext app{answers, clock};

    // The shipped message and definition files; false when they cannot be read.
    bool load();
    // Values as if read from a controller, with a few edits and masked rows, so
    // that every kind of row state shows.
    void showSample();
};

} // namespace wnk::bench
