/*
 * Shows a page in a real view, hands it a picture afterwards and waits until a repaint reaches the
 * place of that picture. The two pages differ in whether that place is known before the picture
 * arrives.
 */
#include "platform/web/WebPageView.h"

#include "platform/base/RunLoop.h"
#include "platform/web/WebParser.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The parts of a widget painted since it was watched.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // The event is only observed; returning true would keep it from the widget, which would
        // then not paint.
        return false;
    }
};

TEST(WebPageView, APictureThatArrivesIsPaintedWhetherOrNotThePageGaveItsSize)
{
    const QByteArray pages[] = {
        "<p>текст над картинкой</p><p><img src=\"a.png\" width=\"30\" height=\"30\"/></p><p>под ней</p>",
        "<p>текст над картинкой</p><p><img src=\"a.png\"/></p><p>под ней</p>",
    };
    for (const QByteArray& page : pages) {
        WebPageView view;
        view.resize(320, 416);
        view.show();
        view.setDocument(std::make_shared<WebDocument>(WebParser::parse(page, QUrl("http://127.0.0.1:1/"))),
                         {});
        RunLoop::runFor(20); // the first paint
        // Created after the first paint, so that paint can't satisfy the check below.
        PaintRecorder recorder(&view);
        QImage red(30, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        view.setPicture(0, red);
        // Looked up anew on each poll, because without a size in the page the picture may have no
        // box until the view has laid it out again.
        const auto pictureRect = [&] {
            for (const WebBox& box : view.pageLayout().boxes)
                if (box.kind == WebBox::Kind::Image)
                    return box.rect.toAlignedRect();
            return QRect();
        };
        EXPECT_TRUE(RunLoop::runUntil(
            [&] { return !pictureRect().isEmpty() && recorder.painted.contains(pictureRect()); }, 2000))
            << page.constData();
    }
}

} // namespace
