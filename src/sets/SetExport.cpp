/*
 * Turns a set snapshot or a comparison into plain text, CSV bytes or indented JSON bytes. Every
 * CSV line passes through CsvRecord, so quoting and the CR LF end are the same for sets and
 * comparisons. Every comparison output takes its rows from ComparisonRows, so the differences-only
 * filter behaves alike in all three formats.
 */
#include "sets/SetExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace wnk {

namespace {

// A side without the code shows the row's state in parentheses, so a right-only row reads "(only
// right)" in its left column.
QString SideText(const CompareRow& row, const std::optional<QString>& side) {
    if (side) return *side;
    return QStringLiteral("(%1)").arg(CompareStateText(row.state));
}

// Null rather than an empty string, so a reader can tell an absent side from an empty text.
QJsonValue OptionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// An absent raw value becomes an empty CSV field.
QString OptionalNumber(const std::optional<int32_t>& n) {
    return n ? QString::number(*n) : QString();
}

} // namespace

// Fields are encoded to UTF-8 before the quoting test; a field a"b,c becomes "a""b,c" (inner
// quotes doubled, the whole wrapped). An empty list gives a bare CR LF.
QByteArray CsvRecord(const QStringList& fields) {
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        QByteArray f = fields[i].toUtf8();
        if (f.contains(',') || f.contains('"') || f.contains('\r') || f.contains('\n'))
            f = '"' + f.replace("\"", "\"\"") + '"';
        line += f;
    }
    return line + "\r\n";
}

QByteArray SetAsCsv(const SetSnapshot& set) {
    // The header's column order must match the field order of each row below.
    QByteArray out = CsvRecord({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("page"),
                                QStringLiteral("text"), QStringLiteral("raw"), QStringLiteral("low"),
                                QStringLiteral("high")});
    for (const SetEntry& e : set.entries)
        out += CsvRecord({e.code, e.name, e.page, e.text, QString::number(e.raw), e.low, e.high});
    return out;
}

QByteArray SetAsJson(const SetSnapshot& set) {
    QJsonArray rows;
    for (const SetEntry& e : set.entries)
        rows.append(QJsonObject{{QStringLiteral("code"), e.code},
                                {QStringLiteral("name"), e.name},
                                {QStringLiteral("page"), e.page},
                                {QStringLiteral("text"), e.text},
                                {QStringLiteral("raw"), static_cast<qint64>(e.raw)},
                                {QStringLiteral("low"), e.low},
                                {QStringLiteral("high"), e.high}});
    return QJsonDocument(rows).toJson(QJsonDocument::Indented);
}

// The pointers point into c.rows and stay valid only while c lives and its rows are not changed.
std::vector<const CompareRow*> ComparisonRows(const Comparison& c, bool differencesOnly) {
    std::vector<const CompareRow*> rows;
    for (const CompareRow& r : c.rows)
        if (!differencesOnly || r.differs()) rows.push_back(&r);
    return rows;
}

QString DifferenceCountText(int n) {
    if (n == 0) return QStringLiteral("no differences");
    // 0 gives "no differences", 1 gives "1 difference", 4 gives "4 differences".
    return n == 1 ? QStringLiteral("1 difference") : QStringLiteral("%1 differences").arg(n);
}

QString ComparisonAsText(const Comparison& c, bool differencesOnly, bool withPage) {
    const auto rows = ComparisonRows(c, differencesOnly);
    std::vector<QStringList> lines;
    for (const CompareRow* r : rows) {
        QStringList cells{r->code, r->name};
        if (withPage) cells << r->page;
        cells << SideText(*r, r->left) << SideText(*r, r->right);
        lines.push_back(cells);
    }
    // Every column but the last as wide as its widest cell.
    std::vector<qsizetype> widths(withPage ? 4 : 3, 0);
    // Each row has widths.size() + 1 cells, so index k is always in range.
    for (const QStringList& cells : lines)
        for (std::size_t k = 0; k < widths.size(); ++k)
            widths[k] = std::max(widths[k], cells[static_cast<qsizetype>(k)].size());
    QString text = c.header().join(QLatin1Char('\n')) + QLatin1Char('\n');
    for (const QStringList& cells : lines) {
        QString line;
        for (std::size_t k = 0; k < widths.size(); ++k)
            line += cells[static_cast<qsizetype>(k)].leftJustified(widths[k]) + QStringLiteral("  ");
        text += line + cells.last() + QLatin1Char('\n');
    }
    // The count covers every differing row of c; the printed rows contain exactly these when
    // differencesOnly is set.
    return text + DifferenceCountText(c.differences()) + QLatin1Char('\n');
}

QByteArray ComparisonAsCsv(const Comparison& c, bool differencesOnly) {
    QByteArray out = CsvRecord({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("page"),
                                QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("left raw"),
                                QStringLiteral("right raw"), QStringLiteral("state")});
    for (const CompareRow* r : ComparisonRows(c, differencesOnly))
        out +=
            CsvRecord({r->code, r->name, r->page, r->left.value_or(QString()), r->right.value_or(QString()),
                       OptionalNumber(r->leftRaw), OptionalNumber(r->rightRaw), CompareStateText(r->state)});
    return out;
}

QByteArray ComparisonAsJson(const Comparison& c, bool differencesOnly) {
    QJsonArray rows;
    for (const CompareRow* r : ComparisonRows(c, differencesOnly))
        rows.append(QJsonObject{{QStringLiteral("code"), r->code},
                                {QStringLiteral("name"), r->name},
                                {QStringLiteral("page"), r->page},
                                {QStringLiteral("left"), OptionalText(r->left)},
                                {QStringLiteral("right"), OptionalText(r->right)}});
    return QJsonDocument(rows).toJson(QJsonDocument::Indented);
}

} // namespace wnk
