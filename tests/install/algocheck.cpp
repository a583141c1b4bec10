// SPDX-License-Identifier: Apache-2.0
// Loads an algorithm library as the reference host does (dlopen, the three symbols by name) and
// runs it once on a uniform grey image, printing its descriptor and outputs as "name=value".
// Usage: algocheck LIBRARY GREY INPUT
#include <rkdesigner/rkalgorithm.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: algocheck LIBRARY GREY INPUT\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "algocheck: %s\n", dlerror());
        return 1;
    }
    auto describe = reinterpret_cast<RkAlgoDescribeFn>(dlsym(library, RKALGO_DESCRIBE_SYMBOL));
    auto run = reinterpret_cast<RkAlgoRunFn>(dlsym(library, RKALGO_RUN_SYMBOL));
    auto release = reinterpret_cast<RkAlgoReleaseFn>(dlsym(library, RKALGO_RELEASE_SYMBOL));
    if (!describe || !run || !release) {
        std::fprintf(stderr, "algocheck: the library lacks one of the three symbols\n");
        return 1;
    }
    const RkAlgoDescriptor* descriptor = describe();
    if (!descriptor || descriptor->abiVersion < RKALGO_ABI_VERSION_OLDEST ||
        descriptor->abiVersion > RKALGO_ABI_VERSION) {
        std::fprintf(stderr, "algocheck: no descriptor, or one of an unknown ABI version\n");
        return 1;
    }
    std::printf("name=%s\n", descriptor->name);

    constexpr int kSide = 4;
    const std::vector<unsigned char> pixels(kSide * kSide, static_cast<unsigned char>(std::atoi(argv[2])));
    const RkAlgoImage image{kSide, kSide, 1, kSide, pixels.data()};
    std::vector<RkAlgoValue> inputs(size_t(descriptor->inputCount), RkAlgoValue{});
    for (int k = 0; k < descriptor->inputCount; ++k) {
        inputs[size_t(k)].type = descriptor->inputs[k].type;
        inputs[size_t(k)].d[0] = std::atof(argv[3]);
    }
    std::vector<RkAlgoValue> outputs(size_t(descriptor->outputCount), RkAlgoValue{});
    for (int k = 0; k < descriptor->outputCount; ++k)
        outputs[size_t(k)].type = descriptor->outputs[k].type;
    char error[256] = {};
    if (run(&image, inputs.data(), descriptor->inputCount, outputs.data(), descriptor->outputCount, error,
            int(sizeof error)) != 0) {
        std::fprintf(stderr, "algocheck: run failed: %s\n", error);
        return 1;
    }
    for (int k = 0; k < descriptor->outputCount; ++k) {
        const RkAlgoValue& v = outputs[size_t(k)];
        if (v.type == RKALGO_DOUBLE)
            std::printf("%s=%g\n", descriptor->outputs[k].name, v.d[0]);
        else
            std::printf("%s=%lld\n", descriptor->outputs[k].name, v.i);
    }
    release(outputs.data(), descriptor->outputCount);
    return 0;
}
