// SPDX-License-Identifier: Apache-2.0
// An algorithm library called through its C ABI alone, with the inputs it declares as defaults:
// the bare side of the pairs that time the host's runs.
#ifndef BENCH_SUPPORT_BARELIBRARY_H
#define BENCH_SUPPORT_BARELIBRARY_H

#include <rkdesigner/rkalgorithm.h>

#include <QLibrary>
#include <QString>

#include <opencv2/core.hpp>

#include <cmath>
#include <vector>

namespace rkbench {

struct BareLibrary {
    QLibrary library;
    RkAlgoRunFn run = nullptr;
    RkAlgoReleaseFn release = nullptr;
    const RkAlgoDescriptor* descriptor = nullptr;
    std::vector<RkAlgoValue> inputs;

    bool load(const QString& file)
    {
        library.setFileName(file);
        auto describe = reinterpret_cast<RkAlgoDescribeFn>(library.resolve(RKALGO_DESCRIBE_SYMBOL));
        run = reinterpret_cast<RkAlgoRunFn>(library.resolve(RKALGO_RUN_SYMBOL));
        release = reinterpret_cast<RkAlgoReleaseFn>(library.resolve(RKALGO_RELEASE_SYMBOL));
        descriptor = describe ? describe() : nullptr;
        if (!run || !release || !descriptor)
            return false;
        for (int k = 0; k < descriptor->inputCount; ++k) {
            RkAlgoValue v{};
            v.type = descriptor->inputs[k].type;
            v.i = std::lround(descriptor->inputs[k].defaultNumber);
            v.d[0] = descriptor->inputs[k].defaultNumber;
            inputs.push_back(v);
        }
        return true;
    }

    // One run on the image's own pixels; the first output's integer (0 without outputs).
    long long call(const cv::Mat& m) const
    {
        std::vector<RkAlgoValue> out(size_t(descriptor->outputCount));
        for (int k = 0; k < descriptor->outputCount; ++k) {
            out[size_t(k)] = RkAlgoValue{};
            out[size_t(k)].type = descriptor->outputs[k].type;
        }
        const RkAlgoImage img{m.cols, m.rows, m.channels(), int(m.step[0]), m.data};
        char reason[256] = {0};
        run(&img, inputs.data(), descriptor->inputCount, out.data(), descriptor->outputCount, reason,
            int(sizeof(reason)));
        const long long first = descriptor->outputCount > 0 ? out[0].i : 0;
        release(out.data(), descriptor->outputCount);
        return first;
    }
};

} // namespace rkbench

#endif // BENCH_SUPPORT_BARELIBRARY_H
