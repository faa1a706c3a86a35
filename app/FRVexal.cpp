#include "app/FRVexal.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QShowEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "tariff/CallData.h"
#include "app/DMT.h"
#include "app/DlgAbrechnung.h"
#include "app/DlgAnrufliste.h"
#include "app/DlgGespraechskosten.h"
#include "app/DlgInfo.h"
#include "app/DlgTagesverlauf.h"
#include "app/DlgTarifePruefen.h"
#include "app/DlgTarifstand.h"
#include "app/IconPixels.h"
#include "tariff/SearchRules.h"
#include "tariff/TariffChange.h"
#include "framework/Format.h"
#include "framework/ui/DBEdit.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DBMemo.h"
#include "framework/ui/DBNavigator.h"
#include "framework/ui/FindDialog.h"
#include "framework/ui/GridText.h"
#include "framework/ui/Guard.h"
#include "framework/ui/MaskEdit.h"
#include "framework/ui/MenuShortcuts.h"
#include "framework/ui/QtText.h"
#include "framework/ui/SpeedButton.h"
#include "platform/Executable.h"
#include "platform/ReplaceFile.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "text/Cp1252.h"
#include "widgets/FormStorage.h"
#include "widgets/HistComboBox.h"
#include "widgets/IniFile.h"
#include "framework/Application.h"

TFRVexal *FRVexal = nullptr;

namespace {

// Hints of several lines: each line a quoted text of the design, joined with
// a carriage return and line feed.
std::string hintLines(std::initializer_list<const char *> lines)
{
    std::string hint;
    for (const char *line : lines)
        hint += (hint.empty() ? "" : "\r\n") + cp1252::fromUtf8(line);
    return hint;
}

QFrame *panel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setGeometry(geometry);
    return frame;
}

QFont arial15()
{
    QFont font("Arial");
    font.setPointSize(9); // 15 pixels at 120 dots per inch
    return font;
}

QLabel *label(QWidget *parent, const char *name, const char *caption, int left, int top)
{
    auto *l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(name);
    l->move(left, top);
    l->adjustSize();
    return l;
}

template <class W> W *placed(W *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// An edit and the label that names it: the label is its buddy, and what it
// reads is the edit's accessible name.
void labels(QLabel *caption, QWidget *control)
{
    caption->setBuddy(control);
    control->setAccessibleName(caption->text());
}

// A grid column as the window's design gives it.
struct ColumnDesign {
    const char *field, *title;
    int width; // 0: the field's default
    std::optional<QColor> color;
};

TDBGrid *grid(QWidget *panel, const char *name, const QRect &geometry, const QFont &titleFont, unsigned options,
              std::initializer_list<ColumnDesign> columns)
{
    auto *g = placed(new TDBGrid(panel), name, geometry);
    g->SetTitleFont(titleFont);
    g->SetOptions(options);
    g->Columns().BeginUpdate();
    for (const ColumnDesign &design : columns) {
        TColumn &column = g->Columns().Add();
        column.SetFieldName(design.field);
        column.SetTitle(design.title);
        if (design.width)
            column.SetWidth(design.width);
        column.SetColor(design.color);
    }
    g->Columns().EndUpdate();
    return g;
}

} // namespace

int ScaledFontSize(int points, int dpi)
{
    if (dpi >= 120)
        return points;
    // The product is a whole number; the division is done in floating point
    // and rounded to the nearest whole number, halves to even.
    return static_cast<int>(std::nearbyint(static_cast<double>(points * dpi) / 120.0));
}

QIcon ProgramIcon()
{
    // The sizes' pixels are in the program, ready to show: nothing to decode.
    QIcon icon;
    for (const TIconPixels &size : ProgramIconPixels())
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(size.Pixels), size.Size,
                                                 size.Size, size.Size * 4,
                                                 QImage::Format_ARGB32_Premultiplied)));
    return icon;
}

void ScaleFonts(QWidget &window, int dpi)
{
    for (QObject *child : window.children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow())
            continue;
        QFont font = control->font();
        font.setPointSize(ScaledFontSize(font.pointSize(), dpi));
        control->setFont(font);
    }
}

TFRVexal::TFRVexal(QWidget *parent, const std::string &settingsFolder)
    : QMainWindow(parent), FSettingsFolder(settingsFolder.empty() ? platform::ExecutableFolder() : settingsFolder)
{
    FRVexal = this;
    setObjectName("FRVexal");
    setWindowTitle("Quorvel");
    QFont font("MS Sans Serif");
    font.setPointSize(8); // 13 pixels at 120 dots per inch
    setFont(font);
    // A window without an icon of its own shows the application's, which
    // the program sets (TProgram); made on its own, as in the tests, the
    // window carries the icon itself.  Decoding the icon's sizes is a
    // noticeable part of the start, so it is done once.
    if (QGuiApplication::windowIcon().isNull())
        setWindowIcon(ProgramIcon());
    ShellOpen = [](const std::string &program, const std::string &parameter, const std::string &folder,
                   std::function<void(bool)> told) { platform::ShellOpen(program, parameter, folder, std::move(told)); };
    ProgramFile = QCoreApplication::applicationFilePath().toStdString();
    ReadMeFolder = FSettingsFolder;

    auto *client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setFixedSize(633, 431);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    PnlSpeedbar = panel(client, "PnlSpeedbar", {0, 0, 633, 32});
    PnlDB = panel(client, "PnlDB", {0, 32, 348, 240});
    PnlSuchErg = panel(client, "PnlSuchErg", {348, 32, 285, 240});
    PnlTarife = panel(client, "PnlTarife", {0, 272, 633, 159});
    for (QFrame *p : {PnlSpeedbar, PnlDB, PnlSuchErg})
        p->setFont(arial15());
    // The font rule of the creation, applied before the controls are made:
    // each then measures and lays out its text once, in the font it shows,
    // instead of once more when every panel's font changes under it.
    ScaleFonts(*client, platform::ScreenOf(*this).pixelsPerInch);

    buildMenu();
    buildSpeedbar();
    buildCompanyPanel();
    buildResultPanel();
    buildTariffPanel();
    // Tab walks the inputs once each, the search's first; the buttons of
    // the speed bar take no focus.
    QWidget *const inputs[] = {MEdZeit, HCBTarifzonen, HCBTag, DBEdFirma, DBEdStrasse, DBEdPLZ, DBEdStadt,
                               DBEdNetzvorwahl, DBMmText, DBGrSuchErg, DBGrTarife};
    for (size_t i = 1; i < std::size(inputs); ++i)
        setTabOrder(inputs[i - 1], inputs[i]);
    new TMenuShortcuts(*this);

    FDlgGesellschaft = new TFindDialog(this);
    FDlgGesellschaft->setObjectName("FDlgGesellschaft");
    FDlgGesellschaft->OnFind = [this] { Guarded([this] { FDlgGesellschaftFind(); }); };

    wireTables();
    FStorVexal = std::make_unique<TFormStorage>(*this, "TFRVexal", *DBGrTarife);
    FStorVexal->PreventResize();

    // The stored layout is read: the history boxes load their lists before
    // the create handler copies them.
    HCBTarifzonen->Loaded();
    HCBTag->Loaded();
    Guarded([this] { FormCreate(); });
    // A person can type a time at once.
    MEdZeit->setFocus(Qt::OtherFocusReason);
}

TFRVexal::~TFRVexal()
{
    saveSetting("Form.ini", [this] { FStorVexal->Destroyed(); });
    saveSetting("vexal.ini", [this] { saveHistories(); });
    tellUnsavedSettings();
    if (DMT) {
        DMT->MTbSuchErg->SetOnFilterRecord(nullptr);
        DMT->MTbSuchErg->AfterScroll = nullptr;
        if (DMT->MainWindowParts() == this)
            DMT->SetMainWindowParts(nullptr);
    }
    if (FRVexal == this)
        FRVexal = nullptr;
}

// Both history boxes keep their lists in vexal.ini.  Written here together,
// in one replacement of the file, the file never holds one list new and the
// other old.  The boxes write nothing more as they go: their lists are in
// the file, or it cannot be written and the person is told once.
void TFRVexal::saveHistories()
{
    for (THistComboBox *box : {HCBTarifzonen, HCBTag})
        box->SetIniFilename({});
    TIniFile ini(FSettingsFolder + "vexal.ini");
    ini.BeginUpdate();
    for (const THistComboBox *box : {HCBTarifzonen, HCBTag})
        box->History().Save(ini, box->IniSection());
    ini.UpdateFile();
}

// Form.ini and vexal.ini sit in the settings folder: one that cannot be
// written fails both files and every pass over them.  A file that could not
// be written is noted, and the person hears of them together, once.
void TFRVexal::saveSetting(const std::string &file, const std::function<void()> &pass)
{
    try {
        pass();
    } catch (...) {
        if (std::find(FUnsavedSettings.begin(), FUnsavedSettings.end(), file) == FUnsavedSettings.end())
            FUnsavedSettings.push_back(file);
    }
}

void TFRVexal::tellUnsavedSettings()
{
    if (FUnsavedSettings.empty())
        return;
    QStringList files;
    for (const std::string &file : FUnsavedSettings)
        files << toQString(file);
    FUnsavedSettings.clear();
    Application.MessageBox(
        fromQString(QString::fromUtf8("Die Einstellungen (%1) konnten nicht im Ordner „%2“ gespeichert werden.")
                        .arg(files.join(", "), QString::fromStdString(FSettingsFolder))),
        fromQString(QStringLiteral("Speichern fehlgeschlagen")), MB_OK | MB_ICONERROR);
}

void TFRVexal::buildMenu()
{
    // Every item runs its step guarded: an error is shown, the window goes on.
    auto item = [this](QMenu *menu, const char *name, const char *caption, QKeySequence shortcut,
                       std::function<void()> step) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [step] { Guarded(step); });
        return action;
    };
    // The company commands act on the company table alone.  The table is
    // read into a local before the call: g++ 12 with -fsanitize=vptr checks
    // DMT in "DMT->MTbGesellschaft->*step" through a register it loads only
    // when step is virtual, and so reports a wild read for First, Edit and
    // the others, which are not.
    auto onCompanies = [](void (TDataSet::*step)()) {
        return [step] {
            TDataSet *companies = DMT->MTbGesellschaft;
            (companies->*step)();
        };
    };

    QMenu *datei = menuBar()->addMenu("&Datei");
    Erster1 = item(datei, "Erster1", "Erster", {}, onCompanies(&TDataSet::First));
    Vorheriger1 = item(datei, "Vorheriger1", "Vorheriger", {}, onCompanies(&TDataSet::Prior));
    Nchster1 = item(datei, "Nchster1", "Nächster", {}, onCompanies(&TDataSet::Next));
    Letzter1 = item(datei, "Letzter1", "Letzter", {}, onCompanies(&TDataSet::Last));
    datei->addSeparator()->setObjectName("N1");
    Einfgen1 = item(datei, "Einfgen1", "Einfügen", Qt::Key_F2, onCompanies(&TDataSet::Insert));
    // A line still being typed goes with its company, never stored.
    Lschen1 = item(datei, "Lschen1", "Löschen", Qt::Key_F3, [] {
        DMT->MTbTarife->Cancel();
        DMT->MTbGesellschaft->Delete();
    });
    Bearbeiten1 = item(datei, "Bearbeiten1", "Bearbeiten", Qt::Key_F4, onCompanies(&TDataSet::Edit));
    Speichern1 = item(datei, "Speichern1", "Speichern", Qt::CTRL | Qt::Key_S, onCompanies(&TDataSet::Post));
    Abbrechen1 = item(datei, "Abbrechen1", "Abbrechen", Qt::CTRL | Qt::Key_A, onCompanies(&TDataSet::Cancel));
    Speichern1->setEnabled(false);
    Abbrechen1->setEnabled(false);
    NeuerTarifstand1 = item(datei, "NeuerTarifstand1", "Neuer Tarifstand…", {}, [this] { NeuerTarifstand1Click(); });
    connect(datei, &QMenu::aboutToShow, this, [this] { NeuerTarifstand1->setEnabled(TarifstandAllowed()); });
    datei->addSeparator()->setObjectName("N2");
    Tarife = item(datei, "Tarife", "Tarife", Qt::CTRL | Qt::Key_T, [this] { TarifeClick(); });
    Suchen1 = item(datei, "Suchen1", "Suchen", {}, [this] { Suchen1Click(); });
    datei->addSeparator()->setObjectName("N3");
    Ende1 = item(datei, "Ende1", "&Ende", {}, [this] { Ende1Click(); });

    // The additions, beside what the search shows.
    QMenu *extras = menuBar()->addMenu("E&xtras");
    extras->setObjectName("Extras1");
    Gesprchskosten1 = item(extras, "Gesprchskosten1", "Gesprächskosten…", {}, [this] { Gesprchskosten1Click(); });
    Tagesverlauf1 = item(extras, "Tagesverlauf1", "Tagesverlauf…", {}, [this] { Tagesverlauf1Click(); });
    Anrufliste1 = item(extras, "Anrufliste1", "Anrufliste…", {}, [this] { Anrufliste1Click(); });
    extras->addSeparator()->setObjectName("N5");
    Tarifeprfen1 = item(extras, "Tarifeprfen1", "Tarife prüfen…", {}, [this] { Tarifeprfen1Click(); });
    AbrechnungundVorwahlen1 = item(extras, "AbrechnungundVorwahlen1", "Abrechnung und Vorwahlen…", {},
                                   [this] { AbrechnungundVorwahlen1Click(); });

    QMenu *hilfe = menuBar()->addMenu("&Hilfe");
    Liesdastxt1 = item(hilfe, "Liesdastxt1", "Liesdas.txt", {}, [this] { Liesdastxt1Click(); });
    hilfe->addSeparator()->setObjectName("N4");
    Info1 = item(hilfe, "Info1", "&Info", {}, [this] { Info1Click(); });
}

// A history box of the speed bar, its list kept in vexal.ini under section.
THistComboBox *TFRVexal::speedbarHistory(const char *name, const QRect &geometry, int maxItems,
                                         const char *section, const std::string &hint)
{
    auto *box = placed(new THistComboBox(PnlSpeedbar), name, geometry);
    box->SetMaxItem(maxItems);
    box->SetIniFolder(FSettingsFolder);
    box->SetIniFilename("vexal.ini");
    box->SetIniSection(section);
    box->setToolTip(toQString(hint));
    return box;
}

void TFRVexal::buildSpeedbar()
{
    DBNvVexal = placed(new TDBNavigator(PnlSpeedbar), "DBNvVexal", {5, 5, 216, 22});
    DBNvVexal->SetDataSource(DMT->DSGesellschaft);
    DBNvVexal->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
    DBNvVexal->SetShowHint(true);

    // The panel shows no hints, and the speed buttons take that setting.
    SBTarife = placed(new TSpeedButton(PnlSpeedbar), "SBTarife", {225, 5, 22, 22});
    // The glyphs' format is given: the resource names carry no suffix, and
    // guessing it would load every image plugin.
    SBTarife->SetGlyph(QPixmap(":/SBTarife", "BMP"), QPixmap(":/SBTarifeDisabled", "BMP"));
    SBTarife->SetHint(hintLines({"Sucht zu den nebenstehenden ", "Angaben die passendenTarife ",
                                 "aus und zeigt diese nach Tarif ", "sortiert an"}));
    SBTarife->SetShowHint(false);
    SBTarife->OnClick = [this] { TarifeClick(); };
    SBSuchen = placed(new TSpeedButton(PnlSpeedbar), "SBSuchen", {247, 5, 23, 22});
    SBSuchen->SetGlyph(QPixmap(":/SBSuchen", "BMP"), QPixmap(":/SBSuchenDisabled", "BMP"));
    SBSuchen->SetHint(hintLines({"Suche nach Telefongesellschaft"}));
    SBSuchen->SetShowHint(false);
    SBSuchen->OnClick = [this] { Suchen1Click(); };

    Label8 = label(PnlSpeedbar, "Label8", "Zeit", 278, 7);
    MEdZeit = placed(new TMaskEdit(PnlSpeedbar), "MEdZeit", {305, 4, 42, 25});
    MEdZeit->SetEditMask("!90:00;1;_");
    MEdZeit->SetMaxLength(5);
    MEdZeit->SetText("  :  ");
    MEdZeit->setToolTip(toQString(hintLines({"Zeit nach der Tarife herausgesucht werden.",
                                             "Wenn keine Angaben gemacht werden",
                                             "wird automatisch die aktuelle Zeit eingetragen"})));
    labels(Label8, MEdZeit);

    Label9 = label(PnlSpeedbar, "Label9", "Tarifzone", 353, 7);
    HCBTarifzonen = speedbarHistory("HCBTarifzonen", {421, 4, 89, 25}, 20, "Tarifzone",
                                    hintLines({"Auswahl der Tarifzone"}));
    labels(Label9, HCBTarifzonen);

    Label10 = label(PnlSpeedbar, "Label10", "Tag", 516, 9);
    HCBTag = speedbarHistory("HCBTag", {548, 4, 77, 25}, 9, "Tag",
                             hintLines({"Auswahl des Tages ", "WT = Wochentags", "WE = Wochenende"}));
    labels(Label10, HCBTag);
}

void TFRVexal::buildCompanyPanel()
{
    Label7 = label(PnlDB, "Label7", "Telefongesellschaften", 12, 4);
    auto edit = [this](const char *name, const char *field, const QRect &geometry) {
        auto *e = placed(new TDBEdit(PnlDB), name, geometry);
        e->SetDataSource(DMT->DSGesellschaft);
        e->SetDataField(field);
        return e;
    };
    Label1 = label(PnlDB, "Label1", "Firma", 12, 31);
    DBEdFirma = edit("DBEdFirma", "Firma", {57, 26, 279, 25});
    labels(Label1, DBEdFirma);
    Label2 = label(PnlDB, "Label2", "Strasse", 12, 60);
    DBEdStrasse = edit("DBEdStrasse", "Strasse", {68, 55, 268, 25});
    labels(Label2, DBEdStrasse);
    Label3 = label(PnlDB, "Label3", "PLZ/Stadt", 12, 89);
    DBEdPLZ = edit("DBEdPLZ", "PLZ", {82, 84, 30, 25});
    labels(Label3, DBEdPLZ);
    DBEdStadt = edit("DBEdStadt", "Stadt", {116, 84, 220, 25});
    DBEdStadt->setAccessibleName("Stadt");
    Label5 = label(PnlDB, "Label5", "Netzvorwahl", 12, 119);
    DBEdNetzvorwahl = edit("DBEdNetzvorwahl", "Netzvorwahl", {101, 114, 91, 25});
    // A font of its own, red: the panel's font rule passes it by.
    DBEdNetzvorwahl->setFont(arial15());
    QPalette red = DBEdNetzvorwahl->palette();
    red.setColor(QPalette::Text, Qt::red);
    DBEdNetzvorwahl->setPalette(red);
    labels(Label5, DBEdNetzvorwahl);
    Label6 = label(PnlDB, "Label6", "Text", 12, 142);
    DBMmText = placed(new TDBMemo(PnlDB), "DBMmText", {12, 164, 329, 49});
    DBMmText->SetDataSource(DMT->DSGesellschaft);
    DBMmText->SetDataField("Text");
    labels(Label6, DBMmText);
}

void TFRVexal::buildResultPanel()
{
    Label11 = label(PnlSuchErg, "Label11", "Suchergebnis nach Tarif sortiert:", 9, 4);
    // The titles in the panel's Arial 9 points (15 pixels at 120 dots per
    // inch), as the font rule has scaled it.
    DBGrSuchErg = grid(PnlSuchErg, "DBGrSuchErg", {10, 28, 263, 185}, PnlSuchErg->font(),
                       dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgConfirmDelete |
                           dgCancelOnExit,
                       {{"Tarif", "Tarif", 0, std::nullopt},
                        {"Netzvorwahl", "NVW", 60, QColor(Qt::red)},
                        {"Firma", "Ges.", 96, std::nullopt}});
    DBGrSuchErg->SetDataSource(DMT->DSSuchErg);
    labels(Label11, DBGrSuchErg);
    SuchErgCsv = new QAction(QStringLiteral("Als CSV speichern…"), DBGrSuchErg);
    SuchErgCsv->setObjectName("SuchErgCsv");
    connect(SuchErgCsv, &QAction::triggered, this, [this] { Guarded([this] { SuchErgCsvClick(); }); });
    DBGrSuchErg->addAction(SuchErgCsv);
    DBGrSuchErg->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFRVexal::buildTariffPanel()
{
    Label4 = label(PnlTarife, "Label4", "Tarife", 12, 9);
    // The titles in the window's MS Sans Serif 8 points (13 pixels at 120
    // dots per inch), as the font rule has scaled it for the panel.  No
    // delete question of the grid's own: the data module asks.
    DBGrTarife = grid(PnlTarife, "DBGrTarife", {12, 28, 609, 117}, PnlTarife->font(),
                      dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgCancelOnExit,
                      {{"ZeitAnfang", "Von", 95, std::nullopt},
                       {"ZeitEnde", "Bis", 114, std::nullopt},
                       {"Tarifzone", "Tarifzone", 0, std::nullopt},
                       {"Tarif", "Tarif", 78, std::nullopt},
                       {"Tag", "Tag", 79, std::nullopt}});
    DBGrTarife->SetDataSource(DMT->DSTarife);
    labels(Label4, DBGrTarife);

    LblTarifeAm = label(PnlTarife, "LblTarifeAm", "gültig am", 430, 7);
    DETarifeAm = placed(new QDateEdit(PnlTarife), "DETarifeAm", {500, 3, 121, 23});
    DETarifeAm->setDisplayFormat("dd.MM.yyyy");
    DETarifeAm->setCalendarPopup(true);
    labels(LblTarifeAm, DETarifeAm);
    DETarifeAm->setAccessibleName(QString::fromUtf8("Tarife gültig am"));
    LblTarifeAm->hide();
    DETarifeAm->hide();
    connect(DETarifeAm, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        Guarded([&] { DMT->SetTariffDate(EncodeDate(date.year(), date.month(), date.day())); });
    });
}

void TFRVexal::showTariffValidity()
{
    DMT->AddTariffValidityFields();
    if (!DMT->MTbTarifeGueltigAb || !DETarifeAm->isHidden())
        return;
    TDBGridColumns &columns = DBGrTarife->Columns();
    columns.BeginUpdate();
    for (auto [field, title] : {std::pair{"GueltigAb", "gültig ab"}, std::pair{"GueltigBis", "gültig bis"}}) {
        TColumn &column = columns.Add();
        column.SetFieldName(field);
        column.SetTitle(cp1252::fromUtf8(title));
        column.SetWidth(72);
    }
    columns.EndUpdate();
    LblTarifeAm->show();
    DETarifeAm->show();
    int year = 0, month = 0, day = 0;
    DecodeDate(Clock(), year, month, day);
    const QDate today(year, month, day);
    // The box's signal sets the date; a box already on today sets it here.
    if (DETarifeAm->date() == today)
        DMT->SetTariffDate(EncodeDate(year, month, day));
    else
        DETarifeAm->setDate(today);
}

void TFRVexal::wireTables()
{
    DMT->MTbSuchErg->SetOnFilterRecord([this](TDataSet &dataSet, bool &accept) { MTbSuchErgFilterRecord(dataSet, accept); });
    DMT->MTbSuchErg->AfterScroll = [this](TDataSet &dataSet) { MTbSuchErgAfterScroll(dataSet); };
    DMT->SetMainWindowParts(this);
}

void TFRVexal::SetSaveCancelEnabled(bool enabled)
{
    Speichern1->setEnabled(enabled);
    Abbrechen1->setEnabled(enabled);
    NeuerTarifstand1->setEnabled(!enabled);
}

THistComboBox *TFRVexal::historyBox(THistoryBox box) const
{
    return box == THistoryBox::Tarifzonen ? HCBTarifzonen : HCBTag;
}

std::vector<std::string> TFRVexal::HistoryItems(THistoryBox box) const { return historyBox(box)->History().Items(); }

void TFRVexal::AddToHistory(THistoryBox box, const std::string &text)
{
    historyBox(box)->AddToHistory(text);
    historyBox(box)->setCurrentIndex(-1);
}

void TFRVexal::SetTariffPickList(const std::string &fieldName, const std::vector<std::string> &items)
{
    if (TColumn *column = DBGrTarife->Columns().FindByField(fieldName))
        column->SetPickList(items);
}

void TFRVexal::FocusTariffGrid() { DBGrTarife->setFocus(); }

void TFRVexal::FormCreate()
{
    DMT->MTbGesellschaft->Open();
    DMT->MTbGesellschaft->SetIndexName("FirmaIx");
    DMT->MTbTarife->Open();
    FStorVexal->SetIniFileName(FSettingsFolder + "Form.ini");
    centralWidget()->setFixedHeight(431);
    centralWidget()->setFixedWidth(633);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    DBGrTarife->Columns().Items(2).SetPickList(HCBTarifzonen->History().Items());
    DBGrTarife->Columns().Items(4).SetPickList(HCBTag->History().Items());
    showTariffValidity();
}

bool TFRVexal::FormCloseQuery()
{
    if (!Guarded([] {
            for (TDataSet *table : {static_cast<TDataSet *>(DMT->MTbGesellschaft), static_cast<TDataSet *>(DMT->MTbTarife)})
                if (table->State() == dsEdit || table->State() == dsInsert)
                    table->Post();
            DMT->MTbGesellschaft->Close();
            DMT->MTbTarife->Close();
            DMT->MTbSuchErg->Close();
        }))
        return false;
    return true;
}

void TFRVexal::showEvent(QShowEvent *event)
{
    // Shown by the program, not brought back from an icon.
    if (!event->spontaneous()) {
        centreOnDesktop();
        FStorVexal->Restore();
    }
    QMainWindow::showEvent(event);
}

// The stored placement is written, never read back: every start opens the
// window centred on the desktop of its screen (the part the task bars leave).
void TFRVexal::centreOnDesktop()
{
    const QScreen *desktop = screen();
    if (!desktop)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(desktop->availableGeometry().center());
    move(frame.topLeft());
}

void TFRVexal::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Told, with vexal.ini's outcome, as the window goes.
    saveSetting("Form.ini", [this] { FStorVexal->Save(); });
}

void TFRVexal::TarifeClick()
{
    DMT->MTbSuchErg->Close();
    const TDateTime now = Clock();
    FSearchDate = std::floor(now);
    MEdZeit->SetText(searchrules::StartTimeText(MEdZeit->Text(), now));
    if (HCBTarifzonen->currentIndex() == -1 && HCBTarifzonen->count() > 0)
        HCBTarifzonen->setCurrentIndex(0);
    if (HCBTag->currentIndex() == -1) {
        const int day = searchrules::DefaultDayIndex(FormatDateTime("dddd", now));
        if (day < HCBTag->count())
            HCBTag->setCurrentIndex(day);
    }
    DMT->ReadCompanyMarks();
    searchrules::Open(*DMT->MTbSuchErg, HCBTarifzonen->Text(), HCBTag->Text());
}

// The time box is read at every test.  A text that names no time (the user
// is typing while the result is read further) rejects the line silently.
// The lines are those valid on the search's date.
void TFRVexal::MTbSuchErgFilterRecord(TDataSet &dataSet, bool &accept)
{
    TDateTime time = 0;
    accept = searchrules::TryTimeOfDay(MEdZeit->Text(), time) && searchrules::Accepts(dataSet, time, FSearchDate);
}

void TFRVexal::MTbSuchErgAfterScroll(TDataSet &dataSet)
{
    const int id = dataSet.IsEmpty() ? 0 : dataSet.FieldByName("ID").AsInteger();
    DMT->MTbGesellschaft->LocateKey("ID", id, 0);
}

void TFRVexal::Suchen1Click() { FDlgGesellschaft->Execute(); }

// The cells as the grid shows them (the price with its "0.0000 DM" display
// format, in the user's number format): the file is the result as the user
// reads it, like the copied lines.  The file appears whole or not at all.
void TFRVexal::SuchErgCsvClick()
{
    const QString file = SaveFileName(this, QStringLiteral("Suchergebnis speichern"), QStringLiteral("Suchergebnis.csv"),
                                      QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    if (file.isEmpty())
        return;
    const std::vector<TGridTextColumn> columns = DBGrSuchErg->TextColumns();
    const std::string text = GridCsvText(columns, ReadGridRows(*DMT->MTbSuchErg, columns, {}, -1));
    if (!platform::ReplaceFile(file.toStdString(), text))
        Application.MessageBox(
            fromQString(QString::fromUtf8("Das Suchergebnis konnte nicht in der Datei „%1“ gespeichert werden.").arg(file)),
            fromQString(QStringLiteral("Speichern fehlgeschlagen")), MB_OK | MB_ICONERROR);
}

void TFRVexal::FDlgGesellschaftFind()
{
    FDlgGesellschaft->CloseDialog();
    TKeySearchOptions options = 0;
    if (!FDlgGesellschaft->MatchCase())
        options |= ksCaseInsensitive;
    if (!FDlgGesellschaft->WholeWord())
        options |= ksPartialKey;
    DMT->MTbGesellschaft->LocateKey("Firma", FDlgGesellschaft->FindText(), options);
}

void TFRVexal::Liesdastxt1Click()
{
    const std::string &folder = ReadMeFolder;
    // An editor started on a file that is not there shows an empty page, or
    // its own complaint in another language.
    if (!QFileInfo::exists(QString::fromStdString(folder + "Liesdas.txt"))) {
        Application.MessageBox(cp1252::fromUtf8("Die Datei „" + folder + "Liesdas.txt“ wurde nicht gefunden."));
        return;
    }
    // The editors are tried in turn as the shell tells whether each
    // started; the window goes on meanwhile and may be gone by then.
    const QPointer<TFRVexal> window(this);
    ShellOpen("notepad.exe", "Liesdas.txt", folder, [window, folder](bool started) {
        if (started || !window)
            return;
        window->ShellOpen("wordpad.exe", "Liesdas.txt", folder, [window, folder](bool started) {
            if (started || !window)
                return;
            Application.MessageBox(cp1252::fromUtf8("Keine Editor für TXT Datei gefunden\nDie Datei „" + folder +
                                                    "Liesdas.txt“ konnte nicht geöffnet werden."));
        });
    });
}

void TFRVexal::Info1Click()
{
    TDlgInfo dialog(this, ProgramFile);
    dialog.exec();
}

void TFRVexal::Ende1Click() { close(); }

searchrules::TTariffReader &TFRVexal::tariffReader()
{
    if (!FTariffReader)
        FTariffReader = std::make_unique<searchrules::TTariffReader>(nullptr, DMT->MTbSuchErg->TableName(),
                                                                      DMT->MTbGesellschaft->TableName());
    return *FTariffReader;
}

std::vector<searchrules::TResultLine> TFRVexal::ZoneDayLines(const std::string &zone, const std::string &day)
{
    return tariffReader().Lines(zone, day);
}

searchrules::TLinesOf TFRVexal::zoneDayLines()
{
    return [this](const std::string &zone, const std::string &day) { return ZoneDayLines(zone, day); };
}

TFRVexal::TSearchChoice TFRVexal::searchChoice() const
{
    TSearchChoice choice;
    const TDateTime now = Clock();
    choice.zone = HCBTarifzonen->currentIndex() == -1 && HCBTarifzonen->count() > 0
                      ? fromQString(HCBTarifzonen->itemText(0))
                      : HCBTarifzonen->Text();
    choice.day = HCBTag->Text();
    if (HCBTag->currentIndex() == -1) {
        const int day = searchrules::DefaultDayIndex(FormatDateTime("dddd", now));
        if (day < HCBTag->count())
            choice.day = fromQString(HCBTag->itemText(day));
    }
    TDateTime time = 0;
    searchrules::TryTimeOfDay(searchrules::StartTimeText(MEdZeit->Text(), now), time);
    choice.minute = static_cast<int>(std::lround(time * 1440)) % 1440;
    return choice;
}

void TFRVexal::Gesprchskosten1Click()
{
    const TSearchChoice choice = searchChoice();
    // The billing rules and prefixes of the current folder, the own area
    // code and the time zone of the settings.  A file that cannot be read as such a table keeps
    // the dialog closed with a message naming it: prices on rules that are
    // not the person's would look right and be wrong.
    offerlist::TOfferList offerList(zoneDayLines(), calldata::ReadCallData(),
                                   calldata::ReadOwnAreaCode(FSettingsFolder + "vexal.ini"),
                                   calldata::ReadTimeZone(FSettingsFolder + "vexal.ini"));
    offerList.SetLeftOut(companyflags::LeftOut(companyflags::ReadCompanyFlags(DMT->MTbGesellschaft->TableName())));
    TDlgGespraechskosten dialog(this, std::move(offerList), HistoryItems(THistoryBox::Tarifzonen), choice.zone,
                                std::floor(Clock()), choice.minute, FSettingsFolder + "vexal.ini");
    dialog.exec();
}

void TFRVexal::Tagesverlauf1Click()
{
    const TSearchChoice choice = searchChoice();
    // The day's chart is today's: the lines valid on today's date.
    const TDateTime today = std::floor(Clock());
    const searchrules::TLinesOf todaysLines = [this, today](const std::string &zone, const std::string &day) {
        return searchrules::LinesValidOn(ZoneDayLines(zone, day), today);
    };
    TDlgTagesverlauf dialog(this, todaysLines, HistoryItems(THistoryBox::Tarifzonen), choice.zone, HistoryItems(THistoryBox::Tag), choice.day);
    dialog.exec();
}

// Priced as the call dialog prices: the tariff lines of the window's files,
// the current folder's billing rules and prefixes, the own area code of the
// settings.
void TFRVexal::Anrufliste1Click()
{
    TDlgAnrufliste::TSources sources{tariffReader().Companies(), zoneDayLines(), calldata::ReadCallData(),
                                     calldata::ReadOwnAreaCode(FSettingsFolder + "vexal.ini")};
    sources.LeftOut = companyflags::LeftOut(companyflags::ReadCompanyFlags(DMT->MTbGesellschaft->TableName()));
    TDlgAnrufliste dialog(this, std::move(sources));
    dialog.exec();
}

void TFRVexal::Tarifeprfen1Click()
{
    TDlgTarifePruefen dialog(this, tariffcheck::Check(tariffReader()));
    dialog.exec();
}

void TFRVexal::AbrechnungundVorwahlen1Click()
{
    std::optional<TDlgAbrechnung::TCompany> company;
    TDidoZazuz &companies = *DMT->MTbGesellschaft;
    TDlgAbrechnung::TStoreFlags storeFlags;
    companyflags::TCompanyFlags stored;
    if (companies.Active() && !companies.IsEmpty() && !companies.FieldByName("ID").IsNull()) {
        const int id = companies.FieldByName("ID").AsInteger();
        company = TDlgAbrechnung::TCompany{id, companies.FieldByName("Firma").AsString()};
        const auto flags = companyflags::ReadCompanyFlags(companies.TableName());
        if (const auto found = flags.find(id); found != flags.end())
            stored = found->second;
        // A company being edited keeps its record locked: its flags wait.
        if (companies.State() == dsBrowse)
            storeFlags = [this, id](const companyflags::TCompanyFlags &flags) { StoreCompanyFlags(id, flags); };
    }
    TDlgAbrechnung dialog(this, company, HistoryItems(THistoryBox::Tarifzonen), FSettingsFolder + "vexal.ini",
                          stored, storeFlags);
    dialog.exec();
}

void TFRVexal::StoreCompanyFlags(int id, const companyflags::TCompanyFlags &flags)
{
    TDidoZazuz &companies = *DMT->MTbGesellschaft;
    const std::string file = companies.TableName();
    if (!companyflags::HasFlagFields(file)) {
        // The fields come with a copy of the file put in its place: a table
        // still open would stay on the old file.
        const bool searched = DMT->MTbSuchErg->Active();
        DMT->MTbSuchErg->Close();
        DMT->MTbMaxID->Close();
        companies.Close();
        const auto reopen = [&] {
            companies.Open();
            companies.SetIndexName("FirmaIx");
            if (searched)
                searchrules::Open(*DMT->MTbSuchErg, HCBTarifzonen->Text(), HCBTag->Text());
            companies.LocateKey("ID", TVariant(id), 0);
        };
        try {
            companyflags::AddFlagFields(file);
        } catch (...) {
            reopen();
            throw;
        }
        reopen();
    }
    companyflags::WriteCompanyFlags(id, flags, file);
    companies.RefreshData();
    // The result on the screen shows the company's new mark.
    DMT->ReadCompanyMarks();
    DBGrSuchErg->viewport()->update();
}

bool TFRVexal::TarifstandAllowed() const
{
    const TDidoZazuz &companies = *DMT->MTbGesellschaft;
    return companies.Active() && !companies.IsEmpty() && companies.State() == dsBrowse &&
           !companies.FieldByName("ID").IsNull() && DMT->MTbTarife->Active() && DMT->MTbTarife->State() == dsBrowse;
}

void TFRVexal::NeuerTarifstand1Click()
{
    if (!TarifstandAllowed())
        return;
    // The 1st of next month: prices change at the start of a month.
    int year = 0, month = 0, day = 0;
    DecodeDate(Clock(), year, month, day);
    const TDateTime proposed = month == 12 ? EncodeDate(year + 1, 1, 1) : EncodeDate(year, month + 1, 1);
    const std::string firma = DMT->MTbGesellschaft->FieldByName("Firma").AsString();
    const std::optional<TDateTime> date =
        AskTarifstandDate ? AskTarifstandDate(this, firma, proposed) : ::AskTarifstandDate(this, firma, proposed);
    if (date)
        EnterTarifstand(*date);
}

void TFRVexal::EnterTarifstand(TDateTime date)
{
    TDidoZazuz &lines = *DMT->MTbTarife;
    const int id = DMT->MTbGesellschaft->FieldByName("ID").AsInteger();
    const std::string file = lines.TableName();
    if (!tariffchange::HasValidityFields(file)) {
        // The fields come with a copy of the file put in its place: the
        // tables still open on it would stay on the old file.  The company
        // table is not on it and stays where it is.
        const bool searched = DMT->MTbSuchErg->Active();
        DMT->MTbSuchErg->Close();
        lines.Close();
        FTariffReader.reset();
        const auto reopen = [&] {
            lines.Open();
            if (searched)
                searchrules::Open(*DMT->MTbSuchErg, HCBTarifzonen->Text(), HCBTag->Text());
        };
        try {
            tariffchange::AddValidityFields(file);
        } catch (...) {
            reopen();
            throw;
        }
        reopen();
    }
    showTariffValidity();
    tariffchange::EnterChange(id, date, file);
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    const QDate shown(year, month, day);
    // The box's signal shows the lines of the day; the same day once more
    // reads them afresh.
    if (DETarifeAm->date() == shown)
        DMT->SetTariffDate(EncodeDate(year, month, day));
    else
        DETarifeAm->setDate(shown);
}
