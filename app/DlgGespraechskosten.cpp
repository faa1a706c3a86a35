#include "app/DlgGespraechskosten.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/WholeCall.h"
#include "framework/ui/ChoiceBox.h"
#include "framework/ui/CloseButton.h"
#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"

TDlgGespraechskosten::TDlgGespraechskosten(QWidget *owner, searchrules::TLinesOf linesOf, const std::vector<std::string> &zones,
                                           const std::string &zone, const std::vector<std::string> &days,
                                           const std::string &day, int startMinute)
    : QDialog(owner), FLinesOf(std::move(linesOf))
{
    setObjectName("DlgGespraechskosten");
    setWindowTitle(QString::fromUtf8("Gesprächskosten"));

    TEdBeginn = new QTimeEdit(QTime(startMinute / 60, startMinute % 60), this);
    TEdBeginn->setObjectName("TEdBeginn");
    TEdBeginn->setDisplayFormat("HH:mm");
    TEdBeginn->setWrapping(true);
    SEdDauer = new QSpinBox(this);
    SEdDauer->setObjectName("SEdDauer");
    SEdDauer->setRange(1, wholecall::kLongestCall);
    SEdDauer->setValue(1);
    SEdDauer->setSuffix(" Min.");
    CBTarifzone = NewChoiceBox(this, "CBTarifzone", zones, zone);
    CBTag = NewChoiceBox(this, "CBTag", days, day);

    auto *form = new QFormLayout;
    const std::pair<const char *, QWidget *> inputs[] = {
        {"&Beginn", TEdBeginn}, {"&Dauer", SEdDauer}, {"Tarif&zone", CBTarifzone}, {"&Tag", CBTag}};
    for (const auto &[caption, input] : inputs) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(input);
        input->setAccessibleName(QString(caption).remove('&'));
        form->addRow(label, input);
    }

    Kosten = new QStandardItemModel(0, 4, this);
    Kosten->setHorizontalHeaderLabels({"Firma", "Netzvorwahl", "Gesamt", "Zeitfenster"});
    TVKosten = new QTableView(this);
    TVKosten->setObjectName("TVKosten");
    TVKosten->setAccessibleName(QString::fromUtf8("Gesprächskosten je Gesellschaft"));
    TVKosten->setModel(Kosten);
    TVKosten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVKosten->setSelectionBehavior(QAbstractItemView::SelectRows);
    TVKosten->verticalHeader()->hide();
    TVKosten->horizontalHeader()->setStretchLastSection(true);
    TVKosten->setColumnWidth(0, 220);

    QDialogButtonBox *buttons = NewCloseButtonBox(*this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(TVKosten, 1);
    layout->addWidget(buttons);
    resize(720, 420);

    auto recalculate = [this] { Guarded([this] { Recalculate(); }); };
    connect(TEdBeginn, &QTimeEdit::timeChanged, this, recalculate);
    connect(SEdDauer, &QSpinBox::valueChanged, this, recalculate);
    connect(CBTarifzone, &QComboBox::currentTextChanged, this, recalculate);
    connect(CBTag, &QComboBox::currentTextChanged, this, recalculate);
    Recalculate();
}

void TDlgGespraechskosten::Recalculate()
{
    const std::string zone = fromQString(CBTarifzone->currentText());
    const std::string day = fromQString(CBTag->currentText());
    if (!FLinesRead || zone != FLinesZone || day != FLinesDay) {
        FLinesRead = false;
        FLines = FLinesOf(zone, day);
        FLinesZone = zone;
        FLinesDay = day;
        FLinesRead = true;
    }
    const QTime start = TEdBeginn->time();
    const std::vector<wholecall::TOffer> offers =
        wholecall::PriceCall(FLines, start.hour() * 60 + start.minute(), SEdDauer->value());
    Kosten->removeRows(0, Kosten->rowCount());
    for (const wholecall::TOffer &offer : offers) {
        QList<QStandardItem *> row;
        for (const std::string &text : wholecall::Columns(offer))
            row.append(new QStandardItem(toQString(text)));
        row[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Kosten->appendRow(row);
    }
}

std::vector<std::vector<std::string>> TDlgGespraechskosten::Rows() const
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < Kosten->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < Kosten->columnCount(); ++c)
            row.push_back(fromQString(Kosten->item(r, c)->text()));
        rows.push_back(std::move(row));
    }
    return rows;
}
