// Formats and parses every parameter of a full station many times and prints the
// time per parameter: once for the shipped definition file, once for a synthetic
// table of 501 parameters that uses every conversion kind.
//
//   bench_values [data-dir] [rounds]

#include "app/AppContext.h"
#include "app/Definitions.h"
#include "comm/Clock.h"
#include "files/DefinitionFile.h"
#include "values/Codec.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <array>
#include <cstdio>

using namespace wnk;

namespace {

volatile int64_t sink = 0; // keeps the optimiser from dropping the work

// Fixed key settings, so both tables are formatted against the same decimal point, ranges and
// alarm types; they go to whichever station is current.
void setKeySettings(StationRecord& s) {
    s.KeyDecimalPoint = 1;
    s.KeyRangeLow = -1999;
    s.KeyRangeHigh = 9999;
    s.KeySvLow = 0;
    s.KeySvHigh = 10000;
    s.KeyAlarmType = {0, 7, 11, 1, 17, 0};
    s.TypeCode = "WNK*";
    s.SerialNo = "0000000001";
}

// Fills all kParamCount rows by cycling through the sixteen kinds, so each kind repeats: row 16 is
// :SV1 again and row 17 is FNSV.
void fillSynthetic(StationRecord& s) {
    struct Kind {
        uint8_t dataType;
        uint8_t displayKind;
        const char* code;
        const char* name;
        int32_t low, high, value;
    };
    static const std::array<Kind, 16> kinds{{
        {0, 0, ":SV1", "SV_1", 0, 10000, 5000},
        {0, 1, "FNSV", "FN_SV", 0, 10000, 2500},
        {1, 0, "HYS1", "HYS_1", -10000, 10000, 120},
        {1, 0, "PVOF", "PV_OFFSET", -1000, 1000, -300},
        {2, 0, "CNT1", "COUNT", 0, 9999, 42},
        {2, 2, "TIM1", "TIME_10", 0, 99990, 155},
        {2, 4, "GAIN", "GAIN", 0, 100000, 12345},
        {3, 14, ":PVT", "INPUT_TYPE", 0, 19, 9},
        {3, 3, "PSEG", "SEGMENT", 0, 33, 20},
        {5, 0, "RMP1", "RAMP_1", 0, 5999, 90},
        {7, 0, "AL1H", "ALM_1H_SP", -10000, 10000, 800},
        {7, 0, "AL2H", "ALM_2H_SP", 0, 10000, 6000},
        {8, 0, "DISP", "DISP_0", 0, 65535, 0x8F0F},
        {9, 0, "ADJ1", "ADJ_ZERO", -1999, 9999, -55},
        {10, 0, "FLG1", "FLAGS", 0, 15, 5},
        {15, 0, "PL01", "PILC_CODE+0", 0, 0, 0},
    }};
    // LastIndex is set to the maximum, and the loop below writes every row up to kParamCount.
    s.LastIndex = kMaxLastIndex;
    for (int i = 0; i < kParamCount; ++i) {
        const Kind& k = kinds[static_cast<std::size_t>(i) % kinds.size()];
        ParamRecord& p = s.Params[static_cast<std::size_t>(i)];
        p.DataType = k.dataType;
        p.DisplayKind = k.displayKind;
        p.Code = k.code;
        p.Name = k.name;
        p.LowLimit = k.low;
        p.HighLimit = k.high;
        p.Value = k.value;
    }
}

// Formats every row in each round and keeps the texts, then parses those same texts, so parsing is
// timed on exactly what formatting produced.
void run(AppContext& app, const char* label, int rounds) {
    const int count = app.current().paramLimit();
    // An empty table is reported and not timed, which also avoids dividing by a zero count below.
    if (count == 0) {
        std::printf("%-24s no parameters\n", label);
        return;
    }
    std::vector<QString> texts(static_cast<std::size_t>(count));
    QElapsedTimer timer;

    timer.start();
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i) {
            texts[static_cast<std::size_t>(i)] = FormatParamValue(app.current(), i);
            sink = sink + texts[static_cast<std::size_t>(i)].size();
        }
    const qint64 formatNs = timer.nsecsElapsed();

    timer.restart();
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i)
            sink = sink + ParseParamValue(app.current(), texts[static_cast<std::size_t>(i)], i).value;
    const qint64 parseNs = timer.nsecsElapsed();

    // The per-parameter figures divide by rounds times count. The full-station figure is format
    // plus parse time per round in microseconds: 2 ms in all over 100 rounds gives 20 us.
    const double n = double(rounds) * count;
    std::printf("%-24s %4d parameters x %6d rounds: format %8.1f ns, parse %8.1f ns per parameter; "
                "one full station %8.1f us\n",
                label, count, rounds, formatNs / n, parseNs / n,
                (formatNs + parseNs) / double(rounds) / 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString dataDir = args.size() > 1 ? args.at(1) : QStringLiteral(SETKEEPER_SOURCE_DATA_DIR);
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 2000;

    ScriptedAnswers answers;
    VirtualClock clock;
    AppContext app(answers, clock);
    app.settings.AppDir = dataDir;
    app.messages.title = kAppTitle;

    // The synthetic run still takes place when the shipped file cannot be loaded.
    if (LoadDefinitions(app, kDefinitionFileName)) {
        setKeySettings(app.current());
        run(app, "shipped definitions", rounds);
    } else {
        std::printf("shipped definitions: %s could not be read from %s\n", qPrintable(kDefinitionFileName),
                    qPrintable(dataDir));
    }

    // With CurrentStation set to 1, current() refers to that station for the rest of main, so the
    // key settings are applied to it again before it is filled.
    app.stations().CurrentStation = 1;
    setKeySettings(app.current());
    fillSynthetic(app.current());
    run(app, "synthetic full station", rounds);
    return 0;
}
