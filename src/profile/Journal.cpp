#include "profile/Journal.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace tamberlyn {

namespace {

constexpr char kMagic[8] = {'T', 'B', 'J', 'O', 'U', 'R', '0', '2'};
constexpr qsizetype kSum = 32;

void AppendPart(QByteArray &out, QByteArrayView part)
{
    char size[8];
    qToLittleEndian(quint64(part.size()), size);
    out.append(size, 8);
    out.append(part);
}

} // namespace

QByteArray JournalBytes(const JournalRecord &record)
{
    QByteArray out;
    out.reserve(8 + 24 + record.target.size() + record.before.size() + record.after.size() + kSum);
    out.append(kMagic, 8);
    AppendPart(out, record.target);
    AppendPart(out, record.before);
    AppendPart(out, record.after);
    out += QCryptographicHash::hash(out, QCryptographicHash::Sha256);
    return out;
}

JournalRead ParseJournal(const QByteArray &bytes, JournalRecord *record)
{
    const QByteArrayView magic(kMagic, 8);
    if (bytes.size() < magic.size())
        return magic.startsWith(bytes) ? JournalRead::CutShort : JournalRead::Foreign;
    if (!bytes.startsWith(magic))
        return JournalRead::Foreign;
    if (bytes.size() < 8 + 24 + kSum)
        return JournalRead::CutShort;
    const QByteArrayView body(bytes.constData(), bytes.size() - kSum);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.right(kSum))
        return JournalRead::CutShort;
    qsizetype at = 8;
    const auto part = [&](QByteArray *into) {
        if (at + 8 > body.size())
            return false;
        const quint64 size = qFromLittleEndian<quint64>(body.data() + at);
        at += 8;
        if (size > quint64(body.size() - at))
            return false;
        *into = body.sliced(at, qsizetype(size)).toByteArray();
        at += qsizetype(size);
        return true;
    };
    JournalRecord r;
    if (!part(&r.target) || !part(&r.before) || !part(&r.after) || at != body.size())
        return JournalRead::Foreign; // summed, so written whole, but not in this layout
    *record = std::move(r);
    return JournalRead::Whole;
}

bool RewriteCouldHaveLeft(const JournalRecord &record, QByteArrayView file)
{
    // The file is the old bytes up to some place, the new ones up to a later one, then the old
    // ones again; take the first part as long and the last as short as they go.
    const QByteArrayView before(record.before), after(record.after);
    const qsizetype size = file.size();
    qsizetype oldHead = 0;
    while (oldHead < size && oldHead < before.size() && file[oldHead] == before[oldHead])
        ++oldHead;
    if (oldHead == size && size <= before.size())
        return true; // the old bytes, whole or cut short
    // Beyond the old end there is nothing of the old bytes to come back.
    qsizetype oldTail = size;
    if (size <= before.size())
        while (oldTail > oldHead && file[oldTail - 1] == before[oldTail - 1])
            --oldTail;
    const bool sizeFits = size == before.size() || size == after.size() || size > before.size();
    return sizeFits && oldTail <= after.size() &&
           file.sliced(oldHead, oldTail - oldHead) == after.sliced(oldHead, oldTail - oldHead);
}

} // namespace tamberlyn
