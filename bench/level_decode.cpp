// Decoding level files: a typical level, the largest level the game accepts,
// a large synthetic object graph, and (with --level_file=PATH) any file, for
// the side-by-side run of bench/decode_vs_csharp.sh.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "puzzle/level_file.h"
#include "puzzle/nrbf_reader.h"
#include "puzzle/level_writer.h"

namespace {

using namespace hoopsort;

Data MakeLevel(int posts, int capacity) {
  Data d;
  for (int i = 0; i < posts; ++i) {
    std::vector<BallColor> row(capacity);
    for (int k = 0; k < capacity; ++k) row[k] = k == 0 && i % 3 == 0 ? BallColor::Null : static_cast<BallColor>((i + k) % kColorCount);
    d.vialContents.push_back(row);
    d.vialPositions.push_back({i * 0.8f - 4, (i % 2) * 1.5f});
  }
  return d;
}

void Decode(benchmark::State& state, const std::vector<unsigned char>& file) {
  for (auto _ : state) {
    LevelDecodeResult r = DecodeLevel(file);
    if (!r.data) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
}

// A level of 12 posts of 4 places, the size of the shipped levels.
void BM_DecodeTypicalLevel(benchmark::State& state) { Decode(state, EncodeLevel(MakeLevel(12, 4))); }
BENCHMARK(BM_DecodeTypicalLevel);

// The reader alone, without mapping the graph to a level.
void BM_ReadTypicalGraph(benchmark::State& state) {
  std::vector<unsigned char> file = EncodeLevel(MakeLevel(12, 4));
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::ReadGraph(file));
}
BENCHMARK(BM_ReadTypicalGraph);

void BM_DecodeLargestLevel(benchmark::State& state) { Decode(state, EncodeLevel(MakeLevel(kMaxPosts, kMaxCapacity))); }
BENCHMARK(BM_DecodeLargestLevel);

void BM_EncodeTypicalLevel(benchmark::State& state) {
  Data level = MakeLevel(12, 4);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeLevel(level));
}
BENCHMARK(BM_EncodeTypicalLevel);

// A graph of n small class records behind an object array, each referred to
// forward by id: the reader's throughput on a big stream.
std::vector<unsigned char> LargeGraph(int n) {
  std::vector<unsigned char> b;
  auto u8 = [&](uint8_t v) { b.push_back(v); };
  auto i32 = [&](int32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i))); };
  auto str = [&](const char* s) { u8(static_cast<uint8_t>(std::strlen(s))); b.insert(b.end(), s, s + std::strlen(s)); };
  u8(0); i32(1); i32(-1); i32(1); i32(0);
  u8(12); i32(2); str("lib");
  u8(16); i32(1); i32(n);
  for (int i = 0; i < n; ++i) { u8(9); i32(10 + i); }
  for (int i = 0; i < n; ++i) {
    if (i == 0) {
      u8(5); i32(10); str("Game+V2"); i32(2); str("x"); str("y"); u8(0); u8(0); u8(11); u8(11); i32(2);
    } else {
      u8(1); i32(10 + i); i32(10);
    }
    i32(i); i32(-i);
  }
  u8(11);
  return b;
}

void BM_ReadLargeGraph(benchmark::State& state) {
  std::vector<unsigned char> file = LargeGraph(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    nrbf::ReadResult r = nrbf::ReadGraph(file);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadLargeGraph)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // --level_file=PATH adds a benchmark of that file.
  std::vector<char*> rest;
  static std::vector<unsigned char> file;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--level_file=", 13) == 0) {
      std::ifstream in(argv[i] + 13, std::ios::binary);
      file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      benchmark::RegisterBenchmark("BM_DecodeFile", [](benchmark::State& s) { Decode(s, file); });
    } else {
      rest.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
