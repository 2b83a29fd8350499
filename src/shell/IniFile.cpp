#include "shell/IniFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace tamberlyn {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes it leaves undefined map
// to the control characters of the same number, as the Windows conversion does, so that every
// byte reads as a character and writes back as the same byte. The table is ours rather than
// Qt's "windows-1252" codec, which exists only where Qt was built with ICU.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

bool FitsWindows1252(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return Windows1252Byte(c) >= 0; });
}

QByteArray ToWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text)
        *out++ = char(Windows1252Byte(c));
    return bytes;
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

QStringView Trim(QStringView s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// The name without blanks around it; the same text, not a copy, when it has none.
IniName NameOf(const QString &name)
{
    if (!name.isEmpty() && !IsBlank(name.front()) && !IsBlank(name.back()))
        return {name};
    return {Trim(name).toString()};
}

bool HasLineBreakOrNul(QStringView s)
{
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(u'\0');
}

enum class Kind { Other, Header, Key };
struct Classified {
    Kind kind = Kind::Other;
    QStringView name;
};

Classified Classify(QStringView line)
{
    const QStringView t = Trim(line);
    if (t.isEmpty() || t.front() == u';')
        return {};
    if (t.front() == u'[') {
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0)
            return {Kind::Header, Trim(t.sliced(1, close - 1))};
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return {};
    const QStringView key = Trim(t.first(eq));
    if (key.isEmpty())
        return {};
    return {Kind::Key, key};
}

// The character that backslash and c stand for; a backslash itself when c is no escape.
QChar Unescaped(QChar c)
{
    switch (c.unicode()) {
    case u'\\': return u'\\';
    case u'r': return u'\r';
    case u'n': return u'\n';
    case u'0': return u'\0';
    default: return u'\\';
    }
}

bool WrappedInQuotes(QStringView s)
{
    return s.size() >= 2 && s.front() == s.back() && (s.front() == u'"' || s.front() == u'\'');
}

} // namespace

// Names are nearly always ASCII: those compare here, letter by letter; anything else goes to
// Qt's full case-insensitive comparison, which costs far more per character.
bool IniName::operator==(const IniName &other) const
{
    // Case folding here goes unit by unit, so names of different lengths never match.
    const qsizetype n = text.size();
    if (n != other.text.size())
        return false;
    const QChar *a = text.constData();
    const QChar *b = other.text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return text.compare(other.text, Qt::CaseInsensitive) == 0;
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

// Consistent with the comparison: ASCII and the rest of the basic plane hash as their case
// folding, which is what the comparison applies; surrogates, whose folding goes by the pair,
// do not count.
size_t qHash(const IniName &name, size_t seed) noexcept
{
    size_t hash = seed;
    for (const QChar c : name.text) {
        char32_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                u += u'a' - u'A';
        } else if (c.isSurrogate()) {
            continue;
        } else {
            u = QChar::toCaseFolded(u);
        }
        hash = hash * 31 + u;
    }
    // Numbered names (WEAPON001, WEAPON002, ...) hash close together; mixing the bits keeps
    // them from crowding into neighbouring buckets.
    quint64 h = hash;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return size_t(h);
}

IniFile IniFile::Parse(QByteArray bytes)
{
    // Without a byte-order mark, bytes that are not UTF-8 are Windows-1252 text.
    const Encoding encoding = bytes.startsWith("\xEF\xBB\xBF") ? Encoding::Utf8Bom
        : ReadsAsUtf8(bytes)                                  ? Encoding::Utf8
                                                              : Encoding::Windows1252;
    return ParseAs(std::move(bytes), encoding);
}

IniFile IniFile::ParseAs(QByteArray bytes, Encoding encoding)
{
    IniFile file;
    file.source_ = std::move(bytes);
    file.sourceEncoding_ = file.encoding_ = encoding;
    const char *data = file.source_.constData();
    const qsizetype size = file.source_.size();
    bool endSeen = false;
    qsizetype pos = encoding == Encoding::Utf8Bom ? 3 : 0;
    while (pos < size) {
        qsizetype stop = pos;
        while (stop < size && data[stop] != '\r' && data[stop] != '\n')
            ++stop;
        Line line;
        line.rawStart = pos;
        line.rawLength = stop - pos;
        const QByteArrayView raw(data + pos, stop - pos);
        line.text = encoding == Encoding::Windows1252 ? FromWindows1252(raw) : QString::fromUtf8(raw);
        if (stop < size) {
            if (data[stop] == '\n') {
                line.end = LineEnd::Lf;
            } else if (stop + 1 < size && data[stop + 1] == '\n') {
                line.end = LineEnd::CrLf;
                ++stop;
            } else {
                line.end = LineEnd::Cr;
            }
            ++stop;
        }
        if (!endSeen && line.end != LineEnd::None) {
            file.newLineEnd_ = line.end;
            endSeen = true;
        }
        file.Append(std::move(line));
        pos = stop;
    }
    return file;
}

void IniFile::Append(Line line)
{
    const Classified c = Classify(line.text);
    if (c.kind == Kind::Header) {
        IniName name{c.name.toString()};
        if (!sections_.contains(name))
            sections_.insert(std::move(name), blocks_.size());
        Block block;
        block.lines.append(std::move(line));
        blocks_.append(std::move(block));
        return;
    }
    Block &block = blocks_.last();
    // Keys above the first header belong to no section.
    if (c.kind == Kind::Key && blocks_.size() > 1) {
        IniName name{c.name.toString()};
        if (!block.keys.contains(name))
            block.keys.insert(std::move(name), block.lines.size());
        block.lastKey = block.lines.size();
    }
    block.lines.append(std::move(line));
}

std::optional<QString> IniFile::Value(const QString &section, const QString &key) const
{
    const IniName sectionName = NameOf(section), keyName = NameOf(key);
    if (sectionName.text.isEmpty() || keyName.text.isEmpty())
        return std::nullopt;
    const auto s = sections_.constFind(sectionName);
    if (s == sections_.constEnd())
        return std::nullopt;
    const Block &block = blocks_.at(*s);
    const auto k = block.keys.constFind(keyName);
    if (k == block.keys.constEnd())
        return std::nullopt;
    const QStringView text = block.lines.at(*k).text;
    return DecodeValue(text.sliced(text.indexOf(u'=') + 1));
}

void IniFile::Set(const QString &section, const QString &key, const QString &value)
{
    const IniName sectionName = NameOf(section), keyName = NameOf(key);
    const QString encoded = EncodeValue(value);
    const auto s = sections_.constFind(sectionName);
    if (s == sections_.constEnd()) {
        EndLastLine();
        Block block;
        Line header{u'[' + sectionName.text + u']'};
        Line entry{LineText(keyName.text, encoded)};
        header.end = entry.end = newLineEnd_;
        Need(header.text);
        Need(entry.text);
        block.lines = {std::move(header), std::move(entry)};
        block.keys.insert(keyName, 1);
        block.lastKey = 1;
        sections_.insert(sectionName, blocks_.size());
        blocks_.append(std::move(block));
        return;
    }
    Block &block = blocks_[*s];
    if (const auto k = block.keys.constFind(keyName); k != block.keys.constEnd()) {
        // The line keeps its indentation and the key its spelling.
        Line &line = block.lines[*k];
        const QStringView old = line.text;
        qsizetype indent = 0;
        while (IsBlank(old[indent]))
            ++indent;
        const QStringView oldKey = Trim(old.first(old.indexOf(u'=')));
        line.text = old.first(indent).toString() + LineText(oldKey, encoded);
        line.rawStart = -1;
        Need(line.text);
        return;
    }
    const qsizetype at = block.lastKey + 1;
    // Only the last line of a file can lack its line end.
    if (block.lines[at - 1].end == LineEnd::None)
        block.lines[at - 1].end = newLineEnd_;
    Line entry{LineText(keyName.text, encoded)};
    entry.end = newLineEnd_;
    Need(entry.text);
    block.lines.insert(at, std::move(entry));
    block.keys.insert(keyName, at);
    block.lastKey = at;
}

void IniFile::EndLastLine()
{
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
        if (!block->lines.isEmpty()) {
            if (block->lines.last().end == LineEnd::None)
                block->lines.last().end = newLineEnd_;
            return;
        }
    }
}

QString IniFile::LineText(QStringView key, QStringView value) const
{
    return key.toString() + u'=' + value.toString();
}

// A character that Windows-1252 cannot hold turns the whole file into UTF-8, which holds every
// character; its other lines keep their text, so nothing typed is lost.
void IniFile::Need(const QString &text)
{
    if (encoding_ == Encoding::Windows1252 && !FitsWindows1252(text))
        encoding_ = Encoding::Utf8;
}

QByteArray IniFile::ToBytes() const
{
    if (encoding_ != Encoding::Windows1252)
        return Serialize(encoding_);
    // New text can make Windows-1252 bytes valid UTF-8 (a value "Ã©" is the UTF-8 of "é"), and
    // the next read would take them so; such a file becomes UTF-8, which reads as it was meant.
    QByteArray bytes = Serialize(Encoding::Windows1252);
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; });
    if (ascii || !ReadsAsUtf8(bytes))
        return bytes;
    return Serialize(Encoding::Utf8);
}

QByteArray IniFile::Serialize(Encoding encoding) const
{
    QByteArray out;
    out.reserve(source_.size() + 256);
    if (encoding == Encoding::Utf8Bom)
        out += "\xEF\xBB\xBF";
    const bool sameEncoding = encoding == sourceEncoding_;
    for (const Block &block : blocks_) {
        for (const Line &line : block.lines) {
            if (sameEncoding && line.rawStart >= 0)
                out.append(source_.constData() + line.rawStart, line.rawLength);
            else if (encoding == Encoding::Windows1252)
                out += ToWindows1252(line.text);
            else
                out += line.text.toUtf8();
            switch (line.end) {
            case LineEnd::None: break;
            case LineEnd::Lf: out += '\n'; break;
            case LineEnd::Cr: out += '\r'; break;
            case LineEnd::CrLf: out += "\r\n"; break;
            }
        }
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

// A line break or NUL written raw would end the line, so such values get the quoted form; the
// same form keeps blanks at the ends and quotes around a value, which reading would drop.
QString IniFile::EncodeValue(const QString &value)
{
    const bool plain = !HasLineBreakOrNul(value) && !WrappedInQuotes(value)
        && (value.isEmpty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
    if (plain)
        return value;
    QString out;
    out.reserve(value.size() + 8);
    out += u'"';
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += u"\\\\"; break;
        case u'\r': out += u"\\r"; break;
        case u'\n': out += u"\\n"; break;
        case u'\0': out += u"\\0"; break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

QString IniFile::DecodeValue(QStringView raw)
{
    const QStringView t = Trim(raw);
    if (!WrappedInQuotes(t))
        return t.toString();
    const QStringView inner = t.sliced(1, t.size() - 2);
    if (t.front() == u'\'')
        return inner.toString();
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == u'\\' && i + 1 < inner.size()) {
            const QChar meant = Unescaped(inner[i + 1]);
            if (meant != u'\\' || inner[i + 1] == u'\\') {
                out += meant;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QStringList IniFile::SectionNames() const
{
    QList<std::pair<qsizetype, QString>> ordered;
    ordered.reserve(sections_.size());
    for (auto it = sections_.cbegin(); it != sections_.cend(); ++it)
        ordered.append({it.value(), it.key().text});
    std::sort(ordered.begin(), ordered.end());
    QStringList names;
    names.reserve(ordered.size());
    for (const auto &entry : std::as_const(ordered))
        names.append(entry.second);
    return names;
}

} // namespace tamberlyn
