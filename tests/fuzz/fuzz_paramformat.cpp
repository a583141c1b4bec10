// SPDX-License-Identifier: Apache-2.0
// Display text of parameter values: arbitrary type codes with variants of every payload.
#include "fuzzapp.h"
#include "params/paramformat.h"

#include <QImage>
#include <QPoint>
#include <QRect>

namespace {

// Builds a QVariant of a random kind from the fuzz bytes and formats it under a type code drawn
// separately, so code and payload often disagree. The formatted text is not checked, so
// formatParamValue only has to return, while paramTypeName must name even codes outside the table.
// All helpers read from one provider, so changing the order of reads changes what a saved input
// means.
QVariant anyVariant(FuzzedDataProvider& in, int depth);

RK_DETECTOR_ROI_DATA anyRoi(FuzzedDataProvider& in)
{
    RK_DETECTOR_ROI_DATA roi;
    roi.groups = rktest::fuzz::anyRoiGroups(in);
    if (in.ConsumeBool())
        roi.image =
            cv::Mat(in.ConsumeIntegralInRange<int>(1, 8), in.ConsumeIntegralInRange<int>(1, 8), CV_8UC1, cv::Scalar(7));
    return roi;
}

QVariant anyVariant(FuzzedDataProvider& in, int depth)
{
    // Drawn before the switch, so they use up input for every kind, even those that ignore them.
    const double a = rktest::fuzz::nastyDouble(in), b = rktest::fuzz::nastyDouble(in);
    switch (in.ConsumeIntegralInRange<int>(0, 14)) {
    case 0:
        return QVariant();
    case 1:
        return in.ConsumeIntegral<int>();
    case 2:
        return a;
    case 3:
        return QString::fromStdString(in.ConsumeRandomLengthString(64));
    case 4:
        return in.ConsumeBool();
    case 5:
        return QPoint(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>());
    case 6:
        return QPointF(a, b);
    // The bounds keep the edges within int: x 100000 with width 100000 ends at 199999. Negative
    // sizes remain possible.
    case 7:
        return QRect(in.ConsumeIntegralInRange<int>(-100000, 100000), in.ConsumeIntegralInRange<int>(-100000, 100000),
                     in.ConsumeIntegralInRange<int>(-100000, 100000), in.ConsumeIntegralInRange<int>(-100000, 100000));
    case 8:
        return QRectF(a, b, rktest::fuzz::nastyDouble(in), rktest::fuzz::nastyDouble(in));
    case 9: {
        QVariantList list;
        // Stops the recursion: lists at depth 0 to 2 may have children, a list at depth 3 is
        // empty, so one value holds at most 1 + 5 + 25 + 125 = 156 variants.
        const int n = depth > 2 ? 0 : in.ConsumeIntegralInRange<int>(0, 5);
        for (int i = 0; i < n; ++i)
            list.append(anyVariant(in, depth + 1));
        return list;
    }
    case 10:
        // A zero side gives a null image.
        return QImage(in.ConsumeIntegralInRange<int>(0, 16), in.ConsumeIntegralInRange<int>(0, 16),
                      QImage::Format_Grayscale8);
    case 11:
        return QVariant::fromValue(
            cv::Mat(in.ConsumeIntegralInRange<int>(0, 8), in.ConsumeIntegralInRange<int>(0, 8),
                    CV_MAKETYPE(in.ConsumeIntegralInRange<int>(0, 6), in.ConsumeIntegralInRange<int>(1, 4))));
    case 12:
        return QVariant::fromValue(anyRoi(in));
    case 13:
        return QByteArray::fromStdString(in.ConsumeRandomLengthString(32));
    default:
        return QVariant::fromValue(cv::Mat());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    rk::registerParamMetaTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int type = in.ConsumeIntegralInRange<int>(-3, kParamTypeCount + 3);
    const QVariant value = anyVariant(in, 0);
    const QString text = formatParamValue(type, value);
    if (rk::paramTypeName(type).isEmpty())
        rktest::fuzz::broken("a type code without a name");
    (void)text;
    return 0;
}
