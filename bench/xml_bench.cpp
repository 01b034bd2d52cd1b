// Reading a links file on the game's thread: a real prize file, and a hostile megabyte of empty elements
// (the download cap), beside expat reading the same bytes with no tree built, the floor of any reader on it.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/links_file.hpp"

#define XML_DTD 1
#include <expat.h>

namespace {

std::string prizeFile() {
    std::string body = "<?xml version='1.0' encoding='UTF-8'?>\n<prizes>\n  <KORVA_TV_LINKS>\n";
    for (int n = 0; n <= 20; ++n)
        body += "    <link" + std::to_string(n) + " id='Prize number " + std::to_string(n) + "'>\n      CODE-" +
                std::to_string(n * 7919) + "\n    </link" + std::to_string(n) + ">\n";
    return body + "  </KORVA_TV_LINKS>\n</prizes>\n";
}

std::string megabyteOfElements() {
    std::string body = "<r><KORVA_TV_LINKS>";
    while (body.size() < (1u << 20) - 32) body += "<a/>";
    return body + "</KORVA_TV_LINKS></r>";
}

void readLinks(benchmark::State& state, const std::string& body) {
    for (auto _ : state) benchmark::DoNotOptimize(morvane::readLinksFile(body, 20));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(body.size()));
}

void BM_ReadPrizeFile(benchmark::State& state) { readLinks(state, prizeFile()); }
BENCHMARK(BM_ReadPrizeFile);

void BM_ReadHostileMegabyte(benchmark::State& state) { readLinks(state, megabyteOfElements()); }
BENCHMARK(BM_ReadHostileMegabyte)->Unit(benchmark::kMillisecond);

void BM_ExpatAloneOnHostileMegabyte(benchmark::State& state) {
    const std::string body = megabyteOfElements();
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        benchmark::DoNotOptimize(XML_Parse(p, body.data(), int(body.size()), XML_TRUE));
        XML_ParserFree(p);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(body.size()));
}
BENCHMARK(BM_ExpatAloneOnHostileMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
