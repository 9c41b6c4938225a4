#include "ui/PopupPrompt.h"

#include "engine/core/Object.h"

namespace Game {

void PopupPrompt::Init() {
    PopupBase::Init();
    Engine::Ref<PopupPrompt> self(this);
    FinishOpenHandle = [self] {
        if (PopupPrompt* prompt = self.Get(); prompt && !prompt->IsClosed()) prompt->Close();
    };
}

}  // namespace Game
