/*
 * Implements menu buttons, from a bare callback holder to one that shows up to three images. The
 * menu drives them through selected(), unselected() and activate(). The image item keeps its
 * pictures as child nodes and shows one according to the enabled and selected flags, so code that
 * changes a flag or an image must end with updateImages(). The file-based item only creates
 * sprites and passes them on.
 */
#include "engine/scene/menu_item.h"

#include "engine/base/log.h"
#include "engine/scene/sprite.h"

namespace engine {

// --- MenuItem

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    item->initWithCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    anchor_ = {0.5f, 0.5f};
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

// Does nothing for a disabled item or one with no callback. The callback runs from a local copy,
// since assigning a new one would otherwise destroy the function while it is running.
void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the item
    Callback call = callback_;    // ... or replace its own callback
    call(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// The unturned, unscaled box in the parent's coordinates. With position (100, 50), size 40 x 20
// and anchor (0.5, 0.5) it starts at (80, 40).
Rect MenuItem::rect() const {
    return {position_.x - contentSize_.width * anchor_.x, position_.y - contentSize_.height * anchor_.y,
            contentSize_.width, contentSize_.height};
}

// --- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    item->initWithImages(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    // Must come first, because the image setters call updateImages(), which reads the enabled and
    // selected flags set here.
    initWithCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// A slot counts as filled only while its node is alive and still a child of this item. An image
// removed through the general child functions thus reads as null, with no need to clear the slot.
Node* MenuItemSprite::image(const WeakPtr<Node>& slot) const {
    Node* n = slot.get();
    return n && n->getParent() == this ? n : nullptr;
}

// Swaps the child behind one slot. A refused image is treated as null, so the old one is still
// removed and the slot ends up empty. With the same sprite given as normal and selected, the
// normal slot keeps it and the selected slot stays empty.
void MenuItemSprite::replaceImage(WeakPtr<Node>& slot, Node* image) {
    Node* old = this->image(slot);
    if (old == image) return;
    // One node cannot be two of the images: the same sprite given as normal
    // and selected just means "no other look when pressed".
    if (image && (image == getNormalImage() || image == getSelectedImage() || image == getDisabledImage()))
        image = nullptr;
    // addChild would refuse such a node, which would leave the slot pointing at an image this item
    // does not own.
    if (image && image->getParent()) {
        log("%s", "MenuItemSprite: image already belongs to another node, ignored");
        image = nullptr;
    }
    if (old) removeChild(old, true);
    slot = image;
    if (image) {
        addChild(image);
        // Anchor and position at zero line the image's corner up with the item's own, so picture
        // and touch area match.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        image->setOpacity(opacity_);
        image->setColor(color_);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normalImage_, image);
    Node* normal = getNormalImage();
    // The touch area follows the normal image alone; the other two do not change it. Without a
    // normal image the size is zero.
    setContentSize(normal ? normal->getContentSize() : Size());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage_, image);
    updateImages();
}

// Disabled wins over selected, and a state without its own image falls back to the normal one. An
// item that is both selected and disabled shows the disabled image, then the selected one once it
// is enabled again.
void MenuItemSprite::updateImages() {
    Node* normal = getNormalImage();
    Node* selectedImage = getSelectedImage();
    Node* disabled = getDisabledImage();
    Node* shown = normal;
    if (!enabled_) {
        if (disabled) shown = disabled;
    } else if (selected_ && selectedImage) {
        shown = selectedImage;
    }
    for (Node* image : {normal, selectedImage, disabled})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The flag has to change before updateImages() reads it; the two methods below keep the same
    // order.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::setOpacity(int opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()})
        if (image) image->setOpacity(opacity_);
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()})
        if (image) image->setColor(color);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new MenuItemImage();
    item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Callback callback) {
    auto sprite = [](const std::string& file) -> Node* {
        // An empty file name means no image for that state, not a failed load.
        return file.empty() ? nullptr : Sprite::create(file);
    };
    return initWithImages(sprite(normalFile), sprite(selectedFile), sprite(disabledFile),
                          std::move(callback));
}

}  // namespace engine
