#include "framework/ui/DBGrid.h"

#include "framework/Application.h"
#include "framework/DataSet.h"
#include "framework/DataSource.h"
#include "framework/ui/DBGridDelegate.h"
#include "framework/ui/DBGridModel.h"
#include "framework/ui/Guard.h"
#include "framework/ui/MaskEdit.h"
#include "framework/ui/QtText.h"
#include "text/Cp1252.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

// ---- TColumn -----------------------------------------------------------------------------

void TColumn::SetFieldName(std::string name)
{
    FFieldName = std::move(name);
    FOwner.changed();
}

std::string TColumn::Title() const
{
    if (FTitle)
        return *FTitle;
    if (const TField *field = Field())
        return field->DisplayName();
    return FFieldName;
}

void TColumn::SetTitle(std::string title)
{
    FTitle = std::move(title);
    FOwner.changed();
}

int TColumn::Width() const { return FWidth ? *FWidth : FOwner.FGrid.defaultWidth(*this); }

void TColumn::SetWidth(int width)
{
    FWidth = std::max(width, 0);
    FOwner.changed();
}

void TColumn::SetColor(std::optional<QColor> color)
{
    FColor = color;
    FOwner.changed();
}

void TColumn::SetPickList(std::vector<std::string> items)
{
    FPickList = std::move(items);
    FOwner.changed();
}

TField *TColumn::Field() const
{
    const TDBGridLink &link = *FOwner.FGrid.FLink;
    TDataSet *dataSet = link.DataSet();
    if (!link.Active() || !dataSet || FFieldName.empty())
        return nullptr;
    return dataSet->FindField(FFieldName);
}

TDBGrid &TColumn::Grid() const { return FOwner.FGrid; }

// ---- TDBGridColumns ----------------------------------------------------------------------

TColumn &TDBGridColumns::Add()
{
    if (FDefault) {
        FItems.clear();
        FDefault = false;
    }
    FItems.push_back(std::unique_ptr<TColumn>(new TColumn(*this)));
    changed();
    return *FItems.back();
}

void TDBGridColumns::Clear()
{
    FItems.clear();
    FDefault = false;
    changed();
}

TColumn *TDBGridColumns::FindByField(std::string_view fieldName) const
{
    for (const auto &column : FItems)
        if (cp1252::equalFolded(column->FieldName(), fieldName))
            return column.get();
    return nullptr;
}

void TDBGridColumns::Move(int from, int to)
{
    const int count = Count();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    std::unique_ptr<TColumn> column = std::move(FItems[static_cast<size_t>(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(column));
    changed();
}

void TDBGridColumns::EndUpdate()
{
    if (FUpdating == 0 || --FUpdating > 0 || !FChangedWhileUpdating)
        return;
    FChangedWhileUpdating = false;
    FGrid.columnsChanged();
}

void TDBGridColumns::changed()
{
    if (FUpdating > 0)
        FChangedWhileUpdating = true;
    else
        FGrid.columnsChanged();
}

// ---- TDBGrid: set-up -----------------------------------------------------------------------

namespace {

// A grid's title row or row header.  Qt measures every title in bold, the
// font it draws a highlighted section in; a header that highlights nothing
// draws its titles in its own font only, and is measured in that, so the
// bold font is never loaded (a font engine fewer for each grid's start).
class TDBGridHeader : public QHeaderView {
public:
    TDBGridHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
    {
        // As QTableView makes its own headers.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (highlightSections() || !model())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.fontMetrics = fontMetrics();
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), FColumns(*this), FLink(std::make_unique<TDBGridLink>(*this))
{
    setHorizontalHeader(new TDBGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new TDBGridHeader(Qt::Vertical, this));
    FModel = new TDBGridModel(*this);
    FDelegate = new TDBGridDelegate(*this);
    setModel(FModel);
    setItemDelegate(FDelegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAutoScroll(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    fitRowHeight();
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TDBGrid::sectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TDBGrid::sectionResized);
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget *old, QWidget *now) {
                                   const bool wasHere = old && (old == this || isAncestorOf(old));
                                   const bool isHere = now && (now == this || isAncestorOf(now));
                                   // Only a move to another control of this window
                                   // leaves the grid: not a popup, not another window.
                                   if (wasHere && !isHere && now && now->window() == window())
                                       Guarded([this] { focusLeft(); });
                               });
    applyOptions();
    updateScrollBar();
}

TDBGrid::~TDBGrid()
{
    disconnect(FFocusConnection);
    FLink->SetDataSource(nullptr);
}

TDataSource *TDBGrid::DataSource() const { return FLink->DataSource(); }

void TDBGrid::SetDataSource(TDataSource *source)
{
    FLink->SetDataSource(source);
    updateBufferCount();
}

TDataSet *TDBGrid::dataSet() const { return FLink->Active() ? FLink->DataSet() : nullptr; }

bool TDBGrid::canModify() const
{
    TDataSet *set = dataSet();
    return set && !FLink->ReadOnly() && set->CanModify();
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    FOptions = options;
    applyOptions();
    FModel->refresh();
}

void TDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(FOptions & dgTitles);
    verticalHeader()->setVisible(FOptions & dgIndicator);
    const bool resize = FOptions & dgColumnResize;
    horizontalHeader()->setSectionResizeMode(resize ? QHeaderView::Interactive : QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(resize);
    // Qt draws row and column lines together: either option shows both.
    setShowGrid(FOptions & (dgColLines | dgRowLines));
    setTabKeyNavigation(FOptions & dgTabs);
    setSelectionBehavior((FOptions & dgRowSelect) ? QAbstractItemView::SelectRows
                                                  : QAbstractItemView::SelectItems);
    setEditTriggers((FOptions & dgEditing) ? QAbstractItemView::DoubleClicked |
                                                 QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
}

QFont TDBGrid::TitleFont() const { return horizontalHeader()->font(); }

void TDBGrid::SetTitleFont(const QFont &font)
{
    horizontalHeader()->setFont(font);
    applyColumns();
}

void TDBGrid::fitRowHeight() { verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4); }

void TDBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    fitRowHeight();
    // A grid that takes its font from its parent takes its titles' font from
    // there too, as its cells do: both grow and shrink with the panel.
    if (!testAttribute(Qt::WA_SetFont)) {
        horizontalHeader()->setFont(font());
        applyColumns();
    }
}

int TDBGrid::VisibleRowCount() const { return FLink->BufferCount(); }

std::vector<TGridTextColumn> TDBGrid::TextColumns() const
{
    std::vector<TGridTextColumn> columns;
    for (int i = 0; i < FColumns.Count(); ++i)
        columns.push_back({FColumns.Items(i).Title(), FColumns.Items(i).FieldName()});
    return columns;
}

// The window holds as many records as the viewport has room for whole rows.
void TDBGrid::updateBufferCount()
{
    const int rowHeight = std::max(verticalHeader()->defaultSectionSize(), 1);
    FLink->SetBufferCount(std::max(viewport()->height() / rowHeight, 1));
}

// Runs after every resize and every change of the headers, once the
// viewport has its new size.
void TDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    updateBufferCount();
    updateScrollBar();
}

// ---- Columns -------------------------------------------------------------------------------

void TDBGrid::makeDefaultColumns()
{
    FColumns.FItems.clear();
    FColumns.FDefault = true;
    if (TDataSet *set = dataSet())
        for (int i = 0; i < set->FieldCount(); ++i) {
            FColumns.FItems.push_back(std::unique_ptr<TColumn>(new TColumn(FColumns)));
            FColumns.FItems.back()->FFieldName = set->Fields(i).FieldName();
        }
}

void TDBGrid::columnsChanged()
{
    FModel->refresh();
    applyColumns();
    syncCurrent();
}

// A field's display width in characters of the grid's font, as a person
// reads it: a text field its size, the others a width their values fit.
int TDBGrid::defaultWidth(const TColumn &column) const
{
    int characters = 10;
    if (const TField *field = column.Field()) {
        switch (field->DataType()) {
        case ftString: characters = std::clamp(field->Size(), 1, 64); break;
        case ftBoolean: characters = 5; break;
        case ftDateTime: characters = 18; break;
        default: break;
        }
    }
    int width = characters * QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) + 4;
    if (FOptions & dgTitles)
        width = std::max(width,
                         QFontMetrics(TitleFont()).horizontalAdvance(toQString(column.Title())) + 8);
    return width;
}

// The header shows the columns in list order (its logical and visual order
// are the same) at the columns' widths.
void TDBGrid::applyColumns()
{
    FLayingOut = true;
    QHeaderView *header = horizontalHeader();
    for (int i = 0; i < FColumns.Count() && i < header->count(); ++i)
        header->resizeSection(i, FColumns.Items(i).Width());
    FLayingOut = false;
}

// The user dragged a column: the header goes back to list order and the list
// moves instead, so that the column order is the list's.
void TDBGrid::sectionMoved(int, int from, int to)
{
    if (FLayingOut)
        return;
    FLayingOut = true;
    horizontalHeader()->moveSection(to, from);
    FLayingOut = false;
    FColumns.Move(from, to);
}

void TDBGrid::sectionResized(int logical, int, int newSize)
{
    if (FLayingOut || logical < 0 || logical >= FColumns.Count())
        return;
    FColumns.Items(logical).FWidth = newSize;
}

// ---- What the link reports -------------------------------------------------------------------

void TDBGrid::linkActiveChanged()
{
    discardEditor();
    dropSelection();
    if (FLink->Active()) {
        if (FColumns.Count() == 0 || FColumns.Default())
            makeDefaultColumns();
    } else if (FColumns.Default()) {
        FColumns.FItems.clear();
    }
    columnsChanged();
    updateScrollBar();
}

void TDBGrid::linkLayoutChanged()
{
    if (FColumns.Default())
        makeDefaultColumns();
    columnsChanged();
    updateScrollBar();
}

// Whatever moved the dataset or changed its records, other than the grid
// extending its selection, ends the selection.
void TDBGrid::linkDataChanged()
{
    if (!FExtending)
        dropSelection();
    FModel->refresh();
    syncCurrent();
    showSelection();
    updateScrollBar();
}

void TDBGrid::linkEditingChanged()
{
    if (!FLink->Editing())
        discardEditor();
    FModel->refresh();
}

// ---- The current cell and the scroll bar -------------------------------------------------------

void TDBGrid::syncCurrent(int column)
{
    if (!FLink->Active() || FModel->rowCount() == 0 || FModel->columnCount() == 0)
        return;
    const int row = std::clamp(FLink->ActiveRecord(), 0, FModel->rowCount() - 1);
    column = std::clamp(column < 0 ? currentIndex().column() : column, 0, FModel->columnCount() - 1);
    const QModelIndex index = FModel->index(row, column);
    if (index == currentIndex())
        return;
    FSyncing = true;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (FOptions & dgRowSelect)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    FSyncing = false;
}

// Three positions, without counting records: top when the window reaches the
// first record and the first row is current, bottom likewise for the last,
// middle otherwise.  While every record fits in the window there is nothing
// to scroll.
int TDBGrid::scrollBarPosition() const
{
    const TDataSet *set = dataSet();
    if (!set)
        return 0;
    if (set->Bof())
        return 0;
    if (set->Eof())
        return 2;
    return 1;
}

void TDBGrid::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const TDataSet *set = dataSet();
    const bool allShown = !set || (set->Bof() && set->Eof()) ||
                          FLink->RecordCount() < FLink->BufferCount();
    FScrolling = true;
    bar->setRange(0, allShown ? 0 : 2);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(allShown ? 0 : scrollBarPosition());
    FScrolling = false;
}

void TDBGrid::verticalScrollbarAction(int action)
{
    if (FScrolling || !dataSet())
        return;
    QScrollBar *bar = verticalScrollBar();
    Guarded([&] {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: moveBy(1); break;
        case QAbstractSlider::SliderSingleStepSub: moveBy(-1); break;
        case QAbstractSlider::SliderPageStepAdd: moveBy(VisibleRowCount()); break;
        case QAbstractSlider::SliderPageStepSub: moveBy(-VisibleRowCount()); break;
        case QAbstractSlider::SliderToMinimum: dataSet()->First(); break;
        case QAbstractSlider::SliderToMaximum: dataSet()->Last(); break;
        case QAbstractSlider::SliderMove:
            if (bar->sliderPosition() <= bar->minimum())
                dataSet()->First();
            else if (bar->sliderPosition() >= bar->maximum())
                dataSet()->Last();
            break;
        default: break;
        }
    });
    // The bar shows where the dataset is, not where it was pushed.
    FScrolling = true;
    bar->setSliderPosition(bar->maximum() == 0 ? 0 : scrollBarPosition());
    FScrolling = false;
}

// The bar does not scroll the rows: they are always the window's.
void TDBGrid::verticalScrollbarValueChanged(int) {}

void TDBGrid::scrollContentsBy(int dx, int) { QTableView::scrollContentsBy(dx, 0); }

void TDBGrid::wheelEvent(QWheelEvent *event)
{
    FWheelDelta += event->angleDelta().y();
    const int steps = FWheelDelta / QWheelEvent::DefaultDeltasPerStep;
    FWheelDelta -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0 && dataSet())
        Guarded([&] { moveBy(-steps * QApplication::wheelScrollLines()); });
    event->accept();
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (FSyncing || !current.isValid() || !dataSet())
        return;
    // An editor still open after the cell changed holds text its field
    // refused: the record stays where it is.
    if (!FEditor) {
        const int distance = current.row() - FLink->ActiveRecord();
        if (distance != 0)
            Guarded([&] { FShiftClick ? extendBy(distance) : moveBy(distance); });
    }
    syncCurrent();
}

// ---- Cell editing ----------------------------------------------------------------------------

bool TDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Opening an editor asks the dataset for edit state first; AutoEdit may
    // refuse, and then no editor opens.
    const bool opens = trigger == AllEditTriggers ||
                       (trigger != NoEditTriggers && (trigger & editTriggers()) == trigger);
    if (opens && index.isValid() && !FEditor && (FModel->flags(index) & Qt::ItemIsEditable) &&
        !FLink->Editing()) {
        if (!Guarded([&] { FLink->Edit(); }) || !FLink->Editing())
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::editorOpened(QWidget *editor, int column, std::string text)
{
    FEditor = editor;
    FEditorColumn = column;
    FEditorOriginal = std::move(text);
    FKeepEditor = false;
}

std::string TDBGrid::editorText() const
{
    return FEditor ? TDBGridDelegate::EditorText(FEditor) : std::string();
}

bool TDBGrid::editorChanged() const { return FEditor && editorText() != FEditorOriginal; }

// Writes the editor's text into its field when the user changed it.  An
// untouched mask ("  :  ") means no value; a mask with some of its required
// positions empty is refused.  Raises what the field raises.
void TDBGrid::writeEditor()
{
    if (!editorChanged() || FEditorColumn < 0 || FEditorColumn >= FColumns.Count())
        return;
    TField *field = FColumns.Items(FEditorColumn).Field();
    if (!field)
        return;
    const std::string text = editorText();
    std::string value = text;
    if (const auto *masked = qobject_cast<const TMaskEdit *>(FEditor.data());
        masked && masked->Mask().IsMasked()) {
        if (text == masked->Mask().EmptyText())
            value.clear();
        else if (!masked->IsComplete())
            throw EConvertError(fromQString(
                QStringLiteral("Die Eingabe '%1' ist unvollständig. Bitte jede Stelle ausfüllen "
                               "oder die Änderung mit Esc verwerfen.")
                    .arg(toQString(text))));
    }
    // The field's rules may come back here (by moving the focus): the text
    // counts as written while they run.
    const std::string previous = FEditorOriginal;
    FEditorOriginal = text;
    try {
        field->SetText(value);
    } catch (...) {
        FEditorOriginal = previous;
        throw;
    }
}

void TDBGrid::commitData(QWidget *editor)
{
    // The focus-out of an editor whose text is being handed over (its
    // field's rule moved the focus) hands over nothing more.
    if (editor != FEditor || FCommitting)
        return;
    FCommitting = true;
    FKeepEditor = !Guarded([this] { writeEditor(); });
    FCommitting = false;
}

void TDBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == FEditor) {
        // A field rule that moves the focus while the text is handed over
        // makes the editor lose it: the close that follows the hand-over
        // (Tab on to the next cell, Return) is the one that counts.
        if (FCommitting)
            return;
        // Its text did not go into the field: the user corrects it or
        // leaves with Esc.
        if (FKeepEditor) {
            FKeepEditor = false;
            editor->setFocus();
            return;
        }
        FEditor = nullptr;
        // Tab past the row's last cell, or Shift+Tab before its first, goes
        // on to the next (previous) record by the dataset's own move, as
        // Down (Up) does.  The view's move would count rows that a record
        // just stored has left (a new line moves to its place in the file),
        // and would open the next cell on that very line.
        const int last = FColumns.Count() - 1;
        const bool onward = hint == QAbstractItemDelegate::EditNextItem && FEditorColumn == last;
        const bool back = hint == QAbstractItemDelegate::EditPreviousItem && FEditorColumn == 0;
        if (onward || back) {
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (dataSet())
                Guarded([&] { onward ? down() : moveBy(-1); });
            syncCurrent(onward ? 0 : last);
            return;
        }
    }
    QTableView::closeEditor(editor, hint);
}

// Closes the editor without writing it (the record was posted or cancelled
// meanwhile, or the grid is laid out anew).
void TDBGrid::discardEditor()
{
    if (!FEditor)
        return;
    QWidget *editor = FEditor;
    FEditor = nullptr;
    FKeepEditor = false;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- Keys and commands -----------------------------------------------------------------------

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    // The view's own copy would take the current cell alone.
    if (event->matches(QKeySequence::Copy)) {
        if (dataSet())
            Guarded([this] { QApplication::clipboard()->setText(toQString(SelectedText())); });
        event->accept();
        return;
    }
    if (dataSet()) {
        std::function<void()> command;
        switch (event->key()) {
        case Qt::Key_Up:
            if (plain)
                command = [this] { moveBy(-1); };
            else if (shift)
                command = [this] { extendBy(-1); };
            break;
        case Qt::Key_Down:
            if (plain)
                command = [this] { down(); };
            else if (shift)
                command = [this] { extendBy(1); };
            break;
        case Qt::Key_PageUp:
            if (plain)
                command = [this] { moveBy(-VisibleRowCount()); };
            else if (shift)
                command = [this] { extendBy(-VisibleRowCount()); };
            break;
        case Qt::Key_PageDown:
            if (plain)
                command = [this] { moveBy(VisibleRowCount()); };
            else if (shift)
                command = [this] { extendBy(VisibleRowCount()); };
            break;
        case Qt::Key_Home:
            if (ctrl)
                command = [this] { dataSet()->First(); };
            break;
        case Qt::Key_End:
            if (ctrl)
                command = [this] { dataSet()->Last(); };
            break;
        case Qt::Key_Insert:
            if (plain)
                command = [this] { insertRecord(); };
            break;
        case Qt::Key_Delete:
            if (ctrl)
                command = [this] { deleteRecord(); };
            break;
        case Qt::Key_Escape:
            if (plain)
                command = [this] { cancel(); };
            break;
        default: break;
        }
        if (command) {
            Guarded(command);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    FShiftClick = event->modifiers() & Qt::ShiftModifier;
    QTableView::mousePressEvent(event);
    FShiftClick = false;
    // The view selected the clicked cell alone.
    showSelection();
}

void TDBGrid::moveBy(int distance) { dataSet()->MoveBy(distance); }

// ---- The selection ---------------------------------------------------------------------------

// The selection begins at the current record and follows it.  A record being
// edited is stored first, as any move stores it.
void TDBGrid::extendBy(int distance)
{
    TDataSet &set = *dataSet();
    set.CheckBrowseMode();
    if (FSpan == 0)
        FAnchor = set.NewBookmark();
    int moved = 0;
    FExtending = true;
    try {
        moved = set.MoveBy(distance);
    } catch (...) {
        FExtending = false;
        throw;
    }
    FExtending = false;
    FSpan += moved;
    if (FSpan == 0)
        dropSelection();
    showSelection();
}

void TDBGrid::dropSelection()
{
    FSpan = 0;
    FAnchor.clear();
}

// Highlights the selected records among the rows on screen: they lie next
// to the current one, on the anchor's side.  Without a selection, the
// current cell (or row) alone.
void TDBGrid::showSelection()
{
    const int rows = FModel->rowCount();
    if (!FLink->Active() || rows == 0 || FModel->columnCount() == 0)
        return;
    const int active = std::clamp(FLink->ActiveRecord(), 0, rows - 1);
    const int top = FSpan > 0 ? std::max(active - FSpan, 0) : active;
    const int bottom = FSpan < 0 ? std::min(active - FSpan, rows - 1) : active;
    const int column =
        FSpan != 0 ? 0 : std::clamp(currentIndex().column(), 0, FModel->columnCount() - 1);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (FSpan != 0 || (FOptions & dgRowSelect))
        flags |= QItemSelectionModel::Rows;
    selectionModel()->select(QItemSelection(FModel->index(top, column), FModel->index(bottom, column)),
                             flags);
}

std::string TDBGrid::SelectedText()
{
    TDataSet *set = dataSet();
    if (!set)
        return {};
    const std::vector<TGridTextColumn> columns = TextColumns();
    const TBookmark first = FSpan > 0 ? FAnchor : set->NewBookmark();
    // Reading moves the dataset and tells the grid when it is back: the
    // selection stays.
    TGridRows rows;
    FExtending = true;
    try {
        rows = ReadGridRows(*set, columns, first, SelectedCount());
    } catch (...) {
        FExtending = false;
        throw;
    }
    FExtending = false;
    return GridTabText(columns, rows);
}

// Down leaves an untouched new record at the end alone (one at a time), and
// on the last record appends one when the grid may add records.
void TDBGrid::down()
{
    TDataSet &set = *dataSet();
    if (set.State() == dsInsert && !set.Modified() && !editorChanged()) {
        if (!set.Eof())
            set.Cancel();
        return;
    }
    if (set.MoveBy(1) == 0 && set.Eof() && (FOptions & dgEditing) && canModify())
        set.Append();
}

void TDBGrid::insertRecord()
{
    if ((FOptions & dgEditing) && canModify())
        dataSet()->Insert();
}

void TDBGrid::deleteRecord()
{
    if (!canModify() || FLink->RecordCount() == 0)
        return;
    if (FOptions & dgConfirmDelete) {
        const int answer = Application.MessageBox(fromQString(QStringLiteral("Datensatz löschen?")),
                                                  fromQString(QStringLiteral("Bestätigung")),
                                                  MB_OKCANCEL | MB_ICONQUESTION);
        if (answer != IDOK)
            return;
    }
    dataSet()->Delete();
}

void TDBGrid::cancel()
{
    TDataSet &set = *dataSet();
    if (set.State() == dsEdit || set.State() == dsInsert)
        set.Cancel();
}

// Leaving the grid for another control cancels a new record nobody typed
// into, after the editor handed over what it holds.
void TDBGrid::focusLeft()
{
    TDataSet *set = dataSet();
    if (!(FOptions & dgCancelOnExit) || !set)
        return;
    if (set->State() == dsInsert && !set->Modified() && !editorChanged())
        set->Cancel();
}
