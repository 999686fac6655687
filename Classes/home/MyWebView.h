#pragma once

#include "platform/web/WebView.h"

#include <QRect>
#include <QString>

// The app's embedded web view: the home screen, the tile menu and the settings screen show the
// site's pages in it. It keeps no state of its own; the platform's view scales every page to its
// width. A page that does not load is replaced by a short page of the app's own that says why and
// offers to try again.
class MyWebView : public platform::WebView {
    Q_OBJECT
public:
    explicit MyWebView(const QRect& frame, QWidget* parent = nullptr);

    // Loads the page at address, given as text, with a plain GET.
    void goweb(const QString& address);
    void goBackOnePage();
    void goReloadPage();

protected:
    std::optional<platform::WebDocument> failurePage(const QUrl& address,
                                                     const platform::WebLoadFailure& failure) const override;
};
