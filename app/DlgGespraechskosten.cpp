/*
 * Prices one call at every company of an offer list. The inputs for number, date, start, duration
 * and tariff zone lead to Recalculate, which builds a callprice::TCall, asks FOfferList for one
 * row of texts per company and fills the Kosten model with them. Typing a number looks up its zone
 * first, which may select or add a tariff zone and show the panel for the own area code; that code
 * is written to FAreaCodeFile and given to FOfferList. FRows keeps the rows shown, so CopyText can
 * turn the selected rows, or all of them, into text for the clipboard.
 */
#include "app/DlgGespraechskosten.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "framework/ui/ChoiceBox.h"
#include "framework/ui/CloseButton.h"
#include "framework/ui/GridText.h"
#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"
#include "tariff/CallData.h"

namespace {

// Day 0 of the date-time values.
const QDate kDayZero(1899, 12, 30);

// A label for input, its caption the input's accessible name.
QLabel *labelFor(QWidget *parent, const char *caption, QWidget *input)
{
    // The caption's ampersand marks the mnemonic for the buddy; without it the caption becomes the
    // input's accessible name.
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setBuddy(input);
    input->setAccessibleName(QString::fromUtf8(caption).remove('&'));
    return label;
}

// The stretch at the end keeps the widgets at the left, at their own width.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
}

} // namespace

TDlgGespraechskosten::TDlgGespraechskosten(QWidget *owner, offerlist::TOfferList offerList,
                                           const std::vector<std::string> &zones, const std::string &zone,
                                           TDateTime today, int startMinute, std::string areaCodeFile)
    : QDialog(owner), FOfferList(std::move(offerList)), FAreaCodeFile(std::move(areaCodeFile))
{
    setObjectName("DlgGespraechskosten");
    setWindowTitle(QString::fromUtf8("Gesprächskosten"));

    // Made in reading order, which is also the order of the Tab key.
    EdRufnummer = new QLineEdit(this);
    EdRufnummer->setObjectName("EdRufnummer");
    LbZoneHinweis = new QLabel(this);
    LbZoneHinweis->setObjectName("LbZoneHinweis");
    PnlOrtsnetz = new QWidget(this);
    PnlOrtsnetz->setObjectName("PnlOrtsnetz");
    EdOrtsnetz = new QLineEdit(PnlOrtsnetz);
    EdOrtsnetz->setObjectName("EdOrtsnetz");
    EdOrtsnetz->setMaxLength(16);
    EdOrtsnetz->setToolTip(QString::fromUtf8("Die eigene Vorwahl, zum Beispiel 06251: eine Rufnummer ohne 0 am "
                                             "Anfang wird als Ortsgespräch in diesem Ortsnetz gewählt."));
    BtOrtsnetz = new QPushButton(QString::fromUtf8("Übernehmen"), PnlOrtsnetz);
    BtOrtsnetz->setObjectName("BtOrtsnetz");
    BtOrtsnetz->setAccessibleName(QString::fromUtf8("Eigene Ortsvorwahl übernehmen"));
    {
        auto *areaCode = new QHBoxLayout(PnlOrtsnetz);
        areaCode->setContentsMargins(0, 0, 0, 0);
        areaCode->addWidget(labelFor(PnlOrtsnetz, "Eigene &Ortsvorwahl", EdOrtsnetz));
        areaCode->addWidget(EdOrtsnetz);
        areaCode->addWidget(BtOrtsnetz);
        areaCode->addStretch(1);
    }
    // Hidden until numberChanged finds a number that needs the own area code, and only if there is
    // a file to store it in.
    PnlOrtsnetz->hide();
    // The whole part of today counts days from kDayZero: a value of 1.5 shows the day after
    // kDayZero, and the time of day is dropped.
    DEdDatum = new QDateEdit(kDayZero.addDays(static_cast<qint64>(today)), this);
    DEdDatum->setObjectName("DEdDatum");
    DEdDatum->setDisplayFormat("dd.MM.yyyy");
    DEdDatum->setCalendarPopup(true);
    // Dates before 1900 count their time of day backwards: not offered.
    DEdDatum->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    LbTagesart = new QLabel(this);
    LbTagesart->setObjectName("LbTagesart");
    // startMinute counts minutes from midnight: 615 becomes 10:15.
    TEdBeginn = new QTimeEdit(QTime(startMinute / 60, startMinute % 60), this);
    TEdBeginn->setObjectName("TEdBeginn");
    TEdBeginn->setDisplayFormat("HH:mm");
    // With wrapping, stepping past 23:59 goes on at 00:00 instead of stopping.
    TEdBeginn->setWrapping(true);
    LbBeginnHinweis = new QLabel(this);
    LbBeginnHinweis->setObjectName("LbBeginnHinweis");
    // From 0:01 to 600:00: the seconds' bounds follow the minutes.
    SEdMinuten = new QSpinBox(this);
    SEdMinuten->setObjectName("SEdMinuten");
    SEdMinuten->setRange(0, callprice::kLongestCall / 60);
    // Starts at one minute with the seconds at 0, a call the limits below allow.
    SEdMinuten->setValue(1);
    SEdMinuten->setSuffix(" Min.");
    SEdSekunden = new QSpinBox(this);
    SEdSekunden->setObjectName("SEdSekunden");
    SEdSekunden->setRange(0, 59);
    SEdSekunden->setSuffix(" Sek.");
    // Lists the given zones and selects zone.
    CBTarifzone = NewChoiceBox(this, "CBTarifzone", zones, zone);

    auto *form = new QFormLayout;
    // Inputs as wide as what they hold, not as the dialog.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    EdRufnummer->setMinimumWidth(220);
    form->addRow(labelFor(this, "&Rufnummer", EdRufnummer), EdRufnummer);
    form->addRow(static_cast<QWidget *>(nullptr), LbZoneHinweis);
    form->addRow(static_cast<QWidget *>(nullptr), PnlOrtsnetz);
    form->addRow(labelFor(this, "D&atum", DEdDatum), row({DEdDatum, LbTagesart}));
    form->addRow(labelFor(this, "&Beginn", TEdBeginn), row({TEdBeginn, LbBeginnHinweis}));
    form->addRow(labelFor(this, "&Dauer", SEdMinuten), row({SEdMinuten, SEdSekunden}));
    SEdMinuten->setAccessibleName("Dauer, Minuten");
    SEdSekunden->setAccessibleName("Dauer, Sekunden");
    form->addRow(labelFor(this, "Tarif&zone", CBTarifzone), CBTarifzone);
    CkAlle = new QCheckBox(QString::fromUtf8("A&lle Gesellschaften zeigen"), this);
    CkAlle->setObjectName("CkAlle");
    CkAlle->setAccessibleName(QString::fromUtf8("Alle Gesellschaften zeigen"));
    CkAlle->setToolTip(QString::fromUtf8("Auch gesperrte Gesellschaften und solche, bei denen die nötige "
                                         "Anmeldung fehlt"));
    CkAlle->setChecked(FOfferList.ShowAll());
    form->addRow(static_cast<QWidget *>(nullptr), CkAlle);

    // One column for each title of offerlist::Titles; every row of FRows fills these columns in
    // the same order.
    Kosten = new QStandardItemModel(0, static_cast<int>(offerlist::Titles().size()), this);
    QStringList titles;
    for (const std::string &title : offerlist::Titles())
        titles.append(toQString(title));
    Kosten->setHorizontalHeaderLabels(titles);
    TVKosten = new QTableView(this);
    TVKosten->setObjectName("TVKosten");
    QLabel *listLabel = labelFor(this, "Ge&sprächskosten je Gesellschaft", TVKosten);
    TVKosten->setModel(Kosten);
    TVKosten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVKosten->setSelectionBehavior(QAbstractItemView::SelectRows);
    TVKosten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TVKosten->setTabKeyNavigation(false);
    TVKosten->verticalHeader()->hide();
    TVKosten->horizontalHeader()->setStretchLastSection(true);
    TVKosten->setWordWrap(false);
    TVKosten->setColumnWidth(0, 220);
    TVKosten->setColumnWidth(2, 140);
    TVKosten->setColumnWidth(3, 190);
    auto *copy = new QAction(QString::fromUtf8("Kopieren"), TVKosten);
    copy->setShortcut(QKeySequence::Copy);
    // With WidgetShortcut the copy key works only while the table has the focus; the action also
    // appears in the table's context menu.
    copy->setShortcutContext(Qt::WidgetShortcut);
    TVKosten->addAction(copy);
    TVKosten->setContextMenuPolicy(Qt::ActionsContextMenu);

    QDialogButtonBox *buttons = NewCloseButtonBox(*this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(listLabel);
    layout->addWidget(TVKosten, 1);
    layout->addWidget(buttons);
    resize(900, 460);

    // The tab order is set here in full; EdOrtsnetz and BtOrtsnetz are skipped by the focus chain
    // while their panel is hidden.
    QWidget *order[] = {EdRufnummer, EdOrtsnetz, BtOrtsnetz, DEdDatum, TEdBeginn, SEdMinuten, SEdSekunden, CBTarifzone, CkAlle, TVKosten};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    EdRufnummer->setFocus();

    auto recalculate = [this] { Guarded([this] { Recalculate(); }); };
    connect(EdRufnummer, &QLineEdit::textChanged, this, [this] { Guarded([this] { numberChanged(); }); });
    connect(DEdDatum, &QDateEdit::dateChanged, this, recalculate);
    connect(TEdBeginn, &QTimeEdit::timeChanged, this, recalculate);
    // At 0 minutes the seconds cannot go below 1, so 0:00 becomes 0:01; at the largest number of
    // minutes the seconds can only be 0, so 30 seconds become 0.
    connect(SEdMinuten, &QSpinBox::valueChanged, this, [this](int minutes) {
        // Bounds that move the seconds recalculate through them first.
        SEdSekunden->setRange(minutes == 0 ? 1 : 0, minutes == SEdMinuten->maximum() ? 0 : 59);
        Guarded([this] { Recalculate(); });
    });
    connect(SEdSekunden, &QSpinBox::valueChanged, this, recalculate);
    connect(CBTarifzone, &QComboBox::currentTextChanged, this, recalculate);
    connect(CkAlle, &QCheckBox::toggled, this, [this](bool all) {
        // The choice is set before recalculating, so that Rows already sees it.
        FOfferList.SetShowAll(all);
        Guarded([this] { Recalculate(); });
    });
    connect(BtOrtsnetz, &QPushButton::clicked, this, [this] { Guarded([this] { takeAreaCode(); }); });
    connect(copy, &QAction::triggered, this,
            [this] { Guarded([this] { QApplication::clipboard()->setText(toQString(CopyText())); }); });
    // The first list, for the values the inputs start with.
    Recalculate();
}

TDateTime TDlgGespraechskosten::startDate() const
{
    // Whole days from kDayZero to the chosen date, the same count the constructor added, with no
    // time of day.
    return static_cast<TDateTime>(kDayZero.daysTo(DEdDatum->date()));
}

void TDlgGespraechskosten::numberChanged()
{
    const offerlist::TNumberZone found = FOfferList.ZoneOf(fromQString(EdRufnummer->text()));
    LbZoneHinweis->setText(toQString(found.Note));
    // The area code is asked for only if it can be stored, that is when an area code file was
    // given.
    const bool ask = found.NeedsAreaCode && !FAreaCodeFile.empty();
    PnlOrtsnetz->setVisible(ask);
    // Enter takes the area code while it is asked for.
    BtOrtsnetz->setDefault(ask);
    if (found.Tarifzone) {
        // One calculation for the number, not a second one for the zone.
        const QSignalBlocker quiet(CBTarifzone);
        const QString zone = toQString(*found.Tarifzone);
        // An exact, case-sensitive match; a zone the list does not contain is added at the end and
        // selected.
        int index = CBTarifzone->findText(zone, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index < 0) {
            CBTarifzone->addItem(zone);
            index = CBTarifzone->count() - 1;
        }
        CBTarifzone->setCurrentIndex(index);
    }
    Recalculate();
}

void TDlgGespraechskosten::takeAreaCode()
{
    const std::string code = fromQString(EdOrtsnetz->text());
    const std::string fault = calldata::OwnAreaCodeFault(code);
    // An entry that is empty or all spaces only puts the focus back, without a message; a fault
    // text is shown in a box, and nothing is written in either case.
    if (!fault.empty() || code.find_first_not_of(' ') == std::string::npos) {
        if (!fault.empty())
            Application.MessageBox(fault, "Ortsnetz", MB_OK | MB_ICONERROR);
        EdOrtsnetz->setFocus(Qt::OtherFocusReason);
        return;
    }
    calldata::WriteOwnAreaCode(FAreaCodeFile, code);
    // As stored, and as the next call dialog reads it.
    FOfferList.SetOwnAreaCode(calldata::ReadOwnAreaCode(FAreaCodeFile));
    EdRufnummer->setFocus(Qt::OtherFocusReason);
    // The number is looked up again with the new area code, which also hides the panel if the
    // number no longer needs it.
    numberChanged();
}

void TDlgGespraechskosten::Recalculate()
{
    const TDateTime date = startDate();
    LbTagesart->setText(toQString(offerlist::DayKindText(date)));
    callprice::TCall call;
    const QTime start = TEdBeginn->time();
    // The start is the date plus the time of day given in minutes: 10:15 on day 45000 is minute
    // 615 of that day.
    call.Start = date + searchrules::TimeOfMinute(start.hour() * 60 + start.minute());
    // Minutes and seconds make one count: 2 minutes 30 seconds gives 150.
    call.Seconds = SEdMinuten->value() * 60 + SEdSekunden->value();
    call.Tarifzone = fromQString(CBTarifzone->currentText());
    call.Zeitzone = FOfferList.TimeZone();
    // Whatever the pricing refuses leaves an empty list, not an old one.
    FRows.clear();
    // The model and FRows are emptied together, so their rows stay the same and CopyText finds
    // each model row in FRows.
    Kosten->removeRows(0, Kosten->rowCount());
    // A start the person can change is said beside it, not in a box that
    // every step of the time through the skipped hour would raise.
    const std::string fault = callprice::CallFault(call);
    LbBeginnHinweis->setText(toQString(fault));
    if (!fault.empty())
        return;
    FRows = FOfferList.Rows(call, fromQString(EdRufnummer->text()));
    for (const std::vector<std::string> &texts : FRows) {
        QList<QStandardItem *> items;
        for (const std::string &text : texts)
            items.append(new QStandardItem(toQString(text)));
        items[4]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Kosten->appendRow(items);
    }
}

std::string TDlgGespraechskosten::CopyText() const
{
    std::vector<TGridTextColumn> columns;
    for (const std::string &title : offerlist::Titles())
        columns.push_back({title, {}});
    TGridRows rows;
    // Sorted so that the rows are copied in table order, not in the order in which they were
    // selected; with nothing selected every row is copied.
    QModelIndexList selected = TVKosten->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex &index : selected)
        rows.push_back(FRows.at(static_cast<size_t>(index.row())));
    return GridTabText(columns, selected.isEmpty() ? FRows : rows);
}
