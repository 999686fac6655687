/*
 * Turns the app's look into Qt terms: colours by role, fonts by name, one palette and one style
 * sheet. apply() installs the palette, the default font and the style sheet on the application.
 * Single widgets then depart from that look through setBackground(), which edits the widget's
 * palette, and setTextColor(), which gives the widget a rule of its own. Nothing here keeps
 * changeable state, so the colour and font functions can be called in any order.
 */
#include "platform/ui/Style.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace platform::Style {

QColor appGreen()
{
    return QColor(162, 196, 55);
}

QColor rgba(double red, double green, double blue, double alpha)
{
    // Out-of-range components are pinned, so 1.2 becomes 1.0 and -0.1 becomes 0.0; otherwise
    // QColor::fromRgbF could yield an extended-range or invalid colour.
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)), float(unit(alpha)));
}

QColor clear()
{
    // This is a valid colour with alpha 0, unlike a default-constructed QColor, which is invalid.
    return QColor(0, 0, 0, 0);
}

QColor barTint()
{
    // The same green as appGreen(), written as fractions because rgba() takes 0 to 1; stripRule()
    // repeats it too, so a new green means changing all three.
    return rgba(162 / 255.0, 196 / 255.0, 55 / 255.0, 0.001);
}

QColor listBarTint()
{
    return rgba(0.517, 0.768, 0.188, 0.6);
}

QColor accentText()
{
    return rgba(1.0, 0.419, 0.003);
}

QColor labelText()
{
    return QColor(0, 0, 255);
}

QColor chatText()
{
    return rgba(0.6, 0.41, 0.027);
}

QColor screenBackground()
{
    return Qt::white;
}

QColor stripBackground()
{
    return rgba(1, 1, 1, 0.98);
}

QColor stripRule()
{
    return rgba(162 / 255.0, 196 / 255.0, 55 / 255.0, 0.7);
}

QColor stripCaption()
{
    return rgba(0.33, 0.36, 0.3);
}

QColor pictureBackground()
{
    return Qt::black;
}

void setBackground(QWidget& view, const QColor& color)
{
    // Qt does not paint a plain child widget's Window colour unless auto-fill is on, so the
    // palette change alone would not show.
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, color);
    view.setPalette(palette);
}

void setScreenBackground(QWidget& view)
{
    setBackground(view, screenBackground());
}

// "Helvetica-Bold" becomes the family "Helvetica" with the bold flag set, and the ending matches
// in any letter case. Sizes round to the nearest whole pixel, 13.5 to 14, and never go below 1,
// since Qt rejects a pixel size of 0.
QFont font(const QString& name, double size)
{
    static const QString boldEnding = QStringLiteral("-Bold");
    QString family = name;
    bool bold = false;
    if (family.endsWith(boldEnding, Qt::CaseInsensitive)) {
        family.chop(boldEnding.size());
        bold = true;
    }
    // An empty name, or "-Bold" alone, leaves no family and falls back to Helvetica.
    QFont font(family.isEmpty() ? QStringLiteral("Helvetica") : family);
    // One point is one unit of geometry, so the size is given in those units, not in typographic
    // points that would grow with the screen's resolution.
    font.setPixelSize(std::max(1, int(size + 0.5)));
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont systemFont(double size)
{
    return font(QStringLiteral("Helvetica"), size);
}

QFont boldSystemFont(double size)
{
    return font(QStringLiteral("Helvetica-Bold"), size);
}

// Qt style sheets write the :: of a namespaced class as --, so platform--TextField matches
// platform::TextField. The borderStyle selectors read a property of the widget, and Qt does not
// re-evaluate them by itself when that property changes after the widget is styled. The selection
// colour #b4d0f0 is the 180/208/240 that apply() uses for Highlight.
QString styleSheet()
{
    // Only what Qt's own widgets need to look like the phone's; the painted controls draw
    // themselves.
    return QStringLiteral(R"(
platform--TextField {
    background: white;
    border: none;
    padding: 0 4px;
    selection-background-color: #b4d0f0;
    selection-color: black;
}
platform--TextField[borderStyle="roundedRect"] {
    border: 1px solid #9ea3a8;
    border-top-color: #7c8187;
    border-radius: 7px;
    padding: 0 7px;
}
platform--TextField[borderStyle="line"] {
    border: 1px solid #4a4a4a;
}
platform--TextView {
    background: transparent;
    border: none;
    selection-background-color: #b4d0f0;
    selection-color: black;
}
platform--ProgressBar {
    background: #d8dadd;
    border: none;
    border-radius: 1px;
}
platform--ProgressBar::chunk {
    background: #2f7ee0;
    border-radius: 1px;
}
QScrollBar:vertical, QScrollBar:horizontal {
    background: transparent;
    border: none;
}
QScrollBar:vertical { width: 5px; }
QScrollBar:horizontal { height: 5px; }
QScrollBar::handle {
    background: rgba(0, 0, 0, 110);
    border-radius: 2px;
    min-height: 20px;
    min-width: 20px;
}
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
}

void setTextColor(QWidget& widget, const QColor& color)
{
    // This replaces the widget's whole own style sheet, so rules set on it earlier are lost. With
    // labelText() the rule reads "color: rgba(0, 0, 255, 255);". Having no selector, it reaches
    // the widget's children as well.
    widget.setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue())
                             .arg(color.alpha()));
}

void apply(QApplication& app)
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(242, 242, 247));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(179, 179, 179));
    palette.setColor(QPalette::Button, QColor(247, 247, 247));
    palette.setColor(QPalette::ButtonText, QColor(50, 79, 133));
    palette.setColor(QPalette::Highlight, QColor(180, 208, 240));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, QColor(50, 79, 133));
    // The calls without a group set the colour for all groups, so the disabled greys must come
    // after them or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 114));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(109, 109, 114));
    app.setPalette(palette);
    app.setFont(systemFont(17));
    app.setStyleSheet(styleSheet());
}

} // namespace platform::Style
