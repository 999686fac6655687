// Labels, text fields and text views.
#include "Touches.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Style.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks what labels, text fields and text views show and report under real fonts. Label tests ask
// for the lines that would be drawn and measure them with the label's own font, so that they do
// not depend on where exactly a font breaks the text. Text field tests share two fields in an
// active window, with one delegate that writes down its calls in order. Pixel tests grab the
// widget and look for a colour.
TEST(Style, TheNamedFontsResolveToAFreeHelveticaWithTheRightWeight)
{
    for (const auto& [name, bold] : {std::pair{"Helvetica", false}, std::pair{"Helvetica-Bold", true}}) {
        // QFontInfo describes the font that was really found; a QFont would only repeat what was
        // asked for.
        const QFontInfo resolved(Style::font(name, 13));
        EXPECT_TRUE(resolved.family().startsWith("Nimbus Sans") || resolved.family() == "Liberation Sans")
            << name << " gave " << resolved.family().toStdString();
        EXPECT_EQ(resolved.bold(), bold) << name;
        EXPECT_EQ(resolved.pixelSize(), 13) << "a point is a unit of the window's geometry";
    }
}

const QString kLong = QStringLiteral("Привет! Это очень длинное сообщение, которое никак не помещается в "
                                     "одну строку маленькой ячейки таблицы");

// Every drawn line fits the frame's width, and all of them its height.
void expectInsideFrame(const Label& label, const QStringList& lines)
{
    const QFontMetricsF metrics(label.font());
    for (const QString& line : lines) {
        // Half a point is allowed for widths that are not whole numbers.
        EXPECT_LE(metrics.horizontalAdvance(line), label.width() + 0.5) << line.toStdString();
    }
    if (lines.size() > 1) {
        // Leading lies between lines only, so three lines need two of them and the last one is
        // taken off.
        EXPECT_LE(lines.size() * metrics.lineSpacing() - metrics.leading(), label.height() + 0.5);
    }
}

TEST(Label, CutsATextTooLongForItsFrameAsItsSettingsSay)
{
    // Two limits work together. With lines above 0 the count decides, as with two lines in a
    // height of 100; with 0 the height decides, and 50 points hold three lines of this font.
    struct Case {
        const char* name;
        Label::LineBreak mode;
        int lines;
        int height;
        int expectedLines;
        bool ellipsisFirst, ellipsisLast;
    };
    const Case cases[] = {
        {"one line, tail", Label::LineBreak::TruncateTail, 1, 20, 1, false, true},
        {"one line, head", Label::LineBreak::TruncateHead, 1, 20, 1, true, false},
        {"one line, clipped", Label::LineBreak::Clip, 1, 20, 1, false, false},
        {"two lines asked, tail", Label::LineBreak::TruncateTail, 2, 100, 2, false, true},
        {"any number, word wrap, frame holds three", Label::LineBreak::WordWrap, 0, 50, 3, false, false},
        {"any number, tail, frame holds three", Label::LineBreak::TruncateTail, 0, 50, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label label(kLong);
        label.setFont("Helvetica", 12);
        label.setLineBreak(c.mode);
        label.setNumberOfLines(c.lines);
        label.resize(150, c.height);
        const QStringList lines = label.visibleLines();
        // Stops here on a wrong count, since first and last below need a line to look at.
        ASSERT_EQ(lines.size(), c.expectedLines);
        // U+2026 is the ellipsis, a single character and not three dots.
        EXPECT_EQ(lines.first().startsWith(QChar(0x2026)), c.ellipsisFirst);
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.ellipsisLast);
        // A clipped line keeps its text and may run past the frame, so its width proves nothing.
        if (c.mode != Label::LineBreak::Clip)
            expectInsideFrame(label, lines);
    }
}

TEST(Label, WrapsAtWordsAndKeepsAShortTextWhole)
{
    Label label("Друзья на сайте");
    label.setFont("Helvetica", 14);
    label.resize(300, 30);
    EXPECT_EQ(label.visibleLines(), QStringList{"Друзья на сайте"});

    Label caption("Закат\nна море");
    // 0 lifts the limit on lines; the break in the text can then start a second one.
    caption.setNumberOfLines(0);
    caption.setLineBreak(Label::LineBreak::WordWrap);
    caption.resize(250, 70);
    EXPECT_EQ(caption.visibleLines(), (QStringList{"Закат", "на море"})) << "a line break starts a line";

    Label words(kLong);
    words.setNumberOfLines(0);
    words.setLineBreak(Label::LineBreak::WordWrap);
    words.setFont("Helvetica", 14);
    words.resize(160, 400);
    const QStringList lines = words.visibleLines();
    EXPECT_GT(lines.size(), 2);
    // Words are compared and not spacing: simplified makes one space of any that were doubled
    // where lines were joined.
    EXPECT_EQ(lines.join(' ').simplified(), kLong) << "wrapping loses no word";
    expectInsideFrame(words, lines);
}

// One list serves both fields, so it shows the order of calls across them but not which field made
// a call.
class Recorder : public TextFieldDelegate {
public:
    QStringList calls;
    bool endOnReturn = true;
    void textFieldDidBeginEditing(TextField*) override { calls << "begin"; }
    void textFieldDidEndEditing(TextField*) override { calls << "end"; }
    bool textFieldShouldReturn(TextField* field) override
    {
        // Written before the field resigns, so "return" comes ahead of the "end" that resigning
        // causes.
        calls << "return";
        if (endOnReturn)
            field->resignFirstResponder();
        return true;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    touches::Window window;
    TextField* login = new TextField(&window);
    TextField* password = new TextField(&window);
    Recorder target;

    void SetUp() override
    {
        Style::apply(*qApp);
        // Covers x from 48 and y from 110 to 140, which is why tests touch it at (100, 125).
        login->setGeometry(48, 110, 230, 30);
        password->setGeometry(48, 210, 230, 30);
        for (TextField* field : {login, password}) {
            field->setBorderStyle(TextField::BorderStyle::RoundedRect);
            field->setReturnKey(TextField::ReturnKey::Done);
            field->setDelegate(&target);
        }
        window.show();
        window.activateWindow();
        // Qt gives the keyboard focus only inside an active window, and activation may take a
        // while. If it does not come, the test body is skipped.
        ASSERT_TRUE(RunLoop::runUntil([this] { return window.isActiveWindow(); }, 2000));
    }

    // Goes straight to the given widget, whichever has the focus, and sends a press without a
    // release.
    void press(QWidget* to, int key, const QString& text = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(to, &down);
    }
};

TEST_F(TextFieldTest, TellsItsTargetWhenEditingBeginsEndsAndReturnIsPressed)
{
    login->becomeFirstResponder();
    EXPECT_TRUE(login->isEditing());
    press(login, Qt::Key_A, "a");
    // Taking the focus for one field ends the other first, so "end" for the login comes before
    // "begin" for the password.
    password->becomeFirstResponder();
    press(password, Qt::Key_Return);
    EXPECT_EQ(target.calls, (QStringList{"begin", "end", "begin", "return", "end"}));
    EXPECT_EQ(login->text(), "a");
    EXPECT_FALSE(password->isEditing());
    EXPECT_EQ(password->returnKeyTitle(), "Готово");
}

// A screen asks for the focus while it builds its view, before the view is in the window.
TEST_F(TextFieldTest, AFieldAskedForTheFocusBeforeItIsShownTakesItWhenShown)
{
    // Has no parent and so no window yet, which leaves nothing to give the focus to.
    auto* view = new QWidget;
    auto* answer = new TextField(view);
    answer->setDelegate(&target);
    answer->becomeFirstResponder();
    EXPECT_FALSE(answer->isEditing());
    view->setParent(&window);
    // setParent hides a widget, so it must be shown again, and this is what lets the remembered
    // request through.
    view->show();
    ASSERT_TRUE(RunLoop::runUntil([&] { return answer->hasFocus(); }, 2000));
    EXPECT_TRUE(answer->isEditing());
    // The early request itself reports nothing; editing begins once, when the focus arrives.
    EXPECT_EQ(target.calls, QStringList{"begin"});

    // Given up before it is shown, it is not taken later.
    auto* other = new QWidget;
    auto* field = new TextField(other);
    field->becomeFirstResponder();
    field->resignFirstResponder();
    other->setParent(&window);
    other->show();
    // Gives a request that was wrongly kept the chance to come through before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(answer->hasFocus());
}

TEST_F(TextFieldTest, ReturnEndsNothingByItselfAndATapOnAFieldBeginsEditing)
{
    // The delegate now only records, so anything that ended editing would be the field's own
    // doing.
    target.endOnReturn = false;
    touches::tap(&window, {100, 125});
    EXPECT_TRUE(login->hasFocus());
    press(login, Qt::Key_Return);
    EXPECT_TRUE(login->isEditing()) << "only the target ends editing";
    EXPECT_EQ(target.calls, (QStringList{"begin", "return"}));
}

TEST_F(TextFieldTest, SecureEntryShowsDotsAndKeepsTheText)
{
    password->setSecureEntry(true);
    password->becomeFirstResponder();
    // The letters travel in the event's text and the key code stays 0, as the field inserts the
    // text. Each letter is two bytes in UTF-8 but one character in the field.
    for (const char* letter : {"п", "а", "с"})
        press(password, 0, QString::fromUtf8(letter));
    EXPECT_EQ(password->text(), "пас");
    EXPECT_NE(password->displayText(), "пас");
    // One sign for each letter, whatever sign the style draws.
    EXPECT_EQ(password->displayText().size(), 3);
    // Tells input methods not to remember what is typed.
    EXPECT_TRUE(password->inputMethodHints() & Qt::ImhSensitiveData);
}

// The login screen's orange, centred fields, drawn under the application's style sheet.
TEST_F(TextFieldTest, DrawsItsTextInItsOwnColour)
{
    const QColor orange = Style::rgba(1.0, 0.419, 0.003);
    login->setTextColor(orange);
    login->setTextAlignment(Qt::AlignCenter);
    login->setFont("Helvetica-Bold", 17);
    login->setText("ММММ");
    const QImage shot = login->grab().toImage();
    int orangeInk = 0;
    // Counts only pixels of exactly this colour. Smoothed edges blend with the background and drop
    // out, so large bold letters with thick strokes are used to leave enough solid ones.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            orangeInk += shot.pixel(x, y) == orange.rgb();
    EXPECT_GT(orangeInk, 20);
}

TEST_F(TextFieldTest, ANotEditableFieldNeverTakesTheFocus)
{
    login->setText("support@example.org");
    login->setEditable(false);
    // Both ways in are tried, a request from code and a touch, and neither may reach the delegate.
    login->becomeFirstResponder();
    touches::tap(&window, {100, 125});
    EXPECT_FALSE(login->hasFocus());
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST(TextView, ShowsAPictureLoweredBehindItsText)
{
    touches::Window window;
    auto* profile = new TextView(&window);
    profile->setGeometry(5, 5, 170, 300);
    profile->setEditable(false);
    profile->setScrollEnabled(false);
    profile->setFont("Helvetica", 15);
    profile->setText("Имя: Маша\nГород: Москва");
    // A child is stacked above its earlier siblings and would hide the text until lower puts it
    // beneath them.
    auto* backdrop = new ImageView(profile);
    // One colour throughout, so stretching it to the frame cannot change the pixel that is read.
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(Style::appGreen());
    backdrop->setImage(green);
    backdrop->setGeometry(0, 0, 170, 300);
    backdrop->lower();
    window.show();
    const QImage shot = window.grab().toImage();
    // The point is (145, 275) inside the text view: still on the picture, but well below the two
    // lines of text.
    EXPECT_EQ(shot.pixelColor(150, 280), Style::appGreen()) << "the text view's background is clear";
    EXPECT_FALSE(profile->hasFocus());
    EXPECT_EQ(profile->text(), "Имя: Маша\nГород: Москва");
}

} // namespace
