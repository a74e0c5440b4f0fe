#include "app/AppContext.h"

#include "comm/Clock.h"

namespace wnk {

AppContext::AppContext(UserAnswers& answers, Clock& clock) : messages(answers), clock_(&clock) {}

void AppContext::waitWhile(const bool& flag) {
    while (flag) clock_->processEvents();
}

} // namespace wnk
