#include "core/NumericText.h"
#include "support/QStringPrinter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace tamberlyn;

TEST(LeadingNumber, TakesTheNumberAtTheStart)
{
    const struct {
        const char *text;
        Exponent exponent;
        double value;
        bool found;
    } cases[] = {
        {"12", Exponent::NotAllowed, 12, true},     {"  -3", Exponent::NotAllowed, -3, true},
        {"12.5", Exponent::NotAllowed, 12.5, true}, {"7 kg", Exponent::NotAllowed, 7, true},
        {"12abc", Exponent::NotAllowed, 12, true},  {"word", Exponent::NotAllowed, 0, false},
        {"", Exponent::NotAllowed, 0, false},       {"+4", Exponent::NotAllowed, 4, true},
        {".5", Exponent::NotAllowed, 0.5, true},    {"3.", Exponent::NotAllowed, 3, true},
        {"-", Exponent::NotAllowed, 0, false},      {".", Exponent::NotAllowed, 0, false},
        {"1e3", Exponent::NotAllowed, 1, true},     {"1e3", Exponent::Allowed, 1000, true},
        {"2.5E-1", Exponent::Allowed, 0.25, true},  {"1e", Exponent::Allowed, 1, true},
        {"1e+", Exponent::Allowed, 1, true},        {"\t 8", Exponent::NotAllowed, 8, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const NumericPrefix p = LeadingNumber(QString::fromLatin1(c.text), c.exponent);
        EXPECT_DOUBLE_EQ(p.value, c.value);
        EXPECT_EQ(p.length > 0, c.found);
    }
}

TEST(LeadingNumber, HugeExponentsDoNotFail)
{
    EXPECT_TRUE(std::isinf(LeadingNumber(u"1e999", Exponent::Allowed).value));
    EXPECT_TRUE(std::isinf(LeadingNumber(u"-1e999", Exponent::Allowed).value));
    EXPECT_EQ(LeadingNumber(u"1e-999", Exponent::Allowed).value, 0.0);
    EXPECT_TRUE(std::isinf(LeadingNumber(QString(400, u'9')).value));
}

TEST(IsWholeNumber, NeedsTheWholeTextToBeOneNumber)
{
    const struct {
        const char *text;
        bool number;
    } cases[] = {{"5", true},   {" 5 ", true}, {"-2.5", true}, {"1e5", true}, {"", false},  {" ", false},
                 {"5a", false}, {"a5", false}, {"1 2", false}, {"-", false},  {"1e", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsWholeNumber(QString::fromLatin1(c.text), Exponent::Allowed), c.number);
    }
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour)
{
    const struct {
        double value;
        qint32 rounded;
    } cases[] = {{2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {-3.5, -4},
                 {0.5, 0},
                 {1.5, 2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {12.5, 12},
                 {13.5, 14},
                 {2147483647.0, 2147483647},
                 {-2147483648.0, INT_MIN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(RoundHalfEven(c.value).has_value());
        EXPECT_EQ(*RoundHalfEven(c.value), c.rounded);
    }
    EXPECT_FALSE(RoundHalfEven(2147483647.5 + 1).has_value());
    EXPECT_FALSE(RoundHalfEven(-2147483649.0).has_value());
    EXPECT_FALSE(RoundHalfEven(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(RoundHalfEven(std::nan("")).has_value());
    EXPECT_EQ(RoundHalfEvenClamped(1e12), INT_MAX);
    EXPECT_EQ(RoundHalfEvenClamped(-1e12), INT_MIN);
    EXPECT_EQ(WholeNumberOf(u"12.5"), 12);
    EXPECT_EQ(WholeNumberOf(u"13.5"), 14);
    EXPECT_EQ(WholeNumberOf(u"7 kg"), 7);
}

TEST(FormatGeneral, KeepsTheFractionWithoutNoise)
{
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatGeneral(12.0 * 1.10 * 1.00 * 0.95), QStringLiteral("12.54"));
    EXPECT_EQ(FormatGeneral(37.5), QStringLiteral("37.5"));
    EXPECT_EQ(FormatGeneral(120), QStringLiteral("120"));
    EXPECT_EQ(FormatGeneral(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(FormatGeneral(-4.5), QStringLiteral("-4.5"));
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FormatGeneral(12.54), QStringLiteral("12,54"));
    EXPECT_EQ(FormatGeneral(1234567), QStringLiteral("1234567"));
    QLocale::setDefault(QLocale::c());
}

TEST(FormatGeneral, OnlyTheDecimalSeparatorFollowsTheLocale)
{
    const struct {
        const char *locale;
        double value;
        const char *text;
    } cases[] = {
        {"sv_SE", -12.5685, "-12,5685"}, // not the locale's U+2212 minus
        {"sv_SE", 1234567.5, "1234567,5"},
        {"de_DE", -0.25, "-0,25"},
        {"de_DE", 120, "120"},
        {"ar_EG", 12.54, "12\u066b54"}, // the Arabic decimal separator, but digits 0 to 9
        {"ar_EG", -37, "-37"},
        {"en_US", 1234567.25, "1234567.25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(FormatGeneral(c.value, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.text)) << c.value;
    }
}

TEST(SectionNumber, ReadsOnlyNamesAsTheFilesWriteThem)
{
    const struct {
        const char *name;
        const char *prefix;
        int minDigits;
        qint32 n;
    } cases[] = {
        {"WEAPON007", "WEAPON", 3, 7},
        {"weapon1000", "WEAPON", 3, 1000},
        {"WEAPON2147483647", "WEAPON", 3, 2147483647},
        {"WEAPON7", "WEAPON", 3, 0},
        {"WEAPON0007", "WEAPON", 3, 0},
        {"WEAPON000", "WEAPON", 3, 0},
        {"WEAPON2147483648", "WEAPON", 3, 0},
        {"WEAPON99999999999", "WEAPON", 3, 0},
        {"WEAPON 007", "WEAPON", 3, 0},
        {"LEVEL3", "LEVEL", 1, 3},
        {"LEVEL03", "LEVEL", 1, 0},
        {"LEVEL", "LEVEL", 1, 0},
        {"LEVELx", "LEVEL", 1, 0},
        {"QUESTION_100", "QUESTION_", 3, 100},
        {"HEAD", "QUESTION_", 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SectionNumber(QString::fromLatin1(c.name), QString::fromLatin1(c.prefix), c.minDigits), c.n);
    }
}

TEST(SignedText, WritesSignAndDigits)
{
    const struct {
        qint32 value;
        const char *text;
    } cases[] = {{0, ""},
                 {1, "+1"},
                 {-1, "-1"},
                 {5, "+5"},
                 {-12, "-12"},
                 {2147483647, "+2147483647"},
                 {INT_MIN, "-2147483648"},
                 {100, "+100"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SignedText(c.value), QString::fromLatin1(c.text));
    }
}

TEST(SeedOfText, TakesWholeNumbersOfSixtyFourBits)
{
    EXPECT_EQ(SeedOfText(QStringLiteral("0")), 0u);
    EXPECT_EQ(SeedOfText(QStringLiteral("007")), 7u);
    EXPECT_EQ(SeedOfText(QStringLiteral("18446744073709551615")), 18446744073709551615u);
    for (const char *bad : {"", " 5", "+5", "-1", "5 ", "0x10", "1e3", "18446744073709551616"})
        EXPECT_EQ(SeedOfText(QString::fromLatin1(bad)), std::nullopt) << bad;
}
