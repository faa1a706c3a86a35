// A small table for the evaluator's tests: a text, an integer, a currency, a
// date-time, a boolean and an auto-increment field, with nulls among them.
//
//  Nr  Name     Anzahl  Tarif   Zeit              Aktiv
//   1  Mei          0   0,12    31.12.2024 08:00  true
//   2  Meier       -3   0,15    31.12.2024 18:30  false
//   3  Meiser      17   0,09    01.01.2025 00:00  true
//   4  Me        null   0,15    null              null
//   5  mei          5   null    30.12.2024 23:59  false
//   6  MEIER        5   0,1999  31.12.2024 12:00  true
//   7  null         1   0,20    01.01.2025 12:00  false
//   8  Mei*      (rows 8 to 12 have a Name and an Nr only)
//   9  Meiers
//  10  MEI
//  11  Ärger
//  12  ärger
//
// Name holds at most 14 characters: a text field of 15 or more reads its
// value through a heap buffer of Size + 1 bytes, which the allocation test
// would count against the filter.
#pragma once

#include "filter/ExprFilter.h"
#include "framework/FormatSettings.h"
#include "tests/framework/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <vector>

class FilterTable : public ::testing::Test {
protected:
    MemoryDataSet table;
    TExprFilter filter{table};
    TFormatSettings saved = FormatSettings;

    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        table.SetName("MTbTest");
        table.AddColumn("Nr", ftAutoInc);
        table.AddColumn("Name", ftString, 14);
        table.AddColumn("Anzahl", ftInteger);
        table.AddColumn("Tarif", ftCurrency);
        table.AddColumn("Zeit", ftDateTime);
        table.AddColumn("Aktiv", ftBoolean);
        const TVariant null = TVariant::Null();
        auto at = [](int d, int m, int y, int h, int n) {
            return TVariant::FromDateTime(EncodeDate(y, m, d) + EncodeTime(h, n, 0, 0));
        };
        table.AddRow({1, "Mei", 0, 0.12, at(31, 12, 2024, 8, 0), true});
        table.AddRow({2, "Meier", -3, 0.15, at(31, 12, 2024, 18, 30), false});
        table.AddRow({3, "Meiser", 17, 0.09, at(1, 1, 2025, 0, 0), true});
        table.AddRow({4, "Me", null, 0.15, null, null});
        table.AddRow({5, "mei", 5, null, at(30, 12, 2024, 23, 59), false});
        table.AddRow({6, "MEIER", 5, 0.1999, at(31, 12, 2024, 12, 0), true});
        table.AddRow({7, null, 1, 0.2, at(1, 1, 2025, 12, 0), false});
        table.AddRow({8, "Mei*"});
        table.AddRow({9, "Meiers"});
        table.AddRow({10, "MEI"});
        table.AddRow({11, w("Ärger")});
        table.AddRow({12, w("ärger")});
    }

    void TearDown() override { FormatSettings = saved; }

    // Activates text with options on the open table, standing on its first
    // record.
    void activate(const std::string &text, TFilterOptions options = 0)
    {
        if (!table.Active())
            table.Open();
        table.First();
        table.SetFilter(text);
        table.SetFilterOptions(options);
        filter.SetActive(true);
    }

    // The Nr of every record the active filter lets through.
    std::vector<int> accepted()
    {
        std::vector<int> result;
        for (table.First(); !table.Eof(); table.Next())
            if (filter.Evaluate())
                result.push_back(table.FieldByName("Nr").AsInteger());
        return result;
    }
};
