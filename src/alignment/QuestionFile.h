#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace tamberlyn {

// One answer of a question.
struct AnswerRecord {
    QString Text;  // the answer as the user reads it
    QString Value; // its answer code
};

// One question with its four answers, numbered 1 to 4.
struct QuestionRecord {
    QString Question;
    std::array<AnswerRecord, 4> Answers;

    AnswerRecord &Answer(int j) { return Answers[std::size_t(j - 1)]; }
    const AnswerRecord &Answer(int j) const { return Answers[std::size_t(j - 1)]; }
};

// The questionnaire in memory: always 100 slots, numbered 1 to 100, of which 1 to Count are in
// use. Slots above Count keep whatever they last held.
struct QuestionTable {
    static constexpr qint32 kSlotCount = 100;

    std::array<QuestionRecord, kSlotCount> Slots;
    qint32 Count = 0;

    QuestionRecord &Slot(qint32 n) { return Slots[std::size_t(n - 1)]; }
    const QuestionRecord &Slot(qint32 n) const { return Slots[std::size_t(n - 1)]; }
};

// The thirteen answer codes and their entries in the editor's code lists, in list order
// (positions 1 to 13; position 0 is kIllegalEntry).
struct AnswerCode {
    const char *code;
    const char *entry;
};
inline constexpr AnswerCode kAnswerCodes[] = {
    {"G", "G   Good"},
    {"E", "E   Evil"},
    {"L", "L   Lawfull"},
    {"C", "C   Chaotic"},
    {"LG", "LG  Lawfull Good"},
    {"LE", "LE  Lawfull Evil"},
    {"CG", "CG  Chaotic Good"},
    {"CE", "CE  Chaotic Evil"},
    {"N", "N   Neutral"},
    {"GEN", "GEN Good-Evil Neutral"},
    {"LCN", "LCN Law-Chaos Neutral"},
    {"NUL", "NUL Nothing"},
    {"R", "R   Random"},
};
inline const QString kIllegalEntry = QStringLiteral("    Illegal value!");

// The fourteen entries of an editor code list, "    Illegal value!" first.
QStringList EditorEntries();
// The list position whose code equals value exactly (1 to 13), or 0 for any other value.
int EntryPosition(const QString &value);
// What an editor list shows for a code: no entry (-1) for an answer without one, as a new
// question has, else EntryPosition ("Illegal value!" only for a code the meter does not know).
int EditorEntryPosition(const QString &value);
// The code an entry stands for: its first three characters without the spaces around them.
QString CodeOfEntry(const QString &entry);

// The meter's question file, the one the editor starts with; MapProfilePath puts it in place.
inline const QString kQuestionFile = QStringLiteral("c:\\questions.ini");
// The questionnaire that ships beside the program, the user's first question file.
QString ShippedQuestionFile();

// The names of the file's layout: "items" of "HEAD" counts the questions; each question's
// section holds "question" and the four answers' texts and codes.
namespace questionFile {
inline const QString kHead = QStringLiteral("HEAD");
inline const QString kItems = QStringLiteral("items");
inline const QString kQuestion = QStringLiteral("question");
inline const QString kSectionPrefix = QStringLiteral("QUESTION_");
// "ansvertext_1" ... "ansvertext_4", "ansvervalue_1" ... "ansvervalue_4".
QString AnswerTextKey(int j);
QString AnswerValueKey(int j);
} // namespace questionFile

// "QUESTION_001" ... "QUESTION_100".
QString QuestionSection(qint32 n);
// The n whose QuestionSection(n) a section name is, letter case aside ("question_007" is 7); 0
// for any other name ("QUESTION_7" and "QUESTION_0007" name no question that the reader reads).
qint32 QuestionNumberOf(QStringView section);

// Loads "items" questions of the file into the table; slots above the new Count are left as
// they were. An "items" above 100 reads the first 100 questions; one below 1 reads none, and so
// does a missing file. A file that is there but cannot be read (too large, a failing disk, a
// folder) leaves the table as it was and gives false, with why in *error ("/home/.../q.ini is
// larger than 64 MiB, ...").
// *source, when asked for, is given the bytes read (nothing for a missing file).
bool ReadQuestionFile(const QString &file, QuestionTable &table, QString *error = nullptr,
                      std::optional<QByteArray> *source = nullptr);

// The file the question editor last opened or saved, as it was then: where it is and the bytes
// it held. A save over a file that the editor did not read, or that changed since, may lose
// questions that nobody saw in the editor: the save leaves it and the editor asks first.
class KnownQuestionFile {
public:
    enum class Replace {
        Free,    // no file there, or the one remembered, unchanged
        Unknown, // a file the editor did not read
        Changed, // the one remembered, changed since
    };

    // Remembers the file at path (as MapProfilePath gives it) holding bytes (nothing: no file).
    void Remember(QString path, std::optional<QByteArray> bytes);
    // The same for the file named fileName, as the editor's file box names it.
    void Opened(const QString &fileName, std::optional<QByteArray> bytes);
    // What replacing the file at path, which holds current, would do to what the editor knows.
    Replace Check(const QString &path, const std::optional<QByteArray> &current) const;

private:
    QString path_;
    std::optional<QByteArray> bytes_;
};

// What a save of the question file did.
struct QuestionFileSave {
    enum class Outcome {
        Saved,
        Unknown,  // left as it is: a file the editor did not read (see KnownQuestionFile)
        Changed,  // left as it is: changed since the editor read or saved it
        Emptying, // left as it is: an empty questionnaire would replace its questions
        Failed,   // not saved: error says why, and the old file is untouched
    };
    Outcome outcome = Outcome::Failed;
    QString path;            // where the file is: the one named, or its copy in the user's store
    bool toStore = false;    // Windows refused the folder, so it went to the user's store, read from now on
    bool becameUtf8 = false; // a Windows file turned UTF-8 (IniBatch::BecameUtf8)
    QString error;
    qint32 questionsInFile = 0; // for Emptying
    // What the file held when the save looked at it under its lock (Saved: what it holds now);
    // nothing where there was no file. A save asked again over exactly this replaces it.
    std::optional<QByteArray> found;

    bool Saved() const { return outcome == Outcome::Saved; }
};

// Writes questions 1 to Count (at most 100) in one replacement of the file; sections beyond
// Count and any other content stay. With known, the file is first looked at under the save's
// lock, and one that known does not hold as it is now (Unknown, Changed), or whose questions an
// empty questionnaire would replace unless allowEmptying, is left as it is.
QuestionFileSave WriteQuestionFile(const QString &file, const QuestionTable &table,
                                   const KnownQuestionFile *known = nullptr, bool allowEmptying = false);

// What the editor says after a save: SavedText, and where it went to the user's store or the
// file became UTF-8, why that is and what it means.
QString SaveReport(const QString &fileName, const QuestionFileSave &save, qint32 count);

// The first time the meter starts for a user, the questionnaire that ships with the program
// becomes the user's question file. Does nothing when target already exists; creates its folder.
// Returns whether target exists afterwards; when it does not, *error says why.
bool InstallDefaultQuestionFile(const QString &shipped, const QString &target, QString *error = nullptr);

} // namespace tamberlyn
