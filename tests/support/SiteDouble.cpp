#include "support/SiteDouble.h"

#include "platform/base/Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <sys/prctl.h>

#include <csignal>

namespace testsupport {
namespace {

// Used twice, for the process to start and then for its "ready" line, so a start may take up to 40
// seconds in all.
constexpr int startupMs = 20000;

// Pairs come as arrays of two, which keeps order and repeated names where a JSON object could not.
// A value that is no array gives an empty list, and a missing half an empty string.
TextPairs pairsOf(const QJsonValue& value)
{
    TextPairs pairs;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonArray pair = item.toArray();
        pairs.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return pairs;
}

// The first of several equal names wins. A name present with an empty value gives an empty string,
// not nullopt.
std::optional<QString> find(const TextPairs& pairs, const QString& name, Qt::CaseSensitivity cs)
{
    for (const auto& [key, value] : pairs)
        if (key.compare(name, cs) == 0)
            return value;
    return std::nullopt;
}

void applySetting(const QString& name, const QString& value)
{
    qputenv(name.toUtf8().constData(), value.toUtf8());
    using Key = platform::Settings::Key;
    // Names outside these five reach the environment alone.
    for (Key key :
         {Key::SiteUrl, Key::FirstCookieUrl, Key::ImageHostUrl, Key::PicturesAUrl, Key::PicturesBUrl})
        if (platform::Settings::environmentName(key) == name)
            platform::Settings::override(key, value);
}

} // namespace

std::optional<QString> RecordedRequest::header(const QString& name) const
{
    return find(headers, name, Qt::CaseInsensitive);
}

std::optional<QString> RecordedRequest::formValue(const QString& name) const
{
    return find(form, name, Qt::CaseSensitive);
}

std::optional<QString> RecordedRequest::queryValue(const QString& name) const
{
    return find(query, name, Qt::CaseSensitive);
}

QString SiteDouble::binaryPath()
{
    return QStringLiteral(LUMIKO_SITE_BINARY);
}

QString SiteDouble::demoData()
{
    return QStringLiteral(LUMIKO_SITE_DEMO_DATA);
}

namespace {

// The raters of demoDataWithRatings: everyone but the demo user and the two special accounts.
const char* const kRaters[][2] = {
    {"200001", "Олег Петров"},       {"200002", "Мария Иванова"},   {"200003", "Дмитрий Соколов"},
    {"200004", "Екатерина Волкова"}, {"200005", "Сергей Кузнецов"}, {"200006", "Ольга Новикова"},
    {"200007", "Алексей Морозов"},   {"200008", "Наталья Попова"},  {"200009", "Иван Лебедев"},
    {"200010", "Татьяна Козлова"},   {"200011", "Андрей Орлов"},    {"200012", "Юлия Павлова"},
    {"300001", "Виктор Степанов"},   {"300002", "Светлана Егорова"}};
constexpr int kRaterCount = int(std::size(kRaters));

// The rating made i-th; the page lists the last made first.
int raterOf(int i)
{
    return i % kRaterCount;
}

} // namespace

QString SiteDouble::demoDataWithRatings(const QString& folder, int count)
{
    QFile demo(demoData());
    if (!demo.open(QIODevice::ReadOnly))
        return QString();
    QJsonObject data = QJsonDocument::fromJson(demo.readAll()).object();
    const char* const photos[] = {"501", "502", "503"};
    QJsonArray ratings;
    for (int i = 0; i < count; ++i)
        ratings.append(QJsonObject{
            {"photo", photos[i % 3]},
            {"from", kRaters[raterOf(i)][0]},
            {"stars", raterOf(i) % 5 + 1},
            {"time", QStringLiteral("сегодня %1:%2").arg(8 + i / 60).arg(i % 60, 2, 10, QChar('0'))}});
    data["ratings"] = ratings;
    QFile out(folder + QStringLiteral("/ratings.json"));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(data).toJson()) < 0)
        return QString();
    return out.fileName();
}

QList<int> SiteDouble::ratingStars(int count)
{
    QList<int> stars;
    for (int i = count - 1; i >= 0; --i)
        stars << raterOf(i) % 5 + 1;
    return stars;
}

QStringList SiteDouble::ratingRaters(int count)
{
    QStringList names;
    for (int i = count - 1; i >= 0; --i)
        names << QString::fromUtf8(kRaters[raterOf(i)][1]);
    return names;
}

SiteDouble::SiteDouble(const QString& dataFile)
{
    // The child's error output goes straight to the test's own, while its standard output stays
    // readable here for the startup lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The double goes with the test process, even one that crashes.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With port 0 the real addresses are known only from the settings the child prints.
    m_process.start(binaryPath(), {"--data", dataFile, "--port", "0"});
    if (!m_process.waitForStarted(startupMs)) {
        m_error = "lumiko-site did not start: " + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(startupMs);
    while (!m_ready) {
        // Buffered lines are used up before the process state is looked at, so output from a child
        // that has just ended is still read. New data may be half a line, hence the return to this
        // check after each wait.
        if (!m_process.canReadLine()) {
            if (m_process.state() != QProcess::Running || deadline.hasExpired() ||
                !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
                m_error = "lumiko-site stopped or said nothing before \"ready\"";
                return;
            }
            continue;
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (line == "ready") {
            m_ready = true;
        } else if (line.startsWith("demo ")) {
            const QString rest = line.mid(5);
            m_demoLogin = rest.section(' ', 0, 0);
            // Everything after the first blank belongs to the password: "demo anna two words"
            // gives "anna" and "two words".
            m_demoPassword = rest.section(' ', 1);
        } else if (const qsizetype eq = line.indexOf('='); line.startsWith("LUMIKO_") && eq > 0) {
            // Splits at the first "=", so a value may contain more of them. Lines of other kinds
            // are ignored.
            m_settings.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    applySettings();
}

void SiteDouble::applySettings() const
{
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it)
        applySetting(it.key(), it.value());
}

SiteDouble::~SiteDouble()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the child to end first and kills it after ten seconds. The last wait lets a killed
    // child be collected before the QProcess is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

// Gives nullopt when the double is not ready, does not answer, answers with a status other than
// 200 or sends something that is no JSON object. A method other than GET and POST is sent as
// DELETE, and the body is used for POST alone.
std::optional<QJsonObject> SiteDouble::call(const char* method, const QString& path,
                                            const QByteArray& body) const
{
    if (!m_ready)
        return std::nullopt;
    httplib::Client client(siteUrl().toStdString());
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    const std::string where = path.toStdString();
    httplib::Result result = std::string(method) == "GET" ? client.Get(where)
                             : std::string(method) == "POST"
                                 ? client.Post(where, body.toStdString(), "application/json")
                                 : client.Delete(where);
    if (!result || result->status != 200)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QJsonArray SiteDouble::requestsJson() const
{
    const auto answer = call("GET", "/__admin/requests");
    // A failed call looks the same as an empty record, so a test expecting no requests should know
    // the double is up.
    return answer ? answer->value("requests").toArray() : QJsonArray();
}

QList<RecordedRequest> SiteDouble::requests() const
{
    QList<RecordedRequest> list;
    for (const QJsonValue& value : requestsJson()) {
        const QJsonObject o = value.toObject();
        RecordedRequest r;
        r.seq = o.value("seq").toInteger();
        r.host = o.value("host").toString();
        r.method = o.value("method").toString();
        r.target = o.value("target").toString();
        r.path = o.value("path").toString();
        r.query = pairsOf(o.value("query"));
        r.headers = pairsOf(o.value("headers"));
        r.form = pairsOf(o.value("form"));
        const QJsonObject cookies = o.value("cookies").toObject();
        for (auto it = cookies.begin(); it != cookies.end(); ++it)
            r.cookies.insert(it.key(), it.value().toString());
        r.body = o.value("body").toString().toUtf8();
        r.fault = o.value("fault").toString();
        list.append(r);
    }
    return list;
}

bool SiteDouble::clearRequests()
{
    return call("DELETE", "/__admin/requests").has_value();
}

bool SiteDouble::injectFault(const SiteFault& fault)
{
    QJsonObject request{
        {"kind", fault.kind}, {"ms", fault.ms}, {"status", fault.status}, {"bytes", fault.bytes}};
    // Path, host and count are left out when unset, so that the double applies its own rule for a
    // missing one.
    if (!fault.path.isEmpty())
        request.insert("path", fault.path);
    if (!fault.host.isEmpty())
        request.insert("host", fault.host);
    if (fault.count != 0)
        request.insert("count", fault.count);
    return call("POST", "/__admin/faults", QJsonDocument(request).toJson(QJsonDocument::Compact)).has_value();
}

bool SiteDouble::clearFaults()
{
    return call("DELETE", "/__admin/faults").has_value();
}

bool SiteDouble::setLatency(int ms)
{
    return call("POST", "/__admin/latency",
                QJsonDocument(QJsonObject{{"ms", ms}}).toJson(QJsonDocument::Compact))
        .has_value();
}

std::optional<QJsonObject> SiteDouble::friendWrites(const QString& friendId, const QString& text,
                                                    const QString& picture, const QString& to)
{
    QJsonObject message{{"from", friendId}, {"text", text}};
    if (!picture.isEmpty())
        message.insert("picture", picture);
    if (!to.isEmpty())
        message.insert("to", to);
    const auto answer = call("POST", "/__admin/write", QJsonDocument(message).toJson(QJsonDocument::Compact));
    if (!answer)
        return std::nullopt;
    // An answer without a notice gives an empty object; nullopt means the call itself failed.
    return answer->value("notice").toObject();
}

QJsonObject SiteDouble::state() const
{
    return call("GET", "/__admin/state").value_or(QJsonObject());
}

bool SiteDouble::reset()
{
    return call("POST", "/__admin/reset").has_value();
}

SiteDouble& sharedSite()
{
    static SiteDouble* instance = nullptr;
    if (!instance) {
        instance = new SiteDouble;
        // The post routine runs while the Qt application is being destroyed, which ends the child
        // process before static destruction. Clearing the pointer lets a later call start a new
        // double.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

} // namespace testsupport
