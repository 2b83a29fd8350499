#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tamberlyn {

// The journal of a rewrite in place: what the file held before and what the rewrite puts in,
// stored, synced, before a byte of the file changes, so that a rewrite cut short by a kill or a
// crash can be finished by the next read or save. It is finished only where the file is in a
// state that this rewrite could have left; anything else (another program edited the file
// since, or a new file now has the old one's number) is newer than the journal and wins.
struct JournalRecord {
    QByteArray target; // the file's path, for messages
    QByteArray before;
    QByteArray after;
};

// Layout: a magic, then the path, the old bytes and the new bytes, each its length first, then a
// SHA-256 of all that, so that a journal cut short fails the sum (the file was not touched yet).
QByteArray JournalBytes(const JournalRecord &record);

enum class JournalRead {
    Whole,    // *record holds it
    CutShort, // written only in part, or empty: the rewrite had not begun
    Foreign,  // another layout (an older one of this program's, which kept no old bytes)
};
JournalRead ParseJournal(const QByteArray &bytes, JournalRecord *record);

// Whether file holds what the rewrite could have left: the old bytes, the new ones written over
// the start of the old ones (and the old ones written back over the start of that, as a rewrite
// that fails half way does), cut to the new size or not, or the old bytes cut short.
bool RewriteCouldHaveLeft(const JournalRecord &record, QByteArrayView file);

} // namespace tamberlyn
