#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

#include "platform/net/HttpClient.h"
#include "platform/ui/ProgressBar.h"
#include "platform/web/WebDocument.h"
#include "platform/web/WebLayout.h"
#include "platform/web/WebSubmission.h"

namespace platform {

class WebPageView;

// Why a page did not load: what the HTTP client says, or (status set) an error answer with nothing
// in it to show.
struct WebLoadFailure {
    HttpFailure kind = HttpFailure::Other;
    int status = 0;
};

// The app's browser for the site's mobile pages (WML decks and XHTML). Loads through HttpClient,
// so it shares the process's cookies; lays pages out to its own width; follows links, fills and
// submits forms; keeps a history. Loads never block the main thread, and a page it cannot read
// shows what it can. A failed load keeps the page shown, unless the view has a failure page: that
// one then takes the failed address's place in the history, so that going back leaves it and
// reloading tries the address again. Main thread only.
class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Loads an address given as text. A plain ASCII address is sent exactly as written; one with
    // spaces or other letters is percent-encoded first. Anything but http and https is ignored.
    void load(const QString& address);
    void goBack();
    // Fetches the page shown again (with GET: a posted form is not sent twice).
    void reload();
    // Abandons the load under way; the page shown stays.
    void stop();

    bool canGoBack() const;
    QUrl url() const;      // of the page shown, after redirects
    QString title() const; // the page's <title> or the WML card's title
    bool isLoading() const { return m_loading; }
    double progress() const { return m_progress; }

    // What is shown, for the app's screens, the script driver and tests.
    const WebDocument& document() const;
    const WebPageLayout& pageLayout() const;
    QWidget* fieldWidget(int field) const;
    // The widget taps land on; the layout's boxes are in its coordinates plus scrollY().
    QWidget* pageWidget() const;
    int scrollY() const;
    void setScrollY(int y);
    int maximumScrollY() const;
    // The height of the view's bottom that the screen covers with something of its own: the
    // page can be scrolled that much further, so that none of it stays hidden.
    void setBottomInset(int points);
    // What a tap on the link or button does.
    void activate(int action);

    // The thin bar that shows a load's progress, hidden while nothing loads. It starts on the top
    // edge of this view; a screen may move it (under its navigation bar) by reparenting it.
    ProgressBar* progressBar() const { return m_progressBar.data(); }

signals:
    void loadStarted();
    void loadProgress(double fraction); // 0..1
    void loadFinished(bool ok);         // the page and its pictures are done, or the load failed
    void urlChanged(const QUrl& url);
    void titleChanged(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // What to show in place of a page that did not load; none keeps the page shown before.
    virtual std::optional<WebDocument> failurePage(const QUrl& address, const WebLoadFailure& failure) const;

private:
    enum class Move { New, Back, Reload };
    struct HistoryEntry {
        QString address;
        QString card;
        QByteArray cached; // what a posted form answered, or a WML deck: shown again without asking
        QByteArray contentType;
        int scrollY = 0;
    };
    struct Arrival {
        QByteArray body;
        QByteArray contentType;
        QString address;
        QString card;
        bool keep = false; // store the body in the history entry
    };

    void startRequest(const HttpRequest& request, Move move, int target, const QString& card);
    void parseAndShow(Arrival arrival, Move move, int target);
    void showDocument(std::shared_ptr<WebDocument> doc, const Arrival& arrival, Move move, int target);
    // Puts the document on the page and in the history at the place the move asks for.
    void place(std::shared_ptr<const WebDocument> doc, const Arrival& arrival, Move move, int target);
    void onHead(const HttpResponse& head);
    void onData(qsizetype bytes);
    void fail(const QString& address, const QString& card, const QString& error,
              const WebLoadFailure& failure, Move move, int target);
    void beginLoading();
    void finishLoading(bool ok);
    void setProgress(double fraction);
    void rememberScroll();

    void startPictures();
    void fetchNextPictures();
    void pictureArrived(int generation, const QString& address, const QImage& picture, bool whole = true);
    // The most pixels the page draws the picture at: its largest declared box at the largest pixel
    // ratio drawn; invalid when a use of it declares no box (drawn at its own size).
    QSize pixelsNeeded(const QString& address) const;
    QSize pixelsNeeded(int image) const;
    void cachePicture(const QString& address, const QImage& picture, bool whole);
    void clearPictureCache();

    WebPageView* m_page;
    QPointer<ProgressBar> m_progressBar;
    std::shared_ptr<const WebDocument> m_document;
    QByteArray m_bytes; // the page shown, as it came
    QByteArray m_contentType;
    QString m_address;
    QHash<QString, QString> m_wmlVariables;

    QList<HistoryEntry> m_history;
    int m_index = -1;

    int m_generation = 0; // bumped by every load: answers for an older one are dropped
    bool m_loading = false;
    double m_progress = 0;
    qint64 m_expected = -1;
    qint64 m_received = 0;

    QHash<QString, QList<int>> m_pictureUses; // address -> images of the page
    QList<QString> m_pictureQueue;
    int m_picturesInFlight = 0;
    int m_picturesLeft = 0;
    int m_picturesTotal = 0;
    struct KeptPicture {
        QImage picture;
        bool whole = true; // false: decoded down to the boxes of the page that fetched it
    };
    QHash<QString, KeptPicture> m_pictureCache;
    qsizetype m_pictureCacheBytes = 0; // decoded size of the pictures kept
};

} // namespace platform
