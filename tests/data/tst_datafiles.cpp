// The files shipped beside the program, read through the program's own
// loaders and checked against the editor layout they serve.

#include "TestSupport.h"
#include "app/MessageFile.h"
#include "editor/EditorLayout.h"
#include "values/Codec.h"
#include "values/EnumTables.h"
#include "values/Lookup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <map>

using namespace wnk;
using namespace wnk::editor;

namespace {

// Every message number the program shows.
constexpr int kUsedMessages[] = {0,  2,  4,  5,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17, 18,
                                 19, 20, 21, 22, 26, 27, 30, 31, 33, 34, 36, 39, 40, 42, 45};

// Entries of the enumeration table a display kind selects (0 without a table).
int tableSize(int displayKind) {
    return static_cast<int>(EnumTable(displayKind).size());
}

// Reads a shipped file from the test data folder. A file that cannot be opened gives an empty
// array, which callers check.
QByteArray readData(const QString& name) {
    QFile f(QDir(test::dataDir()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parameter lookup takes the code as a byte string; Latin-1 gives one byte per character.
std::string code4(const QString& code) {
    return code.toLatin1().toStdString();
}

// Bytes a value takes in the image: one for the byte kinds, two otherwise;
// the type code and serial number texts take their full length.
int storageBytes(const ParamRecord& p) {
    const auto name = p.Name.trimmedRight();
    if (name == "PILC_CODE+0") return 20;
    if (name == "SERIAL_NO") return 9;
    return StorageBytes(p.DataType);
}

// The arrays whose controls are typed into. tabPositions counts these apart from lists and option
// buttons.
bool isTextField(ControlArray a) {
    return a == ControlArray::Text1 || a == ControlArray::TimeH || a == ControlArray::TimeM ||
           a == ControlArray::Pilc;
}

// Codes of a template's placeholders, found as the report fills them.
QStringList placeholders(const QString& line) {
    // Looks for a quote with another quote five characters on, takes the four characters between
    // them and resumes after the closing quote; any other quote is stepped over by one. In Sv
    // "SV=1" the code SV=1 is found. Codes of any other length are not seen.
    QStringList found;
    qsizetype p = 0;
    while (true) {
        const qsizetype q = line.indexOf(QLatin1Char('"'), p);
        if (q < 0) break;
        if (q + 5 < line.size() && line[q + 5] == QLatin1Char('"')) {
            found << line.mid(q + 1, 4);
            p = q + 6;
        } else {
            p = q + 1;
        }
    }
    return found;
}

} // namespace

class TestDataFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void pages();
    void rowsAndControls();
    void tabPositions();
    void pidChannelRows_data();
    void pidChannelRows();
    void communicationList();

    void everyLayoutCodeDefined();
    void namesLookedUp_data();
    void namesLookedUp();
    void keySettingCodes_data();
    void keySettingCodes();
    void imageHoldsEveryValue();
    void limitsAndDefaults();
    void definitionsFitControls();
    void enumerationTablesTiedToCodes_data();
    void enumerationTablesTiedToCodes();
    void factorySet_data();
    void factorySet();
    void factoryTexts_data();
    void factoryTexts();
    void maskWords();

    void messages_data();
    void messages();
    void unusedMessagesEmpty();
    void templates_data();
    void templates();

private:
    // Both lookups give null when the code or name is not in the current station's table, so
    // callers check before use.
    const ParamRecord* param(const QString& code) const {
        const int i = FindParamByCode(station(), code4(code));
        return IsParamIndex(station(), i) ? &station().Params[static_cast<std::size_t>(i)] : nullptr;
    }
    const ParamRecord* named(std::string_view name) const {
        const int i = FindParamByName(station(), name);
        return IsParamIndex(station(), i) ? &station().Params[static_cast<std::size_t>(i)] : nullptr;
    }
    // The station loaded by initTestCase. factoryTexts writes its key settings, and they stay set
    // for every slot that runs after it.
    const StationRecord& station() const { return fixture_->app.current(); }

    // Created once in initTestCase and shared by every slot.
    std::unique_ptr<test::Fixture> fixture_;
    const EditorLayout& layout_ = TheEditorLayout();
};

void TestDataFiles::initTestCase() {
    fixture_ = std::make_unique<test::Fixture>();
    // Loading the shipped definitions must succeed without asking the user anything.
    QVERIFY(fixture_->loadShippedDefinitions());
    QVERIFY(fixture_->answers.asked().isEmpty());
}

void TestDataFiles::pages() {
    const QStringList captions = {"Trend Display", "oPE Ch 1",  "PId Ch 2",  "PLT Ch 3", "PrG Ch 4",
                                  "Mon Ch 5",      "SET Ch 6",  "SyS Ch 7",  "ALM Ch 8", "CoM Ch 9",
                                  "PFb Ch 10",     "PAS Ch 11", "CFG Ch 13", "AdJ Ch 14"};
    // Fourteen captions in page order; only the page at kAdjustPage starts hidden.
    QCOMPARE(static_cast<int>(layout_.pages.size()), kPageCount);
    for (int p = 0; p < kPageCount; ++p) {
        QCOMPARE(layout_.pages[static_cast<std::size_t>(p)].caption, captions[p]);
        QCOMPARE(layout_.pages[static_cast<std::size_t>(p)].hiddenAtStart, p == kAdjustPage);
    }
    // Row order is reading order: pages ascending, the mask frame last.
    int lastPage = 0;
    for (const auto& r : layout_.rows) {
        // Rows outside all pages count as coming after the last page, so they must sit at the end.
        const int page = r.page == kOutsidePages ? kPageCount : r.page;
        QVERIFY2(page >= lastPage, qPrintable(r.code));
        lastPage = page;
    }
}

void TestDataFiles::rowsAndControls() {
    QStringList problems;
    for (const auto& r : layout_.rows) {
        // Each row's code label sits in Block1Para at the row's number, and its change mark, at
        // the same index, starts hidden.
        const auto* label = layout_.control(ControlArray::Block1Para, r.row);
        const auto* mark = layout_.control(ControlArray::ChangMark, r.row);
        // The label carries the row's code as its tag and its caption as its text.
        if (!label || label->tag != r.code || label->text != r.caption) problems << r.code + ": code label";
        if (!mark || mark->visibleAtStart) problems << r.code + ": change mark";
        if (r.code.size() != 4) problems << r.code + ": code length";
        // Captions are one to four characters long and never start with a colon.
        if (r.caption.isEmpty() || r.caption.size() > 4 || r.caption.startsWith(QLatin1Char(':')))
            problems << r.code + ": caption " + r.caption;
        // Rows in the mask or communication frame are yellow and all others cyan. The label's
        // background is the light shade of that colour.
        const bool framed = r.frame == kMaskFrame || r.frame == kCommFrame;
        if (r.colour != (framed ? ColourFamily::Yellow : ColourFamily::Cyan)) problems << r.code + ": colour";
        if (label && label->background != LightColour(r.colour)) problems << r.code + ": label background";

        const auto* value = layout_.valueControl(r);
        // A value control exists exactly when the row is not label-only.
        if ((r.kind == RowKind::LabelOnly) != (value == nullptr)) problems << r.code + ": value control";
        if (!value) continue;
        if (value->tag != r.code) problems << r.code + ": value tag";
        // Typed fields allow 2 to 7 characters and carry a tool tip. Hexadecimal ones are exactly
        // four characters, for 0000-FFFF.
        if (r.kind == RowKind::Number || r.kind == RowKind::Hex || r.kind == RowKind::Time) {
            if (value->maxLength < 2 || value->maxLength > 7) problems << r.code + ": max length";
            if (value->toolTip.isEmpty()) problems << r.code + ": tool tip";
        }
        if (r.kind == RowKind::Hex && (value->toolTip != "0000-FFFF" || value->maxLength != 4))
            problems << r.code + ": hexadecimal field";
        // A time row is an hours field and a minutes field of two characters each under the same
        // tag, with h and m unit labels at the row's value index.
        if (r.kind == RowKind::Time) {
            const auto* minutes = layout_.control(ControlArray::TimeM, r.valueIndex);
            if (!minutes || minutes->tag != r.code || value->maxLength != 2 || minutes->maxLength != 2)
                problems << r.code + ": time pair";
            const auto* h = layout_.control(ControlArray::LaRampUnitH, r.valueIndex);
            const auto* m = layout_.control(ControlArray::LaRampUnitL, r.valueIndex);
            if (!h || !m || h->text != "h" || m->text != "m") problems << r.code + ": time units";
        }
        // An option row is an on button (the value control) and an off button at the same value
        // index, with a frame around them.
        if (r.kind == RowKind::Option) {
            const auto* off = layout_.control(ControlArray::OffButton, r.valueIndex);
            if (!off || off->tag != r.code || value->text != r.onCaption || off->text != r.offCaption ||
                r.onCaption.isEmpty() || r.offCaption.isEmpty() ||
                !layout_.control(ControlArray::Frame1, r.valueIndex))
                problems << r.code + ": option pair";
        }
        // A list row carries items and a tool tip, and its control offers exactly those items.
        if (r.kind == RowKind::List && (r.items.isEmpty() || r.toolTip.isEmpty() || value->items != r.items))
            problems << r.code + ": list";
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // Every array is numbered from 0 without gaps (Frame2 holds just 0 and 13).
    for (int a = 0; a < kControlArrayCount; ++a) {
        const auto array = static_cast<ControlArray>(a);
        if (array == ControlArray::Frame2) continue;
        // Every index from 0 to count − 1 must resolve to a control.
        for (int i = 0; i < layout_.count(array); ++i)
            QVERIFY2(layout_.control(array, i), qPrintable(ControlArrayName(array) + QString::number(i)));
    }
    QVERIFY(layout_.control(ControlArray::Frame2, kCommFrame));
    QCOMPARE(layout_.control(ControlArray::Frame2, kMaskFrame)->text, QStringLiteral("Parameter mask"));
    QCOMPARE(layout_.control(ControlArray::Frame2, kCommFrame)->page, 9);

    // The frames hold what they are for.
    QStringList comm;
    for (const auto& r : layout_.rows)
        if (r.frame == kCommFrame) comm << r.code;
    // The communication frame holds these four rows, in this order.
    QCOMPARE(comm, (QStringList{"STNO", ":COM", "PCOL", ":SCC"}));
    QStringList masks;
    for (const auto& r : layout_.rows)
        if (r.frame == kMaskFrame) {
            masks << r.code;
            QCOMPARE(r.kind, RowKind::Hex);
        }
    // Thirty mask rows, DP01 to DP30, each a hexadecimal word.
    QCOMPARE(masks.size(), 30);
    QCOMPARE(masks.first(), QStringLiteral("DP01"));
    QCOMPARE(masks.last(), QStringLiteral("DP30"));

    // Fields below the tab strip and the delay units.
    QCOMPARE(layout_.control(ControlArray::Pilc, 0)->tag, QStringLiteral("PL01"));
    QCOMPARE(layout_.control(ControlArray::Pilc, 1)->tag, QStringLiteral("SNO."));
    QCOMPARE(layout_.control(ControlArray::PilcT, 0)->text, QStringLiteral("PILC"));
    QCOMPARE(layout_.control(ControlArray::PilcT, 1)->text, QStringLiteral("Serial No."));
    QCOMPARE(layout_.count(ControlArray::LaDlyUnit), 5);
    // The five delay-unit labels each read S and sit on rows DLY1 to DLY5 in order.
    for (int n = 0; n < 5; ++n) {
        const auto* unit = layout_.control(ControlArray::LaDlyUnit, n);
        QCOMPARE(unit->text, QStringLiteral("S"));
        QCOMPARE(layout_.rows[static_cast<std::size_t>(unit->row)].code, QStringLiteral("DLY%1").arg(n + 1));
    }

    // CONT is offered twice under one tag: a list and the Con/rES pair on page 4.
    const auto cont = layout_.rowsWithCode(u"CONT");
    QCOMPARE(cont.size(), std::size_t(2));
    QCOMPARE(cont[0]->kind, RowKind::Option);
    QCOMPARE(cont[0]->page, 4);
    QCOMPARE(cont[0]->onCaption, QStringLiteral("Con"));
    QCOMPARE(cont[0]->offCaption, QStringLiteral("rES"));
    QCOMPARE(cont[1]->kind, RowKind::List);
    QCOMPARE(cont[1]->items, (QStringList{"rES", "Con", "ini"}));
}

void TestDataFiles::tabPositions() {
    // used catches duplicate tab positions. highestValue, textAbove and listsAbove gather the
    // counts checked after the loop.
    QSet<int> used;
    int highestValue = -1, textAbove = 0, listsAbove = 0;
    for (const auto& c : layout_.controls) {
        if (c.array == ControlArray::ChangMark) {
            QCOMPARE(c.tabPosition, kNoTabPosition);
            continue;
        }
        // Every control except a change mark has its own non-negative tab position.
        QVERIFY2(c.tabPosition >= 0, qPrintable(ControlArrayName(c.array) + QString::number(c.index)));
        QVERIFY2(!used.contains(c.tabPosition), qPrintable(QString::number(c.tabPosition)));
        used.insert(c.tabPosition);
        QVERIFY(c.tabPosition <= 974);
        const bool value = isTextField(c.array) || c.array == ControlArray::Combo1 ||
                           c.array == ControlArray::OnButton || c.array == ControlArray::OffButton;
        if (value) highestValue = std::max(highestValue, c.tabPosition);
        // Positions from kEnterTabLimit up are off the Enter cycle. Exactly 39 text fields and 2
        // lists sit there, and no option button.
        if (c.tabPosition >= kEnterTabLimit) {
            if (isTextField(c.array)) ++textAbove;
            if (c.array == ControlArray::Combo1) ++listsAbove;
            // Option buttons are always reached by Enter.
            QVERIFY(c.array != ControlArray::OnButton && c.array != ControlArray::OffButton);
        }
    }
    QCOMPARE(highestValue, 974);
    QCOMPARE(textAbove, 39);
    QCOMPARE(listsAbove, 2);
    // All 30 mask words are off the Enter cycle.
    for (const auto& r : layout_.rows)
        if (r.frame == kMaskFrame) QVERIFY(layout_.valueControl(r)->tabPosition >= kEnterTabLimit);
}

void TestDataFiles::pidChannelRows_data() {
    QTest::addColumn<int>("channel");
    // From one channel to the next, the block moves on by 10 rows, 9 Text1 fields (the nine number
    // fields), 3 unit labels (P, I, D) and 10 value tab positions. Its labels take 13 tab
    // positions, ten code labels and three units, e.g. 469 + 13 = 482.
    QTest::addColumn<int>("firstRow");   // row of :SVn
    QTest::addColumn<int>("firstText");  // Text1 of :SVn; the eight number fields follow
    QTest::addColumn<int>("list");       // Combo1 of REVn
    QTest::addColumn<int>("firstUnit");  // Label1 of ::Pn; those of ::In and ::Dn follow
    QTest::addColumn<int>("valueTab");   // tab position of :SVn's field; the channel's fields follow
    QTest::addColumn<int>("captionTab"); // tab position of the Sv label; labels and units follow
    QTest::newRow("1") << 1 << 56 << 33 << 4 << 5 << 46 << 469;
    QTest::newRow("2") << 2 << 66 << 42 << 5 << 8 << 56 << 482;
    QTest::newRow("3") << 3 << 76 << 51 << 6 << 11 << 66 << 495;
    QTest::newRow("4") << 4 << 86 << 60 << 7 << 14 << 76 << 508;
    // Lists run from 4 to 12 but skip 8, which :COM takes.
    QTest::newRow("5 (list 8 is :COM's)") << 5 << 96 << 69 << 9 << 17 << 86 << 521;
    QTest::newRow("6") << 6 << 106 << 78 << 10 << 20 << 96 << 534;
    QTest::newRow("7") << 7 << 116 << 87 << 11 << 23 << 106 << 547;
    QTest::newRow("8") << 8 << 126 << 96 << 12 << 26 << 116 << 560;
}

void TestDataFiles::pidChannelRows() {
    QFETCH(int, channel);
    QFETCH(int, firstRow);
    QFETCH(int, firstText);
    QFETCH(int, list);
    QFETCH(int, firstUnit);
    QFETCH(int, valueTab);
    QFETCH(int, captionTab);
    struct Field {
        const char* code;
        const char* caption;
        RowKind kind;
        int maxLength;
        const char* toolTip;
        const char* unit;
    };
    // The ten rows of one channel, in order. %1 is the channel number, and an empty unit means the
    // row has no unit label.
    const Field fields[] = {
        {":SV%1", "Sv%1", RowKind::Number, 6, "SvL - Svh", ""},
        {"::P%1", "P%1", RowKind::Number, 5, "0.0 - 999.9%", "%"},
        {"::I%1", "I%1", RowKind::Number, 4, "0 - 3600 S", "S"},
        {"::D%1", "d%1", RowKind::Number, 4, "0 - 3600 S", "S"},
        {"HYS%1", "hyS%1", RowKind::Number, 6, "0 - 50%FS", ""},
        {"COL%1", "CoL%1", RowKind::Number, 5, "0.1 - 100.0", ""},
        {":DB%1", "db%1", RowKind::Number, 6, "-50 - 50%FS", ""},
        {"BAL%1", "bAL%1", RowKind::Number, 6, "-100.0 - 100.0%", ""},
        {":AR%1", "Ar%1", RowKind::Number, 5, "0.0 - 100.0%", ""},
        {"REV%1", "rEv%1", RowKind::List, 0, "0 - 5", ""},
    };
    // unit and tab advance only as the loop meets labels, so together they fix the keyboard order
    // starting from the first caption's tab position.
    int unit = firstUnit;
    int tab = captionTab;
    for (int k = 0; k < 10; ++k) {
        const Field& f = fields[k];
        const RowLayout& r = layout_.rows[static_cast<std::size_t>(firstRow + k)];
        QCOMPARE(r.code, QString::fromLatin1(f.code).arg(channel));
        QCOMPARE(r.caption, QString::fromLatin1(f.caption).arg(channel));
        QCOMPARE(r.kind, f.kind);
        QCOMPARE(r.maxLength, f.maxLength);
        QCOMPARE(r.toolTip, QString::fromLatin1(f.toolTip));
        QCOMPARE(r.unit, QString::fromLatin1(f.unit));
        QCOMPARE(r.page, 3);
        QCOMPARE(r.frame, kNoFrame);
        QCOMPARE(r.column, channel - 1);
        QCOMPARE(r.line, k);
        QVERIFY(r.reachedByEnter);
        // Number rows take successive Text1 fields; the REV row takes the channel's list instead.
        QCOMPARE(r.valueIndex, f.kind == RowKind::List ? list : firstText + k);
        if (f.kind == RowKind::List)
            QCOMPARE(r.items, (QStringList{"0:rv--", "1:no--", "2:rvno", "3:norv", "4:rvrv", "5:nono"}));
        // The channel's value fields take consecutive tab positions from valueTab.
        QCOMPARE(layout_.valueControl(r)->tabPosition, valueTab + k);
        // The code label, then the unit label where the row has one, in keyboard order.
        QCOMPARE(layout_.control(ControlArray::Block1Para, r.row)->tabPosition, tab++);
        if (*f.unit) {
            const ControlLayout* u = layout_.control(ControlArray::Label1, unit++);
            QCOMPARE(u->row, r.row);
            QCOMPARE(u->text, r.unit);
            QCOMPARE(u->tabPosition, tab++);
        }
    }
}

void TestDataFiles::communicationList() {
    // List 8 is :COM's value control, the same index its row records.
    const auto* com = layout_.control(ControlArray::Combo1, 8);
    QVERIFY(com);
    QCOMPARE(com->tag, QStringLiteral(":COM"));
    const auto* row = layout_.findRow(u":COM");
    QCOMPARE(row->valueIndex, 8);
    QCOMPARE(row->items.size(), 6);
    // Its six items include three appended at load. No other list has any.
    QCOMPARE(row->itemsAppendedAtLoad, (QStringList{"0:Odd", "1:Even", "2:NO"}));
    // No other list carries items appended at load.
    for (const auto& r : layout_.rows)
        if (r.code != ":COM") QVERIFY(r.itemsAppendedAtLoad.isEmpty());
}

void TestDataFiles::everyLayoutCodeDefined() {
    QStringList missing;
    // Every code the layout uses must be in the station's parameter table.
    for (const QString& code : layout_.codes())
        if (!param(code)) missing << code;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
    // Codes are unique in the table: the first match is the only one.
    QSet<QString> seen;
    for (int i = 0; i <= station().LastIndex; ++i) {
        const QString code = station().Params[static_cast<std::size_t>(i)].Code.toQString();
        QVERIFY2(!seen.contains(code), qPrintable(code));
        seen.insert(code);
    }
}

void TestDataFiles::namesLookedUp_data() {
    QTest::addColumn<QString>("name");
    const char* names[] = {"DP_POS",         "INPUT_TYPE",       "SV_LIM_L",    "SV_LIM_H",   "SV_LIMIT_L",
                           "SV_LIMIT_H",     "ALM_H_TYPE",       "ALM_L_TYPE",  "ALM_3_TYPE", "ALM_4_TYPE",
                           "ALM_5_TYPE",     "VAT_HLIM_L",       "VAT_HLIM_H",  "VAT_CLIM_L", "VAT_CLIM_H",
                           "AO_SCAL_BS_SPN", "AO_SCAL_BS_SPN+2", "PILC_CODE+0", "SERIAL_NO",  "TEST_CMD",
                           "ALM_H_SP",       "ALM_1L_SP",        "ALM_1H_SP",   "ALM_L_SP",   "ALM_2L_SP",
                           "ALM_2H_SP"};
    // Fixed names first, then ALM_3 to ALM_5 in three set-point forms (nine rows), then DISP_0 to
    // DISP_30 (31 rows).
    for (const char* n : names) QTest::newRow(n) << QString::fromLatin1(n);
    for (int a = 3; a <= 5; ++a)
        for (const char* form : {"ALM_%1_SP", "ALM_%1L_SP", "ALM_%1H_SP"}) {
            const QString n = QString::fromLatin1(form).arg(a);
            QTest::newRow(qPrintable(n)) << n;
        }
    for (int w = 0; w <= 30; ++w)
        QTest::newRow(qPrintable(QStringLiteral("DISP_%1").arg(w))) << QStringLiteral("DISP_%1").arg(w);
}

void TestDataFiles::namesLookedUp() {
    QFETCH(QString, name);
    // Names are matched as Latin-1 bytes against the parameter names.
    const auto* p = named(name.toLatin1().toStdString());
    QVERIFY(p);
    // DISP_n is code DP followed by n in two digits: DISP_5 is DP05 and DISP_30 is DP30.
    if (name.startsWith("DISP_"))
        QCOMPARE(p->Code.toQString(),
                 QStringLiteral("DP%1").arg(name.mid(5).toInt(), 2, 10, QLatin1Char('0')));
    // Every alarm set-point name has data type 7.
    if (name.startsWith("ALM_") && name.endsWith("_SP")) QCOMPARE(p->DataType, uint8_t(7));
}

void TestDataFiles::keySettingCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    const std::pair<const char*, const char*> pairs[] = {
        {":PVD", "DP_POS"},
        {":PVT", "INPUT_TYPE"},
        {":PVB", "SV_LIM_L"},
        {":PVF", "SV_LIM_H"},
        {":SVL", "SV_LIMIT_L"},
        {":SVH", "SV_LIMIT_H"},
        {"DO1T", "ALM_H_TYPE"},
        {"DO2T", "ALM_L_TYPE"},
        {"DO3T", "ALM_3_TYPE"},
        {"DO4T", "ALM_4_TYPE"},
        {"DO5T", "ALM_5_TYPE"},
        {":AOL", "AO_SCAL_BS_SPN"},
        {":AOH", "AO_SCAL_BS_SPN+2"},
        {"PLC1", "VAT_HLIM_L"},
        {"PHC1", "VAT_HLIM_H"},
        {"PLC2", "VAT_CLIM_L"},
        {"PHC2", "VAT_CLIM_H"},
        {":AL1", "ALM_H_SP"},
        {"AL1L", "ALM_1L_SP"},
        {"AL1H", "ALM_1H_SP"},
        {":AL2", "ALM_L_SP"},
        {"AL2L", "ALM_2L_SP"},
        {"AL2H", "ALM_2H_SP"},
        {":AL5", "ALM_5_SP"},
        {"AL5H", "ALM_5H_SP"},
        {"PL01", "PILC_CODE+0"},
        {"SNO.", "SERIAL_NO"},
        {"STNO", ""},
        {":COM", ""},
        {":SCC", ""},
        {"COM1", ""},
        {"PCOL", ""},
    };
    // Rows with an empty name check only that the code exists.
    for (const auto& [code, name] : pairs)
        QTest::newRow(code) << QString::fromLatin1(code) << QString::fromLatin1(name);
}

void TestDataFiles::keySettingCodes() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    const auto* p = param(code);
    QVERIFY(p);
    // Stored names are padded on the right, so they are trimmed before comparing.
    if (!name.isEmpty()) QCOMPARE(QString::fromLatin1(p->Name.trimmedRight()), name);
}

void TestDataFiles::imageHoldsEveryValue() {
    const auto& s = station();
    QVERIFY(s.ImageStart >= 0);
    QVERIFY(s.ImageEnd > s.ImageStart);
    // At most 680 bytes.
    QVERIFY(s.ImageEnd - s.ImageStart <= 680);
    QCOMPARE((s.ImageEnd - s.ImageStart) % 2, 0); // the block read asks for whole words

    // Codes shown by a value control must be transferred.
    QSet<QString> shown;
    // Code labels are left out; only controls that show or take a value count.
    for (const auto& c : layout_.controls)
        if (!c.tag.isEmpty() && c.array != ControlArray::Block1Para) shown.insert(c.tag);

    // owner maps each image byte to the index of the parameter that claimed it, or -1 while free,
    // so a second claim is an overlap.
    std::vector<int> owner(static_cast<std::size_t>(s.ImageEnd - s.ImageStart), -1);
    QStringList problems;
    for (int i = 0; i <= s.LastIndex; ++i) {
        const auto& p = s.Params[static_cast<std::size_t>(i)];
        const QString code = p.Code.toQString();
        const int bytes = storageBytes(p);
        // Example with ImageEnd 0x40: a two-byte value at 0x3E is inside. One at 0x3F or at 0x40
        // is neither inside nor outside and is reported. One at 0x41 is outside.
        const bool inside = p.Address >= s.ImageStart && p.Address + bytes <= s.ImageEnd;
        // The decoder and the image builder take Address = ImageEnd as inside: keep clear of it.
        const bool outside = p.Address < s.ImageStart || p.Address > s.ImageEnd;
        if (!inside && !outside) problems << code + ": straddles the image end";
        if (shown.contains(code) && !inside) problems << code + ": shown but outside the image";
        // Only values inside the image claim bytes.
        if (!inside) continue;
        for (int b = 0; b < bytes; ++b) {
            int& o = owner[static_cast<std::size_t>(p.Address - s.ImageStart + b)];
            if (o >= 0)
                problems << code + " overlaps " + s.Params[static_cast<std::size_t>(o)].Code.toQString();
            o = i;
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // A command register, not a stored parameter: a MODBUS download rewrites the whole image.
    const auto* test = named("TEST_CMD");
    // TEST_CMD must lie strictly outside the image, not at ImageEnd itself.
    QVERIFY(test->Address < s.ImageStart || test->Address > s.ImageEnd);
}

void TestDataFiles::limitsAndDefaults() {
    const auto& s = station();
    QStringList problems;
    for (int i = 0; i <= s.LastIndex; ++i) {
        const auto& p = s.Params[static_cast<std::size_t>(i)];
        const QString code = p.Code.toQString();
        if (p.LowLimit > p.HighLimit) problems << code + ": limits reversed";
        if (p.DefaultValue < p.LowLimit || p.DefaultValue > p.HighLimit)
            problems << code + ": default outside limits";
        // The limits must fit the value's storage.
        int low = -32768, high = 32767;
        if (storageBytes(p) == 1) low = 0, high = 255;
        if (p.DataType == 8) low = 0, high = 65535;
        if (p.LowLimit < low || p.HighLimit > high) problems << code + ": limits beyond storage";
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestDataFiles::definitionsFitControls() {
    QStringList problems;
    // Set-value codes: FNSV, SV=1..SV=9, SV10..SV16 and :SV1..:SV8.
    const auto svCode = QRegularExpression(QStringLiteral("^(FNSV|SV=[1-9]|SV1[0-6]|:SV[1-8])$"));
    for (const auto& r : layout_.rows) {
        const auto* p = param(r.code);
        if (!p) continue; // reported by everyLayoutCodeDefined
        const auto fail = [&](const char* what) { problems << r.code + ": " + QLatin1String(what); };
        // True when the code appears on more than one row, as CONT does.
        const auto twoCodes = layout_.rowsWithCode(r.code).size() > 1;
        switch (r.kind) {
        case RowKind::List:
            // Lists take data type 3, 4 or 10.
            if (p->DataType != 3 && p->DataType != 4 && p->DataType != 10) fail("list kind");
            // A list's limits are its item indexes: six items mean 0 to 5.
            if (p->LowLimit != 0 || p->HighLimit != r.items.size() - 1) fail("list limits");
            // For data type 3, the display kind's table must have an entry for every item.
            if (p->DataType == 3 && (tableSize(p->DisplayKind) < r.items.size())) fail("list table");
            break;
        case RowKind::Option:
            if (p->DataType != 3) fail("option kind");
            // An option is 0 or 1, except for a code also shown as a list: CONT's three-item list
            // makes its high limit 2.
            if (p->LowLimit != 0 || p->HighLimit < 1 || (!twoCodes && p->HighLimit != 1))
                fail("option limits");
            if (tableSize(p->DisplayKind) < 2) fail("option table");
            break;
        case RowKind::Time:
            if (p->DataType != 5 || p->LowLimit < 0) fail("time");
            break;
        case RowKind::Hex:
            // Hexadecimal rows are full 16-bit words: data type 8, from 0 to 65535.
            if (p->DataType != 8 || p->LowLimit != 0 || p->HighLimit != 65535) fail("hexadecimal word");
            break;
        case RowKind::Number:
            if (p->DataType != 0 && p->DataType != 1 && p->DataType != 2 && p->DataType != 7 &&
                p->DataType != 9)
                fail("numeric kind");
            break;
        case RowKind::Pilc:
            if (p->DataType != 15) fail("text of the station");
            break;
        case RowKind::LabelOnly:
            break;
        }
        // Set values are limited by the SV limits and take the SV path of the commit.
        if (svCode.match(r.code).hasMatch() &&
            (p->DataType != 0 || p->DisplayKind != 1 || p->LimitSource != '?' || p->LowLimit != 0 ||
             p->HighLimit != 10000))
            fail("set value");
        // Any data type 0 value must also stay within 0..10000.
        if (p->DataType == 0 && (p->LowLimit < 0 || p->HighLimit > 10000)) fail("span units");
    }
    const auto* serial = param(QStringLiteral("SNO."));
    // The serial number is station text, data type 15.
    QCOMPARE(serial->DataType, uint8_t(15));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestDataFiles::enumerationTablesTiedToCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("displayKind");
    const std::pair<const char*, int> ties[] = {
        {"CTRL", 6},  {"PCOL", 8},  {":REV", 11}, {"REV1", 11}, {"REV8", 11}, {":PVT", 14}, {"RMPU", 15},
        {":C1R", 18}, {":C2R", 18}, {"FBER", 19}, {"COM1", 21}, {":COM", 21}, {"TOUT", 27}, {"PLN1", 28},
        {"PL1M", 28}, {":SVN", 29}, {"SVMX", 29}, {":SCC", 30}, {"PRCS", 31},
    };
    for (const auto& [code, kind] : ties) QTest::newRow(code) << QString::fromLatin1(code) << kind;
}

void TestDataFiles::enumerationTablesTiedToCodes() {
    QFETCH(QString, code);
    QFETCH(int, displayKind);
    const auto* p = param(code);
    QVERIFY(p);
    QCOMPARE(p->DataType, uint8_t(3));
    QCOMPARE(int(p->DisplayKind), displayKind);
    // The high limit must be below the table size, so every allowed value has an entry.
    QVERIFY(p->HighLimit < tableSize(displayKind));
}

void TestDataFiles::factorySet_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal point 1") << "DP_POS" << 1;
    QTest::newRow("input K") << "INPUT_TYPE" << 3;
    QTest::newRow("range bottom 0.0") << "SV_LIM_L" << 0;
    QTest::newRow("range top 400.0") << "SV_LIM_H" << 4000;
    QTest::newRow("SV low limit") << "SV_LIMIT_L" << 0;
    QTest::newRow("SV high limit") << "SV_LIMIT_H" << 10000;
    QTest::newRow("output 1 low") << "VAT_HLIM_L" << 0;
    QTest::newRow("output 1 high") << "VAT_HLIM_H" << 1000;
    QTest::newRow("output 2 low") << "VAT_CLIM_L" << 0;
    QTest::newRow("output 2 high") << "VAT_CLIM_H" << 1000;
    QTest::newRow("analogue output low") << "AO_SCAL_BS_SPN" << 0;
    QTest::newRow("analogue output high") << "AO_SCAL_BS_SPN+2" << 10000;
    QTest::newRow("station 1") << "STATION_NO" << 1;
}

void TestDataFiles::factorySet() {
    QFETCH(QString, name);
    QFETCH(int, value);
    const auto* p = named(name.toLatin1().toStdString());
    QVERIFY(p);
    QCOMPARE(p->DefaultValue, value);
    // In the shipped set, the current value equals the default.
    QCOMPARE(p->Value, value);
}

void TestDataFiles::factoryTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    // Values as text, formatted with the key settings of the factory set (decimal point 1, input
    // type 3, range 0 to 4000), so 4000 shows as 400.0.
    QTest::newRow("range top") << ":PVF"
                               << "400.0";
    QTest::newRow("SV high limit") << ":SVH"
                                   << "400.0";
    QTest::newRow("set value") << "SV=1"
                               << "0.0";
    QTest::newRow("alarm 1") << ":AL1"
                             << "400.0";
    QTest::newRow("hysteresis 1.0") << ":HYS"
                                    << "1.0";
    QTest::newRow("guaranteed soak low") << "GS=L"
                                         << "-5.0";
    QTest::newRow("output 1 high") << "PHC1"
                                   << "100.0";
    QTest::newRow("proportional band") << ":::P"
                                       << "3.0";
    QTest::newRow("integral time") << ":::I"
                                   << "240";
    QTest::newRow("input type") << ":PVT"
                                << "K";
    QTest::newRow("decimal point") << ":PVD"
                                   << "1";
    QTest::newRow("bit pattern list") << "DOP1"
                                      << "0 0 0 0";
    QTest::newRow("ramp time") << "TM1R"
                               << "0.00";
    QTest::newRow("feedback masked") << "DP05"
                                     << "0001";
    QTest::newRow("protocol") << "PCOL"
                              << "MOD";
    QTest::newRow("line") << ":COM"
                          << "96NO";
}

// The factory set, shown with the key settings it defines, reads as a
// controller engineer expects: the units of the map are consistent.
void TestDataFiles::factoryTexts() {
    QFETCH(QString, code);
    QFETCH(QString, shown);
    auto& s = fixture_->app.current();
    // FormatParamValue depends on these key settings, so they are copied from the parameters
    // first. They stay set on the shared station.
    s.KeyDecimalPoint = named("DP_POS")->Value;
    s.KeyInputType = named("INPUT_TYPE")->Value;
    s.KeyRangeLow = named("SV_LIM_L")->Value;
    s.KeyRangeHigh = named("SV_LIM_H")->Value;
    s.KeySvLow = named("SV_LIMIT_L")->Value;
    s.KeySvHigh = named("SV_LIMIT_H")->Value;
    const char* types[] = {"ALM_H_TYPE", "ALM_L_TYPE", "ALM_3_TYPE", "ALM_4_TYPE", "ALM_5_TYPE"};
    // KeyAlarmType is filled at 1 to 5 here; entry 0 is not set.
    for (int a = 1; a <= 5; ++a) s.KeyAlarmType[static_cast<std::size_t>(a)] = named(types[a - 1])->Value;
    const int i = FindParamByCode(s, code4(code));
    QVERIFY(IsParamIndex(s, i));
    QCOMPARE(FormatParamValue(fixture_->app.current(), i), shown);
}

void TestDataFiles::maskWords() {
    const auto& s = station();
    // The editor reads DISP_0 upward until a word is missing; the word before it
    // holds the show-all bit.
    int selector = -1;
    // If DISP_0 is missing, selector becomes -1. If all 32 words were present, it would also stay
    // -1.
    for (int w = 0; w < 32; ++w) {
        if (!named(QStringLiteral("DISP_%1").arg(w).toLatin1().toStdString())) {
            selector = w - 1;
            break;
        }
    }
    QCOMPARE(selector, 30);
    const auto* showAll = named("DISP_30");
    // Bit 15 of the selector word is the show-all bit, and the factory set leaves it off.
    QCOMPARE(showAll->DefaultValue & 0x8000, 0);

    std::map<int, int> defaults;
    for (int w = 0; w <= selector; ++w)
        defaults[w] = named(QStringLiteral("DISP_%1").arg(w).toLatin1().toStdString())->DefaultValue;
    int withBit = 0, maskedByDefault = 0;
    for (int i = 0; i <= s.LastIndex; ++i) {
        const auto& p = s.Params[static_cast<std::size_t>(i)];
        // A zero sum of word index and bit is taken to mean the parameter has no mask bit.
        if (p.MaskWordIndex + p.MaskBit == 0) continue;
        ++withBit;
        // Word 0 bit 0 would read as "no bit"; the show-all bit masks nothing.
        QVERIFY2(p.MaskWordIndex >= 1 && p.MaskWordIndex <= selector && p.MaskBit <= 15,
                 p.Code.view().data());
        QVERIFY(!(p.MaskWordIndex == selector && p.MaskBit == 15));
        // A set bit in the word's default marks the row as masked at start.
        if (defaults[p.MaskWordIndex] & (1 << p.MaskBit)) ++maskedByDefault;
    }
    QVERIFY(withBit > 0);
    QVERIFY(maskedByDefault > 0);       // some rows start out unavailable
    QVERIFY(maskedByDefault < withBit); // and others available
}

void TestDataFiles::messages_data() {
    QTest::addColumn<int>("number");
    for (int n : kUsedMessages) QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestDataFiles::messages() {
    QFETCH(int, number);
    const QByteArray bytes = readData(kMessageFileName);
    // The shipped message file must be found and must not be empty.
    QVERIFY(!bytes.isEmpty());
    const auto entries = ParseMessageFile(bytes);
    // Entries are indexed by message number.
    const QString text = entries[static_cast<std::size_t>(number)];
    QVERIFY(!text.trimmed().isEmpty());
    // A file name follows these directly.
    if (number == 39 || number == 40) QVERIFY(text.endsWith(QLatin1Char(' ')));
    // File dialog filters.
    if (number == 5) QVERIFY(text.contains("(*.wnk)"));
    if (number == 6) QVERIFY(text.contains("(*.txt)"));
    // Appended after ' *"' and a caption: it closes the quote.
    if (number == 8) QVERIFY(text.startsWith(QLatin1Char('"')));
}

void TestDataFiles::unusedMessagesEmpty() {
    // Text outside the quotes would shift into the next entry and show up here.
    const auto entries = ParseMessageFile(readData(kMessageFileName));
    // Every entry not listed in kUsedMessages must be empty.
    for (int n = 0; n < kMessageFileEntries; ++n)
        if (std::find(std::begin(kUsedMessages), std::end(kUsedMessages), n) == std::end(kUsedMessages))
            QVERIFY2(entries[static_cast<std::size_t>(n)].isEmpty(), qPrintable(QString::number(n)));
}

void TestDataFiles::templates_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("adjustment");
    QTest::newRow("setting report") << "SetFormat0.TXT" << false;
    QTest::newRow("adjustment report") << "AdjFormat.TXT" << true;
}

void TestDataFiles::templates() {
    QFETCH(QString, file);
    QFETCH(bool, adjustment);
    const QByteArray bytes = readData(file);
    QVERIFY(!bytes.isEmpty());
    // Templates are plain ASCII with CR LF line ends: every newline follows a carriage return, and
    // the file ends with one.
    for (char c : bytes) QVERIFY(static_cast<unsigned char>(c) < 128);
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

    QSet<QString> named;
    QStringList unknown;
    // Splitting on newline leaves a carriage return at the end of each line, outside any
    // placeholder.
    for (const QByteArray& line : bytes.split('\n'))
        for (const QString& code : placeholders(QString::fromLatin1(line))) {
            named.insert(code);
            // The report fills DATE and TIME itself; every other placeholder must be a parameter
            // code.
            if (code != "DATE" && code != "TIME" && !param(code)) unknown << code;
        }
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(' ')));
    // Both templates carry the date and the time.
    QVERIFY(named.contains("DATE"));
    QVERIFY(named.contains("TIME"));
    // Every row of the pages the report covers is listed.
    QStringList missing;
    for (const auto& r : layout_.rows) {
        // The setting report must name every row except those on the adjustment page, and none of
        // those. The adjustment report must name every row.
        const bool covered = r.page != kAdjustPage || adjustment;
        if (covered != named.contains(r.code)) missing << r.code;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
}

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
