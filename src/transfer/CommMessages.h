#pragma once

#include "comm/CommReport.h"

#include <QString>

namespace wnk {

class Messages;

// Said under the failure message of a download that did not complete.
inline const QString kPartlyWrittenNote =
    QStringLiteral("The controller may now hold part of the new values. They stay marked until a "
                   "download completes.");

// The dispatcher's reports as the messages of the message table: 2 for a
// failure (followed by the port's reason), 42 for a stop, 4 for a store not
// confirmed and 0 for the question whether to stop.
class CommMessages : public CommReport {
public:
    explicit CommMessages(Messages& messages) : messages_(messages) {}

    void commFailed(const QString& reason, bool partlyWritten) override;
    void stopped(bool partlyWritten) override;
    void storeNotConfirmed() override;
    bool confirmStop() override;

private:
    Messages& messages_;
};

} // namespace wnk
