// startup_probe_plain: the program's main window as a Qt developer writes it
// without our framework, the start-up figure's peer.  The same menu with its
// shortcuts, the same panels and controls at the same places, with the same
// fonts (by name and size), texts, hints and accessible names, and the same
// two grids: the tariff grid showing the current company's lines, the search
// result grid its titles only, as the program starts.  The first company in
// the order of its name and its lines are read from the same sample tables
// with the sqlite3 C API, as the engine benchmarks' raw side reads them, into
// line edits and Qt's standard item models.  Qt's own texts in German, as the
// program has them.  It ends as soon as the window is shown, as the program's
// probe does; run it in a run folder (Data/Telefon.mti, Data/tarife.mti and
// vexal.ini).
//
// What it leaves out is what the window does later, not at its start: the
// commands behind the menu and the buttons, editing, the search.
#include "bench/ExitWhenShown.h"

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace {

// ---- The data: raw SQLite ---------------------------------------------------------------------

// A table file opened as the engine opens a file it may write.
class Database {
public:
    explicit Database(const char *path)
    {
        if (sqlite3_open_v2(path, &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "startup_probe_plain: %s: %s\n", path, sqlite3_errmsg(db_));
            std::exit(1);
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    sqlite3 *get() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

class Query {
public:
    Query(const Database &db, const char *sql)
    {
        if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "startup_probe_plain: %s: %s\n", sql, sqlite3_errmsg(db.get()));
            std::exit(1);
        }
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    sqlite3_stmt *get() const { return stmt_; }
    bool next() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column)),
                                 sqlite3_column_bytes(stmt_, column));
    }
    double number(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// A time of day stored as a fraction of a day, as the grid shows it; the end
// of the day is 24:00.
QString timeText(double day)
{
    const long minutes = std::lround(day * 1440);
    return QString::asprintf("%02ld:%02ld", minutes / 60, minutes % 60);
}

// A price as the grid shows it: two to four decimals and the currency.
QString priceText(double price)
{
    QString text = QLocale().toString(price, 'f', 4);
    for (int i = 0; i < 2 && text.endsWith(QLatin1Char('0')); ++i)
        text.chop(1);
    return text + QStringLiteral(" DM");
}

// ---- The controls ------------------------------------------------------------------------------

// The design gives font sizes for 120 dots per inch; a smaller screen shows
// them smaller, rounded, halves to even, as the program does.
QFont designFont(const char *family, int points, int dpi)
{
    if (dpi < 120)
        points = static_cast<int>(std::nearbyint(points * dpi / 120.0));
    return QFont(QString::fromLatin1(family), points);
}

QFrame *panel(QWidget *parent, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setGeometry(geometry);
    return frame;
}

// A label at its place, and the control it names: its buddy, read under
// the label's text.
QLabel *label(QWidget *parent, const char *text, int left, int top, QWidget *control = nullptr)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->move(left, top);
    l->adjustSize();
    if (control) {
        l->setBuddy(control);
        control->setAccessibleName(l->text());
    }
    return l;
}

template <class W> W *placed(W *widget, const QRect &geometry)
{
    widget->setGeometry(geometry);
    return widget;
}

QLineEdit *shown(QWidget *parent, const QRect &geometry, const QString &text, int maxLength)
{
    auto *edit = placed(new QLineEdit(parent), geometry);
    edit->setMaxLength(maxLength);
    edit->setText(text);
    edit->setReadOnly(true); // until the company is edited
    return edit;
}

// The navigator's nine images on a 16 x 16 grid, each a few shapes.
QIcon navigatorIcon(int button)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const auto left = [&](qreal x) { p.drawPolygon(QPolygonF({{x + 6, 3}, {x + 6, 13}, {x, 8}})); };
    const auto right = [&](qreal x) { p.drawPolygon(QPolygonF({{x, 3}, {x, 13}, {x + 6, 8}})); };
    switch (button) {
    case 0: p.drawRect(QRectF(3, 3, 2, 10)); left(6); break;
    case 1: left(5); break;
    case 2: right(5); break;
    case 3: right(4); p.drawRect(QRectF(11, 3, 2, 10)); break;
    case 4: p.drawRect(QRectF(7, 3, 2, 10)); p.drawRect(QRectF(3, 7, 10, 2)); break;
    case 5: p.drawRect(QRectF(3, 7, 10, 2)); break;
    case 6: p.drawPolygon(QPolygonF({{3, 11}, {13, 11}, {8, 5}})); break;
    default:
        p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (button == 7) {
            p.drawPolyline(QPolygonF({{3, 8}, {6.5, 12}, {13, 4}}));
        } else {
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
        }
    }
    p.end();
    return QIcon(pixmap);
}

QToolButton *speedButton(QWidget *parent, const QRect &geometry, const char *glyph, const char *hint)
{
    auto *b = placed(new QToolButton(parent), geometry);
    QIcon icon(QPixmap(QStringLiteral(":/") + QLatin1String(glyph), "BMP"));
    icon.addPixmap(QPixmap(QStringLiteral(":/") + QLatin1String(glyph) + QStringLiteral("Disabled"), "BMP"),
                   QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(QString::fromUtf8(hint));
    return b;
}

QComboBox *historyBox(QWidget *parent, const QRect &geometry, const QSettings &settings, const QString &section,
                      const char *hint)
{
    auto *box = placed(new QComboBox(parent), geometry);
    for (int i = 0; settings.contains(section + QLatin1Char('/') + QString::number(i)); ++i)
        box->addItem(settings.value(section + QLatin1Char('/') + QString::number(i)).toString());
    box->setCurrentIndex(-1);
    box->setToolTip(QString::fromUtf8(hint));
    return box;
}

struct Column {
    const char *title;
    int width;      // in pixels; 0: as wide as its characters
    int characters; // digits of the grid's font that fit when width is 0
};

QTableView *grid(QWidget *parent, const QRect &geometry, std::initializer_list<Column> columns,
                 QStandardItemModel *model)
{
    auto *view = placed(new QTableView(parent), geometry);
    QStringList titles;
    for (const Column &c : columns)
        titles << QString::fromUtf8(c.title);
    model->setColumnCount(static_cast<int>(titles.size()));
    model->setHorizontalHeaderLabels(titles);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setSectionsMovable(true);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    view->horizontalHeader()->setHighlightSections(false);
    const int digit = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int i = 0;
    for (const Column &c : columns) {
        const int title = view->horizontalHeader()->fontMetrics().horizontalAdvance(titles[i]) + 8;
        view->setColumnWidth(i, c.width ? c.width : std::max(c.characters * digit + 4, title));
        ++i;
    }
    return view;
}

// ---- The window ---------------------------------------------------------------------------------

class PlainWindow : public QMainWindow {
public:
    PlainWindow();

private:
    void buildMenu();
    void buildSpeedbar(QFrame *bar);
    void buildCompanyPanel(QFrame *company);
    void buildResultPanel(QFrame *result);
    void buildTariffPanel(QFrame *tariffs);

    const Database companies_{"Data/Telefon.mti"};
    const Database tariffs_{"Data/tarife.mti"};
    // The current company's tariff lines.
    QStandardItemModel *tariffLines_ = new QStandardItemModel(this);
    QLineEdit *time_ = nullptr;
    QWidget *tabOrder_[11] = {};
};

PlainWindow::PlainWindow()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/quorvel-%1.png").arg(size));
    setWindowIcon(icon);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto *client = new QWidget(this);
    client->setFixedSize(633, 431);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    const int dpi = static_cast<int>(std::lround(screen()->logicalDotsPerInch()));
    QFrame *bar = panel(client, {0, 0, 633, 32});
    QFrame *company = panel(client, {0, 32, 348, 240});
    QFrame *result = panel(client, {348, 32, 285, 240});
    QFrame *tariffs = panel(client, {0, 272, 633, 159});
    for (QFrame *p : {bar, company, result})
        p->setFont(designFont("Arial", 9, dpi));
    tariffs->setFont(designFont("MS Sans Serif", 8, dpi));

    buildMenu();
    buildSpeedbar(bar);
    buildCompanyPanel(company);
    buildResultPanel(result);
    buildTariffPanel(tariffs);
    for (size_t i = 1; i < std::size(tabOrder_); ++i)
        setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
    time_->setFocus();
    // Centred on the desktop.
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
}

void PlainWindow::buildMenu()
{
    auto item = [](QMenu *menu, const char *text, QKeySequence shortcut = {}) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setShortcut(shortcut);
        return action;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Datei"));
    for (const char *text : {"Erster", "Vorheriger", "Nächster", "Letzter"})
        item(file, text);
    file->addSeparator();
    item(file, "Einfügen", Qt::Key_F2);
    item(file, "Löschen", Qt::Key_F3);
    item(file, "Bearbeiten", Qt::Key_F4);
    item(file, "Speichern", Qt::CTRL | Qt::Key_S)->setEnabled(false);
    item(file, "Abbrechen", Qt::CTRL | Qt::Key_A)->setEnabled(false);
    file->addSeparator();
    item(file, "Tarife", Qt::CTRL | Qt::Key_T);
    item(file, "Suchen");
    file->addSeparator();
    connect(item(file, "&Ende"), &QAction::triggered, this, &QWidget::close);

    QMenu *extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
    item(extras, "Gesprächskosten…");
    item(extras, "Tagesverlauf…");
    extras->addSeparator();
    item(extras, "Tarife prüfen…");
    item(extras, "Abrechnung und Vorwahlen…");

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    item(help, "Liesdas.txt");
    help->addSeparator();
    item(help, "&Info");
}

void PlainWindow::buildSpeedbar(QFrame *bar)
{
    // The navigator: first, prior, next, last, insert, delete, edit, post,
    // cancel; at the first company nothing is being edited.
    static const char *const hints[] = {"Erster Datensatz",   "Vorheriger Datensatz", "Nächster Datensatz",
                                        "Letzter Datensatz",  "Datensatz einfügen",   "Datensatz löschen",
                                        "Datensatz bearbeiten", "Übernehmen",         "Bearbeiten abbrechen"};
    auto *navigator = placed(new QWidget(bar), {5, 5, 216, 22});
    auto *row = new QHBoxLayout(navigator);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < static_cast<int>(std::size(hints)); ++i) {
        auto *b = new QToolButton(navigator);
        b->setIcon(navigatorIcon(i));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QString::fromUtf8(hints[i]));
        b->setAccessibleName(b->toolTip());
        b->setEnabled(i != 0 && i != 1 && i != 7 && i != 8);
        row->addWidget(b);
    }
    speedButton(bar, {225, 5, 22, 22}, "SBTarife",
                "Sucht zu den nebenstehenden \nAngaben die passendenTarife \naus und zeigt diese nach Tarif \n"
                "sortiert an");
    speedButton(bar, {247, 5, 23, 22}, "SBSuchen", "Suche nach Telefongesellschaft");

    time_ = placed(new QLineEdit(bar), {305, 4, 42, 25});
    time_->setInputMask(QStringLiteral("90:00;_"));
    time_->setMaxLength(5);
    time_->setToolTip(QString::fromUtf8("Zeit nach der Tarife herausgesucht werden.\nWenn keine Angaben gemacht "
                                        "werden\nwird automatisch die aktuelle Zeit eingetragen"));
    label(bar, "Zeit", 278, 7, time_);

    const QSettings settings(QStringLiteral("vexal.ini"), QSettings::IniFormat);
    QComboBox *zones =
        historyBox(bar, {421, 4, 89, 25}, settings, QStringLiteral("Tarifzone"), "Auswahl der Tarifzone");
    label(bar, "Tarifzone", 353, 7, zones);
    QComboBox *days = historyBox(bar, {548, 4, 77, 25}, settings, QStringLiteral("Tag"),
                                 "Auswahl des Tages \nWT = Wochentags\nWE = Wochenende");
    label(bar, "Tag", 516, 9, days);
    tabOrder_[0] = time_;
    tabOrder_[1] = zones;
    tabOrder_[2] = days;
}

void PlainWindow::buildCompanyPanel(QFrame *company)
{
    // The first company in the order of its name, as the program opens the
    // company table.
    Query first(companies_, "SELECT \"Firma\", \"Strasse\", \"PLZ\", \"Stadt\", \"Netzvorwahl\", \"Text\", \"ID\" "
                            "FROM mt_records ORDER BY \"Firma\", rid LIMIT 1");
    const bool found = first.next();
    const auto field = [&](int column) { return found ? first.text(column) : QString(); };

    label(company, "Telefongesellschaften", 12, 4);
    QLineEdit *name = shown(company, {57, 26, 279, 25}, field(0), 80);
    label(company, "Firma", 12, 31, name);
    QLineEdit *street = shown(company, {68, 55, 268, 25}, field(1), 40);
    label(company, "Strasse", 12, 60, street);
    QLineEdit *postcode = shown(company, {82, 84, 30, 25}, field(2), 5);
    label(company, "PLZ/Stadt", 12, 89, postcode);
    QLineEdit *city = shown(company, {116, 84, 220, 25}, field(3), 32);
    city->setAccessibleName(QStringLiteral("Stadt"));
    QLineEdit *prefix = shown(company, {101, 114, 91, 25}, field(4), 6);
    prefix->setFont(QFont(QStringLiteral("Arial"), 9));
    QPalette red = prefix->palette();
    red.setColor(QPalette::Text, Qt::red);
    prefix->setPalette(red);
    label(company, "Netzvorwahl", 12, 119, prefix);
    auto *notes = placed(new QPlainTextEdit(company), {12, 164, 329, 49});
    notes->setPlainText(field(5));
    notes->setReadOnly(true);
    notes->setTabChangesFocus(true);
    label(company, "Text", 12, 142, notes);
    QWidget *const inputs[] = {name, street, postcode, city, prefix, notes};
    std::copy(std::begin(inputs), std::end(inputs), tabOrder_ + 3);

    // Its lines for the tariff grid.
    if (found) {
        Query lines(tariffs_, "SELECT \"ZeitAnfang\", \"ZeitEnde\", \"Tarifzone\", \"Tarif\", \"Tag\" "
                              "FROM mt_records WHERE \"ID\" = ? ORDER BY rid");
        sqlite3_bind_int(lines.get(), 1, sqlite3_column_int(first.get(), 6));
        while (lines.next()) {
            auto *price = new QStandardItem(priceText(lines.number(3)));
            price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tariffLines_->appendRow({new QStandardItem(timeText(lines.number(0))),
                                     new QStandardItem(timeText(lines.number(1))), new QStandardItem(lines.text(2)),
                                     price, new QStandardItem(lines.text(4))});
        }
    }
}

void PlainWindow::buildResultPanel(QFrame *result)
{
    // Empty until a search: its titles only.
    QTableView *view = grid(result, {10, 28, 263, 185}, {{"Tarif", 0, 10}, {"NVW", 60, 0}, {"Ges.", 96, 0}},
                            new QStandardItemModel(this));
    label(result, "Suchergebnis nach Tarif sortiert:", 9, 4, view);
    view->addAction(new QAction(QString::fromUtf8("Als CSV speichern…"), view));
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    tabOrder_[9] = view;
}

void PlainWindow::buildTariffPanel(QFrame *tariffs)
{
    QTableView *view = grid(tariffs, {12, 28, 609, 117},
                            {{"Von", 95, 0}, {"Bis", 114, 0}, {"Tarifzone", 0, 12}, {"Tarif", 78, 0}, {"Tag", 79, 0}},
                            tariffLines_);
    view->setCurrentIndex(tariffLines_->index(0, 0));
    label(tariffs, "Tarife", 12, 9, view);
    tabOrder_[10] = view;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    PlainWindow window;
    window.show();
    bench::ExitWhenShown exitWhenShown(window);
    return app.exec();
}
