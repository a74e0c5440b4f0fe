#pragma once

// A ramp/soak program put into a station with the shipped definitions.

#include "TestSupport.h"
#include "chart/ProgramChart.h"
#include "values/Lookup.h"

#include <QStringList>
#include <QTest>

namespace wnk::test {

// A program on the shipped definitions. Set values are given in counts; the
// input range is rangeLow..rangeLow + 10000 counts, so that a raw word is the
// count above the range bottom.
struct Program {
    int decimals = 1;
    int rangeLow = 0;
    int timeUnit = 0; // TIMU
    bool pvStart = false;
    int startCounts = 250; // FNSV
    QString steps;         // "counts/ramp/soak" per step from step 1, blank separated
};

class ProgramFixture {
public:
    ProgramFixture() { loaded = f.loadShippedDefinitions(); }

    void set(const QString& code, int32_t value) {
        const int p = FindParamByCode(station(), code.toStdString());
        QVERIFY2(IsParamIndex(station(), p), qPrintable(code));
        station().Params[static_cast<std::size_t>(p)].Value = value;
    }

    void apply(const Program& program) {
        StationRecord& s = station();
        s.KeyDecimalPoint = program.decimals;
        s.KeyRangeLow = program.rangeLow;
        s.KeyRangeHigh = program.rangeLow + 10000;
        s.KeyInputType = 3; // K thermocouple
        set("TIMU", program.timeUnit);
        set("PVST", program.pvStart ? 1 : 0);
        set("FNSV", program.startCounts - program.rangeLow);
        for (int n = 1; n <= chart::kProgramSteps; ++n) {
            set(chart::StepSetValueCode(n), 0);
            set(chart::StepRampCode(n), 0);
            set(chart::StepSoakCode(n), 0);
        }
        const QStringList steps = program.steps.split(' ', Qt::SkipEmptyParts);
        for (int n = 1; n <= steps.size(); ++n) {
            const QStringList parts = steps[n - 1].split('/');
            set(chart::StepSetValueCode(n), parts[0].toInt() - program.rangeLow);
            set(chart::StepRampCode(n), parts[1].toInt());
            set(chart::StepSoakCode(n), parts[2].toInt());
        }
    }

    StationRecord& station() { return f.app.current(); }

    test::Fixture f;
    bool loaded = false;
};

} // namespace wnk::test

Q_DECLARE_METATYPE(wnk::test::Program)
