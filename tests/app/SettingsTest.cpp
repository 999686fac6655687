// The settings screen (the automatic sign-in switch, the check-period picker, the way to the
// problem report) and the problem report's checks and mail address.
#include "app/LaunchedAppTest.h"

#include "core/model/DataHandler.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Picker.h"
#include "platform/ui/Switch.h"
#include "settings/FlipView.h"
#include "settings/SendMailViewController.h"

#include <QUrl>

using apptest::LaunchedAppTest;

namespace {

// The app launched, its settings opened from the login screen.
class SettingsScreen : public LaunchedAppTest {
protected:
    // Launches the app and goes to the settings the way the login screen does. Whatever the screen
    // should find stored has to be saved before this call. The reference is to the view the app
    // itself holds.
    FlipView& openSettings()
    {
        launch();
        login().flip();
        settle();
        EXPECT_EQ(displayed(), app->myFlipView().get());
        return *app->myFlipView();
    }

    // Gives an empty text when the log cannot be opened, so the checks for a message then fail as
    // ordinary expectations.
    static QString logText()
    {
        QFile file(platform::Log::filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    DataHandler& store = DataHandler::sharedInstance();
};

TEST_F(SettingsScreen, TheSwitchStoresEachChangeAtOnce)
{
    FlipView& settings = openSettings();
    EXPECT_EQ(settings.title(), QStringLiteral("Настройки"));
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::SettingsShown);
    EXPECT_FALSE(settings.autologin()->isOn()); // nothing stored
    EXPECT_EQ(settings.autologin()->geometry(), QRect(180, 100, 60, 30));

    tap(settings.autologin());
    EXPECT_TRUE(settings.autologin()->isOn());
    // Read while the settings are still open: the value must be stored by the tap itself, not on
    // leaving the screen.
    EXPECT_EQ(store.readAutoLoginState(), QStringLiteral("TRUE"));
    EXPECT_TRUE(logText().contains(QStringLiteral("switch state: on")));
    tap(settings.autologin());
    // Switching off stores the word FALSE and does not go back to having nothing stored.
    EXPECT_EQ(store.readAutoLoginState(), QStringLiteral("FALSE"));
    EXPECT_TRUE(logText().contains(QStringLiteral("switch state: off")));
}

TEST_F(SettingsScreen, AStoredStateInAnyCaseShowsTheSwitchOn)
{
    // The switch itself writes TRUE in capitals; the lower-case form must be understood as well.
    // It is saved before the screen opens.
    store.saveAutoLoginState(QStringLiteral("true"));
    EXPECT_TRUE(openSettings().autologin()->isOn());
}

TEST_F(SettingsScreen, TheProblemButtonOpensANewReport)
{
    FlipView& settings = openSettings();
    // The button is looked up by its text, so a changed label ends the test at the assertion
    // below.
    QWidget* button = platform::topmostViewWithText(settings.view(), QStringLiteral("Сообщить о проблеме"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(35, 360, 250, 40));
    tap(button);
    auto* report = qobject_cast<SendMailViewController*>(displayed());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->title(), QStringLiteral("Проблема/Запрос"));
    // No value at all, which is different from an empty text: nothing has been taken from the
    // field yet.
    EXPECT_EQ(report->mailbody(), std::nullopt);
    EXPECT_EQ(window().backButton()->text(), QStringLiteral("Настройки"));
}

// One run of the picker: what is stored before, the row it shows, the tap, and what is stored
// after. With no stored value the store is left as it is. Rows count from 0.
struct PeriodCase {
    std::optional<QString> stored;
    int shownRow;
    int tapRows; // rows below (+) or above (-) the bar
    QString storedAfter;
};

// Names a failing case by its input, such as "7 then -2" or "nothing then 1".
void PrintTo(const PeriodCase& c, std::ostream* out)
{
    *out << (c.stored ? c.stored->toStdString() : std::string("nothing")) << " then " << c.tapRows;
}

class CheckPeriod : public SettingsScreen, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(CheckPeriod, ShowsTheStoredPeriodAndStoresTheOneChosen)
{
    // Must come before openSettings(), as the row shown at opening is compared with this value.
    if (GetParam().stored)
        store.saveKeepAliveTimer(*GetParam().stored);
    platform::Picker* picker = openSettings().pickerView();
    // Rows 0 to 9 go with the periods "1" to "10" as far as the cases below use them, while the
    // last row, 10, goes with "100".
    ASSERT_EQ(picker->rows().size(), 11);
    EXPECT_EQ(picker->rows().first(), QStringLiteral("1 Минуту"));
    EXPECT_EQ(picker->rows().last(), QStringLiteral("Не проверять вообще"));
    // Checked before the tap, because the tap is measured from the row now under the bar.
    EXPECT_EQ(picker->selectedRow(), GetParam().shownRow);

    const QRect frame = platform::visibleFrame(picker, &window());
    // The selected row lies at the middle of the frame, so a whole number of row heights from
    // there hits the middle of another row. Stored "7" shows row 6; a tap two rows above chooses
    // row 4, which stores "5".
    touches::tap(&window(),
                 QPointF(frame.center().x(), frame.center().y() + GetParam().tapRows * picker->rowHeight()));
    settle();
    EXPECT_EQ(picker->selectedRow(), GetParam().shownRow + GetParam().tapRows);
    EXPECT_EQ(store.readKeepAliveTimer(), GetParam().storedAfter);
}

// The cases step onto the last row and off it again, and move by one row and by two, in both
// directions. For "50" the first row shows, and two rows down is row 2, stored as "3".
INSTANTIATE_TEST_SUITE_P(Stored, CheckPeriod,
                         ::testing::Values(PeriodCase{std::nullopt, 0, 1, QStringLiteral("2")},
                                           PeriodCase{QStringLiteral("10"), 9, 1, QStringLiteral("100")},
                                           PeriodCase{QStringLiteral("100"), 10, -1, QStringLiteral("10")},
                                           PeriodCase{QStringLiteral("7"), 6, -2, QStringLiteral("5")},
                                           // Not a row of the picker: the first row shows.
                                           PeriodCase{QStringLiteral("50"), 0, 2, QStringLiteral("3")}));

class ProblemReport : public SettingsScreen {
protected:
    // Opens the report by calling the settings' own operation. The button that leads to it has its
    // own test above.
    SendMailViewController& openReport()
    {
        openSettings().mailmefunc();
        settle();
        auto* report = qobject_cast<SendMailViewController*>(displayed());
        EXPECT_NE(report, nullptr);
        return *report;
    }

    // The tests use the order in which the fields were added to the view: 0 is the recipient, 1
    // the reason, 2 the text. Adding a field before these shifts the indexes.
    QList<platform::TextField*> fields(SendMailViewController& report) const
    {
        return report.view()->findChildren<platform::TextField*>();
    }
};

TEST_F(ProblemReport, TheRecipientAndTheReasonCannotBeEdited)
{
    SendMailViewController& report = openReport();
    const auto all = fields(report);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0]->text(), platform::Settings::supportAddress());
    EXPECT_EQ(all[1]->text(), QStringLiteral("Проблема/Запрос V1.9.5 Lite"));
    for (int i : {0, 1}) {
        EXPECT_FALSE(all[i]->isEditable());
        // A tap on a fixed field must neither give it the focus nor bring up the keyboard.
        tap(all[i]);
        EXPECT_FALSE(all[i]->hasFocus());
        EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    }
    EXPECT_TRUE(all[2]->isEditable());
    EXPECT_EQ(all[2]->geometry(), QRect(30, 135, 250, 150));
}

TEST_F(ProblemReport, TextNotEndedWithTheReturnKeyIsNotTaken)
{
    SendMailViewController& report = openReport();
    platform::TextField* body = fields(report).at(2);
    tap(body);
    // The text stands in the field but has not been taken, so sending must answer with the alert
    // as though nothing had been written.
    body->setText(QStringLiteral("Не видно фото"));
    report.sendemail();
    settle();
    platform::Alert* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Секунду!"));
    EXPECT_EQ(alert->message(), QStringLiteral("А кто писать то будет, а?!"));
    // Closes the alert before the field is used again.
    alert->dismiss(0);

    // Called directly in place of the Return key. This is the step that takes the text into
    // mailbody() and lets the focus go.
    EXPECT_TRUE(report.textFieldShouldReturn(body));
    settle();
    EXPECT_FALSE(body->hasFocus());
    EXPECT_EQ(report.mailbody(), QStringLiteral("Не видно фото"));
    // Erasing the field later leaves the text taken until Return takes the new one.
    body->setText(QString());
    EXPECT_EQ(report.mailbody(), QStringLiteral("Не видно фото"));
}

// The address's parts, each decoded: what the mail application gets.
struct MailParts {
    QString recipient;
    QString subject;
    QString body;
};

// Takes a mail address apart the way a receiver would. Another scheme, a malformed address or an
// unknown parameter gives no value.
std::optional<MailParts> partsOf(const QString& address)
{
    // Strict mode makes a wrongly encoded address invalid; the tolerant mode would repair it and
    // hide the mistake.
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("mailto"))
        return std::nullopt;
    MailParts parts{url.path(QUrl::FullyDecoded), {}, {}};
    // Split while still encoded and decoded afterwards. In "a%26body%3Dinjected" the encoded & is
    // no separator, so the text stays one value.
    for (const QString& pair : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        // The first = ends the name. Without one, eq is -1 and left(-1) gives the whole pair as
        // the name.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString value = QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
        if (pair.left(eq) == QLatin1String("subject"))
            parts.subject = value;
        else if (pair.left(eq) == QLatin1String("body"))
            parts.body = value;
        else
            return std::nullopt;
    }
    return parts;
}

TEST(ProblemReportAddress, CarriesEveryCharacterOfTheTextAndOnlyItsOwnSeparators)
{
    // The texts hold the characters that mean something in an address, an attempt to add a second
    // body parameter, spaces at both ends and a line break.
    for (const QString& text :
         {QStringLiteral("Не грузится & вылетает #2 = 100% + ещё?"), QStringLiteral("a&body=injected"),
          QStringLiteral("  пробелы  "), QStringLiteral("строка\nвторая")}) {
        const QString address = SendMailViewController::mailAddress(text);
        EXPECT_TRUE(address.startsWith(QStringLiteral("mailto:") + platform::Settings::supportAddress() +
                                       "?subject="))
            << address.toStdString();
        // The one & stands between subject and body, so those in the text must have been encoded;
        // the same goes for the single ? below.
        EXPECT_EQ(address.count(QLatin1Char('&')), 1) << address.toStdString();
        EXPECT_EQ(address.count(QLatin1Char('?')), 1) << address.toStdString();
        // A bare # would start the fragment and cut the body off there.
        EXPECT_FALSE(address.contains(QLatin1Char(' ')) || address.contains(QLatin1Char('#')))
            << address.toStdString();
        const auto parts = partsOf(address);
        ASSERT_TRUE(parts) << address.toStdString();
        EXPECT_EQ(parts->recipient, platform::Settings::supportAddress());
        // The subject carries a prefix that the reason field on the form does not show.
        EXPECT_EQ(parts->subject, QStringLiteral("Appstore - Проблема/Запрос V1.9.5 Lite"));
        // Compared whole, so neither the outer spaces nor the line break may be trimmed or changed
        // on the way.
        EXPECT_EQ(parts->body, text);
    }
}

} // namespace
