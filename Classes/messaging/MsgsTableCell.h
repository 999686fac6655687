#pragma once

#include "platform/ui/TableViewCell.h"

// A row of the messages list and of the chat. It draws nothing of its own and keeps its
// background clear after every layout, so that the table's background shows through.
class MsgsTableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MsgsTableCell(Style style = Style::Default, const QString& reuseIdentifier = QString(),
                           QWidget* parent = nullptr);

    void layoutSubviews() override;
};
