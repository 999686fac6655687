/*
 * Turns parsed documents into short strings and finds links, fields and buttons by what a user or
 * a form would call them. The lookups return the index of the first match, or -1, so a test should
 * check the result before using it as an index.
 */
#pragma once

#include "platform/web/WebDocument.h"
#include "platform/web/WebLayout.h"

#include <QString>

#include <optional>
#include <ostream>

namespace webtest {

// A block as text: line breaks as "\n", fields as "[name]", pictures as "[img]".
inline QString textOf(const platform::WebDocument& doc, const platform::WebBlock& block)
{
    QString out;
    for (const auto& in : block.inlines) {
        switch (in.kind) {
        case platform::WebInline::Kind::Text:
            out += in.text;
            break;
        case platform::WebInline::Kind::Break:
            out += u'\n';
            break;
        case platform::WebInline::Kind::Image:
            out += QLatin1String("[img]");
            break;
        case platform::WebInline::Kind::Field:
            // The name is shown, not the label or value, so a button without a name appears as
            // "[]".
            out += u'[' + doc.fields[in.field].name + u']';
            break;
        }
    }
    return out;
}

inline QStringList blockTexts(const platform::WebDocument& doc)
{
    QStringList out;
    for (const auto& block : doc.blocks)
        out.append(textOf(doc, block));
    return out;
}

// The action of the link whose text is exactly text, or -1.
inline int linkNamed(const platform::WebDocument& doc, const QString& text)
{
    // Compares one inline at a time, so a link whose text is split by a change of style is found
    // only by the text of one piece.
    for (const auto& block : doc.blocks)
        for (const auto& in : block.inlines)
            if (in.kind == platform::WebInline::Kind::Text && in.action >= 0 && in.text.trimmed() == text)
                return in.action;
    return -1;
}

inline int fieldNamed(const platform::WebDocument& doc, const QString& name)
{
    for (qsizetype i = 0; i < doc.fields.size(); ++i)
        if (doc.fields[i].name == name)
            return int(i);
    return -1;
}

inline int buttonLabelled(const platform::WebDocument& doc, const QString& label)
{
    // Finds buttons that have no name, which fieldNamed can't tell apart.
    for (qsizetype i = 0; i < doc.fields.size(); ++i)
        if (doc.fields[i].type == platform::WebField::Type::Button && doc.fields[i].label == label)
            return int(i);
    return -1;
}

// The first laid-out box of the link whose text starts with text.
inline std::optional<platform::WebBox> linkBox(const platform::WebPageLayout& layout, const QString& text)
{
    // A wrapped link has a box on each line, so the text asked for must fit within one of them.
    // The box is returned as a copy and stays valid after the layout is replaced.
    for (const auto& box : layout.boxes)
        if (box.kind == platform::WebBox::Kind::Text && box.action >= 0 && box.text.startsWith(text))
            return box;
    return std::nullopt;
}

} // namespace webtest
