#include "shell/IniSections.h"

#include "shell/modIni.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

namespace tamberlyn {

QStringList IniSectionNames(const QString &fileName)
{
    QFile file(MapProfilePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QStringList names;
    qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0; // a UTF-8 byte-order mark
    while (start < data.size()) {
        // CR, LF and CR LF all end a line.
        qsizetype end = start;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        const QByteArrayView line = QByteArrayView(data).sliced(start, end - start).trimmed();
        start = end + 1;
        if (!line.startsWith('['))
            continue;
        const qsizetype close = line.lastIndexOf(']');
        const QByteArrayView name = close > 0 ? line.sliced(1, close - 1) : line.sliced(1);
        // Section names that matter here are plain ASCII; Latin-1 decodes any byte sequence,
        // whatever the file's own encoding.
        names.append(QString::fromLatin1(name.trimmed()));
    }
    return names;
}

} // namespace tamberlyn
