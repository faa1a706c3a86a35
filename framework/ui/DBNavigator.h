// TDBNavigator: the row of buttons that moves through a data source's dataset
// and changes it.  Each button is enabled as the dataset's state and position
// allow:
//   first, prior  while open and not at the first record;
//   next, last    while open and not at the last record;
//   insert, edit  while browsing a dataset that can be modified;
//   delete        the same, and only when there is a record;
//   post, cancel  while editing or inserting;
//   refresh       while browsing.
// The delete button asks "Datensatz löschen?" first and deletes only on OK.
// Each button's accessible name is its hint (shown as a tool tip or not) and
// its object name the button's name ("nbFirst", ...).
#pragma once

#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

class QAbstractButton;
class QToolButton;
class TDataSource;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TButtonSet = std::set<TNavigateBtn>;

class TDBNavigator : public QWidget {
public:
    explicit TDBNavigator(QWidget *parent = nullptr);
    ~TDBNavigator() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);

    // All ten buttons are visible at first.
    TButtonSet VisibleButtons() const { return FVisible; }
    void SetVisibleButtons(const TButtonSet &buttons);

    // Windows-1252 hints in button order; a missing or empty one keeps the
    // button's own German hint ("Erster Datensatz", ...).
    void SetHints(const std::vector<std::string> &hints);
    std::string Hint(TNavigateBtn button) const;
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);

    QAbstractButton *Button(TNavigateBtn button) const;
    // What pressing the button does (enabled or not); errors are raised.
    void BtnClick(TNavigateBtn button);

private:
    class Link;

    std::unique_ptr<Link> FLink;
    std::vector<QToolButton *> FButtons;
    std::vector<QString> FHints;
    TButtonSet FVisible;
    bool FShowHint = false;

    void applyHints();
    void updateButtons();
};
