#pragma once

#include <QString>

namespace wnk {

// How an upload, download, type read or station download ended.
enum class Outcome { Done, Failed, Stopped };

struct CommResult {
    Outcome outcome = Outcome::Done;
    // When the port could not be opened or its settings applied: the port's own
    // words (missing device, no permission, in use), which the user needs to act.
    QString reason;

    bool done() const { return outcome == Outcome::Done; }
    bool operator==(const CommResult&) const = default;
};

// How a store ended: seen done, still busy after the last status read, or a
// failed exchange.
enum class StoreOutcome { Done, NotConfirmed, Failed };

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Done;
    QString reason; // as CommResult's

    bool operator==(const StoreResult&) const = default;
};

} // namespace wnk
