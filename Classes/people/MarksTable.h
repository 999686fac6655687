#pragma once

#include "people/PeopleTable.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The ratings other users gave the user's photos ("Оценки фотографий"): per row the rater's
// nickname, the rated photo at 70 × 70 and the rating's stars. The page is read on a thread of
// its own, which fetches every rated photo's page; the rows show once it is done. The photos
// themselves are fetched as their rows are first drawn, then served from the picture cache.
class MarksTable : public PeopleTable {
    Q_OBJECT
public:
    MarksTable();
    ~MarksTable() override;

    // Starts reading the ratings page on a new thread and returns at once.
    void setVars(const QString& page);
    // On the main thread, once a reading is done: the rows are read again.
    void finishedfilling();

    // The photos already fetched and scaled, by row; a null picture where a row has none yet.
    QList<QImage> imagesArray() const { return imagesArray_; }

    platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
    void commitDelete(platform::TableView& table, int row) override;

protected:
    void loadView() override;
    QString friendPageTitle(const Friends& record) const override;
    bool tintsBar() const override;

private:
    // The reading on its thread: the ratings of the page.
    static QList<Friends> fillTable(const QString& page);
    // The list a reading made, installed on the main thread.
    void install(const QList<Friends>& list, int reading);
    QImage photoForRow(int row, const QString& address);

    QList<QImage> imagesArray_;
    // The last reading started; an earlier one that ends later is dropped.
    int m_reading = 0;
    // Photos of rows being fetched: a list that comes meanwhile waits for them to end.
    int m_photoFetches = 0;
    std::optional<QList<Friends>> m_waitingList;
    // Work handed to the main thread checks it before touching the screen.
    const std::shared_ptr<MarksTable*> m_alive;
};
