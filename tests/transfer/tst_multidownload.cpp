#include "MultiLineFixture.h"

#include "editor/ParameterSetForm.h"
#include "transfer/MultiDownload.h"

#include <QTest>

#include <algorithm>
#include <functional>

using namespace wnk;
using editor::Rgb;

namespace {

// The headless form, remembering what a run showed on its way.
struct RecordingView : HeadlessMultiView {
    QStringList served; // LabelDL while "Station No:" was shown
    QList<int> tabsShown;
    QList<int> progressSeen;
    std::function<void(int slotNo)> onServe;

    void setSelectionLabels(const QString& caption, const QString& value) override {
        HeadlessMultiView::setSelectionLabels(caption, value);
        if (caption != kMultiServingCaption) return;
        served.append(value);
        if (onServe) onServe(value.toInt());
    }
    void showTab(int tab) override {
        HeadlessMultiView::showTab(tab);
        tabsShown.append(tab);
    }
    void setProgress(int value) override {
        HeadlessMultiView::setProgress(value);
        progressSeen.append(value);
    }
};

struct Fx : test::MultiLineFixture {
    explicit Fx(int controllers) : MultiLineFixture(controllers) { multi.Load(); }

    void tick(int slot) {
        view.ticked[static_cast<std::size_t>(slot)] = true;
        multi.CheckClicked(slot);
    }
    // PASS (two bytes) and STBY (one byte) differ from record to record.
    void giveOwnValues(int records) {
        for (int k = 0; k < records; ++k) {
            param(k, "PASS").Value = 1000 + 111 * k;
            param(k, "STBY").Value = k % 2;
        }
    }
    QStringList asked() const { return f.answers.texts(); }

    RecordingView view;
    MultiDownload multi{f.app.transferContext(), view};
};

const Rgb kGreen{192, 255, 192};
const Rgb kRed{255, 0, 0};

} // namespace

class TestMultiDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runServesEachStationFromItsRecord();
    void editorFollowsTheStationWithItsNumber_data();
    void editorFollowsTheStationWithItsNumber();
    void duplicateShowsTheOutcomeOfItsAddress();
    void storeNotSeenFinished_data();
    void storeNotSeenFinished();
    void typedAddressStaysWithTheForm_data();
    void typedAddressStaysWithTheForm();
    void linkSettingsAreNeverWritten_data();
    void linkSettingsAreNeverWritten();
    void limitReport_data();
    void limitReport();
    void breakBetweenStations_data();
    void breakBetweenStations();
    void breakInsideStation();
    void runResultIsTyped();
    void progressStep_data();
    void progressStep();
    void runPacedByItsTiming_data();
    void runPacedByItsTiming();
    void ownProtocolIsNotOffered();
};

// Five controllers; slots 1..3 ticked, slot 4 on a silent controller, slot 5 a
// second slot for address 2 and slot 6 a second one for the silent address 4.
void TestMultiDownload::runServesEachStationFromItsRecord() {
    Fx fx(5);
    QVERIFY(fx.loaded);
    fx.line.station(4)->faults.silent = true;
    fx.giveOwnValues(6);
    fx.activateEditor();
    for (int slot : {0, 1, 2, 3, 4, 5}) fx.tick(slot);
    QCOMPARE(fx.multi.AddressLeft(4, "2"), 2);
    QCOMPARE(fx.multi.AddressLeft(5, "4"), 4);
    QCOMPARE(fx.view.selectionValue, QString("6"));
    fx.app().stations().CurrentStation = 0;

    fx.view.progressSeen.clear();
    fx.multi.StartClicked(&fx.form);

    // One confirmation before and one report after; nothing for the silent controller.
    QCOMPARE(fx.asked(), QStringList({"M27", "M30"}));
    QCOMPARE(fx.view.served, QStringList({"1", "2", "3", "4"}));
    QCOMPARE(fx.view.tabsShown, QList<int>({0, 0, 0, 0}));

    const QList<Rgb> expected{kGreen, kGreen, kGreen, kRed, kGreen, kRed, kMultiUntouchedColour};
    for (int slot = 0; slot < expected.size(); ++slot) QCOMPARE(fx.view.marks[slot], expected[slot]);

    for (int a : {1, 2, 3}) {
        const sim::SimController& c = *fx.line.station(a);
        QCOMPARE(c.storeCommands, 1); // address 2 was served once
        QCOMPARE(fx.word(a, "PASS"), 1000 + 111 * (a - 1));
        QCOMPARE(fx.byte(a, "STBY"), (a - 1) % 2);
        // The link settings are never written, whatever the record holds.
        QCOMPARE(fx.word(a, "STNO"), a);
        QCOMPARE(fx.record(a - 1).DataState, kTrue16);
    }
    QCOMPARE(fx.line.station(4)->storeCommands, 0);
    QCOMPARE(fx.record(3).DataState, kFalse16);
    QCOMPARE(fx.line.station(5)->requests, 0);
    QCOMPARE(fx.word(5, "PASS"), 0);

    // The marks of the edited set went to every record; the served ones are spent.
    const int pass = FindParamByCode(fx.record(0), "PASS");
    QCOMPARE(fx.record(1).Params[pass].ChangeMark, kFalse16);
    QCOMPARE(fx.record(200).Params[pass].ChangeMark, kTrue16);
    QCOMPARE(fx.record(200).Params[FindParamByCode(fx.record(0), "STNO")].ChangeMark, kFalse16);

    // Back to idle.
    CommState& c = fx.app().comm;
    QVERIFY(!c.StationDownloadRequest);
    QVERIFY(!c.FixAfterDownload);
    QCOMPARE(fx.app().stations().CurrentStation, int16_t(0));
    QCOMPARE(fx.multi.progressInterval(), 0);
    QVERIFY(!fx.multi.running());
    QCOMPARE(fx.view.selectionCaption, kMultiSelectedCaption);
    QCOMPARE(fx.view.selectionValue, QString("0"));
    QCOMPARE(fx.view.statusText, QString("M31"));
    QVERIFY(fx.view.startEnabled);
    QVERIFY(fx.view.ticksEnabled);
    QCOMPARE(std::count(fx.view.ticked.begin(), fx.view.ticked.end(), true), 0);
    QCOMPARE(fx.view.tabTicked[0], false);
    QCOMPARE(fx.view.progress, 0);

    // Four stations: a step of 1000 / 220, rounded to 5 a tick, the bar never going back.
    QCOMPARE(fx.multi.progressTag(), QString("4.54545454545455"));
    QVERIFY(fx.view.progressSeen.size() > 3);
    QCOMPARE(fx.view.progressSeen[0], 5);
    QCOMPARE(fx.view.progressSeen[1], 10);
}

// A slot with the edited station's address that is downloaded refreshes the
// editor with the values that controller now holds.
void TestMultiDownload::editorFollowsTheStationWithItsNumber_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("shown");
    QTest::newRow("downloaded") << false << "4321";
    QTest::newRow("failed") << true << "1000";
}

void TestMultiDownload::editorFollowsTheStationWithItsNumber() {
    QFETCH(bool, silent);
    QFETCH(QString, shown);
    Fx fx(3);
    fx.line.station(1)->faults.silent = silent;
    fx.param(0, "PASS").Value = 1000;
    fx.param(2, "PASS").Value = 4321;
    fx.activateEditor();
    QCOMPARE(fx.form.text(fx.text("PASS")), QString("1000"));
    fx.tick(2);
    fx.multi.AddressLeft(2, "1"); // record 2 now carries the edited station's number

    fx.multi.StartClicked(&fx.form);

    QCOMPARE(fx.view.served, QStringList({"3"}));
    QCOMPARE(fx.form.text(fx.text("PASS")), shown);
    QCOMPARE(fx.word(1, "PASS"), silent ? 0 : 4321);
    QCOMPARE(fx.line.station(3)->requests, 0);
}

// A second slot of an address takes the outcome of this run's download to that
// address, not the old colour of an unticked slot with the same address.
void TestMultiDownload::duplicateShowsTheOutcomeOfItsAddress() {
    Fx fx(2);
    fx.line.station(2)->faults.silent = true;
    fx.activateEditor();
    fx.tick(1);
    fx.multi.StartClicked(&fx.form);
    QCOMPARE(fx.view.marks[1], kRed);

    fx.line.station(2)->faults.silent = false;
    fx.f.answers.clear();
    fx.multi.AddressLeft(0, "2");
    fx.multi.AddressLeft(3, "2");
    fx.tick(0);
    fx.tick(3);
    fx.multi.StartClicked(&fx.form);

    QCOMPARE(fx.asked(), QStringList({"M27", "M30"}));
    QCOMPARE(fx.view.marks[0], kGreen);
    QCOMPARE(fx.view.marks[1], kRed); // not reached by this run
    QCOMPARE(fx.view.marks[3], kGreen);
    QCOMPARE(fx.line.station(2)->storeCommands, 1);
    QCOMPARE(fx.line.station(1)->requests, 0);
}

void TestMultiDownload::storeNotSeenFinished_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("pollsToTwo"); // status reads sent to station 2
    QTest::newRow("store never ends") << "never" << 51;
    QTest::newRow("silent after its store") << "silent" << 3;
}

// Three stations, and a second slot for address 2. The run goes as ever; after
// its final wait every station served is asked for its store status, as after
// a fix. Station 2's store is not seen finished: both its slots say so.
void TestMultiDownload::storeNotSeenFinished() {
    QFETCH(QString, fault);
    QFETCH(int, pollsToTwo);
    Fx fx(3);
    fx.activateEditor();
    sim::SimController& two = *fx.line.station(2);
    if (fault == "never") {
        two.faults.storeNeverCompletes = true;
    } else {
        fx.view.onServe = [&](int slotNo) { two.faults.silent = slotNo == 3; };
    }
    for (int slot : {0, 1, 2, 3}) fx.tick(slot);
    fx.multi.AddressLeft(3, "2");
    struct Sent {
        qint64 atUs;
        QByteArray bytes;
    };
    QList<Sent> sent;
    fx.line.onFrame = [&](bool toController, const QByteArray& bytes) {
        if (toController) sent.append({fx.f.clock.nowUs(), bytes});
    };

    fx.multi.StartClicked(&fx.form);

    QCOMPARE(fx.asked(), QStringList({"M27", "M30"}));
    const QList<Rgb> expected{kGreen, kMultiNotStoredColour, kGreen, kMultiNotStoredColour};
    for (int slot = 0; slot < expected.size(); ++slot) QCOMPARE(fx.view.marks[slot], expected[slot]);
    for (int a : {1, 2, 3}) QCOMPARE(fx.line.station(a)->storeCommands, 1);

    // The status reads follow the last store command after the final wait, station by station.
    qsizetype lastStore = -1;
    for (qsizetype i = 0; i < sent.size(); ++i)
        if (uint8_t(sent[i].bytes[1]) == 0x06) lastStore = i;
    QList<int> polled;
    for (qsizetype i = lastStore + 1; i < sent.size(); ++i) {
        QCOMPARE(uint8_t(sent[i].bytes[1]), uint8_t(0x03));
        polled.append(uint8_t(sent[i].bytes[0]));
    }
    QVERIFY(sent[lastStore + 1].atUs - sent[lastStore].atUs >= 6'000'000);
    QCOMPARE(polled.count(1), 3); // busy twice, then done
    QCOMPARE(polled.count(2), pollsToTwo);
    QCOMPARE(polled.count(3), 3);
    QVERIFY(std::is_sorted(polled.begin(), polled.end()));
}

void TestMultiDownload::typedAddressStaysWithTheForm_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("run ended") << "run";
    QTest::newRow("form closed") << "close";
    QTest::newRow("form gone") << "gone";
}

// An address typed for slot 1 serves the form's runs only: afterwards station
// record 1 holds its own number again, and a transfer of station 1 goes to address 1.
void TestMultiDownload::typedAddressStaysWithTheForm() {
    QFETCH(QString, end);
    Fx fx(3);
    fx.activateEditor();
    HeadlessMultiView view;
    auto multi = std::make_unique<MultiDownload>(fx.app().transferContext(), view);
    multi->Load();
    QCOMPARE(multi->AddressLeft(0, "3"), 3);
    if (end == "run") {
        for (int run = 1; run <= 2; ++run) {
            view.ticked[0] = true;
            multi->CheckClicked(0);
            multi->StartClicked(&fx.form);
            // The box still shows 3: every run of the form goes there.
            QCOMPARE(fx.line.station(3)->storeCommands, run);
            QCOMPARE(fx.record(0).StationNo, int16_t(1));
        }
        QCOMPARE(view.addressText[0], QString("3"));
    } else if (end == "close") {
        QVERIFY(multi->CancelClicked());
    } else {
        multi.reset();
    }
    QCOMPARE(fx.record(0).StationNo, int16_t(1));

    fx.app().stations().CurrentStation = 0;
    fx.app().comm.TypeReadRequest = true;
    fx.engine.tick();
    QVERIFY(fx.app().comm.LastTransferOk);
    QCOMPARE(uint8_t(fx.port.written.last().at(0)), uint8_t(1));
    QCOMPARE(fx.line.station(1)->requests, 1);
}

// The station number (address 758) and the protocol selector (760) of a loaded
// set never reach any station; the other changes do.
void TestMultiDownload::linkSettingsAreNeverWritten_data() {
    QTest::addColumn<QByteArray>("stationNo");
    QTest::newRow("300") << QByteArray("300");
    QTest::newRow("0") << QByteArray("0");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("7, within its limits") << QByteArray("7");
}

void TestMultiDownload::linkSettingsAreNeverWritten() {
    QFETCH(QByteArray, stationNo);
    Fx fx(2);
    const QString file = fx.f.writeFile("link.wnk", "\"STNO\",\"" + stationNo +
                                                        "\"\r\n\"PCOL\",#FALSE#\r\n\"PASS\",\"2468\"\r\n");
    // Each station's record holds the set, the edited one last.
    for (int k : {1, 0}) {
        fx.app().stations().CurrentStation = int16_t(k);
        fx.activateEditor();
        editor::LoadParameterSet(fx.app().editorContext(), fx.form,
                                 [&](const FileNameRequest&) { return file; });
        QCOMPARE(fx.param(k, "PCOL").Value, 0);
    }
    fx.tick(0);
    fx.tick(1);
    QByteArray before[3];
    for (int a : {1, 2}) before[a] = fx.line.station(a)->bytes(758, 4);

    fx.multi.StartClicked(&fx.form);

    QCOMPARE(fx.asked(), QStringList({"M27", "M30"}));
    for (int a : {1, 2}) {
        QCOMPARE(fx.view.marks[a - 1], kGreen);
        QCOMPARE(fx.word(a, "PASS"), 2468);
        QCOMPARE(fx.line.station(a)->bytes(758, 4), before[a]);
    }
}

// A value beyond its limits is reported once, before the line is used.
void TestMultiDownload::limitReport_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("go on") << kAnswerYes;
    QTest::newRow("stop") << kAnswerNo;
}

void TestMultiDownload::limitReport() {
    QFETCH(int, answer);
    Fx fx(2);
    fx.giveOwnValues(2);
    fx.activateEditor();
    fx.form.setText(fx.text("PASS"), "-5");
    fx.tick(1);
    fx.f.answers.queue(kAnswerYes);
    fx.f.answers.queue(answer);

    fx.multi.StartClicked(&fx.form);

    const QStringList asked = fx.asked();
    QVERIFY(asked.size() >= 2);
    QCOMPARE(asked[0], QString("M27"));
    QVERIFY2(asked[1].startsWith("M7\r\n *\""), qPrintable(asked[1]));
    QVERIFY(asked[1].contains("M8\r\n"));
    QVERIFY(asked[1].endsWith("\r\n\r\nM9"));
    const sim::SimController& c = *fx.line.station(2);
    if (answer == kAnswerNo) {
        QCOMPARE(asked.mid(2), QStringList({"M42"}));
        QVERIFY(fx.port.written.isEmpty());
        QCOMPARE(fx.view.marks[1], kMultiUntouchedColour);
    } else {
        QCOMPARE(asked.mid(2), QStringList({"M30"}));
        // The limited value stays unmarked: the controller keeps its own, not
        // the 1111 of record 1.
        QCOMPARE(fx.word(2, "PASS"), 0);
        QCOMPARE(fx.byte(2, "STBY"), 1);
        QCOMPARE(c.storeCommands, 1);
        QCOMPARE(fx.view.marks[1], kGreen);
    }
    QVERIFY(!fx.app().comm.FixAfterDownload);
}

// Break pressed while a station's request waits for the dispatcher: OK stops the
// run there, withdrawing the request; Cancel goes on.
void TestMultiDownload::breakBetweenStations_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("stop") << kAnswerOk;
    QTest::newRow("go on") << kAnswerCancel;
}

void TestMultiDownload::breakBetweenStations() {
    QFETCH(int, answer);
    Fx fx(3);
    fx.giveOwnValues(3);
    fx.activateEditor();
    for (int slot : {0, 1, 2}) fx.tick(slot);
    fx.view.onServe = [&](int slotNo) {
        if (slotNo == 2) QVERIFY(fx.multi.CancelClicked() == false);
    };
    fx.f.answers.queue(kAnswerYes);
    fx.f.answers.queue(answer);

    fx.multi.StartClicked(&fx.form);

    CommState& c = fx.app().comm;
    QVERIFY(!c.StationDownloadRequest);
    QVERIFY(!c.BreakRequested);
    QVERIFY(!c.FixAfterDownload);
    QCOMPARE(fx.view.marks[0], kGreen);
    if (answer == kAnswerOk) {
        QCOMPARE(fx.asked(), QStringList({"M27", "M0"}));
        QCOMPARE(fx.view.served, QStringList({"1", "2"}));
        QCOMPARE(fx.view.marks[1], kMultiUntouchedColour);
        // Nothing reaches station 2 later either: the dispatcher goes on ticking.
        fx.f.clock.Wait(5);
        QCOMPARE(fx.line.station(2)->requests, 0);
        QCOMPARE(fx.line.station(3)->requests, 0);
    } else {
        QCOMPARE(fx.asked(), QStringList({"M27", "M0", "M30"}));
        QCOMPARE(fx.view.marks[1], kGreen);
        QCOMPARE(fx.view.marks[2], kGreen);
        QCOMPARE(fx.word(2, "PASS"), 1111);
    }
    QCOMPARE(fx.multi.progressInterval(), 0);
    QCOMPARE(fx.app().stations().CurrentStation, int16_t(0));
}

// Break pressed during a station's download: the engine asks, OK ends the
// station with result 2 and the run without its final message.
void TestMultiDownload::breakInsideStation() {
    Fx fx(3);
    fx.giveOwnValues(3);
    fx.activateEditor();
    for (int slot : {0, 1, 2}) fx.tick(slot);
    bool pressed = false;
    fx.line.onFrame = [&](bool toController, const QByteArray& bytes) {
        if (toController && !pressed && uint8_t(bytes[0]) == 2) {
            pressed = true;
            fx.multi.CancelClicked();
        }
    };
    fx.f.answers.queue(kAnswerYes);
    fx.f.answers.queue(kAnswerOk);

    fx.multi.StartClicked(&fx.form);

    QVERIFY(pressed);
    QCOMPARE(fx.asked(), QStringList({"M27", "M0"}));
    QCOMPARE(fx.app().comm.LastResult.outcome, Outcome::Stopped);
    QCOMPARE(fx.view.served, QStringList({"1", "2"}));
    QCOMPARE(fx.view.marks[0], kGreen);
    QCOMPARE(fx.view.marks[1], kMultiUntouchedColour);
    QCOMPARE(fx.line.station(2)->storeCommands, 0);
    QCOMPARE(fx.line.station(3)->requests, 0);
    QCOMPARE(fx.record(1).DataState, kFalse16);
    QVERIFY(!fx.app().comm.StationDownloadRequest);
    QVERIFY(!fx.app().comm.FixAfterDownload);
}

// The run's result, station by station, is what the marks and the command line
// show: slot 1 done, slot 2 on a silent controller failed, Break during slot 3
// stopped it there, and slot 4 was never reached.
void TestMultiDownload::runResultIsTyped() {
    Fx fx(4);
    fx.line.station(2)->faults.silent = true;
    fx.giveOwnValues(4);
    fx.activateEditor();
    for (int slot : {0, 1, 2, 3}) fx.tick(slot);
    fx.view.onServe = [&](int slotNo) {
        if (slotNo == 3) fx.multi.CancelClicked();
    };
    fx.f.answers.queue(kAnswerYes);
    fx.f.answers.queue(kAnswerOk);

    fx.multi.StartClicked(&fx.form);

    const MultiRunResult& run = fx.multi.lastRun();
    QVERIFY(run.started);
    QVERIFY(run.stopped);
    const QList<StationOutcome> expected{StationOutcome::Done, StationOutcome::Failed,
                                         StationOutcome::Stopped, StationOutcome::Stopped};
    QCOMPARE(int(run.stations.size()), expected.size());
    for (int slot = 0; slot < expected.size(); ++slot) {
        const StationResult* result = run.find(slot);
        QVERIFY(result);
        QCOMPARE(result->address, int16_t(slot + 1));
        QCOMPARE(result->outcome, expected[slot]);
        QCOMPARE(fx.view.marks[slot], MultiMarkColour(expected[slot]).value_or(kMultiUntouchedColour));
    }
    QCOMPARE(fx.line.station(3)->storeCommands, 0);
    QCOMPARE(fx.line.station(4)->requests, 0);
    QCOMPARE(MultiOutcomeText(StationOutcome::Stopped), QString("stopped"));

    // A refused run has no stations.
    fx.tick(0);
    fx.f.answers.queue(kAnswerNo);
    fx.multi.StartClicked(&fx.form);
    QVERIFY(!fx.multi.lastRun().started);
    QVERIFY(fx.multi.lastRun().stations.empty());
}

void TestMultiDownload::progressStep_data() {
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("step");
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("15") << 15 << 2;
    QTest::newRow("16") << 16 << 1;
    QTest::newRow("31") << 31 << 1;
}

void TestMultiDownload::progressStep() {
    QFETCH(int, stations);
    QFETCH(int, step);
    ProgressBarPace pace;
    pace.tick(PaceTag(MultiProgressStep(stations)));
    QCOMPARE(pace.value, step);
}

void TestMultiDownload::runPacedByItsTiming_data() {
    QTest::addColumn<double>("stationSeconds");
    QTest::addColumn<double>("finalWait");
    QTest::addColumn<int>("tickMs");
    QTest::addColumn<QString>("tag"); // one station: 1000 / ((station + final wait) / tick)
    const LinkTiming classic = LinkTiming::Classic();
    QTest::newRow("classic") << classic.MultiStationSeconds << classic.MultiFinalWaitSeconds
                             << classic.ProgressTickMs << "10";
    QTest::newRow("shorter") << 2.0 << 1.0 << 50 << "16.6666666666667";
}

// The progress bar's tick and step and the wait before the store check are the
// timing's the run was given (the dispatcher's).
void TestMultiDownload::runPacedByItsTiming() {
    QFETCH(double, stationSeconds);
    QFETCH(double, finalWait);
    QFETCH(int, tickMs);
    QFETCH(QString, tag);
    LinkTiming timing;
    timing.MultiStationSeconds = stationSeconds;
    timing.MultiFinalWaitSeconds = finalWait;
    timing.ProgressTickMs = tickMs;
    test::MultiLineFixture fx(1);
    fx.activateEditor();
    HeadlessMultiView view;
    fx.f.app.settings.Timing = timing;
    MultiDownload multi(fx.f.app.transferContext(), view);
    multi.Load();
    view.ticked[0] = true;
    multi.CheckClicked(0);
    int intervalDuringRun = 0;
    qint64 storedAt = -1;
    qint64 polledAt = -1;
    fx.line.onFrame = [&](bool toController, const QByteArray& bytes) {
        if (!toController) return;
        intervalDuringRun = multi.progressInterval();
        if (uint8_t(bytes[1]) == 0x06) storedAt = fx.f.clock.nowUs();
        if (uint8_t(bytes[1]) == 0x03 && polledAt < 0) polledAt = fx.f.clock.nowUs();
    };

    multi.StartClicked(&fx.form);

    QCOMPARE(fx.f.answers.texts(), QStringList({"M27", "M30"}));
    QCOMPARE(intervalDuringRun, tickMs);
    QCOMPARE(multi.progressTag(), tag);
    QVERIFY(storedAt >= 0 && polledAt > storedAt);
    const qint64 wait = polledAt - storedAt;
    QVERIFY2(wait >= qint64(finalWait * 1e6) && wait < qint64((finalWait + 0.5) * 1e6),
             qPrintable(QString::number(wait)));
}

void TestMultiDownload::ownProtocolIsNotOffered() {
    test::Fixture f;
    f.app.settings.ModbusMode = true;
    QVERIFY(MultiDownloadAvailable(f.app.transferContext()));
    f.app.settings.ModbusMode = false;
    QVERIFY(!MultiDownloadAvailable(f.app.transferContext()));
}

QTEST_GUILESS_MAIN(TestMultiDownload)
#include "tst_multidownload.moc"
