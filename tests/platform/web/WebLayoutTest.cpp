/*
 * Checks the boxes that WebLayout makes from parsed pages, without any widget. Page bytes go
 * through WebParser::parse into a document, and from there, with a width, a font and two picture
 * callbacks, into a list of boxes whose rectangles the tests measure. Text sizes depend on the
 * font, so text is judged by how boxes lie to each other, while pictures are held to exact sizes.
 * The last test drives relayout step by step and holds it against a full layout of the same state.
 */
#include "platform/web/WebLayout.h"
#include "platform/web/WebParser.h"

#include "WebTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace platform;

namespace {

const QUrl kUrl(QStringLiteral("http://127.0.0.1:8080/page"));

// Every picture loaded at the given natural size.
WebLayout::Pictures loaded(QSizeF size)
{
    // The first callback gives a picture's natural size by its index, or nullopt while it is
    // unknown; the second tells whether the picture failed. The size is captured by value, so the
    // callbacks can outlive this call.
    return {[size](int) { return std::optional<QSizeF>(size); }, [](int) { return false; }};
}

WebPageLayout layoutOf(const QByteArray& page, qreal width, const WebLayout::Pictures& pictures = {})
{
    // With the default `pictures` neither callback is set, which stands for a page whose pictures
    // are still to come.
    return WebLayout::layout(WebParser::parse(page, kUrl), width, QApplication::font(), pictures);
}

QString textOfBoxes(const WebPageLayout& layout)
{
    // Markers and pictures are skipped. The join puts one space between boxes, so the result
    // equals the source text only if each box is a whole line and each break dropped exactly one
    // space.
    QStringList words;
    for (const WebBox& box : layout.boxes)
        if (box.kind == WebBox::Kind::Text)
            words.append(box.text);
    return words.join(u' ');
}

} // namespace

TEST(WebLayout, NothingIsWiderThanTheView)
{
    // The third page gathers what resists shrinking: a word with no place to break, nested list
    // indents, and a table where a long text cell competes with a picture. The pictures are loaded
    // at 900 by 600, wider than the widest view tried.
    const QByteArray pages[] = {
        testsupport::readTestData(QStringLiteral("web/page.xhtml")),
        testsupport::readTestData(QStringLiteral("web/deck.wml")),
        "<p>Оченьдлинноесловобезпробеловкотороеникогданепоместитсявстрокуникакойширины и хвост</p>"
        "<p><img src=\"wide.jpg\"/></p><ul><ul><ul><li>глубоко вложенный список с текстом</li></ul></ul></ul>"
        "<table><tr><td>" +
            QByteArray("слово ").repeated(40) +
            "</td><td><img src=\"a.png\"/></td><td>третья</td></tr></table>",
    };
    for (const QByteArray& page : pages) {
        for (const qreal width : {320.0, 200.0, 90.0}) {
            const WebPageLayout layout = layoutOf(page, width, loaded({900, 600}));
            ASSERT_FALSE(layout.boxes.isEmpty());
            for (const WebBox& box : layout.boxes) {
                EXPECT_GE(box.rect.left(), 0) << box.text.toStdString() << " at " << width;
                EXPECT_LE(box.rect.right(), width + 0.5) << box.text.toStdString() << " at " << width;
            }
            EXPECT_GE(layout.height, layout.boxes.last().rect.bottom());
        }
    }
}

TEST(WebLayout, WrapsTextIntoLinesAndKeepsEveryLetter)
{
    const QString text = QStringLiteral("Фотографии посмотрела, спасибо большое, было очень приятно увидеть "
                                        "всех вместе на одной странице");
    const WebPageLayout layout = layoutOf("<p>" + text.toUtf8() + "</p>", 200);
    ASSERT_GT(layout.boxes.size(), 2);
    qreal lastTop = -1;
    for (const WebBox& box : layout.boxes) {
        EXPECT_GT(box.rect.top(), lastTop) << "one box per line, each below the one before";
        lastTop = box.rect.top();
    }
    // Lines break at spaces, which the boxes leave out at the line ends.
    EXPECT_EQ(textOfBoxes(layout), text);
}

TEST(WebLayout, ScalesPicturesDownToTheWidthKeepingTheirShape)
{
    struct Case {
        QByteArray img;
        QSizeF natural;
        QSizeF shown;
    };
    // What the margins leave of the view. The last case ties it to a number: 608 by 100 shrunk to
    // this width is 50 high only if the width is 304, so kMargin has to be 8, and a new margin
    // needs a new expectation there.
    const qreal room = 320 - 2 * WebLayout::kMargin;
    // In order: a picture that fits is not enlarged; a wide one shrinks and stays 2:1; two
    // attributes override the natural size; a lone width takes its height from the natural shape,
    // 50 * 50 / 100 = 25; attributes that are too wide shrink by their own ratio, not the natural
    // 1:1.
    const Case cases[] = {
        {"<img src=\"a.png\"/>", {100, 50}, {100, 50}},
        {"<img src=\"a.png\"/>", {912, 456}, {room, room / 2}},
        {"<img src=\"a.png\" width=\"40\" height=\"30\"/>", {100, 50}, {40, 30}},
        {"<img src=\"a.png\" width=\"50\"/>", {100, 50}, {50, 25}},
        {"<img src=\"a.png\" width=\"608\" height=\"100\"/>", {10, 10}, {room, 50}},
    };
    for (const Case& c : cases) {
        const WebPageLayout layout = layoutOf("<p>" + c.img + "</p>", 320, loaded(c.natural));
        ASSERT_EQ(layout.boxes.size(), 1) << c.img.constData();
        EXPECT_EQ(layout.boxes[0].kind, WebBox::Kind::Image);
        EXPECT_NEAR(layout.boxes[0].rect.width(), c.shown.width(), 0.01) << c.img.constData();
        EXPECT_NEAR(layout.boxes[0].rect.height(), c.shown.height(), 0.01) << c.img.constData();
    }
}

TEST(WebLayout, PicturesWaitWithoutSpaceOrShowTheirAlternativeText)
{
    const QByteArray page =
        "<p><img src=\"a.png\" alt=\"фото\"/><img src=\"b.png\" width=\"30\" height=\"20\"/></p>";
    // Without callbacks the 30 by 20 can come only from the attributes. The first picture has no
    // known size and has not failed, so not even its alternative text gets a box.
    const WebPageLayout loading = layoutOf(page, 320);
    ASSERT_EQ(loading.boxes.size(), 1) << "only the picture whose size is known takes room";
    EXPECT_EQ(loading.boxes[0].rect.size(), QSizeF(30, 20));

    const WebPageLayout failed =
        layoutOf(page, 320, {[](int) { return std::nullopt; }, [](int) { return true; }});
    // The one box is the first picture's text. The second has no alt, so once it fails it gives up
    // even the space its attributes had reserved.
    ASSERT_EQ(failed.boxes.size(), 1);
    EXPECT_EQ(failed.boxes[0].kind, WebBox::Kind::Text);
    EXPECT_EQ(failed.boxes[0].text, "фото");
}

TEST(WebLayout, PlacesBlocksAsTheirKindAsks)
{
    const WebPageLayout layout =
        layoutOf("<p align=\"center\">середина</p><ul><li>пункт</li></ul>"
                 "<table><tr><td><img src=\"a.png\"/></td><td>имя<br/>текст</td></tr></table>"
                 "<p><a href=\"/x\">ссылка</a> и <b>жирный</b></p>",
                 320, loaded({40, 40}));
    const auto find = [&](const QString& text) {
        for (const WebBox& box : layout.boxes)
            if (box.text == text)
                return box;
        // Records the failure and returns a default box, so the later checks still run. ASSERT
        // macros return void and can't be used in a lambda that returns a value.
        ADD_FAILURE() << text.toStdString();
        return WebBox();
    };
    const WebBox centre = find("середина");
    EXPECT_NEAR(centre.rect.left(), 320 - centre.rect.right(), 1.0);

    const WebBox item = find("пункт");
    const WebBox marker = find("•");
    EXPECT_EQ(marker.kind, WebBox::Kind::Marker);
    EXPECT_LT(marker.rect.right(), item.rect.left());
    EXPECT_EQ(marker.baseline, item.baseline);
    EXPECT_GT(item.rect.left(), WebLayout::kMargin);

    // The cells of a row stand side by side, the text beside the picture.
    const WebBox picture = *std::find_if(layout.boxes.begin(), layout.boxes.end(),
                                         [](const WebBox& b) { return b.kind == WebBox::Kind::Image; });
    const WebBox name = find("имя");
    const WebBox line2 = find("текст");
    EXPECT_GT(name.rect.left(), picture.rect.right());
    EXPECT_EQ(line2.rect.left(), name.rect.left());
    EXPECT_GT(line2.rect.top(), name.rect.top());
    EXPECT_LT(name.rect.top(), picture.rect.bottom());

    const WebBox link = find("ссылка");
    EXPECT_GE(link.action, 0);
    EXPECT_LT(find("жирный").action, 0);
    EXPECT_TRUE(find("жирный").style.bold);
    EXPECT_EQ(find("ссылка").baseline, find("жирный").baseline);
}

TEST(WebLayout, LayingOutAgainOnlyTheBlocksOfChangedPicturesGivesTheWholeLayout)
{
    const WebDocument doc = WebParser::parse(
        "<h1>Заголовок</h1><p>до <img src=\"a.png\" alt=\"первая\"/> после</p>"
        "<ul><li>пункт</li><li><img src=\"b.png\"/> второй пункт</li></ul>"
        "<table><tr><td><img src=\"c.png\" alt=\"\"/></td><td>имя<br/>на сайте</td></tr></table>"
        "<p><img src=\"d.png\" width=\"50\" height=\"50\" alt=\"\"/> подпись</p><hr/>"
        "<form><p><input name=\"q\"/> <input type=\"submit\" value=\"Найти\"/></p></form>"
        "<ol><li>последний</li></ol>",
        kUrl);
    // Maps each picture's index to the block that holds it, since relayout is told of changed
    // blocks, not pictures.
    QList<int> blockOf(doc.images.size());
    for (qsizetype b = 0; b < doc.blocks.size(); ++b)
        for (const WebInline& in : doc.blocks[b].inlines)
            if (in.kind == WebInline::Kind::Image)
                blockOf[in.image] = int(b);
    ASSERT_EQ(doc.images.size(), 4);

    // Pictures come in out of order, one of them grows the page, one fails.
    QHash<int, QSizeF> loaded;
    QSet<int> failed;
    // The callbacks capture both containers by reference, so relayout and the full layout see each
    // step's change without new callbacks.
    const WebLayout::Pictures pictures{
        [&](int i) { return loaded.contains(i) ? std::optional(loaded[i]) : std::nullopt; },
        [&](int i) { return failed.contains(i); }};
    // Picture 0 comes up twice: it loads at 600 wide, more than the view holds, and later fails
    // while its size is still in `loaded`.
    const std::function<void()> steps[] = {
        [&] { loaded[2] = {40, 90}; }, [&] { loaded[0] = {600, 300}; }, [&] { failed.insert(3); },
        [&] { loaded[1] = {16, 16}; }, [&] { failed.insert(0); },
    };
    const QFont font = QApplication::font();
    WebPageLayout layout = WebLayout::layout(doc, 320, font, pictures);
    int step = 0;
    for (const auto& change : steps) {
        const auto before = std::make_pair(loaded, failed);
        change();
        QSet<int> changed;
        // A picture has changed if this step added it to either container. After the first step
        // that is picture 2 alone, so the set holds just the block of the table row. Comparing
        // presence is enough because no step alters a size already set.
        for (int i = 0; i < doc.images.size(); ++i)
            if (before.first.contains(i) != loaded.contains(i) ||
                before.second.contains(i) != failed.contains(i))
                changed.insert(blockOf[i]);
        // Each step builds on the result of the one before, so a box misplaced in one step is
        // carried into the next instead of being hidden by a fresh layout.
        layout = WebLayout::relayout(std::move(layout), changed, doc, 320, font, pictures);
        const WebPageLayout whole = WebLayout::layout(doc, 320, font, pictures);
        ++step;
        ASSERT_EQ(layout.boxes.size(), whole.boxes.size()) << "step " << step;
        for (qsizetype i = 0; i < whole.boxes.size(); ++i) {
            const WebBox& got = layout.boxes[i];
            const WebBox& want = whole.boxes[i];
            EXPECT_EQ(got.kind, want.kind) << "step " << step << " box " << i;
            EXPECT_EQ(got.text, want.text) << "step " << step << " box " << i;
            EXPECT_EQ(got.image, want.image) << "step " << step << " box " << i;
            EXPECT_EQ(got.action, want.action) << "step " << step << " box " << i;
            EXPECT_EQ(got.field, want.field) << "step " << step << " box " << i;
            for (const auto& [a, b] :
                 {std::pair(got.rect.left(), want.rect.left()), std::pair(got.rect.top(), want.rect.top()),
                  std::pair(got.rect.width(), want.rect.width()),
                  std::pair(got.rect.height(), want.rect.height()), std::pair(got.baseline, want.baseline)})
                EXPECT_NEAR(a, b, 1e-9) << "step " << step << " box " << i << " " << got.text.toStdString();
        }
        EXPECT_NEAR(layout.height, whole.height, 1e-9) << "step " << step;
    }
    EXPECT_GT(layout.height, WebLayout::layout(doc, 320, font, {}).height) << "the pictures took room";
}
