#pragma once

#include "startup/UserAnswers.h"

class QWidget;

namespace wnk::ui {

inline const QString kDefaultBoxTitle = QStringLiteral("WNK Setkeeper");

// The window program's answers: a message box per prompt, over the active window.
class MessageBoxAnswers : public UserAnswers {
public:
    int ask(const Prompt& prompt) override;
};

} // namespace wnk::ui
