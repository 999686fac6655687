/*
 * Passes the app's navigation calls on to the platform's web view and builds the page shown in
 * place of one that failed to load. That page pairs a sentence for the cause of the failure with a
 * link that tries the same address again.
 */
#include "home/MyWebView.h"

namespace {

using platform::HttpFailure;

// The cause in the words a user knows.
QString reasonOf(const platform::WebLoadFailure& failure)
{
    // A status from the site outranks the failure kind: 404 gives "Сайт ответил ошибкой 404."
    // whatever the kind says.
    if (failure.status > 0)
        return QStringLiteral("Сайт ответил ошибкой %1.").arg(failure.status);
    switch (failure.kind) {
    case HttpFailure::TimedOut:
        return QStringLiteral("Сайт не ответил вовремя.");
    case HttpFailure::Unreachable:
        return QStringLiteral("Не удалось связаться с сайтом.");
    case HttpFailure::Dropped:
        return QStringLiteral("Соединение с сайтом прервалось.");
    case HttpFailure::Cut:
        return QStringLiteral("Страница пришла не целиком.");
    case HttpFailure::TooManyRedirects:
        return QStringLiteral("Сайт перенаправляет по кругу.");
    case HttpFailure::BadAddress:
        return QStringLiteral("Неверный адрес страницы.");
    case HttpFailure::InsecureRedirect:
        return QStringLiteral("Сайт перенаправил на незащищённый адрес.");
    case HttpFailure::TooLarge:
        return QStringLiteral("Страница слишком большая.");
    case HttpFailure::Tls:
        return QStringLiteral("Не удалось установить защищённое соединение.");
    case HttpFailure::None:
    case HttpFailure::Other:
        // These two kinds have no wording of their own and fall to the general sentence below.
        // With no default label, a compiler can warn when a new kind is not handled here.
        break;
    }
    return QStringLiteral("Ошибка сети.");
}

} // namespace

MyWebView::MyWebView(const QRect& frame, QWidget* parent) : platform::WebView(parent)
{
    setGeometry(frame);
}

void MyWebView::goweb(const QString& address)
{
    load(address);
}

void MyWebView::goBackOnePage()
{
    goBack();
}

void MyWebView::goReloadPage()
{
    reload();
}

std::optional<platform::WebDocument> MyWebView::failurePage(const QUrl& address,
                                                            const platform::WebLoadFailure& failure) const
{
    using platform::WebBlock;
    const QString title = QStringLiteral("Страница не загрузилась");
    platform::WebDocument page;
    page.baseUrl = address;
    page.title = title;
    // "Повторить" reloads: the failed address holds this page's place in the history.
    page.actions.append({.kind = platform::WebAction::Kind::Reload});
    // The 0 in the last paragraph's action is the position of Reload in page.actions. An action
    // inserted before it would change what "Повторить" does, so the two must be kept in step.
    page.blocks = {
        {.kind = WebBlock::Kind::Heading,
         .inlines = {{.text = title, .style = {.bold = true, .sizeStep = 2}}}},
        {.kind = WebBlock::Kind::Paragraph, .inlines = {{.text = reasonOf(failure)}}},
        {.kind = WebBlock::Kind::Paragraph, .inlines = {{.text = QStringLiteral("Повторить"), .action = 0}}},
    };
    return page;
}
