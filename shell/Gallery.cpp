/*
 * Builds demonstration screens out of hand-placed controls and reaches them from a table of pages.
 * makeGalleryScreen() returns that table; choosing a row calls the factory stored in its entry and
 * pushes the new screen on the navigation stack. Most pages share one screen class and differ only
 * in the build function they hand it, which runs on the screen's view in viewDidLoad(). The page
 * of people is a class of its own, because its rows change as they are deleted. Frames are fixed
 * numbers, mostly between x 20 and x 300, so moving or enlarging one control means checking its
 * neighbours by hand.
 */
#include "shell/Gallery.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Alert.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Style.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableScreen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

#include <functional>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// These are set during static initialisation, normally before main() has made the Qt application.
// The two Style functions must therefore answer without an application object and without globals
// of other source files, whose order of initialisation is not fixed.
const QColor kOrange = Style::accentText();
const QColor kBlue = Style::labelText();
const QColor kShade(236, 238, 241);

// Position, width and height are fixed except for y, so each heading lines up with the 20-point
// margin. It takes 18 points: one at y 8 ends at 26, and the buttons under it start at 30.
Label* heading(QWidget* parent, const QString& text, int y)
{
    auto* label = new Label(text, parent);
    label->setFont("Helvetica-Bold", 13);
    label->setTextColor(QColor(96, 104, 114));
    label->setGeometry(20, y, 280, 18);
    return label;
}

// Hands back the label so that a caller can chain one more setting or keep the pointer for
// several. Text is black unless a colour is given.
Label* label(QWidget* parent, const QString& text, const QRect& frame, const QString& font, double size,
             const QColor& colour = Qt::black)
{
    auto* label = new Label(text, parent);
    label->setFont(font, size);
    label->setTextColor(colour);
    label->setGeometry(frame);
    return label;
}

// The returned pointer lets a caller add a title colour, a picture or a touch action in the same
// statement.
Button* roundedButton(QWidget* parent, const QString& title, const QRect& frame)
{
    auto* button = new Button(Button::Type::RoundedRect, parent);
    button->setTitle(title);
    button->setGeometry(frame);
    return button;
}

// The parent may be null: buildBars() does so for buttons it passes to withCustomView(). Such a
// button has no Qt parent when it leaves here, so the caller has to hand it on.
Button* pictureButton(QWidget* parent, const QString& picture, const QRect& frame)
{
    auto* button = new Button(Button::Type::Custom, parent);
    button->setPicture(picture);
    button->setGeometry(frame);
    return button;
}

// A page of the gallery: a plain screen whose view the page fills with its controls.
class Page : public Screen {
public:
    // The build function is only stored here. It runs later, in viewDidLoad(), when there is a
    // view to fill.
    Page(const QString& title, std::function<void(Page&, QWidget*)> build) : m_build(std::move(build))
    {
        setTitle(title);
    }

protected:
    // Passes the screen as well as its view, since a page may need to change the screen itself, as
    // buildBars() does for the navigation bar.
    void viewDidLoad() override { m_build(*this, view()); }

private:
    std::function<void(Page&, QWidget*)> m_build;
};

void buildButtons(Page&, QWidget* view)
{
    heading(view, "Кнопки со скруглёнными углами", 8);
    roundedButton(view, "Логин", {20, 30, 130, 40})->setTitleColor(kOrange);
    auto* touched = roundedButton(view, "Нажата", {170, 30, 130, 40});
    // Set by hand so that the pressed look is on show without a finger on the button.
    touched->setHighlighted(true);
    auto* problem = roundedButton(view, "Сообщить о проблеме", {20, 80, 280, 40});
    problem->setPicture("bug.png");
    problem->setTitleColor(kBlue);
    auto* busy = roundedButton(view, "Идёт Логин....", {20, 130, 130, 40});
    busy->setTitleColor(kOrange);
    // The disabled state is combined with a title colour set by hand, so the page shows how the
    // two go together.
    busy->setEnabled(false);
    auto* send = roundedButton(view, "Отправить", {170, 130, 130, 40});
    send->setPicture("sendmessage.png");
    roundedButton(view, "Очень длинное название кнопки", {20, 180, 170, 40});

    heading(view, "Кнопки своего вида", 232);
    // Makes a check box from a custom button and a separate caption. The caption is 30 points high
    // and the box 16, so it starts 7 points higher to share the box's centre: for y 262 the box
    // spans 262 to 278 and the caption 255 to 285, both centred on 270. The touch action is on the
    // box, not on the caption.
    const auto checkBox = [view](int y, const QString& text, bool selected) {
        auto* box = new Button(Button::Type::Custom, view);
        box->setBackgroundPicture("checkbox.png");
        box->setBackgroundPicture("checkbox-selected.png", Button::State::Highlighted);
        box->setBackgroundPicture("checkbox-selected.png", Button::State::Selected);
        box->setGeometry(20, y, 16, 16);
        box->setSelected(selected);
        // The pointer is captured by value because the local variable is gone by the time a touch
        // arrives. The action belongs to the same button it points to.
        box->onTouchUpInside([box] { box->setSelected(!box->isSelected()); });
        auto* caption = label(view, text, {44, y - 7, 250, 30}, "Helvetica", 17, kOrange);
        caption->setBackgroundColor(Style::clear());
    };
    checkBox(262, "Запомнить логин и пароль", false);
    checkBox(296, "Выбрано", true);

    const char* tiles[] = {"mainmenumsgsscr.png", "mainmenumsgsscr1.png", "mainscrfriends.png",
                           "Searchpeople.png"};
    // Declared outside the loop because the last tile is needed after it.
    Button* tile = nullptr;
    // Tiles start at x 20, 95, 170 and 245, which leaves 10 points between them and ends the row
    // at 310. The bound must stay equal to the number of names in the array.
    for (int i = 0; i < 4; ++i)
        tile = pictureButton(view, tiles[i], {20 + 75 * i, 322, 65, 65});
    // Here tile is the fourth button, the one from the last turn of the loop. With no turns it
    // would still be null.
    tile->setHighlighted(true); // how a touched picture darkens
}

// Labels fill the upper part; below them the text fields stand on the left, x 20 to 190, beside a
// text view at x 200 to 305. Both columns start at y 226 and end at about 400.
void buildTexts(Page&, QWidget* view)
{
    heading(view, "Надписи", 6);
    label(view, "Друзья на сайте — Helvetica 16", {20, 26, 280, 20}, "Helvetica", 16);
    label(view, "Настройки — жирный 14", {20, 48, 280, 18}, "Helvetica-Bold", 14);
    label(view, "Синий текст, 12 пунктов", {20, 68, 280, 16}, "Helvetica", 12, kBlue);
    label(view, "Логин:", {20, 86, 280, 22}, "Helvetica", 17, kOrange)->setTextAlignment(Qt::AlignCenter);

    const QString longText = "Привет! Это очень длинное сообщение, которое не помещается в одну строку";
    // Sets no line break, so this label shows the default treatment of a text too long for its
    // frame, next to the one below that cuts the head. The shade makes the edges of the frame
    // visible.
    auto* tail = label(view, longText, {20, 112, 280, 18}, "Helvetica", 12, kBlue);
    tail->setBackgroundColor(kShade);
    auto* head = label(view, longText, {20, 134, 280, 18}, "Helvetica", 12);
    head->setLineBreak(Label::LineBreak::TruncateHead);
    head->setBackgroundColor(kShade);
    // The joined text is still longer than longText, so it needs the 44-point frame and the
    // wrapping set up below.
    auto* wrapped =
        label(view, longText + ", поэтому переносится по словам.", {20, 156, 280, 44}, "Helvetica", 14);
    wrapped->setNumberOfLines(0);
    wrapped->setTextAlignment(Qt::AlignCenter);
    wrapped->setBackgroundColor(kShade);

    heading(view, "Поля", 206);
    // Gives each field the same border, return key and size; callers then change just what their
    // example is about. Calls step y by 36, which leaves 6 points between fields 30 points high.
    const auto field = [view](int y, const QString& text) {
        auto* field = new TextField(view);
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setReturnKey(TextField::ReturnKey::Done);
        field->setGeometry(20, y, 170, 30);
        field->setText(text);
        return field;
    };
    auto* login = field(226, "demo@example.org");
    login->setTextColor(kOrange);
    login->setTextAlignment(Qt::AlignCenter);
    login->setKeyboardKind(TextField::KeyboardKind::EmailAddress);
    auto* password = field(262, "секрет");
    password->setSecureEntry(true);
    password->setTextColor(kOrange);
    password->setTextAlignment(Qt::AlignCenter);
    // The text stays empty on purpose: a placeholder shows only while a field has no text.
    field(298, "")->setPlaceholderText("Ответ…");
    auto* fixed = field(334, "Проблема/Запрос V1.9.5 Lite");
    fixed->setEditable(false);
    auto* plain = field(370, "Без рамки");
    // Replaces the rounded border that the helper has already set.
    plain->setBorderStyle(TextField::BorderStyle::None);

    auto* profile = new TextView(view);
    profile->setGeometry(200, 226, 105, 176);
    profile->setEditable(false);
    profile->setScrollEnabled(false);
    profile->setFont("Helvetica", 13);
    profile->setText("Имя: Маша\nГород: Москва\nВозраст: 23\nО себе: люблю котиков и длинные прогулки");
    // The picture is a child of the text view, so its frame counts from the text view's corner and
    // repeats its size of 105 by 176. A new child widget lies on top of its siblings; lower()
    // moves it beneath them so that it does not cover what they draw.
    auto* backdrop = new ImageView("onefriendlabelbg.png", profile);
    backdrop->setGeometry(0, 0, 105, 176);
    backdrop->lower();
}

void buildSwitches(Page&, QWidget* view)
{
    heading(view, "Переключатели", 6);
    label(view, "АвтоЛогин : ", {35, 28, 140, 30}, "Helvetica", 17, kBlue);
    // Left as constructed, to show the initial state; the second switch is turned on explicitly.
    auto* off = new Switch(view);
    off->setGeometry(180, 28, 60, 30);
    label(view, "Включён : ", {35, 64, 140, 30}, "Helvetica", 17, kBlue);
    auto* on = new Switch(view);
    on->setGeometry(180, 64, 60, 30);
    on->setOn(true);

    label(view, "Проверять почту каждые :", {35, 100, 280, 30}, "Helvetica", 17, kBlue);
    auto* picker = new Picker(view);
    picker->setGeometry(35, 132, 250, 110);
    picker->setShowsSelectionIndicator(true);
    // The rows go in before the selection, which refers to one of them by index. Counted from 0,
    // row 4 is "5 Минут", with rows on both sides of it to show the drum.
    picker->setRows({"1 Минуту", "2 Минуты", "3 Минуты", "4 Минуты", "5 Минут", "6 Минут", "7 Минут",
                     "8 Минут", "9 Минут", "10 Минут", "Не проверять вообще"});
    picker->selectRow(4);

    heading(view, "Ожидание", 252);
    // A dark, half-transparent panel (alpha 128 of 255) behind the two white indicators, which
    // would not stand out on a light page. Their frames count from the panel's corner: the small
    // one at y 28 lies at 274 + 28 = 302 on the page, level with the gray one placed directly on
    // the view.
    auto* overlay = new QWidget(view);
    overlay->setGeometry(20, 274, 180, 80);
    overlay->setStyleSheet("background: rgba(0, 0, 0, 128); border-radius: 8px;");
    auto* small = new ActivityIndicator(ActivityIndicator::Style::White, overlay);
    small->setGeometry(28, 28, 24, 24);
    small->startAnimating();
    auto* large = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge, overlay);
    large->setGeometry(110, 20, 40, 40);
    large->startAnimating();
    auto* gray = new ActivityIndicator(ActivityIndicator::Style::Gray, view);
    gray->setGeometry(236, 302, 24, 24);
    gray->startAnimating();

    label(view, "Загрузка страницы", {20, 362, 280, 18}, "Helvetica", 12, QColor(96, 104, 114));
    auto* progress = new ProgressBar(view);
    progress->setGeometry(20, 384, 280, 3);
    progress->setProgress(0.6);
}

void buildPictures(Page&, QWidget* view)
{
    heading(view, "Листание по страницам →", 6);
    // Each page is as wide as the scroll view's frame, 280 points, so one paging step moves
    // exactly one picture and its caption into sight.
    auto* pager = new ScrollView(view);
    pager->setGeometry(20, 26, 280, 190);
    pager->setPagingEnabled(true);
    const QStringList pictures = {"profile_he.png", "profile_she.png", "letter.png"};
    // Runs parallel to pictures: the loop counts pictures and uses the same index here, so both
    // lists need the same length. The line break in the last caption tries out a label of two
    // lines.
    const QStringList captions = {"Он", "Она", "Письмо:\nдве строки подписи"};
    for (int i = 0; i < pictures.size(); ++i) {
        auto* picture = new ImageView(pictures[i], pager->contentView());
        picture->setGeometry(280 * i, 0, 280, 130);
        picture->setContentMode(ImageView::ContentMode::AspectFit);
        auto* caption = label(pager->contentView(), captions[i], {280 * i, 134, 280, 50}, "Helvetica", 13);
        caption->setNumberOfLines(0);
        caption->setLineBreak(Label::LineBreak::WordWrap);
        caption->setTextAlignment(Qt::AlignCenter);
        caption->setBackgroundColor(Qt::white);
    }
    // Three pictures give a width of 840. The height equals that of the frame, so the content has
    // nothing to scroll vertically; captions end at 184, within it.
    pager->setContentSize({280.0 * pictures.size(), 190});

    heading(view, "Способы показа картинки", 222);
    const std::pair<ImageView::ContentMode, QString> modes[] = {
        {ImageView::ContentMode::ScaleToFill, "растянута"},
        {ImageView::ContentMode::AspectFit, "вписана"},
        {ImageView::ContentMode::AspectFill, "заполняет"},
    };
    // The same picture in the same 86 by 56 frame each time, so the content mode is the one
    // difference. Columns start at x 20, 117 and 214, and the shade shows what part of a frame the
    // picture leaves free.
    for (int i = 0; i < 3; ++i) {
        auto* picture = new ImageView("icontrans.png", view);
        picture->setGeometry(20 + 97 * i, 244, 86, 56);
        picture->setContentMode(modes[i].first);
        picture->setBackgroundColor(kShade);
        label(view, modes[i].second, {20 + 97 * i, 302, 86, 16}, "Helvetica", 12)
            ->setTextAlignment(Qt::AlignCenter);
    }

    heading(view, "Оценки", 326);
    // Fills a column of three and then starts a second one. Rating 3 goes to x 20, y 348 + 2 * 22
    // = 392; rating 4 goes to x 124 and back to y 348, as (4 - 1) % 3 is 0.
    for (int stars = 1; stars <= 5; ++stars) {
        auto* row = new ImageView(QString("%1stars.png").arg(stars), view);
        row->move(stars <= 3 ? 20 : 124, 348 + ((stars - 1) % 3) * 22);
        // Only a position was given above, so the size is left to the picture.
        row->sizeToFit();
    }
    auto* badge = new ImageView("lite.png", view);
    badge->setGeometry(248, 352, 52, 45);
}

// Twenty people, as the friends lists show them; a row can be swiped away.
class PeoplePage : public TableScreen {
public:
    // Every third person is offline: indexes 2, 5, 8, 11, 14 and 17, which makes 6 of the 20. Both
    // looks of a row are thus in sight near the top of the list. The last name is long to test a
    // narrow row.
    PeoplePage()
    {
        setTitle("Друзья на сайте");
        const QStringList names = {"Маша Иванова",        "Пётр Смирнов",
                                   "Анна Кузнецова",      "Иван Попов",
                                   "Ольга Васильева",     "Сергей Петров",
                                   "Елена Соколова",      "Дмитрий Михайлов",
                                   "Наталья Новикова",    "Алексей Фёдоров",
                                   "Татьяна Морозова",    "Андрей Волков",
                                   "Юлия Алексеева",      "Николай Лебедев",
                                   "Ирина Семёнова",      "Михаил Егоров",
                                   "Светлана Павлова",    "Владимир Козлов",
                                   "Екатерина Степанова", "Константин Николаевич Длиннофамильный"};
        for (int i = 0; i < names.size(); ++i)
            m_people.push_back({names[i], i % 3 != 2});
    }

    // Read from the list each time, so the count follows a deletion without a second variable to
    // keep in step.
    int numberOfRows(TableView&) override { return int(m_people.size()); }

    // Reuses a cell when the table has one to spare and makes one otherwise. Fonts are the same
    // for all rows and are set once, at creation; whatever depends on the person must be set on
    // every call, because a reused cell still carries the values of its former row.
    TableViewCell* cellForRow(TableView& table, int row) override
    {
        TableViewCell* cell = table.dequeueReusableCell("MyCell");
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Subtitle, "MyCell");
            cell->textLabel()->setFont("Helvetica", 16);
            cell->detailTextLabel()->setFont("Helvetica", 14);
        }
        // A reference into the list, not a copy. It is used up before the method returns, and row
        // must be below numberOfRows().
        const auto& [name, online] = m_people[size_t(row)];
        cell->textLabel()->setText(name);
        cell->detailTextLabel()->setText(online ? "на сайте" : "не в сети");
        cell->imageView()->setPicture(online ? "onlineuser.png" : "sadsmiley.png");
        // None is set explicitly for people offline, or a reused cell would keep the arrow of an
        // online person.
        cell->setAccessory(online ? TableViewCell::Accessory::DisclosureIndicator
                                  : TableViewCell::Accessory::None);
        // A setting of the table rather than the cell; repeating it for each cell sets the same
        // value again.
        table.setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        return cell;
    }

    // A row opens nothing here, so its selection is cleared at once.
    void didSelectRow(TableView& table, int row) override { table.deselectRow(row); }
    bool canDeleteRow(TableView&, int) override { return true; }

    // The list shrinks before the table is told, so that if the table asks for its rows during the
    // removal, the answers already match. Deleting row 3 of 20 leaves 19, and the person of row 4
    // is then found at index 3.
    void commitDelete(TableView& table, int row) override
    {
        m_people.erase(m_people.begin() + row);
        table.deleteRows({row}, TableView::RowAnimation::Fade);
    }

protected:
    void viewDidLoad() override { tableView()->setRowHeight(40); }

private:
    // Name and whether the person is online, in row order: the index is the table's row number.
    std::vector<std::pair<QString, bool>> m_people;
};

// Uses its screen argument, unlike the other build functions, because the right-hand bar item
// belongs to the screen and not to the view. Bar items with an empty action are there for their
// looks alone.
void buildBars(Page& page, QWidget* view)
{
    page.setRightBarItem(BarButtonItem::withPicture("settings.png", BarButtonItem::Style::Plain, [] {}));

    heading(view, "Оповещения", 6);
    // Each touch makes a new alert. No pointer to it is kept after show(), so nothing in this
    // function ends its life.
    roundedButton(view, "Показать ошибку", {20, 28, 280, 40})->onTouchUpInside([] {
        auto* alert = new Alert("Ошибка", "Логин или пароль не заполнены!", {"Ok"});
        alert->setOffset(130);
        alert->show();
    });
    roundedButton(view, "Вопрос с двумя ответами", {20, 78, 280, 40})->onTouchUpInside([] {
        (new Alert("Проблема связи", "Сеть недоступна. Попробовать ещё раз?", {"Отмена", "Ещё раз"}))->show();
    });

    heading(view, "Панели с кнопками", 134);
    auto* texts = new Toolbar(view);
    texts->setGeometry(0, 156, 320, 44);
    // The single flexible space takes up the spare width, so the first button stays at the left
    // and the other two move to the right.
    texts->setItems({BarButtonItem::withTitle("Назад", BarButtonItem::Style::Bordered, [] {}),
                     BarButtonItem::flexibleSpace(),
                     BarButtonItem::withTitle("Ещё 5", BarButtonItem::Style::Plain, [] {}),
                     BarButtonItem::withTitle("Выйти", BarButtonItem::Style::Bordered, [] {})});

    auto* small = new Toolbar(view);
    small->setGeometry(0, 216, 320, 50);
    // One flexible space at each end shares the spare width equally and centres the buttons
    // between them.
    QList<BarButtonItem*> smallItems{BarButtonItem::flexibleSpace()};
    // The buttons are made without a parent, since they go into bar items. Their frames give a
    // size of 32 by 32; the origin of 0, 0 is no position on the page.
    for (const char* picture :
         {"funnyfoto.png", "search.png", "marks.png", "groups.png", "foto.png", "less.png"})
        smallItems << BarButtonItem::withCustomView(pictureButton(nullptr, picture, {0, 0, 32, 32}));
    smallItems << BarButtonItem::flexibleSpace();
    small->setItems(smallItems);

    // The home screen's first row: custom picture buttons between two flexible spaces.
    auto* home = new Toolbar(view);
    home->setGeometry(0, 366, 320, 50);
    home->setTintColor(Style::appGreen());
    QList<BarButtonItem*> homeItems{BarButtonItem::flexibleSpace()};
    for (const char* picture : {"msgs.png", "friends.png", "guests.png", "friendsonline.png", "more.png"})
        homeItems << BarButtonItem::withCustomView(pictureButton(nullptr, picture, {0, 0, 44, 44}));
    homeItems << BarButtonItem::flexibleSpace();
    home->setItems(homeItems);
}

// One row of the gallery's table. make is a factory and not a ready screen, so a page is built
// when its row is chosen and anew each time: people deleted on an earlier visit are back on the
// next.
struct Entry {
    QString title;
    QString detail;
    QString picture;
    std::function<std::shared_ptr<Screen>()> make;
};

// Wraps a build function in a Page and returns it as the base type that Entry::make answers.
std::shared_ptr<Screen> page(const QString& title, void (*build)(Page&, QWidget*))
{
    return std::make_shared<Page>(title, build);
}

// The list of the gallery's pages; a row opens its page.
class GalleryScreen : public TableScreen {
public:
    GalleryScreen()
    {
        setTitle("Галерея");
        // The order here is the order of the rows. A new page needs only an entry, as row count,
        // cells and navigation are all read from this list.
        m_entries = {
            {"Кнопки", "скруглённые, с картинкой, флажки, плитки", "mainmenumsgsscr.png",
             [] { return page("Кнопки", buildButtons); }},
            {"Текст", "надписи, поля ввода, текст с фоном", "letter.png",
             [] { return page("Текст", buildTexts); }},
            {"Переключатели", "переключатель, барабан, ожидание", "mainsettings.png",
             [] { return page("Переключатели", buildSwitches); }},
            {"Картинки", "листание, способы показа, оценки", "foto.png",
             [] { return page("Картинки", buildPictures); }},
            {"Таблица", "двадцать строк, удаление сдвигом", "friends2.png",
             [] { return std::make_shared<PeoplePage>(); }},
            {"Панели", "оповещения и панели кнопок", "more.png", [] { return page("Панели", buildBars); }},
        };
    }

    int numberOfRows(TableView&) override { return int(m_entries.size()); }

    // All of a cell's contents are set on each call, whether it is new or reused, so nothing of an
    // earlier row remains.
    TableViewCell* cellForRow(TableView& table, int row) override
    {
        TableViewCell* cell = table.dequeueReusableCell("GalleryCell");
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, "GalleryCell");
        const Entry& entry = m_entries[size_t(row)];
        cell->textLabel()->setText(entry.title);
        cell->detailTextLabel()->setText(entry.detail);
        cell->imageView()->setPicture(entry.picture);
        cell->setAccessory(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }

    // Does nothing when the screen is not on a navigation stack. Otherwise the shared pointer from
    // the factory goes straight to the stack, and no reference to the page is kept here.
    void didSelectRow(TableView&, int row) override
    {
        if (NavigationStack* stack = navigationStack())
            stack->push(m_entries[size_t(row)].make(), true);
    }

protected:
    void viewDidLoad() override { tableView()->setRowHeight(52); }

private:
    // Filled in the constructor and not changed afterwards, so a row number stays a valid index
    // for the life of the screen.
    std::vector<Entry> m_entries;
};

} // namespace

// The concrete type is hidden from the caller. shell::run() puts the pointer into a shared_ptr of
// Screen, so the object is deleted through that base class, which requires a virtual destructor
// there.
platform::Screen* makeGalleryScreen()
{
    return new GalleryScreen;
}
