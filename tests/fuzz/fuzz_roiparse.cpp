// SPDX-License-Identifier: Apache-2.0
// ROI values made into editor items without the dialog: arbitrary groups, type codes and
// values (short, NaN, infinite, huge) on small images are loaded into a ROI scene, whose
// snapshot is taken and put back. Every group becomes items or is kept aside unchanged, and
// no item gets a position or size that is no coordinate.
#include "fuzzapp.h"
#include "params/paramformat.h"
#include "roi/graphicsitems.h"
#include "roi/roigeometry.h"
#include "roi/roiscene.h"

#include <QStandardPaths>

#include <algorithm>
#include <cstring>

namespace {

RoiScene* g_scene = nullptr;

bool finitePoint(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Same types and the same bits in every value (NaN equals itself).
bool sameGroup(const QList<RoiShape>& a, const QList<RoiShape>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].values.size() != b[i].values.size())
            return false;
        for (int v = 0; v < a[i].values.size(); ++v)
            if (std::memcmp(&a[i].values[v], &b[i].values[v], sizeof(float)) != 0)
                return false;
    }
    return true;
}

bool isGroupOf(const QList<RoiShape>& group, const QList<QList<RoiShape>>& groups)
{
    return std::any_of(groups.begin(), groups.end(), [&](const QList<RoiShape>& g) { return sameGroup(g, group); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    rk::registerParamMetaTypes();
    g_scene = new RoiScene;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    RK_DETECTOR_ROI_DATA roi;
    roi.groups = rktest::fuzz::anyRoiGroups(in);
    if (in.ConsumeBool())
        roi.image = cv::Mat(in.ConsumeIntegralInRange<int>(1, 40), in.ConsumeIntegralInRange<int>(1, 40), CV_8UC1,
                            cv::Scalar::all(in.ConsumeIntegral<uint8_t>()));
    g_scene->loadRois(roi);
    const QList<QList<RoiShape>>& aside = g_scene->setAsideGroups();
    if (g_scene->entries().size() + aside.size() > roi.groups.size())
        rktest::fuzz::broken("the scene made more ROIs than the value has groups");
    for (const QList<RoiShape>& group : aside)
        if (!isGroupOf(group, roi.groups))
            rktest::fuzz::broken("a group kept aside is not one of the value's groups");
    for (auto it = g_scene->entries().cbegin(); it != g_scene->entries().cend(); ++it) {
        const QRectF r = g_scene->pixelRectOf(it.key());
        if (!finitePoint(it.key()->pos()) || !finitePoint(r.topLeft()) || !finitePoint(r.bottomRight()))
            rktest::fuzz::broken("a ROI item has a position or size that is no coordinate");
    }
    const rk::RoiSceneState state = g_scene->captureState();
    g_scene->restoreState(state);
    return 0;
}
