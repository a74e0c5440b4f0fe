#pragma once

namespace wnk {

// Every wait and time-out of the exchanges, the store, the dispatcher and the
// multi-station run, in one place so that a link can be paced as a whole. The
// defaults are the classic pacing: the controllers' own, which every line has
// always been driven with.
struct LinkTiming {
    // MODBUS: the whole answer time-out grows with the request,
    // AnswerBaseSeconds + AnswerSecondsPerByte for each request byte (CRC included).
    double AnswerBaseSeconds = 0.1;
    double AnswerSecondsPerByte = 0.01;
    // MODBUS: an answer is read once no new byte has come for this long.
    double SettleSeconds = 0.03;
    // Own protocol: the wait for the answer to one word.
    double OwnAnswerSeconds = 0.1;
    // After a failed attempt of either protocol: this pause, then a whole answer
    // time-out of silence on the line, looked at every SettleSeconds; a line
    // that keeps talking is given up on after QuietLimitSeconds.
    double RetryPauseSeconds = 0.3;
    double QuietLimitSeconds = 3.0;
    // The store: this wait after the store command, then up to StorePolls status
    // reads, StorePollPauseSeconds apart, until one reads done.
    double StoreWaitSeconds = 6.0;
    int StorePolls = 51;
    double StorePollPauseSeconds = 0.0;
    // The dispatcher serves one request flag per tick.
    int TickMs = 100;
    // The progress bars move on one step per tick of their own.
    int ProgressTickMs = 100;
    // The multi-station run: its progress bar counts on about this long a
    // station, and on the wait after the last one, which gives that controller
    // the time to finish storing before the run looks at the stores.
    double MultiStationSeconds = 4.0;
    double MultiFinalWaitSeconds = 6.0;

    static constexpr LinkTiming Classic() { return {}; }

    double modbusAnswerSeconds(int requestBytes) const {
        return requestBytes * AnswerSecondsPerByte + AnswerBaseSeconds;
    }
};

} // namespace wnk
