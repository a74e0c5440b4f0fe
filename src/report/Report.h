#pragma once

#include <QString>

namespace wnk {

class Messages;
struct StationRecord;

inline const QString kReportTemplateName = QStringLiteral("SetFormat0.TXT");
inline const QString kAdjustTemplateName = QStringLiteral("AdjFormat.TXT");

// What the "DATE" and "TIME" placeholders become. Taken once per report so that
// every line of one report shows the same moment.
struct ReportStamp {
    QString date;
    QString time;
};

// Today in the system's short date format, now in its long time format. The
// time zone that Qt's long format adds is left out: the report shows local time,
// and the zone's name would cover the template's text after the field.
ReportStamp CurrentReportStamp();

// A time format without its time-zone field ("h:mm:ss AP t" gives "h:mm:ss AP").
QString WithoutTimeZone(const QString& timeFormat);

// The normal template in appDir, or the adjustment template while the adjustment
// page of the editor is shown.
QString ReportTemplatePath(const QString& appDir, bool adjustMode);

// Fills the placeholders of one template line: a double quote, four characters,
// a double quote. The four characters name a parameter Code of the station (its display text),
// "DATE" or "TIME"; anything else gives a single blank. Each value replaces its
// six-character field from the field's first column and overwrites what follows
// when it is longer than five characters, so text after a field moves one column
// to the left. Scanning resumes six columns after the field's start, which means
// a field written directly after another one is left as it is.
QString FillReportLine(const StationRecord& station, const QString& line, const ReportStamp& stamp);

// The report of the station from the template at templatePath: every template
// line filled and ended by CR LF. A missing template shows message 20, any other
// read error message 2; the text built so far is returned either way.
QString BuildReport(const StationRecord& station, const QString& templatePath, Messages& messages,
                    const ReportStamp& stamp = CurrentReportStamp());

// A report is saved only under a name whose last four characters are ".txt"
// exactly (".TXT" does not count).
bool IsReportFileName(const QString& path);

enum class ReportSaveResult { Written, NotAReportName, Failed };

// Writes text to path when the name passes IsReportFileName, all or nothing: a
// failed write leaves any previous file as it was and shows message 2. Other
// names write nothing and show nothing.
ReportSaveResult SaveReportText(Messages& messages, const QString& path, const QString& text);

} // namespace wnk
