/*
 * Builds the application object over its own members and leaves waiting to the transfer context.
 */
#include "app/AppContext.h"

#include "comm/Clock.h"

namespace wnk {

// Members start in declaration order, so both contexts find the objects they refer to already
// built.
AppContext::AppContext(UserAnswers& answers, Clock& clock)
    : messages(answers),
      clock_(&clock), editorContext_{stations_, editor, values, messages, settings.ModbusMode, window_},
      transferContext_(editorContext_, comm, clock, settings, settings) {}

void AppContext::waitWhile(const bool& flag) {
    transferContext_.waitWhile(flag);
}

} // namespace wnk
