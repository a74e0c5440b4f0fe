/*
 * Runs the setkeeper-cli program at SETKEEPER_CLI_PATH as a child process in workDir and gathers
 * its exit code and both output streams into a CliResult. Its input is closed at once, so the
 * program reads end-of-input rather than waiting.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace wnk::test {

// One run of setkeeper-cli: its exit code and what it printed.
struct CliResult {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
    QString errText() const { return QString::fromUtf8(err); }
    QString outText() const { return QString::fromUtf8(out); }
};

inline CliResult RunCli(const QStringList& args, const QString& workDir, int timeoutMs = 120000) {
    QProcess proc;
    proc.setProgram(QStringLiteral(SETKEEPER_CLI_PATH));
    proc.setArguments(args);
    proc.setWorkingDirectory(workDir);
    proc.start();
    CliResult r;
    // If the program never starts, the result keeps finished false and exitCode -1.
    if (!proc.waitForStarted(10000)) return r;
    proc.closeWriteChannel();
    r.finished = proc.waitForFinished(timeoutMs);
    if (!r.finished) {
        proc.kill();
        proc.waitForFinished(5000);
    }
    // An abnormal exit, including the kill after a time-out, reports -1 rather than a real exit
    // code.
    r.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    r.out = proc.readAllStandardOutput();
    r.err = proc.readAllStandardError();
    return r;
}

} // namespace wnk::test
