#include "report/Report.h"

#include "files/AtomicFile.h"
#include "files/Messages.h"
#include "values/Codec.h"
#include "values/Lookup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <QTime>

#include <algorithm>

namespace wnk {

namespace {

constexpr qsizetype kFieldWidth = 6; // quote, four characters, quote

// Templates are kept with plain text editors: UTF-8 when the bytes are valid
// UTF-8, otherwise read as 8-bit characters, like the message file.
QString DecodeTemplate(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return text;
}

// Lines end with CR LF, LF or a lone CR; a last line without an end still counts.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

QString PlaceholderValue(const StationRecord& station, const QString& code, const ReportStamp& stamp) {
    // A code with characters outside 8 bits can name no parameter.
    bool latin1 = true;
    for (const QChar c : code)
        if (c.unicode() > 0xFF) latin1 = false;
    if (latin1) {
        const QByteArray bytes = code.toLatin1();
        const int index = FindParamByCode(station, std::string_view(bytes.constData(), 4));
        if (IsParamIndex(station, index)) return FormatParamValue(station, index);
    }
    if (code == u"DATE") return stamp.date;
    if (code == u"TIME") return stamp.time;
    return QStringLiteral(" ");
}

} // namespace

QString WithoutTimeZone(const QString& timeFormat) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < timeFormat.size(); ++i) {
        const QChar c = timeFormat.at(i);
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') {
            while (i + 1 < timeFormat.size() && timeFormat.at(i + 1) == u't') ++i;
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

ReportStamp CurrentReportStamp() {
    const QLocale locale = QLocale::system();
    return {locale.toString(QDate::currentDate(), QLocale::ShortFormat),
            locale.toString(QTime::currentTime(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)))};
}

QString ReportTemplatePath(const QString& appDir, bool adjustMode) {
    return QDir(appDir).filePath(adjustMode ? kAdjustTemplateName : kReportTemplateName);
}

QString FillReportLine(const StationRecord& station, const QString& line, const ReportStamp& stamp) {
    // The line as filled so far is out followed by line from i on; one pass over
    // it, so that a long line with many fields costs no copy per field. Positions
    // (q, p) count in that text.
    QString out;
    qsizetype i = 0;
    const auto size = [&] { return out.size() + line.size() - i; };
    const auto at = [&](qsizetype x) { return x < out.size() ? out.at(x) : line.at(i + x - out.size()); };
    const auto findQuote = [&](qsizetype from) -> qsizetype {
        if (from < out.size()) {
            const qsizetype q = out.indexOf(u'"', from);
            if (q >= 0) return q;
            from = out.size();
        }
        const qsizetype q = line.indexOf(u'"', i + from - out.size());
        return q < 0 ? -1 : out.size() + q - i;
    };

    qsizetype p = 0; // scan position, 0-based
    for (;;) {
        const qsizetype q = findQuote(p);
        if (q < 0) break;
        if (q + kFieldWidth - 1 >= size() || at(q + kFieldWidth - 1) != u'"') {
            p = q + 1;
            continue;
        }
        QString code(4, Qt::Uninitialized);
        for (qsizetype k = 0; k < 4; ++k) code[k] = at(q + 1 + k);
        const QString value = PlaceholderValue(station, code, stamp);
        // The field becomes the value, padded to five columns: the text after the
        // field moves one column left, and a value longer than five characters
        // covers the first columns of it; at the line's end the value is all that
        // is left.
        const qsizetype covered = q + 1 + std::max<qsizetype>(kFieldWidth - 1, value.size());
        const qsizetype resume = std::min(size(), covered);
        QString kept; // what stays of out after the covered part
        qsizetype next = i;
        if (resume < out.size())
            kept = out.mid(resume);
        else
            next = i + resume - out.size();
        if (q < out.size())
            out.truncate(q);
        else
            out += QStringView(line).mid(i, q - out.size());
        out += value;
        out += QString(std::max<qsizetype>(0, kFieldWidth - 1 - value.size()), u' ');
        out += kept;
        i = next;
        p = q + kFieldWidth;
    }
    out += QStringView(line).mid(i);
    return out;
}

QString BuildReport(const StationRecord& station, const QString& templatePath, Messages& messages,
                    const ReportStamp& stamp) {
    if (!QFileInfo::exists(templatePath)) {
        messages.showMessage(msg::FileNotFound);
        return {};
    }
    QFile file(templatePath);
    if (!QFileInfo(templatePath).isFile() || !file.open(QIODevice::ReadOnly)) {
        messages.showMessage(msg::CommFailure);
        return {};
    }
    const QByteArray bytes = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();

    QString report;
    if (readOk) {
        const QStringList lines = SplitLines(DecodeTemplate(bytes));
        for (const QString& line : lines) {
            report += FillReportLine(station, line, stamp);
            report += QStringLiteral("\r\n");
        }
    } else {
        messages.showMessage(msg::CommFailure);
    }
    return report;
}

bool IsReportFileName(const QString& path) {
    return path.size() >= 4 && path.endsWith(QStringLiteral(".txt"));
}

ReportSaveResult SaveReportText(Messages& messages, const QString& path, const QString& text) {
    if (!IsReportFileName(path)) return ReportSaveResult::NotAReportName;
    if (!WriteFileAtomically(path, text.toUtf8())) {
        messages.showMessage(msg::CommFailure);
        return ReportSaveResult::Failed;
    }
    return ReportSaveResult::Written;
}

} // namespace wnk
