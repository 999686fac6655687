/*
 * setVars replaces the inherited rows with the parsed guests, without reloading the table.
 */
#include "people/GuestsTable.h"

#include "core/model/Parser.h"

GuestsTable::GuestsTable()
{
    setTitle(QStringLiteral("Мои Гости"));
}

void GuestsTable::setVars(const QString& page)
{
    displayedObjects_ = mParser.extractGuests(page);
}
