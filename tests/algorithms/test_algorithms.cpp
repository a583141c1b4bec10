// SPDX-License-Identifier: Apache-2.0
// blobcount, circlefind and edgewidth on synthetic images whose answers are known, run
// through the host as the designer runs them (load by key, set inputs, Run, read outputs).
#include "host/workspace.h"
#include "support/roidata.h"

#include <QPoint>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

using namespace rkhost;

namespace {

// Image size in pixels. Most ROIs and shapes below are laid out by hand for 400 x 300, so changing
// it means checking their coordinates.
constexpr int kW = 400;
constexpr int kH = 300;
// The two grey levels lie 88 below and 82 above the usual threshold of 128, so noise with a
// standard deviation of 3 does not move pixels across it.
constexpr int kDark = 40;
constexpr int kBright = 210;

// The builders take a centre, not a corner: rect(130, 60, 200, 80) covers x 30 to 230 and y 20 to
// 100. The type numbers passed on are those of RoiShapeCode.
RoiShape rect(float cx, float cy, float w, float h) { return rktest::roiShape(0, {cx, cy, w, h}); }
RoiShape circle(float cx, float cy, float r) { return rktest::roiShape(1, {cx, cy, r}); }
RoiShape ellipse(float cx, float cy, float a, float b) { return rktest::roiShape(2, {cx, cy, a, b}); }
RoiShape rotated(float cx, float cy, float w, float h, float angle)
{
    return rktest::roiShape(3, {cx, cy, w, h, angle});
}
RoiShape ring(float cx, float cy, float inner, float outer) { return rktest::roiShape(4, {cx, cy, inner, outer}); }
RoiShape polygon(const QList<float>& xy) { return rktest::roiShape(5, xy); }

// Puts each shape into a group of its own, in the given order, so two shapes become two groups. An
// empty list gives data without groups, which the tests use for "no ROI".
QVariant roi(const QList<RoiShape>& shapes)
{
    RK_DETECTOR_ROI_DATA r;
    for (const RoiShape& s : shapes)
        r.groups.append(QList<RoiShape>{s});
    return QVariant::fromValue(r);
}

} // namespace

Q_DECLARE_METATYPE(RoiShape)

namespace {

// Adds Gaussian noise with mean 0 and standard deviation 3. The sum is formed in signed 16 bits
// because about half the noise is negative, which an 8-bit unsigned matrix would clip to 0; the
// conversion back saturates to 0..255. A fixed seed gives the same image on every run.
void noise(cv::Mat& img, int seed)
{
    cv::Mat n(img.size(), CV_16SC1);
    cv::RNG(seed).fill(n, cv::RNG::NORMAL, 0, 3);
    cv::Mat wide;
    img.convertTo(wide, CV_16SC1);
    wide += n;
    wide.convertTo(img, CV_8UC1);
}

// Holds one algorithm inside a temporary workspace. A test sets inputs, calls run and reads
// outputs, and may repeat this on the same object: inputs keep their values between runs unless
// they are set again.
class Runner {
public:
    // Builds the chain from solution to task to algorithm, then loads the library by key. The load
    // result is only stored here; tests that want to stop on a failed load check loaded() first.
    explicit Runner(const QString& key) : ws(dir.path(), {QStringLiteral(RK_ALGO_DIR)})
    {
        task = ws.addSolution(0, "s")->addTask(0, 1, "t");
        algo = static_cast<HostAlgorithm*>(task->CreateAlgorithm(AlgorithmInfo(), true));
        libraryLoaded = algo->LoadAlgorithmLibrary(key);
    }
    bool loaded() const { return libraryLoaded; }
    // The QVERIFY2 returns from this helper only: an unknown name marks the test as failed, but
    // the calling slot goes on. The value is stored with the type it is given, so text stays text
    // here.
    void set(const char* name, const QVariant& v)
    {
        ParamInfo* p = algo->FindInputParam(name);
        QVERIFY2(p, name);
        p->value = v;
    }
    // Assigning a cv::Mat shares its pixels instead of copying them. A false result means that the
    // run failed, and error() then gives the reason.
    bool run(const cv::Mat& image)
    {
        task->GetInfo()->runImage = image;
        return algo->Run();
    }
    // An unknown name yields an invalid QVariant, which converts to 0, false or a null point in
    // the callers.
    QVariant out(const char* name) const
    {
        ParamInfo* p = algo->FindOutputParam(name);
        return p ? p->value : QVariant();
    }
    QString error() const { return algo->lastError(); }

private:
    // Declared before the workspace because members are built in this order and the workspace
    // needs the path. Destruction runs in reverse, so the workspace goes before its directory is
    // removed.
    QTemporaryDir dir;
    Workspace ws;
    HostTask* task = nullptr;
    HostAlgorithm* algo = nullptr;
    bool libraryLoaded = false;
};

// Disks of radius r at the given centres.
cv::Mat disks(const QList<QPoint>& centres, int r, int fg, int bg)
{
    cv::Mat img(kH, kW, CV_8UC1, cv::Scalar(bg));
    for (const QPoint& c : centres)
        cv::circle(img, cv::Point(c.x(), c.y()), r, cv::Scalar(fg), cv::FILLED);
    return img;
}

// Expected area of a disk in pixels, counted from a drawn one because the raster area differs from
// pi * r * r. For r = 35 the canvas is 73 x 73 with the centre at 36, so the disk spans 1 to 71
// and keeps a one-pixel margin.
int diskArea(int r)
{
    cv::Mat m(2 * r + 3, 2 * r + 3, CV_8UC1, cv::Scalar(0));
    cv::circle(m, cv::Point(r + 1, r + 1), r, cv::Scalar(255), cv::FILLED);
    return cv::countNonZero(m);
}

} // namespace

class TestAlgorithms : public QObject {
    Q_OBJECT
private slots:
    // The centroid column is that of the largest blob, or (-1, -1) when nothing is counted. Where
    // equal disks tie, the rows expect the upper one, and the left one if they are level.
    void blobcount_data()
    {
        QTest::addColumn<cv::Mat>("image");
        QTest::addColumn<QVariant>("roi");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<double>("minArea");
        QTest::addColumn<int>("count");
        QTest::addColumn<QPoint>("centroid");
        const QList<QPoint> four{{60, 60}, {200, 60}, {60, 200}, {300, 220}};
        const cv::Mat bright = disks(four, 20, kBright, kDark);
        QTest::newRow("whole image") << bright << roi({}) << 128 << false << 50.0 << 4 << QPoint(60, 60);
        QTest::newRow("rectangle ROI") << bright << roi({rect(130, 60, 200, 80)}) << 128 << false << 50.0 << 2
                                       << QPoint(60, 60);
        QTest::newRow("circle ROI") << bright << roi({circle(300, 220, 40)}) << 128 << false << 50.0 << 1
                                    << QPoint(300, 220);
        // The half axes 40 and 100 give x 20 to 100 and y 30 to 230, which holds both left disks
        // whole and neither of the right ones.
        QTest::newRow("ellipse ROI") << bright << roi({ellipse(60, 130, 40, 100)}) << 128 << false << 50.0 << 2
                                     << QPoint(60, 60);
        QTest::newRow("two ROIs") << bright << roi({circle(60, 200, 30), circle(300, 220, 30)}) << 128 << false << 50.0
                                  << 2 << QPoint(60, 200);
        // The rectangle spans x 330 to 370 and y 40 to 80, while the nearest disk on that height
        // ends at x = 220.
        QTest::newRow("ROI on nothing") << bright << roi({rect(350, 60, 40, 40)}) << 128 << false << 50.0 << 0
                                        << QPoint(-1, -1);
        // A ring around (200, 60) takes the disk on its band, not the one in its hole.
        cv::Mat target = disks({{200, 60}, {260, 60}}, 12, kBright, kDark);
        // Seen from the ring's centre, the disk at (260, 60) covers distances 48 to 72, inside the
        // band from 30 to 80; the disk at the centre reaches only 12 and stays in the hole.
        QTest::newRow("ring ROI leaves its hole out")
            << target << roi({ring(200, 60, 30, 80)}) << 128 << false << 50.0 << 1 << QPoint(260, 60);
        // An inner radius of 0 leaves no hole, so the ring acts as a full disk of radius 40. The
        // other disk starts at distance 48 and stays out.
        QTest::newRow("ring ROI with the disk in its hole")
            << target << roi({ring(200, 60, 0, 40)}) << 128 << false << 50.0 << 1 << QPoint(200, 60);
        // A bar at 45 degrees through (60, 60) and (200, 200) misses the disks off the diagonal.
        const cv::Mat diagonal = disks({{60, 60}, {200, 200}, {200, 60}, {60, 200}}, 15, kBright, kDark);
        // The disks on the diagonal lie 99 px from the bar's centre and reach 114, within its half
        // length of 120. The other two are 99 px off its axis, far beyond the half width of 25.
        QTest::newRow("rotated rectangle ROI")
            << diagonal << roi({rotated(130, 130, 240, 50, 45)}) << 128 << false << 50.0 << 2 << QPoint(60, 60);
        // The opposite sign must select the other two disks, which pins the direction of the
        // angle.
        QTest::newRow("rotated rectangle ROI the other way")
            << diagonal << roi({rotated(130, 130, 240, 50, -45)}) << 128 << false << 50.0 << 2 << QPoint(200, 60);
        // The slanted side is x + y = 260. It runs through the centres (200, 60) and (60, 200), so
        // about half of each disk remains, still well over the minimum area of 50. The disk at
        // (60, 60) is whole and therefore the largest; (200, 200) is outside.
        QTest::newRow("triangle ROI") << diagonal << roi({polygon({20, 20, 240, 20, 20, 240})}) << 128 << false << 50.0
                                      << 3 << QPoint(60, 60);
        const cv::Mat holes = disks(four, 20, kDark, kBright);
        QTest::newRow("dark holes inverted") << holes << roi({}) << 128 << true << 50.0 << 4 << QPoint(60, 60);
        // Without inversion the bright background is what counts. The ROI covers x 150 to 250 and
        // y 100 to 200 and touches no hole, so it yields one blob centred on the ROI.
        QTest::newRow("dark holes not inverted")
            << holes << roi({rect(200, 150, 100, 100)}) << 128 << false << 50.0 << 1 << QPoint(200, 150);
        cv::Mat mixed = disks({{100, 100}}, 30, kBright, kDark);
        // A disk of radius 4 has roughly 50 pixels, between the two minimum areas of 100 and 10
        // used below.
        cv::circle(mixed, cv::Point(300, 100), 4, cv::Scalar(kBright), cv::FILLED);
        QTest::newRow("small blob below min area")
            << mixed << roi({}) << 128 << false << 100.0 << 1 << QPoint(100, 100);
        QTest::newRow("small blob counted") << mixed << roi({}) << 128 << false << 10.0 << 2 << QPoint(100, 100);
        // 230 lies above kBright (210), so no pixel qualifies even with a minimum area of 1.
        QTest::newRow("threshold above everything") << mixed << roi({}) << 230 << false << 1.0 << 0 << QPoint(-1, -1);
        cv::Mat noisy = bright.clone();
        noise(noisy, 4);
        QTest::newRow("with noise") << noisy << roi({}) << 128 << false << 50.0 << 4 << QPoint(60, 60);
    }
    void blobcount()
    {
        QFETCH(cv::Mat, image);
        // From here on this local hides the helper function roi() in the slot.
        QFETCH(QVariant, roi);
        QFETCH(int, threshold);
        QFETCH(bool, invert);
        QFETCH(double, minArea);
        QFETCH(int, count);
        QFETCH(QPoint, centroid);
        Runner r("blobcount");
        QVERIFY(r.loaded());
        r.set("ROI", roi);
        r.set("threshold", threshold);
        r.set("invert", invert);
        r.set("minArea", minArea);
        QVERIFY2(r.run(image), qPrintable(r.error()));
        QCOMPARE(r.out("count").toInt(), count);
        // An empty result must report an area of exactly 0, not a value left over or unset.
        if (count > 0) {
            QVERIFY(r.out("largestArea").toDouble() > 0);
        } else {
            QCOMPARE(r.out("largestArea").toDouble(), 0.0);
        }
        const QPoint c = r.out("centroid").toPoint();
        // Allows one pixel in total over x and y for rounding and noise. The same check covers the
        // (-1, -1) expected when there is no blob.
        QVERIFY2((c - centroid).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("centroid (%1,%2)").arg(c.x()).arg(c.y())));
        QCOMPARE(r.out("overlay").value<QImage>().size(), QSize(image.cols, image.rows));
    }

    // The first run sets no inputs, so it also checks that the algorithm works with its initial
    // values. The small disk lies higher and further left than the large one, so picking the first
    // blob instead of the largest would fail.
    void blobcountLargestArea()
    {
        cv::Mat img = disks({{80, 80}}, 15, kBright, kDark);
        cv::circle(img, cv::Point(250, 150), 35, cv::Scalar(kBright), cv::FILLED);
        Runner r("blobcount");
        QVERIFY(r.run(img));
        QCOMPARE(r.out("count").toInt(), 2);
        // Exact comparison is possible because diskArea draws with the same cv::circle call and
        // there is no noise.
        QCOMPARE(r.out("largestArea").toDouble(), double(diskArea(35)));
        QCOMPARE(r.out("centroid").toPoint(), QPoint(250, 150));
        // The designer stores INT inputs as text; the host converts them for the run.
        r.set("threshold", QString("250"));
        QVERIFY(r.run(img));
        QCOMPARE(r.out("count").toInt(), 0);
    }

    // The conversion copies the grey value into all three channels, so the two disks keep their
    // contrast and the count must be the same as for a grey image.
    void colourImagesAreAccepted()
    {
        cv::Mat grey = disks({{100, 100}, {250, 200}}, 25, kBright, kDark);
        cv::Mat bgr;
        cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
        Runner r("blobcount");
        QVERIFY(r.run(bgr));
        QCOMPARE(r.out("count").toInt(), 2);
    }

    // The radii drawn here (40, 50 and 60) lie inside the range 30 to 70 that circlefind() sets.
    // Rows without a circle carry placeholder values for centre and radius.
    void circlefind_data()
    {
        QTest::addColumn<cv::Mat>("image");
        QTest::addColumn<QVariant>("roi");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("radius");
        cv::Mat one(kH, kW, CV_8UC1, cv::Scalar(kDark));
        cv::circle(one, cv::Point(180, 140), 50, cv::Scalar(kBright), cv::FILLED, cv::LINE_AA);
        noise(one, 1);
        QTest::newRow("single circle") << one << roi({}) << true << QPointF(180, 140) << 50.0;
        QTest::newRow("circle in ROI") << one << roi({circle(180, 140, 70)}) << true << QPointF(180, 140) << 50.0;
        // The ROI spans x 320 to 380 and y 220 to 280, clear of the circle, which ends at x = 230
        // and y = 190.
        QTest::newRow("ROI elsewhere") << one << roi({rect(350, 250, 60, 60)}) << false << QPointF() << 0.0;
        cv::Mat two(kH, kW, CV_8UC1, cv::Scalar(kDark));
        cv::circle(two, cv::Point(100, 100), 40, cv::Scalar(kBright), cv::FILLED, cv::LINE_AA);
        cv::circle(two, cv::Point(290, 190), 60, cv::Scalar(kBright), cv::FILLED, cv::LINE_AA);
        noise(two, 2);
        QTest::newRow("ROI picks the first")
            << two << roi({rect(100, 100, 120, 120)}) << true << QPointF(100, 100) << 40.0;
        // The ROI has half the circle's radius and so holds none of its outline: having the centre
        // inside is enough for a hit.
        QTest::newRow("ROI picks the second")
            << two << roi({circle(290, 190, 30)}) << true << QPointF(290, 190) << 60.0;
        // The centre (290, 190) lies on the triangle's slanted side, where y = x - 100, and the
        // row expects a hit there.
        QTest::newRow("polygon ROI picks the second")
            << two << roi({polygon({250, 150, 330, 150, 330, 230})}) << true << QPointF(290, 190) << 60.0;
        QTest::newRow("ring ROI: the centre in its hole does not count")
            << two << roi({ring(290, 190, 20, 50)}) << false << QPointF() << 0.0;
        cv::Mat empty(kH, kW, CV_8UC1, cv::Scalar(kDark));
        noise(empty, 3);
        QTest::newRow("no circle") << empty << roi({}) << false << QPointF() << 0.0;
    }
    void circlefind()
    {
        QFETCH(cv::Mat, image);
        QFETCH(QVariant, roi);
        QFETCH(bool, found);
        QFETCH(QPointF, centre);
        QFETCH(double, radius);
        Runner r("circlefind");
        QVERIFY(r.loaded());
        r.set("ROI", roi);
        r.set("minRadius", 30);
        r.set("maxRadius", 70);
        QVERIFY2(r.run(image), qPrintable(r.error()));
        QCOMPARE(r.out("found").toBool(), found);
        // Finding nothing is a successful run with found set to false, so the placeholder centre
        // and radius are not compared.
        if (!found)
            return;
        const QPointF c = r.out("centre").toPointF();
        // The tolerance of 2 px applies to the distance between the centres, not to each axis.
        QVERIFY2(std::hypot(c.x() - centre.x(), c.y() - centre.y()) <= 2.0,
                 qPrintable(QStringLiteral("centre (%1,%2)").arg(c.x()).arg(c.y())));
        QVERIFY2(std::fabs(r.out("radius").toDouble() - radius) <= 2.0,
                 qPrintable(QString::number(r.out("radius").toDouble())));
    }

    // One row per kind of unusable number: not a number, infinite, and finite but far too large.
    // The last one marks the other side of the 900000 that largeButValidSizesFinish accepts.
    void unusableRoisAreNotRun_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<float>("bad");
        QTest::newRow("blobcount NaN") << "blobcount" << std::nanf("");
        QTest::newRow("circlefind infinite") << "circlefind" << HUGE_VALF;
        QTest::newRow("edgewidth huge") << "edgewidth" << 1e9f;
    }
    void unusableRoisAreNotRun()
    {
        QFETCH(QString, key);
        QFETCH(float, bad);
        Runner r(key);
        // The first circle is usable and only the x of the second is bad, so a single bad shape
        // must stop the whole run.
        r.set("ROI", roi({circle(100, 100, 20), circle(bad, 100, 20)}));
        QVERIFY(!r.run(disks({{100, 100}}, 20, kBright, kDark)));
        QVERIFY2(r.error().contains("invalid values"), qPrintable(r.error()));
    }

    // A shape that does not fit its type stops the run instead of being passed over, which
    // left blobcount counting without it (or, with no shape left, over the whole image).
    void shapesThatDoNotFitStopTheRun_data()
    {
        QTest::addColumn<QList<RoiShape>>("shapes");
        QTest::addColumn<QString>("reason");
        RoiShape shortRect;
        shortRect.type = 0;
        shortRect.values = {10, 10};
        RoiShape unknown = rect(300, 220, 80, 80);
        unknown.type = 7;
        QTest::newRow("too few values") << QList<RoiShape>{shortRect, circle(60, 60, 40)}
                                        << "ROI 'ROI' shape 1: rectangle needs 4 values, has 2";
        QTest::newRow("unknown type after a good circle")
            << QList<RoiShape>{circle(60, 60, 40), unknown} << "ROI 'ROI' shape 2: unknown shape type 7";
        QTest::newRow("the only shape a ring without room")
            << QList<RoiShape>{ring(60, 60, 40, 40)} << "ROI 'ROI' shape 1: ring needs 0 <= inner < outer";
    }
    void shapesThatDoNotFitStopTheRun()
    {
        QFETCH(QList<RoiShape>, shapes);
        QFETCH(QString, reason);
        Runner r("blobcount");
        r.set("ROI", roi(shapes));
        QVERIFY(!r.run(disks({{60, 60}, {300, 220}}, 20, kBright, kDark)));
        QVERIFY2(r.error().contains(reason), qPrintable(r.error()));
    }

    void largeButValidSizesFinish()
    {
        Runner blob("blobcount");
        blob.set("ROI", roi({circle(200, 150, 900000)})); // larger than the image: all of it
        QVERIFY(blob.run(disks({{60, 60}, {300, 220}}, 20, kBright, kDark)));
        QCOMPARE(blob.out("count").toInt(), 2);
        cv::Mat band(kH, kW, CV_8UC1, cv::Scalar(kDark));
        cv::rectangle(band, cv::Rect(100, 20, 200, 260), cv::Scalar(kBright), cv::FILLED);
        Runner edge("edgewidth"); // ROIs far larger than the image still take bounded work
        // Each ellipse is 40 px wide and centred on one edge of the band, so the measured width
        // stays 200 however tall it is.
        edge.set("ROI", roi({ellipse(100, 150, 20, 900000), ellipse(300, 150, 20, 900000)}));
        QVERIFY2(edge.run(band), qPrintable(edge.error()));
        QVERIFY(std::fabs(edge.out("width").toDouble() - 200) <= 0.5);
        Runner circ("circlefind");
        circ.set("minRadius", 45);
        // The largest signed 32-bit value: adding even 1 to it in an int would overflow. The
        // circle of radius 50 must still be found.
        circ.set("maxRadius", 2147483647);
        cv::Mat one(kH, kW, CV_8UC1, cv::Scalar(kDark));
        cv::circle(one, cv::Point(200, 150), 50, cv::Scalar(kBright), cv::FILLED, cv::LINE_AA);
        QVERIFY2(circ.run(one), qPrintable(circ.error()));
        QVERIFY(circ.out("found").toBool());
        // A minimum radius larger than the image is a valid request that finds nothing, unlike the
        // reversed range in circlefindRejectsBadRadii, which fails the run.
        circ.set("minRadius", 100000);
        QVERIFY(circ.run(one));
        QVERIFY(!circ.out("found").toBool());
    }

    void circlefindRejectsBadRadii()
    {
        Runner r("circlefind");
        r.set("minRadius", 50);
        r.set("maxRadius", 10);
        QVERIFY(!r.run(cv::Mat(50, 50, CV_8UC1, cv::Scalar(0))));
        // The error text has to name the input concerned.
        QVERIFY(r.error().contains("minRadius"));
    }

    // Each row places one ROI on each of two opposite edges. The last bright column is 299 and the
    // first dark one 300, so the edges at 100 and 300 give a width of 200.
    void edgewidth_data()
    {
        QTest::addColumn<cv::Mat>("image");
        QTest::addColumn<QVariant>("roi");
        QTest::addColumn<double>("nominal");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("pass");
        cv::Mat band(kH, kW, CV_8UC1, cv::Scalar(kDark));
        cv::rectangle(band, cv::Rect(100, 20, 200, 260), cv::Scalar(kBright), cv::FILLED); // x 100..299
        cv::Mat noisy = band.clone();
        noise(noisy, 5);
        QTest::newRow("circles on both edges")
            << band << roi({circle(100, 150, 25), circle(300, 150, 15)}) << 200.0 << 200.0 << true;
        QTest::newRow("rectangles, noise")
            << noisy << roi({rect(100, 150, 40, 40), rect(300, 150, 30, 30)}) << 200.0 << 200.0 << true;
        // The measurement itself succeeds; 200 differs from the nominal 190 by 10, more than the
        // tolerance of 1, so only pass becomes false.
        QTest::newRow("out of tolerance")
            << band << roi({circle(100, 150, 25), circle(300, 150, 15)}) << 190.0 << 200.0 << false;
        // The width must not depend on which ROI comes first, nor turn negative.
        QTest::newRow("pair given in reverse")
            << band << roi({circle(300, 150, 15), circle(100, 150, 25)}) << 200.0 << 200.0 << true;
        cv::Mat bar(kH, kW, CV_8UC1, cv::Scalar(kDark));
        cv::rectangle(bar, cv::Rect(20, 90, 360, 120), cv::Scalar(kBright), cv::FILLED); // y 90..209
        QTest::newRow("vertical pair") << bar << roi({ellipse(200, 90, 20, 20), circle(200, 210, 12)}) << 120.0 << 120.0
                                       << true;
        // Turned by 90 degrees, the second rectangle is 12 wide and 30 high, so it covers x 294 to
        // 306 and still straddles the edge at 300.
        QTest::newRow("rotated rectangles")
            << noisy << roi({rotated(100, 150, 40, 12, 0), rotated(300, 150, 30, 12, 90)}) << 200.0 << 200.0 << true;
        // The inner radius is 0 because the edge passes through the ring's centre; a hole there
        // would leave it out, as edgewidthNeedsTwoRoisWithEdges shows.
        QTest::newRow("rings on both edges")
            << band << roi({ring(100, 150, 0, 20), ring(300, 150, 0, 15)}) << 200.0 << 200.0 << true;
        // A square polygon around each edge; the line runs between their box centres.
        QTest::newRow("polygons") << band
                                  << roi({polygon({85, 135, 115, 135, 115, 165, 85, 165}),
                                          polygon({290, 140, 310, 140, 310, 160, 290, 160})})
                                  << 200.0 << 200.0 << true;
        // A band turned by 30 degrees, measured across with rectangles turned with it.
        // Drawn four times larger and scaled down, so its edges lie where they should to a
        // fraction of a pixel.
        cv::Mat turned;
        {
            constexpr int kScale = 4;
            cv::Mat large(kH * kScale, kW * kScale, CV_8UC1, cv::Scalar(kDark));
            cv::Point2f corners[4];
            cv::RotatedRect(cv::Point2f(200, 150) * kScale, cv::Size2f(400 * kScale, 120 * kScale), 30).points(corners);
            std::vector<cv::Point> pts;
            // Rounding to whole pixels shifts a corner by at most half a large pixel per axis,
            // which is an eighth of a pixel after scaling down by 4.
            for (const cv::Point2f& c : corners)
                pts.emplace_back(cvRound(c.x), cvRound(c.y));
            cv::fillConvexPoly(large, pts, cv::Scalar(kBright));
            // INTER_AREA averages each 4 x 4 block, which turns the stepped edge into grey levels
            // that carry its position within a pixel.
            cv::resize(large, turned, cv::Size(kW, kH), 0, 0, cv::INTER_AREA);
        }
        // The band's normal, turned by 30 degrees: (-sin 30, cos 30); its edges lie 60 px off the centre line.
        const float nx = -0.5f, ny = 0.8660254f;
        // The centres come out at about (230, 98) and (170, 202), one on each long edge and 120 px
        // apart along the normal.
        QTest::newRow("turned band, turned rectangles") << turned
                                                        << roi({rotated(200 - 60 * nx, 150 - 60 * ny, 20, 30, 30),
                                                                rotated(200 + 60 * nx, 150 + 60 * ny, 20, 30, 30)})
                                                        << 120.0 << 120.0 << true;
        // The line rises by 100 over 200, so it crosses the upright band at a slant and the width
        // along it is 200 divided by the cosine 200 / 223.6, about 223.6. A nominal of 0 makes
        // pass false.
        QTest::newRow("slanted line") << band << roi({circle(100, 100, 25), circle(300, 200, 15)}) << 0.0
                                      << 200.0 * std::hypot(200.0, 100.0) / 200.0 << false;
    }
    void edgewidth()
    {
        QFETCH(cv::Mat, image);
        QFETCH(QVariant, roi);
        QFETCH(double, nominal);
        QFETCH(double, width);
        QFETCH(bool, pass);
        Runner r("edgewidth");
        QVERIFY(r.loaded());
        r.set("ROI", roi);
        r.set("nominal", nominal);
        r.set("tolerance", 1.0);
        QVERIFY2(r.run(image), qPrintable(r.error()));
        // Half a pixel is tighter than the tolerance input of 1.0, so an error allowed here cannot
        // flip pass in rows whose nominal equals the width.
        QVERIFY2(std::fabs(r.out("width").toDouble() - width) <= 0.5,
                 qPrintable(QString::number(r.out("width").toDouble())));
        QCOMPARE(r.out("pass").toBool(), pass);
    }

    // The reason column is a piece of the expected error text. Two ROIs with the same centre give
    // a line of length 0, which has no direction to measure along.
    void edgewidthNeedsTwoRoisWithEdges_data()
    {
        QTest::addColumn<QVariant>("roi");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no ROI") << roi({}) << "two ROIs";
        QTest::newRow("one ROI") << roi({circle(100, 150, 20)}) << "two ROIs";
        QTest::newRow("same centre") << roi({circle(100, 150, 20), circle(100, 150, 10)}) << "centre";
        // The first circle covers x 180 to 220, entirely within the bright band, so there is no
        // edge in it.
        QTest::newRow("first ROI on flat ground") << roi({circle(200, 150, 20), circle(300, 150, 20)}) << "first ROI";
        // The line runs along y = 150 and meets the edge at x = 300, the ring's centre, inside the
        // hole of radius 5.
        QTest::newRow("the edge in a ring's hole")
            << roi({circle(100, 150, 20), ring(300, 150, 5, 15)}) << "second ROI";
        QTest::newRow("second ROI on flat ground") << roi({circle(100, 150, 20), circle(200, 150, 20)}) << "second ROI";
    }
    void edgewidthNeedsTwoRoisWithEdges()
    {
        QFETCH(QVariant, roi);
        QFETCH(QString, reason);
        cv::Mat band(kH, kW, CV_8UC1, cv::Scalar(kDark));
        cv::rectangle(band, cv::Rect(100, 20, 200, 260), cv::Scalar(kBright), cv::FILLED);
        Runner r("edgewidth");
        r.set("ROI", roi);
        // A missing edge fails the run itself, in contrast to a width out of tolerance, where the
        // run succeeds and pass is false.
        QVERIFY(!r.run(band));
        QVERIFY2(r.error().contains(reason), qPrintable(r.error()));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestAlgorithms)
#include "test_algorithms.moc"
