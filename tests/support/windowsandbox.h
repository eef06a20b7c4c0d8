#pragma once
// What every test of the real main window needs around it: no web engine behind the banner
// browser, the profile in a temporary folder of its own, crop mode off; all as before afterwards.

#include <QTemporaryDir>

#include "app/talvorapp.h"
#include "mainwindow/webbrowser2.h"
#include "platform/profile.h"

class WindowSandbox {
public:
    WindowSandbox() : m_savedProfile(profile::baseFolder())
    {
        CWebBrowser2::SetEngineEnabled(false);
        profile::setBaseFolder(m_profile.path());
        theApp.m_bCropMode = 0;
    }
    ~WindowSandbox()
    {
        theApp.m_bCropMode = 0;
        profile::setBaseFolder(m_savedProfile);
        CWebBrowser2::SetEngineEnabled(true);
    }
    WindowSandbox(const WindowSandbox&) = delete;
    WindowSandbox& operator=(const WindowSandbox&) = delete;

private:
    QTemporaryDir m_profile;
    QString m_savedProfile;
};
