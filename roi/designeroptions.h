// SPDX-License-Identifier: Apache-2.0
// What a host sets through SetOptions, held per designer: CDetectorUI owns one and hands it to
// its window, which hands it to its dialogs. Two designers in one process keep their own.
//   "roiShapes"   names the optional ROI shapes offered ("rotatedRect", "ring", "polygon"); until
//                 a host names them, the ROI editor offers only rectangles, circles and ellipses.
//   "limitsFile"  the file of the verdict limits; empty while unset.
//   "readOnly"    true: the host saves nothing; the window shows "只读" and disables "保存".
//   "language"    the designer's language as a locale name ("zh" or "en" ...): Qt's own texts
//                 (standard buttons, file dialogs) follow it; while unset they follow the
//                 language of the designer's texts.
#ifndef ROI_DESIGNEROPTIONS_H
#define ROI_DESIGNEROPTIONS_H

#include "roi/roishapes.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace rk {

// Option keys and the shape names "roiShapes" may list.
constexpr const char* kRoiShapesOption = "roiShapes";
constexpr const char* kLimitsFileOption = "limitsFile";
constexpr const char* kReadOnlyOption = "readOnly";
constexpr const char* kLanguageOption = "language";
constexpr const char* kRotatedRectName = "rotatedRect";
constexpr const char* kRingName = "ring";
constexpr const char* kPolygonName = "polygon";

class DesignerOptions {
public:
    // Each key of the map replaces its option (unknown shape names are ignored); keys the map
    // does not hold keep their values.
    void apply(const QVariantMap& options);
    // Offers exactly the named shapes.
    void setOfferedShapes(const QStringList& names);
    // Whether the ROI editor offers a tool for the shape: always for rectangles, circles and
    // ellipses.
    bool offersShape(RoiShapeType type) const;
    // The verdict limits file the host named; empty when unset.
    QString limitsFile() const { return limitsPath; }
    // Whether the host opened its data read-only.
    bool readOnly() const { return readOnlyData; }
    // The language the host named; empty until it names one.
    QString language() const { return languageName; }

    // The options of a designer whose host set none; what a dialog without options reads.
    static const DesignerOptions& defaults();

private:
    bool rotatedRect = false;
    bool ring = false;
    bool polygon = false;
    QString limitsPath;
    bool readOnlyData = false;
    QString languageName;
};

// The options behind a pointer that may be null (a dialog made without a designer).
inline const DesignerOptions& optionsOrDefaults(const DesignerOptions* options)
{
    return options ? *options : DesignerOptions::defaults();
}

} // namespace rk

#endif // ROI_DESIGNEROPTIONS_H
