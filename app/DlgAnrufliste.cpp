/*
 * Shows the stored calls priced at each company for a chosen period, and imports, removes and
 * exports calls. The constructor builds and lays out the widgets and routes each signal through
 * Guarded; showEvent queues the first pricing. Import reads a file through a TCallLogReader into
 * the call file, then Recompute passes the period's calls to a TReportBuilder, and showReport
 * fills the tables, labels and chart from its result. FBusy, held by TBusy during an import or a
 * pricing, makes the import and removal handlers return at once, makes Recompute only set FStale,
 * and makes reject cancel FProgress instead of closing the window.
 */
#include "app/DlgAnrufliste.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <fstream>
#include <memory>

#include "app/TextTableView.h"
#include "framework/Application.h"
#include "framework/Format.h"
#include "framework/ui/CloseButton.h"
#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"
#include "platform/ReplaceFile.h"
#include "text/Cp1252.h"

namespace {

// FBusy for the length of one piece of work, however it ends.
class TBusy {
public:
    explicit TBusy(bool &busy) : FBusy(busy) { FBusy = true; }
    ~TBusy() { FBusy = false; }
    // Not copyable: a copy would clear the flag again when it is destroyed, ending the busy state
    // while the work still runs.
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    // Refers to the dialog's own flag, so a TBusy must not outlive the dialog.
    bool &FBusy;
};

// Thrown out of the pricing when the person presses "Abbrechen".
struct TStopped {};

// Only the day goes into the value: the year, month and day of the QDate go through EncodeDate.
TDateTime dateOf(const QDate &date) { return EncodeDate(date.year(), date.month(), date.day()); }

// DecodeDate yields only year, month and day, so a call starting at 14:30 maps to its calendar
// date and the time is dropped.
QDate qDateOf(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QDate(year, month, day);
}

QString dateText(TDateTime value) { return toQString(FormatDateTime("ddddd", value)); }

// "1 Anruf", "3 Anrufe".
QString calls(int n) { return QString::number(n) + (n == 1 ? " Anruf" : " Anrufe"); }

// Returns the button that was pressed, as MessageBox reports it; the removal handlers compare it
// with IDYES.
int ask(const QString &text, const QString &caption, int flags)
{
    return Application.MessageBox(fromQString(text), fromQString(caption), flags);
}

// The default for OpenFileName, a plain function so that it fits TAskOpenFileName.
QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// Starts on today's date; periodKindChanged later switches DEVon's display format for a month or a
// year.
QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("dd.MM.yyyy");
    return edit;
}

// The buddy's accessible name is the label text without its mnemonic and colon, so "&Von:" becomes
// "Von".
QLabel *label(const QString &text, QWidget *buddy, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove('&').remove(':'));
    return l;
}

} // namespace

TDlgAnrufliste::TDlgAnrufliste(QWidget *owner, TSources sources)
    : QDialog(owner), OpenFileName(openFileName), FSources(std::move(sources))
{
    setObjectName("DlgAnrufliste");
    setWindowTitle("Anrufliste");

    BtnImportieren = new QPushButton(QString::fromUtf8("&Importieren…"), this);
    BtnImportieren->setObjectName("BtnImportieren");
    BtnImportieren->setAccessibleName(QString::fromUtf8("Importieren…"));
    LblErgebnis = new QLabel(QString::fromUtf8("Eine Anrufliste des Routers, der Telefonanlage oder eine eigene "
                                               "Liste lässt sich importieren."),
                             this);
    LblErgebnis->setObjectName("LblErgebnis");
    LblErgebnis->setWordWrap(true);

    CBZeitraum = new QComboBox(this);
    CBZeitraum->setObjectName("CBZeitraum");
    // The order of these items must match TPeriodKind, because Period and periodKindChanged
    // compare currentIndex with pkAlles to pkVonBis.
    CBZeitraum->addItems({"Alles", "Monat", "Jahr", QString::fromUtf8("Von – bis")});
    LblZeitraum = label("&Zeitraum:", CBZeitraum, this, "LblZeitraum");
    DEVon = dateEdit(this, "DEVon");
    LblVon = label("&Von:", DEVon, this, "LblVon");
    DEBis = dateEdit(this, "DEBis");
    LblBis = label("&Bis:", DEBis, this, "LblBis");

    LblErsparnis = new QLabel(this);
    LblErsparnis->setObjectName("LblErsparnis");
    LblErsparnis->setWordWrap(true);
    LblErsparnis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblMinuten = new QLabel(this);
    LblMinuten->setObjectName("LblMinuten");
    LblMinuten->setWordWrap(true);
    LblMinuten->setStyleSheet("font-weight: bold");
    // Stays hidden until showReport has a whole-minutes text that is not empty.
    LblMinuten->hide();

    TabsAnrufliste = new QTabWidget(this);
    TabsAnrufliste->setObjectName("TabsAnrufliste");
    TabsAnrufliste->setAccessibleName("Auswertung");
    // Each table tab gets its own CSV action, which suggests a file named after the tab: "M&onate"
    // becomes the accessible name "Monate" and the suggestion "Monate.csv".
    const auto table = [this](const char *name, const QString &title) {
        auto *view = new TTextTableView(TabsAnrufliste);
        view->setObjectName(name);
        view->setAccessibleName(QString(title).remove('&'));
        connect(view->CsvAction, &QAction::triggered, this, [this, view] {
            Guarded([this, view] { SaveCsv(*view, view->accessibleName() + ".csv"); });
        });
        TabsAnrufliste->addTab(view, title);
        return view;
    };
    TVGesellschaften = table("TVGesellschaften", "&Gesellschaften");
    ChartGesellschaften = new QChartView(new QChart, TabsAnrufliste);
    ChartGesellschaften->setObjectName("ChartGesellschaften");
    ChartGesellschaften->setAccessibleName("Gesamtkosten je Gesellschaft");
    ChartGesellschaften->setRenderHint(QPainter::Antialiasing);
    ChartGesellschaften->chart()->setLocalizeNumbers(true);
    TabsAnrufliste->addTab(ChartGesellschaften, "&Diagramm");
    TVMonate = table("TVMonate", "M&onate");
    TVGespraeche = table("TVGespraeche", QString::fromUtf8("Gespräc&he"));
    TVNichtBerechnet = table("TVNichtBerechnet", "&Nicht berechnet");
    TVNichtLesbar = table("TVNichtLesbar", "Nicht &lesbar");
    // Starts empty and lists the refused lines of the last import only; showReport does not touch
    // it, so a pricing leaves it as it is.
    TVNichtLesbar->SetTable(calllist::RefusedTable({}));

    BtnCsv = new QPushButton(QString::fromUtf8("Als &CSV speichern…"), this);
    BtnCsv->setObjectName("BtnCsv");
    BtnCsv->setAccessibleName(QString::fromUtf8("Als CSV speichern…"));
    DEEntfernenVor = dateEdit(this, "DEEntfernenVor");
    LblEntfernenVor = label("Anrufe vor de&m", DEEntfernenVor, this, "LblEntfernenVor");
    BtnEntfernen = new QPushButton(QString::fromUtf8("&Entfernen…"), this);
    BtnEntfernen->setObjectName("BtnEntfernen");
    BtnEntfernen->setAccessibleName(QString::fromUtf8("Anrufe vor dem Tag entfernen…"));
    BtnAlleEntfernen = new QPushButton(QString::fromUtf8("&Alle entfernen…"), this);
    BtnAlleEntfernen->setObjectName("BtnAlleEntfernen");
    BtnAlleEntfernen->setAccessibleName(QString::fromUtf8("Alle Anrufe entfernen…"));
    QDialogButtonBox *buttons = NewCloseButtonBox(*this);
    BtnSchliessen = buttons->button(QDialogButtonBox::Close);
    BtnSchliessen->setObjectName("BtnSchliessen");

    auto *top = new QHBoxLayout;
    top->addWidget(BtnImportieren);
    top->addWidget(LblErgebnis, 1);
    auto *period = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{LblZeitraum, CBZeitraum, LblVon, DEVon, LblBis, DEBis})
        period->addWidget(w);
    period->addStretch(1);
    auto *bottom = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{LblEntfernenVor, DEEntfernenVor, BtnEntfernen,
                                                        BtnAlleEntfernen})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(BtnCsv);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(period);
    layout->addWidget(LblErsparnis);
    layout->addWidget(LblMinuten);
    layout->addWidget(TabsAnrufliste, 1);
    layout->addLayout(bottom);
    resize(860, 560);

    // Each handler runs inside Guarded, so an exception thrown from the work ends there instead of
    // leaving the slot.
    connect(BtnImportieren, &QPushButton::clicked, this, [this] { Guarded([this] { BtnImportierenClick(); }); });
    connect(CBZeitraum, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { periodKindChanged(); }); });
    connect(DEVon, &QDateEdit::dateChanged, this, [this] { Guarded([this] { periodChanged(); }); });
    connect(DEBis, &QDateEdit::dateChanged, this, [this] { Guarded([this] { periodChanged(); }); });
    connect(BtnEntfernen, &QPushButton::clicked, this, [this] { Guarded([this] { BtnEntfernenClick(); }); });
    connect(BtnAlleEntfernen, &QPushButton::clicked, this, [this] { Guarded([this] { BtnAlleEntfernenClick(); }); });
    // Only a table tab can be saved; with the chart tab current the click does nothing, and the
    // currentChanged connection below disables the button then.
    connect(BtnCsv, &QPushButton::clicked, this, [this] {
        if (auto *view = qobject_cast<TTextTableView *>(TabsAnrufliste->currentWidget()))
            Guarded([this, view] { SaveCsv(*view, view->accessibleName() + ".csv"); });
    });
    connect(TabsAnrufliste, &QTabWidget::currentChanged, this, [this] {
        BtnCsv->setEnabled(qobject_cast<TTextTableView *>(TabsAnrufliste->currentWidget()) != nullptr);
    });
    // Sets the edits for the combo's first item. FShown is still false here, so periodChanged
    // prices nothing until showEvent queues the first Recompute.
    periodKindChanged();
}

// ---- The period -------------------------------------------------------------------------------

calllog::TPeriod TDlgAnrufliste::Period() const
{
    // Left without bounds for pkAlles and any other index; Recompute reads a period with neither
    // From nor To as all calls.
    calllog::TPeriod period;
    const QDate from = DEVon->date();
    switch (CBZeitraum->currentIndex()) {
    case pkMonat:
        period.From = EncodeDate(from.year(), from.month(), 1);
        // The last day of the month is the first of the next month minus one day: DEVon in
        // February of a leap year gives the 1st to the 29th of February.
        period.To = dateOf(QDate(from.year(), from.month(), 1).addMonths(1).addDays(-1));
        break;
    case pkJahr:
        // A year runs from 1 January to 31 December of DEVon's year; the day and month shown in
        // DEVon play no part.
        period.From = EncodeDate(from.year(), 1, 1);
        period.To = EncodeDate(from.year(), 12, 31);
        break;
    case pkVonBis:
        // Both edits are taken as they are.
        period.From = dateOf(from);
        period.To = dateOf(DEBis->date());
        break;
    default:
        break;
    }
    return period;
}

// The edits show what the kind needs: a month, a year, two days, or nothing
// for all calls; a month or year starts at the latest call's.
void TDlgAnrufliste::periodKindChanged()
{
    const int kind = CBZeitraum->currentIndex();
    // The blockers keep setDisplayFormat and setDate from raising dateChanged and a pricing each;
    // the single periodChanged at the end prices once.
    const QSignalBlocker blockFrom(DEVon), blockTo(DEBis);
    const QString fromText = kind == pkMonat ? "&Monat:" : kind == pkJahr ? "&Jahr:" : "&Von:";
    LblVon->setText(fromText);
    DEVon->setAccessibleName(QString(fromText).remove('&').remove(':'));
    DEVon->setDisplayFormat(kind == pkMonat ? "MM.yyyy" : kind == pkJahr ? "yyyy" : "dd.MM.yyyy");
    DEVon->setEnabled(kind != pkAlles);
    LblVon->setEnabled(kind != pkAlles);
    DEBis->setEnabled(kind == pkVonBis);
    LblBis->setEnabled(kind == pkVonBis);
    // A month or a year jumps to the latest call's date, but only once a pricing of all calls has
    // found one; otherwise DEVon keeps its date.
    if (kind == pkMonat || kind == pkJahr) {
        if (FLatest)
            DEVon->setDate(qDateOf(*FLatest));
    }
    periodChanged();
}

void TDlgAnrufliste::periodChanged()
{
    // Nothing is priced before the window first shows; showEvent starts the first pricing.
    if (FShown)
        Recompute();
}

// ---- Import and figures ---------------------------------------------------------------------

QProgressDialog *TDlgAnrufliste::newProgress(const QString &label, int maximum)
{
    // A maximum of 0 makes a busy indicator without steps, as Recompute uses. With autoClose and
    // autoReset off the dialog neither closes nor resets when the value reaches the maximum. It
    // appears only if the work is expected to take longer than 400 ms.
    auto *progress = new QProgressDialog(label, "Abbrechen", 0, maximum, this);
    progress->setObjectName("DlgFortschritt");
    progress->setWindowTitle("Anrufliste");
    progress->setAccessibleName(label);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(400);
    return progress;
}

void TDlgAnrufliste::BtnImportierenClick()
{
    // Refused while an import or pricing runs, so a click handled inside processEvents cannot
    // start a second import within the first.
    if (FBusy)
        return;
    const QString file = OpenFileName(this, "Anrufliste importieren", QString(),
                                      "Anruflisten (*.csv *.txt);;Alle Dateien (*)");
    // An empty name means the file dialog was cancelled.
    if (!file.isEmpty())
        Import(file);
}

void TDlgAnrufliste::Import(const QString &fileName)
{
    if (FBusy)
        return;
    const QString shown = QFileInfo(fileName).fileName();
    // encodeName turns the name into the local file-system encoding for std::ifstream; binary mode
    // lets the reader see the bytes as they are stored.
    std::ifstream in(QFile::encodeName(fileName).toStdString(), std::ios::binary);
    if (!in) {
        ask(QString::fromUtf8("Die Anrufliste „%1“ lässt sich nicht lesen.").arg(fileName), "Importieren",
            MB_OK | MB_ICONERROR);
        return;
    }
    // The file size is the basis for the percentage the progress callback shows.
    const qint64 size = QFileInfo(fileName).size();
    // A file that is no call list is refused here with a message naming it.
    calllog::TCallLogReader reader(in, fromQString(shown), std::nullopt, FSources.OwnAreaCode);
    calllog::TImportResult result;
    {
        // The busy scope ends before the result is shown, so the Recompute calls below really
        // price instead of only setting FStale.
        TBusy busy(FBusy);
        std::unique_ptr<QProgressDialog> progress(
            newProgress(QString::fromUtf8("„%1“ wird gelesen …").arg(shown), 100));
        // FProgress lets reject cancel this dialog while processEvents runs. It is cleared on the
        // normal and the throwing path before the unique_ptr destroys the dialog, so reject never
        // reaches a deleted one.
        FProgress = progress.get();
        try {
            // The callback runs as reading goes on and shows the share of bytes read: 512 of 2048
            // bytes gives 25, and an empty file stays at 0. It lets the window draw and returns
            // false once "Abbrechen" was pressed.
            result = calllog::ImportCalls(reader, FSources.CallFile, [&](const calllog::TCallLogReader &read) {
                // 100 would close the dialog before the batch is stored.
                progress->setValue(size > 0 ? static_cast<int>(std::min<qint64>(99, read.BytesRead() * 100 / size)) : 0);
                QCoreApplication::processEvents();
                return !progress->wasCanceled();
            });
        } catch (...) {
            FProgress = nullptr;
            throw;
        }
        FProgress = nullptr;
    }
    // A cancelled import leaves the tables as they were; only a period change made while it ran
    // leads to a pricing here.
    if (result.Cancelled) {
        LblErgebnis->setText(QString::fromUtf8("Der Import von „%1“ wurde abgebrochen: nichts gespeichert.").arg(shown));
        if (FStale) // the period changed meanwhile
            Recompute();
        return;
    }
    LblErgebnis->setText(toQString(calllist::ImportText(fromQString(shown), result)));
    // The refused lines of this import replace those of the previous one.
    TVNichtLesbar->SetTable(calllist::RefusedTable(result.Refused));
    Recompute();
}

void TDlgAnrufliste::Recompute()
{
    // A call made while busy, for example from a period change handled inside processEvents, only
    // marks the figures stale, and the loop of the pricing that is running then goes round again.
    if (FBusy) {
        FStale = true;
        return;
    }
    TBusy busy(FBusy);
    // FStale is cleared at the start of each pass, so a change made during the pass sets it again
    // and brings one more pass with the period as it is then.
    do {
        FStale = false;
        // A new builder for each pass, so totals of an earlier pass do not carry over.
        calllog::TReportBuilder builder(FSources.Companies, FSources.LinesOf, FSources.Data, FSources.OwnAreaCode);
        builder.SetLeftOut(FSources.LeftOut);
        std::unique_ptr<QProgressDialog> progress(newProgress(QString::fromUtf8("Die Anrufe werden berechnet …"), 0));
        FProgress = progress.get();
        const calllog::TPeriod period = Period();
        // Ends up holding the Beginn of the last call visited.
        std::optional<TDateTime> latest;
        int seen = 0;
        try {
            calllog::VisitCalls(
                [&](const calllog::TLoggedCall &call) {
                    builder.Add(call);
                    latest = call.Beginn;
                    // Only every kProgressCalls-th call updates the label and handles events,
                    // which keeps the cost of the progress display small on long lists.
                    if (++seen % calllog::kProgressCalls != 0)
                        return;
                    progress->setLabelText(QString::fromUtf8("Die Anrufe werden berechnet … (%1)").arg(seen));
                    QCoreApplication::processEvents();
                    // The visitor returns nothing, so throwing TStopped is the way it stops
                    // VisitCalls.
                    if (progress->wasCanceled())
                        throw TStopped();
                },
                period, FSources.CallFile);
        } catch (const TStopped &) {
            // A stopped pricing shows an empty report, not partial figures, and then puts the
            // notice in place of the saving text; the loop is left even if FStale was set.
            FProgress = nullptr;
            showReport({});
            LblErsparnis->setText("Die Berechnung wurde abgebrochen.");
            return;
        } catch (...) {
            FProgress = nullptr;
            throw;
        }
        FProgress = nullptr;
        // FLatest is taken only from a pricing of all calls, because a bounded period may leave
        // later calls out.
        if (!period.From && !period.To)
            FLatest = latest;
        showReport(builder.Result());
    } while (FStale);
}

void TDlgAnrufliste::showReport(const calllog::TReport &report)
{
    TVGesellschaften->SetTable(calllist::CompanyTable(report));
    TVMonate->SetTable(calllist::MonthTable(report));
    TVGespraeche->SetTable(calllist::CallTable(report));
    TVNichtBerechnet->SetTable(calllist::NotPricedTable(report));
    LblErsparnis->setText(toQString(calllist::SavingText(report)));
    const std::string minutes = calllist::WholeMinutesText(report);
    LblMinuten->setText(toQString(minutes));
    // The whole-minutes line is shown only when there is text for it.
    LblMinuten->setVisible(!minutes.empty());
    drawChart(report);
}

// Horizontal bars, the per-call cheapest on top in a colour of its own, then
// the companies cheapest first; a company without a tariff for every call
// has its bar in a third colour, since its total leaves calls out.
void TDlgAnrufliste::drawChart(const calllog::TReport &report)
{
    // The chart is reused: old series and axes are removed first, and the axes are deleted because
    // removeAxis hands their ownership back to the caller.
    QChart *chart = ChartGesellschaften->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle("Gesamtkosten je Gesellschaft");
    auto *complete = new QBarSet(QString::fromUtf8("Tarif für alle Gespräche"));
    auto *gaps = new QBarSet(QString::fromUtf8("Ohne Tarif für manche Gespräche"));
    auto *perCall = new QBarSet(QString::fromUtf8("Günstigste je Gespräch"));
    complete->setColor(QColor(0x20, 0x9f, 0xdf));
    gaps->setColor(QColor(0xb4, 0xb4, 0xb4));
    perCall->setColor(QColor(0x2e, 0x8b, 0x57));
    QStringList categories;
    QStringList described;
    // Each bar adds one category and one value to every set, nonzero only in its own, so each row
    // of the stacked series shows a single coloured bar. The category axis draws its first entry
    // lowest, so described is built with prepend to list the rows from the top down.
    const auto bar = [&](const calllog::TCompanyTotal &c, QBarSet *set) {
        const double total = c.Total.ToDouble();
        for (QBarSet *s : {complete, gaps, perCall})
            *s << (s == set ? total : 0.0);
        categories << toQString(c.Firma);
        described.prepend(toQString(c.Firma + ": " + calllist::AmountText(c.Total)));
    };
    // The companies go in reverse, so the report's first company ends up at the top of the list of
    // companies, just below the per-call bar added last; a company with Missing above 0 is drawn
    // in the gaps set.
    for (auto c = report.Companies.rbegin(); c != report.Companies.rend(); ++c)
        bar(*c, c->Missing > 0 ? gaps : complete);
    bar(report.PerCall, perCall);
    auto *series = new QHorizontalStackedBarSeries;
    series->append({complete, gaps, perCall});
    chart->addSeries(series);
    series->setBarWidth(0.7);
    auto *y = new QBarCategoryAxis;
    y->append(categories);
    y->setTruncateLabels(false); // a company is known by its whole name
    auto *x = new QValueAxis;
    x->setLabelFormat("%.2f DM");
    x->setMin(0);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(y);
    series->attachAxis(x);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Gives screen readers the figures drawn, for example "Name: amount; Name: amount", in the
    // order of the rows from the top.
    ChartGesellschaften->setAccessibleDescription(described.join("; "));
}

// ---- Removal and saving ----------------------------------------------------------------------

void TDlgAnrufliste::BtnEntfernenClick()
{
    if (FBusy)
        return;
    // earlier.To is set to the day before the chosen one, so the count and the question cover the
    // calls before that day, as the message says.
    const TDateTime before = dateOf(DEEntfernenVor->date());
    calllog::TPeriod earlier;
    earlier.To = before - 1;
    // The matching calls are read only to count them for the question.
    const int count = static_cast<int>(calllog::ReadCalls(earlier, FSources.CallFile).size());
    // With nothing to remove an information box replaces the question, and RemoveCalls is not
    // called.
    if (count == 0) {
        ask(QString::fromUtf8("Vor dem %1 ist kein Anruf gespeichert.").arg(dateText(before)), "Anrufe entfernen",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ask(QString::fromUtf8("%1 vor dem %2 aus der Anrufliste entfernen? Das lässt sich nicht rückgängig machen.")
                .arg(calls(count), dateText(before)),
            "Anrufe entfernen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The label reports the number RemoveCalls returns; Recompute then prices the remaining calls
    // for the current period.
    const int removed = calllog::RemoveCalls(before, FSources.CallFile);
    LblErgebnis->setText(calls(removed) + " vor dem " + dateText(before) + " entfernt.");
    Recompute();
}

void TDlgAnrufliste::BtnAlleEntfernenClick()
{
    if (FBusy)
        return;
    // An empty period has no bounds, so every stored call is counted.
    const int count = static_cast<int>(calllog::ReadCalls({}, FSources.CallFile).size());
    if (count == 0) {
        ask("Die Anrufliste ist leer.", "Anrufe entfernen", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ask(QString::fromUtf8("Alle %1 aus der Anrufliste entfernen? Das lässt sich nicht rückgängig machen.")
                .arg(calls(count)),
            "Anrufe entfernen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // std::nullopt instead of a date removes every call.
    const int removed = calllog::RemoveCalls(std::nullopt, FSources.CallFile);
    LblErgebnis->setText(calls(removed) + " entfernt: Die Anrufliste ist leer.");
    Recompute();
}

// The file appears whole or not at all.
void TDlgAnrufliste::SaveCsv(const TTextTableView &table, const QString &suggested)
{
    // SaveFileName is the replaceable asker for the file name; an empty answer means the person
    // cancelled.
    const QString file = SaveFileName(this, QStringLiteral("Tabelle als CSV speichern"), suggested,
                                      QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    if (file.isEmpty())
        return;
    // The whole CSV text is handed to ReplaceFile at once; if it returns false a message box names
    // the file.
    if (!platform::ReplaceFile(file.toStdString(), table.CsvText()))
        ask(QString::fromUtf8("Die Tabelle konnte nicht in der Datei „%1“ gespeichert werden.").arg(file),
            "Speichern fehlgeschlagen", MB_OK | MB_ICONERROR);
}

// ---- The window -------------------------------------------------------------------------------

// The figures are priced once the window is there, so that it appears at
// once and a long list shows its progress over it.
void TDlgAnrufliste::showEvent(QShowEvent *event)
{
    // Only the first showing starts a pricing; FShown keeps a later show after hiding from pricing
    // again.
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    // Queued, so the dialog is drawn before the pricing starts and its progress dialog has a
    // window to appear over.
    QMetaObject::invokeMethod(this, [this] { Guarded([this] { Recompute(); }); }, Qt::QueuedConnection);
}

void TDlgAnrufliste::reject()
{
    // While busy, the progress dialog is cancelled and the window stays open; the import or
    // pricing sees wasCanceled at its next check and stops there.
    if (FBusy) {
        if (FProgress)
            FProgress->cancel();
        return;
    }
    QDialog::reject();
}
