#pragma once

// Runs the command-line program as a user would, and what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velm::test {

struct SimSaida {
    int code = -1; // -1: crashed, or did not end in time
    QString out, err;
};

inline SimSaida rodaSim(const QStringList& args, const QString& pasta = QString()) {
    QProcess p;
    if (!pasta.isEmpty()) p.setWorkingDirectory(pasta);
    p.start(QStringLiteral(VELM_BIN_DIR "/velm-sim"), args);
    // A run that does not end in time is a failure, never the 0 a still
    // running process reports as its exit code.
    const bool ended = p.waitForFinished(300000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace velm::test
