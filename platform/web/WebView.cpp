/*
 * Loads pages for a browser widget: a request, or bytes kept from earlier, becomes an Arrival that
 * is parsed on a pool thread, placed into the history and the page view, and then completed with
 * its pictures. The steps of a load hand over through callbacks and posted work, so control
 * returns to the event loop between them. What ties them together is m_generation: starting or
 * stopping a load raises it, and a step that comes back with an older number is dropped.
 * beginLoading and finishLoading bracket a load and keep the progress bar, the network indicator
 * and the signals in step. Pictures are fetched a few at a time, and the load ends when the last
 * one has arrived or failed.
 */
#include "platform/web/WebView.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Resources.h"
#include "platform/web/WebPageView.h"
#include "platform/web/WebParser.h"

#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace platform {

namespace {

constexpr int kMaxHistory = 50;
constexpr int kMaxPicturesInFlight = 4;
constexpr int kPictureTimeoutSeconds = 30;
constexpr qsizetype kMaxPictureBytes = 8 * 1024 * 1024;
// Pages past the parser's limit still arrive, to be shown cut; past this they fail.
constexpr qsizetype kMaxPageDownloadBytes = 16 * 1024 * 1024;
// A total over the cached pictures, counted in bytes of the decoded images rather than of the
// downloads.
constexpr qsizetype kMaxCachedPictureBytes = 64 * 1024 * 1024; // decoded
constexpr int kProgressBarHeight = 3;
// Pictures in declared boxes are decoded for at least this pixel ratio (the phone's own screen and
// the screenshots draw at twice the points), so a 160-pixel face in a 50-point box keeps 100.
constexpr qreal kLeastPixelRatio = 2.0;

QByteArray headerValue(const HeaderList& headers, const char* name)
{
    // value(0) gives an empty array when the header is absent, so callers need no separate check.
    return fieldValues(headers, name).value(0);
}

// Whether a picture kept at this size is as sharp as one decoded for the box need would be.
bool covers(QSize kept, QSize need)
{
    // An invalid need stands for a picture without a declared box, which wants the full size; a
    // scaled-down copy cannot promise that.
    if (!need.isValid())
        return false;
    // Kept 200x100 for a 100x100 box: the fit is 100x50, no larger than what is kept, so it will
    // do. Kept 80x40 for the same box would have to grow to 100x50, so it will not.
    const QSize fit = kept.scaled(need, Qt::KeepAspectRatio);
    return fit.width() <= kept.width() && fit.height() <= kept.height();
}

// Addresses may carry a session's tokens in their query: the log gets the rest only.
QString forLog(const QString& address)
{
    return QUrl(address).toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Spaces, control characters and DEL count as not plain. load sends a plain address exactly as
// typed instead of letting QUrl encode it anew.
bool isPlainAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

bool isPicture(const QByteArray& contentType)
{
    return contentType.trimmed().toLower().startsWith("image/");
}

// An answer that is a picture is shown as a page holding just that picture.
WebDocument pictureDocument(const QString& address)
{
    WebDocument doc;
    doc.baseUrl = QUrl(address);
    // The address is the key under which parseAndShow caches the decoded picture, so startPictures
    // can take it from there without a second download.
    doc.images.append({.src = address});
    doc.blocks.append({.align = Qt::AlignHCenter, .inlines = {{.kind = WebInline::Kind::Image, .image = 0}}});
    return doc;
}

// The work runs off the view's thread: it may use what it captured by value, but results have to
// go back through RunLoop::post before the view is touched.
void inBackground(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

} // namespace

// The document starts as an empty one rather than null, because title, document and activate
// dereference it before anything has been loaded.
WebView::WebView(QWidget* parent)
    : QWidget(parent), m_page(new WebPageView(this)), m_progressBar(new ProgressBar(this)),
      m_document(std::make_shared<WebDocument>())
{
    m_progressBar->hide();
    connect(m_page, &WebPageView::actionTriggered, this, &WebView::activate);
}

WebView::~WebView()
{
    // Destruction in the middle of a load skips finishLoading, so the indicator switched on by
    // beginLoading is switched off here.
    if (m_loading)
        NetworkActivity::setVisible(false);
    // The bar may have been given another parent. Qt then no longer deletes it along with this
    // widget, so it is deleted here; as a child it is left to Qt.
    if (m_progressBar && m_progressBar->parentWidget() != this)
        delete m_progressBar.data();
}

void WebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_page->setGeometry(rect());
    // A bar that was moved under another parent keeps the geometry it has there.
    if (m_progressBar && m_progressBar->parentWidget() == this)
        m_progressBar->setGeometry(0, 0, width(), kProgressBarHeight);
}

void WebView::load(const QString& address)
{
    const QString text = address.trimmed();
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // A bad address still runs through a whole load: it supersedes the one under way, and
        // listeners get loadStarted followed by loadFinished(false).
        ++m_generation;
        beginLoading();
        fail(text, QString(), QStringLiteral("not an http or https address"), {HttpFailure::BadAddress},
             Move::New, -1);
        return;
    }
    HttpRequest request;
    // The fragment is not sent but handed on as the card to show: "/é#c2" asks for "/%C3%A9" and
    // then shows card "c2".
    request.url = isPlainAscii(text) && !url.hasFragment()
                      ? text
                      : url.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
    startRequest(request, Move::New, -1, url.fragment());
}

void WebView::goBack()
{
    if (!canGoBack())
        return;
    // m_index itself moves in place, once there is something to show, so a step back that is
    // stopped on the way leaves the position as it was.
    const int target = m_index - 1;
    const HistoryEntry& entry = m_history[target];
    // Bytes are kept for answers to a POST and for decks in which another card was opened. These
    // are parsed again without a request; the final true keeps them for the next time.
    if (!entry.cached.isEmpty()) {
        ++m_generation;
        beginLoading();
        parseAndShow({entry.cached, entry.contentType, entry.address, entry.card, true}, Move::Back, target);
        return;
    }
    HttpRequest request;
    request.url = entry.address;
    startRequest(request, Move::Back, target, entry.card);
}

void WebView::reload()
{
    if (m_index < 0)
        return;
    // Without this the pictures would come from the cache and the reload would renew the page's
    // text alone.
    clearPictureCache();
    HttpRequest request;
    request.url = m_history[m_index].address;
    startRequest(request, Move::Reload, m_index, m_history[m_index].card);
}

void WebView::stop()
{
    if (!m_loading)
        return;
    // Raising the generation makes callbacks and parse results still on their way count as
    // outdated. The page shown stays, with the pictures it has so far.
    ++m_generation;
    finishLoading(false);
}

bool WebView::canGoBack() const
{
    return m_index > 0;
}

QUrl WebView::url() const
{
    return QUrl(m_address);
}

QString WebView::title() const
{
    return m_document->title;
}

const WebDocument& WebView::document() const
{
    return *m_document;
}

const WebPageLayout& WebView::pageLayout() const
{
    return m_page->pageLayout();
}

QWidget* WebView::fieldWidget(int field) const
{
    return m_page->fieldWidget(field);
}

QWidget* WebView::pageWidget() const
{
    return m_page;
}

int WebView::scrollY() const
{
    return m_page->scrollY();
}

void WebView::setScrollY(int y)
{
    m_page->setScrollY(y);
}

int WebView::maximumScrollY() const
{
    return m_page->maximumScrollY();
}

void WebView::setBottomInset(int points)
{
    m_page->setBottomInset(points);
}

void WebView::activate(int action)
{
    const WebDocument& doc = *m_document;
    // The index comes from the page view as a plain number, so it is checked against the document
    // before use.
    if (action < 0 || action >= doc.actions.size())
        return;
    switch (doc.actions[action].kind) {
    case WebAction::Kind::Back:
        goBack();
        return;
    case WebAction::Kind::Reload:
        reload();
        return;
    default:
        break;
    }
    // Works on a copy, so that an action that yields no request, or a page that is not WML, leaves
    // the browser's variables untouched.
    QHash<QString, QString> variables = m_wmlVariables;
    auto request = WebSubmission::request(doc, action, m_page->fieldStates(), variables);
    if (!request) {
        Log::line(QStringLiteral("web: a link this browser does not follow"));
        return;
    }
    if (doc.wml)
        m_wmlVariables = variables;
    const QUrl target(request->url);
    const QString card = target.fragment();
    // Another card of the deck shown needs no request, and neither does coming back to this one.
    if (doc.wml && !card.isEmpty() && request->method == "GET" &&
        target.adjusted(QUrl::RemoveFragment) == QUrl(m_address).adjusted(QUrl::RemoveFragment)) {
        // The entry being left gets the deck's bytes too, so that goBack can parse its card from
        // them instead of asking the server.
        if (m_index >= 0)
            m_history[m_index].cached = m_bytes;
        ++m_generation;
        beginLoading();
        parseAndShow({m_bytes, m_contentType, m_address, card, true}, Move::New, -1);
        return;
    }
    // The card was taken out above and travels separately; the request goes out without the
    // fragment.
    if (target.hasFragment())
        request->url = target.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
    startRequest(*request, Move::New, -1, card);
}

void WebView::startRequest(const HttpRequest& request, Move move, int target, const QString& card)
{
    // The callbacks below carry this number. The QPointer covers the other case, a view destroyed
    // before the answer comes.
    const int generation = ++m_generation;
    beginLoading();
    HttpRequest limited = request;
    limited.maxBodyBytes = kMaxPageDownloadBytes;
    QPointer<WebView> self(this);
    const auto current = [self, generation] { return self && self->m_generation == generation; };
    const QString address = request.url;
    // Becomes the keep flag of the arrival: the answer to a form stays in the history, so that
    // going back does not ask for its address again.
    const bool posted = request.method == "POST";
    HttpClient::Callbacks callbacks;
    callbacks.onHead = [self, current](const HttpResponse& head) {
        if (current())
            self->onHead(head);
    };
    callbacks.onData = [self, current](const QByteArray& piece) {
        if (current())
            self->onData(piece.size());
    };
    callbacks.onComplete = [self, current, address, card, posted, move, target](const HttpResponse& whole) {
        if (!current())
            return;
        // An error status with a body is shown like a page, so a 404 with an explanation reaches
        // the parser. With an empty or blank body it becomes a failure that carries the status.
        if ((whole.status < 200 || whole.status >= 300) && whole.body.trimmed().isEmpty()) {
            self->fail(address, card, QStringLiteral("status %1 with nothing to show").arg(whole.status),
                       {HttpFailure::None, whole.status}, move, target);
            return;
        }
        const QByteArray type = headerValue(whole.headers, "Content-Type");
        // What lies past the parser's limit is never shown, so it is not kept either.
        const qsizetype kept = isPicture(type) ? kMaxPictureBytes : WebParser::kMaxPageBytes + 1;
        // The final address becomes the page's own, against which its relative links are resolved;
        // the requested one stands in when none is given.
        self->parseAndShow(
            {whole.body.left(kept), type, whole.finalUrl.isEmpty() ? address : whole.finalUrl, card, posted},
            move, target);
    };
    callbacks.onFailure = [self, current, address, card, move, target](const HttpResponse& failed) {
        if (current())
            self->fail(address, card, failed.error, {failed.failure}, move, target);
    };
    // The failure is posted rather than reported on the spot, so that startRequest has returned
    // before loadFinished goes out.
    if (!HttpClient::sendAsync(limited, std::move(callbacks)))
        RunLoop::post([self, current, address, card, move, target] {
            if (current())
                self->fail(address, card, QStringLiteral("the request could not be started"),
                           {HttpFailure::BadAddress}, move, target);
        });
}

void WebView::parseAndShow(Arrival arrival, Move move, int target)
{
    // A page parsed from kept bytes jumps here from 0.1; after a download the bar is already close
    // to 0.7, and max keeps it from moving back.
    setProgress(std::max(m_progress, 0.7));
    QPointer<WebView> self(this);
    // Read, not raised: the callers have already begun the load this belongs to.
    const int generation = m_generation;
    inBackground([self, generation, arrival, move, target] {
        QImage picture;
        std::shared_ptr<WebDocument> doc;
        if (isPicture(arrival.contentType)) {
            // Decoded without a target size, hence cached below as whole and usable for a box of
            // any size.
            picture = Resources::decodePicture(arrival.body);
            doc = std::make_shared<WebDocument>(pictureDocument(arrival.address));
        } else {
            doc = std::make_shared<WebDocument>(
                WebParser::parse(arrival.body, QUrl(arrival.address), arrival.contentType, arrival.card));
        }
        RunLoop::post([self, generation, doc, picture, arrival, move, target] {
            if (!self || self->m_generation != generation)
                return;
            // Has to come before showDocument, whose startPictures looks in the cache and would
            // otherwise download the same picture again.
            if (!picture.isNull())
                self->cachePicture(arrival.address, picture, true);
            self->showDocument(doc, arrival, move, target);
        });
    });
}

void WebView::showDocument(std::shared_ptr<WebDocument> doc, const Arrival& arrival, Move move, int target)
{
    // startPictures reads m_document and fills m_page, so both must hold the new document first.
    place(doc, arrival, move, target);
    setProgress(std::max(m_progress, 0.75));
    startPictures();
}

void WebView::place(std::shared_ptr<const WebDocument> doc, const Arrival& arrival, Move move, int target)
{
    // Must run while m_index and the page view still belong to the page being left; later it would
    // store the wrong position.
    rememberScroll();
    const QString oldTitle = m_document->title;
    const QString oldAddress = m_address;
    m_document = doc;
    m_bytes = arrival.body;
    m_contentType = arrival.contentType;
    m_address = arrival.address;
    // The variables last from one WML page to the next and end with the first page of another
    // kind.
    if (!doc->wml)
        m_wmlVariables.clear();

    // Takes the card from the parsed document, so the entry names the card in it rather than the
    // one asked for.
    HistoryEntry entry{arrival.address, doc->card, arrival.keep ? arrival.body : QByteArray(),
                       arrival.contentType};
    int scroll = 0;
    switch (move) {
    case Move::New:
        // A new page drops what lies after the current entry: at index 1 of 4 entries, the last
        // two go. Before the first page m_index is -1 and the range is empty.
        m_history.erase(m_history.begin() + (m_index + 1), m_history.end());
        m_history.append(entry);
        // The 51st entry pushes out the oldest. The index is taken from the size afterwards, so it
        // still points at the new page.
        if (m_history.size() > kMaxHistory)
            m_history.removeFirst();
        m_index = int(m_history.size() - 1);
        break;
    case Move::Back:
        // Read before the entry is overwritten, since the new entry does not carry the old
        // position over.
        scroll = m_history[target].scrollY;
        m_history[target] = entry;
        m_index = target;
        break;
    case Move::Reload:
        scroll = m_page->scrollY();
        m_history[m_index] = entry;
        break;
    }
    m_page->setDocument(doc, m_wmlVariables);
    // Follows setDocument because the range to scroll in depends on the new layout. The signals
    // come last, so their receivers read the new address and title.
    m_page->setScrollY(scroll);
    if (m_address != oldAddress)
        emit urlChanged(url());
    if (doc->title != oldTitle)
        emit titleChanged(doc->title);
}

void WebView::rememberScroll()
{
    // False until a first page has been placed, when there is no entry to write to.
    if (m_index >= 0 && m_index < m_history.size())
        m_history[m_index].scrollY = m_page->scrollY();
}

void WebView::onHead(const HttpResponse& head)
{
    bool ok = false;
    const qint64 length = headerValue(head.headers, "Content-Length").trimmed().toLongLong(&ok);
    // -1 stands for an unknown length: the header is missing, is not a number, or is not positive.
    m_expected = ok && length > 0 ? length : -1;
    m_received = 0;
    setProgress(std::max(m_progress, 0.15));
}

void WebView::onData(qsizetype bytes)
{
    m_received += bytes;
    // Without a length, creep towards the end so that the bar still moves.
    const double part = m_expected > 0 ? std::min(1.0, double(m_received) / double(m_expected))
                                       : 1.0 - std::exp(-double(m_received) / 50000.0);
    // The download fills the stretch from 0.15 to 0.7. With 50000 of 100000 bytes the part is 0.5
    // and the bar stands at 0.425; with no length given, 50000 bytes make about 0.63 and the bar
    // about 0.5.
    setProgress(std::max(m_progress, 0.15 + 0.55 * part));
}

std::optional<WebDocument> WebView::failurePage(const QUrl&, const WebLoadFailure&) const
{
    // No page of its own: fail then leaves the shown document and the history as they are.
    return std::nullopt;
}

void WebView::fail(const QString& address, const QString& card, const QString& error,
                   const WebLoadFailure& failure, Move move, int target)
{
    Log::line(QStringLiteral("web: %1 not loaded: %2").arg(forLog(address), error));
    // Goes through place and not showDocument, so no pictures are fetched for a failure page. It
    // enters the history without bytes, and going back to it sends the request again.
    if (auto page = failurePage(QUrl(address), failure))
        place(std::make_shared<const WebDocument>(std::move(*page)), {{}, {}, address, card, false}, move,
              target);
    finishLoading(false);
}

void WebView::beginLoading()
{
    // Callers raise m_generation first. That is why the picture counters can restart at zero: late
    // answers of the previous load are turned away before they would decrement them.
    m_expected = -1;
    m_received = 0;
    m_pictureQueue.clear();
    m_pictureUses.clear();
    m_picturesInFlight = m_picturesLeft = m_picturesTotal = 0;
    // A load that replaces a running one finds the indicator already on; switching it on again
    // would leave two calls against the single one in finishLoading.
    if (!m_loading) {
        m_loading = true;
        NetworkActivity::setVisible(true);
    }
    // setProgress ignores an unchanged value; -1 makes sure that 0.1 is reported even if the last
    // load ended there.
    m_progress = -1;
    setProgress(0.1);
    if (m_progressBar) {
        m_progressBar->show();
        m_progressBar->raise();
    }
    emit loadStarted();
}

void WebView::finishLoading(bool ok)
{
    // Cleared before the signals go out, so a receiver that calls stop finds nothing left to stop.
    m_loading = false;
    // A failed or stopped load hides the bar where it stood, without reporting completion.
    if (ok)
        setProgress(1.0);
    if (m_progressBar)
        m_progressBar->hide();
    NetworkActivity::setVisible(false);
    emit loadFinished(ok);
}

void WebView::setProgress(double fraction)
{
    // Spares the bar and the listeners repeats. It does not stop a value from falling; callers
    // that must not go back pass a max.
    if (fraction == m_progress)
        return;
    m_progress = fraction;
    if (m_progressBar)
        m_progressBar->setProgress(fraction);
    emit loadProgress(fraction);
}

void WebView::startPictures()
{
    const WebDocument& doc = *m_document;
    for (qsizetype i = 0; i < doc.images.size(); ++i) {
        const auto address = WebSubmission::resolve(doc.baseUrl, doc.images[i].src);
        // Anything but http and https has no address to fetch, so the picture is marked failed at
        // once and is not counted as outstanding.
        if (!address) {
            m_page->setPictureFailed(int(i));
            continue;
        }
        // A copy scaled down for a small box serves a larger one only if it is still sharp enough
        // there; otherwise it is fetched again.
        if (const auto it = m_pictureCache.constFind(*address);
            it != m_pictureCache.constEnd() &&
            (it->whole || covers(it->picture.size(), pixelsNeeded(int(i))))) {
            m_page->setPicture(int(i), it->picture);
            continue;
        }
        // One request per address: an icon used five times is queued once with five indices. The
        // check must precede the line below, whose operator[] creates the entry.
        if (!m_pictureUses.contains(*address))
            m_pictureQueue.append(*address);
        m_pictureUses[*address].append(int(i));
    }
    m_picturesTotal = m_picturesLeft = int(m_pictureQueue.size());
    // With nothing queued no pictureArrived would follow, so the load has to be finished here.
    if (m_picturesLeft == 0) {
        finishLoading(true);
        return;
    }
    fetchNextPictures();
}

void WebView::fetchNextPictures()
{
    QPointer<WebView> self(this);
    const int generation = m_generation;
    // Tops up to four requests. It is called once for the page and then after each arrival, so a
    // finished picture makes room for the next.
    while (m_picturesInFlight < kMaxPicturesInFlight && !m_pictureQueue.isEmpty()) {
        const QString address = m_pictureQueue.takeFirst();
        ++m_picturesInFlight;
        HttpRequest request;
        request.url = address;
        request.timeoutSeconds = kPictureTimeoutSeconds;
        request.maxBodyBytes = kMaxPictureBytes;
        HttpClient::Callbacks callbacks;
        callbacks.onComplete = [self, generation, address](const HttpResponse& whole) {
            if (!self || self->m_generation != generation)
                return;
            if (whole.status < 200 || whole.status >= 300) {
                self->pictureArrived(generation, address, {});
                return;
            }
            // The size is worked out here, before the work moves to the pool, because it reads the
            // view's document and its picture uses.
            inBackground(
                [self, generation, address, body = whole.body, largest = self->pixelsNeeded(address)] {
                    const QImage picture = Resources::decodePicture(body, largest);
                    // Smaller than the box on both sides: not scaled down, the picture as it is.
                    const bool untouched = !largest.isValid() || (picture.width() < largest.width() &&
                                                                  picture.height() < largest.height());
                    RunLoop::post([self, generation, address, picture, untouched] {
                        if (self)
                            self->pictureArrived(generation, address, picture, untouched);
                    });
                });
        };
        callbacks.onFailure = [self, generation, address](const HttpResponse&) {
            if (self)
                self->pictureArrived(generation, address, {});
        };
        // Posted because pictureArrived calls back into this function; a direct call would
        // re-enter the loop while it is running.
        if (!HttpClient::sendAsync(request, std::move(callbacks)))
            RunLoop::post([self, generation, address] {
                if (self)
                    self->pictureArrived(generation, address, {});
            });
    }
}

void WebView::pictureArrived(int generation, const QString& address, const QImage& picture, bool whole)
{
    // Checked again here since a load may have been replaced while its picture was being decoded.
    if (generation != m_generation || !m_loading)
        return;
    // Both counts fall before fetchNextPictures, which would otherwise see no free place.
    --m_picturesInFlight;
    --m_picturesLeft;
    for (int image : m_pictureUses.value(address)) {
        if (picture.isNull())
            m_page->setPictureFailed(image);
        else
            m_page->setPicture(image, picture);
    }
    if (!picture.isNull())
        cachePicture(address, picture, whole);
    // Pictures fill the last quarter: with 6 of 8 done the bar stands at 0.9375. The total is at
    // least 1 here, since something was queued.
    setProgress(std::max(m_progress, 0.75 + 0.25 * (m_picturesTotal - m_picturesLeft) / m_picturesTotal));
    if (m_picturesLeft == 0)
        finishLoading(true);
    else
        fetchNextPictures();
}

QSize WebView::pixelsNeeded(int image) const
{
    const WebImage& declared = m_document->images[image];
    // A box needs both sides; with one missing the invalid size asks for the picture in full.
    if (declared.width <= 0 || declared.height <= 0)
        return {};
    // A 50x50 box needs 100x100 pixels on a screen of ratio 1 or 2, and 150x150 at ratio 3.
    const qreal ratio = std::max(kLeastPixelRatio, m_page->devicePixelRatioF());
    return QSize(int(std::ceil(declared.width * ratio)), int(std::ceil(declared.height * ratio)));
}

QSize WebView::pixelsNeeded(const QString& address) const
{
    // Grows to the largest width and height among the uses: boxes needing 100x50 and 60x80 give
    // 100x80. A single use without a declared box makes the whole answer invalid, meaning full
    // size.
    QSize largest(0, 0);
    for (int image : m_pictureUses.value(address)) {
        const QSize need = pixelsNeeded(image);
        if (!need.isValid())
            return {};
        largest = largest.expandedTo(need);
    }
    return largest.isEmpty() ? QSize() : largest;
}

void WebView::cachePicture(const QString& address, const QImage& picture, bool whole)
{
    const qsizetype bytes = picture.sizeInBytes();
    // Such a picture would not fit even into an empty cache. It is still shown, but a later page
    // has to fetch it again.
    if (bytes > kMaxCachedPictureBytes)
        return;
    // insert below replaces the old copy, so its bytes are taken off first; otherwise the address
    // would count twice.
    if (const auto old = m_pictureCache.constFind(address); old != m_pictureCache.constEnd())
        m_pictureCacheBytes -= old->picture.sizeInBytes();
    // There is no order of eviction: when the limit would be passed, the cache starts over with
    // this picture.
    if (m_pictureCacheBytes + bytes > kMaxCachedPictureBytes)
        clearPictureCache();
    m_pictureCache.insert(address, {picture, whole});
    m_pictureCacheBytes += bytes;
}

void WebView::clearPictureCache()
{
    // Map and byte count must change together, since cachePicture relies on the count and does not
    // add it up again.
    m_pictureCache.clear();
    m_pictureCacheBytes = 0;
}

} // namespace platform
