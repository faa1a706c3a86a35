// delete: every record of a filtered view, all or nothing.
#include "tools/mti/Commands.h"
#include "tools/mti/Error.h"
#include "tools/mti/TableLayer.h"

namespace mti {

void deleteRecords(const std::string &file, const FilterOptions &filter, std::ostream &out)
{
    FilterFailures failures;
    TDidoZazuz table;
    openTable(table, file, false, filter);
    size_t count = 0;
    {
        TBatch batch(table);
        try {
            // The loop the application's cascade delete uses: the view's
            // current record goes until the view is empty.
            for (int left = table.RecordCount(); left > 0;) {
                table.Delete();
                ++count;
                const int now = table.RecordCount();
                // A view that does not shrink would never end.
                if (now >= left)
                    throw Error("the table layer still shows " + std::to_string(now) +
                                " records after a delete; nothing was deleted");
                left = now;
            }
        } catch (const Exception &e) {
            throw Error(messageOf(e));
        }
        // A record whose test failed was left out of the view, so it was not
        // deleted; the command fails with that message and deletes nothing.
        failures.raise();
        batch.Commit();
    }
    out << count << (count == 1 ? " record deleted\n" : " records deleted\n");
}

} // namespace mti
