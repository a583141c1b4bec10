// SPDX-License-Identifier: Apache-2.0
#include "plugin/detectorui.h"

#include "mainframe/mainframe.h"

#include <new>

CDetectorUI::CDetectorUI()
{
    qtTexts.follow(hostOptions.language());
    window = new (std::nothrow) CMainFrame(nullptr);
    if (window)
        window->setOptions(&hostOptions);
}

CDetectorUI::~CDetectorUI()
{
    delete window;
    window = nullptr;
    host = nullptr;
    hostUser = nullptr;
}

bool CDetectorUI::Init() { return true; }

bool CDetectorUI::Exit() { return true; }

bool CDetectorUI::SetOptions(QVariantMap options)
{
    // Every map is accepted; the keys it holds replace this designer's options.
    hostOptions.apply(options);
    if (options.contains(QLatin1String(rk::kLanguageOption)))
        qtTexts.follow(hostOptions.language());
    if (window)
        window->setReadOnly(hostOptions.readOnly());
    // A limits file named now replaces the one the window reads.
    if (window && options.contains(QLatin1String(rk::kLimitsFileOption)) && !hostOptions.limitsFile().isEmpty())
        window->setLimitsFile(hostOptions.limitsFile());
    return true;
}

bool CDetectorUI::ShowDesigner()
{
    // The host may have installed the designer's translation since.
    qtTexts.follow(hostOptions.language());
    if (!window || !window->BindHost(host, hostUser))
        return false;
    if (!window->FillSolutionTree())
        return false;
    window->show();
    return true;
}

void CDetectorUI::setHost(IDesignerHost* newHost, void* newHostUser)
{
    host = newHost;
    hostUser = newHostUser;
}
