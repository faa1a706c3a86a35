// Replays a fuzz target over its seed corpus, and over a fixed, repeatable set
// of mutations of every seed, so that ctest exercises the target on every run.
// Usage: TARGET CORPUS_DIR [MUTATIONS_PER_SEED]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::string readAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One random edit: flip a byte, cut the tail, duplicate a slice or insert a byte.
std::string mutate(std::string input, std::mt19937 &random)
{
    std::uniform_int_distribution<int> kind(0, 3);
    // A uniform index below n, or 0 when n is 0, so empty inputs need no special case.
    auto at = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random) : 0; };
    switch (kind(random)) {
    case 0:
        if (!input.empty())
            input[at(input.size())] = static_cast<char>(random());
        break;
    case 1:
        // The new length lies anywhere from 0 to the full size: from cutting everything to cutting
        // nothing.
        input.resize(at(input.size() + 1));
        break;
    case 2:
        if (!input.empty()) {
            size_t from = at(input.size());
            // The slice is at most 64 bytes and ends within the input; it is copied out before the
            // insert changes the string.
            size_t length = at(std::min<size_t>(input.size() - from, 64) + 1);
            input.insert(at(input.size() + 1), input.substr(from, length));
        }
        break;
    default:
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at(input.size() + 1)),
                     static_cast<char>(random()));
    }
    return input;
}

void run(const std::string &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS_PER_SEED]\n", argv[0]);
        return 2;
    }
    // atoi reads a non-number as 0, and a count of 0 or less runs only the seeds themselves.
    int mutations = argc > 2 ? std::atoi(argv[2]) : 200;
    std::vector<std::filesystem::path> seeds;
    // Only the directory's own regular files are taken; subdirectories are not entered.
    for (const auto &entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file())
            seeds.push_back(entry.path());
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds in %s\n", argv[0], argv[1]);
        return 1;
    }
    // Sorting fixes the order, so the single generator draws the same mutations for each seed on
    // every run.
    std::sort(seeds.begin(), seeds.end());
    std::mt19937 random(20261212);
    for (const auto &seed : seeds) {
        std::string input = readAll(seed);
        run(input);
        std::string mutated = input;
        for (int i = 0; i < mutations; ++i) {
            // Every eighth mutation, the first included, starts again from the seed. The rest pile
            // up on the last one, so chains run up to eight edits deep.
            mutated = (i % 8 == 0) ? mutate(input, random) : mutate(mutated, random);
            run(mutated);
        }
    }
    std::printf("replayed %zu seeds with %d mutations each\n", seeds.size(), mutations);
    return 0;
}
