// The web program: the page's canvas, the game inside. The same
// GameApplication as the desktop's, title first.
//
// The page's address may ask for what the desktop's options give:
//   ?level=N     the map with the start dialog of level N (skips the title)
//   ?frames=N    N frames of exactly one step each, then the picture holds
//                (the browser checks compare it with the desktop's
//                --screenshot FILE --frames N)
//   ?language=en|zh  play in English or Chinese (stored as the choice)
// and the browser checks ask the running game where things are through
// Module.probe (below).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameApplication.h"
#include "board/Board.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "meta/LevelSelectScene.h"
#include "meta/Localization.h"
#include "platform/web/WebApp.h"
#include "scene/GamePlayScene.h"

EM_JS(int, page_number, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    var n = value == null ? 0 : parseInt(value, 10);
    return isFinite(n) && n > 0 ? n : 0;
});

// The text of a parameter of the page's address, to be freed; empty when
// there is none.
EM_JS(char*, page_text, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(void, install_probe, (), {
    Module.probe = function(query) {
        return JSON.parse(Module.ccall('sugarloom_probe', 'string', ['string'], [query]));
    };
});

namespace {

platform::web::WebApp* gApp = nullptr;

// A design point as CSS pixels of the page (the canvas fills it).
std::string cssPoint(engine::Vec2 p) {
    const platform::Viewport& v = gApp->viewport();
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0.0)) ratio = 1.0;
    double x = p.x * v.scaleX() / ratio;
    double y = (v.design.height - p.y) * v.scaleY() / ratio;
    char text[64];
    std::snprintf(text, sizeof text, "[%.2f,%.2f]", x, y);
    return text;
}

bool endsWithPath(engine::Node* node, const std::string& path) {
    size_t end = path.size();
    for (engine::Node* n = node; n; n = n->getParent()) {
        size_t slash = path.rfind('/', end - 1);
        size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (n->getName() != path.substr(start, end - start)) return false;
        if (slash == std::string::npos) return true;
        end = slash;
        if (end == 0) return false;
    }
    return false;
}

// The last visible node in drawing order whose names end with `path`
// ("level_1/button"): the one on top, as a finger would reach it.
engine::Node* findNode(engine::Node* node, const std::string& path) {
    if (!node || !node->isVisible()) return nullptr;
    engine::Node* found = endsWithPath(node, path) ? node : nullptr;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* deeper = findNode(child, path)) found = deeper;
    return found;
}

std::string probeNode(const std::string& path) {
    engine::Node* node = findNode(engine::Director::getInstance()->getRunningScene(), path);
    if (!node) return "{\"found\":false}";
    engine::Size size = node->getContentSize();
    return "{\"found\":true,\"centre\":" +
           cssPoint(node->convertToWorldSpace({size.width / 2, size.height / 2})) +
           ",\"lowerLeft\":" + cssPoint(node->convertToWorldSpace({0, 0})) +
           ",\"upperRight\":" + cssPoint(node->convertToWorldSpace({size.width, size.height})) +
           "}";
}

// The play scene's board: its corner cells, whether it waits for a move,
// the moves made, and the best swap as two points to drag between.
std::string probeBoard() {
    GamePlayScene* play = GamePlayScene::_instance;
    Board* board = play ? play->getBoard() : nullptr;
    if (!board) return "{\"board\":false}";
    auto cell = [board](int row, int col) {
        return cssPoint(board->convertToWorldSpace(board->getCellPosition(row, col)));
    };
    int rows = board->getRows(), cols = board->getCols();
    std::string out = "{\"board\":true,\"rows\":" + std::to_string(rows) +
                      ",\"cols\":" + std::to_string(cols) + ",\"first\":" + cell(0, 0) +
                      ",\"lastInRow\":" + cell(0, cols - 1) +
                      ",\"lastInColumn\":" + cell(rows - 1, 0) +
                      ",\"idle\":" + (board->phase == Board::PHASE_IDLE ? "true" : "false") +
                      ",\"hint\":" + (play->getShownHint() ? "true" : "false") +
                      ",\"movesMade\":" + std::to_string(board->movesMade);
    static int scores[2 * 9 * 9], ranks[2 * 9 * 9];
    int n = rows * cols <= 81 ? board->getSwapPossibilities(scores, ranks) : 0;
    if (n > 0 && scores[ranks[0]] > 0) {
        int k = ranks[0] / 2, row = k / cols, col = k % cols;
        bool right = ranks[0] % 2 == 0;
        out += ",\"swap\":[" + cell(row, col) + "," +
               cell(right ? row : row + 1, right ? col + 1 : col) + "]";
    }
    return out + "}";
}

}  // namespace

// What the browser checks ask: "node PATH", "board" or "scene".
extern "C" EMSCRIPTEN_KEEPALIVE const char* sugarloom_probe(const char* query) {
    static std::string answer;
    std::string q = query ? query : "";
    if (q.rfind("node ", 0) == 0) {
        answer = probeNode(q.substr(5));
    } else if (q == "board") {
        answer = probeBoard();
    } else if (q == "scene") {
        const char* name = GamePlayScene::_instance      ? "play"
                           : LevelSelectScene::_instance ? "map"
                                                         : "title";
        answer = std::string("{\"scene\":\"") + name + "\"}";
    } else {
        answer = "{\"error\":\"ask for node PATH, board or scene\"}";
    }
    return answer.c_str();
}

int main() {
    // Both live as long as the page: main returns while the browser keeps
    // calling the frames.
    gApp = new platform::web::WebApp();
    if (!gApp->start()) return 1;
    gApp->setFixedFrames(page_number("frames"));
    int level = page_number("level");
    // Stored before the game starts, so the texts come up in it at once.
    char* language = page_text("language");
    if (int index = Localization::languageIndexForCode(language); index >= 0)
        Localization::storeLanguageChoice(index);
    std::free(language);

    GamePlayScene::_firstTimeHints = true;
    GameApplication::Options startup;
    startup.dataFolder = gApp->services().dataFolder;
    // Until the page has an audio engine of its own, the game plays silently.
    startup.silentAudio = !gApp->services().audio;
    std::string refusal;
    startup.firstScene = [level, &refusal]() -> engine::Scene* {
        if (level > 0) return GameApplication::createLevelShortcut(level, refusal);
        return GameApplication::createOpeningScene();
    };
    auto* application = new GameApplication(std::move(startup));
    if (!application->launch()) {
        refusal = "the game does not start" + (refusal.empty() ? "" : ": " + refusal);
        platform::web::WebApp::refuse(refusal.c_str());
        return 1;
    }
    install_probe();
    gApp->run();
    return 0;
}
