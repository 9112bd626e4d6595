/*
 * Fills the pop-up frame with a title and a done button, and turns a touch into one of two exits:
 * pressClose, or a stepped choice followed by completePopup. The frame's values for the kind
 * decide the title, the choice and the callback.
 */
#include "levels/characters/CarePopupStandIn.h"

#include <engine/scene/label.h>
#include <engine/scene/sprite.h>

#include "kit/DesignSprite.h"
#include "shell/Globals.h"

using namespace engine;

CarePopupStandIn* CarePopupStandIn::create(PopupKind kind) {
    auto* p = new CarePopupStandIn(kind);
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool CarePopupStandIn::buildContent() {
    Layer* content = contentLayer.get();
    if (!content) return false;
    Label* title = Label::create(std::string(values().name) + " (stand-in)", "Arial", 36);
    title->setPosition(designPoint(384, 620));
    content->addChild(title, 5);
    Sprite* done = designSprite("Common_Done.png", {384, 420});
    content->addChild(done, 5);
    doneButton = done;
    return true;
}

void CarePopupStandIn::touchBegan(Point p) {
    if (leaving()) return;
    // The buttons are children of the content layer, so the point goes through world space into
    // that layer's space.
    const Point local = contentLayer ? contentLayer->convertToNodeSpace(convertToWorldSpace(p)) : p;
    if (closeButton && closeButton->boundingBox().containsPoint(local)) {
        pressClose();
        return;
    }
    if (!doneButton || !doneButton->boundingBox().containsPoint(local)) return;
    switch (values().kind) {
        case PopupKind::Food:
            // Steps 1, 2, 3, 4 and round to 1: 4 % 4 + 1 is 1, and a 0 also becomes 1.
            Selected_Plate = Selected_Plate % 4 + 1;
            break;
        case PopupKind::Shoes:
            Selected_Shoose = Selected_Shoose % 4 + 1;
            break;
        default:
            break;
    }
    // The bruise pop-up calls its scene the moment the wound is clean.
    if (!values().callsOnDone) callParent();
    completePopup();
}
