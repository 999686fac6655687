#pragma once

// Runs the lumiko binary headless with a script against the site double, as a user's phone
// would run it: a phone is a set of private folders (settings, cache, data, the temporary
// directory) that outlive one run, so a test can restart the app on the same phone.

#include "support/SiteDouble.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace e2e {

// The demo data's account, as the site shows it.
inline const QString kDemoName = QStringLiteral("Анна Смирнова");

// The test process's one site double with the demo data; its settings are in the environment
// every run of the app inherits.
testsupport::SiteDouble& site();

class Phone {
public:
    Phone();

    bool isValid() const { return m_root.isValid(); }
    QString path(const QString& relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString tempDirectory() const { return path(QStringLiteral("tmp")); }
    // The user's Pictures folder on this phone.
    QString picturesFolder() const { return path(QStringLiteral("pictures")); }
    QString logText() const;

    // A mail application for mailto: addresses, known to the desktop of this phone only (a
    // desktop entry and the default handler in its own XDG folders). It writes each address it
    // is given to mailRecord().
    bool installMailApplication();
    QString mailRecord() const { return path(QStringLiteral("mail-received")); }

private:
    QTemporaryDir m_root;
};

// One run's outcome.
struct Run {
    int exitCode = -1;
    QString errors; // standard error: a failing script line is there
    QString out;    // the folder of the screenshots and dumps

    // A dump the script wrote; empty when there is none.
    QJsonObject dump(const QString& name) const;
};

// Runs script (one driver command a line) to its end. extraEnvironment is added to the phone's
// (LUMIKO_NETWORK=none, say), extraArguments to the command line (--timeout-scale 0.05).
// meanwhile, when given, runs on the test's thread while the app runs (a friend writing, say);
// the run then waits for the app's end.
Run runApp(const Phone& phone, const QString& script, const QMap<QString, QString>& extraEnvironment = {},
           const QStringList& extraArguments = {}, const std::function<void()>& meanwhile = {});

// The script lines that sign in on the login screen: the login field, the password field, the
// keyboard's "Done" after each, then the button.
QString signInLines(const QString& login, const QString& password);

// A view's frame in a dump, in window points.
QRect frameOf(const QJsonObject& view);
// A test on a phone of its own, against the site double with the demo data as it starts.
class PhoneTest : public ::testing::Test {
protected:
    void SetUp() override;
    // The script lines that sign the demo user in and wait for the home screen.
    static QString signedIn();

    Phone phone;
};

// Views of a dump, parents before children, leaving out what is hidden.
QList<QJsonObject> visibleViews(const QJsonObject& dump);
std::optional<QJsonObject> viewWithText(const QJsonObject& dump, const QString& text);
std::optional<QJsonObject> viewWithPicture(const QJsonObject& dump, const QString& picture);
// The text of the navigation bar's title on display.
QString navigationTitle(const QJsonObject& dump);
// The text of the web page on display (the web view's own view); empty when there is none.
QString webPageText(const QJsonObject& dump);
// Whether the status bar's network-activity indicator was on.
bool networkActivity(const QJsonObject& dump);
// How many visible views show exactly text.
int viewsWithText(const QJsonObject& dump, const QString& text);
// Whether a web view's progress bar was on display.
bool progressBarShown(const QJsonObject& dump);

} // namespace e2e
