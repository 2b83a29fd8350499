#include "dice/DiceExpression.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace tamberlyn {

bool ComparePoint::Matches(double face) const
{
    switch (op) {
    case Op::Equal: return face == value;
    case Op::AtMost: return face <= value;
    case Op::AtLeast: return face >= value;
    }
    return false;
}

bool DiceNode::operator==(const DiceNode &other) const
{
    // Where a node stands in the text is not part of what it means.
    return kind == other.kind && number == other.number && decimal == other.decimal && dice == other.dice &&
           selection == other.selection && sub == other.sub && label == other.label;
}

namespace {

bool CollectPool(const DiceNode &n, std::vector<const DiceNode *> &dice)
{
    if (n.kind == DiceNode::Kind::Dice && n.dice.selection == Selection{}) {
        dice.push_back(&n);
        return true;
    }
    return n.kind == DiceNode::Kind::Add && CollectPool(n.sub[0], dice) && CollectPool(n.sub[1], dice);
}

} // namespace

std::vector<const DiceNode *> PoolOf(const DiceNode &member)
{
    std::vector<const DiceNode *> dice;
    if (!CollectPool(member, dice))
        dice.clear();
    return dice;
}

QString DiceSyntaxError::Text(const QString &text) const
{
    return QStringLiteral("%1: %2 at character %3").arg(text, reason).arg(position);
}

namespace {

bool CoversEveryFace(const ComparePoint &p, const DiceTerm &d)
{
    switch (p.op) {
    case ComparePoint::Op::Equal: return d.Low() == d.High() && p.value == d.Low();
    case ComparePoint::Op::AtMost: return p.value >= d.High();
    case ComparePoint::Op::AtLeast: return p.value <= d.Low();
    }
    return false;
}

// Whether a point takes in any whole value from low to high.
bool OnAnyOf(const ComparePoint &p, qint64 low, qint64 high)
{
    switch (p.op) {
    case ComparePoint::Op::Equal: return p.value >= low && p.value <= high;
    case ComparePoint::Op::AtMost: return p.value >= low;
    case ComparePoint::Op::AtLeast: return p.value <= high;
    }
    return false;
}

struct Failure {
    DiceSyntaxError error;
};

// A recursive descent over the text; every rule consumes at least one character or fails, and the
// depth is bounded, so any text ends quickly.
class Parser {
public:
    explicit Parser(const QString &text) : text_(text) {}

    DiceNode Whole()
    {
        if (text_.size() > DiceExpression::kLongestText)
            Fail(QStringLiteral("longer than %1 characters").arg(DiceExpression::kLongestText),
                 DiceExpression::kLongestText);
        SkipSpace();
        if (AtEnd())
            Fail(QStringLiteral("nothing to roll"), at_);
        DiceNode root = Sum();
        SkipSpace();
        if (!AtEnd())
            Fail(Peek() == u')' ? QStringLiteral("')' without '('") : Unexpected(), at_);
        return root;
    }

private:
    DiceNode Sum()
    {
        DiceNode left = Product();
        for (;;) {
            SkipSpace();
            const QChar c = Peek();
            if (c != u'+' && c != u'-')
                return left;
            const qsizetype start = at_++;
            NoSecondPlus(c);
            DiceNode right = Product();
            left = Binary(c == u'+' ? DiceNode::Kind::Add : DiceNode::Kind::Subtract, std::move(left), std::move(right),
                          start);
        }
    }

    DiceNode Product()
    {
        DiceNode left = Unary();
        for (;;) {
            SkipSpace();
            const QChar c = Peek();
            if (c != u'*' && c != u'/')
                return left;
            const qsizetype start = at_++;
            NoSecondPlus(c);
            const qsizetype rightAt = at_;
            DiceNode right = Unary();
            // A roll that always divides by zero is a slip of the keys; one that may (1d6/(1d2-1)) is
            // said when its odds are worked out.
            if (c == u'/' && right.kind == DiceNode::Kind::Number && right.number == 0)
                Fail(QStringLiteral("division by zero"), rightAt);
            left = Binary(c == u'*' ? DiceNode::Kind::Multiply : DiceNode::Kind::Divide, std::move(left),
                          std::move(right), start);
        }
    }

    DiceNode Unary()
    {
        SkipSpace();
        if (Peek() == u'-' || Peek() == u'+') {
            const bool minus = Peek() == u'-';
            const qsizetype start = at_++;
            const Deeper deeper(*this, start);
            DiceNode operand = Unary();
            if (!minus)
                return operand;
            DiceNode node;
            node.kind = DiceNode::Kind::Negate;
            node.position = start;
            node.sub.push_back(std::move(operand));
            return node;
        }
        DiceNode node = Primary();
        Label(node);
        return node;
    }

    // A sign after an operator is a slip ("1d6++2"), but for a minus, which negates ("2*-3").
    void NoSecondPlus(QChar op)
    {
        SkipSpace();
        if (Peek() == u'+')
            Fail(QStringLiteral("'+' after '%1'").arg(op), at_);
    }

    // "[fire]" after a term: one line of text without brackets, blanks around it aside.
    void Label(DiceNode &node)
    {
        SkipSpace();
        if (Peek() != u'[')
            return;
        const qsizetype start = at_;
        if (!node.label.isEmpty())
            Fail(QStringLiteral("a second label"), start);
        const qsizetype end = text_.indexOf(u']', start + 1);
        if (end < 0)
            Fail(QStringLiteral("'[' opened here is not closed"), start);
        const QString label = text_.mid(start + 1, end - start - 1).trimmed();
        for (qsizetype i = start + 1; i < end; ++i)
            if (text_[i] == u'[' || text_[i].category() == QChar::Other_Control)
                Fail(text_[i] == u'[' ? QStringLiteral("a label holds no '['")
                                      : QStringLiteral("a label is one line of text"),
                     i);
        if (label.isEmpty())
            Fail(QStringLiteral("an empty label"), start);
        node.label = label;
        at_ = end + 1;
        SkipSpace();
        if (Peek() == u'[')
            Fail(QStringLiteral("a second label"), at_);
    }

    DiceNode Primary()
    {
        SkipSpace();
        const qsizetype start = at_;
        const QChar c = Peek();
        if (c == u'(') {
            const Deeper deeper(*this, start);
            ++at_;
            DiceNode inner = Sum();
            Expect(u')', start);
            return inner;
        }
        if (c == u'{')
            return Group();
        if (c.isLetter() && !IsDiceLetter(c))
            return Function();
        if (c.isDigit() || IsDiceLetter(c)) {
            const qint64 count = c.isDigit() ? Number(QStringLiteral("number")) : 1;
            if (c.isDigit() && Peek() == u'.')
                return Decimal(start);
            if (!IsDiceLetter(Peek())) {
                DiceNode node;
                node.number = count;
                node.position = start;
                return node;
            }
            return Dice(count, start);
        }
        if (AtEnd())
            Fail(QStringLiteral("the roll ends where a number or dice should follow"), at_);
        Fail(Unexpected(), at_);
    }

    // The fraction of a number whose whole part was read from start: "1.5", "0.25".
    DiceNode Decimal(qsizetype start)
    {
        ++at_; // the point
        if (!IsAsciiDigit(Peek()))
            Fail(QStringLiteral("a digit should follow '.'"), at_);
        while (IsAsciiDigit(Peek()))
            ++at_;
        if (IsDiceLetter(Peek()))
            Fail(QStringLiteral("dice are counted in whole numbers"), start);
        // The C locale's reading, rounded to the nearest double whatever the system's language.
        const double value = text_.mid(start, at_ - start).toDouble();
        // 1000000000.99999999999999999 rounds to a whole number past the largest.
        if (value > double(DiceExpression::kLargestNumber))
            Fail(QStringLiteral("number larger than %1").arg(DiceExpression::kLargestNumber), start);
        DiceNode node;
        node.position = start;
        if (value == std::floor(value)) {
            node.number = qint64(value);
        } else {
            node.kind = DiceNode::Kind::Decimal;
            node.decimal = value;
        }
        return node;
    }

    // "floor(", "ceil(", "round(" or "abs(", the name in any case, then a whole roll and ")".
    DiceNode Function()
    {
        const qsizetype start = at_;
        qsizetype end = at_;
        while (end < text_.size() && text_[end].isLetter())
            ++end;
        const QString name = text_.mid(start, end - start).toLower();
        DiceNode node;
        node.position = start;
        if (name == QLatin1String("floor"))
            node.kind = DiceNode::Kind::Floor;
        else if (name == QLatin1String("ceil"))
            node.kind = DiceNode::Kind::Ceil;
        else if (name == QLatin1String("round"))
            node.kind = DiceNode::Kind::Round;
        else if (name == QLatin1String("abs"))
            node.kind = DiceNode::Kind::Abs;
        else
            Fail(QStringLiteral("unknown function '%1': floor, ceil, round or abs").arg(text_.mid(start, end - start)),
                 start);
        at_ = end;
        SkipSpace();
        if (Peek() != u'(')
            Fail(QStringLiteral("'(' should follow '%1'").arg(name), at_);
        const qsizetype opened = at_;
        const Deeper deeper(*this, start);
        ++at_;
        node.sub.push_back(Sum());
        Expect(u')', opened);
        return node;
    }

    DiceNode Group()
    {
        const qsizetype start = at_;
        const Deeper deeper(*this, start);
        ++at_;
        DiceNode node;
        node.kind = DiceNode::Kind::Group;
        node.position = start;
        for (;;) {
            node.sub.push_back(Sum());
            SkipSpace();
            if (Peek() != u',')
                break;
            ++at_;
        }
        Expect(u'}', start);
        // One member of dice alone: a keep or drop counts its dice.
        qint64 members = static_cast<qint64>(node.sub.size());
        if (members == 1)
            if (const auto pool = PoolOf(node.sub[0]); !pool.empty()) {
                members = 0;
                for (const DiceNode *d : pool)
                    members += d->dice.count;
            }
        node.selection = Modifiers(nullptr, members);
        return node;
    }

    DiceNode Dice(qint64 count, qsizetype start)
    {
        ++at_; // the d
        DiceNode node;
        node.kind = DiceNode::Kind::Dice;
        node.position = start;
        DiceTerm &d = node.dice;
        d.count = count;
        if (count < 1)
            Fail(QStringLiteral("at least one die"), start);
        if (count > DiceExpression::kMostDicePerTerm)
            Fail(QStringLiteral("at most %1 dice in one term").arg(DiceExpression::kMostDicePerTerm), start);
        dice_ += count;
        if (dice_ > DiceExpression::kMostDice)
            Fail(QStringLiteral("at most %1 dice in one roll").arg(DiceExpression::kMostDice), start);
        const QChar c = Peek();
        if (c == u'%') {
            ++at_;
            d.sides = 100;
            d.faces = DiceTerm::Faces::Percent;
        } else if (c == u'F' || c == u'f') {
            ++at_;
            d.sides = 3;
            d.faces = DiceTerm::Faces::Fudge;
        } else if (c.isDigit()) {
            const qsizetype sidesAt = at_;
            d.sides = Number(QStringLiteral("number of sides"));
            if (d.sides < 1)
                Fail(QStringLiteral("a die has at least one side"), sidesAt);
            if (d.sides > DiceExpression::kMostSides)
                Fail(QStringLiteral("a die has at most %1 sides").arg(DiceExpression::kMostSides), sidesAt);
        } else {
            Fail(QStringLiteral("the number of sides should follow 'd'"), at_);
        }
        d.explodeOn = {ComparePoint::Op::Equal, d.High()};
        d.selection = Modifiers(&d, count);
        return node;
    }

    // The modifiers after dice (term set) or after a group (term null), in any order, each once.
    Selection Modifiers(DiceTerm *term, qint64 members)
    {
        Selection s;
        bool exploded = false;
        qsizetype explodeAt = 0, rerollAt = 0, successAt = 0, failureAt = 0;
        for (;;) {
            const qsizetype start = at_;
            const QChar c = Lower(Peek());
            if (c == u'k' || c == u'd') {
                ++at_;
                if (s.keep != KeepRule::All)
                    Fail(QStringLiteral("a second keep or drop"), start);
                const QChar which = Lower(Peek());
                const bool high = c == u'k' ? which != u'l' : which == u'h';
                if (which == u'h' || which == u'l')
                    ++at_;
                s.keep = c == u'k' ? (high ? KeepRule::KeepHighest : KeepRule::KeepLowest)
                                   : (high ? KeepRule::DropHighest : KeepRule::DropLowest);
                s.keepCount = Peek().isDigit() ? Number(QStringLiteral("number to keep or drop")) : 1;
                const QString verb = c == u'k' ? QStringLiteral("keeps") : QStringLiteral("drops");
                if (s.keepCount > members)
                    Fail(QStringLiteral("%1 %2 of %3").arg(verb).arg(s.keepCount).arg(members), start);
                // A keep or drop that changes nothing, or leaves nothing, is a slip ("d6d" is 1d6dl1).
                const qint64 kept = c == u'k' ? s.keepCount : members - s.keepCount;
                if (kept == 0)
                    Fail(QStringLiteral("%1 %2 of %3, so it always comes to 0")
                             .arg(verb, s.keepCount == 0 ? QStringLiteral("none") : QStringLiteral("all"))
                             .arg(members),
                         start);
                if (kept == members)
                    Fail(QStringLiteral("%1 %2 of %3, so it changes nothing")
                             .arg(verb, s.keepCount == 0 ? QStringLiteral("none") : QStringLiteral("all"))
                             .arg(members),
                         start);
            } else if (term && c == u'!') {
                ++at_;
                explodeAt = start;
                if (exploded)
                    Fail(QStringLiteral("a second '!'"), start);
                exploded = true;
                term->explosion = Explosion::Each;
                if (Peek() == u'!') {
                    ++at_;
                    term->explosion = Explosion::Compound;
                } else if (Lower(Peek()) == u'p') {
                    ++at_;
                    term->explosion = Explosion::Penetrate;
                }
                if (auto point = OptionalPoint())
                    term->explodeOn = *point;
                if (CoversEveryFace(term->explodeOn, *term))
                    Fail(QStringLiteral("'!' on every face would never stop"), start);
            } else if (term && c == u'r') {
                ++at_;
                rerollAt = start;
                if (term->reroll)
                    Fail(QStringLiteral("a second reroll"), start);
                term->rerollOnce = Lower(Peek()) == u'o';
                if (term->rerollOnce)
                    ++at_;
                // Without a point the lowest face is rolled again, as the players' rollers do.
                term->reroll = OptionalPoint().value_or(ComparePoint{ComparePoint::Op::Equal, term->Low()});
                if (CoversEveryFace(*term->reroll, *term) && !term->rerollOnce)
                    Fail(QStringLiteral("rerolling every face would never stop"), start);
            } else if (c == u'=' || c == u'<' || c == u'>') {
                if (s.success)
                    Fail(QStringLiteral("a second success point"), start);
                successAt = start;
                s.success = Point();
            } else if (c == u'f') {
                ++at_;
                if (!s.success)
                    Fail(QStringLiteral("failures are counted only after a success point such as >=8"), start);
                if (s.failure)
                    Fail(QStringLiteral("a second failure point"), start);
                failureAt = start;
                if (Peek().isDigit())
                    s.failure = ComparePoint{ComparePoint::Op::Equal, Number(QStringLiteral("failure face"))};
                else
                    s.failure = Point();
            } else if (c.isLetter() || c == u'!') {
                Fail(QStringLiteral("unknown modifier '%1'").arg(Peek()), start);
            } else {
                break;
            }
        }
        if (term)
            OnSomeFace(*term, s, explodeAt, rerollAt, successAt, failureAt);
        return s;
    }

    // A point no face of the die can meet changes nothing ("1d6r7") or never counts ("5d6>=7").
    // The faces counted are those a die shows (a penetrating die's extra ones 1 less); the sums of
    // a compounding die are not faces.
    void OnSomeFace(const DiceTerm &d, const Selection &s, qsizetype explodeAt, qsizetype rerollAt, qsizetype successAt,
                    qsizetype failureAt) const
    {
        const QString die = d.faces == DiceTerm::Faces::Numbered  ? QStringLiteral("d%1").arg(d.sides)
                            : d.faces == DiceTerm::Faces::Percent ? QStringLiteral("d%")
                                                                  : QStringLiteral("dF");
        if (d.explosion != Explosion::None && !OnAnyOf(d.explodeOn, d.Low(), d.High()))
            Fail(QStringLiteral("no face of a %1 is on the point it explodes on").arg(die), explodeAt);
        if (d.reroll && !OnAnyOf(*d.reroll, d.Low(), d.High()))
            Fail(QStringLiteral("no face of a %1 is on the point it rerolls").arg(die), rerollAt);
        if (d.explosion == Explosion::Compound)
            return;
        const qint64 low = d.explosion == Explosion::Penetrate ? d.Low() - 1 : d.Low();
        if (s.success && !OnAnyOf(*s.success, low, d.High()))
            Fail(QStringLiteral("no face of a %1 is on the success point, so it never counts").arg(die), successAt);
        if (s.failure && !OnAnyOf(*s.failure, low, d.High()))
            Fail(QStringLiteral("no face of a %1 is on the failure point, so it never counts").arg(die), failureAt);
    }

    // A compare point where one may stand: "=6", "<2", ">=8", or a bare number for "=".
    std::optional<ComparePoint> OptionalPoint()
    {
        const QChar c = Peek();
        if (c.isDigit())
            return ComparePoint{ComparePoint::Op::Equal, Number(QStringLiteral("face"))};
        if (c == u'=' || c == u'<' || c == u'>')
            return Point();
        return std::nullopt;
    }

    ComparePoint Point()
    {
        ComparePoint p;
        const QChar c = Peek();
        if (c != u'=' && c != u'<' && c != u'>')
            Fail(QStringLiteral("a compare point such as =1, <=2 or >=8 should follow"), at_);
        ++at_;
        if (c == u'=')
            p.op = ComparePoint::Op::Equal;
        else
            p.op = c == u'<' ? ComparePoint::Op::AtMost : ComparePoint::Op::AtLeast;
        if (c != u'=' && Peek() == u'=')
            ++at_;
        const bool negative = Peek() == u'-';
        if (negative)
            ++at_;
        if (!Peek().isDigit())
            Fail(QStringLiteral("a number should follow '%1'").arg(c), at_);
        p.value = Number(QStringLiteral("face"));
        if (negative)
            p.value = -p.value;
        return p;
    }

    qint64 Number(const QString &what)
    {
        const qsizetype start = at_;
        qint64 value = 0;
        while (Peek().isDigit()) {
            // Only ASCII digits count: other scripts' digits are "unexpected".
            if (Peek().unicode() > u'9')
                break;
            value = value * 10 + (Peek().unicode() - u'0');
            ++at_;
            if (value > DiceExpression::kLargestNumber)
                Fail(QStringLiteral("%1 larger than %2").arg(what).arg(DiceExpression::kLargestNumber), start);
        }
        if (at_ == start)
            Fail(Unexpected(), at_);
        return value;
    }

    DiceNode Binary(DiceNode::Kind kind, DiceNode left, DiceNode right, qsizetype at)
    {
        DiceNode node;
        node.kind = kind;
        node.position = at;
        node.sub.push_back(std::move(left));
        node.sub.push_back(std::move(right));
        return node;
    }

    void Expect(QChar closing, qsizetype opened)
    {
        SkipSpace();
        if (Peek() == closing) {
            ++at_;
            return;
        }
        if (AtEnd())
            Fail(QStringLiteral("'%1' opened here is not closed").arg(text_[opened]), opened);
        Fail(QStringLiteral("expected '%1' but found '%2'").arg(closing).arg(Peek()), at_);
    }

    static bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool IsDiceLetter(QChar c) { return c == u'd' || c == u'D'; }
    static QChar Lower(QChar c) { return c.toLower(); }

    QString Unexpected() const
    {
        if (AtEnd())
            return QStringLiteral("unexpected end");
        return QStringLiteral("unexpected '%1'").arg(Peek());
    }

    void SkipSpace()
    {
        while (!AtEnd() && text_[at_].isSpace())
            ++at_;
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : text_[at_]; }

    [[noreturn]] void Fail(const QString &reason, qsizetype at) const { throw Failure{{reason, at + 1}}; }

    // Counts the nesting of parentheses, groups and signs while one is being read.
    struct Deeper {
        Deeper(Parser &p, qsizetype at) : parser(p)
        {
            if (++parser.depth_ > DiceExpression::kDeepest)
                parser.Fail(QStringLiteral("nested more than %1 deep").arg(DiceExpression::kDeepest), at);
        }
        ~Deeper() { --parser.depth_; }
        Parser &parser;
    };

    const QString &text_;
    qsizetype at_ = 0;
    int depth_ = 0;
    qint64 dice_ = 0;
};

QString PointText(const ComparePoint &p, bool bareEqual)
{
    const QString value = QString::number(p.value);
    switch (p.op) {
    case ComparePoint::Op::Equal: return bareEqual && p.value >= 0 ? value : u'=' + value;
    case ComparePoint::Op::AtMost: return QStringLiteral("<=") + value;
    case ComparePoint::Op::AtLeast: return QStringLiteral(">=") + value;
    }
    return value;
}

QString SelectionText(const Selection &s)
{
    QString t;
    switch (s.keep) {
    case KeepRule::All: break;
    case KeepRule::KeepHighest: t += QStringLiteral("kh"); break;
    case KeepRule::KeepLowest: t += QStringLiteral("kl"); break;
    case KeepRule::DropHighest: t += QStringLiteral("dh"); break;
    case KeepRule::DropLowest: t += QStringLiteral("dl"); break;
    }
    if (s.keep != KeepRule::All)
        t += QString::number(s.keepCount);
    if (s.success)
        t += PointText(*s.success, false);
    if (s.failure)
        t += u'f' + PointText(*s.failure, false);
    return t;
}

int Precedence(DiceNode::Kind kind)
{
    switch (kind) {
    case DiceNode::Kind::Add:
    case DiceNode::Kind::Subtract: return 1;
    case DiceNode::Kind::Multiply:
    case DiceNode::Kind::Divide: return 2;
    case DiceNode::Kind::Negate: return 3;
    default: return 4;
    }
}

// A labelled part stands as one, in parentheses where it needs them.
int Precedence(const DiceNode &n)
{
    return n.label.isEmpty() ? Precedence(n.kind) : 4;
}

QString UnlabelledText(const DiceNode &n);

QString NodeText(const DiceNode &n)
{
    if (n.label.isEmpty())
        return UnlabelledText(n);
    const QString text = UnlabelledText(n);
    return (Precedence(n.kind) < 4 ? u'(' + text + u')' : text) + u'[' + n.label + u']';
}

QString UnlabelledText(const DiceNode &n)
{
    switch (n.kind) {
    case DiceNode::Kind::Number: return QString::number(n.number);
    // The fewest digits that read back as the same double, never with an exponent.
    case DiceNode::Kind::Decimal: return QString::number(n.decimal, 'f', QLocale::FloatingPointShortest);
    case DiceNode::Kind::Dice: {
        const DiceTerm &d = n.dice;
        QString t = QString::number(d.count) + u'd';
        t += d.faces == DiceTerm::Faces::Percent ? QStringLiteral("%")
             : d.faces == DiceTerm::Faces::Fudge ? QStringLiteral("F")
                                                 : QString::number(d.sides);
        if (d.reroll)
            t += (d.rerollOnce ? QStringLiteral("ro") : QStringLiteral("r")) + PointText(*d.reroll, true);
        if (d.explosion != Explosion::None) {
            t += d.explosion == Explosion::Compound    ? QStringLiteral("!!")
                 : d.explosion == Explosion::Penetrate ? QStringLiteral("!p")
                                                       : QStringLiteral("!");
            // The highest face goes without saying, unless a success point follows: "6d6!<=4" would
            // read back with "<=4" as the point it explodes on.
            if (!(d.explodeOn == ComparePoint{ComparePoint::Op::Equal, d.High()}) || d.selection.success)
                t += PointText(d.explodeOn, true);
        }
        return t + SelectionText(d.selection);
    }
    case DiceNode::Kind::Group: {
        QStringList members;
        for (const DiceNode &m : n.sub)
            members << NodeText(m);
        return u'{' + members.join(QStringLiteral(", ")) + u'}' + SelectionText(n.selection);
    }
    case DiceNode::Kind::Floor: return QStringLiteral("floor(") + NodeText(n.sub[0]) + u')';
    case DiceNode::Kind::Ceil: return QStringLiteral("ceil(") + NodeText(n.sub[0]) + u')';
    case DiceNode::Kind::Round: return QStringLiteral("round(") + NodeText(n.sub[0]) + u')';
    case DiceNode::Kind::Abs: return QStringLiteral("abs(") + NodeText(n.sub[0]) + u')';
    case DiceNode::Kind::Negate: {
        const DiceNode &o = n.sub[0];
        // "--3" would read as two signs, which it is; parentheses only where precedence needs them.
        const QString inner = NodeText(o);
        return Precedence(o) < 3 ? QStringLiteral("-(") + inner + u')' : u'-' + inner;
    }
    default: {
        const int p = Precedence(n.kind);
        const QChar op = n.kind == DiceNode::Kind::Add        ? u'+'
                         : n.kind == DiceNode::Kind::Subtract ? u'-'
                         : n.kind == DiceNode::Kind::Multiply ? u'*'
                                                              : u'/';
        QString left = NodeText(n.sub[0]);
        if (Precedence(n.sub[0]) < p)
            left = u'(' + left + u')';
        QString right = NodeText(n.sub[1]);
        // Operators group from the left, so a right operand of the same rank keeps its parentheses:
        // "1-(2+3)", "8/(2/2)", and "2*(3*4)", which reads back as the same tree.
        if (Precedence(n.sub[1]) <= p)
            right = u'(' + right + u')';
        return left + op + right;
    }
    }
}

} // namespace

QString DiceNodeText(const DiceNode &node)
{
    return NodeText(node);
}

std::variant<DiceExpression, DiceSyntaxError> DiceExpression::Parse(const QString &text)
{
    try {
        return DiceExpression(Parser(text).Whole());
    } catch (const Failure &f) {
        return f.error;
    }
}

QString DiceExpression::Text() const
{
    return NodeText(root_);
}

std::optional<PlainDice> DiceExpression::Plain() const
{
    const auto plainDice = [](const DiceNode &n) {
        return n.kind == DiceNode::Kind::Dice && n.dice.faces == DiceTerm::Faces::Numbered && !n.dice.reroll &&
               n.dice.explosion == Explosion::None && n.dice.selection == Selection{} && n.label.isEmpty();
    };
    if (plainDice(root_))
        return PlainDice{root_.dice.count, root_.dice.sides, 0};
    if ((root_.kind == DiceNode::Kind::Add || root_.kind == DiceNode::Kind::Subtract) && plainDice(root_.sub[0]) &&
        root_.sub[1].kind == DiceNode::Kind::Number && root_.label.isEmpty() && root_.sub[1].label.isEmpty()) {
        const qint64 bonus = root_.sub[1].number;
        return PlainDice{root_.sub[0].dice.count, root_.sub[0].dice.sides,
                         root_.kind == DiceNode::Kind::Add ? bonus : -bonus};
    }
    return std::nullopt;
}

} // namespace tamberlyn
