/*
 * Answers every prompt without asking: each prompt is matched to a message number, which is
 * recorded, then given a fixed answer and printed with it. Only the limit report's question takes
 * its answer from an option.
 */
#include "cli/CliAnswers.h"

#include "files/MessageNumbers.h"
#include "files/Messages.h"

namespace wnk::cli {

namespace {

QString buttonName(int answer) {
    switch (answer) {
    case kAnswerOk:
        return QStringLiteral("OK");
    case kAnswerCancel:
        return QStringLiteral("Cancel");
    case kAnswerYes:
        return QStringLiteral("Yes");
    case kAnswerNo:
        return QStringLiteral("No");
    }
    return QString::number(answer);
}

} // namespace

// An exact match returns at once; otherwise the longest non-empty message the text starts with
// wins, so a message followed by a file name maps to that message, not to a shorter prefix.
int CliAnswers::messageNumber(const QString& text) const {
    if (!messages_ || text.isEmpty()) return -1;
    int best = -1;
    qsizetype bestLength = 0;
    for (int n = 0; n < kMessageCount; ++n) {
        const QString& m = messages_->table[static_cast<std::size_t>(n)];
        if (m.isEmpty()) continue;
        if (m == text) return n;
        if (m.size() > bestLength && text.startsWith(m)) {
            best = n;
            bestLength = m.size();
        }
    }
    return best;
}

int CliAnswers::ask(const Prompt& prompt) {
    const int n = messageNumber(prompt.text);
    // Prompts that match no message are recorded as -1.
    shown_.append(n);

    int answer = kAnswerOk;
    switch (prompt.buttons) {
    case Buttons::Ok:
        answer = kAnswerOk;
        break;
    case Buttons::OkCancel:
        answer = kAnswerOk;
        break;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        answer = kAnswerYes;
        // The limit report asks whether to write the limited values.
        if (n == msg::LimitReportHead && !acceptLimited_) {
            answer = kAnswerNo;
            limitedRefused_ = true;
        }
        break;
    }

    QString text = prompt.text;
    if (!prompt.detail.isEmpty()) text += QLatin1Char('\n') + prompt.detail;
    // CRLF becomes LF and trailing newlines are dropped, so the bracketed answer ends the last
    // printed line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (beforePrint_) beforePrint_();
    out_ << text;
    if (prompt.buttons != Buttons::Ok) out_ << " [" << buttonName(answer) << ']';
    out_ << Qt::endl;
    return answer;
}

} // namespace wnk::cli
