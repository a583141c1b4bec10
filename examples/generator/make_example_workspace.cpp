// SPDX-License-Identifier: Apache-2.0
// Writes the example workspace: synthetic parts (a board with holes, washers, a bracket with
// two edges, a washer face with pits, a turned bracket with holes) with a little noise, the tasks and algorithms that inspect them with their ROIs
// drawn, the calibration images and a few extra camera frames per station. The output is
// deterministic, so the committed copy under examples/workspace can be checked against it.
#include "host/hostobjects.h"
#include "host/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The shapes below are placed in absolute pixels for this 512 x 384 field; the board, for
// instance, is centred on (256, 192). A new size means moving the parts and their ROIs too.
constexpr int kWidth = 512;
constexpr int kHeight = 384;
// Small against the contrast between part and hole: with greys 40 and 200, the threshold 120 used
// below lies 80 levels, or 20 sigma, from both.
constexpr double kNoiseSigma = 4.0;
constexpr int kBackground = 45;
constexpr int kBoardGrey = 200;
constexpr int kHoleGrey = 40;
constexpr int kPartGrey = 205;
constexpr int kHoleRadius = 14;
constexpr int kHolePitch = 70;
constexpr int kCameraFrames = 3;

// Adds Gaussian noise with mean 0 in place. The generator starts from seed on each call, so equal
// seeds and sizes give the same noise, which keeps the images reproducible.
void addNoise(cv::Mat& img, unsigned seed)
{
    cv::RNG rng(seed);
    // Half of the noise values are negative, so both the noise and the sum need a signed type; 8
    // bits unsigned would cut them off at 0.
    cv::Mat noise(img.size(), CV_16SC1);
    rng.fill(noise, cv::RNG::NORMAL, 0, kNoiseSigma);
    cv::Mat wide;
    img.convertTo(wide, CV_16SC1);
    wide += noise;
    // The conversion back saturates to 0..255 instead of wrapping, so a very dark pixel cannot
    // turn bright.
    wide.convertTo(img, CV_8UC1);
}

// A board with 5 x 3 holes; shift moves the part (camera frames).
cv::Mat boardImage(cv::Point shift, unsigned seed)
{
    cv::Mat img(kHeight, kWidth, CV_8UC1, cv::Scalar(kBackground));
    cv::rectangle(img, cv::Rect(cv::Point(56, 72) + shift, cv::Size(400, 240)), cv::Scalar(kBoardGrey), cv::FILLED);
    // The centres lie at x = 116, 186, 256, 326, 396 and y = 122, 192, 262, so the pattern is
    // symmetric about the board's centre. The ROIs of the board tasks depend on these positions.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            cv::circle(img, cv::Point(116 + kHolePitch * i, 122 + kHolePitch * j) + shift, kHoleRadius,
                       cv::Scalar(kHoleGrey), cv::FILLED, cv::LINE_AA);
    addNoise(img, seed);
    return img;
}

// A board of the labelled set: lighting scales every grey level, missing drops the centre hole
// of the left part, extra adds one between its holes.
enum class BoardFault { None, Missing, Extra };
cv::Mat labelledBoard(double lighting, BoardFault fault, unsigned seed)
{
    const auto grey = [lighting](int level) {
        return cv::Scalar(std::min(255.0, level * lighting));
    };
    cv::Mat img(kHeight, kWidth, CV_8UC1, grey(kBackground));
    cv::rectangle(img, cv::Rect(cv::Point(56, 72), cv::Size(400, 240)), grey(kBoardGrey), cv::FILLED);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(fault == BoardFault::Missing && i == 1 && j == 1))
                cv::circle(img, cv::Point(116 + kHolePitch * i, 122 + kHolePitch * j), kHoleRadius, grey(kHoleGrey),
                           cv::FILLED, cv::LINE_AA);
    if (fault == BoardFault::Extra)
        cv::circle(img, cv::Point(151, 157), kHoleRadius, grey(kHoleGrey), cv::FILLED, cv::LINE_AA);
    addNoise(img, seed);
    return img;
}

// The labelled set of board-holes: 24 good boards and 12 with a missing or an extra hole, under
// changing light. Two good boards are lit so dimly that the shipped threshold (120) takes their
// board for a hole; a threshold of 90 judges every board right.
bool writeLabelledBoards(const QString& out)
{
    const QString root = out + "/validation/board-holes";
    if (!QDir().mkpath(root + "/OK") || !QDir().mkpath(root + "/NG"))
        return false;
    constexpr int kGood = 24;
    constexpr int kBad = 12;
    constexpr double kDim = 0.56; // board grey 112: below the shipped threshold
    for (int k = 0; k < kGood; ++k) {
        const double lighting = k < 2 ? kDim : 0.8 + 0.025 * (k % 12);
        if (!cv::imwrite(QStringLiteral("%1/OK/good-%2.png").arg(root).arg(k + 1, 2, 10, QChar('0')).toStdString(),
                         labelledBoard(lighting, BoardFault::None, 200u + unsigned(k))))
            return false;
    }
    for (int k = 0; k < kBad; ++k) {
        const BoardFault fault = k % 2 ? BoardFault::Extra : BoardFault::Missing;
        const QString name = fault == BoardFault::Extra ? "extra" : "missing";
        if (!cv::imwrite(
                QStringLiteral("%1/NG/%2-%3.png").arg(root, name).arg(k / 2 + 1, 2, 10, QChar('0')).toStdString(),
                labelledBoard(0.8 + 0.04 * k, fault, 300u + unsigned(k))))
            return false;
    }
    // The verdict: exactly 9 holes in the left part. The example keeps it under a name the designer
    // never writes; limits.json, the designer's own file, starts as its copy.
    static const char kLimits[] =
        "{\n    \"tasks\": {\n        \"board-holes\": {\n            \"1\": {\n"
        "                \"count\": {\n                    \"max\": 9,\n"
        "                    \"min\": 9\n                }\n            }\n        }\n    }\n}\n";
    for (const char* name : {"/limits.example.json", "/limits.json"}) {
        QFile limits(out + name);
        if (!limits.open(QIODevice::WriteOnly) || limits.write(kLimits) <= 0)
            return false;
    }
    return true;
}

// Two washers: a large one (outer 60, inner 25) and a small one (outer 40, inner 16).
cv::Mat washerImage(cv::Point shift, unsigned seed)
{
    cv::Mat img(kHeight, kWidth, CV_8UC1, cv::Scalar(kBackground));
    // Draws the full disc first and then the hole over it in the background grey; the other order
    // would cover the hole.
    auto washer = [&](cv::Point c, int outer, int inner) {
        cv::circle(img, c + shift, outer, cv::Scalar(kPartGrey), cv::FILLED, cv::LINE_AA);
        cv::circle(img, c + shift, inner, cv::Scalar(kBackground), cv::FILLED, cv::LINE_AA);
    };
    washer({300, 180}, 60, 25);
    washer({110, 280}, 40, 16);
    addNoise(img, seed);
    return img;
}

// A bracket: a vertical band 200 px wide (x 150..349) with a tab and a mounting hole.
cv::Mat bracketImage(cv::Point shift, unsigned seed)
{
    cv::Mat img(kHeight, kWidth, CV_8UC1, cv::Scalar(kBackground));
    cv::rectangle(img, cv::Rect(cv::Point(150, 50) + shift, cv::Size(200, 290)), cv::Scalar(kPartGrey), cv::FILLED);
    // The tab continues the right edge's line only from y = 280 down, and the hole begins at y =
    // 272. The edge ROIs at y = 100 and y = 200 end above both, so they see one plain edge each.
    cv::rectangle(img, cv::Rect(cv::Point(350, 280) + shift, cv::Size(90, 60)), cv::Scalar(kPartGrey), cv::FILLED);
    cv::circle(img, cv::Point(250, 290) + shift, 18, cv::Scalar(kBackground), cv::FILLED, cv::LINE_AA);
    addNoise(img, seed);
    return img;
}

// A large washer whose face has three dark pits; a ring ROI on the face leaves out the hole
// and the ground around it.
constexpr int kFaceOuter = 120;
constexpr int kFaceInner = 50;
constexpr int kPitRadius = 6;
// The pits reach from 79 to 91 px off the centre, well inside the face, which runs from 50 to 120.
constexpr int kPitDistance = 85; // from the washer's centre
const cv::Point kFaceCentre(256, 192);

cv::Mat washerFaceImage(unsigned seed)
{
    cv::Mat img(kHeight, kWidth, CV_8UC1, cv::Scalar(kBackground));
    cv::circle(img, kFaceCentre, kFaceOuter, cv::Scalar(kPartGrey), cv::FILLED, cv::LINE_AA);
    cv::circle(img, kFaceCentre, kFaceInner, cv::Scalar(kBackground), cv::FILLED, cv::LINE_AA);
    // The image's y axis points down, so growing angles go clockwise on screen. For 20 degrees the
    // offset is (80, 29) and the pit lies at (336, 221).
    for (const double degrees : {20.0, 140.0, 250.0}) {
        const double a = degrees * CV_PI / 180.0;
        const cv::Point pit =
            kFaceCentre + cv::Point(cvRound(kPitDistance * std::cos(a)), cvRound(kPitDistance * std::sin(a)));
        cv::circle(img, pit, kPitRadius, cv::Scalar(kHoleGrey), cv::FILLED, cv::LINE_AA);
    }
    addNoise(img, seed);
    return img;
}

// A flat bracket turned by -25 degrees (rising to the right) with three mounting holes along
// its axis; its axis-aligned bounding box would take in the ground at its corners.
constexpr float kTurnedAngle = -25.f;
const cv::Point2f kTurnedCentre(256, 192);
const cv::Size2f kTurnedSize(360, 110);
constexpr int kTurnedHolePitch = 120;

cv::Mat turnedBracketImage(unsigned seed)
{
    cv::Mat img(kHeight, kWidth, CV_8UC1, cv::Scalar(kBackground));
    cv::Point2f corners[4];
    // points() returns the corners in order around the rectangle, as fillConvexPoly needs them for
    // a proper outline.
    cv::RotatedRect(kTurnedCentre, kTurnedSize, kTurnedAngle).points(corners);
    std::vector<cv::Point> outline;
    for (const cv::Point2f& c : corners)
        outline.emplace_back(cvRound(c.x), cvRound(c.y));
    cv::fillConvexPoly(img, outline, cv::Scalar(kPartGrey), cv::LINE_AA);
    // Unit vector along the long side, about (0.906, -0.423); the negative y makes it rise to the
    // right. The holes at i = -1, 0, 1 land on (147, 243), (256, 192) and (365, 141).
    const cv::Point2f axis(std::cos(kTurnedAngle * float(CV_PI) / 180.f),
                           std::sin(kTurnedAngle * float(CV_PI) / 180.f));
    for (int i = -1; i <= 1; ++i) {
        const cv::Point2f c = kTurnedCentre + axis * float(i * kTurnedHolePitch);
        cv::circle(img, cv::Point(cvRound(c.x), cvRound(c.y)), kHoleRadius, cv::Scalar(kHoleGrey), cv::FILLED,
                   cv::LINE_AA);
    }
    addNoise(img, seed);
    return img;
}

// Builds one ROI shape without checking the number of values. As used below, type 0 takes centre,
// width and height; type 1 centre and radius; type 3 centre, width, height and angle in degrees;
// type 4 centre, inner and outer radius.
RoiShape shape(int type, std::initializer_list<float> values)
{
    RoiShape s;
    s.type = type;
    s.values = QList<float>(values);
    return s;
}

// Puts each shape into a group of its own, in the order given, so an algorithm with two ROIs gets
// two groups of one shape. The reference is the image the ROI was drawn on; left out, it stays
// empty.
QVariant roiValue(const QList<RoiShape>& rois, const cv::Mat& reference = cv::Mat())
{
    RK_DETECTOR_ROI_DATA roi;
    for (const RoiShape& s : rois)
        roi.groups.append(QList<RoiShape>{s});
    roi.image = reference;
    return QVariant::fromValue(roi);
}

// Creates the algorithm in the task, loads its library and finishes loading before returning, so
// that set() can then find the inputs. A library that does not load ends the program with status
// 1; callers therefore do not check the result.
rkhost::HostAlgorithm* addAlgorithm(rkhost::HostTask* task, const QString& name, const QString& library,
                                    const QString& description, int roiNumber)
{
    AlgorithmInfo info;
    info.name = name;
    info.libraryPath = library;
    info.description = description;
    info.roiNumber = roiNumber;
    // The cast relies on HostTask creating its algorithms as HostAlgorithm objects.
    auto* algo = static_cast<rkhost::HostAlgorithm*>(task->CreateAlgorithm(info, true));
    if (!algo->LoadAlgorithmLibrary(rkhost::HostAlgorithm::libraryKey(info))) {
        fprintf(stderr, "make-example-workspace: %s\n", qPrintable(algo->lastError()));
        exit(1);
    }
    algo->FinishLoad();
    return algo;
}

// Sets an existing input and marks it to be saved; it creates none, so an unknown name ends the
// program instead of leaving a setting out unnoticed. The value is stored as passed, which is why
// callers write 100.0 where they mean a double.
void set(rkhost::HostAlgorithm* algo, const char* name, const QVariant& value)
{
    ParamInfo* p = algo->FindInputParam(name);
    if (!p) {
        fprintf(stderr, "make-example-workspace: %s has no input %s\n", qPrintable(algo->GetInfo()->name), name);
        exit(1);
    }
    p->value = value;
    p->save = true;
}

// Adds a task whose working image shares its pixels with the caller's matrix. The board image
// serves three tasks this way, so nothing may draw on it after it was handed over. The image
// folder must match the one given to setCameraFolder().
rkhost::HostTask* addTask(rkhost::HostSolution* s, int station, const QString& name, const cv::Mat& image)
{
    rkhost::HostTask* t = s->addTask(0, station, name);
    t->GetInfo()->workingImage = image;
    t->GetInfo()->imageFolder = QStringLiteral("camera/station%1").arg(station);
    return t;
}

// The hole count on the left part of the board; both solutions have this task.
void addBoardHolesTask(rkhost::HostSolution* solution, const cv::Mat& board, const QString& library)
{
    rkhost::HostTask* t = addTask(solution, 1, "board-holes", board);
    // The ROI covers x 66..306 and y 82..302. The hole columns at 116, 186 and 256 lie inside and
    // the one at 326 starts at 312, so nine holes count. Each has about 615 px, far above the
    // minArea of 100.
    auto* a = addAlgorithm(t, QStringLiteral("孔计数"), library, "dark holes in the left part of the board", 1);
    set(a, "ROI", roiValue({shape(0, {186, 192, 240, 220})}));
    set(a, "threshold", 120);
    set(a, "invert", true);
    set(a, "minArea", 100.0);
    t->SetSelectedAlgorithm(a->GetId());
}

// imwrite takes a narrow path, hence the conversion to the local encoding, and picks the file
// format from the extension.
bool writeImage(const QString& path, const cv::Mat& img) { return cv::imwrite(path.toLocal8Bit().toStdString(), img); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: make-example-workspace OUTDIR\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(out + "/camera/station1") || !QDir().mkpath(out + "/camera/station2")) {
        fprintf(stderr, "make-example-workspace: cannot create %s\n", qPrintable(out));
        return 1;
    }
    const cv::Mat board = boardImage({0, 0}, 1);
    const cv::Mat washers = washerImage({0, 0}, 2);
    const cv::Mat bracket = bracketImage({0, 0}, 3);

    rkhost::Workspace ws(out);
    ws.setCameraFolder(1, "camera/station1");
    ws.setCameraFolder(2, "camera/station2");
    const QString blob = "algorithms/blobcount.dll";
    const QString circle = "algorithms/circlefind.dll";
    const QString edge = "algorithms/edgewidth.dll";

    // Solution 1: the bench set-up.
    rkhost::HostSolution* bench = ws.addSolution(0, QStringLiteral("调试方案"));
    addBoardHolesTask(bench, board, blob);
    {
        rkhost::HostTask* t = addTask(bench, 2, "bracket-width", bracket);
        auto* a = addAlgorithm(t, QStringLiteral("支架宽度"), edge, "width of the bracket between its two edges", 2);
        set(a, "ROI", roiValue({shape(1, {150, 200, 30}), shape(1, {350, 200, 18})}));
        set(a, "nominal", 200.0);
        set(a, "tolerance", 2.0);
        t->SetSelectedAlgorithm(a->GetId());
    }

    // Solution 2: production, the run solution.
    rkhost::HostSolution* prod = ws.addSolution(0, QStringLiteral("生产方案"));
    {
        rkhost::HostTask* t = addTask(prod, 1, "TEMPLATE-board", board);
        auto* a = addAlgorithm(t, QStringLiteral("孔计数"), blob, "all holes of the board", 1);
        set(a, "ROI", roiValue({shape(0, {256, 192, 380, 220})}, board)); // drawn on the board image
        set(a, "threshold", 120);
        set(a, "invert", true);
        set(a, "minArea", 100.0);
        t->SetSelectedAlgorithm(a->GetId());
    }
    addBoardHolesTask(prod, board, blob);
    {
        rkhost::HostTask* t = addTask(prod, 2, "washer-centre", washers);
        auto* a = addAlgorithm(t, QStringLiteral("垫圈定位"), circle, "outer circle of the large washer", 1);
        set(a, "ROI", roiValue({shape(1, {300, 180, 90})}));
        set(a, "minRadius", 45);
        set(a, "maxRadius", 80);
        t->SetSelectedAlgorithm(a->GetId());
        auto* b = addAlgorithm(t, QStringLiteral("垫圈计数"), blob, "bright washers in the whole field", 1);
        set(b, "ROI", roiValue({shape(0, {256, 192, 500, 372})}));
        set(b, "threshold", 128);
    }
    {
        rkhost::HostTask* t = addTask(prod, 2, "bracket-width", bracket);
        auto* ref = addAlgorithm(t, QStringLiteral("参考宽度"), edge, "reference width near the top", 2);
        set(ref, "ROI", roiValue({shape(0, {150, 100, 40, 40}), shape(0, {350, 100, 24, 24})}));
        set(ref, "nominal", 200.0);
        auto* a = addAlgorithm(t, QStringLiteral("支架宽度"), edge, "width at mid height against the reference", 2);
        set(a, "ROI", roiValue({shape(1, {150, 200, 30}), shape(1, {350, 200, 18})}));
        set(a, "tolerance", 2.0);
        // The nominal width comes from the reference measurement ("更新关联算法参数").
        t->GetInfo()->runImage = bracket;
        if (!ref->Run()) {
            fprintf(stderr, "make-example-workspace: %s\n", qPrintable(ref->lastError()));
            return 1;
        }
        ParamInfo* nominal = a->FindInputParam("nominal");
        const ParamInfo* width = ref->FindOutputParam("width");
        nominal->relyOnAlgoId = ref->GetId();
        nominal->relyOnParamId = width->id;
        QStringList updated;
        a->UpdateRelyOnAlgo(updated);
        t->GetInfo()->runImage = cv::Mat();
        ref->FindOutputParam("overlay")->value = QImage(); // results are not part of the set-up
        t->SetSelectedAlgorithm(a->GetId());
    }
    {
        rkhost::HostTask* t = addTask(prod, 1, "washer-face", washerFaceImage(4));
        auto* a =
            addAlgorithm(t, QStringLiteral("垫圈表面缺陷"), blob, "dark pits on the washer's face (a ring ROI)", 1);
        set(a, "ROI",
            roiValue({shape(4, {float(kFaceCentre.x), float(kFaceCentre.y), kFaceInner + 8.f, kFaceOuter - 8.f})}));
        set(a, "threshold", 120);
        set(a, "invert", true);
        set(a, "minArea", 30.0);
        t->SetSelectedAlgorithm(a->GetId());
    }
    {
        rkhost::HostTask* t = addTask(prod, 2, "bracket-turned", turnedBracketImage(5));
        auto* a = addAlgorithm(t, QStringLiteral("支架孔计数"), blob,
                               "holes of the turned bracket (a rotated rectangle ROI)", 1);
        set(a, "ROI",
            roiValue({shape(3, {kTurnedCentre.x, kTurnedCentre.y, kTurnedSize.width - 20, kTurnedSize.height - 20,
                                kTurnedAngle})}));
        set(a, "threshold", 120);
        set(a, "invert", true);
        set(a, "minArea", 100.0);
        t->SetSelectedAlgorithm(a->GetId());
    }
    ws.SetRunSolution(prod->GetId());

    QStringList names;
    for (rkhost::HostSolution* s : ws.solutions())
        names += s->GetTaskNames();
    names.removeDuplicates();
    QString error;
    if (!ws.saveCalibration(names, &error)) {
        fprintf(stderr, "make-example-workspace: %s\n", qPrintable(error));
        return 1;
    }
    if (!writeLabelledBoards(out)) {
        fprintf(stderr, "make-example-workspace: cannot write the labelled boards\n");
        return 1;
    }
    // Camera frames: the same parts, moved a little, for the simulated cameras.
    for (int f = 0; f < kCameraFrames; ++f) {
        const cv::Point shift(6 * f - 6, 4 * f - 4);
        const unsigned seed = 100u + unsigned(f);
        if (!writeImage(QStringLiteral("%1/camera/station1/board-%2.png").arg(out).arg(f + 1),
                        boardImage(shift, seed)) ||
            !writeImage(QStringLiteral("%1/camera/station1/washers-%2.png").arg(out).arg(f + 1),
                        washerImage(shift, seed)) ||
            !writeImage(QStringLiteral("%1/camera/station2/bracket-%2.png").arg(out).arg(f + 1),
                        bracketImage(shift, seed))) {
            fprintf(stderr, "make-example-workspace: cannot write camera images\n");
            return 1;
        }
    }
    return 0;
}
