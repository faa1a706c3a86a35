// TDBGrid: a data-aware grid, a QTableView over a model that reads the
// dataset's buffer window through a data link.  The link's BufferCount is
// the number of whole rows the view has room for, so the model only ever
// holds the rows on screen, however long the table: the dataset moves, the
// rows stay.
//
// Keys and mouse move the dataset, not the view: Up, Down, PgUp, PgDn,
// Ctrl+Home and Ctrl+End, a click on a row.  Insert inserts, Down on the last
// row appends (with dgEditing), Ctrl+Del deletes (asking first with
// dgConfirmDelete), Esc cancels.  Typing in a cell starts an edit through the
// link, which the data source's AutoEdit may refuse; the cell's text is
// written into the field with TField::SetText when the cell editor closes,
// or when the dataset asks its controls for their input (before a post).
//
// The vertical scroll bar does not count records: like any cursor of unknown
// length it has three positions, top (the first record is current), bottom
// (the last is) and middle, and it is hidden while all records fit in the
// window.  Its arrows and page areas move the dataset; dragging it to an end
// goes to the first or last record.
//
// Shift with Up, Down, PgUp, PgDn or a click selects the records from where
// the selection began to the current one; any other move ends the selection.
// Ctrl+C copies the selected records (without a selection, the current one)
// with a header line of the column titles, as tab-separated text
// (GridText.h); while a cell editor is open, Ctrl+C is the editor's.
//
// Columns name their fields; without columns of its own the grid shows one
// per field of the open dataset.  A column the user drags elsewhere or
// resizes changes the column list, which stays in the order and widths shown.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>

#include "framework/ui/GridText.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TDataSet;
class TDataSource;
class TField;
class TDBGrid;
class TDBGridColumns;
class TDBGridDelegate;
class TDBGridLink;
class TDBGridModel;

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,       // cells can be edited, records inserted and appended
    dgTitles = 1u << 1,        // a title row with the column titles
    dgIndicator = 1u << 2,     // a row header marking the current record
    dgColumnResize = 1u << 3,  // the user may resize and move columns
    dgColLines = 1u << 4,      // lines between columns
    dgRowLines = 1u << 5,      // lines between rows
    dgTabs = 1u << 6,          // Tab moves between cells instead of leaving the grid
    dgRowSelect = 1u << 7,     // the whole current row is highlighted
    dgConfirmDelete = 1u << 8, // Ctrl+Del asks "Datensatz löschen?" first
    dgCancelOnExit = 1u << 9,  // leaving the grid cancels an untouched insert
};
using TDBGridOptions = unsigned;

constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                                dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                                dgCancelOnExit;

// One column of a grid.  Texts are Windows-1252.
class TColumn {
public:
    TColumn(const TColumn &) = delete;
    TColumn &operator=(const TColumn &) = delete;

    const std::string &FieldName() const { return FFieldName; }
    void SetFieldName(std::string name);
    // The title set, else the field's display name, else the field name.
    std::string Title() const;
    void SetTitle(std::string title);
    // Pixels: the width set (or given by the user), else the field's default
    // (its display width in digits of the grid's font, at least the title).
    int Width() const;
    void SetWidth(int width);
    // The cells' background; none is the grid's.
    std::optional<QColor> Color() const { return FColor; }
    void SetColor(std::optional<QColor> color);
    // A non-empty pick list makes the cell editor a combo box offering it.
    const std::vector<std::string> &PickList() const { return FPickList; }
    void SetPickList(std::vector<std::string> items);
    // The field of that name in the open dataset, else nullptr.
    TField *Field() const;
    TDBGrid &Grid() const;

private:
    friend class TDBGrid;
    friend class TDBGridColumns;
    explicit TColumn(TDBGridColumns &owner) : FOwner(owner) {}

    TDBGridColumns &FOwner;
    std::string FFieldName;
    std::optional<std::string> FTitle;
    std::optional<int> FWidth;
    std::optional<QColor> FColor;
    std::vector<std::string> FPickList;
};

// The columns of a grid, in the order shown.
class TDBGridColumns {
public:
    TDBGridColumns(const TDBGridColumns &) = delete;
    TDBGridColumns &operator=(const TDBGridColumns &) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TColumn &Items(int index) const { return *FItems.at(static_cast<size_t>(index)); }
    // A new column at the end.  The first one the program adds replaces the
    // columns the grid made from the fields.
    TColumn &Add();
    void Clear();
    // Field names are compared without regard to letter case.
    TColumn *FindByField(std::string_view fieldName) const;
    // Moves the column at from to position to; the others close up.
    void Move(int from, int to);
    // The columns are the grid's own, made from the dataset's fields.
    bool Default() const { return FDefault; }
    // Changes between BeginUpdate and the matching EndUpdate reach the grid
    // once, at the end: building a grid of several columns then lays out its
    // header once, not once per property set.  Pairs may nest.
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();
    TDBGrid &Grid() const { return FGrid; }

private:
    friend class TDBGrid;
    friend class TColumn;
    explicit TDBGridColumns(TDBGrid &grid) : FGrid(grid) {}

    TDBGrid &FGrid;
    std::vector<std::unique_ptr<TColumn>> FItems;
    bool FDefault = false;
    int FUpdating = 0;
    bool FChangedWhileUpdating = false;

    void changed();
};

class TDBGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDBGridColumns &Columns() { return FColumns; }
    const TDBGridColumns &Columns() const { return FColumns; }
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions options);
    // The titles' font.  While the grid takes its font from its parent, a
    // new font there replaces it as well, as it does the cells'.
    QFont TitleFont() const;
    void SetTitleFont(const QFont &font);
    // The rows the grid has room for: the link's buffer count.
    int VisibleRowCount() const;
    // The columns as shown, with their titles, for a text of the grid's lines.
    std::vector<TGridTextColumn> TextColumns() const;
    // The records selected, from the one the selection began with to the
    // current one (the current record alone without a selection).
    int SelectedCount() const { return (FSpan < 0 ? -FSpan : FSpan) + 1; }
    // The selected records as tab-separated text with a header line, in the
    // dataset's order; "" while the grid shows no dataset.
    std::string SelectedText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    // A new font gives the rows a new height (and the titles the parent's
    // font, see SetTitleFont).
    void changeEvent(QEvent *event) override;
    // Typing is for editing; it does not search the rows on screen.
    void keyboardSearch(const QString &) override {}

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void verticalScrollbarAction(int action) override;
    void verticalScrollbarValueChanged(int value) override;

private:
    friend class TColumn;
    friend class TDBGridColumns;
    friend class TDBGridDelegate;
    friend class TDBGridLink;
    friend class TDBGridModel;

    // Rows as high as a line of the grid's font and a little room, as a
    // grid of a desktop form has them (the style's default is far higher).
    void fitRowHeight();

    TDBGridColumns FColumns;
    std::unique_ptr<TDBGridLink> FLink;
    TDBGridModel *FModel = nullptr;
    TDBGridDelegate *FDelegate = nullptr;
    TDBGridOptions FOptions = DefaultDBGridOptions;
    // The open cell editor, its column, and its text when it opened (or was
    // last written), to tell whether the user changed it.
    QPointer<QWidget> FEditor;
    int FEditorColumn = -1;
    std::string FEditorOriginal;
    bool FKeepEditor = false; // the editor's text did not go into its field
    bool FCommitting = false; // the editor's text is going into its field
    bool FSyncing = false;    // the grid itself moves the current cell
    bool FLayingOut = false;  // the grid itself sets the header's sections
    bool FScrolling = false;  // the grid itself sets the scroll bar
    int FWheelDelta = 0;      // wheel turns not yet a whole step
    QMetaObject::Connection FFocusConnection;
    // The selection: the record it began with, and how many rows the
    // current record lies after it (negative: before it).  0: none.
    TBookmark FAnchor;
    int FSpan = 0;
    bool FExtending = false;  // the grid itself moves within a selection
    bool FShiftClick = false; // the mouse press under way extends the selection

    TDataSet *dataSet() const;
    bool canModify() const;

    // From the link.
    void linkActiveChanged();
    void linkDataChanged();
    void linkEditingChanged();
    void linkLayoutChanged();
    void writeEditor();

    // Columns and header.
    void columnsChanged();
    void makeDefaultColumns();
    int defaultWidth(const TColumn &column) const;
    void applyColumns();
    void sectionMoved(int logical, int from, int to);
    void sectionResized(int logical, int oldSize, int newSize);
    void applyOptions();
    void updateBufferCount();

    // The dataset's active record as the view's current cell (in column,
    // or the current cell's column when negative), and the scroll bar's
    // position.
    void syncCurrent(int column = -1);
    void updateScrollBar();
    int scrollBarPosition() const;

    // Cell editing.
    void editorOpened(QWidget *editor, int column, std::string text);
    std::string editorText() const;
    // The open editor holds text the user typed that is not in its field.
    bool editorChanged() const;
    void discardEditor();

    // The selection.
    void extendBy(int distance);
    void dropSelection();
    void showSelection();

    // User commands.
    void moveBy(int distance);
    void down();
    void insertRecord();
    void deleteRecord();
    void cancel();
    void focusLeft();
};
