#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace wnk::test {

// setkeeper-sim running for the length of one case: on a pseudo-terminal, or
// on TCP when args say --tcp.
class SimProcess {
public:
    explicit SimProcess(const QStringList& args) {
        proc_.setProgram(QStringLiteral(SETKEEPER_SIM_PATH));
        const bool tcp = args.contains(QStringLiteral("--tcp"));
        proc_.setArguments(tcp ? args : QStringList{QStringLiteral("--pty")} + args);
        proc_.start();
        if (!proc_.waitForStarted(10000)) return;
        QDeadlineTimer deadline(10000);
        while (!proc_.canReadLine() && !deadline.hasExpired() && proc_.state() == QProcess::Running)
            proc_.waitForReadyRead(100);
        if (proc_.canReadLine()) device_ = QString::fromLocal8Bit(proc_.readLine()).trimmed();
    }
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    QString device() const { return device_; }
    QProcess& process() { return proc_; }
    // Ends the simulator with SIGTERM; its exit code, or -1 when it had to be killed.
    int stop() {
        if (proc_.state() == QProcess::NotRunning) return proc_.exitCode();
        proc_.terminate();
        if (proc_.waitForFinished(5000) && proc_.exitStatus() == QProcess::NormalExit)
            return proc_.exitCode();
        proc_.kill();
        proc_.waitForFinished(5000);
        return -1;
    }

private:
    QProcess proc_;
    QString device_;
};

} // namespace wnk::test
