// TestWords: a word table with chosen words, installed as the current table for the life of
// the object (words that are not set show as missing).
#pragma once

#include <cstring>
#include <initializer_list>
#include <utility>

#include "storage/hostside/word_table.h"

class TestWords {
public:
    TestWords(std::initializer_list<std::pair<int, const char*>> words) {
        table_.LoadWordTable({{"no_such_word_file", 0, 2200}});  // room for every word, none loaded
        for (const auto& [number, text] : words) {
            table_.SetWord(text, static_cast<int>(std::strlen(text)), number);
        }
        previous_ = CurrentWordTable();
        SetCurrentWordTable(&table_);
    }
    ~TestWords() { SetCurrentWordTable(previous_); }
    TestWords(const TestWords&) = delete;
    TestWords& operator=(const TestWords&) = delete;

private:
    CWordTable table_;
    CWordTable* previous_ = nullptr;
};
