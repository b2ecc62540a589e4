#pragma once

// How the program opens things on a desktop: xdg-open runs the desktop's program for a folder,
// file or address; the file manager on the session bus shows a file selected in its folder;
// and what could not be opened is told. ShellExecute works these out; what runs them is
// installed here (tests install stand-ins, or nothing and read the shell log).

#include <functional>
#include <string>

namespace platform::controls {

// Shows a file selected in its folder in the desktop's file manager; answers whether a file
// manager took the request. Until one is set, ShellExecute opens the folder instead.
using FileShower = std::function<bool(const std::string& path)>;
void setFileShower(FileShower shower);
// Asks the file manager on the session bus (ShowItems of org.freedesktop.FileManager1); false
// when there is no session bus, or no file manager answers on it.
FileShower sessionBusFileShower();
// The file:// address of an absolute path: every byte but letters, digits and "/-._~" escaped.
std::string fileUri(const std::string& path);

// Told of each target the launcher was given and could not open.
using LaunchFailureHandler = std::function<void(const std::string& target)>;
void setLaunchFailureHandler(LaunchFailureHandler handler);

// What the program installs at start on a desktop: xdg-open as the shell launcher, the session
// bus's file manager to show files, and a failure beeps and says so in a message box.
void installDesktopLauncher();

} // namespace platform::controls
