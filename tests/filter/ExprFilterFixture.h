// A small table for the evaluator's tests: two texts, an integer, a currency,
// a date-time, a boolean and an auto-increment field, with nulls among them.
// The texts have the sizes of the tariff files' (80 and 12 characters).
//
//  Nr  Name     Anzahl  Tarif   Zeit              Aktiv  Zone
//   1  Mei          0   0,12    31.12.2024 08:00  true   Regional 50
//   2  Meier       -3   0,15    31.12.2024 18:30  false  Fernzone
//   3  Meiser      17   0,09    01.01.2025 00:00  true   Regional 200
//   4  Me        null   0,15    null              null   null
//   5  mei          5   null    30.12.2024 23:59  false  City
//   6  MEIER        5   0,1999  31.12.2024 12:00  true   city
//   7  null         1   0,20    01.01.2025 12:00  false  Mobilfunk D1
//   8  Mei*      (rows 8 to 12 have a Name and an Nr only)
//   9  Meiers
//  10  MEI
//  11  Ärger
//  12  ärger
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
        table.AddColumn("Name", ftString, 80);
        table.AddColumn("Anzahl", ftInteger);
        table.AddColumn("Tarif", ftCurrency);
        table.AddColumn("Zeit", ftDateTime);
        table.AddColumn("Aktiv", ftBoolean);
        table.AddColumn("Zone", ftString, 12);
        const TVariant null = TVariant::Null();
        auto at = [](int d, int m, int y, int h, int n) {
            return TVariant::FromDateTime(EncodeDate(y, m, d) + EncodeTime(h, n, 0, 0));
        };
        table.AddRow({1, "Mei", 0, 0.12, at(31, 12, 2024, 8, 0), true, "Regional 50"});
        table.AddRow({2, "Meier", -3, 0.15, at(31, 12, 2024, 18, 30), false, "Fernzone"});
        table.AddRow({3, "Meiser", 17, 0.09, at(1, 1, 2025, 0, 0), true, "Regional 200"});
        table.AddRow({4, "Me", null, 0.15, null, null, null});
        table.AddRow({5, "mei", 5, null, at(30, 12, 2024, 23, 59), false, "City"});
        table.AddRow({6, "MEIER", 5, 0.1999, at(31, 12, 2024, 12, 0), true, "city"});
        table.AddRow({7, null, 1, 0.2, at(1, 1, 2025, 12, 0), false, "Mobilfunk D1"});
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
