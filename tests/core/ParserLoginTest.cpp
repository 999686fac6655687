/*
 * Checks how the shared Parser turns a login reply page into a verdict text, a user name and a tkn
 * number. Tables of pages or fragments carry the expected results, and each parameterised test
 * body compares one row and prints its `what` on failure. Some rows load whole pages through
 * parsertest::page, others are short strings that isolate one rule. The verdict is a plain text,
 * "OK" when no known marker is found, while the name and the number are optionals.
 */
#include "core/model/Parser.h"

#include "ParserTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString ok = QStringLiteral("OK");
const QString wrong = QStringLiteral("Неверный логин или пароль");
// A page that asks for the picture code gets this general "system problems, try again in a couple
// of minutes" text, which does not mention the code.
const QString pictureCode = QStringLiteral("Проблемы в системе, попробуйте через пару минут.");
const QString blocked = QStringLiteral("Профиль временно заблокирован");

struct VerdictCase {
    const char* what;
    QString page;
    QString verdict;
};

class ParserVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(ParserVerdict, FirstMarkerInTheFixedOrderDecides)
{
    EXPECT_EQ(Parser::sharedInstance().validteLogin(GetParam().page), GetParam().verdict) << GetParam().what;
}

// Rows with two markers pin the order of the checks, not the order in the page: "заблокирован;
// Введите код на картинке" names the block first and still gets the picture code verdict.
INSTANTIATE_TEST_SUITE_P(
    Markers, ParserVerdict,
    testing::Values(VerdictCase{"the empty page", QString(), ok},
                    VerdictCase{"a main page", parsertest::page("main.wml"), ok},
                    VerdictCase{"a page with a notice", parsertest::page("main-notice.wml"), ok},
                    VerdictCase{"wrong login or password", parsertest::page("login-wrong.wml"), wrong},
                    VerdictCase{"the picture code", parsertest::page("login-code.wml"), pictureCode},
                    VerdictCase{"a blocked profile", parsertest::page("login-blocked.wml"), blocked},
                    VerdictCase{"a badly written login", QStringLiteral("<b>Неправильно указан логин.</b>"),
                                wrong},
                    VerdictCase{"the badly written login comes before the picture code",
                                QStringLiteral("Введите код на картинке. Неправильно указан логин"), wrong},
                    VerdictCase{"the picture code comes before a block",
                                QStringLiteral("заблокирован; Введите код на картинке"), pictureCode},
                    VerdictCase{"a wrong password comes before a block",
                                QStringLiteral("Неверный логин или пароль, заблокирован"), wrong},
                    VerdictCase{"markers count with their exact letters",
                                QStringLiteral("НЕВЕРНЫЙ ЛОГИН ИЛИ ПАРОЛЬ. Заблокирован"), ok}));

// Unlike validteLogin, checkForErrors gives the blocked text for the picture code too, and it
// answers "OK" to a wrong password.
TEST(ParserCheckForErrors, BlockedOrPictureCodeMeanBlocked)
{
    const Parser& parser = Parser::sharedInstance();
    EXPECT_EQ(parser.checkForErrors(QStringLiteral("профиль заблокирован")), blocked);
    EXPECT_EQ(parser.checkForErrors(QStringLiteral("Введите код на картинке")), blocked);
    EXPECT_EQ(parser.checkForErrors(QStringLiteral("Неверный логин или пароль")), ok);
}

struct CaptureCase {
    const char* what;
    QString text;
    // std::nullopt means that nothing matched. It differs from a present but empty QString, which
    // the row with an empty name expects.
    std::optional<QString> expected;
};

class ParserUserName : public testing::TestWithParam<CaptureCase> {};

TEST_P(ParserUserName, IsTheTextBetweenTheMarkerAndDivOnOneLine)
{
    EXPECT_EQ(Parser::sharedInstance().getuserName(GetParam().text), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ParserUserName,
    testing::Values(
        CaptureCase{"the main page", parsertest::page("main.wml"), QStringLiteral("Маша Петрова")},
        CaptureCase{"an empty name is present", "<div class=\"ctbI\"><div>", QString()},
        CaptureCase{"name and div on different lines", "<div class=\"ctbI\">Маша\n<div>", std::nullopt},
        CaptureCase{"no marker", parsertest::page("login-wrong.wml"), std::nullopt}));

class ParserToken : public testing::TestWithParam<CaptureCase> {};

TEST_P(ParserToken, IsTheDigitsOfTheFirstTknThatHasAny)
{
    EXPECT_EQ(Parser::sharedInstance().findTkn(GetParam().text), GetParam().expected) << GetParam().what;
}

// In "tkn=&tkn=x&tkn=77x" the first two have no digit right after "=", so the search goes on to
// the third, whose digits end at the x: 77.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParserToken,
    testing::Values(CaptureCase{"the first of two", "a&tkn=123&b&tkn=456", "123"},
                    CaptureCase{"a tkn= without digits is passed over", "tkn=&tkn=x&tkn=77x", "77"},
                    CaptureCase{"no digits after any tkn=", "tkn=&tkn=abc", std::nullopt},
                    CaptureCase{"the empty text", QString(), std::nullopt},
                    CaptureCase{"case counts", "TKN=5", std::nullopt}));

} // namespace
