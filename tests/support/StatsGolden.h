#pragma once

#include <QString>

namespace tamberlyn::test {

// The stats generator's text for its first selection, lines joined by LF as a text box and a
// terminal show it; the result text itself joins them with CR LF.
inline const QString kWorkedExample = QStringLiteral("Male Human Warrior\n"
                                                     "Stats        Min  Max  Bon\n"
                                                     "Strength      11   29   +2\n"
                                                     "Agility        5   25     \n"
                                                     "Constitution  11   29   +2\n"
                                                     "Wisdom         1   19   -2\n"
                                                     "Inteligence    2   23   -1\n"
                                                     "Magic          2   23   -1\n"
                                                     "Charisma       8   27   +1\n"
                                                     "Perception     1   19   -2\n"
                                                     "Luck           8   27   +1");

} // namespace tamberlyn::test
