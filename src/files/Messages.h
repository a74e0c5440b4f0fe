#pragma once

#include "files/MessageNumbers.h"
#include "files/UserAnswers.h"

#include <QString>

#include <array>

namespace wnk {

constexpr int kMessageCount = 129; // entries 0..128; the file fills at most 0..127

// The message table read from the message file, and the way its messages reach
// the user: every box is titled with the program's title.
class Messages {
public:
    explicit Messages(UserAnswers& answers) : answers_(&answers) {}

    std::array<QString, kMessageCount> table;
    QString title;

    QString message(int n) const {
        return (n < 0 || n >= kMessageCount) ? QString() : table[static_cast<std::size_t>(n)];
    }
    // Message n of the table.
    int showMessage(int n, Buttons buttons = Buttons::Ok, Icon icon = Icon::None) {
        return showText(message(n), buttons, icon);
    }
    int showText(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None) {
        return showText(text, QString(), buttons, icon);
    }
    // The same with a detail shown under the text.
    int showText(const QString& text, const QString& detail, Buttons buttons = Buttons::Ok,
                 Icon icon = Icon::None) {
        return answers_->ask(Prompt{text, buttons, icon, title, detail});
    }

    UserAnswers& answers() { return *answers_; }
    void setAnswers(UserAnswers& answers) { answers_ = &answers; }

private:
    UserAnswers* answers_;
};

} // namespace wnk
