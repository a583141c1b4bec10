// The scene of the ROI dialog: a reference image centred on the origin, one shape item per ROI
// with its rectangle in image pixels and its binding state, mouse routing to the drawing tools,
// arrow-key moves, wheel and step zoom, a positioning cross, a pixel read-out, and the binding
// menu with the radial pair.
#ifndef ROISCENE_H
#define ROISCENE_H

#include "plugin/rkparaminfo.h"
#include "roi/bindmenu.h"
#include "roi/toolscene.h"

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class GraphicsItem;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsView;
class QLabel;

enum MoveDirection : int { MoveUp = 0, MoveDown = 1, MoveLeft = 2, MoveRight = 3 };

struct RoiEntry {
    QRectF pixelRect; // bounding rectangle in image pixels
    RoiBindState state = Unbound;
};

class RoiScene : public ToolScene {
    Q_OBJECT
public:
    explicit RoiScene(QObject* parent = nullptr);
    ~RoiScene() override;

    // Rebuilds the scene: background from data.image, one item per group (clamped to the image),
    // bound; of exactly two, the smaller comes back radially locked; groups whose shape cannot
    // be an item go to keptAsideGroups. Always true.
    bool loadRois(RK_DETECTOR_ROI_DATA data);
    void setPositioningLines(bool show);
    // Moves the single selected, unlocked ROI by one scene unit (one image pixel).
    void moveSelected(int direction);
    // Gives the single selected, unlocked ROI a centre (scene coordinates) and a size, and
    // refreshes its pixel rectangle.
    void setSelectedGeometry(const QPoint& centre, const QRect& size);
    // One zoom step of the view about its centre.
    void zoomStep(bool shrink);
    // Removes a ROI from the scene and from roiEntries and deletes it.
    void removeRoi(GraphicsItem* roi);

    // The image pixel under a scene point; (0, 0) without a background.
    QPoint toPixel(const QPointF& scenePoint) const;
    QRectF pixelRectOf(const GraphicsItem* item) const;
    // The entry of a ROI, inserted as Unbound with an empty rectangle when missing.
    RoiEntry& entryFor(GraphicsItem* item);
    // Draws or removes the blue line through the radial pair's centres.
    void updateRadialLine();

    bool positioningLinesShown = false;
    QPoint cursorPixel;
    QGraphicsPixmapItem* pixmapItem = nullptr;
    bool contextMenuDisabled = true;
    QGraphicsView* view = nullptr;
    QLabel* readoutLabel = nullptr;
    QSize imageSize;
    double imageHalfWidth = 0;
    double imageHalfHeight = 0;
    std::unique_ptr<QImage> image;
    QMap<GraphicsItem*, RoiEntry> roiEntries;
    // Groups of the last load whose shape could not become an item (too few values, a value that
    // is not finite or too large), unchanged; the dialog hands them back with its result.
    QList<QList<RoiShape>> keptAsideGroups;
    QGraphicsLineItem* radialLineItem = nullptr;
    QGraphicsLineItem* crossLineH = nullptr;
    QGraphicsLineItem* crossLineV = nullptr;

signals:
    void sgResetItem(QPoint pos, QRect size);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void setBackground(const cv::Mat& mat);
    void updatePixelInfo();
    void fitToView(double scale);
    GraphicsItem* createGroupItem(const QList<RoiShape>& group);
    GraphicsItem* singleSelectedRoi() const;
    void removeLine(QGraphicsLineItem*& line);
    void refreshEntry(GraphicsItem* roi, const QPoint& pixel);
    // Binding effects of the menu.
    void makeEditable(GraphicsItem* roi);
    void makeFixed(GraphicsItem* roi);
    void resetAllUnbound();
    void applyMenuChoice(const QString& objectName, GraphicsItem* roi);
};

#endif // ROISCENE_H
