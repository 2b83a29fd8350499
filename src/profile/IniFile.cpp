#include "profile/IniFile.h"

#include <QHashFunctions>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace tamberlyn {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes it leaves undefined map
// to the control characters of the same number, as the Windows conversion does, so that every
// byte reads as a character and writes back as the same byte. The table is ours rather than
// Qt's "windows-1252" codec, which exists only where Qt was built with ICU.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// The byte for c, or -1 when Windows-1252 has no place for it.
int Windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    const auto *at = std::find(std::begin(kWindows1252High), std::end(kWindows1252High), u);
    return at == std::end(kWindows1252High) ? -1 : 0x80 + int(at - std::begin(kWindows1252High));
}

// Latin-1 outside 0x80 to 0x9F is Windows-1252 byte for byte: the common case, checked and
// converted at the speed of a copy.
bool IsPlainLatin1(char16_t u)
{
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
}

bool FitsWindows1252(QStringView text)
{
    if (QtPrivate::isAscii(text))
        return true;
    for (const QChar c : text)
        if (!IsPlainLatin1(c.unicode()) && Windows1252Byte(c) < 0)
            return false;
    return true;
}

QByteArray ToWindows1252(QStringView text)
{
    if (QtPrivate::isAscii(text) ||
        std::all_of(text.begin(), text.end(), [](QChar c) { return IsPlainLatin1(c.unicode()); }))
        return text.toLatin1();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text)
        *out++ = char(Windows1252Byte(c));
    return bytes;
}

bool IsAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: this runs over every file that is read.
    const char *p = bytes.data(), *end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    return std::all_of(p, end, [](char c) { return (c & 0x80) == 0; });
}

bool ReadsAsUtf8(QByteArrayView bytes)
{
    // In pieces, so that a large file is not held twice; no piece ends inside a character.
    constexpr qsizetype kPiece = 1 << 16;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (qsizetype at = 0; at < bytes.size() && !utf8.hasError();) {
        qsizetype end = qMin(at + kPiece, bytes.size());
        while (end < bytes.size() && end > at + 4 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        const QString text = utf8.decode(bytes.sliced(at, end - at)); // decodes only when taken
        at = end;
    }
    return !utf8.hasError();
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// Where the line that holds from ends: its first CR or LF, or size. Long values make this the
// hot loop of a save, so it goes by memchr.
qsizetype LineEndAt(const char *data, qsizetype from, qsizetype size)
{
    const auto *lf = static_cast<const char *>(std::memchr(data + from, '\n', std::size_t(size - from)));
    const qsizetype limit = lf ? lf - data : size;
    const auto *cr = static_cast<const char *>(std::memchr(data + from, '\r', std::size_t(limit - from)));
    return cr ? cr - data : limit;
}

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

QStringView Trim(QStringView s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

bool HasLineBreakOrNul(QStringView s)
{
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(u'\0');
}

bool WrappedInQuotes(QStringView s)
{
    return s.size() >= 2 && s.front() == s.back() && (s.front() == u'"' || s.front() == u'\'');
}

// The pictures that stand for CR, LF and NUL in a value, and the one that makes the next
// character stand for itself.
constexpr char16_t kPictureCr = 0x240D, kPictureLf = 0x240A, kPictureNul = 0x2400, kPictureEsc = 0x241B;

bool IsPicture(QChar c)
{
    const char16_t u = c.unicode();
    return u == kPictureCr || u == kPictureLf || u == kPictureNul || u == kPictureEsc;
}

bool HasPicture(QStringView s)
{
    return std::any_of(s.begin(), s.end(), IsPicture);
}

QString DecodePictures(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        switch (s[i].unicode()) {
        case kPictureCr: out += u'\r'; break;
        case kPictureLf: out += u'\n'; break;
        case kPictureNul: out += QChar(u'\0'); break;
        case kPictureEsc: out += i + 1 < s.size() ? s[++i] : s[i]; break;
        default: out += s[i];
        }
    }
    return out;
}

// The value of a trimmed raw text.
QString DecodeTrimmed(QString t)
{
    if (WrappedInQuotes(t)) {
        t.chop(1);
        t.remove(0, 1);
    }
    return HasPicture(t) ? DecodePictures(t) : t;
}

quint32 Mixed(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return quint32(h);
}

// A name's hash over its case folding, unit by unit, as the comparison folds it (surrogates,
// whose folding goes by the pair, do not count). The units go through Qt's seeded hash in
// pieces: a file made to have all its names in one slot would take the parse hours, and without
// the process's seed no one can make such a file.
class NameHash {
public:
    void Add(char16_t u)
    {
        piece_[n_++] = u;
        if (n_ == kPiece) {
            hash_ = qHashBits(piece_, sizeof piece_, hash_);
            n_ = 0;
        }
    }
    quint32 Result() const
    {
        const size_t h = qHashBits(piece_, n_ * sizeof(char16_t), hash_);
        return quint32(h ^ (quint64(h) >> 32));
    }

private:
    static constexpr std::size_t kPiece = 32;
    char16_t piece_[kPiece];
    std::size_t n_ = 0;
    size_t hash_ = QHashSeed::globalSeed();
};

quint32 HashOf(QStringView name, bool *ascii)
{
    NameHash hash;
    *ascii = true;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                u += u'a' - u'A';
        } else {
            *ascii = false;
            if (c.isSurrogate())
                continue;
            u = QChar::toCaseFolded(u);
        }
        hash.Add(u);
    }
    return hash.Result();
}

char16_t FoldAscii(char16_t u)
{
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// Where a key's entry goes in the key index: its section's number and its name's hash.
quint32 KeySlotHash(quint32 section, quint32 hash)
{
    return Mixed((quint64(section) << 32) | hash);
}

constexpr quint32 kNonAscii = 0x80000000u;
// Up to this many keys of a section are looked up by going through them, side by side in
// memory, which is quicker than the index and costs nothing to build.
constexpr quint32 kScannedKeys = 32;
constexpr qsizetype kIndexedBytes = 0xFFFFFFFFll; // positions are kept in 32 bits

template <typename Match>
std::optional<quint32> Lookup(const std::vector<quint32> &cells, quint32 hash, Match match)
{
    if (cells.empty())
        return std::nullopt;
    const std::size_t mask = cells.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint32 s = cells[i];
        if (s == 0)
            return std::nullopt;
        if (match(s - 1))
            return s - 1;
    }
}

void Place(std::vector<quint32> &cells, quint32 hash, quint32 record)
{
    const std::size_t mask = cells.size() - 1;
    std::size_t i = hash & mask;
    while (cells[i] != 0)
        i = (i + 1) & mask;
    cells[i] = record + 1;
}

// Adds record, growing the cells to keep them at most three quarters full; hashOf gives a
// record's hash.
template <typename HashOf>
void Insert(std::vector<quint32> &cells, quint32 &count, quint32 hash, quint32 record, HashOf hashOf)
{
    if ((std::size_t(count) + 1) * 4 > cells.size() * 3) {
        std::vector<quint32> grown(std::max<std::size_t>(16, cells.size() * 2), 0);
        for (const quint32 s : cells)
            if (s != 0)
                Place(grown, hashOf(s - 1), s - 1);
        cells.swap(grown);
    }
    Place(cells, hash, record);
    ++count;
}

} // namespace

IniFile IniFile::Parse(QByteArray bytes)
{
    // Without a byte-order mark, bytes that are not UTF-8 are Windows-1252 text.
    const bool ascii = IsAscii(bytes);
    const Encoding encoding = bytes.startsWith("\xEF\xBB\xBF") ? Encoding::Utf8Bom
                              : ascii || ReadsAsUtf8(bytes)    ? Encoding::Utf8
                                                               : Encoding::Windows1252;
    IniFile file = ParseAs(std::move(bytes), encoding);
    // ASCII is Windows-1252 too, and Windows writes its text into such a file as Windows-1252.
    if (ascii)
        file.encoding_ = Encoding::Windows1252;
    file.sourceAscii_ = ascii;
    return file;
}

QString IniFile::UnreadEncoding(QByteArrayView start)
{
    if (start.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || start.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return QStringLiteral("UTF-32");
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    if (start.size() < 4)
        return {};
    const auto zero = [&](int i) { return start[i] == '\0'; };
    if ((!zero(0) && zero(1) && zero(2) && zero(3)) || (zero(0) && zero(1) && zero(2) && !zero(3)))
        return QStringLiteral("UTF-32");
    if ((!zero(0) && zero(1) && !zero(2) && zero(3)) || (zero(0) && !zero(1) && zero(2) && !zero(3)))
        return QStringLiteral("UTF-16");
    return {};
}

QString IniFile::Decode(quint32 at, quint32 size) const
{
    const QByteArrayView raw(source_.constData() + at, size & ~kNonAscii);
    if (sourceEncoding_ == Encoding::Windows1252)
        return FromWindows1252(raw);
    // A name or value may begin with U+FEFF, which QString::fromUtf8 would drop as a byte-order mark.
    if (raw.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return utf8.decode(raw);
    }
    return QString::fromUtf8(raw);
}

bool IniFile::SameName(quint32 at, quint32 size, QStringView name, bool nameAscii) const
{
    if (nameAscii && !(size & kNonAscii)) {
        if (qsizetype(size) != name.size())
            return false;
        const char *a = source_.constData() + at;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t x = char16_t(a[i]), y = name[i].unicode();
            if (x != y && FoldAscii(x) != FoldAscii(y))
                return false;
        }
        return true;
    }
    return Decode(at, size).compare(name, Qt::CaseInsensitive) == 0;
}

// The parse, line by line: a line is a section's header, a key of the section above it, or
// nothing that counts (blank, a comment, a key above any header or in a section that stood
// before, a line without "=").
struct IniFile::Parser {
    explicit Parser(IniFile &f) : file(f) {}

    IniFile &file;
    const char *data = file.source_.constData();
    const qsizetype size = std::min(file.source_.size(), kIndexedBytes);
    QString decoded;      // the last name that needed decoding, as text
    qint64 current = -1;  // the section whose keys count, -1 above the first header or in a duplicate
    bool endSeen = false; // the first line end, which new lines take

    void Run(qsizetype pos)
    {
        while (pos < size) {
            qsizetype begin = 0, end = 0;
            pos = NextLine(pos, &begin, &end);
            if (begin == end || data[begin] == ';')
                continue;
            if (data[begin] == '[' && Header(begin, end))
                continue;
            if (current >= 0)
                KeyLine(begin, end);
        }
    }

    // The line at pos, its blanks around left out, in [*begin, *end); gives where the next starts.
    qsizetype NextLine(qsizetype pos, qsizetype *begin, qsizetype *end)
    {
        const qsizetype stop = LineEndAt(data, pos, size);
        qsizetype next = stop;
        if (stop < size) {
            LineEnd lineEnd = LineEnd::Lf;
            if (data[stop] == '\r') {
                lineEnd = stop + 1 < size && data[stop + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
                if (lineEnd == LineEnd::CrLf)
                    ++next;
            }
            ++next;
            if (!endSeen) {
                file.newLineEnd_ = lineEnd;
                endSeen = true;
            }
        }
        *begin = pos;
        *end = stop;
        while (*begin < *end && IsBlankByte(data[*begin]))
            ++*begin;
        while (*end > *begin && IsBlankByte(data[*end - 1]))
            --*end;
        return next;
    }

    // The hash of the name at [at, at + n), with kNonAscii in *sizeOut for a name that needs
    // decoding first, which is then in decoded.
    quint32 HashName(qsizetype at, qsizetype n, quint32 *sizeOut)
    {
        *sizeOut = quint32(n);
        for (qsizetype i = 0; i < n; ++i) {
            if (static_cast<unsigned char>(data[at + i]) >= 0x80) {
                decoded = file.Decode(quint32(at), quint32(n));
                *sizeOut |= kNonAscii;
                bool ascii = false;
                return HashOf(decoded, &ascii);
            }
        }
        return file.NameHashAt(quint32(at), *sizeOut);
    }

    // Whether the name at (at, size) is the one at (otherAt, otherSize), letter case aside.
    bool SameName(quint32 otherAt, quint32 otherSize, quint32 at, quint32 nameSize) const
    {
        if (!(nameSize & kNonAscii) && !(otherSize & kNonAscii))
            return otherSize == nameSize &&
                   std::equal(data + otherAt, data + otherAt + otherSize, data + at,
                              [](char x, char y) { return FoldAscii(char16_t(x)) == FoldAscii(char16_t(y)); });
        return file.SameName(otherAt, otherSize,
                             (nameSize & kNonAscii) ? QStringView(decoded) : QStringView(file.Decode(at, nameSize)),
                             false);
    }

    // "[name]": a new section, or one that stood before, whose keys then play no part. False for
    // a line without its "]", which is no header.
    bool Header(qsizetype begin, qsizetype end)
    {
        qsizetype close = end - 1;
        while (close > begin && data[close] != ']')
            --close;
        if (close <= begin)
            return false;
        qsizetype nameBegin = begin + 1, nameEnd = close;
        while (nameBegin < nameEnd && IsBlankByte(data[nameBegin]))
            ++nameBegin;
        while (nameEnd > nameBegin && IsBlankByte(data[nameEnd - 1]))
            --nameEnd;
        Section s;
        s.nameAt = quint32(nameBegin);
        const quint32 hash = HashName(nameBegin, nameEnd - nameBegin, &s.nameSize);
        const auto same = Lookup(file.sectionIndex_.cells, hash, [&](quint32 r) {
            const Section &o = file.sections_[r];
            return o.hash == hash && SameName(o.nameAt, o.nameSize, s.nameAt, s.nameSize);
        });
        if (same) {
            current = -1;
            return true;
        }
        s.hash = hash;
        s.firstKey = quint32(file.keys_.size());
        current = qint64(file.sections_.size());
        file.sections_.push_back(s);
        Insert(file.sectionIndex_.cells, file.sectionIndex_.count, hash, quint32(current),
               [this](quint32 r) { return file.sections_[r].hash; });
        return true;
    }

    // "name=value" in the current section: a new key, unless the section has it already.
    void KeyLine(qsizetype begin, qsizetype end)
    {
        const char *eq = static_cast<const char *>(std::memchr(data + begin, '=', std::size_t(end - begin)));
        if (eq == nullptr)
            return;
        qsizetype keyEnd = eq - data;
        while (keyEnd > begin && IsBlankByte(data[keyEnd - 1]))
            --keyEnd;
        if (keyEnd == begin)
            return;
        const Section &section = file.sections_[std::size_t(current)];
        Key k;
        k.nameAt = quint32(begin);
        const quint32 hash = HashName(begin, keyEnd - begin, &k.nameSize);
        // The section is the last one: its keys are those from its first to the end.
        const quint32 keyCount = quint32(file.keys_.size()) - section.firstKey;
        if (HasKey(section, keyCount, k, hash))
            return;
        file.keys_.push_back(k);
        IndexKey(section, keyCount + 1, hash);
    }

    bool HasKey(const Section &section, quint32 keyCount, const Key &k, quint32 hash) const
    {
        const auto same = [&](quint32 r) {
            return SameName(file.keys_[r].nameAt, file.keys_[r].nameSize, k.nameAt, k.nameSize);
        };
        if (keyCount <= kScannedKeys) {
            for (quint32 r = section.firstKey; r < section.firstKey + keyCount; ++r)
                if (same(r))
                    return true;
            return false;
        }
        return Lookup(file.keyIndex_.cells, KeySlotHash(quint32(current), hash),
                      [&](quint32 r) { return r >= section.firstKey && same(r); })
            .has_value();
    }

    // A section's first keys are found by going through them; beyond that many, by the index,
    // which takes them all once there are more.
    void IndexKey(const Section &section, quint32 keyCount, quint32 hash)
    {
        const auto keyHash = [this](quint32 r) {
            return KeySlotHash(file.SectionOfKey(r), file.NameHashAt(file.keys_[r].nameAt, file.keys_[r].nameSize));
        };
        if (keyCount == kScannedKeys + 1) {
            for (quint32 r = section.firstKey; r < section.firstKey + keyCount; ++r)
                Insert(file.keyIndex_.cells, file.keyIndex_.count, keyHash(r), r, keyHash);
        } else if (keyCount > kScannedKeys + 1) {
            const quint32 r = quint32(file.keys_.size() - 1);
            Insert(file.keyIndex_.cells, file.keyIndex_.count, KeySlotHash(quint32(current), hash), r, keyHash);
        }
    }
};

IniFile IniFile::ParseAs(QByteArray bytes, Encoding encoding)
{
    IniFile file;
    file.source_ = std::move(bytes);
    file.sourceEncoding_ = file.encoding_ = encoding;
    Parser(file).Run(encoding == Encoding::Utf8Bom ? 3 : 0);
    return file;
}

std::pair<qsizetype, qsizetype> IniFile::ValueRange(const Key &key) const
{
    // Only blanks stand between the name and the first "=" of its line, and the value runs to
    // the line's end; the parse found them so.
    const char *data = source_.constData();
    const qsizetype size = std::min(source_.size(), kIndexedBytes);
    const qsizetype nameEnd = qsizetype(key.nameAt) + (key.nameSize & ~kNonAscii);
    qsizetype at = static_cast<const char *>(std::memchr(data + nameEnd, '=', std::size_t(size - nameEnd))) - data + 1;
    qsizetype end = LineEndAt(data, at, size);
    while (at < end && IsBlankByte(data[at]))
        ++at;
    while (end > at && IsBlankByte(data[end - 1]))
        --end;
    return {at, end};
}

std::optional<quint32> IniFile::FindSection(QStringView name) const
{
    bool ascii = true;
    const quint32 hash = HashOf(name, &ascii);
    return Lookup(sectionIndex_.cells, hash, [&](quint32 r) {
        const Section &s = sections_[r];
        return s.hash == hash && SameName(s.nameAt, s.nameSize, name, ascii);
    });
}

std::optional<quint32> IniFile::FindKey(quint32 section, QStringView name) const
{
    const Section &s = sections_[section];
    const quint32 count = KeyCount(section);
    // ASCII names compare directly, byte for byte; the others by their decoded text.
    const bool asciiName = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (count <= kScannedKeys) {
        auto k = keys_.begin() + s.firstKey;
        for (quint32 i = 0; i < count; ++i, ++k) {
            if (asciiName && !(k->nameSize & kNonAscii) && qsizetype(k->nameSize) != name.size())
                continue;
            if (SameName(k->nameAt, k->nameSize, name, asciiName))
                return s.firstKey + i;
        }
        return std::nullopt;
    }
    bool ascii = true;
    const quint32 hash = HashOf(name, &ascii);
    return Lookup(keyIndex_.cells, KeySlotHash(section, hash), [&](quint32 r) {
        const Key &k = keys_[r];
        return r >= s.firstKey && r < s.firstKey + count && SameName(k.nameAt, k.nameSize, name, ascii);
    });
}

// The parse's rules again: a key line is one with "=" after a name, in the lines between the
// header and the next header; blank lines and comments are none.
qsizetype IniFile::AnchorOf(quint32 section) const
{
    const char *data = source_.constData();
    const qsizetype size = std::min(source_.size(), kIndexedBytes);
    const auto lineEnd = [&](qsizetype at) {
        while (at < size && data[at] != '\r' && data[at] != '\n')
            ++at;
        return at;
    };
    const auto nextLine = [&](qsizetype stop) {
        if (stop < size && data[stop] == '\r' && stop + 1 < size && data[stop + 1] == '\n')
            return stop + 2;
        return stop < size ? stop + 1 : stop;
    };
    qsizetype pos = nextLine(lineEnd(sections_[section].nameAt));
    qsizetype anchor = pos;
    while (pos < size) {
        const qsizetype stop = lineEnd(pos), next = nextLine(stop);
        qsizetype begin = pos, end = stop;
        pos = next;
        while (begin < end && IsBlankByte(data[begin]))
            ++begin;
        while (end > begin && IsBlankByte(data[end - 1]))
            --end;
        if (begin == end || data[begin] == ';')
            continue;
        if (data[begin] == '[' && std::find(data + begin + 1, data + end, ']') != data + end)
            break;
        const char *eq = std::find(data + begin, data + end, '=');
        qsizetype keyEnd = eq - data;
        while (keyEnd > begin && IsBlankByte(data[keyEnd - 1]))
            --keyEnd;
        if (eq != data + end && keyEnd > begin)
            anchor = next;
    }
    return anchor;
}

quint32 IniFile::KeyCount(quint32 section) const
{
    const quint32 end = section + 1 < sections_.size() ? sections_[section + 1].firstKey : quint32(keys_.size());
    return end - sections_[section].firstKey;
}

// The last section whose keys begin at or before key: the one it belongs to, since the sections
// without keys that stand before it begin where it does.
quint32 IniFile::SectionOfKey(quint32 key) const
{
    const auto after = std::upper_bound(sections_.begin(), sections_.end(), key,
                                        [](quint32 k, const Section &s) { return k < s.firstKey; });
    return quint32(after - sections_.begin()) - 1;
}

// The hash of the name at [at, at + size), size with kNonAscii for a name to decode first: as
// HashOf hashes the name's text.
quint32 IniFile::NameHashAt(quint32 at, quint32 size) const
{
    if (size & kNonAscii) {
        bool ascii = false;
        return HashOf(Decode(at, size), &ascii);
    }
    NameHash hash;
    const char *data = source_.constData() + at;
    for (quint32 i = 0; i < size; ++i)
        hash.Add(FoldAscii(char16_t(static_cast<unsigned char>(data[i]))));
    return hash.Result();
}

std::optional<QString> IniFile::Value(const QString &section, const QString &key) const
{
    const auto number = SectionIndex(section);
    return number ? Value(*number, key) : std::nullopt;
}

std::optional<quint32> IniFile::SectionIndex(QStringView section) const
{
    const QStringView name = Trim(section);
    if (name.isEmpty())
        return std::nullopt;
    if (const auto s = FindSection(name))
        return s;
    if (newSections_.empty())
        return std::nullopt;
    const auto n = newSectionIndex_.constFind(name.toString().toCaseFolded());
    return n == newSectionIndex_.constEnd() ? std::nullopt : std::optional<quint32>(quint32(sections_.size() + *n));
}

std::optional<QString> IniFile::Value(quint32 section, QStringView key) const
{
    const QStringView keyName = Trim(key);
    if (keyName.isEmpty())
        return std::nullopt;
    const auto findNew = [&](const std::vector<NewKey> &keys) -> std::optional<QString> {
        for (const NewKey &k : keys)
            if (k.name.compare(keyName, Qt::CaseInsensitive) == 0)
                return DecodeValue(k.encoded);
        return std::nullopt;
    };
    if (section >= sections_.size())
        return findNew(newSections_[section - sections_.size()].keys);
    if (const auto k = FindKey(section, keyName)) {
        if (const auto r = replaced_.find(*k); r != replaced_.end())
            return DecodeValue(r->second.encoded);
        const Key &rec = keys_[*k];
        const auto [at, end] = ValueRange(rec);
        QString text = Decode(quint32(at), quint32(end - at));
        // Pictures take the byte 0xE2 in UTF-8, and are none in Windows-1252.
        const bool pictures = sourceEncoding_ != Encoding::Windows1252 &&
                              std::memchr(source_.constData() + at, '\xE2', std::size_t(end - at)) != nullptr;
        return pictures || WrappedInQuotes(text) ? DecodeTrimmed(std::move(text)) : text;
    }
    if (const auto a = added_.find(section); a != added_.end())
        return findNew(a->second);
    return std::nullopt;
}

void IniFile::Set(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = Trim(section).toString(), keyName = Trim(key).toString();
    const QString encoded = EncodeValue(value);
    Need(encoded);
    const auto setIn = [&](std::vector<NewKey> &keys) {
        for (NewKey &k : keys) {
            if (k.name.compare(keyName, Qt::CaseInsensitive) == 0) {
                k.encoded = encoded;
                return;
            }
        }
        Need(keyName);
        keys.push_back({keyName, encoded});
    };
    if (const auto s = FindSection(sectionName)) {
        if (const auto k = FindKey(*s, keyName)) {
            // The line keeps its indentation and the key its spelling.
            auto [r, fresh] = replaced_.try_emplace(*k);
            if (fresh) {
                const Key &rec = keys_[*k];
                qsizetype start = rec.nameAt, end = ValueRange(rec).second;
                while (start > 0 && IsBlankByte(source_[start - 1]))
                    --start;
                end = LineEndAt(source_.constData(), end, source_.size());
                r->second.lineStart = quint32(start);
                r->second.lineEnd = quint32(end);
                r->second.prefix =
                    Decode(quint32(start), quint32(rec.nameAt + (rec.nameSize & ~kNonAscii) - start)) + u'=';
            }
            r->second.encoded = encoded;
            return;
        }
        setIn(added_[*s]);
        return;
    }
    const QString folded = sectionName.toCaseFolded();
    if (const auto n = newSectionIndex_.constFind(folded); n != newSectionIndex_.constEnd()) {
        setIn(newSections_[std::size_t(*n)].keys);
        return;
    }
    Need(sectionName);
    Need(keyName);
    newSectionIndex_.insert(folded, qsizetype(newSections_.size()));
    newSections_.push_back({sectionName, {{keyName, encoded}}});
}

// A character that Windows-1252 cannot hold turns the whole file into UTF-8, which holds every
// character; its other lines keep their text, so nothing typed is lost. Any other text keeps a
// Windows-1252 file so, as Windows keeps it.
void IniFile::Need(const QString &text)
{
    if (encoding_ == Encoding::Windows1252 && !FitsWindows1252(text))
        encoding_ = Encoding::Utf8;
}

QByteArray IniFile::ToBytes(bool *becameUtf8) const
{
    bool utf8 = encoding_ != Encoding::Windows1252;
    QByteArray bytes = Serialize(utf8 ? encoding_ : Encoding::Windows1252);
    // New text can make Windows-1252 bytes valid UTF-8 (a value "Ã©" is the UTF-8 of "é"), and
    // the next read would take them so; such a file becomes UTF-8, which reads as it was meant.
    if (!utf8 && !IsAscii(bytes) && ReadsAsUtf8(bytes)) {
        bytes = Serialize(Encoding::Utf8);
        utf8 = true;
    }
    if (becameUtf8 != nullptr)
        *becameUtf8 = utf8 && (sourceEncoding_ == Encoding::Windows1252 || sourceAscii_) && !IsAscii(bytes);
    return bytes;
}

void IniFile::AppendSource(QByteArray &out, qsizetype from, qsizetype to, Encoding encoding) const
{
    if (from >= to)
        return;
    const QByteArrayView raw(source_.constData() + from, to - from);
    if (encoding == sourceEncoding_ || sourceAscii_)
        out.append(raw);
    else
        out += FromWindows1252(raw).toUtf8(); // only a Windows-1252 file ever changes its encoding
}

void IniFile::AppendText(QByteArray &out, const QString &text, Encoding encoding) const
{
    out += encoding == Encoding::Windows1252 ? ToWindows1252(text) : text.toUtf8();
}

void IniFile::AppendLineEnd(QByteArray &out) const
{
    switch (newLineEnd_) {
    case LineEnd::None: break;
    case LineEnd::Lf: out += '\n'; break;
    case LineEnd::Cr: out += '\r'; break;
    case LineEnd::CrLf: out += "\r\n"; break;
    }
}

QByteArray IniFile::Serialize(Encoding encoding) const
{
    QByteArray out;
    out.reserve(source_.size() + 256);
    const qsizetype bom = encoding == Encoding::Utf8Bom ? 3 : 0;
    // Only the last line of a file can lack its line end; one is added before anything after it.
    const auto endLastLine = [&] {
        if (out.size() > bom && out.back() != '\n' && out.back() != '\r')
            AppendLineEnd(out);
    };
    qsizetype pos = 0;
    auto r = replaced_.begin();
    auto a = added_.begin();
    constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();
    qsizetype addAt = a != added_.end() ? AnchorOf(a->first) : kNone;
    while (r != replaced_.end() || a != added_.end()) {
        const qsizetype replaceAt = r != replaced_.end() ? qsizetype(r->second.lineStart) : kNone;
        if (addAt <= replaceAt) {
            AppendSource(out, pos, addAt, encoding);
            pos = addAt;
            endLastLine();
            for (const NewKey &k : a->second) {
                AppendText(out, k.name + u'=' + k.encoded, encoding);
                AppendLineEnd(out);
            }
            ++a;
            addAt = a != added_.end() ? AnchorOf(a->first) : kNone;
        } else {
            AppendSource(out, pos, replaceAt, encoding);
            AppendText(out, r->second.prefix + r->second.encoded, encoding);
            pos = r->second.lineEnd;
            ++r;
        }
    }
    AppendSource(out, pos, source_.size(), encoding);
    for (const NewSection &s : newSections_) {
        endLastLine();
        AppendText(out, u'[' + s.name + u']', encoding);
        for (const NewKey &k : s.keys) {
            AppendLineEnd(out);
            AppendText(out, k.name + u'=' + k.encoded, encoding);
        }
        AppendLineEnd(out);
    }
    return out;
}

bool IniFile::StorableSection(QStringView name)
{
    return !Trim(name).isEmpty() && !HasLineBreakOrNul(name);
}

bool IniFile::StorableKey(QStringView name)
{
    const QStringView t = Trim(name);
    return !t.isEmpty() && !HasLineBreakOrNul(t) && !t.contains(u'=') && t.front() != u';' && t.front() != u'[';
}

// A line break or NUL written raw would end the line, so they are written as their pictures;
// blanks at the ends and quotes around a value, which reading would drop, get a pair of quotes.
QString IniFile::EncodeValue(const QString &value)
{
    QString body;
    if (HasLineBreakOrNul(value) || HasPicture(value)) {
        body.reserve(value.size() + 8);
        for (const QChar c : value) {
            switch (c.unicode()) {
            case u'\r': body += QChar(kPictureCr); break;
            case u'\n': body += QChar(kPictureLf); break;
            case u'\0': body += QChar(kPictureNul); break;
            default:
                if (IsPicture(c))
                    body += QChar(kPictureEsc);
                body += c;
            }
        }
    } else {
        body = value;
    }
    const bool quote = WrappedInQuotes(body) || (!body.isEmpty() && (IsBlank(body.front()) || IsBlank(body.back())));
    if (!quote)
        return body;
    return u'"' + body + u'"';
}

QString IniFile::DecodeValue(QStringView raw)
{
    return DecodeTrimmed(Trim(raw).toString());
}

qsizetype IniFile::SectionCount() const
{
    return qsizetype(sections_.size() + newSections_.size());
}

QString IniFile::SectionName(qsizetype index) const
{
    if (index < qsizetype(sections_.size())) {
        const Section &s = sections_[std::size_t(index)];
        return Decode(s.nameAt, s.nameSize);
    }
    return newSections_[std::size_t(index) - sections_.size()].name;
}

QStringList IniFile::SectionNames() const
{
    QStringList names;
    names.reserve(SectionCount());
    for (qsizetype i = 0; i < SectionCount(); ++i)
        names.append(SectionName(i));
    return names;
}

qsizetype IniFile::MemoryUse() const
{
    return source_.capacity() + qsizetype(sections_.size() * sizeof(Section) + keys_.size() * sizeof(Key)) +
           qsizetype((sectionIndex_.cells.capacity() + keyIndex_.cells.capacity()) * sizeof(quint32));
}

} // namespace tamberlyn
