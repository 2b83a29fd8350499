/*
 * Checks the two decisions that recovery of an interrupted in-place rewrite rests on. A record
 * holds the target path with its bytes before and after the rewrite. One test asks whether a
 * file's present bytes could be a stage of that rewrite, the other whether serialized journal
 * bytes parse back whole, incomplete or foreign. Both work in memory and touch no disk.
 */
#include "profile/Journal.h"

#include <gtest/gtest.h>

using namespace tamberlyn;

namespace {

const QByteArray kOld = "[S]\r\nk=old\r\nother=1\r\n";
// 36 bytes against 21 in kOld, so the rewrite grows the file and can stop at a length between the
// two.
const QByteArray kNew = "[S]\r\nk=a longer new value\r\nother=1\r\n";

TEST(JournalTest, ItIsFinishedOnlyOverWhatItsRewriteCouldHaveLeft)
{
    const JournalRecord record{"/x/t.ini", kOld, kNew};
    // Mixtures of old and new bytes pass, but "odd" puts a d at offset 8, where the old text has l
    // and the new a space, so no rewrite left it.
    const struct {
        const char *what;
        QByteArray file;
        bool finished;
    } cases[] = {
        {"the old bytes", kOld, true},
        {"the new bytes", kNew, true},
        {"the new bytes over the start of the old", kNew.left(10) + kOld.mid(10), true},
        {"the new bytes beyond the old end, not cut yet", kNew.left(kOld.size() + 3), true},
        {"the old bytes written back over part of the new", kOld.left(6) + kNew.mid(6, 8) + kOld.mid(14), true},
        {"the old bytes cut short", kOld.left(7), true},
        {"edited in place by another program", QByteArray(kOld).replace("old", "odd"), false},
        {"an edit that adds a line", kOld + "more=2\r\n", false},
        {"another file of the same size", QByteArray(kOld.size(), 'x'), false},
        {"the new bytes and more", kNew + "x", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RewriteCouldHaveLeft(record, c.file), c.finished);
    }
}

TEST(JournalTest, OnlyAWholeJournalOfThisLayoutIsRead)
{
    const QByteArray whole = JournalBytes({"/x/t.ini", kOld, kNew});
    JournalRecord back;
    // Fatal on failure, since the fields of back mean something only after a whole read.
    ASSERT_EQ(ParseJournal(whole, &back), JournalRead::Whole);
    EXPECT_EQ(back.target, QByteArray("/x/t.ini"));
    EXPECT_EQ(back.before, kOld);
    EXPECT_EQ(back.after, kNew);

    QByteArray flipped = whole;
    // Offset 20 lies past the eight-byte magic, so the damage reads as CutShort and not as
    // Foreign.
    flipped[20] = char(flipped[20] ^ 1);
    // An empty or partial magic still counts as cut short; Foreign needs bytes that contradict it.
    const struct {
        const char *what;
        QByteArray bytes;
        JournalRead read;
    } cases[] = {
        {"empty, as a finished save leaves one it could not remove", {}, JournalRead::CutShort},
        {"cut short", whole.left(whole.size() - 5), JournalRead::CutShort},
        {"cut short in its magic", whole.left(4), JournalRead::CutShort},
        {"a byte changed", flipped, JournalRead::CutShort},
        {"the older layout, without the old bytes", "TBJOUR01" + whole.mid(8), JournalRead::Foreign},
        {"not a journal", "[S]\r\nk=v\r\n", JournalRead::Foreign},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseJournal(c.bytes, &back), c.read);
    }
}

} // namespace
