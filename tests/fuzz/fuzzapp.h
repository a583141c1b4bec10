// SPDX-License-Identifier: Apache-2.0
// Shared start of the fuzz targets: one QApplication for the whole run (offscreen), made in
// LLVMFuzzerInitialize, and small readers that turn fuzz bytes into values.
#ifndef TESTS_FUZZ_FUZZAPP_H
#define TESTS_FUZZ_FUZZAPP_H

#include <rkdesigner/rkparaminfo.h>

#include <QApplication>
#include <QByteArray>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace rktest::fuzz {

inline QApplication* startApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(*argc, *argv); // lives for the whole process
    return app;
}

// Stops the run: a property that must hold for every input did not.
[[noreturn]] inline void broken(const char* what)
{
    qWarning("fuzz property broken: %s", what);
    std::abort();
}

// A double that is often one of the values that break arithmetic.
inline double nastyDouble(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return std::numeric_limits<double>::infinity();
    case 2:
        return -std::numeric_limits<double>::infinity();
    case 3:
        return 1e300;
    case 4:
        return -2147483649.0;
    case 5:
        return in.ConsumeIntegral<int>();
    default:
        return in.ConsumeFloatingPoint<double>();
    }
}

// ROI groups of any shape: type codes past the table, too few or too many values, and
// values that are no coordinates.
inline QList<QList<RoiShape>> anyRoiGroups(FuzzedDataProvider& in)
{
    QList<QList<RoiShape>> groups;
    const int count = in.ConsumeIntegralInRange<int>(0, 5);
    for (int g = 0; g < count; ++g) {
        QList<RoiShape> shapes;
        const int n = in.ConsumeIntegralInRange<int>(0, 3);
        for (int s = 0; s < n; ++s) {
            RoiShape shape;
            shape.type = in.ConsumeIntegralInRange<int>(-2, 5);
            const int values = in.ConsumeIntegralInRange<int>(0, 6);
            for (int v = 0; v < values; ++v)
                shape.values.append(float(nastyDouble(in)));
            shapes.append(shape);
        }
        groups.append(shapes);
    }
    return groups;
}

} // namespace rktest::fuzz

#endif // TESTS_FUZZ_FUZZAPP_H
