// WordsForTest: a word table that holds only the words a test gives it (every other word shows
// as missing), installed as the current word table for the builder's life; the table that was
// current before comes back after. Word sets that tests of several folders show are named here.
#pragma once

#include <cstring>
#include <initializer_list>
#include <span>

#include "storage/hostside/word_table.h"

namespace testwords {

struct Word {
    int number;
    const char* text;
};

// The questions of a failed remote fetch.
inline constexpr Word kRemoteFetchWords[] = {{735, "Download failed"}, {736, "No connection"}, {737, "Work offline?"}};

class WordsForTest {
public:
    WordsForTest() {
        table_.LoadWordTable({{"no_such_word_file", 0, kRoom}});  // room for every word, none loaded
        previous_ = CurrentWordTable();
        SetCurrentWordTable(&table_);
    }
    WordsForTest(std::initializer_list<Word> words) : WordsForTest() { With(words); }
    ~WordsForTest() { SetCurrentWordTable(previous_); }
    WordsForTest(const WordsForTest&) = delete;
    WordsForTest& operator=(const WordsForTest&) = delete;

    // Sets a word as the word files give it (the table converts it as it converts theirs).
    WordsForTest& With(int number, const char* text) {
        table_.SetWord(text, static_cast<int>(std::strlen(text)), number);
        return *this;
    }
    WordsForTest& With(std::span<const Word> words) {
        for (const Word& word : words) With(word.number, word.text);
        return *this;
    }
    WordsForTest& With(std::initializer_list<Word> words) {
        return With(std::span<const Word>(words.begin(), words.size()));
    }

    CWordTable& Table() { return table_; }

private:
    static constexpr int kRoom = 4000;
    CWordTable table_;
    CWordTable* previous_ = nullptr;
};

}  // namespace testwords
