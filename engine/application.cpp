#include "engine/application.h"

#include <utility>

namespace engine::application {
namespace {

bool g_quit = false;

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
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
    if (const UrlOpener& opener = Opener()) {
        opener(url);
    }
}

}  // namespace engine::application
