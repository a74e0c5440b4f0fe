#pragma once

#include <QString>

namespace wnk::sim {

// A pseudo-terminal pair in raw mode. The simulator talks on the master side;
// programs open the slave device like a serial port. The slave stays open here
// too, so that a client closing its port between transfers does not hang up
// the line.
class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // False with error() set when the pair cannot be made.
    bool open();
    int masterFd() const { return master_; }
    QString slavePath() const { return slavePath_; }
    QString error() const { return error_; }

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString error_;
};

} // namespace wnk::sim
