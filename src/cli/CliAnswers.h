#pragma once

// The command line's message boxes: every text goes to standard error, every
// question is answered from the options. The program decides its exit code from
// what was shown.

#include "files/UserAnswers.h"

#include <QList>
#include <QTextStream>

#include <functional>

namespace wnk {
class Messages;
}

namespace wnk::cli {

class CliAnswers : public UserAnswers {
public:
    explicit CliAnswers(QTextStream& out) : out_(out) {}

    // The message table the prompts are told apart by (set once it is read).
    void setMessages(const Messages* messages) { messages_ = messages; }
    // The answer to the limit report's question (message 7 ... message 9, Yes/No).
    void setAcceptLimited(bool accept) { acceptLimited_ = accept; }
    // Run before a text is printed (the progress bar clears its line).
    void setBeforePrint(std::function<void()> hook) { beforePrint_ = std::move(hook); }

    // Confirmations and notices get their first button (OK or Yes); the limit
    // report's question gets Yes only with acceptLimited.
    int ask(const Prompt& prompt) override;

    // Message numbers shown so far, in order (-1 for a text of no message).
    const QList<int>& shown() const { return shown_; }
    bool wasShown(int message) const { return shown_.contains(message); }
    bool limitedRefused() const { return limitedRefused_; }
    void clear() {
        shown_.clear();
        limitedRefused_ = false;
    }

    // The message whose text the prompt shows: the same text, or the longest
    // message that the text starts with (the definition file's messages are
    // followed by the file name, the limit report by its lines). -1 for none.
    int messageNumber(const QString& text) const;

private:
    QTextStream& out_;
    const Messages* messages_ = nullptr;
    bool acceptLimited_ = false;
    bool limitedRefused_ = false;
    QList<int> shown_;
    std::function<void()> beforePrint_;
};

} // namespace wnk::cli
