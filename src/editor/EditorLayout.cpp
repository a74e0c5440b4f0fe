/*
 * Builds, once, the fixed layout of the parameter editor window from constant row tables: every
 * parameter row with its code, caption, kind, tool tip, unit and list items, and every control of
 * the form's control arrays with its index, page, frame, colour and tab position. allRows expands
 * the tables into reading order. The Builder reserves pinned indexes, adds each row and its
 * controls, adds the controls that belong to no row, then assigns tab positions and builds the
 * per-array index; the last two steps read the finished control list, so they run last. The
 * EditorLayout methods then find rows by code, controls by array and index or by tag, and a row's
 * value control. TheEditorLayout keeps the single built instance, and a table that breaks the tab
 * or index rules makes the build throw std::logic_error.
 */
#include "editor/EditorLayout.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace wnk::editor {

namespace {

// One drop-down list. Splitting items on '|' gives the entries, and an entry's position is the
// value it stands for, so entries without a name must stay in the string to keep later values at
// their index.
struct ListSpec {
    const char* items; // item texts separated by '|'; the item index is the value
    const char* toolTip;
    // Items added to the list after the layout is built; only :COM uses it here. They are kept on
    // the row apart from the list's items and are not put into the Combo1 control by this builder.
    const char* appendedAtLoad = nullptr;
};

// One row of the table, as the layout draws it. The builder below gives every
// control its array index and tab position.
struct RowSpec {
    // Index into kPages, or kOutsidePages for the mask words.
    int page = 0;
    const char* code = nullptr;
    const char* caption = nullptr;
    RowKind kind = RowKind::LabelOnly;
    int maxLength = 0;
    const char* toolTip = nullptr;
    const char* unit = nullptr;
    const ListSpec* list = nullptr;
    const char* onCaption = nullptr;
    const char* offCaption = nullptr;
    // kNoFrame for rows directly on a page, else kCommFrame or kMaskFrame; it decides the colour,
    // the placement counter and the page the controls sit on.
    int frame = kNoFrame;
    // Only text fields and lists follow this flag; option buttons, time fields and the PILC field
    // always join the Enter order.
    bool reachedByEnter = true;
    int pinnedIndex = -1;    // fixed index in its control array
    int delayUnitIndex = -1; // LaDlyUnit index that shows its unit
    int channel = 0;         // a PID channel row: the number that stands for '#' in code and caption

    // Each modifier copies the row and changes one field, so the calls chain inside a constexpr
    // table entry, as in List(...).in(kCommFrame).pinned(8).
    constexpr RowSpec in(int frameIndex) const {
        RowSpec r = *this;
        r.frame = frameIndex;
        return r;
    }
    constexpr RowSpec offEnter() const {
        RowSpec r = *this;
        r.reachedByEnter = false;
        return r;
    }
    constexpr RowSpec pinned(int index) const {
        RowSpec r = *this;
        r.pinnedIndex = index;
        return r;
    }
    // Sets the unit "S" as well, so the row gets a unit label; that label goes into LaDlyUnit at
    // this index instead of the running Label1 numbering.
    constexpr RowSpec delayUnit(int index) const {
        RowSpec r = *this;
        r.delayUnitIndex = index;
        r.unit = "S";
        return r;
    }
    // The number that rowText puts in place of '#' in code and caption; 0 leaves the text as
    // written.
    constexpr RowSpec ofChannel(int number) const {
        RowSpec r = *this;
        r.channel = number;
        return r;
    }
};

// A row with only its code label and change mark: no value control and no array index.
constexpr RowSpec Label(int page, const char* code, const char* caption) {
    return RowSpec{page, code, caption, RowKind::LabelOnly};
}
// A unit, when given, is shown in a Label1 control beside the field.
constexpr RowSpec Num(int page, const char* code, const char* caption, int maxLength, const char* toolTip,
                      const char* unit = nullptr) {
    return RowSpec{page, code, caption, RowKind::Number, maxLength, toolTip, unit};
}
// Four hexadecimal digits; it draws its index from the same pool as Num, so its field lives in
// Text1.
constexpr RowSpec Hex(int page, const char* code, const char* caption) {
    return RowSpec{page, code, caption, RowKind::Hex, 4, "0000-FFFF"};
}
// The row borrows the list's tool tip and keeps a pointer to the list, so the ListSpec must
// outlive the table; the lists below are constexpr objects at namespace scope.
constexpr RowSpec List(int page, const char* code, const char* caption, const ListSpec& list) {
    return RowSpec{page, code, caption, RowKind::List, 0, list.toolTip, nullptr, &list};
}
// on becomes the OnButton caption and off the OffButton caption; the OnButton is the row's value
// control.
constexpr RowSpec Opt(int page, const char* code, const char* caption, const char* on, const char* off) {
    return RowSpec{page, code, caption, RowKind::Option, 0, nullptr, nullptr, nullptr, on, off};
}
// Hours and minutes, two digits each; this tool tip goes to the hours field and addRow adds the
// minutes tip.
constexpr RowSpec Time(int page, const char* code, const char* caption) {
    return RowSpec{page, code, caption, RowKind::Time, 2, "0 - 99 h"};
}
// Pinned to its index in the Pilc array; index 1 of that array is the serial number field that
// addFixedControls adds.
constexpr RowSpec Pilc(int page, const char* code, const char* caption, int index) {
    return RowSpec{page, code, caption, RowKind::Pilc, 22}.pinned(index);
}

constexpr ListSpec kList012{"0|1|2", "0 - 2"};
constexpr ListSpec kListCtrl{"Pid|FUZY|SELF|PID2", "Pid/FUZY/SELF/Pid2"};
// Entries such as " 9:" and " 14:" have no name but keep their slots, so " 12:N" stays at index 12
// and " 19:0-100mV" at index 19.
constexpr ListSpec kListInput{" 0:JPt100| 1:Pt100| 2:J| 3:K| 4:R| 5:B| 6:S| 7:T| 8:E| 9:| 10:| 11:| 12:N| "
                              "13:PL-II| 14:| 15:0-5V/0-20mA| 16:1-5V/4-20mA| 17:0-10V| 18:2-10V| 19:0-100mV",
                              "0 - 19"};
constexpr ListSpec kListPattern{"0:Ptn0|1:Ptn1|2:Ptn2|3:Ptn3|4:Ptn4|5:Ptn5|6:Ptn6|di: di", "Ptn0 - Ptn6, di"};
constexpr ListSpec kListPatternMax{"0:Ptn0|1:Ptn1|2:Ptn2|3:Ptn3|4:Ptn4|5:Ptn5|6:Ptn6|7:di",
                                   "Ptn0 - Ptn6, di"};
constexpr ListSpec kListTimeout{"0:15 s|1:30 s|2:60 s|3:5 m|4:10 m|5:non", "0 - 5"};
constexpr ListSpec kListRampUnit{"0:hoUr|1:Min", "0 - 1"};
constexpr ListSpec kListStartMode{"AUTo|MAn|rEM|STbY", "0 - 1"};
// Six entries here and three appended at load, so the list ends with nine entries.
constexpr ListSpec kListCom{"96od|96Ev|96no|19od|19Ev|19no", "0 - 5", "0:Odd|1:Even|2:NO"};
constexpr ListSpec kListCom1{"0:96od|1:96Ev|2:96no|3:19od|4:19ev|5:19no|6:38od|7:38Ev|8:38no", "0 - 8"};
constexpr ListSpec kListOutRange{"0:0-5V|1:1-5V|2:0-10V|3:2-10V|4:0-20mA|5:4-20mA",
                                 "4-20/0-20/2-10/0-10/1-5/0-5"};
constexpr ListSpec kListAction{"0:rv--|1:no--|2:rvno|3:norv|4:rvrv|5:nono", "0 - 5"};
constexpr ListSpec kListFeedbackError{"non|CLS|oPn|hLd", "non/CLS/oPn/hLd"};
constexpr ListSpec kListAoType{"PV|SV|MV|DV|PFb", "PFb/dv/nv/Sv/Pv"};
constexpr ListSpec kListBits{
    "0000|0001|0010|0011|0100|0101|0110|0111|1000|1001|1010|1011|1100|1101|1110|1111", "0000 - 1111"};
constexpr ListSpec kListSvNo{"0:Sv0|1:Sv1|2:Sv2|3:Sv3|4:Sv4|5:Sv5|6:Sv6|7:Sv7|8:di", "0 - 8"};
constexpr ListSpec kListPidNo{"0:pid0|1:pid1|2:pid2|3:pid3|4:pid4|5:pid5|6:pid6|7:pid7|8:di", "0 - 8"};
constexpr ListSpec kListProcess{"SRV1|SRV2|PFB", "Srv1/Srv2/PFb"};
constexpr ListSpec kListContinue{"rES|Con|ini", "0 - 8"};

// Every row in reading order: pages 0 to 13, then the "Parameter mask" frame.
// The rows up to the PID channels of page 3.
constexpr RowSpec kRowsBeforePid[] = {
    // Page 0
    Num(0, "FNSV", "FnSv", 6, "SvL - Svh"),
    Label(0, "FNMV", "FnMv"),
    Label(0, "FALT", "FALT"),
    Label(0, ":MV1", "Mv1"),
    Label(0, ":MV2", "Mv2"),
    Label(0, ":PFB", "PFb"),
    Label(0, ":RSV", "rSv"),
    Num(0, "PASS", "PASS", 4, "0 - 9999").offEnter(),
    // Page 1
    Label(1, ":MAN", "MAn"),
    Opt(1, "STBY", "STby", "ON", "OFF"),
    Opt(1, ":REM", "rEM", "rEM", "LoCL"),
    Label(1, ":PRG", "PrG"),
    Label(1, "::AT", "AT"),
    Label(1, "LACH", "LACh"),
    List(1, ":SVN", "Svn", kListSvNo),
    List(1, "PLN1", "PLn1", kListPidNo),
    Num(1, ":AL1", "AL1", 6, "-1999 - 9999"),
    Label(1, "AL1L", "AL1L"),
    Num(1, "AL1H", "AL1h", 6, "-1999 - 9999"),
    Num(1, ":AL2", "AL2", 6, "-1999 - 9999"),
    Label(1, "AL2L", "AL2L"),
    Num(1, "AL2H", "AL2h", 6, "-1999 - 9999"),
    Num(1, ":AL3", "AL3", 6, "-1999 - 9999"),
    Label(1, "AL3L", "AL3L"),
    Num(1, "AL3H", "AL3h", 6, "-1999 - 9999"),
    Num(1, ":AL4", "AL4", 6, "-1999 - 9999"),
    Label(1, "AL4L", "AL4L"),
    Num(1, "AL4H", "AL4h", 6, "-1999 - 9999"),
    Num(1, ":AL5", "AL5", 6, "-1999 - 9999"),
    Label(1, "AL5L", "AL5L"),
    Num(1, "AL5H", "AL5h", 6, "-1999 - 9999"),
    List(1, ":LOC", "LoC", kList012),
    // Page 2
    Label(2, ":SV0", "Sv0"),
    Num(2, ":::P", "P", 5, "0.0 - 999.9%", "%"),
    Num(2, ":::I", "I", 4, "0 - 3600 S", "S"),
    Num(2, ":::D", "d", 4, "0 - 3600 S", "S"),
    Num(2, ":HYS", "hyS", 6, "0 - 50%FS"),
    Num(2, ":COL", "CoL", 5, "0.1 - 100.0"),
    Num(2, "::DB", "db", 6, "-50 - 50%FS"),
    Num(2, ":BAL", "bAL", 6, "-100.0 - 100.0%"),
    Num(2, "::AR", "Ar", 5, "0.0 - 100.0%"),
    List(2, ":REV", "rEv", kListAction),
    Num(2, ":SVL", "SvL", 6, "PvB - PvF"),
    Num(2, ":SVH", "Svh", 6, "PvB - PvF"),
    Num(2, ":TC1", "TC1", 3, "1 - 120 S", "S"),
    Num(2, ":TC2", "TC2", 3, "1 - 120 S", "S"),
    Num(2, "PLC1", "PLC1", 5, "-5.0 - 105.0%"),
    Num(2, "PHC1", "PhC1", 5, "-5.0 - 105.0%"),
    Num(2, "PLC2", "PLC2", 5, "-5.0 - 105.0%"),
    Num(2, "PHC2", "PhC2", 5, "-5.0 - 105.0%"),
    Num(2, "PCUT", "PCUT", 5, "0.0 - 100.0%"),
    Num(2, "EMV1", "EMv1", 5, "-5.0 - 105.0%"),
    Num(2, "EMV2", "EMv2", 5, "-5.0 - 105.0%"),
    Opt(2, ":PMV", "PMv", "ON", "OFF"),
    Num(2, "PMV1", "PMv1", 5, "-5.0 - 105.0%"),
    Num(2, "PMV2", "PMv2", 5, "-5.0 - 105.0%"),
};

// Page 3 opens with the eight PID channels, ten rows each, from this template:
// '#' in code and caption is the channel number.
constexpr int kPidChannels = 8;
// Ten rows per channel against ten lines per column on page 3, so each channel fills exactly one
// column: channel 1 in column 0, channel 8 in column 7, and SVMX and PL1M open column 8.
constexpr RowSpec kPidChannelRows[] = {
    // The channel's set value, then its control terms; its action list last.
    Num(3, ":SV#", "Sv#", 6, "SvL - Svh"),      Num(3, "::P#", "P#", 5, "0.0 - 999.9%", "%"),
    Num(3, "::I#", "I#", 4, "0 - 3600 S", "S"), Num(3, "::D#", "d#", 4, "0 - 3600 S", "S"),
    Num(3, "HYS#", "hyS#", 6, "0 - 50%FS"),     Num(3, "COL#", "CoL#", 5, "0.1 - 100.0"),
    Num(3, ":DB#", "db#", 6, "-50 - 50%FS"),    Num(3, "BAL#", "bAL#", 6, "-100.0 - 100.0%"),
    Num(3, ":AR#", "Ar#", 5, "0.0 - 100.0%"),   List(3, "REV#", "rEv#", kListAction),
};

// The rows after the PID channels.
constexpr RowSpec kRowsAfterPid[] = {
    // Page 3, after the channels
    List(3, "SVMX", "SvMX", kListSvNo),
    List(3, "PL1M", "PL1M", kListPidNo),
    // Page 4
    List(4, ":PTN", "PTn", kListPattern),
    Opt(4, "TIMU", "TIMU", "mm.ss", "hh.mm"),
    Num(4, "SV=1", "Sv=1", 6, "SvL - Svh"),
    Time(4, "TM1R", "TM1r"),
    Time(4, "TM1S", "TM1S"),
    Num(4, "SV=2", "Sv=2", 6, "SvL - Svh"),
    Time(4, "TM2R", "TM2r"),
    Time(4, "TM2S", "TM2S"),
    Num(4, "SV=3", "Sv=3", 6, "SvL - Svh"),
    Time(4, "TM3R", "TM3r"),
    Time(4, "TM3S", "TM3S"),
    Num(4, "SV=4", "Sv=4", 6, "SvL - Svh"),
    Time(4, "TM4R", "TM4r"),
    Time(4, "TM4S", "TM4S"),
    Num(4, "SV=5", "Sv=5", 6, "SvL - Svh"),
    Time(4, "TM5R", "TM5r"),
    Time(4, "TM5S", "TM5S"),
    Num(4, "SV=6", "Sv=6", 6, "SvL - Svh"),
    Time(4, "TM6R", "TM6r"),
    Time(4, "TM6S", "TM6S"),
    Num(4, "SV=7", "Sv=7", 6, "SvL - Svh"),
    Time(4, "TM7R", "TM7r"),
    Time(4, "TM7S", "TM7S"),
    Num(4, "SV=8", "Sv=8", 6, "SvL - Svh"),
    Time(4, "TM8R", "TM8r"),
    Time(4, "TM8S", "TM8S"),
    Num(4, "SV=9", "Sv=9", 6, "SvL - Svh"),
    Time(4, "TM9R", "TM9r"),
    Time(4, "TM9S", "TM9S"),
    Num(4, "SV10", "Sv10", 6, "SvL - Svh"),
    Time(4, "T10R", "T10r"),
    Time(4, "T10S", "T10S"),
    Num(4, "SV11", "Sv11", 6, "SvL - Svh"),
    Time(4, "T11R", "T11r"),
    Time(4, "T11S", "T11S"),
    Num(4, "SV12", "Sv12", 6, "SvL - Svh"),
    Time(4, "T12R", "T12r"),
    Time(4, "T12S", "T12S"),
    Num(4, "SV13", "Sv13", 6, "SvL - Svh"),
    Time(4, "T13R", "T13r"),
    Time(4, "T13S", "T13S"),
    Num(4, "SV14", "Sv14", 6, "SvL - Svh"),
    Time(4, "T14R", "T14r"),
    Time(4, "T14S", "T14S"),
    Num(4, "SV15", "Sv15", 6, "SvL - Svh"),
    Time(4, "T15R", "T15r"),
    Time(4, "T15S", "T15S"),
    Num(4, "SV16", "Sv16", 6, "SvL - Svh"),
    Time(4, "T16R", "T16r"),
    Time(4, "T16S", "T16S"),
    Num(4, ":MOD", "Mod", 2, "0 - 3"),
    Opt(4, "GSOK", "GSoK", "ON", "OFF"),
    Num(4, "GS=L", "GS=L", 6, "-50 - 0%FS"),
    Num(4, "GS=H", "GS=h", 6, "0 - 50%FS"),
    Opt(4, "PVST", "PvST", "ON", "OFF"),
    Opt(4, "CONT", "ConT", "Con", "rES"),
    List(4, "PTNM", "PTnM", kListPatternMax),
    List(4, "PMIN", "PMIn", kListPatternMax),
    // Page 5
    Label(5, "STAT", "STAT"),
    Label(5, "MV12", "Mv12"),
    Label(5, "MV22", "Mv22"),
    Label(5, "PFB1", "PFb1"),
    Label(5, "RSV1", "rSv1"),
    Label(5, ":CT1", "CT1"),
    Label(5, ":CT2", "CT2"),
    Label(5, ":LC1", "LC1"),
    Label(5, ":LC2", "LC2"),
    Label(5, ":TM1", "TM1"),
    Label(5, ":TM2", "TM2"),
    Label(5, ":TM3", "TM3"),
    Label(5, ":TM4", "TM4"),
    Label(5, ":TM5", "TM5"),
    Label(5, "FAL1", "FAL1"),
    Label(5, "PLNO", "PLno"),
    Label(5, "PTNO", "PTno"),
    // Page 6
    List(6, ":PVT", "PvT", kListInput),
    Num(6, ":PVB", "Pvb", 6, "-199.9 - 999.9"),
    Num(6, ":PVF", "PvF", 6, "-199.9 - 999.9"),
    List(6, ":PVD", "Pvd", kList012),
    Opt(6, ":PVU", "PvU", "F", "C"),
    Num(6, ":CUT", "CUT", 5, "0.0 - 100.0%"),
    Num(6, "PVOF", "PvoF", 6, "-10 - 10%FS"),
    Num(6, "SVOF", "SvoF", 6, "-50 - 50%FS"),
    Num(6, "::TF", "TF", 5, "0.0 - 999.9 S"),
    Num(6, "ADJ0", "AdJ0", 6, "-10 - 10%FS"),
    Num(6, "ADJS", "AdJS", 6, "-10 - 10%FS"),
    Opt(6, ":RCJ", "rCJ", "ON", "OFF"),
    Num(6, "REM0", "rEM0", 6, "-1999 - 9999"),
    Num(6, "REMS", "rEMS", 6, "-1999 - 9999"),
    Opt(6, "REMR", "rEMr", "1-5V", "0-5V"),
    Num(6, ":RTF", "rTF", 5, "0.0 - 999.9 S"),
    List(6, ":C1R", "C1r", kListOutRange),
    List(6, ":C2R", "C2r", kListOutRange),
    Num(6, "FLO1", "FLo1", 5, "-5.0 - 105.0%"),
    Num(6, "FLO2", "FLo2", 5, "-5.0 - 105.0%"),
    Num(6, "SFO1", "SFo1", 5, "0.0 - 100.0%"),
    Num(6, "SFO2", "SFo2", 5, "0.0 - 100.0%"),
    Time(6, "SFTM", "SFTM"),
    Num(6, "SBO1", "Sbo1", 5, "-5.0 - 105.0%"),
    Num(6, "SBO2", "Sbo2", 5, "-5.0 - 105.0%"),
    Num(6, "SBMD", "SbMd", 2, "0 - 3"),
    List(6, ":AOT", "AoT", kListAoType),
    Num(6, ":AOL", "AoL", 6, "PvB - PvF"),
    Num(6, ":AOH", "Aoh", 6, "PvB - PvF"),
    // Page 7
    Num(7, "UKEY", "UKEy", 2, "0 - 9").offEnter(),
    Num(7, ":DI1", "dI1", 2, "0 - 20"),
    Num(7, ":DI2", "dI2", 2, "0 - 20"),
    Num(7, ":DI3", "dI3", 2, "0 - 20"),
    Num(7, ":DI4", "dI4", 2, "0 - 20"),
    Num(7, ":DI5", "dI5", 2, "0 - 20"),
    Num(7, "DO1T", "do1T", 2, "0 - 31"),
    List(7, "DOP1", "doP1", kListBits),
    Num(7, "DO2T", "do2T", 2, "0 - 31"),
    List(7, "DOP2", "doP2", kListBits),
    Num(7, "DO3T", "do3T", 2, "0 - 31"),
    List(7, "DOP3", "doP3", kListBits),
    Num(7, "DO4T", "do4T", 2, "0 - 31"),
    List(7, "DOP4", "doP4", kListBits),
    Num(7, "DO5T", "do5T", 2, "0 - 31"),
    List(7, "DOP5", "doP5", kListBits),
    Opt(7, ":RMP", "rMP", "ON", "OFF"),
    Num(7, "RMPL", "rMPL", 6, "0 - 9999"),
    Num(7, "RMPH", "rMPh", 6, "0 - 9999"),
    List(7, "RMPU", "rMPU", kListRampUnit),
    Opt(7, ":SVT", "SvT", "TrG", "rMP"),
    List(7, "CTRL", "CTrL", kListCtrl),
    List(7, "PRCS", "PrCS", kListProcess),
    Opt(7, "ONOF", "onoF", "ON", "OFF"),
    Num(7, "SLFB", "SLFb", 2, "0 - 2"),
    List(7, "STMD", "STMd", kListStartMode),
    // Page 8
    Num(8, "A1HY", "A1hy", 6, "0 - 50%FS"),
    Num(8, "DLY1", "dLy1", 4, "0 - 9999s").delayUnit(0),
    Opt(8, "DL1U", "dL1U", "Min", "Sec"),
    Num(8, "A2HY", "A2hy", 6, "0 - 50%FS"),
    Num(8, "DLY2", "dLy2", 4, "0 - 9999s").delayUnit(1),
    Opt(8, "DL2U", "dL2U", "Min", "Sec"),
    Num(8, "A3HY", "A3hy", 6, "0 - 50%FS"),
    Num(8, "DLY3", "dLy3", 4, "0 - 9999s").delayUnit(2),
    Opt(8, "DL3U", "dL3U", "Min", "Sec"),
    Num(8, "A4HY", "A4hy", 6, "0 - 50%FS"),
    Num(8, "DLY4", "dLy4", 4, "0 - 9999s").delayUnit(3),
    Opt(8, "DL4U", "dL4U", "Min", "Sec"),
    Num(8, "A5HY", "A5hy", 6, "0 - 50%FS"),
    Num(8, "DLY5", "dLy5", 4, "0 - 9999s").delayUnit(4),
    Opt(8, "DL5U", "dL5U", "Min", "Sec"),
    Num(8, ":HB1", "hb1", 5, "0.0 - 100.0 A"),
    Num(8, "HB1H", "hb1h", 5, "0.0 - 100.0 A"),
    Num(8, ":HS1", "hS1", 5, "0.0 - 100.0 A"),
    Num(8, "HS1H", "hS1h", 5, "0.0 - 100.0 A"),
    Num(8, ":HB2", "hb2", 5, "0.0 - 100.0 A"),
    Num(8, "HB2H", "hb2h", 5, "0.0 - 100.0 A"),
    Num(8, ":HS2", "hS2", 5, "0.0 - 100.0 A"),
    Num(8, "HS2H", "hS2h", 5, "0.0 - 100.0 A"),
    Num(8, "LBTM", "LbTM", 4, "0 - 9999 S", "S"),
    Num(8, "LBAB", "LbAb", 6, "0 - 50%FS"),
    // Page 9
    Num(9, "STNO", "STno", 3, "1 - 255").in(kCommFrame),
    // The form's load step appends three items to Combo1(8), so :COM keeps that index.
    List(9, ":COM", "CoM", kListCom).in(kCommFrame).pinned(8),
    Opt(9, "PCOL", "PCoL", "MODBUS", "ASCII").in(kCommFrame),
    Opt(9, ":SCC", "SCC", "rW", "r").in(kCommFrame),
    // Page 10
    Num(10, "PGAP", "PGAP", 5, "0.0 - 100.0%", "%").offEnter(),
    Num(10, "TRVL", "TrvL", 3, "5 - 300 S", "S").offEnter(),
    List(10, "FBER", "FbEr", kListFeedbackError).offEnter(),
    Label(10, ":CAL", "CAL"),
    // Page 11
    Num(11, "PAS1", "PAS1", 4, "0 - 9999").offEnter(),
    Num(11, "PAS2", "PAS2", 4, "0 - 9999").offEnter(),
    Num(11, "PAS3", "PAS3", 4, "0 - 9999").offEnter(),
    // Page 12
    List(12, "TOUT", "ToUT", kListTimeout),
    Opt(12, "R=FK", "r=FK", "ON", "OFF"),
    Opt(12, "SOFK", "SoFK", "ON", "OFF"),
    Hex(12, "ALMF", "ALMF").offEnter(),
    Opt(12, "BCON", "bCon", "ON", "OFF"),
    Num(12, "PTNT", "PTnT", 4, "0 - 9999").offEnter(),
    Pilc(12, "PL01", "PL01", 0),
    Label(12, "PL02", "PL02"),
    Label(12, "PL03", "PL03"),
    Label(12, "PL04", "PL04"),
    Label(12, "PL05", "PL05"),
    Label(12, "PL06", "PL06"),
    Label(12, "PL07", "PL07"),
    Label(12, "PL08", "PL08"),
    Label(12, "PL09", "PL09"),
    Label(12, "PL10", "PL10"),
    Label(12, "PL11", "PL11"),
    Label(12, "PL12", "PL12"),
    Label(12, "PL13", "PL13"),
    Num(12, "L=C1", "L=C1", 2, "0 - 1"),
    Num(12, "L=C2", "L=C2", 2, "0 - 1"),
    Num(12, "LDO1", "Ldo1", 2, "0 - 1"),
    Num(12, "LDO2", "Ldo2", 2, "0 - 1"),
    Num(12, "LDO3", "Ldo3", 2, "0 - 1"),
    Num(12, "L=SV", "L=Sv", 2, "0 - 1"),
    Num(12, "L=MV", "L=Mv", 2, "0 - 1"),
    Num(12, "LMAN", "LMAn", 2, "0 - 1"),
    Num(12, "LSTB", "LSTb", 2, "0 - 1"),
    Num(12, "LREM", "LrEM", 2, "0 - 1"),
    Num(12, "L=AT", "L=AT", 2, "0 - 1"),
    Label(12, ":RST", "rST"),
    // CONT once more, as a list; the Con/rES pair on page 4 carries the same tag.
    List(12, "CONT", "ConT", kListContinue),
    // Page 13
    List(13, "COM1", "CoM1", kListCom1).offEnter(),
    Label(13, "CF01", "CF01"),
    Label(13, "CF02", "CF02"),
    Label(13, "CF03", "CF03"),
    Label(13, "CF04", "CF04"),
    Label(13, "CF05", "CF05"),
    Label(13, "CF06", "CF06"),
    Label(13, "CF07", "CF07"),
    Label(13, "CF08", "CF08"),
    Label(13, "CF09", "CF09"),
    Label(13, "CF10", "CF10"),
    Label(13, "CF11", "CF11"),
    Label(13, "CF12", "CF12"),
    Label(13, "CF13", "CF13"),
    Label(13, "CF14", "CF14"),
    Label(13, "CF15", "CF15"),
    Label(13, "MEMO", "MEMo"),
    Label(13, "STAG", "STAG"),
    Label(13, "GAIN", "GAIn"),
    Label(13, "CMDI", "CMdI"),
    Label(13, "SVCH", "SvCh"),
    Label(13, "ST=H", "ST=h"),
    Label(13, "STOF", "SToF"),
    Label(13, "DDDD", "dddd"),
    Label(13, "AAAA", "AAAA"),
    Label(13, "OU=T", "oU=T"),
    Label(13, "TC=0", "TC=0"),
    Label(13, "TC=S", "TC=S"),
    Label(13, "PT=0", "PT=0"),
    Label(13, "PT=S", "PT=S"),
    Label(13, "VI=0", "vI=0"),
    Label(13, "VI=S", "vI=S"),
    Label(13, "HB=0", "hb=0"),
    Label(13, "HB=S", "hb=S"),
    Label(13, "AMP0", "AMP0"),
    Label(13, "AMPS", "AMPS"),
    Label(13, "AI=0", "AI=0"),
    Label(13, "AI=S", "AI=S"),
    Label(13, "P4=0", "P4=0"),
    Label(13, "P4=S", "P4=S"),
    Label(13, "P5=0", "P5=0"),
    Label(13, "P5=S", "P5=S"),
    Label(13, "AP20", "AP20"),
    Label(13, "AP2S", "AP2S"),
    Label(13, "CR10", "Cr10"),
    Label(13, "CR1S", "Cr1S"),
    Label(13, "CR20", "Cr20"),
    Label(13, "CR2S", "Cr2S"),
    Label(13, ":KEY", "KEy"),
    Label(13, "PILC", "PILC"),
    Label(13, "SPC1", "SPC1"),
    Label(13, "SPC2", "SPC2"),
    Label(13, "SPC3", "SPC3"),
    Label(13, "SPC4", "SPC4"),
    Label(13, ":INT", "InT"),
    Label(13, "RJST", "rJST"),
    Label(13, "RJSF", "rJSF"),
    Label(13, "RJTY", "rJTy"),
    // Mask frame: the words DISP_1 to DISP_30 (DP01 to DP30)
    Hex(kOutsidePages, "DP01", "dP01").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP02", "dP02").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP03", "dP03").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP04", "dP04").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP05", "dP05").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP06", "dP06").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP07", "dP07").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP08", "dP08").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP09", "dP09").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP10", "dP10").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP11", "dP11").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP12", "dP12").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP13", "dP13").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP14", "dP14").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP15", "dP15").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP16", "dP16").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP17", "dP17").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP18", "dP18").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP19", "dP19").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP20", "dP20").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP21", "dP21").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP22", "dP22").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP23", "dP23").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP24", "dP24").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP25", "dP25").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP26", "dP26").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP27", "dP27").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP28", "dP28").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP29", "dP29").in(kMaskFrame).offEnter(),
    Hex(kOutsidePages, "DP30", "dP30").in(kMaskFrame).offEnter(),
};

// Caption of a tab and how many rows fit in one column on it; place starts a new column after that
// many.
struct PageSpec {
    const char* caption;
    int linesPerColumn;
};

// One entry per page in page order; a row's page number indexes this array. Page 9 takes 4 lines
// per column, so its four communication rows fit in one column.
constexpr PageSpec kPages[kPageCount] = {
    {"Trend Display", 12}, {"oPE Ch 1", 12},  {"PId Ch 2", 12},  {"PLT Ch 3", 10},  {"PrG Ch 4", 12},
    {"Mon Ch 5", 12},      {"SET Ch 6", 12},  {"SyS Ch 7", 12},  {"ALM Ch 8", 12},  {"CoM Ch 9", 4},
    {"PFb Ch 10", 12},     {"PAS Ch 11", 12}, {"CFG Ch 13", 12}, {"AdJ Ch 14", 12},
};
// The 30 mask words fill two columns of 15: DP01 to DP15 in column 0, DP16 to DP30 in column 1.
constexpr int kMaskFrameLines = 15;
// The last tab position; the controls outside the Enter order are numbered so that the last one
// lands here.
constexpr int kHighestTabPosition = 974;

// Serial number field below the tab strip: a value control without a row.
constexpr const char* kSerialNoCode = "SNO.";

// A null pointer (a row without a list, a list with nothing appended) gives an empty list, not a
// list holding one empty entry.
QStringList splitItems(const char* items) {
    return items ? QString::fromLatin1(items).split(QLatin1Char('|')) : QStringList();
}

// Null gives a null QString, which isEmpty() reports as empty; addRowControls tells rows without a
// unit apart by that.
QString text(const char* s) {
    return s ? QString::fromLatin1(s) : QString();
}

// The text of a row's code or caption, its channel number in place of '#'.
QString rowText(const char* s, int channel) {
    QString t = text(s);
    // Only channel rows have a channel above 0, so a '#' in any other row would stay as written.
    if (channel > 0) t.replace(QLatin1Char('#'), QString::number(channel));
    return t;
}

// Reading order: the rows before the PID channels, then channels 1 to 8 with the ten template rows
// each, then the rest. Row numbers, array indexes and placement all follow this order, so
// inserting a row shifts the indexes of every later row of its kind.
std::vector<RowSpec> allRows() {
    std::vector<RowSpec> rows(std::begin(kRowsBeforePid), std::end(kRowsBeforePid));
    for (int channel = 1; channel <= kPidChannels; ++channel)
        for (const RowSpec& spec : kPidChannelRows) rows.push_back(spec.ofChannel(channel));
    rows.insert(rows.end(), std::begin(kRowsAfterPid), std::end(kRowsAfterPid));
    return rows;
}

// Hands out array indexes in layout order, keeping pinned ones for their rows.
class IndexPool {
public:
    // Keeps an index away from take(); the pinned row itself gets the index straight from its
    // RowSpec.
    void reserve(int index) { reserved_.push_back(index); }
    // Skips every reserved index: with 8 reserved and next_ at 8, take() returns 9 and leaves
    // next_ at 10.
    int take() {
        while (std::find(reserved_.begin(), reserved_.end(), next_) != reserved_.end()) ++next_;
        return next_++;
    }

private:
    int next_ = 0;
    std::vector<int> reserved_;
};

// Single use: build() moves the layout out, so each Builder yields one layout.
class Builder {
public:
    EditorLayout build() {
        // The third PageLayout field is true for kAdjustPage alone.
        for (int p = 0; p < kPageCount; ++p)
            layout_.pages.push_back(
                PageLayout{p, text(kPages[p].caption), p == kAdjustPage, kPages[p].linesPerColumn});
        const std::vector<RowSpec> rows = allRows();
        // All pinned indexes are reserved before any row is added, because a pinned row can come
        // after unpinned rows of its kind. :COM owns Combo1 index 8 on page 9, while :SVN, PLN1,
        // :LOC, :REV and REV1 to REV4 take 0 to 7 and REV5 skips to 9; without the reservation
        // REV5 would take 8 and indexArrays would throw.
        for (const RowSpec& spec : rows)
            if (spec.pinnedIndex >= 0) pool(spec.kind).reserve(spec.pinnedIndex);
        for (const RowSpec& spec : rows) addRow(spec);
        // The controls without a row come after the row controls so that those keep table order;
        // tab positions need them present, and indexing runs over the finished list.
        addFixedControls();
        assignTabPositions();
        indexArrays();
        return std::move(layout_);
    }

private:
    // Decimal and hexadecimal fields share the Text1 array.
    IndexPool& pool(RowKind kind) {
        // Hex rows draw from the Number pool, so Text1 indexes run on across decimal and
        // hexadecimal rows: the mask words DP01 to DP30 continue after the last decimal field.
        return pools_[static_cast<std::size_t>(kind == RowKind::Hex ? RowKind::Number : kind)];
    }

    // Appends to layout_.controls and returns a reference into that vector; the next add may
    // reallocate it, so callers set the control's fields before adding another one.
    ControlLayout& add(ControlArray array, int index, int row, const QString& tag, int page, int frame) {
        ControlLayout c;
        c.array = array;
        c.index = index;
        c.row = row;
        c.tag = tag;
        c.page = page;
        c.frame = frame;
        layout_.controls.push_back(c);
        return layout_.controls.back();
    }

    void place(RowLayout& r) {
        const bool masked = r.frame == kMaskFrame;
        // Mask rows carry kOutsidePages as their page, so they must take the mask counter; kPages
        // is read only for page rows.
        const int lines = masked ? kMaskFrameLines : kPages[r.page].linesPerColumn;
        int& n = masked ? maskRows_ : pageRows_[static_cast<std::size_t>(r.page)];
        r.column = n / lines;
        r.line = n % lines;
        ++n;
    }

    void addRow(const RowSpec& spec) {
        RowLayout r;
        // The row number is the row's position in layout_.rows, and it is also the index of its
        // Block1Para label and ChangMark.
        r.row = static_cast<int>(layout_.rows.size());
        r.page = spec.page;
        r.frame = spec.frame;
        r.code = rowText(spec.code, spec.channel);
        r.caption = rowText(spec.caption, spec.channel);
        r.kind = spec.kind;
        r.maxLength = spec.maxLength;
        r.toolTip = text(spec.toolTip);
        r.unit = text(spec.unit);
        r.onCaption = text(spec.onCaption);
        r.offCaption = text(spec.offCaption);
        r.reachedByEnter = spec.reachedByEnter;
        // The mask frame and the communication frame are yellow, every other row cyan.
        r.colour = spec.frame == kNoFrame ? ColourFamily::Cyan : ColourFamily::Yellow;
        if (spec.list) {
            r.items = splitItems(spec.list->items);
            // The appended items stay on the row for the load step; the Combo1 control gets only
            // the table items.
            r.itemsAppendedAtLoad = splitItems(spec.list->appendedAtLoad);
        }
        if (spec.kind == RowKind::Time) {
            r.toolTip2 = QStringLiteral("0 - 59 m");
        }
        // Label-only rows get no value index; every other row takes its pinned index or the next
        // free one of its pool, in reading order.
        if (spec.kind != RowKind::LabelOnly)
            r.valueIndex = spec.pinnedIndex >= 0 ? spec.pinnedIndex : pool(spec.kind).take();
        // place runs before push_back so that the stored copy carries its column and line.
        place(r);
        layout_.rows.push_back(r);
        // rows does not change while the controls are added, so the reference to its last element
        // stays valid.
        addRowControls(layout_.rows.back(), spec);
    }

    // Every row gets a code label and a hidden change mark, both at the row number. The value
    // controls depend on the kind and share the row's valueIndex, so an option row's Frame1,
    // OnButton and OffButton all sit at the same index.
    void addRowControls(const RowLayout& r, const RowSpec& spec) {
        // Mask rows put their controls outside the pages; communication rows stay on page 9.
        const int controlPage = r.frame == kMaskFrame ? kOutsidePages : r.page;
        // The label carries the row's code as its tag, so controlsWithTag and codes also see
        // label-only rows.
        ControlLayout& label = add(ControlArray::Block1Para, r.row, r.row, r.code, controlPage, r.frame);
        label.text = r.caption;
        label.background = LightColour(r.colour);
        // The mark has no tag, so tag lookups pass over it.
        ControlLayout& mark = add(ControlArray::ChangMark, r.row, r.row, QString(), controlPage, r.frame);
        mark.background = kChangeMarkColour;
        mark.visibleAtStart = false;

        // Value controls carry the code as tag and the valueIndex as index; each caller uses the
        // returned reference at once, before any further add.
        const auto field = [&](ControlArray array, int page, const QString& tip,
                               int maxLength) -> ControlLayout& {
            ControlLayout& c = add(array, r.valueIndex, r.row, r.code, page, r.frame);
            c.toolTip = tip;
            c.maxLength = maxLength;
            c.background = kAvailableFieldColour;
            return c;
        };
        switch (r.kind) {
        case RowKind::LabelOnly:
            break;
        case RowKind::Number:
        case RowKind::Hex:
            field(ControlArray::Text1, controlPage, r.toolTip, r.maxLength);
            // Only rows with a unit get a unit label. Delay rows put it at their fixed LaDlyUnit
            // index; the others number Label1 in reading order, so the first of them, P on page 2,
            // gets Label1(0).
            if (!r.unit.isEmpty()) {
                if (spec.delayUnitIndex >= 0)
                    add(ControlArray::LaDlyUnit, spec.delayUnitIndex, r.row, QString(), controlPage, r.frame)
                        .text = r.unit;
                else
                    add(ControlArray::Label1, label1_++, r.row, QString(), controlPage, r.frame).text =
                        r.unit;
            }
            break;
        case RowKind::List:
            field(ControlArray::Combo1, controlPage, r.toolTip, 0).items = r.items;
            break;
        case RowKind::Option: {
            // Frame1 holds the pair and has no tag; the value belongs to the two buttons.
            add(ControlArray::Frame1, r.valueIndex, r.row, QString(), controlPage, r.frame);
            field(ControlArray::OnButton, controlPage, QString(), 0).text = r.onCaption;
            field(ControlArray::OffButton, controlPage, QString(), 0).text = r.offCaption;
            break;
        }
        // Both fields take two digits; the hours tip comes from the row spec, the minutes tip "0 -
        // 59 m" from addRow.
        case RowKind::Time:
            field(ControlArray::TimeH, controlPage, r.toolTip, r.maxLength);
            field(ControlArray::TimeM, controlPage, r.toolTip2, r.maxLength);
            add(ControlArray::LaRampUnitH, r.valueIndex, r.row, QString(), controlPage, r.frame).text =
                QStringLiteral("h");
            add(ControlArray::LaRampUnitL, r.valueIndex, r.row, QString(), controlPage, r.frame).text =
                QStringLiteral("m");
            break;
        case RowKind::Pilc:
            // Its value field lies below the tab strip, whatever page carries the code label.
            field(ControlArray::Pilc, kOutsidePages, QString(), r.maxLength);
            break;
        }
    }

    // Controls that belong to no row, so their row is -1 and assignTabPositions places them by
    // name rather than in its row loop. Pilc index 1 is the serial number field next to the PILC
    // field at index 0; its tag "SNO." puts it into codes() and controlsWithTag.
    void addFixedControls() {
        add(ControlArray::SSTab1, 0, -1, QString(), kOutsidePages, kNoFrame);
        // Each frame sits at the index of its frame constant, so Frame2 is looked up with
        // kCommFrame and kMaskFrame.
        add(ControlArray::Frame2, kCommFrame, -1, QString(), 9, kNoFrame).text =
            QStringLiteral("Communication");
        add(ControlArray::Frame2, kMaskFrame, -1, QString(), kOutsidePages, kNoFrame).text =
            QStringLiteral("Parameter mask");
        ControlLayout& serial = add(ControlArray::Pilc, 1, -1, text(kSerialNoCode), kOutsidePages, kNoFrame);
        serial.maxLength = 10;
        serial.background = kAvailableFieldColour;
        add(ControlArray::PilcT, 0, -1, QString(), kOutsidePages, kNoFrame).text = QStringLiteral("PILC");
        add(ControlArray::PilcT, 1, -1, QString(), kOutsidePages, kNoFrame).text =
            QStringLiteral("Serial No.");
    }

    // Linear search, nullptr when no control has that array and index; assignTabPositions calls it
    // only for controls that addFixedControls adds.
    ControlLayout* find(ControlArray array, int index) {
        for (auto& c : layout_.controls)
            if (c.array == array && c.index == index) return &c;
        return nullptr;
    }

    // Enter navigation walks the positions below 400: the value controls that a
    // user fills in day to day, in reading order, with the tab strip and the
    // frames that hold them. Everything else follows from 400 on, ending at
    // 974 with the last mask word.
    void assignTabPositions() {
        // enter gets positions from 0 upward; rest is packed against the top so that its last
        // entry lands on kHighestTabPosition. The tab strip opens the Enter order; the mask frame
        // and the two PILCT captions head the rest.
        std::vector<ControlLayout*> enter, rest;
        enter.push_back(find(ControlArray::SSTab1, 0));
        rest.push_back(find(ControlArray::Frame2, kMaskFrame));
        rest.push_back(find(ControlArray::PilcT, 0));
        rest.push_back(find(ControlArray::PilcT, 1));
        // Row controls were added row by row, so table order is reading order.
        for (ControlLayout& c : layout_.controls) {
            // Passes over the fixed controls, which carry row -1.
            if (c.row < 0) continue;
            const RowLayout& r = layout_.rows[static_cast<std::size_t>(c.row)];
            // The communication frame joins the Enter order once, when the first control of its
            // first row comes up, so it comes before that row's field: STNO's label comes first in
            // the loop, the frame is pushed, the label goes to rest, and STNO's Text1 follows the
            // frame.
            if (c.frame == kCommFrame && std::find(enter.begin(), enter.end(), commFrame()) == enter.end())
                enter.push_back(commFrame());
            switch (c.array) {
            case ControlArray::ChangMark:
                break; // a shape takes no part in the keyboard order
            // Text fields and lists follow the row's reachedByEnter: PASS, UKEY, the mask words
            // and the other offEnter rows go to rest.
            case ControlArray::Text1:
            case ControlArray::Combo1:
                (r.reachedByEnter ? enter : rest).push_back(&c);
                break;
            // Option frames and buttons, time fields and the PILC field always join the Enter
            // order, whatever reachedByEnter says.
            case ControlArray::Frame1:
            case ControlArray::OnButton:
            case ControlArray::OffButton:
            case ControlArray::TimeH:
            case ControlArray::TimeM:
            case ControlArray::Pilc:
                enter.push_back(&c);
                break;
            // Code labels and unit labels are numbered after the Enter range.
            default:
                rest.push_back(&c);
                break;
            }
        }
        // The serial number field closes the Enter order.
        enter.push_back(find(ControlArray::Pilc, 1));
        // Mask words last, so that the last one closes the order.
        std::stable_partition(rest.begin(), rest.end(),
                              [](const ControlLayout* c) { return c->frame != kMaskFrame; });
        int position = 0;
        for (ControlLayout* c : enter) c->tabPosition = position++;
        // Positions from restStart to 974 go to rest, which leaves a gap after the Enter range:
        // with 575 rest controls restStart would be 400.
        const int restStart = kHighestTabPosition + 1 - static_cast<int>(rest.size());
        // The Enter range must end at or below kEnterTabLimit and the rest must start at or above
        // it, so no Enter control reaches the limit and no rest control falls under it; otherwise
        // the build throws.
        if (position > kEnterTabLimit || restStart < kEnterTabLimit)
            throw std::logic_error("editor layout: tab positions do not fit");
        position = restStart;
        for (ControlLayout* c : rest) c->tabPosition = position++;
    }

    ControlLayout* commFrame() { return find(ControlArray::Frame2, kCommFrame); }

    // Maps each pair of array and index to the control's position in controls. Gaps in an array
    // stay -1, so control() returns nullptr for them, and the same index twice in one array
    // throws.
    void indexArrays() {
        for (int i = 0; i < static_cast<int>(layout_.controls.size()); ++i) {
            const ControlLayout& c = layout_.controls[static_cast<std::size_t>(i)];
            auto& positions = layout_.byArray[static_cast<std::size_t>(c.array)];
            // Grows the table to cover the index; LaDlyUnit, for example, ends with five entries
            // for indexes 0 to 4.
            if (static_cast<int>(positions.size()) <= c.index)
                positions.resize(static_cast<std::size_t>(c.index) + 1, -1);
            if (positions[static_cast<std::size_t>(c.index)] != -1)
                throw std::logic_error("editor layout: control index used twice");
            positions[static_cast<std::size_t>(c.index)] = i;
        }
    }

    EditorLayout layout_;
    // One pool per row kind, selected by the kind's value.
    std::array<IndexPool, 7> pools_;
    // Rows placed so far on each page; mask rows are counted in maskRows_ instead.
    std::array<int, kPageCount> pageRows_{};
    int maskRows_ = 0;
    // Next Label1 index; only unit labels without a delay index advance it.
    int label1_ = 0;
};

} // namespace

// The name of each control array in the form, such as Time_h for TimeH and PILC for Pilc; a value
// outside the enumeration gives an empty string.
QString ControlArrayName(ControlArray array) {
    switch (array) {
    case ControlArray::SSTab1:
        return QStringLiteral("SSTab1");
    case ControlArray::Frame2:
        return QStringLiteral("Frame2");
    case ControlArray::Frame1:
        return QStringLiteral("Frame1");
    case ControlArray::Block1Para:
        return QStringLiteral("block1_para");
    case ControlArray::ChangMark:
        return QStringLiteral("ChangMark");
    case ControlArray::Text1:
        return QStringLiteral("Text1");
    case ControlArray::Combo1:
        return QStringLiteral("Combo1");
    case ControlArray::TimeH:
        return QStringLiteral("Time_h");
    case ControlArray::TimeM:
        return QStringLiteral("Time_m");
    case ControlArray::OnButton:
        return QStringLiteral("OnButton");
    case ControlArray::OffButton:
        return QStringLiteral("OffButton");
    case ControlArray::LaRampUnitH:
        return QStringLiteral("LaRampUnit_H");
    case ControlArray::LaRampUnitL:
        return QStringLiteral("LaRampUnit_L");
    case ControlArray::LaDlyUnit:
        return QStringLiteral("LaDlyUnit");
    case ControlArray::Label1:
        return QStringLiteral("Label1");
    case ControlArray::Pilc:
        return QStringLiteral("PILC");
    case ControlArray::PilcT:
        return QStringLiteral("PILCT");
    }
    return QString();
}

// Light shade of a colour family, used as the code label background.
Rgb LightColour(ColourFamily family) {
    switch (family) {
    case ColourFamily::Cyan:
        return {192, 255, 255};
    case ColourFamily::Green:
        return {192, 255, 192};
    case ColourFamily::Yellow:
        return {255, 255, 192};
    }
    return {};
}

// The dark shade lowers each light-shade channel: 255 becomes 192 and 192 becomes 0, so cyan
// 192,255,255 turns into 0,192,192.
Rgb DarkColour(ColourFamily family) {
    switch (family) {
    case ColourFamily::Cyan:
        return {0, 192, 192};
    case ColourFamily::Green:
        return {0, 192, 0};
    case ColourFamily::Yellow:
        return {192, 192, 0};
    }
    return {};
}

// Highest index used plus one, gaps included: the length of the index table, not the number of
// controls.
int EditorLayout::count(ControlArray array) const {
    return static_cast<int>(byArray[static_cast<std::size_t>(array)].size());
}

// nullptr for a negative index, an index past the table, or a gap.
const ControlLayout* EditorLayout::control(ControlArray array, int index) const {
    const auto& positions = byArray[static_cast<std::size_t>(array)];
    if (index < 0 || index >= static_cast<int>(positions.size())) return nullptr;
    const int at = positions[static_cast<std::size_t>(index)];
    return at < 0 ? nullptr : &controls[static_cast<std::size_t>(at)];
}

// First row in reading order with that code. CONT exists twice, as the option on page 4 and the
// list on page 12; this returns the page 4 row, while rowsWithCode returns both.
const RowLayout* EditorLayout::findRow(QStringView code) const {
    for (const auto& r : rows)
        if (r.code == code) return &r;
    return nullptr;
}

std::vector<const RowLayout*> EditorLayout::rowsWithCode(QStringView code) const {
    std::vector<const RowLayout*> found;
    for (const auto& r : rows)
        if (r.code == code) found.push_back(&r);
    return found;
}

// Every control tagged with the code, in table order; labels and value controls both carry it. An
// empty tag never matches, so an empty code finds nothing. For CONT this gives both rows' labels,
// the page 4 buttons and the page 12 Combo1.
std::vector<const ControlLayout*> EditorLayout::controlsWithTag(QStringView code) const {
    std::vector<const ControlLayout*> found;
    for (const auto& c : controls)
        if (!c.tag.isEmpty() && c.tag == code) found.push_back(&c);
    return found;
}

// The control holding the row's value: the OnButton for an option pair, the hours field for a time
// row, nullptr for a label-only row.
const ControlLayout* EditorLayout::valueControl(const RowLayout& row) const {
    switch (row.kind) {
    case RowKind::LabelOnly:
        return nullptr;
    case RowKind::Number:
    case RowKind::Hex:
        return control(ControlArray::Text1, row.valueIndex);
    case RowKind::List:
        return control(ControlArray::Combo1, row.valueIndex);
    case RowKind::Option:
        return control(ControlArray::OnButton, row.valueIndex);
    case RowKind::Time:
        return control(ControlArray::TimeH, row.valueIndex);
    case RowKind::Pilc:
        return control(ControlArray::Pilc, row.valueIndex);
    }
    return nullptr;
}

// Each tag once, in table order, the serial field's "SNO." included; CONT appears once although
// two rows carry it.
QStringList EditorLayout::codes() const {
    QStringList all;
    for (const auto& c : controls)
        if (!c.tag.isEmpty() && !all.contains(c.tag)) all.push_back(c.tag);
    return all;
}

// Built on the first call and kept for the program's lifetime; C++ runs this initialisation once
// even when first calls overlap. If the build throws, the exception reaches the caller and the
// next call tries again.
const EditorLayout& TheEditorLayout() {
    static const EditorLayout layout = Builder().build();
    return layout;
}

} // namespace wnk::editor
