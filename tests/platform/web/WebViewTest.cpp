/*
 * Runs a WebView against a local test server and checks both what the view shows and what the
 * server received. The fixture counts loadFinished signals; a test notes the count, starts a load
 * by address, tap, button or history, and runs the event loop until the count has grown. Request
 * counts at the server then tell a page fetched again from one that was kept. Page layout boxes
 * give the places to tap and the sizes of pictures, and grabbed pixels show what was painted.
 * Failure pages are tested with a subclass that has a counter of its own.
 */
#include "platform/web/WebView.h"

#include "platform/base/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkActivity.h"

#include "WebTestServer.h"
#include "WebTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {

// A picture in one flat dark green, the colour the painting tests look for. JPEG may shift colours
// slightly, so the tests that compare pixels use PNG.
QByteArray picture(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray png(QSize size)
{
    return picture(size, "PNG");
}

QByteArray html(const QByteArray& title, const QByteArray& body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// Shared set-up: a shown view 320 points wide, a server with a WML deck at /home and an XHTML page
// at /msg/page, and a running count of finished loads. Tests add the other pages they need before
// loading them.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(320, 416);
        view.show();
        // Failed and stopped loads are counted as well; lastOk tells which way the latest one
        // ended.
        QObject::connect(&view, &WebView::loadFinished, [this](bool ok) {
            ++finished;
            lastOk = ok;
        });
        server.page("/home", testsupport::readTestData(QStringLiteral("web/deck.wml")),
                    "text/vnd.wap.wml; charset=utf-8");
        server.page("/msg/page", testsupport::readTestData(QStringLiteral("web/page.xhtml")),
                    "application/xhtml+xml");
    }

    // Takes the count from before the load was started, so a load that ends before the wait begins
    // is still noticed. It says only that a load ended, and a test that needs success also checks
    // lastOk.
    bool waitForLoad(int before)
    {
        return RunLoop::runUntil([&] { return finished > before; }, 5000);
    }

    // True only for a load that ended well within five seconds.
    bool open(const std::string& path)
    {
        const int before = finished;
        view.load(server.url(path));
        return waitForLoad(before) && lastOk;
    }

    // A finger on the middle of the link, scrolled into sight first.
    void tap(const QString& linkText)
    {
        const auto box = webtest::linkBox(view.pageLayout(), linkText);
        ASSERT_TRUE(box) << linkText.toStdString();
        // Aims to put the link 40 points below the top edge. Near either end of the page the view
        // may settle elsewhere, so the next line reads the scroll position back instead of
        // assuming it.
        view.setScrollY(int(box->rect.top()) - 40);
        // Layout boxes are in page coordinates, events in those of the widget: a link centred at
        // 900 on a page scrolled by 860 is touched at 40.
        const QPointF at = box->rect.center() - QPointF(0, view.scrollY());
        // Both events name the left button as the one that changed, but only the press lists it as
        // held, as Qt reports real clicks.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view.pageWidget()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view.pageWidget(), &event);
        }
    }

    // The assertion in tap ends only tap itself, so a link that is not found shows up here as a
    // wait that runs out and gives false.
    bool tapAndWait(const QString& linkText)
    {
        const int before = finished;
        tap(linkText);
        return waitForLoad(before) && lastOk;
    }

    // The page's own input widget by field name. The cast gives null if the widget is of another
    // class, and the tests use the result directly, so W has to match the kind of field.
    template <typename W> W* field(const QString& name)
    {
        return qobject_cast<W*>(view.fieldWidget(webtest::fieldNamed(view.document(), name)));
    }

    // A marker stands for a field that was not sent, which tells it from one sent empty.
    static std::string value(const testsupport::LoopbackRequest& r, const std::string& name)
    {
        const auto it = r.params.find(name);
        return it == r.params.end() ? "<absent>" : it->second;
    }

    // Declared before the view, so it is destroyed after it: the view is gone before its server.
    WebTestServer server;
    WebView view;
    int finished = 0;
    bool lastOk = false;
};

} // namespace

// Each case starts from /home again, since following a link leaves the page with the links.
TEST_F(WebViewTest, FollowsTappedLinksResolvedAgainstThePage)
{
    server.page("/dk", html("Раздел", "<p>Список</p>"));
    server.page("/messages", html("Сообщения", "<p>Пусто</p>"));
    struct Case {
        QString link;
        std::string path;
        std::string query;
    };
    // Two of the links lead to the same path and differ only in the query, so the path alone would
    // not show that the right one was followed.
    for (const Case& c : {Case{"Друзья", "/dk", "st.cmd=userFriends&tkn=42"},
                          Case{"Сообщения", "/messages", ""}, Case{"Гости", "/dk", "st.cmd=userGuests"}}) {
        ASSERT_TRUE(open("/home"));
        EXPECT_EQ(view.title(), "Моя страница");
        // Requests add up over the cases: /dk has none before the first and one before the third,
        // so each case checks for one more.
        const size_t before = server.received(c.path).size();
        ASSERT_TRUE(tapAndWait(c.link)) << c.link.toStdString();
        const auto got = server.received(c.path);
        ASSERT_EQ(got.size(), before + 1) << c.link.toStdString();
        EXPECT_EQ(got.back().method, "GET");
        EXPECT_EQ(got.back().query(), c.query);
        // The question mark belongs to the address only when a query follows it.
        EXPECT_EQ(view.url(), QUrl(server.url(c.path + (c.query.empty() ? "" : "?" + c.query))));
        EXPECT_TRUE(view.canGoBack());
    }
}

TEST_F(WebViewTest, WmlPostSendsItsPostfieldsFilledFromTheInputs)
{
    server.page("/dk", html("Отправлено", "<p>Сообщение отправлено</p>"));
    ASSERT_TRUE(open("/home"));
    // Holds the characters that mean something in an encoded form (&, +, =, %) and in WML, where
    // $(msg) stands for the field's own value. The typed text must be put in once and not searched
    // for variables again.
    const QString text = QStringLiteral("Привет, мир & всё + ещё = 100% $(msg)");
    field<QLineEdit>("msg")->setText(text);
    ASSERT_TRUE(tapAndWait("Отправить"));
    const auto got = server.received("/dk");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    // The address keeps its own query in a POST, next to the fields sent.
    EXPECT_EQ(got[0].query(), "st.cmd=sendMsg");
    EXPECT_EQ(value(got[0], "text"), text.toStdString()) << "the typed text arrives unchanged";
    EXPECT_EQ(value(got[0], "to"), "17");
    EXPECT_EQ(value(got[0], "mood"), "2");
    // The & is part of one value; sent unescaped it would split the field in two.
    EXPECT_EQ(value(got[0], "fixed"), "a&b");
    EXPECT_EQ(view.title(), "Отправлено");
}

TEST_F(WebViewTest, SubmitsXhtmlFormsByPostAndByGet)
{
    server.page("/dk", html("Ответ", "<p>Готово</p>"));
    server.page("/msg/search", html("Поиск", "<p>Найдено</p>"));
    ASSERT_TRUE(open("/msg/page"));
    const QString reply = QStringLiteral("Ответ: да & нет + \"может\" = ?");
    field<QPlainTextEdit>("text")->setPlainText(reply);
    // Read before the click, since the click may start and end a load on its own.
    const int before = finished;
    field<QPushButton>("send")->click();
    ASSERT_TRUE(waitForLoad(before) && lastOk);
    const auto posted = server.received("/dk");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "POST");
    // A + left unescaped in form data would be read as a space, and the = could be taken for a
    // separator.
    EXPECT_EQ(value(posted[0], "tkn"), "x+y=z");
    EXPECT_EQ(value(posted[0], "text"), reply.toStdString());
    EXPECT_EQ(value(posted[0], "notify"), "yes");
    EXPECT_EQ(value(posted[0], "send"), "Отправить");
    // Of the submit buttons only the one pressed is sent.
    EXPECT_EQ(value(posted[0], "save"), "<absent>");

    // Submitting replaced the page, so it is opened again and the field looked up afresh: the
    // widgets belong to the page they were made for.
    ASSERT_TRUE(open("/msg/page"));
    auto* query = field<QLineEdit>("q");
    query->setText(QStringLiteral("кот и пёс"));
    const int again = finished;
    emit query->returnPressed(); // Return in a field submits its form
    ASSERT_TRUE(waitForLoad(again) && lastOk);
    const auto searched = server.received("/msg/search");
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0].method, "GET");
    EXPECT_EQ(value(searched[0], "q"), "кот и пёс");
    EXPECT_EQ(value(searched[0], "old"), "<absent>") << "the form's fields replace its address's query";
}

TEST_F(WebViewTest, GoesBackAndReloads)
{
    // Sixty paragraphs put the link far down, so tapping it leaves a scroll position that going
    // back has to restore.
    QByteArray longPage;
    for (int i = 0; i < 60; ++i)
        longPage += "<p>Строка " + QByteArray::number(i) + "</p>";
    server.page("/a", html("Первая", longPage + "<p><a href=\"/b\">дальше</a></p>"));
    server.page("/b", html("Вторая", "<p>Конец</p>"));
    ASSERT_TRUE(open("/a"));
    EXPECT_FALSE(view.canGoBack());
    ASSERT_GT(view.pageLayout().height, 2 * view.height()) << "the page is long enough to scroll";
    ASSERT_TRUE(tapAndWait("дальше")); // scrolls down to the link first
    EXPECT_EQ(view.title(), "Вторая");
    // A new page opens at its top and does not take over the position of the last one.
    EXPECT_EQ(view.scrollY(), 0);

    int before = finished;
    view.goBack();
    ASSERT_TRUE(waitForLoad(before) && lastOk);
    EXPECT_EQ(view.title(), "Первая");
    EXPECT_EQ(view.url(), QUrl(server.url("/a")));
    EXPECT_FALSE(view.canGoBack());
    EXPECT_GT(view.scrollY(), 0) << "the page comes back where it was left";
    // Going back to a page that came by GET asks the server again: one request for the first
    // visit, one for the return.
    EXPECT_EQ(server.received("/a").size(), 2u);

    before = finished;
    view.reload();
    ASSERT_TRUE(waitForLoad(before) && lastOk);
    // The reload makes the third request and stays on the same page.
    EXPECT_EQ(server.received("/a").size(), 3u);
    EXPECT_EQ(view.title(), "Первая");
}

TEST_F(WebViewTest, APostedAnswerComesBackWithoutPostingAgain)
{
    server.page("/form",
                html("Форма", "<form method=\"post\" action=\"/posted\"><input name=\"t\" value=\"раз\"/>"
                              "<input type=\"submit\" value=\"Go\"/></form>"));
    server.page("/posted", html("Принято", "<p><a href=\"/next\">ещё</a></p>"));
    server.page("/next", html("Ещё", "<p>всё</p>"));
    ASSERT_TRUE(open("/form"));
    int before = finished;
    // This button has no name, so it is found by its label.
    qobject_cast<QPushButton*>(view.fieldWidget(webtest::buttonLabelled(view.document(), "Go")))->click();
    ASSERT_TRUE(waitForLoad(before));
    // Moves on to a third page, so that going back has the posted answer to return to.
    ASSERT_TRUE(tapAndWait("ещё"));
    before = finished;
    view.goBack();
    ASSERT_TRUE(waitForLoad(before) && lastOk);
    EXPECT_EQ(view.title(), "Принято");
    ASSERT_EQ(server.received("/posted").size(), 1u) << "going back shows the answer kept";

    before = finished;
    view.reload();
    ASSERT_TRUE(waitForLoad(before) && lastOk);
    // Over the whole test the form's address gets two requests: the POST when the button is
    // clicked, none for going back, and a GET for the reload.
    const auto got = server.received("/posted");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].method, "GET") << "a reload never sends the form twice";
}

TEST_F(WebViewTest, AnotherCardOfTheDeckNeedsNoRequest)
{
    ASSERT_TRUE(open("/home"));
    ASSERT_TRUE(tapAndWait("Помощь"));
    EXPECT_EQ(view.title(), "Помощь");
    // The view stays in the same deck and only the card shown changes.
    EXPECT_EQ(view.document().card, "help");
    const int before = finished;
    view.goBack();
    // loadFinished comes even when nothing is fetched, so waiting works the same for cards as for
    // pages.
    ASSERT_TRUE(waitForLoad(before) && lastOk);
    EXPECT_EQ(view.title(), "Моя страница");
    // Three views, the first card, the help card and the first again, were served from one
    // request.
    EXPECT_EQ(server.received("/home").size(), 1u);
}

TEST_F(WebViewTest, ShowsWhatItCanOfABrokenPage)
{
    const QByteArray deck = testsupport::readTestData(QStringLiteral("web/deck.wml"));
    // Left unset because the loop writes every byte.
    QByteArray garbage(50000, Qt::Uninitialized);
    // Repeatable noise: the bytes start 13, 252 and so on, and since 7919 is odd, each run of 256
    // holds every byte value once, zero included.
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 256);
    // An empty text in shown means that the load only has to end well, without checking what is on
    // the page.
    struct Case {
        const char* what;
        QByteArray body;
        std::string contentType;
        QString shown;
    };
    // The deck is cut 40 bytes after the start of the surname. That name takes 14 bytes in UTF-8,
    // so the cut comes 26 bytes after it and the name itself is complete.
    const Case cases[] = {
        {"a truncated deck", deck.left(deck.indexOf("Петрова") + 40), "text/vnd.wap.wml", "Анна Петрова"},
        {"binary bytes", garbage, "text/html", {}},
        {"a broken picture", garbage, "image/png", {}},
        {"a missing page", {}, {}, "Нет такой страницы"},
    };
    for (const Case& c : cases) {
        // The case without a body asks for a path that was never set up and gets the server's own
        // answer for missing pages. That answer has text to show, so it counts as a page that
        // loaded.
        const std::string path = c.body.isEmpty() ? "/none" : "/broken";
        if (!c.body.isEmpty())
            server.page(path, c.body, c.contentType);
        ASSERT_TRUE(open(path)) << c.what;
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(webtest::blockTexts(view.document()).join(u' ').contains(c.shown)) << c.what;
        }
    }
}

TEST_F(WebViewTest, AFailedLoadKeepsThePageShown)
{
    server.page("/a", html("Первая", "<p>текст</p>"));
    ASSERT_TRUE(open("/a"));
    // One load has finished by now, so the wait has to look for the next one.
    const int before = finished;
    view.load(QStringLiteral("http://127.0.0.1:1/nothing"));
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_FALSE(lastOk);
    // With no failure page supplied, the title and address both stay those of the page still on
    // screen, so that they keep agreeing with it.
    EXPECT_EQ(view.title(), "Первая");
    EXPECT_EQ(view.url(), QUrl(server.url("/a")));
    EXPECT_FALSE(view.isLoading());
    EXPECT_FALSE(NetworkActivity::isVisible());
}

// A browser with a failure page of its own: a heading and a link that reloads.
class WithFailurePage : public WebView {
public:
    // Mutable because failurePage is const and still has to note each failure it is given.
    mutable std::vector<WebLoadFailure> failures;

protected:
    std::optional<WebDocument> failurePage(const QUrl&, const WebLoadFailure& failure) const override
    {
        failures.push_back(failure);
        WebDocument page;
        page.title = QStringLiteral("Не загрузилась");
        page.actions.append({.kind = WebAction::Kind::Reload});
        // Action 0 is the position of the Reload entry just appended; the text becomes a link by
        // pointing at it.
        page.blocks = {{.inlines = {{.text = QStringLiteral("Повторить"), .action = 0}}}};
        return page;
    }
};

TEST_F(WebViewTest, AFailurePageTakesTheFailedAddressesPlaceInTheHistory)
{
    // A view of another class, so the fixture's view and its counter play no part here and the
    // test keeps its own.
    WithFailurePage browser;
    browser.resize(320, 416);
    browser.show();
    int ended = 0;
    bool ok = true;
    QObject::connect(&browser, &WebView::loadFinished, [&](bool loaded) {
        ++ended;
        ok = loaded;
    });
    // Takes the count before starting the load, as waitForLoad expects from its callers. It
    // reports only that a load ended, so the calls that need success add "&& ok".
    const auto loadAndWait = [&](const std::function<void()>& start) {
        const int before = ended;
        start();
        return RunLoop::runUntil([&] { return ended > before; }, 5000);
    };
    server.page("/a", html("Первая", "<p>текст</p>"));
    // An error status with an empty body: a 503 with text could be shown as a page, this one
    // cannot.
    WebTestServer::Page empty503;
    empty503.status = 503;
    server.set("/flaky", empty503);
    ASSERT_TRUE(loadAndWait([&] { browser.load(server.url("/a")); }) && ok);

    ASSERT_TRUE(loadAndWait([&] { browser.load(server.url("/flaky")); }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(browser.title(), "Не загрузилась");
    // The failed address becomes the current one, unlike in a view without a failure page, which
    // keeps the address of the old page.
    EXPECT_EQ(browser.url(), QUrl(server.url("/flaky")));
    ASSERT_EQ(browser.failures.size(), 1u);
    EXPECT_EQ(browser.failures[0].status, 503) << "an error answer with nothing to show";
    EXPECT_FALSE(browser.isLoading());
    EXPECT_FALSE(browser.progressBar()->isVisible());
    EXPECT_FALSE(NetworkActivity::isVisible());

    // Back leaves the failure page for the page before it.
    ASSERT_TRUE(browser.canGoBack());
    ASSERT_TRUE(loadAndWait([&] { browser.goBack(); }) && ok);
    EXPECT_EQ(browser.title(), "Первая");

    // Once the site is well again, the link on the failure page loads the address again, in its
    // place: back from there is the first page.
    ASSERT_TRUE(loadAndWait([&] { browser.load(server.url("/flaky")); }));
    // The same path now answers with a page, which replaces the empty 503.
    server.page("/flaky", html("Вторая", "<p>всё хорошо</p>"));
    ASSERT_TRUE(loadAndWait([&] { browser.activate(webtest::linkNamed(browser.document(), "Повторить")); }) &&
                ok);
    EXPECT_EQ(browser.title(), "Вторая");
    // Two failed loads and the one started from the failure page.
    EXPECT_EQ(server.received("/flaky").size(), 3u);
    ASSERT_TRUE(loadAndWait([&] { browser.goBack(); }) && ok);
    EXPECT_EQ(browser.title(), "Первая");
    // One step back was enough to reach the first page, with nothing before it. Had the reload
    // added an entry, the failure page would still lie in between.
    EXPECT_FALSE(browser.canGoBack());

    // What went wrong reaches the failure page.
    QString closedPort;
    {
        // Started only to be given a port. The server is destroyed at the end of the block, so the
        // address then leads to a port that nothing listens on.
        testsupport::LoopbackServer gone;
        gone.start();
        closedPort = gone.url("/page");
    }
    // Drops the two failures of /flaky, so that the next two can be checked by position.
    browser.failures.clear();
    ASSERT_TRUE(loadAndWait([&] { browser.load(closedPort); }));
    // The view loads no ftp addresses, so this fails as a bad address and not as a server out of
    // reach.
    ASSERT_TRUE(loadAndWait([&] { browser.load(QStringLiteral("ftp://127.0.0.1/page")); }));
    ASSERT_EQ(browser.failures.size(), 2u);
    EXPECT_EQ(browser.failures[0].kind, HttpFailure::Unreachable);
    EXPECT_EQ(browser.failures[1].kind, HttpFailure::BadAddress);
    EXPECT_EQ(browser.title(), "Не загрузилась");
}

TEST_F(WebViewTest, FetchesPicturesAndScalesThemToTheWidth)
{
    server.page("/p/small.png", png({40, 30}), "image/png");
    server.page("/p/wide.png", png({1000, 500}), "image/png");
    // Half a JPEG arrives as a successful answer but does not decode, unlike the missing pictures,
    // where the fetch itself fails.
    const QByteArray jpeg = picture({200, 200}, "JPG");
    server.page("/p/cut.jpg", jpeg.left(jpeg.size() / 2), "image/jpeg");
    server.page("/pics",
                html("Фото", "<p><img src=\"p/small.png\"/> <img src=\"/p/small.png\"/></p>"
                             "<p><img src=\"p/wide.png\"/></p><p><img src=\"p/gone.png\" alt=\"нет\"/></p>"
                             "<p><img src=\"p/cut.jpg\" alt=\"обрыв\"/></p>"
                             "<p><img src=\"p/lost.png\" width=\"20\" height=\"20\" alt=\"пусто\"/></p>"));
    ASSERT_TRUE(open("/pics"));
    // "p/small.png" on /pics and "/p/small.png" resolve to the same address.
    EXPECT_EQ(server.received("/p/small.png").size(), 1u) << "one fetch for the picture used twice";
    QList<QSizeF> shown;
    QStringList alt;
    // A picture that could not be shown leaves a box that is not of the image kind but still
    // refers to its image, and the box's text is the alternative text.
    for (const WebBox& box : view.pageLayout().boxes) {
        if (box.kind == WebBox::Kind::Image)
            shown.append(box.rect.size());
        else if (box.image >= 0)
            alt.append(box.text);
    }
    // The width left between the margins at both sides of the 320-point view.
    const qreal room = 320 - 2 * WebLayout::kMargin;
    // The small picture keeps its 40 × 30, while the 1000 × 500 one shrinks to the room there is
    // and keeps its shape of two to one.
    EXPECT_EQ(shown, QList<QSizeF>({{40, 30}, {40, 30}, {room, room / 2}}));
    // In page order: the picture that is missing, the one cut in half, and the one whose box of
    // given size still shows its text.
    EXPECT_EQ(alt, QStringList({"нет", "обрыв", "пусто"}));
}

TEST_F(WebViewTest, APictureOfGivenSizeIsDrawnInItsBoxAndMovesWithThePage)
{
    // The tall picture has no size in the page, so its arrival pushes the square one down.
    server.page("/p/tall.png", png({60, 120}), "image/png");
    // Red against the green of the tall picture, so a picture painted in the wrong box is told by
    // its colour.
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray square;
    QBuffer buffer(&square);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    server.page("/p/square.png", square, "image/png");
    server.page("/two", html("Две", "<p><img src=\"/p/tall.png\"/></p>"
                                    "<p><img src=\"/p/square.png\" width=\"30\" height=\"30\"/></p>"));
    ASSERT_TRUE(open("/two"));
    QList<QRectF> pictures;
    for (const WebBox& box : view.pageLayout().boxes)
        if (box.kind == WebBox::Kind::Image)
            pictures.append(box.rect);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].size(), QSizeF(60, 120));
    // The size in the page wins over the picture's own 60 × 60.
    EXPECT_EQ(pictures[1].size(), QSizeF(30, 30));
    // Checked after loading has ended, when the tall picture has its full height and the box
    // reserved for the square has moved below it.
    EXPECT_GT(pictures[1].top(), pictures[0].bottom());
    const QImage shown = view.pageWidget()->grab().toImage();
    // Sampling the centres shows that the painting follows the final boxes and not the places they
    // had before the pictures came.
    EXPECT_EQ(shown.pixelColor(pictures[0].center().toPoint()), QColor(Qt::darkGreen));
    EXPECT_EQ(shown.pixelColor(pictures[1].center().toPoint()), QColor(Qt::red));
}

TEST_F(WebViewTest, APictureDecodedForSmallBoxesIsNotReusedWhereItIsDrawnLarger)
{
    // Decoded down to its boxes (50 points at twice the pixels), the face is kept for pages
    // that draw it as small; a page that gives it no box gets it whole again.
    server.page("/p/face.png", png({400, 400}), "image/png");
    server.page("/small", html("Мелко", "<p><img src=\"/p/face.png\" width=\"50\" height=\"50\"/></p>"));
    server.page("/large", html("Крупно", "<p><img src=\"/p/face.png\"/></p>"));
    server.page("/again", html("Снова", "<p><img src=\"/p/face.png\" width=\"40\" height=\"40\"/></p>"));
    // Each page here has one picture. Without an image box the size returned is an invalid one,
    // which fails the comparison.
    const auto pictureBox = [&] {
        for (const WebBox& box : view.pageLayout().boxes)
            if (box.kind == WebBox::Kind::Image)
                return box.rect.size();
        return QSizeF();
    };
    ASSERT_TRUE(open("/small"));
    EXPECT_EQ(pictureBox(), QSizeF(50, 50));
    ASSERT_TRUE(open("/large"));
    const qreal room = 320 - 2 * WebLayout::kMargin;
    EXPECT_EQ(pictureBox(), QSizeF(room, room)) << "drawn from the whole picture, not the small one";
    // One request for the small page and a second for this one, as the copy kept was too small.
    EXPECT_EQ(server.received("/p/face.png").size(), 2u);
    ASSERT_TRUE(open("/again"));
    EXPECT_EQ(pictureBox(), QSizeF(40, 40));
    EXPECT_EQ(server.received("/p/face.png").size(), 2u) << "the whole picture kept serves a smaller box";
}

TEST_F(WebViewTest, PaintsEveryBoxThatReachesThePartShown)
{
    // The text of this line starts below the tall picture after it: a part of the page that
    // holds only the picture's top must still show it.
    server.page("/p/tall.png", png({60, 120}), "image/png");
    server.page("/line", html("Строка", "<p>слово <img src=\"/p/tall.png\"/></p>"));
    ASSERT_TRUE(open("/line"));
    // The page has one text and one picture, so each variable is set from a single box.
    QRectF text, picture;
    for (const WebBox& box : view.pageLayout().boxes) {
        if (box.kind == WebBox::Kind::Text)
            text = box.rect;
        else if (box.kind == WebBox::Kind::Image)
            picture = box.rect;
    }
    ASSERT_TRUE(picture.isValid() && text.isValid());
    // The strip checked next is 10 points high and has to end above the text. If the text began
    // inside it, the test could pass without showing anything.
    ASSERT_LT(picture.top() + 10, text.top());
    const QRect part(int(picture.left()), int(picture.top()), int(picture.width()), 10);
    const QImage shown = view.pageWidget()->grab(part).toImage();
    // The middle is taken from the grabbed picture's own size, which may be larger than the strip
    // when the screen has more than one pixel to a point.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkGreen));
}

TEST_F(WebViewTest, SendsTheCookiesOfTheSharedStore)
{
    server.page("/a", html("Первая", "<p><img src=\"/p.png\"/></p>"));
    server.page("/p.png", png({4, 4}), "image/png");
    // The cookie is set by a request outside the view, so it can reach the view's requests only
    // through the store they share.
    HttpRequest request;
    request.url = server.url("/set-cookie");
    ASSERT_TRUE(HttpClient::send(request).received);
    ASSERT_TRUE(open("/a"));
    EXPECT_EQ(server.received("/a").back().header("Cookie"), "session=abc123");
    // Pictures are fetched with the same cookies as the page that holds them.
    EXPECT_EQ(server.received("/p.png").back().header("Cookie"), "session=abc123");
}

TEST_F(WebViewTest, ShowsProgressAndNetworkActivityWhileLoading)
{
    WebTestServer::Page slow;
    slow.body = html("Медленная", "<p>наконец</p>").toStdString();
    // Long enough for the checks right after load to find it still under way.
    slow.delayMs = 300;
    server.set("/slow", slow);
    QList<double> progress;
    QObject::connect(&view, &WebView::loadProgress, [&](double p) { progress.append(p); });
    const int before = finished;
    view.load(server.url("/slow"));
    // These three are checked before the event loop runs, so load itself has to set them and not
    // leave it to the first answer.
    EXPECT_TRUE(view.isLoading());
    EXPECT_TRUE(NetworkActivity::isVisible());
    EXPECT_TRUE(view.progressBar()->isVisible());
    ASSERT_TRUE(waitForLoad(before) && lastOk);
    EXPECT_FALSE(view.isLoading());
    EXPECT_FALSE(NetworkActivity::isVisible());
    EXPECT_FALSE(view.progressBar()->isVisible());
    ASSERT_FALSE(progress.isEmpty());
    // Progress may repeat a value but never goes down.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_EQ(view.progress(), 1.0);
}

TEST_F(WebViewTest, ANewerLoadOrAStopAbandonsTheOlderOne)
{
    WebTestServer::Page slow;
    slow.body = html("Медленная", "<p>поздно</p>").toStdString();
    // The delay lets the later load of /fast overtake this answer.
    slow.delayMs = 400;
    server.set("/slow", slow);
    server.page("/fast", html("Быстрая", "<p>сразу</p>"));
    // The slow answer comes in after the newer load, and is dropped.
    const auto waitForSlowAnswer = [&](int count) {
        // served counts answers over the whole test, so the calls below wait for 1, 2 and 3 in
        // turn.
        ASSERT_TRUE(RunLoop::runUntil([&] { return server.served("/slow") == count; }, 10000));
        // Gives the view its chance to take in the late answer before the checks that nothing came
        // of it.
        QCoreApplication::processEvents();
    };
    view.load(server.url("/slow"));
    ASSERT_TRUE(open("/fast"));
    waitForSlowAnswer(1);
    EXPECT_EQ(finished, 1) << "the abandoned load never finishes";
    EXPECT_EQ(view.title(), "Быстрая");
    // The load that was given up left no entry in the history either.
    EXPECT_FALSE(view.canGoBack());

    view.load(server.url("/slow"));
    view.stop();
    // stop reports the end before it returns, as a load that failed: no event loop has run in
    // between.
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(lastOk);
    EXPECT_FALSE(view.isLoading());
    waitForSlowAnswer(2);
    // The late answer must not be reported as a second end of the stopped load.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(view.title(), "Быстрая");

    // A view that goes away with a load under way is simply gone.
    auto* doomed = new WebView;
    // The view is deleted while its request is waiting, and the answer comes when there is no view
    // to take it.
    doomed->load(server.url("/slow"));
    delete doomed;
    waitForSlowAnswer(3);
    // Deleting the view also has to end its share of the network activity, or the sign would stay
    // on.
    EXPECT_FALSE(NetworkActivity::isVisible());
}

TEST_F(WebViewTest, AFieldThatTakesTheFocusScrollsIntoSight)
{
    QByteArray page;
    for (int i = 0; i < 50; ++i)
        page += "<p>Строка " + QByteArray::number(i) + "</p>";
    server.page("/long", html("Длинная", page + "<form><input name=\"low\"/></form>"));
    ASSERT_TRUE(open("/long"));
    ASSERT_EQ(view.scrollY(), 0);
    // A widget gets the keyboard focus only in an active window; otherwise setFocus merely
    // remembers it for later.
    view.activateWindow();
    QWidget* low = view.fieldWidget(webtest::fieldNamed(view.document(), "low"));
    low->setFocus();
    // The scrolling may follow the focus change a little later, so the test runs the event loop
    // until it shows.
    ASSERT_TRUE(RunLoop::runUntil([&] { return view.scrollY() > 0; }, 2000));
    // The page widget is the part in sight and the field is placed in its coordinates, so the
    // whole field has to be visible, not only its top edge.
    EXPECT_TRUE(view.pageWidget()->rect().contains(low->geometry()));
}
