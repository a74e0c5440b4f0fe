#pragma once

#include <QList>
#include <QString>

namespace wnk {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Exclamation, Question, Critical };

// Answers as the message boxes report them.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// One message box. An empty title means the platform's default title. The
// detail, when there is one, is shown under the text as a note of its own.
struct Prompt {
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString title;
    QString detail{}; // "{}": a prompt may leave it out
};

// Every question or notice to the user passes through here: message boxes in the
// window program, options on the command line, a script in tests.
class UserAnswers {
public:
    virtual ~UserAnswers() = default;
    virtual int ask(const Prompt& prompt) = 0;
};

// Answers from a queue and remembers what was asked. Without a queued answer it
// gives the first button's answer (OK or Yes).
class ScriptedAnswers : public UserAnswers {
public:
    int ask(const Prompt& prompt) override;

    void queue(int answer) { answers_.append(answer); }
    const QList<Prompt>& asked() const { return asked_; }
    QStringList texts() const;
    void clear() {
        asked_.clear();
        answers_.clear();
    }

private:
    QList<Prompt> asked_;
    QList<int> answers_;
};

} // namespace wnk
