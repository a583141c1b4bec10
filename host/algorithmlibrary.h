// SPDX-License-Identifier: Apache-2.0
// An algorithm library of the host's own C ABI (<rkdesigner/rkalgorithm.h>), loaded with
// QLibrary: key resolution, ABI check, and the conversion of parameters to and from the ABI.
#ifndef HOST_ALGORITHMLIBRARY_H
#define HOST_ALGORITHMLIBRARY_H

#include "host/rkhostglobal.h"
#include <rkdesigner/rkalgorithm.h>
#include <rkdesigner/rkdesigner.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLibrary;

namespace rkhost {

class RKHOST_EXPORT AlgorithmLibrary {
public:
    AlgorithmLibrary();
    ~AlgorithmLibrary();
    AlgorithmLibrary(const AlgorithmLibrary&) = delete;
    AlgorithmLibrary& operator=(const AlgorithmLibrary&) = delete;

    // Files tried for a key, in order. An absolute key is tried as it is; a relative key
    // against each search folder, first as given, then by its file name alone. Each path is
    // tried plain, with the platform suffix, and with "lib" + name + suffix.
    static QStringList candidates(const QString& key, const QStringList& searchDirs);

    // Loads the first candidate file that exists; fails with a reason when none exists, the
    // file is no loadable library, lacks the ABI symbols or has another ABI version. A loaded
    // library holds no per-run state: one may serve every algorithm record that names it.
    bool load(const QString& key, const QStringList& searchDirs, QString* error);
    // The two steps of load: the first candidate file that exists (empty with the reason when
    // none does), and loading and checking that file.
    static QString locate(const QString& key, const QStringList& searchDirs, QString* error);
    bool loadFile(const QString& file, QString* error);

    // The loaded declaration in the current record layout, whatever version the library has
    // (older records are copied with the range left 0); its abiVersion is the library's.
    const RkAlgoDescriptor* descriptor() const { return loadedDescriptor; }
    QString fileName() const { return libraryFileName; }

    // The declared inputs as new parameter records (name, type, default, description, and the
    // declared range as attributes), made once when the library is loaded.
    const QList<ParamInfo>& declaredInputs() const { return declaredInputRecords; }

    // Runs on image. lookupInput gives the current value of an input by name (null: use
    // the declared default). Fills outputs with one record per declared output. The library
    // gets private copies of the image and of image inputs; an output image whose fields do
    // not describe a valid image fails the run with the reason. When the library itself
    // reports the failure, libraryReason (if given) gets its own words (empty if it gave none).
    bool run(const cv::Mat& image, const std::function<const ParamInfo*(const QString&)>& lookupInput,
             QList<ParamInfo>* outputs, QString* error, QString* libraryReason = nullptr) const;

private:
    bool runOnce(const cv::Mat& image, const std::function<const ParamInfo*(const QString&)>& lookupInput,
                 QList<ParamInfo>* outputs, QString* error, QString* libraryReason) const;

    std::unique_ptr<QLibrary> library;
    QString libraryFileName;
    const RkAlgoDescriptor* loadedDescriptor = nullptr; // points at declaration, or null
    RkAlgoDescriptor declaration{};
    std::vector<RkAlgoParamDesc> declaredParams; // the inputs, then the outputs
    QList<ParamInfo> declaredInputRecords;
    RkAlgoRunFn runEntry = nullptr;
    RkAlgoReleaseFn releaseEntry = nullptr;
};

// Default value of a declared parameter, typed as the host stores it.
RKHOST_EXPORT QVariant declaredDefault(const RkAlgoParamDesc& desc);

} // namespace rkhost

#endif // HOST_ALGORITHMLIBRARY_H
