#pragma once

#include <QList>
#include <QString>

namespace tamberlyn {

// One fault of a data file, where it lies: section and key are empty when the fault is the
// file's as a whole (or the section's). A note tells of something the program handles as it
// should but the user may want to know; it is no fault.
struct DataProblem {
    QString file;
    QString section;
    QString key;
    QString message;
    bool note = false;
};

// The most problems listed for one file; the rest are counted in one last line ("1200 more
// problems in this file are not listed"), so that checking any file takes little memory and
// prints what a user reads.
inline constexpr qsizetype kListedProblems = 1000;

// "file: [SECTION] key: message", the parts that are known, "note: " before a note's message.
// Values from the file stand in the message with their control characters escaped.
QString ProblemLine(const DataProblem &problem);

// A question file as the alignment meter reads it: "items" of HEAD (a number, at most 100,
// matching the question sections present), every section up to "items" with its question and
// four answers (texts of at most 254 characters, answer codes the meter knows). Question
// sections above "items" are a note: the editor leaves them when it saves fewer questions.
QList<DataProblem> CheckQuestionFile(const QString &file);

// A weapon data folder: "weapon.ini" with its weapons, and the LEVEL entries of "quality.ini",
// "buc.ini" and "metal.ini". Numbers must be numbers, names at most 254 characters long,
// minimum damages at most the maximums, percentages above 0, damage types 0 to 2 (any other code
// reads as "Universal", which a data file should not rely on).
QList<DataProblem> CheckWeaponFolder(const QString &folder);

// Whatever path names: a folder is a weapon data folder; a file is checked as the weapon data file
// its name says ("weapon.ini", "quality.ini", "buc.ini", "metal.ini"), else as what its sections
// show (QUESTION_…, WEAPON…, LEVEL…), else as a question file.
QList<DataProblem> CheckDataPath(const QString &path);

} // namespace tamberlyn
