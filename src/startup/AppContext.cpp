/*
 * Holds the station table, the settings and borrowed answer and clock objects. Message lookups
 * read the settings' table, and every prompt goes through the answers object with the settings'
 * title attached.
 */
#include "startup/AppContext.h"

#include "comm/Clock.h"

namespace wnk {

AppContext::AppContext(UserAnswers& answers, Clock& clock)
    : stations_(std::make_unique<StationTable>()), answers_(&answers), clock_(&clock) {
    ClearStationTable(*stations_);
}

int AppContext::currentIndex() const {
    const int i = settings.CurrentStation;
    // A current station outside 0..kStationCount-1 falls back to the first one, so -1 and
    // kStationCount both give 0.
    return (i < 0 || i >= kStationCount) ? 0 : i;
}

QString AppContext::message(int n) const {
    if (n < 0 || n >= kMessageCount) return {};
    return settings.MessageTable[static_cast<std::size_t>(n)];
}

int AppContext::showMessage(int n, Buttons buttons, Icon icon) {
    return showText(message(n), buttons, icon);
}

int AppContext::showText(const QString& text, Buttons buttons, Icon icon) {
    return showText(text, QString(), buttons, icon);
}

int AppContext::showText(const QString& text, const QString& detail, Buttons buttons, Icon icon) {
    return answers_->ask(Prompt{text, buttons, icon, settings.AppTitle, detail});
}

// The flag is taken by reference so that a change made by an event handler during processEvents
// ends the loop.
void AppContext::waitWhile(const bool& flag) {
    while (flag) clock_->processEvents();
}

} // namespace wnk
