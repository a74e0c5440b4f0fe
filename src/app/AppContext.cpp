#include "app/AppContext.h"

#include "comm/Clock.h"
#include "values/Codec.h"

namespace wnk {

AppContext::AppContext(UserAnswers& answers, Clock& clock) : messages(answers), clock_(&clock) {}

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
