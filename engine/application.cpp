/*
 * Holds the quit flag and two replaceable callbacks that link the program with the system around
 * it.
 */
#include "engine/application.h"

#include <utility>

namespace engine::application {
namespace {

bool g_quit = false;

// A local static is built on first use, so it is ready even for a call made during static
// initialisation.
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

FocusListener& Focus() {
    static FocusListener listener;
    return listener;
}

}  // namespace

void Quit() {
    g_quit = true;
}

bool QuitRequested() {
    return g_quit;
}

void ClearQuit() {
    g_quit = false;
}

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

void OpenUrl(const std::string& url) {
    // An empty std::function tests false; calling it would throw.
    if (const UrlOpener& opener = Opener()) {
        opener(url);
    }
}

void SetFocusListener(FocusListener listener) {
    Focus() = std::move(listener);
}

void FocusChanged(bool focus) {
    if (const FocusListener& listener = Focus()) {
        listener(focus);
    }
}

}  // namespace engine::application
