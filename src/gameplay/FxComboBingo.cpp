/*
 * Puts the English and Chinese pictures of a combo word in place and starts their shared
 * animation, whose frame event hides them. The view itself stays active; what is switched on and
 * off is the node "fx_combo_bingo". Init must have connected the event before PlayAnimation, or
 * the word would stay up.
 */
#include "gameplay/FxComboBingo.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "framework/res/SpritesUtill.h"
#include "gameplay/AnimatorHelper.h"

namespace Game {
namespace {

void SetWord(Engine::Image* image, const std::string& sprite) {
    if (!image) return;
    GKIT::SpritesUtill::SetSprite(image, sprite, GKIT::SpritesType::CommonAtlas);
    // Without a sprite there is no native size to take, so the image keeps its rectangle.
    if (image->GetSprite()) image->SetNativeSize();
}

}  // namespace

void FxComboBingo::OnCreateOver() {
    ViewBase::OnCreateOver();
    _txtComboEn = FindUI<Engine::Image>("txt_combo_en");
    _txtComboCn = FindUI<Engine::Image>("txt_combo_cn");
    _fxComboText = FindUI<AnimatorHelper>("fx_combo_text");
    _fxComboBingo = FindUI<Engine::Node>("fx_combo_bingo");
    if (!_txtComboEn || !_txtComboCn || !_fxComboText || !_fxComboBingo)
        Engine::Log::Error("FxComboBingo: the binder lacks txt_combo_en, txt_combo_cn, fx_combo_text or fx_combo_bingo");
}

void FxComboBingo::Init() {
    if (Engine::Node* obj = _fxComboBingo.Get()) obj->SetActive(false);
    if (AnimatorHelper* text = _fxComboText.Get()) {
        Engine::Ref<FxComboBingo> self(this);
        text->OnFrameEvent = [self](const std::string& key) {
            if (FxComboBingo* fx = self.Get()) fx->OnTextEvent(key);
        };
    }
}

void FxComboBingo::PlayAnimation(BingoType type) {
    if (Engine::Node* obj = _fxComboBingo.Get()) obj->SetActive(true);
    const std::string n = LowerName(type);
    // BingoCool becomes "bingocool", so the sprites are "txt_bingocool_cn" and "txt_bingocool_en".
    SetWord(_txtComboCn.Get(), "txt_" + n + "_cn");
    SetWord(_txtComboEn.Get(), "txt_" + n + "_en");
    if (AnimatorHelper* text = _fxComboText.Get()) text->SetTrigger(kOpenTrigger);
}

void FxComboBingo::OnTextEvent(const std::string& key) {
    // Other frame events of the animation leave the word showing.
    if (key != kHideEvent) return;
    if (Engine::Node* obj = _fxComboBingo.Get()) obj->SetActive(false);
}

}  // namespace Game
