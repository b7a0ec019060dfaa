#pragma once

#include <functional>
#include <string>

// What the program asks of the system around it: to end, and to show a web address in the
// system's browser; and what the system tells the program: that the app gained or lost focus.
// Main thread only.
namespace engine::application {

// Asks the program to end: the loop that runs the frames stops before its next frame (see
// QuitRequested). Later calls change nothing.
void Quit();
// True once Quit was called (until ClearQuit).
bool QuitRequested();
// Forgets a quit request, for a program that runs again in the same process (tests).
void ClearQuit();

// Shows `url` in the system's browser through the opener installed; without one (the default:
// a headless run has no browser) the request is dropped. The address is handed on as it is,
// never to a shell.
using UrlOpener = std::function<void(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);
void OpenUrl(const std::string& url);

// Tells the focus listener installed that the app gained (true) or lost focus, as the window
// does when the system moves the focus; without a listener it is dropped.
using FocusListener = std::function<void(bool focus)>;
void SetFocusListener(FocusListener listener);
void FocusChanged(bool focus);

}  // namespace engine::application
