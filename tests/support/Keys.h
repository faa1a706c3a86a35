// Keys as a person types them: each goes to the widget that has the focus
// (a grid's first key to the grid, the rest to the cell editor it opens),
// not to a widget the test names.  For the GUI suites.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <string>

namespace testsupport {

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

inline void type(const std::string &keys)
{
    for (char c : keys)
        QTest::keyClick(QApplication::focusWidget(), c);
    QCoreApplication::processEvents();
}

// The focus in grid, on column of its current row (the first row when none).
inline void toCell(QAbstractItemView *grid, int column)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(std::max(grid->currentIndex().row(), 0), column));
}

} // namespace testsupport
