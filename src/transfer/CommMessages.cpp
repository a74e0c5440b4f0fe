/*
 * Turns the dispatcher's reports into message-table texts shown through Messages. When a download
 * was only partly written, the partly-written note is added as detail text.
 */
#include "transfer/CommMessages.h"

#include "files/Messages.h"

namespace wnk {

namespace {
// Empty detail when nothing was partly written.
QString Detail(bool partlyWritten) {
    return partlyWritten ? kPartlyWrittenNote : QString();
}
} // namespace

void CommMessages::commFailed(const QString& reason, bool partlyWritten) {
    QString text = messages_.message(msg::CommFailure);
    // The port's reason goes on its own line under the table text, and an empty reason adds
    // nothing.
    if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
    messages_.showText(text, Detail(partlyWritten));
}

void CommMessages::stopped(bool partlyWritten) {
    messages_.showText(messages_.message(msg::StoppedByUser), Detail(partlyWritten));
}

void CommMessages::storeNotConfirmed() {
    messages_.showMessage(msg::StoreNotConfirmed);
}

bool CommMessages::confirmStop() {
    return messages_.showText(messages_.message(msg::BreakQuestion), Buttons::OkCancel) == kAnswerOk;
}

} // namespace wnk
