/*
 * Answers prompts in place of message boxes: each prompt is recorded, then answered from the queue
 * or with the first button's answer.
 */
#include "files/UserAnswers.h"

namespace wnk {

int ScriptedAnswers::ask(const Prompt& prompt) {
    asked_.append(prompt);
    if (!answers_.isEmpty()) return answers_.takeFirst();
    // With the queue empty, Cancel and No are never returned.
    switch (prompt.buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return kAnswerOk;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return kAnswerYes;
    }
    return kAnswerOk;
}

QStringList ScriptedAnswers::texts() const {
    QStringList out;
    for (const auto& p : asked_) out.append(p.text);
    return out;
}

} // namespace wnk
