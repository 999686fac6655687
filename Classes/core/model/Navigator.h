#pragma once

#include <QString>

// What the site client asks of the application controller. The controller implements it; the
// client finds it through the platform's application object, so a test can put its own in place.
class Navigator {
public:
    virtual ~Navigator() = default;
    virtual void gotResult(const QString& page) = 0;
    // The login post got no page to judge: no answer, an error page, or it could not be sent.
    // Main thread.
    virtual void loginFailed() = 0;
    // A page fetch that the main thread waited for did not bring the page. Main thread.
    virtual void fetchFailed() = 0;
    virtual void showActivityViewer() = 0;
    virtual void hideActivityViewer() = 0;
};
