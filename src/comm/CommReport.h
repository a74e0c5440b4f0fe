#pragma once

#include <QString>

namespace wnk {

// What the dispatcher has to tell the user, and the one question it asks. The
// dispatcher says when; the implementation says how.
class CommReport {
public:
    virtual ~CommReport() = default;
    // An operation failed. reason: the port's own words when it could not be
    // opened, else empty. partlyWritten: a download that may have written some values.
    virtual void commFailed(const QString& reason, bool partlyWritten) = 0;
    // The user stopped an operation.
    virtual void stopped(bool partlyWritten) = 0;
    // The controller never said its store was done.
    virtual void storeNotConfirmed() = 0;
    // Break was pressed: true when the user confirms the stop.
    virtual bool confirmStop() = 0;
};

} // namespace wnk
