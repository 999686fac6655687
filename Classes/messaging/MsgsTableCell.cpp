/*
 * Keeps the message cell's background clear by setting it again after the base class's layout on
 * every pass.
 */
#include "messaging/MsgsTableCell.h"

#include "platform/ui/Style.h"

MsgsTableCell::MsgsTableCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
}

void MsgsTableCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    setBackgroundColor(platform::Style::clear());
}
