/*
 * Feeds WML decks, XHTML pages and damaged input to WebParser::parse and inspects the WebDocument
 * that comes back. Blocks hold inlines in reading order, and inlines and fields refer to actions,
 * images and forms by index, so the tests first find an index by text, name or label and then look
 * into the matching list. Addresses are expected as the page wrote them, and WML variables as
 * unfilled references, since both are worked out later, when a request is built.
 */
#include "platform/web/WebParser.h"

#include "WebTestSupport.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace platform;
using webtest::blockTexts;
using webtest::fieldNamed;
using webtest::linkNamed;

namespace {

const QUrl kPageUrl(QStringLiteral("http://127.0.0.1:8080/dk?st.cmd=userMain"));

WebDocument deck(const QString& card = {})
{
    // The third argument is the content type of the answer, left empty here so that the deck's own
    // bytes decide the charset. With no card named, the parser picks the card "main", as the first
    // test expects.
    return WebParser::parse(testsupport::readTestData(QStringLiteral("web/deck.wml")), kPageUrl, {}, card);
}

WebDocument xhtml()
{
    return WebParser::parse(testsupport::readTestData(QStringLiteral("web/page.xhtml")), kPageUrl);
}

} // namespace

TEST(WebParser, ReadsTheTextLinksAndInputsOfAWmlCard)
{
    const WebDocument doc = deck();
    EXPECT_TRUE(doc.wml);
    EXPECT_EQ(doc.card, "main");
    EXPECT_EQ(doc.title, "Моя страница");
    // Fields appear by name in brackets, so the final "[] []" is two buttons without names. They
    // are the two checked at the end of this test, and only their labels can tell them apart.
    EXPECT_EQ(blockTexts(doc),
              QStringList({"[img]\nАнна Петрова", "Друзья (12)\nСообщения | Гости\nПомощь",
                           "Кому: [friend] Текст:\n[msg]\nПароль: [pin] [mood] Отправить", "[] []"}));
    EXPECT_EQ(doc.blocks[0].align, Qt::AlignHCenter);
    EXPECT_TRUE(doc.blocks[0].inlines.last().style.bold);
    ASSERT_EQ(doc.images.size(), 1);
    EXPECT_EQ(doc.images[0].src, "/img/avatar.png");
    EXPECT_EQ(doc.images[0].width, 64);

    struct Link {
        QString text;
        WebAction::Kind kind;
        QString href;
    };
    // The links cover both kinds of action: Navigate for a plain address and Go for a WML request
    // that can also carry a method and postfields. The relative "messages" and the bare "#help"
    // must come through unresolved.
    for (const Link& link : {Link{"Друзья", WebAction::Kind::Navigate, "/dk?st.cmd=userFriends&tkn=42"},
                             Link{"Сообщения", WebAction::Kind::Navigate, "messages"},
                             Link{"Гости", WebAction::Kind::Go, "/dk?st.cmd=userGuests"},
                             Link{"Помощь", WebAction::Kind::Navigate, "#help"}}) {
        const int action = linkNamed(doc, link.text);
        ASSERT_GE(action, 0) << link.text.toStdString();
        EXPECT_EQ(doc.actions[action].kind, link.kind) << link.text.toStdString();
        EXPECT_EQ(doc.actions[action].href, link.href);
    }

    const WebAction& send = doc.actions[linkNamed(doc, "Отправить")];
    EXPECT_EQ(send.kind, WebAction::Kind::Go);
    EXPECT_EQ(send.method, "POST");
    // The references stay as text because the user may still edit the fields; WebSubmission fills
    // them in when the link is followed.
    EXPECT_EQ(send.postfields,
              WebNameValues({{"text", "$(msg)"}, {"to", "$friend"}, {"mood", "$(mood)"}, {"fixed", "a&b"}}));

    const WebField& friendField = doc.fields[fieldNamed(doc, "friend")];
    EXPECT_EQ(friendField.type, WebField::Type::Text);
    EXPECT_EQ(friendField.value, "17");
    EXPECT_EQ(doc.fields[fieldNamed(doc, "msg")].size, 20);
    EXPECT_EQ(doc.fields[fieldNamed(doc, "pin")].type, WebField::Type::Password);
    EXPECT_EQ(doc.fields[fieldNamed(doc, "pin")].maxLength, 4);
    const WebField& mood = doc.fields[fieldNamed(doc, "mood")];
    EXPECT_EQ(mood.options, WebNameValues({{"весело", "1"}, {"грустно", "2"}}));
    // Options are pairs of label and value, and `selected` is an index from zero, so 1 means the
    // second option, whose value is "2".
    EXPECT_EQ(mood.selected, 1);

    // The card's own <do> and the one every card gets from the deck's template.
    const int refresh = webtest::buttonLabelled(doc, "Обновить");
    const int back = webtest::buttonLabelled(doc, "Назад");
    ASSERT_GE(refresh, 0);
    ASSERT_GE(back, 0);
    EXPECT_EQ(doc.actions[doc.fields[refresh].action].kind, WebAction::Kind::Reload);
    EXPECT_EQ(doc.actions[doc.fields[back].action].kind, WebAction::Kind::Back);
}

TEST(WebParser, ShowsTheWmlCardAskedFor)
{
    const WebDocument doc = deck(QStringLiteral("help"));
    EXPECT_EQ(doc.card, "help");
    EXPECT_EQ(doc.title, "Помощь");
    EXPECT_EQ(blockTexts(doc).first(), "Это вторая карточка колоды. Цена: 5$.");
    EXPECT_TRUE(doc.blocks[0].inlines[1].style.italic);
}

TEST(WebParser, ReadsAnXhtmlPageWithItsForms)
{
    const WebDocument doc = xhtml();
    EXPECT_FALSE(doc.wml);
    EXPECT_EQ(doc.title, "Сообщения — Анна");
    // One string per block, so the positions here match those in doc.blocks: the heading at 0, a
    // paragraph at 1, two table rows at 2 and 3, then the list.
    const QStringList texts = blockTexts(doc);
    EXPECT_EQ(texts.mid(0, 4), QStringList({"Сообщения", "Здравствуйте, Анна! У вас 2 новых сообщения.",
                                            "[img]Иван Сидоров\nПривет! Как дела?",
                                            "[img]Ольга Смирнова\nФотографии посмотрела, спасибо :)"}));
    EXPECT_EQ(doc.blocks[0].kind, WebBlock::Kind::Heading);
    EXPECT_EQ(doc.blocks[2].kind, WebBlock::Kind::TableRow);
    EXPECT_EQ(doc.blocks[2].cells, QList<int>({0, 1})) << "the picture and the text are two cells";
    EXPECT_EQ(doc.blocks[4].kind, WebBlock::Kind::ListItem);
    EXPECT_EQ(doc.blocks[4].marker, "•");
    EXPECT_FALSE(texts.join(u' ').contains("не показывать")) << "script text is never shown";
    EXPECT_FALSE(texts.join(u' ').contains("font-family"));
    EXPECT_EQ(doc.actions[linkNamed(doc, "Иван Сидоров")].href, "/dk?st.cmd=friendMain&st.friendId=101");

    ASSERT_EQ(doc.forms.size(), 2);
    EXPECT_EQ(doc.forms[0].method, "POST");
    EXPECT_EQ(doc.forms[0].action, "/dk?st.cmd=sendMessage");
    EXPECT_EQ(doc.forms[1].method, "GET");
    struct Expected {
        QString name;
        WebField::Type type;
        QString value;
        int form;
    };
    // The last number is the index of the form that owns the field. It keeps the fields of the two
    // forms apart when one of them is submitted: the first five belong to form 0 and the search
    // box to form 1.
    for (const Expected& e : {Expected{"tkn", WebField::Type::Hidden, "x+y=z", 0},
                              Expected{"text", WebField::Type::TextArea, "Черновик", 0},
                              Expected{"notify", WebField::Type::Checkbox, "yes", 0},
                              Expected{"send", WebField::Type::Button, "Отправить", 0},
                              Expected{"save", WebField::Type::Button, "Сохранить", 0},
                              Expected{"q", WebField::Type::Text, "", 1}}) {
        const int i = fieldNamed(doc, e.name);
        ASSERT_GE(i, 0) << e.name.toStdString();
        EXPECT_EQ(doc.fields[i].type, e.type) << e.name.toStdString();
        EXPECT_EQ(doc.fields[i].value, e.value) << e.name.toStdString();
        EXPECT_EQ(doc.fields[i].form, e.form) << e.name.toStdString();
    }
    EXPECT_TRUE(doc.fields[fieldNamed(doc, "notify")].checked);
    const WebField& send = doc.fields[fieldNamed(doc, "send")];
    EXPECT_EQ(doc.actions[send.action].kind, WebAction::Kind::Submit);
    // The action points back to its own field, which is how a submission can tell the pressed
    // button from the form's other buttons.
    EXPECT_EQ(doc.actions[send.action].submitter, fieldNamed(doc, "send"));
    EXPECT_EQ(doc.fields[webtest::buttonLabelled(doc, "Найти")].form, 1);

    const auto small = std::find_if(doc.blocks.begin(), doc.blocks.end(), [&](const WebBlock& b) {
        return webtest::textOf(doc, b).startsWith("©");
    });
    ASSERT_NE(small, doc.blocks.end());
    EXPECT_EQ(small->inlines[0].style.sizeStep, -1);
    EXPECT_TRUE(std::any_of(doc.blocks.begin(), doc.blocks.end(),
                            [](const WebBlock& b) { return b.kind == WebBlock::Kind::Rule; }));
}

TEST(WebParser, DecodesByThePagesCharset)
{
    const QByteArray cp1251 = testsupport::readTestData(QStringLiteral("web/cp1251.html"));
    const QByteArray utf8 = QStringLiteral("<html><title>Кот</title><p>Кот и пёс</p></html>").toUtf8();
    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray contentType;
        QString text;
    };
    // The second case rewrites the page's own charset to utf-8, so the right text can come only
    // from the content type. The fourth sets the two against each other. In the last, the bytes ff
    // and fe become one replacement character each, and the valid pair d0 9f after them still
    // decodes.
    const Case cases[] = {
        {"named in a <meta>", cp1251, {}, "Картинка дня: кот"},
        {"named in the answer", QByteArray(cp1251).replace("windows-1251", "utf-8"),
         "text/html; charset=windows-1251", "Картинка дня: кот"},
        {"UTF-8 when nothing says otherwise", utf8, {}, "Кот и пёс"},
        {"the answer's charset wins over the page's", "<meta charset=\"koi8-r\"><p>" + utf8 + "</p>",
         "text/html; charset=UTF-8", "Кот и пёс"},
        {"bad bytes become replacement characters",
         "<p>ok \xff\xfe then \xd0\x9f</p>",
         {},
         "ok \uFFFD\uFFFD then П"},
    };
    for (const Case& c : cases) {
        const WebDocument doc = WebParser::parse(c.bytes, kPageUrl, c.contentType);
        EXPECT_TRUE(blockTexts(doc).join(u' ').contains(c.text))
            << c.what << ": " << blockTexts(doc).join(u'|').toStdString();
    }
    EXPECT_EQ(WebParser::parse(cp1251, kPageUrl).title, "Смешные картинки");
}

TEST(WebParser, ShowsWhatItCanOfABadPage)
{
    const QByteArray good = testsupport::readTestData(QStringLiteral("web/deck.wml"));
    QByteArray binary(200000, Qt::Uninitialized);
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char& c : binary)
        c = char(random.bounded(256));
    QByteArray huge = "<html><body>";
    // A paragraph is 85 bytes long, so ten megabytes hold over 123,000 of them, far beyond the
    // limit of 20000 inlines checked below.
    while (huge.size() < 10 * 1024 * 1024)
        huge += "<p>Строка текста, <b>жирно</b> и <a href=\"/x\">ссылка</a></p>\n";
    const QByteArray deep = QByteArray("<div>").repeated(100000) + "глубоко";

    struct Case {
        const char* what;
        QByteArray bytes;
        QString shown; // a text that must be on the page, or empty
    };
    // The first cut lies 20 bytes after the start of a word that takes 14 bytes in UTF-8, so the
    // word itself survives whole. The NUL case passes its length, 3 + 4 + 1 + 10 + 4 = 22 bytes,
    // because a plain C string would end at the NUL.
    const Case cases[] = {
        {"cut in the middle of a tag", good.left(good.indexOf("Петрова") + 20), "Анна Петрова"},
        {"cut inside an attribute", good.left(good.indexOf("userFriends") + 4), "Анна Петрова"},
        {"random bytes", binary, {}},
        {"NUL bytes", QByteArray("<p>до\0после</p>", 22), "после"},
        {"an unclosed comment", "<p>видно</p><!-- и дальше ничего", "видно"},
        {"a lone angle bracket", "<", {}},
        {"empty", {}, {}},
        {"ten megabytes", huge, "Строка текста, жирно и ссылка"},
        {"deep nesting", deep, {}},
        {"an attribute half a megabyte long", "<p title=\"" + QByteArray(1 << 19, 'a') + "\">текст</p>",
         "текст"},
    };
    for (const Case& c : cases) {
        const WebDocument doc = WebParser::parse(c.bytes, kPageUrl);
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(blockTexts(doc).join(u'\n').contains(c.shown)) << c.what;
        }
        // The limit holds for the whole document, not for a block, so the inlines of all blocks
        // are added up. It applies to each case, even those that expect no text.
        qsizetype inlines = 0;
        for (const auto& block : doc.blocks)
            inlines += block.inlines.size();
        EXPECT_LE(inlines, 20000) << c.what;
    }
    // The caller must be able to tell a page that was cut short from a complete one. Both limits
    // set the flag: too much content and too deep nesting.
    EXPECT_TRUE(WebParser::parse(huge, kPageUrl).truncated);
    EXPECT_TRUE(WebParser::parse(deep, kPageUrl).truncated);
}

TEST(WebParser, AListItemThatBeginsWithABlockKeepsItsMarker)
{
    const WebDocument doc = WebParser::parse("<ol><li><div>первый</div></li><li><div><table><tr><td>второй</"
                                             "td><td>ячейка</td></tr></table></div></li>"
                                             "</ol><p>после</p>",
                                             kPageUrl);
    // The wrapping divs must not leave empty blocks behind. An item's marker goes to the first
    // block made inside it, even a table row, and is used up there, so the paragraph after the
    // list has none.
    ASSERT_EQ(doc.blocks.size(), 3);
    EXPECT_EQ(doc.blocks[0].marker, "1.");
    EXPECT_EQ(doc.blocks[1].marker, "2.");
    EXPECT_EQ(doc.blocks[1].kind, WebBlock::Kind::TableRow);
    EXPECT_EQ(doc.blocks[2].marker, "");
}
