/*
 * Installs a finish-open handler that closes the prompt; the handler checks a Ref and IsClosed
 * first, so a late call after closing does nothing.
 */
#include "ui/PopupPrompt.h"

#include "engine/core/Object.h"

namespace Game {

const GKIT::UI::ViewNeeds& PopupPrompt::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupPrompt", {{"root", ""}, {"txt_title", "Text"}, {"icon_hammer", "Image"}}, {}};
    return needs;
}

void PopupPrompt::Init() {
    PopupBase::Init();
    Engine::Ref<PopupPrompt> self(this);
    FinishOpenHandle = [self] {
        if (PopupPrompt* prompt = self.Get(); prompt && !prompt->IsClosed()) prompt->Close();
    };
}

}  // namespace Game
