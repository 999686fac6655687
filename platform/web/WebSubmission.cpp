/*
 * Builds the HTTP request that an activated link, WML go task or form button stands for. The
 * request method checks the action's index, lets a WML card's inputs update the variables, then
 * branches on the kind of action. Each branch that yields a request first has its address made
 * absolute by resolve, and an address refused there ends in no request. The go and form branches
 * collect name and value pairs and share one helper that places them in the query or the body.
 * Nothing is sent here; the caller gets the request and the changed variables.
 */
#include "platform/web/WebSubmission.h"

#include "platform/web/WebVariables.h"

#include <QHash>

namespace platform {

namespace {

// A POST carries the fields in its body; any other method appends them to the address, with "&" if
// it already has a "?". So "/s?a=1" with b=2 becomes "/s?a=1&b=2", and without fields the address
// stays as it is.
HttpRequest formRequest(const QString& address, const QByteArray& method, const WebNameValues& fields)
{
    HttpRequest request;
    const QByteArray data = encodeFormData(fields);
    if (method == "POST") {
        request.url = address;
        request.method = "POST";
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
        request.body = data;
    } else if (!fields.isEmpty()) {
        request.url = address + (address.contains(u'?') ? u'&' : u'?') + QString::fromLatin1(data);
    } else {
        request.url = address;
    }
    return request;
}

// A WML card's inputs and selections set the variables of their names.
void takeInputs(const WebDocument& doc, const QList<WebFieldState>& fields,
                QHash<QString, QString>& variables)
{
    // The two lists are matched by index, and the shorter one ends the loop, so a field without a
    // state leaves its variable alone.
    for (qsizetype i = 0; i < doc.fields.size() && i < fields.size(); ++i)
        if (doc.fields[i].type != WebField::Type::Button && !doc.fields[i].name.isEmpty())
            variables.insert(doc.fields[i].name, fields[i].value);
}

// With x=1, a setvar x="$(x)2" and a postfield "$(x)", the request sends 1 and x is 12 afterwards.
// A refused address returns before the setvars touch the variables.
std::optional<HttpRequest> wmlGo(const WebDocument& doc, const WebAction& go,
                                 QHash<QString, QString>& variables)
{
    // Everything is filled in first; the <setvar>s take effect after, as WML orders it.
    const auto address = WebSubmission::resolve(
        doc.baseUrl, substituteWmlVariables(go.href, variables, WebVariableContext::Href));
    if (!address)
        return std::nullopt;
    WebNameValues sent;
    for (const auto& [name, value] : go.postfields)
        sent.append({substituteWmlVariables(name, variables, WebVariableContext::Text),
                     substituteWmlVariables(value, variables, WebVariableContext::Text)});
    // New values are worked out in full before the first is stored, so setvars a="$b" and b="$a"
    // swap the two variables.
    WebNameValues assigned;
    for (const auto& [name, value] : go.setvars)
        assigned.append({name, substituteWmlVariables(value, variables, WebVariableContext::Text)});
    for (const auto& [name, value] : assigned)
        variables.insert(name, value);
    return formRequest(*address, go.method, sent);
}

std::optional<HttpRequest> formSubmit(const WebDocument& doc, const WebAction& submit,
                                      const QList<WebFieldState>& fields)
{
    // The form is an index into the document's forms; one out of range means the button belongs to
    // no form, and nothing is sent.
    if (submit.form < 0 || submit.form >= doc.forms.size())
        return std::nullopt;
    const WebForm& form = doc.forms[submit.form];
    auto address = WebSubmission::resolve(doc.baseUrl, form.action);
    if (!address)
        return std::nullopt;
    WebNameValues sent;
    for (qsizetype i = 0; i < doc.fields.size() && i < fields.size(); ++i) {
        const WebField& field = doc.fields[i];
        if (field.form != submit.form || field.name.isEmpty())
            continue;
        switch (field.type) {
        case WebField::Type::Button:
            // Of the form's buttons, just the one pressed is sent, found by its index among the
            // document's fields.
            if (i == submit.submitter)
                sent.append({field.name, field.value});
            break;
        case WebField::Type::Checkbox:
        case WebField::Type::Radio:
            // The user's state says whether the box is checked; the value sent is the one the page
            // gave it.
            if (fields[i].checked)
                sent.append({field.name, field.value});
            break;
        default:
            sent.append({field.name, fields[i].value});
        }
    }
    // An action "/s?a=1" with the field q=x therefore asks for "/s?q=x". This must come before
    // formRequest, which would otherwise join the fields to the old query with "&".
    if (form.method != "POST") // a GET form's fields replace the query of its address
        address = QUrl(*address).toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded);
    return formRequest(*address, form.method, sent);
}

} // namespace

// The scheme is tested after resolving, because a relative href takes its scheme from base.
std::optional<QString> WebSubmission::resolve(const QUrl& base, const QString& href)
{
    const QUrl url = base.resolved(QUrl(href.trimmed()));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

std::optional<HttpRequest> WebSubmission::request(const WebDocument& doc, int action,
                                                  const QList<WebFieldState>& fields,
                                                  QHash<QString, QString>& variables)
{
    if (action < 0 || action >= doc.actions.size())
        return std::nullopt;
    const WebAction& a = doc.actions[action];
    // Inputs go in before any substitution, so that an href with "$(name)" carries what the user
    // has just typed.
    if (doc.wml)
        takeInputs(doc, fields, variables);
    switch (a.kind) {
    case WebAction::Kind::Navigate: {
        const QString href =
            doc.wml ? substituteWmlVariables(a.href, variables, WebVariableContext::Href) : a.href;
        const auto address = resolve(doc.baseUrl, href);
        if (!address)
            return std::nullopt;
        HttpRequest request;
        request.url = *address;
        return request;
    }
    case WebAction::Kind::Go:
        return wmlGo(doc, a, variables);
    case WebAction::Kind::Submit:
        return formSubmit(doc, a, fields);
    case WebAction::Kind::Back:
    case WebAction::Kind::Reload:
        break;
    }
    return std::nullopt;
}

} // namespace platform
