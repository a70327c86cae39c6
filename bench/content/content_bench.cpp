// What F5 and --content DIR spend before the show starts: the folder compiled (every
// check of the kit, the image written and checked), and a packed image checked whole.
#include <benchmark/benchmark.h>

#include <string>

#include "formats/content_image.h"
#include "formats/content/content_compile.h"

namespace {

const std::string Assets = LUNAGROVE_ASSETS_DIR;

void BM_ContentCompileStockFolder(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        auto image = assettools::content_compile(Assets, Assets, error);
        if (!image) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ContentCompileStockFolder)->Unit(benchmark::kMillisecond);

void BM_ContentImageCheck(benchmark::State& state) {
    std::string error;
    const auto image = assettools::content_compile(Assets, Assets, error);
    for (auto _ : state) benchmark::DoNotOptimize(formats::content_image_error(*image, "stock"));
}
BENCHMARK(BM_ContentImageCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
