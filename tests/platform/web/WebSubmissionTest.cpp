/*
 * Follows an action from the parsed page to the request it sends. The helpers
 * substituteWmlVariables and encodeFormData are checked first, then address resolution, and last
 * WebSubmission::request, which combines a document, an action index, the current field states and
 * the WML variables. The states run parallel to doc.fields, so an index found by name or label
 * serves for both lists. The variables are passed in and may be changed by the call.
 */
#include "platform/web/WebSubmission.h"
#include "platform/web/WebParser.h"
#include "platform/web/WebVariables.h"

#include "WebTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

QList<WebFieldState> initialStates(const WebDocument& doc)
{
    QList<WebFieldState> states;
    // Exactly one state per field, in the same order, so indexes stay in step. A select starts
    // with the value of its chosen option, not its label; if the index is out of range,
    // QList::value gives an empty pair and so an empty value.
    for (const WebField& field : doc.fields)
        states.append(
            {field.type == WebField::Type::Select ? field.options.value(field.selected).second : field.value,
             field.checked});
    return states;
}

} // namespace

TEST(WebVariables, FillsWmlReferences)
{
    const QHash<QString, QString> vars = {{"msg", "Привет & пока"}, {"enc", "a%20b"}};
    struct Case {
        QString text;
        WebVariableContext context;
        QString expected;
    };
    // An unknown name becomes nothing, "$$" becomes one "$", and a "$" that starts no name stays
    // as it is. In an address the value is escaped by default and the text around it is not, so an
    // "&" inside a value can't split the query; ":noesc" turns this off, ":e" asks for it in plain
    // text and ":u" undoes it.
    const Case cases[] = {
        {"$(msg)", WebVariableContext::Text, "Привет & пока"},
        {"$msg!", WebVariableContext::Text, "Привет & пока!"},
        {"$( msg )", WebVariableContext::Text, "Привет & пока"},
        {"$$ и $(none)", WebVariableContext::Text, "$ и "},
        {"5$ и $", WebVariableContext::Text, "5$ и $"},
        {"$(msg:e)", WebVariableContext::Text,
         "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20%26%20%D0%BF%D0%BE%D0%BA%D0%B0"},
        {"/s?t=$(msg)", WebVariableContext::Href,
         "/s?t=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20%26%20%D0%BF%D0%BE%D0%BA%D0%B0"},
        {"/s?t=$(msg:noesc)", WebVariableContext::Href, "/s?t=Привет & пока"},
        {"$(enc:u)", WebVariableContext::Text, "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(substituteWmlVariables(c.text, vars, c.context), c.expected) << c.text.toStdString();
}

TEST(WebVariables, EncodesFormFieldsSoThatDelimitersSurvive)
{
    // The delimiters "&", "+" and "=" are escaped in values, and a space becomes "+", unlike the
    // "%20" of a WML reference. An empty value keeps its name and "=".
    EXPECT_EQ(encodeFormData({{"text", "a&b+c=d е"}, {"x", ""}, {"на звание", "*-._~"}}),
              "text=a%26b%2Bc%3Dd+%D0%B5&x=&%D0%BD%D0%B0+%D0%B7%D0%B2%D0%B0%D0%BD%D0%B8%D0%B5=*-._%7E");
}

TEST(WebSubmission, ResolvesRelativeAddresses)
{
    const QUrl base(QStringLiteral("http://127.0.0.1:8080/dk/page?st.cmd=x"));
    struct Case {
        QString href;
        std::optional<QString> expected;
    };
    // The base path ends in "page", which a relative name replaces: "next" gives /dk/next. A lone
    // query keeps the path, a lone fragment keeps the query too, and an empty address is the base
    // itself. Schemes other than http and https give nullopt.
    const Case cases[] = {
        {"next", "http://127.0.0.1:8080/dk/next"},
        {"../up", "http://127.0.0.1:8080/up"},
        {"/dk?st.cmd=userFriends&tkn=1", "http://127.0.0.1:8080/dk?st.cmd=userFriends&tkn=1"},
        {"?st.cmd=other", "http://127.0.0.1:8080/dk/page?st.cmd=other"},
        {"//127.0.0.2:9/p", "http://127.0.0.2:9/p"},
        {"#help", "http://127.0.0.1:8080/dk/page?st.cmd=x#help"},
        {"  spaced  ", "http://127.0.0.1:8080/dk/spaced"},
        {"", "http://127.0.0.1:8080/dk/page?st.cmd=x"},
        {"https://127.0.0.1/s", "https://127.0.0.1/s"},
        {"mailto:someone@example.org", std::nullopt},
        {"javascript:go()", std::nullopt},
        {"wtai://wp/mc;123", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebSubmission::resolve(base, c.href), c.expected) << c.href.toStdString();
}

TEST(WebSubmission, BuildsTheRequestsOfXhtmlForms)
{
    const WebDocument doc =
        WebParser::parse(testsupport::readTestData(QStringLiteral("web/page.xhtml")),
                         QUrl(QStringLiteral("http://127.0.0.1:8080/dk?st.cmd=userMain")));
    QList<WebFieldState> states = initialStates(doc);
    QHash<QString, QString> variables;

    // A GET form's fields replace the query of its address; the button without a name adds nothing.
    states[webtest::fieldNamed(doc, "q")].value = QStringLiteral("кот & пёс");
    const auto search = WebSubmission::request(doc, doc.fields[webtest::buttonLabelled(doc, "Найти")].action,
                                               states, variables);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->method, "GET");
    EXPECT_EQ(search->url, "http://127.0.0.1:8080/search?q=%D0%BA%D0%BE%D1%82+%26+%D0%BF%D1%91%D1%81");

    // A POST form sends its fields in page order, the pressed button and no other.
    states[webtest::fieldNamed(doc, "notify")].checked = false;
    const auto save =
        WebSubmission::request(doc, doc.fields[webtest::fieldNamed(doc, "save")].action, states, variables);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->method, "POST");
    EXPECT_EQ(save->url, "http://127.0.0.1:8080/dk?st.cmd=sendMessage");
    EXPECT_EQ(save->body, "tkn=x%2By%3Dz&text=%D0%A7%D0%B5%D1%80%D0%BD%D0%BE%D0%B2%D0%B8%D0%BA&save="
                          "%D0%A1%D0%BE%D1%85%D1%80%D0%B0%D0%BD%D0%B8%D1%82%D1%8C");
    EXPECT_TRUE(save->headers.contains(
        qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded"))));

    EXPECT_FALSE(WebSubmission::request(doc, webtest::linkNamed(doc, "Написать письмо"), states, variables))
        << "a mailto: link is not a request";
}

TEST(WebSubmission, WmlGoWithGetAppendsItsPostfieldsThenSetsItsVariables)
{
    const QByteArray deck = R"wml(<wml><card><p><input name="q" value="a b"/>
        <anchor>Найти<go href="find?x=1"><postfield name="q" value="$(q)"/><postfield name="p" value="$(page)"/>
        <setvar name="page" value="2"/></go></anchor></p></card></wml>)wml";
    const WebDocument doc = WebParser::parse(deck, QUrl(QStringLiteral("http://127.0.0.1:8080/dk/deck")));
    QHash<QString, QString> variables = {{"old", "kept"}};
    const auto request =
        WebSubmission::request(doc, webtest::linkNamed(doc, "Найти"), initialStates(doc), variables);
    ASSERT_TRUE(request);
    // The value of $(q) is put in raw and encoded once, as "a+b". "p" is empty because `page` is
    // not set until the postfields have been filled in; its new value 2 counts for later requests.
    // The field's value has also become the variable `q`.
    EXPECT_EQ(request->url, "http://127.0.0.1:8080/dk/find?x=1&q=a+b&p=");
    EXPECT_EQ(variables.value("page"), "2");
    EXPECT_EQ(variables.value("q"), "a b");
    EXPECT_EQ(variables.value("old"), "kept");
}
