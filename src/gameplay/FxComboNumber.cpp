/*
 * Sets the picture for a combo count, fires the animation and hides the number's node when the
 * animation reports its hide event. Pictures are found by name, so the atlas names and LowerName
 * have to stay in step. Init connects the event and leaves the node hidden until the first
 * PlayAnimation.
 */
#include "gameplay/FxComboNumber.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "framework/res/SpritesUtill.h"
#include "gameplay/AnimatorHelper.h"

namespace Game {

void FxComboNumber::OnCreateOver() {
    ViewBase::OnCreateOver();
    _txtNumber = FindUI<Engine::Image>("txt_number");
    _fxComboNumberObj = FindUI<Engine::Node>("fx_combo_number_obj");
    _fxComboNumber = FindUI<AnimatorHelper>("fx_combo_number");
    if (!_txtNumber || !_fxComboNumberObj || !_fxComboNumber)
        Engine::Log::Error("FxComboNumber: the binder lacks txt_number, fx_combo_number_obj or fx_combo_number");
}

void FxComboNumber::Init() {
    if (Engine::Node* obj = _fxComboNumberObj.Get()) obj->SetActive(false);
    if (AnimatorHelper* number = _fxComboNumber.Get()) {
        Engine::Ref<FxComboNumber> self(this);
        number->OnFrameEvent = [self](const std::string& key) {
            if (FxComboNumber* fx = self.Get()) fx->OnNumberEvent(key);
        };
    }
}

void FxComboNumber::PlayAnimation(ComboNumberType type) {
    if (Engine::Node* obj = _fxComboNumberObj.Get()) obj->SetActive(true);
    if (Engine::Image* image = _txtNumber.Get()) {
        // Three becomes "three", which gives the sprite "txt_combo_three".
        GKIT::SpritesUtill::SetSprite(image, "txt_combo_" + LowerName(type), GKIT::SpritesType::CommonAtlas);
        // Fits the image to the new picture; with no sprite the old size stays.
        if (image->GetSprite()) image->SetNativeSize();
    }
    if (AnimatorHelper* number = _fxComboNumber.Get()) number->SetTrigger(kOpenTrigger);
}

void FxComboNumber::OnNumberEvent(const std::string& key) {
    // Events with another key are ignored, so the animation may carry more of them.
    if (key != kHideEvent) return;
    if (Engine::Node* obj = _fxComboNumberObj.Get()) obj->SetActive(false);
}

}  // namespace Game
