// The gallery's pages: each opens from its row, holds its controls side by side inside the
// screen, shows every picture it names, and is written out as a 2× screenshot for people to
// look at (build folder, screenshots/gallery-*.png).
#include "shell/Gallery.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

const QString kShots = QStringLiteral(LUMIKO_BINARY_DIR "/screenshots");

class GalleryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Style::apply(*qApp); }

    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::shared_ptr<Screen> gallery{makeGalleryScreen()};
    std::shared_ptr<NavigationStack> stack = std::make_shared<NavigationStack>(gallery);

    void SetUp() override
    {
        QDir().mkpath(kShots);
        window->addSubview(stack->view());
        window->makeKeyAndVisible();
    }

    // A screen popped without animation is let go on a later turn of the loop; that turn comes
    // before the test's window goes.
    void TearDown() override { QCoreApplication::processEvents(); }

    void tap(const QPoint& at)
    {
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, window->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(window->windowHandle(), &event);
        }
        RunLoop::runUntil([this] { return !stack->isAnimating(); }, 3000);
    }

    // Opens page row of the gallery's list with a touch on its row.
    Screen* open(int row)
    {
        auto* list = qobject_cast<TableView*>(gallery->view());
        const QRect place = list->rectForRow(row);
        tap(list->mapTo(window.get(), place.center()));
        return stack->topScreen();
    }

    void save(const QString& name)
    {
        const QImage shot = window->screenshot(2);
        EXPECT_EQ(shot.size(), QSize(640, 960));
        EXPECT_TRUE(shot.save(kShots + "/gallery-" + name + ".png"));
    }
};

TEST_F(GalleryTest, EveryPageOpensAndLaysItsControlsOutSideBySideInsideTheScreen)
{
    save("list");
    const int pages = qobject_cast<TableView*>(gallery->view())->numberOfRows();
    ASSERT_EQ(pages, 6);
    for (int row = 0; row < pages; ++row) {
        Screen* page = open(row);
        ASSERT_NE(page, gallery.get()) << "row " << row << " opened nothing";
        SCOPED_TRACE(page->title().toStdString());
        QWidget* view = page->view();
        EXPECT_EQ(view->size(), QSize(320, 416));

        // Controls of a page never cover one another, and each stays inside the screen (a table's
        // rows scroll, so they may not).
        const QList<QWidget*> controls = qobject_cast<TableView*>(view)
                                             ? QList<QWidget*>()
                                             : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < controls.size(); ++i) {
            if (controls[i]->isHidden())
                continue;
            EXPECT_TRUE(view->rect().contains(controls[i]->geometry()))
                << controls[i]->metaObject()->className() << " at " << controls[i]->geometry().y();
            for (int j = i + 1; j < controls.size(); ++j) {
                if (!controls[j]->isHidden()) {
                    EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                        << controls[i]->metaObject()->className() << " at y " << controls[i]->geometry().y()
                        << " and " << controls[j]->metaObject()->className() << " at y "
                        << controls[j]->geometry().y();
                }
            }
        }
        // Every picture the page names is shipped, and every text can be drawn in its font.
        for (auto* picture : view->findChildren<ImageView*>())
            EXPECT_FALSE(picture->image().isNull()) << picture->geometry().y();
        for (auto* button : view->findChildren<Button*>())
            EXPECT_TRUE(!button->currentPicture().isNull() || !button->currentBackgroundPicture().isNull() ||
                        !button->currentTitle().isEmpty());
        for (auto* widget : view->findChildren<QWidget*>()) {
            const auto text = viewText(widget);
            if (!text)
                continue;
            for (QChar c : *text) {
                if (!c.isSpace()) {
                    EXPECT_TRUE(QFontMetrics(widget->font()).inFontUcs4(c.unicode())) << text->toStdString();
                }
            }
        }

        save(QString::number(row + 1));
        stack->pop(false);
        RunLoop::runUntil([this] { return !stack->isAnimating(); }, 3000);
    }
}

TEST_F(GalleryTest, TheAlertPageShowsAnAlertThatItsButtonCloses)
{
    Screen* bars = open(5);
    QWidget* show = topmostViewWithText(window.get(), "Показать ошибку");
    ASSERT_NE(show, nullptr) << bars->title().toStdString();
    tap(show->mapTo(window.get(), show->rect().center()));
    ASSERT_TRUE(RunLoop::runUntil([] { return Alert::visibleCount() == 1; }, 2000));
    save("alert");
    QWidget* ok = topmostViewWithText(window.get(), "Ok");
    ASSERT_NE(ok, nullptr);
    tap(ok->mapTo(window.get(), ok->rect().center()));
    EXPECT_TRUE(RunLoop::runUntil([] { return Alert::visibleCount() == 0; }, 2000));
}

} // namespace
