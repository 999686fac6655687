#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <Qt>

namespace platform {

// What the parser makes of a WML deck or an XHTML page: blocks of inline items for the layout,
// and the links, fields, forms and pictures they refer to by index.

using WebNameValues = QList<QPair<QString, QString>>;

struct WebStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool monospace = false;
    int sizeStep = 0; // -1 small, 0 body text, +1 big, 2..4 headings (4 is <h1>)

    bool operator==(const WebStyle&) const = default;
};

inline size_t qHash(const WebStyle& style, size_t seed = 0)
{
    return qHashMulti(seed, style.bold, style.italic, style.underline, style.monospace, style.sizeStep);
}

// What a tap on a link or a button does.
struct WebAction {
    enum class Kind {
        Navigate, // a plain link: GET href
        Go,       // a WML <go>: href and postfields, sent by method
        Submit,   // an XHTML form, sent with its fields
        Back,     // a WML <prev/>
        Reload,   // a WML <refresh/>
    };
    Kind kind = Kind::Navigate;
    QString href{};             // as written; WML variables are filled in before it is resolved
    QByteArray method = "GET";  // Go only
    WebNameValues postfields{}; // Go only; values may hold WML variables
    WebNameValues setvars{};    // Go only
    int form = -1;              // Submit: the form sent
    int submitter = -1;         // Submit: the button pressed, or -1 for an implicit submission
};

struct WebField {
    enum class Type { Text, Password, Hidden, TextArea, Button, Select, Checkbox, Radio };
    Type type = Type::Text;
    QString name{};
    QString value{}; // initial text; the value sent for buttons, check boxes and radio buttons
    QString label{}; // Button only
    int form = -1;   // XHTML form the field belongs to
    int action = -1; // Button: what pressing it does
    int size = 0;    // visible characters, 0 when not given
    int rows = 0;    // TextArea
    int maxLength = -1;
    bool checked = false;
    WebNameValues options{}; // Select: (label, value)
    int selected = 0;        // Select: the option chosen at first
};

struct WebForm {
    QString action{}; // as written; empty sends to the page's own address
    QByteArray method = "GET";
    int implicitSubmit = -1; // the Submit action run by Return in one of its text fields
};

struct WebImage {
    QString src{}; // as written
    int width = 0; // declared in the page, 0 when not given
    int height = 0;
};

struct WebInline {
    enum class Kind { Text, Break, Image, Field };
    Kind kind = Kind::Text;
    QString text{}; // Text: the words; Image: the alternative text
    WebStyle style{};
    int action = -1; // the link the item belongs to
    int image = -1;
    int field = -1;
};

struct WebBlock {
    enum class Kind { Plain, Paragraph, Heading, ListItem, TableRow, Rule, Preformatted };
    Kind kind = Kind::Plain;
    Qt::Alignment align = Qt::AlignLeft;
    int depth = 0;    // indentation steps (lists, quotes)
    QString marker{}; // ListItem: "•" or "3."
    QList<WebInline> inlines{};
    QList<int> cells{}; // TableRow: where the inlines of each cell begin, when there are cells
};

struct WebDocument {
    QUrl baseUrl{}; // relative addresses resolve against it (the page's address or its <base>)
    QString title{};
    bool wml = false;
    QString card{};         // the WML card shown
    bool truncated = false; // the page was larger than what is shown
    QList<WebBlock> blocks{};
    QList<WebAction> actions{};
    QList<WebField> fields{};
    QList<WebForm> forms{};
    QList<WebImage> images{};
};

} // namespace platform
