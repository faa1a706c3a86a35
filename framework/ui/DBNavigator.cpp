/*
 * A row of ten tool buttons, each calling one operation of the dataset behind its data source. A
 * data link calls updateButtons on activation, on a change of editing state and on a changed
 * dataset. updateButtons enables each button from the dataset's state and its Bof, Eof and IsEmpty
 * flags. Clicks go through Guarded into BtnClick. The images are drawn once, at construction. Each
 * hint serves as the button's accessible name and, with ShowHint, as its tool tip.
 */
#include "framework/ui/DBNavigator.h"

#include "framework/Application.h"
#include "framework/DataSource.h"
#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// This assumes the button values run from 0 with nbRefresh last, as the tables below and the index
// casts do.
constexpr int buttonCount = nbRefresh + 1;

// Indexed by button value; each entry becomes its button's object name.
const char *const buttonNames[buttonCount] = {"nbFirst", "nbPrior",  "nbNext", "nbLast",
                                              "nbInsert", "nbDelete", "nbEdit", "nbPost",
                                              "nbCancel", "nbRefresh"};

// Indexed by button value; SetHints falls back to these for any entry that is missing or empty.
const char *const defaultHints[buttonCount] = {
    "Erster Datensatz",     "Vorheriger Datensatz", "Nächster Datensatz", "Letzter Datensatz",
    "Datensatz einfügen",   "Datensatz löschen",    "Datensatz bearbeiten", "Übernehmen",
    "Bearbeiten abbrechen", "Daten aktualisieren"};

// The buttons' images, drawn here on a 16 x 16 grid; Qt makes the greyed
// disabled form from them.
QIcon glyph(TNavigateBtn button)
{
    QPixmap pixmap(16, 16);
    // A transparent fill leaves only the drawn shapes, so the icon sits on the button's own
    // background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(Qt::black);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    auto triangle = [&](QPointF a, QPointF b, QPointF c) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        p.drawPath(path);
    };
    // Post, Cancel and Refresh are drawn with this round-capped 2-pixel pen; the other images are
    // filled shapes.
    QPen line(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (button) {
    case nbFirst:
        p.drawRect(QRectF(3, 3, 2, 10));
        triangle({12, 3}, {12, 13}, {6, 8});
        break;
    case nbPrior: triangle({11, 3}, {11, 13}, {5, 8}); break;
    case nbNext: triangle({5, 3}, {5, 13}, {11, 8}); break;
    case nbLast:
        triangle({4, 3}, {4, 13}, {10, 8});
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case nbInsert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case nbDelete: p.drawRect(QRectF(3, 7, 10, 2)); break;
    case nbEdit: triangle({3, 11}, {13, 11}, {8, 5}); break;
    case nbPost:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case nbCancel:
        p.setPen(line);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case nbRefresh:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree: the arc starts at the top and runs 270
        // degrees counter-clockwise, which leaves the upper right quarter open for the arrowhead
        // drawn next.
        p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        triangle({8, 0.5}, {8, 5.5}, {11.5, 3});
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

// Hears the dataset's state and moves.
class TDBNavigator::Link : public TDataLink {
public:
    explicit Link(TDBNavigator &navigator) : FNavigator(navigator) {}

protected:
    void ActiveChanged() override { FNavigator.updateButtons(); }
    void EditingChanged() override { FNavigator.updateButtons(); }
    void DataSetChanged() override { FNavigator.updateButtons(); }

private:
    TDBNavigator &FNavigator;
};

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent), FLink(std::make_unique<Link>(*this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Buttons are made in enum order, so FButtons, FHints and both tables share one index, and
    // every button starts visible.
    for (int i = 0; i < buttonCount; ++i) {
        const auto button = static_cast<TNavigateBtn>(i);
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(buttonNames[i]));
        b->setIcon(glyph(button));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumSize(16, 16);
        // Speed buttons: reached by the mouse, the menu and the shortcuts,
        // never by Tab, which walks the inputs.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, button] { Guarded([&] { BtnClick(button); }); });
        layout->addWidget(b);
        FButtons.push_back(b);
        FHints.push_back(QString::fromUtf8(defaultHints[i]));
        FVisible.insert(button);
    }
    applyHints();
    updateButtons();
}

TDBNavigator::~TDBNavigator() = default;

TDataSource *TDBNavigator::DataSource() const { return FLink->DataSource(); }

void TDBNavigator::SetDataSource(TDataSource *source)
{
    FLink->SetDataSource(source);
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(const TButtonSet &buttons)
{
    FVisible = buttons;
    for (int i = 0; i < buttonCount; ++i)
        FButtons[static_cast<size_t>(i)]->setVisible(buttons.count(static_cast<TNavigateBtn>(i)) > 0);
}

void TDBNavigator::SetHints(const std::vector<std::string> &hints)
{
    for (size_t i = 0; i < FButtons.size(); ++i) {
        // A hint list shorter than the buttons, or an empty entry, keeps that button's default,
        // and extra entries are ignored: passing {"", "x"} replaces only the second hint.
        const bool given = i < hints.size() && !hints[i].empty();
        FHints[i] = given ? toQString(hints[i]) : QString::fromUtf8(defaultHints[i]);
    }
    applyHints();
}

std::string TDBNavigator::Hint(TNavigateBtn button) const
{
    return fromQString(FHints.at(static_cast<size_t>(button)));
}

void TDBNavigator::SetShowHint(bool value)
{
    FShowHint = value;
    applyHints();
}

void TDBNavigator::applyHints()
{
    for (size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->setAccessibleName(FHints[i]);
        // The accessible name is set whether or not hints are shown, so each button, which shows
        // only an image, still has a name.
        FButtons[i]->setToolTip(FShowHint ? FHints[i] : QString());
    }
}

QAbstractButton *TDBNavigator::Button(TNavigateBtn button) const
{
    return FButtons.at(static_cast<size_t>(button));
}

void TDBNavigator::updateButtons()
{
    // An inactive link counts as no dataset: its state becomes dsInactive and every button is
    // disabled.
    TDataSet *dataSet = FLink->Active() ? FLink->DataSet() : nullptr;
    const TDataSetState state = dataSet ? dataSet->State() : dsInactive;
    const bool browsing = state == dsBrowse;
    const bool editing = state == dsEdit || state == dsInsert || state == dsSetKey;
    // browsing can only be true when there is a dataset, because a missing one gives dsInactive,
    // so CanModify and IsEmpty are never called on null.
    const bool changeable = browsing && dataSet->CanModify();
    const bool enabled[buttonCount] = {
        dataSet && !dataSet->Bof(),              // first
        dataSet && !dataSet->Bof(),              // prior
        dataSet && !dataSet->Eof(),              // next
        dataSet && !dataSet->Eof(),              // last
        changeable,                              // insert
        changeable && !dataSet->IsEmpty(),       // delete
        changeable,                              // edit
        editing,                                 // post
        editing,                                 // cancel
        browsing,                                // refresh
    };
    for (int i = 0; i < buttonCount; ++i)
        FButtons[static_cast<size_t>(i)]->setEnabled(enabled[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet *dataSet = FLink->Active() ? FLink->DataSet() : nullptr;
    // A click while no dataset is active does nothing.
    if (!dataSet)
        return;
    switch (button) {
    case nbFirst: dataSet->First(); break;
    case nbPrior: dataSet->Prior(); break;
    case nbNext: dataSet->Next(); break;
    case nbLast: dataSet->Last(); break;
    case nbInsert: dataSet->Insert(); break;
    case nbDelete:
        // Delete asks first, and any answer but OK leaves the record in place.
        if (Application.MessageBox(fromQString(QString::fromUtf8("Datensatz löschen?")),
                                   fromQString(QString::fromUtf8("Bestätigung")),
                                   MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            dataSet->Delete();
        break;
    case nbEdit: dataSet->Edit(); break;
    case nbPost: dataSet->Post(); break;
    case nbCancel: dataSet->Cancel(); break;
    case nbRefresh: dataSet->RefreshData(); break;
    }
}
