// Evaluating a prepared filter for a record allocates nothing once the
// evaluation stack has grown.  The global operator new of this test
// executable counts its calls; it forwards to malloc and changes nothing else.
#include "tests/filter/ExprFilterFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

TEST_F(FilterTable, EvaluatingARecordAllocatesNothingOnceTheStackHasGrown)
{
    // Every kind of node and comparison: prefixes, case-insensitive texts,
    // converted integers, currency, date-times, booleans, NOT, null.  Texts
    // of both sizes, values and constants longer than a standard string
    // holds without the heap among them.
    table.AddRow({13, "Telefongesellschaft Nord-Ost mit langem Firmennamen GmbH & Co. KG", 5, 0.1,
                  TVariant::Null(), true, "Regional 200"});
    table.AddRow({14, std::string(80, 'M'), 7});
    const char *text = "Name = 'mei*' AND Anzahl >= 0 OR NOT Aktiv = True AND Tarif < '0,15' "
                       "OR Zeit > '31.12.2024' OR Name = 'meier' OR Nr <> NULL AND "
                       "(Anzahl = 5) = (Aktiv = True) AND "
                       "(Name = 'Telefongesellschaft Nord*' OR Name >= 'Telefongesellschaft Nord-Ost' "
                       "OR Zone = 'Regional 200' OR Zone <> 'regional*' OR Name = NULL)";
    for (TFilterOptions options : {TFilterOptions{0}, TFilterOptions{foCaseInsensitive}}) {
        SCOPED_TRACE(options);
        activate(text, options);
        ASSERT_TRUE(filter.Active());
        filter.Evaluate(); // grows the stack
        const int records = filter.Stack().Count();

        long during = 0;
        int passed = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            const long before = allocations.load();
            passed += filter.Evaluate() ? 1 : 0;
            during += allocations.load() - before;
        }
        EXPECT_EQ(during, 0);
        EXPECT_EQ(filter.Stack().Count(), records);
        EXPECT_GT(passed, 0); // the walk did run through the records
    }
}

TEST(ExprFilterAllocation, TheCounterSeesAllocations)
{
    // Guards the test above: a counter that sees nothing would pass it.
    static std::string *volatile kept = nullptr;
    const long before = allocations.load();
    kept = new std::string(100, 'x');
    const long after = allocations.load();
    delete kept;
    EXPECT_GE(after - before, 2);
}
