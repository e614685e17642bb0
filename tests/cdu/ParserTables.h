#pragma once

// Table helpers for the entry-parser tests: each row is an entry text and
// either the value it must give or a rejection.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cdu/FmsParser.h"

template <class T>
struct ParseRow {
    std::string text;
    bool accepted;
    T value{};
};

template <class T>
ParseRow<T> accepts(std::string text, T value)
{
    return {std::move(text), true, value};
}

template <class T>
ParseRow<T> rejects(std::string text)
{
    return {std::move(text), false, T{}};
}

template <class T>
using ParseMember = bool (FmsParser::*)(const std::string&, T&) const;

// Runs every row through the member.
template <class T>
void checkTable(const char* member, ParseMember<T> parse, const std::vector<ParseRow<T>>& rows)
{
    const FmsParser parser;
    for (const auto& row : rows) {
        T out{};
        const bool ok = (parser.*parse)(row.text, out);
        EXPECT_EQ(ok, row.accepted) << member << "(\"" << row.text << "\") "
                                    << (row.accepted ? "rejected a valid entry" : "accepted an invalid entry");
        if (ok && row.accepted) {
            if constexpr (std::is_floating_point_v<T>)
                EXPECT_NEAR(out, row.value, 1e-5) << member << "(\"" << row.text << "\") gave the wrong value";
            else
                EXPECT_EQ(out, row.value) << member << "(\"" << row.text << "\") gave the wrong value";
        }
    }
}
