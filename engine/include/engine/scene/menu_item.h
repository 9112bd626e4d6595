#pragma once
// Menu items: the buttons a Menu hit-tests and fires.
//
// An item is a node centred on its position (anchor (0.5, 0.5)) whose
// content size is its image's. The Menu decides when it fires; the item
// only knows its state (enabled, selected) and its callback, which is called
// with the item itself as the sender.

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);

    // Runs the callback (with this item as the sender) if the item is enabled.
    virtual void activate();
    // Shown pressed / released; the menu calls these while a finger is on it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // The content rect in the parent's (the menu's) space, scale not applied.
    Rect rect() const;

protected:
    MenuItem() = default;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn with one of up to three image nodes (usually sprites): the
// normal one, the selected one while pressed (normal if none) and the
// disabled one while disabled (normal if none). The images are the item's
// children at its lower-left corner; opacity and colour are passed on to
// them. An image that someone removes from the item is forgotten: its
// getter then returns null.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Replacing the normal image makes the item as big as the new image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return image(normalImage_); }
    Node* getSelectedImage() const { return image(selectedImage_); }
    Node* getDisabledImage() const { return image(disabledImage_); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(int opacity) override;
    void setColor(const Color3B& color) override;

protected:
    MenuItemSprite() = default;
    // Shows the image that fits the state, hides the others.
    void updateImages();
    void replaceImage(WeakPtr<Node>& slot, Node* image);
    // The image in the slot while it is still this item's child, else null.
    Node* image(const WeakPtr<Node>& slot) const;

    WeakPtr<Node> normalImage_;
    WeakPtr<Node> selectedImage_;
    WeakPtr<Node> disabledImage_;
};

// A MenuItemSprite made from image files (through the texture cache: a
// missing file shows the labelled placeholder box, so the button can still
// be pressed).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile = "",
                                 const std::string& disabledFile = "", Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback) {
        return create(normalFile, selectedFile, "", std::move(callback));
    }
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Callback callback);

protected:
    MenuItemImage() = default;
};

}  // namespace engine
