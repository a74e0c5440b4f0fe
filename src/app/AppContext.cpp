#include "app/AppContext.h"

#include "comm/Clock.h"
#include "values/Codec.h"

namespace wnk {

AppContext::AppContext(UserAnswers& answers, Clock& clock)
    : stations_(std::make_unique<StationTable>()), answers_(&answers), clock_(&clock) {
    ClearStationTable(*stations_);
}

int AppContext::currentIndex() const {
    const int i = settings.CurrentStation;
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

void AppContext::waitWhile(const bool& flag) {
    while (flag) clock_->processEvents();
}

namespace {
int32_t keep(AppContext& app, LimitResult r) {
    app.values.LimitFlag = r.flag;
    app.values.LimitedValue = r.value;
    return r.value;
}
} // namespace

int32_t ClampToLimits(AppContext& app, int32_t x, int32_t high, int32_t low) {
    return keep(app, LimitTo(x, high, low));
}

QString FormatParamValue(AppContext& app, int index) {
    return FormatParamValue(app.current(), index);
}

int32_t ParseParamValue(AppContext& app, const QString& text, int index) {
    return keep(app, ParseParamValue(app.current(), text, index, app.values.EditingSvValue == 1));
}

} // namespace wnk
