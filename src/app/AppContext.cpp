#include "app/AppContext.h"

#include "comm/Clock.h"

namespace wnk {

AppContext::AppContext(UserAnswers& answers, Clock& clock)
    : messages(answers),
      clock_(&clock), editorContext_{stations_, editor, values, messages, settings.ModbusMode, window_} {}

void AppContext::waitWhile(const bool& flag) {
    while (flag) clock_->processEvents();
}

} // namespace wnk
