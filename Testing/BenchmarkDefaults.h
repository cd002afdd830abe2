// Google Benchmark's start for a program whose benchmarks have settings of their own (a least time,
// repetitions) that a run should still be able to change: the defaults are put before the command line's
// words, and the library reads its flags in order, so a flag the command line gives wins. A benchmark's own
// MinTime or Repetitions would win over the command line instead, so a run once at the smallest size (CI's)
// could not cut them.
#pragma once
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace kx::test {

// Initializes the library with `defaults` before the command line; argc and argv then hold the words it
// left, kept for the program's life.
inline void initializeBenchmarks(int& argc, char**& argv, const std::vector<std::string>& defaults) {
    static std::vector<std::string> kept;
    static std::vector<char*> words;
    kept = defaults;
    words = {argv[0]};
    for (std::string& word : kept) words.push_back(word.data());
    words.insert(words.end(), argv + 1, argv + argc);
    argc = static_cast<int>(words.size());
    words.push_back(nullptr);
    argv = words.data();
    benchmark::Initialize(&argc, argv);
}

}  // namespace kx::test
