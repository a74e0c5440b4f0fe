#include "report/Report.h"

#include "files/AtomicFile.h"

#include "startup/AppContext.h"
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

QString PlaceholderValue(AppContext& app, const QString& code, const ReportStamp& stamp) {
    // A code with characters outside 8 bits can name no parameter.
    bool latin1 = true;
    for (const QChar c : code)
        if (c.unicode() > 0xFF) latin1 = false;
    if (latin1) {
        const QByteArray bytes = code.toLatin1();
        const int index = FindParamByCode(app.current(), std::string_view(bytes.constData(), 4));
        if (IsParamIndex(app.current(), index)) return FormatParamValue(app, index);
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

QString ReportTemplatePath(const AppContext& app, bool adjustMode) {
    return QDir(app.settings.AppDir).filePath(adjustMode ? kAdjustTemplateName : kReportTemplateName);
}

QString FillReportLine(AppContext& app, const QString& line, const ReportStamp& stamp) {
    QString text = line;
    qsizetype p = 0; // scan position, 0-based
    for (;;) {
        const qsizetype q = text.indexOf(u'"', p);
        if (q < 0) break;
        if (q + kFieldWidth - 1 >= text.size() || text.at(q + kFieldWidth - 1) != u'"') {
            p = q + 1;
            continue;
        }
        const QString value = PlaceholderValue(app, text.mid(q + 1, 4), stamp);
        QString base = text;
        base.replace(q, kFieldWidth, QString(kFieldWidth, u' '));
        // Keep the base's last w columns: the text after the field moves one column
        // left, and a value longer than five characters covers the first columns of
        // it; at the line's end the value is all that is left.
        const qsizetype w = std::max<qsizetype>(0, base.size() - (q + 1) - value.size());
        text = base.left(q) + value + base.right(w);
        p = q + kFieldWidth;
    }
    return text;
}

QString BuildReport(AppContext& app, bool adjustMode, const ReportStamp& stamp) {
    const QString path = ReportTemplatePath(app, adjustMode);
    if (!QFileInfo::exists(path)) {
        app.showMessage(msg::FileNotFound);
        return {};
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        app.showMessage(msg::CommFailure);
        return {};
    }
    const QByteArray bytes = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();

    QString report;
    if (readOk) {
        const QStringList lines = SplitLines(DecodeTemplate(bytes));
        for (const QString& line : lines) {
            report += FillReportLine(app, line, stamp);
            report += QStringLiteral("\r\n");
        }
    } else {
        app.showMessage(msg::CommFailure);
    }
    return report;
}

bool IsReportFileName(const QString& path) {
    return path.size() >= 4 && path.endsWith(QStringLiteral(".txt"));
}

ReportSaveResult SaveReportText(AppContext& app, const QString& path, const QString& text) {
    if (!IsReportFileName(path)) return ReportSaveResult::NotAReportName;
    if (!WriteFileAtomically(path, text.toUtf8())) {
        app.showMessage(msg::CommFailure);
        return ReportSaveResult::Failed;
    }
    return ReportSaveResult::Written;
}

} // namespace wnk
