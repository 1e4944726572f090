#pragma once
// The submission archive: the SIM files of the output folder packed into
// <municipality><yyyymm><P|C|I><entity>.zip.
#include "engine/simrun.h"

#include <QStringList>

namespace velm::engine {

// Masks of the files that go into the archive.
QStringList archiveMasks();

// Files of `folder` and its sub-folders that go into the archive. SIM files
// (named like a catalogue file: prefix, yyyymm, group extension) go in only
// when they are among `runFiles`, the files this run wrote: a file left by an
// earlier run for another reference or entity is not part of this submission.
// Other matching files placed there by the user still go in.
QStringList archiveCandidates(const QString& folder, const QStringList& runFiles);

struct ZipOutcome {
    bool ok = false;
    QString error;
};

// Writes `files` (stored under their path relative to `base`) into `zipPath`,
// closes it, reads it back whole and compares every entry with its source;
// only then it takes the place of an existing archive of that name.
ZipOutcome writeVerifiedZip(const QString& zipPath, const QString& base, const QStringList& files);

// The archive step of a run (asks before replacing an existing archive).
ArchiveFn makeArchiver();

} // namespace velm::engine
