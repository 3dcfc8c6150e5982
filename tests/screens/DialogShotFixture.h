#pragma once
// Pictures of one dialog at a time: the game's background on a running
// scene, the dialog shown over it and played until its entrance has
// settled, drawn by the desktop renderer at the default 387 x 774 window,
// and the part of the window it covers compared with a reference picture
// (tests/data/screens/expected/<name>_<language>.png), in English and in
// Chinese. A missing reference is written when SUGARLOOM_WRITE_REFERENCES=1;
// look at it before committing it. expectTextsFit checks that every text of
// a dialog fits the box its label gives it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "dialogs/Popup.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Widget.h"
#include "engine/Widgets.h"
#include "platform/ReferenceImage.h"

namespace screentest {

struct ShotLanguage {
    int index;
    const char* name;
};
inline void PrintTo(const ShotLanguage& language, std::ostream* os) {
    *os << language.name;
}
inline const ShotLanguage kShotLanguages[] = {{0, "en"}, {1, "zh"}};

class DialogShotTest : public ScreenTest, public ::testing::WithParamInterface<ShotLanguage> {
protected:
    static constexpr int WINDOW_WIDTH = 387, WINDOW_HEIGHT = 774;

    void SetUp() override {
        openScreen(WINDOW_WIDTH, WINDOW_HEIGHT, GetParam().index);
        engine::Random::getInstance()->seed(20261225);
        scene = engine::Scene::create();
        // The game's background under every dialog, as on the play screen.
        engine::Sprite* bg = engine::Sprite::create("images/game/bg.png");
        ASSERT_NE(bg, nullptr);
        bg->setPosition(360, 640);
        bg->setScale(2);
        scene->addChild(bg);
        director->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        shown.reset();
        ScreenTest::TearDown();
    }

    // Shows the dialog over the background and lets `seconds` of frames pass.
    template <typename T>
    T* show(T* dialog, float seconds = 0.5f) {
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr) return nullptr;
        shown = dialog;
        dialog->show(scene, 4);
        frames(static_cast<int>(seconds * 60.0f + 0.5f));
        return dialog;
    }

    // Draws the screen and compares the part the dialog covers with
    // "<name>_<language>.png". The screen around it is the same dimmed
    // background in every case, and leaving it out keeps the references
    // small.
    void shoot(const std::string& name) {
        ASSERT_NE(shown.get(), nullptr);
        platform::RenderQueue queue;
        sceneRenderer->draw(director->getRunningScene(), queue);
        draw(queue);
        const std::string file = name + "_" + GetParam().name;
        platformtest::expectLikeReference(
            crop(dialogArea(shown.get())),
            std::string(SUGARLOOM_TEST_DATA_DIR) + "/screens/expected/" + file + ".png", file,
            TOLERANCE);
    }

    // The window pixels (from the top left) that what a popup draws covers,
    // its mask and any inner popup's mask left out, a few pixels wider on
    // every side.
    struct Area {
        int x0, y0, x1, y1;
    };
    Area dialogArea(const Popup* popup) const {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        std::function<void(const engine::Node*)> cover = [&](const engine::Node* node) {
            if (!node->isVisible()) return;
            const auto* asPopup = dynamic_cast<const Popup*>(node);
            const engine::Size size = node->getContentSize();
            // What draws: pictures, texts and controls, not the screen-sized
            // groups that hold them.
            const bool draws = dynamic_cast<const engine::Sprite*>(node) != nullptr ||
                               dynamic_cast<const engine::Label*>(node) != nullptr ||
                               (dynamic_cast<const engine::Widget*>(node) != nullptr &&
                                dynamic_cast<const engine::Layout*>(node) == nullptr);
            if (draws && size.width > 0 && size.height > 0) {
                for (engine::Vec2 corner :
                     {engine::Vec2(0, 0), engine::Vec2(size.width, 0), engine::Vec2(0, size.height),
                      engine::Vec2(size.width, size.height)}) {
                    const engine::Vec2 p = node->convertToWorldSpace(corner);
                    minX = std::min(minX, p.x);
                    maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y);
                    maxY = std::max(maxY, p.y);
                }
            }
            for (const engine::Node* child : node->getChildren()) {
                if (asPopup == nullptr || child != asPopup->maskLayer) cover(child);
            }
        };
        cover(popup);
        const float sx = viewport.scaleX(), sy = viewport.scaleY();
        const int margin = 4;
        Area a{static_cast<int>(std::floor(minX * sx)) - margin,
               viewport.drawableHeight - static_cast<int>(std::ceil(maxY * sy)) - margin,
               static_cast<int>(std::ceil(maxX * sx)) + margin,
               viewport.drawableHeight - static_cast<int>(std::floor(minY * sy)) + margin};
        a.x0 = std::clamp(a.x0, 0, viewport.drawableWidth - 1);
        a.y0 = std::clamp(a.y0, 0, viewport.drawableHeight - 1);
        a.x1 = std::clamp(a.x1, a.x0 + 1, viewport.drawableWidth);
        a.y1 = std::clamp(a.y1, a.y0 + 1, viewport.drawableHeight);
        return a;
    }

    // That part of the last picture read back (top row first).
    platform::RgbaImage crop(Area a) const {
        platform::RgbaImage out{a.x1 - a.x0, a.y1 - a.y0, {}};
        out.pixels.reserve(static_cast<size_t>(out.width) * out.height * 4);
        for (int y = a.y0; y < a.y1; ++y) {
            const size_t row = static_cast<size_t>(y) * viewport.drawableWidth;
            out.pixels.insert(out.pixels.end(), pixels.begin() + (row + a.x0) * 4,
                              pixels.begin() + (row + a.x1) * 4);
        }
        return out;
    }

    // Every visible text of the tree fits: a label with a box in its box, as
    // the renderer sets it (wrapped to the box's width, rasterised for the
    // window's height), no line wider and no more lines than the box holds;
    // a button's title on one line inside the button.
    void expectTextsFit(const engine::Node* node) {
        if (!node->isVisible()) return;
        const auto* label = dynamic_cast<const engine::Label*>(node);
        if (label != nullptr && label->getFontKind() != engine::FontKind::BMFONT &&
            !label->getString().empty()) {
            const auto* button = dynamic_cast<const engine::Button*>(node->getParent());
            engine::Size box = label->getDimensions();
            if (box.width <= 0 && button != nullptr) box = button->getContentSize();
            if (box.width > 0) expectFits(*label, box, label->getDimensions().width > 0);
        }
        for (const engine::Node* child : node->getChildren())
            expectTextsFit(child);
    }
    void expectFits(const engine::Label& label, engine::Size box, bool wraps) {
        const float k = viewport.scaleY();
        const int px = std::max(1, static_cast<int>(std::lround(label.getFontSize() * k)));
        const int wrap = wraps ? std::max(1, static_cast<int>(box.width * k)) : 0;
        const platform::Texture* t = text->render(label.getFontFile(), px, label.getString(), wrap);
        ASSERT_NE(t, nullptr) << label.getName();
        const engine::Size used{static_cast<float>(t->width) / k,
                                static_cast<float>(t->height) / k};
        const std::string what = label.getName() + " \"" + label.getString() + "\"";
        EXPECT_LE(used.width, box.width + 1.0f)
            << what << ": " << used.width << " wide in a box of " << box.width;
        if (box.height > 0) {
            EXPECT_LE(used.height, box.height + 1.0f)
                << what << ": " << used.height << " high in a box of " << box.height;
        }
    }

    engine::Scene* scene = nullptr;
    engine::RefPtr<Popup> shown;
};

}  // namespace screentest
