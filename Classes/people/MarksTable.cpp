#include "people/MarksTable.h"

#include "core/model/Parser.h"
#include "people/MarksTableCell.h"
#include "pictures/UIImage+Resizing.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Download.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Resources.h"

#include <utility>

namespace {

const QString kCellIdentifier = QStringLiteral("MyCell");
constexpr int kRowHeight = 70;
constexpr QSizeF kPhotoSize{70, 70};

} // namespace

MarksTable::MarksTable() : m_alive(std::make_shared<MarksTable*>(this))
{
    setTitle(QStringLiteral("Оценки фотографий"));
}

MarksTable::~MarksTable() = default;

void MarksTable::loadView()
{
    PeopleTable::loadView();
    tableView()->setRowHeight(kRowHeight);
}

bool MarksTable::tintsBar() const
{
    return false;
}

QString MarksTable::friendPageTitle(const Friends& record) const
{
    return record.friendsNick().value_or(QString());
}

void MarksTable::setVars(const QString& page)
{
    const int reading = ++m_reading;
    // A list still waiting for a row's photo is an earlier reading's: this one replaces it.
    m_waitingList.reset();
    platform::startDetachedThread([page, reading, alive = std::weak_ptr<MarksTable*>(m_alive)] {
        QList<Friends> list = fillTable(page);
        platform::RunLoop::post([list = std::move(list), reading, alive] {
            if (const auto self = alive.lock())
                (*self)->install(list, reading);
        });
    });
}

QList<Friends> MarksTable::fillTable(const QString& page)
{
    platform::NetworkActivity::setVisible(true);
    return Parser::sharedInstance().extractMarks(page);
}

// The thread's list becomes the screen's on the main thread, just before the rows are read
// again, so the table never reads a list while it is being replaced.
void MarksTable::install(const QList<Friends>& list, int reading)
{
    if (reading != m_reading)
        return;
    if (m_photoFetches > 0) {
        // A row's photo is on its way for the list on display; the new list follows it.
        m_waitingList = list;
        return;
    }
    displayedObjects_ = list;
    // The cache is by row: the photos of another list's rows are not this one's.
    imagesArray_.clear();
    finishedfilling();
}

void MarksTable::finishedfilling()
{
    if (isViewLoaded())
        tableView()->reloadData();
}

platform::TableViewCell* MarksTable::cellForRow(platform::TableView& table, int row)
{
    auto* cell = static_cast<MarksTableCell*>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = new MarksTableCell(platform::TableViewCell::Style::Subtitle, kCellIdentifier);
        cell->setAccessory(platform::TableViewCell::Accessory::DisclosureIndicator);
        cell->textLabel()->setFont(QStringLiteral("Helvetica"), 16);
        cell->detailTextLabel()->setFont(QStringLiteral("Helvetica"), 14);
    }
    if (row < 0 || row >= displayedObjects_.size())
        return cell;
    const Friends record = displayedObjects_.at(row);
    const QString nick = record.friendsNick().value_or(QString());
    cell->textLabel()->setText(nick.isEmpty() ? QStringLiteral("?") : nick);
    cell->detailTextLabel()->clear();
    const std::optional<QString> address = record.imageFilePath();
    cell->imageView()->setImage(address ? photoForRow(row, *address) : QImage());
    const std::optional<QString> rating = record.rating();
    cell->setStarsPicture(rating ? QStringLiteral("%1stars.png").arg(*rating) : QString());
    return cell;
}

// The cached photo of the row, else the one at address, fetched here on the main thread and kept.
QImage MarksTable::photoForRow(int row, const QString& address)
{
    if (row < imagesArray_.size() && !imagesArray_.at(row).isNull())
        return imagesArray_.at(row);
    ++m_photoFetches;
    const std::optional<QByteArray> data = platform::Download::data(address);
    if (--m_photoFetches == 0 && m_waitingList) {
        // Installed once the table is done asking for rows.
        platform::RunLoop::post([reading = m_reading, alive = std::weak_ptr<MarksTable*>(m_alive)] {
            if (const auto self = alive.lock())
                if (const auto waiting = std::exchange((*self)->m_waitingList, std::nullopt))
                    (*self)->install(*waiting, reading);
        });
    }
    const QImage picture = data ? platform::Resources::decodePicture(*data) : QImage();
    if (picture.isNull())
        return QImage();
    const QImage photo = Resizing::imageByScalingAndCroppingForSize(kPhotoSize, picture);
    // A photo is kept at its row's own place, so rows drawn out of order keep their own.
    if (imagesArray_.size() <= row)
        imagesArray_.resize(row + 1);
    imagesArray_[row] = photo;
    return photo;
}

// The cache follows the rows, so the photos below a deleted row stay with their records.
void MarksTable::commitDelete(platform::TableView& table, int row)
{
    if (row >= 0 && row < imagesArray_.size())
        imagesArray_.removeAt(row);
    PeopleTable::commitDelete(table, row);
}
