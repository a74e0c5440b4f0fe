// The chart as painted and as files: the profile lies where the frame maps each
// point, a start from PV is dashed, the end and the hovered step show, and the
// PNG, SVG and PDF files hold the chart.

#include "ProgramFixture.h"
#include "chart/ChartExport.h"
#include "chart/ChartPainter.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace wnk;
using namespace wnk::chart;
using test::Program;
using test::ProgramFixture;

namespace {

// The colours the tests look for in painted images: the profile line, the end marker and the
// hovered step's band.
const QColor kProfileColour(0x1f, 0x5f, 0xa8);
const QColor kEndColour(0xc0, 0x30, 0x30);
const QColor kHoverColour(0xff, 0xf1, 0xb8);

// Compares by the sum of the absolute red, green and blue differences, ignoring alpha; for
// example, a pixel of 0x20,0x60,0xa8 against the profile colour differs by 1 + 1 + 0 = 2, well
// within the default 40.
bool near(QRgb pixel, const QColor& colour, int tolerance = 40) {
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
               std::abs(qBlue(pixel) - colour.blue()) <=
           tolerance;
}

// Whether a pixel of the colour lies within radius of point.
bool colourAround(const QImage& image, QPointF point, const QColor& colour, int radius = 2) {
    // Scans a square of side 2 * radius + 1, not a circle, so radius 2 checks 25 pixels and radius
    // 0 only the rounded point itself; pixels outside the image are skipped, so points on the
    // image edge can still be tested.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(qRound(point.x()) + dx, qRound(point.y()) + dy);
            if (image.rect().contains(p) && near(image.pixel(p), colour)) return true;
        }
    return false;
}

// The share of samples along a segment that show the profile.
double profileShare(const QImage& image, QPointF from, QPointF to) {
    // Samples i = 1..59 leave out both ends of the segment, so a marker or a neighbouring segment
    // drawn at an endpoint cannot count; a solid line scores 1.0, while a dashed one leaves gaps
    // and scores lower.
    int hits = 0;
    const int samples = 60;
    for (int i = 1; i < samples; ++i) {
        const QPointF p = from + (to - from) * (double(i) / samples);
        hits += colourAround(image, p, kProfileColour, 1) ? 1 : 0;
    }
    return double(hits) / (samples - 1);
}

// A new fixture on every call, so no station value from an earlier program carries over.
ProgramChart chartOf(const Program& program) {
    ProgramFixture fx;
    fx.apply(program);
    return ReadProgramChart(fx.station());
}

// In counts with one decimal: ramp to 150.0 in 30, soak 60, then a zero ramp up to 250.0 and a 45
// soak, then ramp to 80.0 in 90 and soak 30, 255 time units or 4:15 in all.
Program threeSteps(bool pvStart = false) {
    Program p;
    p.pvStart = pvStart;
    p.steps = "1500/30/60 2500/0/45 800/90/30";
    return p;
}

// Keeps the image together with a frame for the same area, so chart times and levels can be turned
// into pixel positions on it.
struct Painted {
    QImage image;
    ChartFrame frame;
};

// The black fill means any pixel near a test colour was put there by the painter; the painter is
// ended before the image is returned, and the frame is built from the same chart, area and font
// size that the painter was given.
Painted paint(const ProgramChart& chart, int highlighted = 0) {
    QImage image(kChartFileSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(ChartFont(14));
    const QRectF area(QPointF(0, 0), QSizeF(kChartFileSize));
    PaintProgramChart(painter, area, chart, highlighted);
    painter.end();
    return {image, ChartFrame(chart, area, QFontMetricsF(ChartFont(14), &image))};
}

// Maps a chart point to its pixel position: x from the time, y from the level.
QPointF at(const ChartFrame& f, const ChartPoint& p) {
    return {f.x(double(p.time)), f.y(double(p.level))};
}

// The texts of an SVG drawing, in order.
QStringList svgTexts(const QByteArray& svg, QString* description) {
    // Reads every text element, including text in child elements, trimmed, and stores the desc
    // text into *description, which must not be null; on an XML error the one entry returned is
    // the error text, so contains checks fail and their messages show it.
    QStringList texts;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (xml.name() == QLatin1String("desc"))
            *description = xml.readElementText();
    }
    return xml.hasError() ? QStringList{QStringLiteral("<bad XML: %1>").arg(xml.errorString())} : texts;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestChartExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void profileLiesOnEveryPoint_data();
    void profileLiesOnEveryPoint();
    void levelAxisHoldsTheProfile_data();
    void levelAxisHoldsTheProfile();
    void startFromPvIsDashed();
    void hoveredStepShows();
    void formatOfName_data();
    void formatOfName();
    void pngFile();
    void svgFile();
    void pdfFile();
    void emptyProgram();
    void refusedNames();
};

void TestChartExport::profileLiesOnEveryPoint_data() {
    QTest::addColumn<Program>("program");
    QTest::newRow("three steps") << threeSteps();
    // Levels are below zero down to the range bottom of -1999 counts, and the last step has only a
    // one-unit ramp and no soak.
    Program below;
    below.rangeLow = -1999;
    below.startCounts = -1999;
    below.decimals = 0;
    below.steps = "-500/20/10 -1999/5/5 0/1/0";
    QTest::newRow("negative levels, a short last step") << below;
    Program all;
    // Odd steps climb as 100 * n and even steps fall as 3000 - 100 * n (100, 2800, 300, 2600,
    // ...), so the profile zigzags; the trailing blank is dropped by the split.
    for (int n = 1; n <= 16; ++n)
        all.steps += QStringLiteral("%1/10/20 ").arg(n % 2 ? 100 * n : 3000 - 100 * n);
    QTest::newRow("all sixteen steps") << all;
}

void TestChartExport::profileLiesOnEveryPoint() {
    QFETCH(Program, program);
    const ProgramChart chart = chartOf(program);
    const Painted painted = paint(chart);
    const QRectF plot = painted.frame.plot;
    // The plot must fit inside the image before any point is looked up.
    QVERIFY(QRectF(QPointF(0, 0), QSizeF(kChartFileSize)).contains(plot));
    for (const ChartPoint& p : chart.points()) {
        const QPointF point = at(painted.frame, p);
        // One pixel of slack lets points on the plot border pass after rounding.
        QVERIFY2(plot.adjusted(-1, -1, 1, 1).contains(point), qPrintable(chart.timeText(p.time)));
        QVERIFY2(colourAround(painted.image, point, kProfileColour),
                 qPrintable(chart.timeText(p.time) + '@' + chart.levelText(p.level)));
    }
    // Each soak is a level line at its set value, the end a line of its own.
    for (const ChartStep& s : chart.steps)
        if (s.soakTime() > 0)
            QCOMPARE(profileShare(painted.image, at(painted.frame, {s.soakStart, s.level}),
                                  at(painted.frame, {s.end, s.level})),
                     1.0);
    // The end marker is looked for at the end time's x, either 7 px below the plot's vertical
    // centre or at the centre itself.
    const double endX = painted.frame.x(double(chart.endTime));
    QVERIFY(colourAround(painted.image, {endX, plot.center().y() + 7}, kEndColour, 1) ||
            colourAround(painted.image, {endX, plot.center().y()}, kEndColour, 1));
    // Nothing of the profile far below it.
    QVERIFY(!colourAround(painted.image, {plot.left() + 2, plot.bottom() - 2}, kProfileColour, 0) ||
            painted.frame.y(chart.startLevel) > plot.bottom() - 6);
}

// The rows cover a profile of zero height, one starting at zero, one that stays below zero, one
// that crosses zero, and one spanning only three counts.
void TestChartExport::levelAxisHoldsTheProfile_data() {
    QTest::addColumn<Program>("program");
    Program flat;
    flat.startCounts = 0;
    flat.steps = "0/10/10";
    QTest::newRow("flat at zero") << flat;
    Program fromZero;
    fromZero.startCounts = 0;
    fromZero.steps = "3800/60/60 1200/30/0";
    QTest::newRow("up from zero") << fromZero;
    Program below;
    below.rangeLow = -1999;
    below.startCounts = -10;
    below.steps = "-1999/30/30 -500/30/0";
    QTest::newRow("below zero only") << below;
    Program across;
    across.rangeLow = -1999;
    across.steps = "-1500/30/30 9000/30/0";
    QTest::newRow("across zero") << across;
    Program narrow;
    narrow.startCounts = 1000;
    narrow.steps = "1003/30/30 1001/30/0";
    QTest::newRow("a narrow band") << narrow;
}

// Whole ticks at both ends, the profile within them, never a zero-high axis, and
// no room added across zero for a profile on one side of it.
void TestChartExport::levelAxisHoldsTheProfile() {
    QFETCH(Program, program);
    const ProgramChart chart = chartOf(program);
    // Only the frame is built here, with a fixed 900 x 200 area and no painting, so the level axis
    // is checked apart from the image.
    const ChartFrame f(chart, QRectF(0, 0, 900, 200), QFontMetricsF(ChartFont(13)));
    QVERIFY(f.levelHigh > f.levelLow);
    // Together with the next check, both axis ends fall on whole multiples of the tick step; with
    // C++ remainders a negative multiple also gives zero.
    QCOMPARE((f.levelHigh - f.levelLow) % f.levelStep, 0);
    QCOMPARE(f.levelLow % f.levelStep, 0);
    QVERIFY(f.levelLow <= chart.lowestLevel() && chart.highestLevel() <= f.levelHigh);
    if (chart.lowestLevel() >= 0) QVERIFY(f.levelLow >= 0);
    if (chart.highestLevel() < 0) QVERIFY(f.levelHigh <= 0);
    // The time axis must reach strictly past the end, so the end marker never lands on the right
    // edge.
    QVERIFY(f.timeHigh > chart.endTime);
}

void TestChartExport::startFromPvIsDashed() {
    for (bool pv : {false, true}) {
        const ProgramChart chart = chartOf(threeSteps(pv));
        const Painted painted = paint(chart);
        const std::vector<ChartPoint> points = chart.points();
        // Points 0 to 1 are step 1's ramp, and points 1 to 2 are its soak, which must be solid
        // whether or not the start is from PV.
        const double firstRamp =
            profileShare(painted.image, at(painted.frame, points[0]), at(painted.frame, points[1]));
        const double secondSoak =
            profileShare(painted.image, at(painted.frame, points[1]), at(painted.frame, points[2]));
        QCOMPARE(secondSoak, 1.0);
        // Starting from PV, the first ramp must be broken by gaps (below 0.8); from SV it must be
        // solid apart from antialiasing (above 0.95).
        if (pv)
            QVERIFY2(firstRamp < 0.8, qPrintable(QString::number(firstRamp)));
        else
            QVERIFY2(firstRamp > 0.95, qPrintable(QString::number(firstRamp)));
    }
}

void TestChartExport::hoveredStepShows() {
    const ProgramChart chart = chartOf(threeSteps());
    // A value of 0 highlights no step, while 2 highlights the second step, which has no ramp and
    // runs from 90 to 135 with its 45 soak.
    for (int hovered : {0, 2}) {
        const Painted painted = paint(chart, hovered);
        const ChartStep& second = chart.steps[1];
        // The band covers step 2's time across the full plot height, shrunk by 3 px on every side
        // so the edges of the band do not count.
        const QRect band = QRectF(QPointF(painted.frame.x(double(second.start)), painted.frame.plot.top()),
                                  QPointF(painted.frame.x(double(second.end)), painted.frame.plot.bottom()))
                               .toAlignedRect()
                               .adjusted(3, 3, -3, -3);
        int lit = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                lit += near(painted.image.pixel(x, y), kHoverColour, 6);
        const double share = double(lit) / (band.width() * band.height());
        // When the step is hovered, more than 60 % of the band must be lit, which leaves room for
        // lines drawn across it; when it is not, no pixel may match.
        QVERIFY2(hovered ? share > 0.6 : share == 0.0, qPrintable(QString::number(share)));
    }
}

void TestChartExport::formatOfName_data() {
    QTest::addColumn<QString>("name");
    // Matching ignores case, and only the last ending of the name counts; -1 stands for no format.
    QTest::addColumn<int>("format"); // -1: none
    QTest::newRow("png") << "chart.png" << int(ChartFormat::Png);
    QTest::newRow("capital PNG") << "/tmp/CHART.PNG" << int(ChartFormat::Png);
    QTest::newRow("svg") << "a.b.svg" << int(ChartFormat::Svg);
    QTest::newRow("pdf") << "chart.Pdf" << int(ChartFormat::Pdf);
    QTest::newRow("a report") << "chart.txt" << -1;
    QTest::newRow("png inside the name") << "chart.png.txt" << -1;
    QTest::newRow("no ending") << "png" << -1;
}

void TestChartExport::formatOfName() {
    QFETCH(QString, name);
    QFETCH(int, format);
    const std::optional<ChartFormat> f = ChartFormatOf(name);
    // The optional result is turned into an int so that the no-format case can be compared as -1.
    QCOMPARE(f ? int(*f) : -1, format);
}

void TestChartExport::pngFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.png");
    const ProgramChart chart = chartOf(threeSteps());
    // The chart is written to disk and read back, and its size must equal the painting size.
    QVERIFY(ExportProgramChart(chart, path));
    QImage image(path);
    QCOMPARE(image.size(), kChartFileSize);
    // The file is the painted chart.
    const Painted painted = paint(chart);
    // Each profile point, mapped through a frame from an in-memory painting, must show the profile
    // colour in the file.
    for (const ChartPoint& p : chart.points())
        QVERIFY(colourAround(image, at(painted.frame, p), kProfileColour));
}

void TestChartExport::svgFile() {
    const ProgramChart chart = chartOf(threeSteps());
    // The SVG is built in memory, with no file written.
    const QByteArray svg = ChartFileBytes(chart, ChartFormat::Svg);
    QString description;
    const QStringList texts = svgTexts(svg, &description);
    QCOMPARE(description, chart.caption());
    // The texts expected are the step numbers, the end mark, the SV label, the unit, the time-unit
    // label, and the tick labels 0.0 and 2:00.
    for (const char* text : {"1", "2", "3", "END", "SV", "°C", "h:mm", "0.0", "2:00"})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(chart.caption()));
    QVERIFY(svg.contains("<polyline"));
}

void TestChartExport::pdfFile() {
    // The PDF header is checked before the skip below, so this part runs even when the tool is
    // missing.
    const QByteArray pdf = ChartFileBytes(chartOf(threeSteps(true)), ChartFormat::Pdf);
    QVERIFY(pdf.startsWith("%PDF-"));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.pdf");
    QVERIFY(ExportProgramChart(chartOf(threeSteps(true)), path));
    QProcess p;
    // The "-" argument makes pdftotext write its text to standard output, which is read after it
    // finishes, with up to 60 s allowed.
    p.start(pdftotext, {path, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains("Pattern 0, 3 steps, 4:15 h:mm, start from PV, end: rES"), qPrintable(text));
    QVERIFY2(text.contains("END") && text.contains("PV"), qPrintable(text));
    // pdftotext ends each page with a form feed, so a count of one means one page.
    QCOMPARE(text.count('\f'), 1); // one page
}

void TestChartExport::emptyProgram() {
    Program none;
    // Step 1 has neither a ramp nor a soak, so the program ends before it starts and only a
    // message is drawn.
    none.steps = "1500/0/0";
    QString description;
    const QStringList texts = svgTexts(ChartFileBytes(chartOf(none), ChartFormat::Svg), &description);
    QVERIFY2(texts.contains("No program: step 1 has neither a ramp nor a soak time"),
             qPrintable(texts.join('|')));
    QVERIFY(!texts.contains("END"));
}

void TestChartExport::refusedNames() {
    QTemporaryDir dir;
    const ProgramChart chart = chartOf(threeSteps());
    // An unsupported ending must be refused before any file is created.
    QVERIFY(!ExportProgramChart(chart, dir.filePath("chart.txt")));
    QVERIFY(!QFile::exists(dir.filePath("chart.txt")));
    // A folder that does not exist is refused rather than created.
    QVERIFY(!ExportProgramChart(chart, dir.filePath("no-such-folder/chart.svg")));
}

// QTEST_MAIN gives the tests a GUI application object, which fonts and painting need.
QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"
