/*
 * Judges a login answer by searching the page for fixed Russian phrases, and picks the user name
 * and token out of pages by pattern. The login check tries the specific refusals first and leaves
 * the rest to the general error check.
 */
#include "core/model/Parser.h"

#include "core/model/Regex.h"

namespace {

const QString kOk = QStringLiteral("OK");
const QString kWrongLogin = QStringLiteral("Неверный логин или пароль");
const QString kPictureCode = QStringLiteral("Проблемы в системе, попробуйте через пару минут.");
const QString kBlocked = QStringLiteral("Профиль временно заблокирован");
const QString kCodeMarker = QStringLiteral("Введите код на картинке");

const Regex userName(uR"re(class="ctbI">(.*?)<div>)re");
const Regex token(uR"re(tkn=(\d+))re");

} // namespace

Parser::Parser() = default;

// The markers are tested in this order; the first one found decides.
QString Parser::validteLogin(const QString& page) const
{
    if (page.contains(QStringLiteral("Неправильно указан логин")))
        return kWrongLogin;
    if (page.contains(kCodeMarker))
        return kPictureCode;
    if (page.contains(kWrongLogin))
        return kWrongLogin;
    // The picture code is ruled out by now, so only "заблокирован" can still refuse the page.
    return checkForErrors(page);
}

QString Parser::checkForErrors(const QString& page) const
{
    // Asked directly, this reports a picture-code page as blocked, while validteLogin answers
    // kPictureCode for it.
    if (page.contains(QStringLiteral("заблокирован")) || page.contains(kCodeMarker))
        return kBlocked;
    // "OK" means that no phrase was found, which holds for an empty page too.
    return kOk;
}

Parser::Text Parser::getuserName(const QString& page) const
{
    return userName.firstCapture(page);
}

Parser::Text Parser::findTkn(const QString& text) const
{
    return token.firstCapture(text);
}
