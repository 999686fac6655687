/*
 * Passes texts and one button to the base alert, then lowers it.
 */
#include "core/AlertPrompt.h"

namespace {

constexpr int kBelowCentre = 130;

} // namespace

AlertPrompt::AlertPrompt(const QString& title, const QString& message)
    : platform::Alert(title, message, {QStringLiteral("Ok")})
{
    setOffset(kBelowCentre);
}
