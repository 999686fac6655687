#pragma once

#include "platform/ui/Alert.h"

#include <QString>

// Every error message of the app: an alert with a title, a message and the one button "Ok",
// shown 130 points below the place where alerts are centred. Made with new; it frees itself
// once closed. A screen that wants to hear of the button gives a callback with onButton.
class AlertPrompt : public platform::Alert {
    Q_OBJECT
public:
    AlertPrompt(const QString& title, const QString& message);

    // The alert has no text field: always the empty text.
    QString enteredText() const { return QString(); }
};
