#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tamberlyn {

// One profile file in memory, read the way the Windows profile functions read it: names match
// regardless of letter case, blanks around names and values are ignored, one pair of matching
// quotes around a value is dropped (and nothing else is done to it: a backslash is a backslash),
// ";" starts a comment, and where a section or a key stands twice the first one counts. Lines
// that are not changed are written back byte for byte.
//
// The parse keeps the file's bytes and, for each section and key, where its name and value stand
// in them, with a hash of a section's name; a value is decoded only when it is asked for. A
// parsed weapon or question file holds less than twice its size, a file of millions of one-key
// sections about 2.5 times; only millions of bare section headers of a few letters cost more,
// up to about 4 times. Blank lines cost nothing.
class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Windows1252 };

    // An empty new file, written as Windows-1252 unless it needs UTF-8 (see ToBytes).
    IniFile() = default;
    // Takes the bytes as UTF-8 when they are valid UTF-8 or start with a byte-order mark, as
    // Windows-1252 otherwise. Any bytes are accepted; lines beyond the first 4 GiB are kept but
    // not read.
    static IniFile Parse(QByteArray bytes);
    // "UTF-16" or "UTF-32" when a file's first bytes are those of such text (with or without a
    // byte-order mark: a profile file begins with an ASCII character, which these encodings
    // write with NUL bytes beside it); empty otherwise. The readers (modIni.h) refuse such files.
    static QString UnreadEncoding(QByteArrayView start);

    // The whole value, decoded (see EncodeValue), or nothing when the section or key is missing.
    std::optional<QString> Value(const QString &section, const QString &key) const;
    // The same in two steps, for reading many keys of one section: the section's index, and a
    // value by that index (valid until the next Set).
    std::optional<quint32> SectionIndex(QStringView section) const;
    std::optional<QString> Value(quint32 section, QStringView key) const;

    // Stores value under key, changing nothing but that line (or adding it after the last key of
    // the section, or adding the section at the end of the file). The names must pass
    // StorableSection / StorableKey.
    void Set(const QString &section, const QString &key, const QString &value);

    // The section names, first occurrences only, in file order.
    QStringList SectionNames() const;
    // The same one at a time, without building the list: for files of very many sections.
    qsizetype SectionCount() const;
    QString SectionName(qsizetype index) const;

    // The file's bytes. A Windows file (Windows-1252, ASCII, or a new one) stays Windows-1252,
    // as the Windows profile functions keep it, and its other lines keep their bytes; only a
    // text that Windows-1252 cannot hold (a line break, "Ω") makes it UTF-8, the other lines
    // then re-encoded so that they read as before. *becameUtf8 says when that happened: a
    // program that reads the file as Windows-1252 no longer reads its letters beyond ASCII.
    QByteArray ToBytes(bool *becameUtf8 = nullptr) const;
    // The bytes this file was parsed from.
    const QByteArray &Source() const { return source_; }
    // About how much memory the parse holds, its bytes included.
    qsizetype MemoryUse() const;

    // Whether a name written into a file reads back as itself: no line break or NUL, not empty,
    // and for a key no "=" and no leading ";" or "[", which would make the line something else.
    static bool StorableSection(QStringView name);
    static bool StorableKey(QStringView name);

    // The text written after "key=" for value, and its inverse applied to what follows "=".
    //
    // A value that reads back as itself is written as it is. One with blanks at either end, or
    // with a pair of quotes around it, is written between double quotes, as Windows reads it.
    // A line break or NUL cannot stand in a line at all; they are written as the Unicode
    // pictures of those characters, U+240D for CR, U+240A for LF and U+2400 for NUL, with
    // U+241B (the picture of ESC) in front of any of the four pictures that the value holds
    // itself. Those pictures cannot be mistaken for anything a Windows file holds: in UTF-8 each
    // of them takes the byte 0x90, which Windows-1252 leaves undefined, and read as Windows-1252
    // they are other characters. They also show what they stand for to anyone who edits the
    // file by hand. A file that holds them is written as UTF-8.
    //
    // Nothing else is done to a value: a backslash is a backslash, so "C:\new" between quotes
    // reads as the Windows path it is, and a path is written as it is.
    static QString EncodeValue(const QString &value);
    static QString DecodeValue(QStringView raw);

private:
    enum class LineEnd : quint8 { None, Lf, Cr, CrLf };
    // Where a name stands in source_: nameSize's top bit is set when the name is not all ASCII.
    // What can be found again from the bytes is not kept (a key's value, its hash, where a new
    // key of a section goes): a section costs 16 bytes, a key 8.
    struct Section {
        quint32 nameAt = 0, nameSize = 0, hash = 0;
        quint32 firstKey = 0; // a section's keys stand side by side in keys_, up to the next one's first
    };
    struct Key {
        quint32 nameAt = 0, nameSize = 0;
    };
    // Record numbers by hash, open addressing: a QHash of names would hold a node and a copied
    // name for each, several times the file's size; this holds 5 to 11 bytes per name.
    struct Index {
        std::vector<quint32> cells; // record + 1, 0 for an empty slot
        quint32 count = 0;
    };
    // What Set changed: a new value for a key of the file, keys added to a section of the file,
    // and sections added at the end.
    struct Replacement {
        quint32 lineStart = 0, lineEnd = 0; // the line's text, its line end excluded
        QString prefix;                     // indentation, the key as spelt, "="
        QString encoded;
    };
    struct NewKey {
        QString name, encoded;
    };
    struct NewSection {
        QString name;
        std::vector<NewKey> keys;
    };

    struct Parser;
    friend struct Parser;
    static IniFile ParseAs(QByteArray bytes, Encoding encoding);
    QByteArray Serialize(Encoding encoding) const;
    void AppendSource(QByteArray &out, qsizetype from, qsizetype to, Encoding encoding) const;
    void AppendText(QByteArray &out, const QString &text, Encoding encoding) const;
    void AppendLineEnd(QByteArray &out) const;
    QString Decode(quint32 at, quint32 size) const;
    // Where the value of key stands: from after its "=" to its line's end, blanks around it left out.
    std::pair<qsizetype, qsizetype> ValueRange(const Key &key) const;
    quint32 KeyCount(quint32 section) const;
    // Where a new key of section goes: after the last key line of its lines, else its header's.
    qsizetype AnchorOf(quint32 section) const;
    quint32 SectionOfKey(quint32 key) const;
    quint32 NameHashAt(quint32 at, quint32 size) const;
    bool SameName(quint32 at, quint32 size, QStringView name, bool nameAscii) const;
    std::optional<quint32> FindSection(QStringView name) const;
    std::optional<quint32> FindKey(quint32 section, QStringView name) const;
    void Need(const QString &text);

    QByteArray source_;
    Encoding sourceEncoding_ = Encoding::Utf8;  // how source_ decodes
    Encoding encoding_ = Encoding::Windows1252; // how the file is written
    bool sourceAscii_ = true;
    LineEnd newLineEnd_ = LineEnd::CrLf;
    // Deques, which grow without copying what they hold, so that a parse never needs twice its
    // records at once.
    std::deque<Section> sections_; // first occurrences only
    std::deque<Key> keys_;         // first occurrences in the first block of each section
    Index sectionIndex_;
    Index keyIndex_; // only the keys of sections with many keys

    std::map<quint32, Replacement> replaced_;      // by key
    std::map<quint32, std::vector<NewKey>> added_; // by section
    std::vector<NewSection> newSections_;
    QHash<QString, qsizetype> newSectionIndex_; // by case-folded name
};

} // namespace tamberlyn
