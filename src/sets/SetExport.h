#pragma once

// A parameter set, or a comparison of two, as text for people and as CSV and
// JSON for other programs. CSV follows RFC 4180: UTF-8, CR LF line ends, a
// header row, a field quoted when it holds a comma, a quote or a line end.

#include "sets/SetCompare.h"
#include "sets/SetSnapshot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wnk {

// One CSV record of the fields, with its CR LF.
QByteArray CsvRecord(const QStringList& fields);

// Header "code,name,page,text,raw,low,high", then one row per parameter.
QByteArray SetAsCsv(const SetSnapshot& set);
// An array of objects with code, name, page, text, raw (a number), low, high.
QByteArray SetAsJson(const SetSnapshot& set);

// The comparison's rows, every one or the differences only.
std::vector<const CompareRow*> ComparisonRows(const Comparison& c, bool differencesOnly);

// "no differences", "1 difference", "3 differences".
QString DifferenceCountText(int n);

// The header, one line per row in columns (code, name, page when asked, left,
// right; a side without the code reads "(only left)" or "(only right)"), and the
// count of differences.
QString ComparisonAsText(const Comparison& c, bool differencesOnly, bool withPage = true);
// Header "code,name,page,left,right,left raw,right raw,state", then the rows; a
// missing side is an empty field.
QByteArray ComparisonAsCsv(const Comparison& c, bool differencesOnly);
// An array of objects with code, name, page, left, right (null for the side
// without the code).
QByteArray ComparisonAsJson(const Comparison& c, bool differencesOnly);

} // namespace wnk
