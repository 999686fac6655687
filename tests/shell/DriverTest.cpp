// The script driver: each command against a small app of its own, the view-tree dump and the
// screenshot it writes, and the lumiko binary's exit status and message for a failing line.
#include "shell/Driver.h"
#include "shell/ShellKeys.h"

#include "platform/base/RunLoop.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TableScreen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// A screen with a text field that has the focus once it is shown.
class Form : public Screen {
public:
    Form() { setTitle("Открыто"); }
    // Owned by the view, its parent, and null until the view is loaded.
    QLineEdit* field = nullptr;

    // RotateTurnsAScreenThatTurns opens this form first because it agrees to each orientation.
    bool shouldAutorotate(Orientation) const override { return true; }

protected:
    void viewDidLoad() override
    {
        field = new QLineEdit(view());
        field->setGeometry(20, 20, 280, 30);
    }
    // The type command needs a view with the keyboard focus, and the tests never tap the field
    // themselves.
    void viewDidAppear(bool) override { field->setFocus(); }
};

// Five rows that open the form and go away with a swipe.
class Menu : public TableScreen {
public:
    Menu() { setTitle("Меню"); }
    QStringList rows{"Строка 0", "Строка 1", "Строка 2", "Строка 3", "Строка 4"};
    // Null until a row is selected, then replaced at each selection. This reference keeps the last
    // form alive after it is popped, so tests can still look at it.
    std::shared_ptr<Form> form;

    int numberOfRows(TableView&) override { return int(rows.size()); }
    TableViewCell* cellForRow(TableView& table, int row) override
    {
        TableViewCell* cell = table.dequeueReusableCell("MyCell");
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, "MyCell");
        // Set on reused cells too, which otherwise would still show the text of the row they
        // served before.
        cell->textLabel()->setText(rows[row]);
        cell->setAccessory(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
    void didSelectRow(TableView&, int) override
    {
        form = std::make_shared<Form>();
        navigationStack()->push(form, true);
    }
    bool canDeleteRow(TableView&, int) override { return true; }
    void commitDelete(TableView& table, int row) override
    {
        // The list shrinks before the table is told, so that numberOfRows already gives the new
        // count while the table removes its row.
        rows.removeAt(row);
        table.deleteRows({row}, TableView::RowAnimation::Fade);
    }
};

class DriverTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the stack needs the menu, and the
    // keys and the driver refer to the window, so they must come after it.
    QTemporaryDir out{testsupport::scratchRoot() + "/driver-XXXXXX"};
    Window window;
    std::shared_ptr<Menu> menu = std::make_shared<Menu>();
    std::shared_ptr<NavigationStack> stack = std::make_shared<NavigationStack>(menu);
    shell::ShellKeys keys{window};
    // The driver writes its files into the temporary folder; the 2 is the scale of its
    // screenshots.
    shell::Driver driver{window, out.path(), 2};

    void SetUp() override
    {
        window.addSubview(stack->view());
        window.makeKeyAndVisible();
        // A filter on the application sees events bound for any widget, so keys pass through it
        // even while a text field has the focus.
        qApp->installEventFilter(&keys);
    }

    void TearDown() override
    {
        // The status bar is shared by the whole process, so a test that leaves it in landscape
        // would change the next one. The window still exists here, as members go after TearDown.
        window.rotate(Orientation::Portrait);
        StatusBar::shared().setOrientation(Orientation::Portrait);
    }

    void run(const QString& line)
    {
        QString error;
        // The driver's message joins the test output, and the test goes on after a failed line.
        EXPECT_TRUE(driver.run(line, &error)) << line.toStdString() << ": " << error.toStdString();
    }

    QString failure(const QString& line)
    {
        QString error;
        // The line is required to fail; the caller then compares the exact wording of the message.
        EXPECT_FALSE(driver.run(line, &error)) << line.toStdString();
        return error;
    }
};

TEST_F(DriverTest, TapTextOpensARowAndBackComesBack)
{
    run("tap-text Строка 2");
    // The text awaited is the form's title, so this passes only once the pushed screen is on
    // display.
    run("wait-for Открыто 2000");
    EXPECT_EQ(stack->topScreen(), menu->form.get());
    EXPECT_FALSE(stack->isAnimating()); // each command waits for the slide to end
    run("back");
    EXPECT_EQ(stack->topScreen(), menu.get());
    EXPECT_EQ(stack->navigationBar()->titleView()->text(), "Меню");
}

TEST_F(DriverTest, TypedTextAndKeysGoToTheFocusedFieldAndEscapeIsTheBackButton)
{
    run("tap 160 86"); // the first row: 20 + 44 + 22
    ASSERT_NE(menu->form, nullptr);
    run("type Привет, мир ");
    EXPECT_EQ(menu->form->field->text(), "Привет, мир ");
    // The typed text kept its trailing space: the first Backspace takes that space, the second the
    // last letter.
    run("key Backspace");
    run("key Backspace");
    EXPECT_EQ(menu->form->field->text(), "Привет, ми");
    // One space separates the command from its text, so the three spaces here type two.
    run("type   ");
    EXPECT_EQ(menu->form->field->text(), "Привет, ми  ");
    run("key Return");
    run("key Escape");
    EXPECT_EQ(stack->topScreen(), menu.get());
}

TEST_F(DriverTest, SwipeDeleteTakesTheRowAway)
{
    // Rows start at y 64 and are 44 high, so the second spans 108 to 152 and has its middle at
    // 130.
    run("swipe-delete 160 130"); // the second row
    EXPECT_EQ(menu->rows, (QStringList{"Строка 0", "Строка 2", "Строка 3", "Строка 4"}));
    run("wait-for Строка 4 100");
    // The four rows left end at 64 + 4 * 44 = 240, so nothing lies under y 400.
    EXPECT_EQ(failure("swipe-delete 160 400"), "no table row at (160, 400)");
}

TEST_F(DriverTest, DragScrollsATableByTheFingersWay)
{
    // Twenty rows of 44 points: more than the 416 the screen shows.
    for (int i = 5; i < 20; ++i)
        menu->rows << QStringLiteral("Строка %1").arg(i);
    // The rows were added behind the table's back, and it must ask for their number again.
    menu->tableView()->reloadData();
    // The finger moves up by 400 - 180 = 220 points and the content follows by as much, well
    // within the 880 - 416 = 464 it can scroll.
    run("drag 160 400 160 180");
    EXPECT_EQ(menu->tableView()->contentOffset().y(), 220);
    // Moving down by 300 from an offset of 220 would lead to -80; the table stops at 0.
    run("drag 160 100 160 400");
    EXPECT_EQ(menu->tableView()->contentOffset().y(), 0) << "no further than the top";
    EXPECT_EQ(failure("drag 160 400 160"), "expected X Y X2 Y2");
    EXPECT_EQ(failure("drag 160 400 160 900"), "the drag leaves the window");
}

TEST_F(DriverTest, CallRunsTheOperationRegisteredUnderItsName)
{
    int calls = 0;
    shell::Driver::addOperation(QStringLiteral("openSomething"), [&] { ++calls; });
    run("call openSomething");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failure("call openNothing"), "no operation \"openNothing\"");
    EXPECT_EQ(failure("call"), "\"call\" needs an argument");
    // Operations belong to the class, not to one driver, and outlive this test. The empty function
    // replaces the one that refers to the local counter.
    shell::Driver::addOperation(QStringLiteral("openSomething"), {});
}

TEST_F(DriverTest, TapPictureWithACountTouchesThatOftenAtOnce)
{
    auto* button = new Button(Button::Type::Custom, &window);
    button->setGeometry(130, 380, 60, 60);
    button->setPicture(QStringLiteral("save.png"));
    // A child added to a window already on display stays hidden until shown; raising it then puts
    // it above the stack's view, where the touch can reach it.
    button->show();
    button->raise();
    // Each touch posts work to the main loop: touches at once all come before any of it runs.
    QList<bool> turnedBefore;
    bool turned = false;
    button->onTouchUpInside([&] {
        // Notes the flag before posting the work that sets it. Had the main loop turned between
        // two touches, a later entry would be true.
        turnedBefore << turned;
        RunLoop::post([&] { turned = true; });
    });
    run("tap-picture save.png 3");
    EXPECT_EQ(turnedBefore, (QList<bool>{false, false, false}));
    run("tap-picture save.png");
    EXPECT_EQ(turnedBefore.size(), 4);
    // A count that is not a number is refused.
    EXPECT_EQ(failure("tap-picture save.png twice"), "\"tap-picture\" needs an argument");
    // The handler refers to locals of this test, so the button goes before they do and is not left
    // to the window.
    delete button;
}

TEST_F(DriverTest, RotateTurnsAScreenThatTurns)
{
    run("tap-text Строка 0");
    run("rotate landscape-left");
    EXPECT_EQ(window.size(), QSize(480, 320));
    run("rotate portrait");
    EXPECT_EQ(window.size(), QSize(320, 480));
}

TEST_F(DriverTest, ABadOrFailingLineSaysWhy)
{
    // The menu is the bottom screen here, which is why "back" finds no button. The messages are
    // compared whole, so a change of wording in the driver must be made here too.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap 500 10", "(500, 10) is outside the window"},
        {"tap ten 10", "expected two numbers, X and Y"},
        {"tap-text Нет такого", "no visible view shows \"Нет такого\""},
        {"tap-link Нет такой", "no link \"Нет такой\" on a page on display"},
        {"wait-for Нет такого 50", "no visible view showed \"Нет такого\" within 50 ms"},
        {"wait soon", "expected a number of milliseconds"},
        {"key Home", "unknown key \"Home\" (Return, Backspace or Escape)"},
        {"rotate sideways", "unknown orientation \"sideways\""},
        {"back", "no back button on display"},
        {"type x", "no view has the keyboard focus"},
        {"shot ../escape", "\"../escape\" is not a plain file name"},
        {"dump a/b", "\"a/b\" is not a plain file name"},
        {"shot", "\"\" is not a plain file name"},
        {"frobnicate now", "unknown command \"frobnicate\""},
    };
    // A view that kept the focus would take the "x" and the type line would succeed.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.line), c.error) << c.line;
    // The refused shot and dump lines must not leave a file behind.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DriverTest, ShotWritesTheWholeWindowAtTheScale)
{
    run("shot menu");
    const QImage shot(out.filePath("menu.png"));
    ASSERT_FALSE(shot.isNull());
    // 320 by 480 points at scale 2.
    EXPECT_EQ(shot.size(), QSize(640, 960));
    // Pixels are twice the points: (320, 10) is the point (160, 5), inside the 20-point status
    // bar.
    EXPECT_LT(shot.pixelColor(320, 10).lightness(), 100); // the dark status bar
    // This is the point (160, 450), below the last row, which ends at 64 + 5 * 44 = 284.
    EXPECT_EQ(shot.pixelColor(320, 900), QColor(Qt::white));
}

// Calls visit on every object of the dump.
void walk(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit)
{
    // The parent comes before its children, so the first object visited is the window; the dump
    // test counts on that.
    visit(node);
    // A node without children gives an empty array, which ends the recursion.
    for (const QJsonValue child : node["children"].toArray())
        walk(child.toObject(), visit);
}

TEST_F(DriverTest, DumpWritesTheViewTreeWithTheBarsTitleAsAViewOfItsOwn)
{
    window.setWindowTitle(QStringLiteral("Lumiko (2)"));
    run("dump tree");
    QFile file(out.filePath("tree.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root["class"].toString(), "Window");
    // Frames are in points, whatever the scale of the screenshots.
    EXPECT_EQ(root["frame"].toArray(), (QJsonArray{0, 0, 320, 480}));

    // Sorted by name, because QJsonObject::keys() returns them so. Hides the fixture's member of
    // the same name within this test.
    const QStringList keys{"children", "class", "enabled", "frame", "hidden", "picture", "selected", "text"};
    int nodes = 0;
    QJsonObject title;
    QJsonObject row;
    walk(root, [&](const QJsonObject& node) {
        ++nodes;
        // A copy, as take() removes the window's two extra keys before the comparison. On any
        // other node such a key would be a failure.
        QJsonObject view = node;
        if (nodes == 1) { // the window also tells its title and whether the status bar's indicator is on
            EXPECT_TRUE(view.take("networkActivity").isBool());
            EXPECT_EQ(view.take("windowTitle").toString(), "Lumiko (2)");
        }
        EXPECT_EQ(view.keys(), keys);
        EXPECT_EQ(node["frame"].toArray().size(), 4);
        EXPECT_TRUE(node["text"].isNull() || node["text"].isString());
        EXPECT_TRUE(node["picture"].isNull() || node["picture"].isString());
        if (node["class"] == "NavigationTitle")
            title = node;
        if (node["text"] == "Строка 1")
            row = node;
    });
    // Guards against a dump that holds little more than the window, for which the checks on each
    // node would still pass.
    EXPECT_GT(nodes, 10);
    EXPECT_EQ(title["text"].toString(), "Меню");
    EXPECT_EQ(title["hidden"].toBool(), false);
    // The bar lies right under the 20-point status bar.
    EXPECT_EQ(title["frame"].toArray()[1].toInt(), 20);
    EXPECT_EQ(row["class"].toString(), "Label");
    // Frames are given in window coordinates, not relative to the parent: status bar, navigation
    // bar and one row lie above the second row.
    EXPECT_EQ(row["frame"].toArray()[1].toInt(), 20 + 44 + 44);
}

TEST_F(DriverTest, DumpTellsWhetherTheNetworkActivityIndicatorIsOn)
{
    // Ends with false, so the indicator, which is not part of the fixture, is off again for later
    // tests.
    for (const bool on : {true, false}) {
        platform::NetworkActivity::setVisible(on);
        const QString name = on ? "on" : "off";
        run("dump " + name);
        QFile file(out.filePath(name + ".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A missing key reads as undefined, which is not equal to false, so the key must be there
        // in both cases.
        EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object()["networkActivity"], on);
    }
}

TEST_F(DriverTest, AScriptStopsAtItsFirstFailingLine)
{
    const QString script = out.filePath("s.script");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first back returns to the menu, the second fails there, and the shot after it must not
    // run.
    file.write("# comments and blank lines are skipped\n\ntap-text Строка 1\nback\nback\nshot never\n");
    // Closing writes out the buffered text before the driver reads the file.
    file.close();
    EXPECT_EQ(driver.runScript(script), 1);
    EXPECT_FALSE(QFile::exists(out.filePath("never.png")));
    // A script that cannot be found counts as a failure too.
    EXPECT_EQ(driver.runScript(out.filePath("missing.script")), 1);
}

// The binary itself, headless, on the gallery.
TEST(LumikoBinary, ExitsZeroWhenEveryLineSucceedsAndOneWithTheFailingLineOtherwise)
{
    const QString binary = QStringLiteral(LUMIKO_BINARY_DIR "/shell/lumiko");
    ASSERT_TRUE(QFile::exists(binary)) << "build the lumiko target first";
    QTemporaryDir dir(testsupport::scratchRoot() + "/binary-XXXXXX");
    // Each call overwrites the same script file, runs the binary on it to the end, hands over its
    // error output and returns the exit status.
    const auto runScript = [&](const QByteArray& lines, QString* err) {
        QFile script(dir.filePath("run.script"));
        script.open(QIODevice::WriteOnly);
        script.write(lines);
        script.close();
        QProcess lumiko;
        lumiko.start(binary, {"--headless", "--gallery", "--script", script.fileName(), "--out", dir.path(),
                              "--scale", "1"});
        EXPECT_TRUE(lumiko.waitForFinished(60000));
        *err = QString::fromUtf8(lumiko.readAllStandardError());
        return lumiko.exitCode();
    };

    QString err;
    EXPECT_EQ(runScript("wait 10\nshot first\ndump first\n", &err), 0) << err.toStdString();
    // Scale 1 makes pixels equal to points.
    EXPECT_EQ(QImage(dir.filePath("first.png")).size(), QSize(320, 480));
    EXPECT_TRUE(QFile::exists(dir.filePath("first.json")));

    EXPECT_EQ(runScript("wait 10\n\ntap-text Не бывает такого\nshot second\n", &err), 1);
    EXPECT_TRUE(err.contains("run.script:3: tap-text Не бывает такого")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("second.png")));

    QProcess help;
    help.start(binary, {"--help"});
    // ASSERT, since the exit code means nothing until the process has ended.
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("swipe-delete X Y"));
}

} // namespace
