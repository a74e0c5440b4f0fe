#pragma once

namespace wnk {

// Every wait and time-out of the exchanges, the store, the dispatcher and the
// multi-station run, in one place so that a link can be paced as a whole.
//
// Classic() is the controllers' own pacing, which every line has always been
// driven with: each answer is read after its whole time-out, the store is first
// looked at after a fixed wait. Fast() sends the same frames in the same order
// and takes an answer as soon as it is whole, so that a transfer takes about as
// long as its bytes need on the wire.
struct LinkTiming {
    enum class Profile { Classic, Fast };
    Profile profile = Profile::Classic;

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

    // Fast only (all off in the classic pacing):
    // - an answer ends as soon as it is whole: its expected length, or a
    //   five-byte exception answer, with a good CRC or checksum; the time-outs
    //   above stay the limits for silence;
    bool FrameComplete = false;
    // - a gap of this many character times inside an answer ends it, but never
    //   less than the floor: ports and USB adapters hand bytes over in bursts
    //   a few milliseconds apart;
    double StallCharacters = 1.5;
    double StallFloorSeconds = 0.02;
    // - the line is left silent this many character times (at least the floor)
    //   between an answer and the next request;
    double GapCharacters = 3.5;
    double GapFloorSeconds = 0.00175;
    // - the store is polled from its command on, StorePollPauseSeconds apart;
    //   a poll left unanswered while the controller is busy counts as busy; it
    //   is given up on after the classic wait and polls would have ended;
    bool PollStoreAtOnce = false;
    // - a failed attempt is followed by the same pause and silence, looked
    //   at more often (SettleSeconds);
    // - a raised request is served at once, not on the dispatcher's next tick;
    bool ServeAtOnce = false;
    // - the progress bars follow the work done instead of the clock.
    bool ProgressByWork = false;

    static constexpr LinkTiming Classic() { return {}; }
    static constexpr LinkTiming Fast() {
        LinkTiming t;
        t.profile = Profile::Fast;
        t.FrameComplete = true;
        // The retry pause stays: it costs nothing while the line is good, and a
        // late answer then meets the same silence as in the classic pacing.
        t.SettleSeconds = 0.002;
        t.StoreWaitSeconds = 0.0;
        t.StorePollPauseSeconds = 0.05;
        t.PollStoreAtOnce = true;
        t.ServeAtOnce = true;
        t.ProgressByWork = true;
        // The store checks poll until done, so nothing to wait for first.
        t.MultiFinalWaitSeconds = 0.0;
        return t;
    }
    bool fast() const { return profile == Profile::Fast; }

    double modbusAnswerSeconds(int requestBytes) const {
        return requestBytes * AnswerSecondsPerByte + AnswerBaseSeconds;
    }
    // How long a fast store is polled: as long as the classic wait and polls
    // would take with answers of the given time-out.
    static constexpr double storeLimitSeconds(double answerSeconds) {
        return Classic().StoreWaitSeconds + Classic().StorePolls * answerSeconds;
    }
};

} // namespace wnk
