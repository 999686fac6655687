#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace platform {

// The app's one look: the palette, the style sheet and the fonts the screens name. Sizes are in
// points, and a point is one unit of a widget's geometry (the window is 320 × 480 of them).
namespace Style {

// The app's own green, 162/196/55.
QColor appGreen();

// A colour from components between 0 and 1, the way the screens give them.
QColor rgba(double red, double green, double blue, double alpha = 1.0);

// The colour with all four components 0: nothing is drawn.
QColor clear();

// The app's colours by role. Screens use these names, never the numbers.
// The bars of the login and home screens: the app's green, all but transparent (alpha 0.001).
QColor barTint();
// The bars of the lists: red 0.517, green 0.768, blue 0.188, alpha 0.6.
QColor listBarTint();
// The orange of the login screen's labels, fields and button title.
QColor accentText();
// The blue of labels and titles on the settings, report and message screens.
QColor labelText();
// The brown of the other side's lines in a chat: red 0.6, green 0.41, blue 0.027.
QColor chatText();
// The screens' background: white.
QColor screenBackground();
// The strip in the banner area: all but opaque white, a rule of the app's green along its top,
// grey captions, and the count of waiting messages in white on the app's green.
QColor stripBackground();
QColor stripRule();
QColor stripCaption();

// The background of the funny-pictures viewer, which shows where no picture is: black.
QColor pictureBackground();

// Gives a screen's view a background colour, drawn under everything on it; setScreenBackground
// gives it the screens' background.
void setBackground(QWidget& view, const QColor& color);
void setScreenBackground(QWidget& view);

// "Helvetica" or "Helvetica-Bold" (any "-Bold" ending picks the bold face of the family before it)
// at a size in points. fontconfig resolves the family to a metric-compatible free font.
QFont font(const QString& name, double size);

// The fonts a control uses when its screen names none.
QFont systemFont(double size);
QFont boldSystemFont(double size);

// The style sheet every widget of the app is drawn with.
QString styleSheet();

// Draws the widget's text in the colour. The application's style sheet would win over a palette,
// so the colour is a rule of the widget's own.
void setTextColor(QWidget& widget, const QColor& color);

// Gives the application the palette, the default font and the style sheet; call once, after the
// QApplication exists and before the first window shows.
void apply(QApplication& app);

} // namespace Style
} // namespace platform
